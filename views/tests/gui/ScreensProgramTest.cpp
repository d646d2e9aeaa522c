// The screens and dialogs of the running game under the X server: each
// opened from its trigger (--launch for the screens, --menu for the game
// view's dialogs, a developer's switch for the screens shown in place of
// the main menu), its last frame dumped and compared with the frame it was
// opened over, and nothing logged as an error.

#include "platform/PngWriter.h"
#include "platform/process/ChildProcess.h"
#include "ui/testing/ScratchGameFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Frame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // The mean difference of the colour channels over a rectangle.
    double DifferenceIn(const Frame &other, int x0, int y0, int x1, int y1) const
    {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
                for (int c = 0; c < 3; ++c)
                    sum += std::abs(int(rgba[i + c]) - int(other.rgba[i + c]));
                n += 3;
            }
        return n ? sum / n : 0;
    }
    uint32_t At(int x, int y) const
    {
        const uint8_t *p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// Equal within what a 16-bit back buffer keeps of each channel.
bool SameColour(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 7)
            return false;
    return true;
}

class ScreensProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        dir_ = scratch::MakeGameFolder("screens", "run");
        scratch::LinkAllGameData(dir_ / "run" / "res");
    }
    void TearDown() override
    {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    std::string Log() const { return scratch::ReadFile(dir_ / "log.txt"); }
    // Runs the game with the arguments and returns its last frame. A run
    // that ends without a frame is tried once more: on a loaded machine the
    // X server now and then refuses a window, which is not what is tested.
    Frame Shot(const std::string &name, std::vector<std::string> args)
    {
        Frame frame;
        const fs::path png = dir_ / (name + ".png");
        args.insert(args.end(), {"--frames", "30", "--dump-frame", png.string()});
        int code = -1;
        for (int attempt = 0; attempt < 2 && !fs::exists(png); ++attempt) {
            fs::remove(dir_ / "log.txt");
            code = Run(args);
        }
        EXPECT_EQ(code, 0) << name << "\n" << Log();
        EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << name << "\n" << Log();
        EXPECT_TRUE(platform::ReadPng(png.string(), frame.rgba, &frame.w, &frame.h)) << name << "\n" << Log();
        return frame;
    }
    // The game's exit code, -1 when it could not be started or was killed.
    int Run(const std::vector<std::string> &args)
    {
        platform::ChildOptions options = scratch::GameChildOptions(VC_GAME_PROGRAM, dir_, args);
        options.unsetEnvironment.insert(options.unsetEnvironment.end(), {"VORNAL_LAUNCH", "VORNAL_MENU"});
        return scratch::RunGame(options, std::chrono::seconds(60));
    }

    fs::path dir_;
};

} // namespace

TEST_F(ScreensProgramTest, TheScreensOpenFromTheirLaunches)
{
    const Frame menu = Shot("menu", {});
    ASSERT_EQ(menu.w, 1024);
    // The drawing demonstration, nothing but itself: its plain orange
    // rectangle at (470, 70), the clear colour round its panel; with the
    // load grid (its first picture a tile at (24, 512)), in a window.
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    const std::vector<Probe> demo = {{510, 95, 0xFF8040}, {4, 4, 0x000040}};
    std::vector<Probe> loaded = demo;
    loaded.push_back({32, 520, 0x888880});
    const std::vector<std::string> demoLoad = {"--draw-demo", "--demo-texts", "20", "--demo-pictures", "20"};
    struct Case {
        const char *name;
        std::vector<std::string> args;
        int x0, y0, x1, y1; // where the screen differs from the main menu
        bool windowed = false;
        std::vector<Probe> probes; // points of the screen's own colours
    } cases[] = {{"chooser", {"--launch", "5602"}, 190, 200, 830, 570, false, {}},
                 {"splash", {"--launch", "5607"}, 190, 160, 830, 530, false, {}},
                 {"intro", {"--launch", "8996"}, 100, 90, 920, 700, false, {}},
                 {"demo", {"--draw-demo"}, 0, 0, 1024, 768, false, demo},
                 {"demo-load", demoLoad, 0, 0, 1024, 768, true, loaded}};
    const fs::path user = dir_ / "run" / "res" / "User.ini";
    for (const Case &c : cases) {
        // In a window, then the player's file as it was.
        const std::string kept = scratch::ReadFile(user);
        if (c.windowed)
            std::ofstream(user, std::ios::binary) << "[App]\r\nWindowed=1\r\n";
        const Frame frame = Shot(c.name, c.args);
        EXPECT_EQ(Log().find("Windowed = 1\r\n") != std::string::npos, c.windowed) << c.name;
        if (c.windowed)
            std::ofstream(user, std::ios::binary) << kept;
        ASSERT_EQ(frame.w, menu.w) << c.name;
        EXPECT_GT(frame.DifferenceIn(menu, c.x0, c.y0, c.x1, c.y1), 12.0) << c.name;
        for (const Probe &p : c.probes)
            EXPECT_TRUE(SameColour(frame.At(p.x, p.y), p.colour))
                << c.name << " at " << p.x << ", " << p.y << ": " << std::hex << frame.At(p.x, p.y);
    }
    EXPECT_EQ(Shot("intro2", {"--launch", "8996"}).At(20, 20), 0xFFFFFFu) << "the book lies on white";
    // The chooser's load button opens the file dialog over it.
    const Frame chooser = Shot("chooser2", {"--launch", "5602"});
    const Frame load = Shot("load", {"--launch", "5602", "--menu", "5623"});
    ASSERT_EQ(load.w, chooser.w);
    EXPECT_GT(load.DifferenceIn(chooser, 270, 180, 750, 590), 12.0);
    // A key on the lessons-and-drills page opens the lessons.
    const Frame page = Shot("page", {"--launch", "5607"});
    const Frame lessons = Shot("lessons", {"--launch", "5607", "--menu", "32"});
    ASSERT_EQ(lessons.w, page.w);
    EXPECT_GT(lessons.DifferenceIn(page, 190, 160, 830, 530), 12.0);
}

TEST_F(ScreensProgramTest, TheGameViewsDialogsOpenFromItsMenu)
{
    const Frame game = Shot("game", {"--launch", "5603"});
    ASSERT_EQ(game.w, 1024);
    struct Case {
        const char *name, *command;
        int x0, y0, x1, y1; // where the dialog lies
    } cases[] = {
        {"load", "6006", 300, 220, 720, 540},    {"save", "6007", 300, 220, 720, 540},
        {"setup", "6010", 880, 100, 1010, 560},  {"opponent", "6011", 260, 180, 760, 560},
        {"options", "6029", 260, 200, 760, 560}, {"credits", "6038", 300, 150, 720, 600},
        {"famous", "6039", 200, 180, 820, 560},  {"newgame", "6040", 220, 240, 800, 520},
        {"profile", "6041", 320, 200, 700, 560},
    };
    for (const Case &c : cases) {
        const Frame frame = Shot(c.name, {"--launch", "5603", "--menu", c.command});
        ASSERT_EQ(frame.w, game.w) << c.name;
        EXPECT_GT(frame.DifferenceIn(game, c.x0, c.y0, c.x1, c.y1), 12.0) << c.name;
    }
}
