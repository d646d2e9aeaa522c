// The game program started as players start it: in a folder of its own
// with the data it needs, under the X server the suite runs on.

#include "platform/PngWriter.h"
#include "platform/process/ChildProcess.h"
#include "ui/testing/ScratchGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class Program : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        dir_ = scratch::MakeGameFolder("program", "run");
    }
    void TearDown() override
    {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

    std::string Log() const { return Read(dir_ / "log.txt"); }
    static std::string Read(const fs::path &path) { return scratch::ReadFile(path); }
    void WriteUserIni(const std::string &text) const
    {
        std::ofstream(dir_ / "run" / "res" / "User.ini", std::ios::binary) << text;
    }

    // Starts the program in its folder with the test's environment.
    std::unique_ptr<platform::ChildProcess> Start(std::vector<std::string> args) const
    {
        const platform::ChildOptions options = scratch::GameChildOptions(VC_GAME_PROGRAM, dir_, std::move(args));
        auto child = std::make_unique<platform::ChildProcess>();
        std::string why;
        EXPECT_TRUE(child->Start(options, &why)) << why;
        return child;
    }
    // Waits for the program; its exit code, or -1 on a signal or time-out.
    static int Wait(platform::ChildProcess &child, std::chrono::milliseconds limit = 60s)
    {
        return scratch::WaitForGame(child, limit);
    }
    int Run(std::vector<std::string> args) const { return Wait(*Start(std::move(args))); }

    // Waits until the log holds `text`.
    bool WaitForLog(const std::string &text, std::chrono::milliseconds limit = 30s) const
    {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (Log().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    fs::path dir_;
};

// Each text appears, in this order.
void ExpectInOrder(const std::string &log, const std::vector<std::string> &texts)
{
    size_t at = 0;
    for (const std::string &t : texts) {
        size_t found = log.find(t, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << t << "\nlog:\n" << log;
        at = found + t.size();
    }
}

} // namespace

TEST_F(Program, StartsPresentsTheClearColourAndEnds)
{
    fs::path frame = dir_ / "frame.png";
    ASSERT_EQ(Run({"--frames", "5", "--dump-frame", frame.string()}), 0);
    std::string log = Log();
    EXPECT_EQ(log.rfind("VORNAL CHESS ADVENTURE LOG 1.10.0.0\r\n\r\n", 0), 0u) << log;
    ExpectInOrder(log, {"[UPDATESCALE]", "[D3DADAPTER_DEFAULT]", "[D3D Adapter]", "[D3DPRESENT_PARAMETERS]",
                        "BackBufferWidth = 1024\r\nBackBufferHeight = 768", "[IsCompressedTextureFormatOk]",
                        "[Hardware Shaders]", "texture & lighting", "[Available_Texture_Mem]",
                        "Z Buffer depth = ", "[Perspective Transform]"});
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;

    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadPng(frame.string(), pixels, &w, &h));
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    // The clear colour 0xff000040, within what a 16-bit back buffer keeps.
    for (size_t at : {size_t(0), (size_t(384) * 1024 + 512) * 4, pixels.size() - 4}) {
        EXPECT_LE(pixels[at + 0], 4);
        EXPECT_LE(pixels[at + 1], 4);
        EXPECT_NEAR(pixels[at + 2], 0x40, 4);
    }

    // The first start made the player's INI with its defaults.
    std::string user = Read(dir_ / "run" / "res" / "User.ini");
    EXPECT_NE(user.find("Name=Player"), std::string::npos) << user;
    EXPECT_NE(user.find("multisample=1"), std::string::npos) << user;
    // A software renderer starts in 32-bit colour (16 bits would only band).
    if (log.find("Description: llvmpipe") != std::string::npos ||
        log.find("Description: softpipe") != std::string::npos) {
        EXPECT_NE(user.find("32bit_color=1"), std::string::npos) << user;
        EXPECT_NE(log.find("Back Buffer depth = 32"), std::string::npos) << log;
    }
}

TEST_F(Program, WindowedStartUsesTheDesktopFormat)
{
    WriteUserIni("[App]\r\nWindowed=1\r\n[3Dsettings]\r\nmultisample=1\r\n32bit_color=1\r\n");
    ASSERT_EQ(Run({"--frames", "2"}), 0);
    std::string log = Log();
    EXPECT_NE(log.find("Windowed = 1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Back Buffer depth = 32"), std::string::npos) << log;
    // The player's file is read, never replaced.
    EXPECT_EQ(Read(dir_ / "run" / "res" / "User.ini"),
              "[App]\r\nWindowed=1\r\n[3Dsettings]\r\nmultisample=1\r\n32bit_color=1\r\n");
}

TEST_F(Program, SecondStartGivesWayAndLeavesTheLogAlone)
{
    auto first = Start({"--frames", "1000000"});
    ASSERT_TRUE(WaitForLog("[Perspective Transform]"));
    std::this_thread::sleep_for(200ms);
    std::string before = Log();
    auto start = std::chrono::steady_clock::now();
    // The second start says why it gave way, naming the lock, in one line
    // on standard error.
    platform::ChildOptions options = scratch::GameChildOptions(VC_GAME_PROGRAM, dir_, {"--frames", "5"});
    options.redirect = true;
    platform::ChildProcess second;
    std::string why;
    ASSERT_TRUE(second.Start(options, &why)) << why;
    std::string said;
    char buffer[256];
    for (long n; second.WaitReadable(10000) && (n = second.Read(buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(n));
    EXPECT_EQ(Wait(second), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    const std::string lock = (dir_ / "xdg").string() + "/Winapp_Window_Class." + std::to_string(getuid()) + ".lock";
    EXPECT_NE(said.find("another copy is running (it holds the lock " + lock + ")"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(Log(), before);
    // A challenge asked of a second start was not played: not a pass.
    EXPECT_EQ(Run({"--adventure-challenge", "Adventure\\Chapter1.txt", "Poachers"}), 2);
    EXPECT_EQ(Log(), before);
    // The first one is still running and ends cleanly when asked to.
    EXPECT_EQ(first->Wait(0), -1);
    first->Kill(SIGTERM);
    EXPECT_EQ(Wait(*first), 0);
}

TEST_F(Program, MissingInit3dIsAFatalStartFailure)
{
    fs::remove(dir_ / "run" / "res" / "Init3d.ini");
    EXPECT_EQ(Run({"--frames", "5"}), 1);
    ExpectInOrder(Log(), {"VORNAL CHESS ADVENTURE LOG",
                          "[ERROR]\r\ndescription = failed to Initialize 3d. Could not load file Init3d.ini\r\n",
                          "[ERROR]\r\ndescription = failed to Init CDisplay\r\n"});
}

TEST_F(Program, LostDeviceIsResetAndFramesGoOn)
{
    ASSERT_EQ(Run({"--frames", "12", "--device-fault", "lost@3"}), 0);
    std::string log = Log();
    EXPECT_NE(log.find("[m_d3dpp]\r\ndescription = reset windowed mode"), std::string::npos) << log;
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

TEST_F(Program, FailedResetIsTriedAgainAndFramesGoOn)
{
    fs::path frame = dir_ / "frame.png";
    ASSERT_EQ(Run({"--frames", "12", "--device-fault", "resetfail@3", "--dump-frame", frame.string()}), 0);
    std::string log = Log();
    ExpectInOrder(log, {"[m_d3dpp]\r\ndescription = reset windowed mode",
                        "[ERROR]\r\ndescription = failed to LPDIRECT3DDEVICE8::Reset() ",
                        "device reset after 1 failed attempts"});
    EXPECT_EQ(log.find("the graphics device failed"), std::string::npos) << log;
    // Rendering went on after the reset: the last frame is the clear colour.
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadPng(frame.string(), pixels, &w, &h));
    size_t middle = (size_t(384) * 1024 + 512) * 4;
    EXPECT_NEAR(pixels[middle + 2], 0x40, 4);
}

TEST_F(Program, ControlGalleryOpensOverTheMainScreenAndIsDumped)
{
    // The gallery needs the whole interface: the skin and the layouts.
    const fs::path source = fs::path(VC_SOURCE_DIR) / "res";
    fs::copy_file(source / "Skin.ini", dir_ / "run" / "res" / "Skin.ini");
    fs::copy(source / "Interface", dir_ / "run" / "res" / "Interface", fs::copy_options::recursive);
    fs::path frame = dir_ / "gallery.png";
    ASSERT_EQ(Run({"--control-gallery", "--frames", "40", "--dump-frame", frame.string()}), 0);
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadPng(frame.string(), pixels, &w, &h));
    auto at = [&](int x, int y) { return &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4]; };
    // The gallery's window covers the clear colour; its title row is lighter
    // than its body.
    const uint8_t *body = at(500, 400), *title = at(500, 20);
    EXPECT_FALSE(body[0] <= 4 && body[1] <= 4 && std::abs(body[2] - 0x40) <= 4) << "not the clear colour";
    EXPECT_GT(title[0] + title[1] + title[2], body[0] + body[1] + body[2]);
}

TEST_F(Program, LaunchOpensTheGameAgainstTheComputerInPlaceOfTheMenu)
{
    // The whole of the game's data, and the engine beside the program.
    const fs::path res = dir_ / "run" / "res";
    scratch::LinkAllGameData(res);
    fs::create_directory_symlink(fs::path(VC_GAME_PROGRAM).parent_path() / "engine", dir_ / "run" / "engine");
    WriteUserIni("[SinglePlayerGameView]\nViewMode=2d\n");
    fs::path frame = dir_ / "game.png";
    ASSERT_EQ(Run({"--launch", "5603", "--frames", "90", "--dump-frame", frame.string()}), 0);
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("did not start"), std::string::npos) << Log();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadPng(frame.string(), pixels, &w, &h));
    auto luma = [&](int x, int y) {
        const uint8_t *p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    };
    // The flat board stands in the middle: a light and a dark square of the
    // fourth rank side by side, the player panels in the top corners.
    EXPECT_GT(std::abs(luma(232, 400) - luma(312, 400)), 40) << "a4 and b4 differ";
    EXPECT_NE(luma(80, 20), luma(500, 20)) << "a player panel at the top left";
    // The settings the view keeps were written on the way out.
    EXPECT_NE(Read(res / "User.ini").find("WhitePlayer="), std::string::npos);
}
