// The online dialogs in the running game: VornalChess --online-dialogs with
// each of its screens, the last frame dumped and probed where the layouts
// put the dialogs' contents: the players' colours, the chat's line styles,
// the tables' texts, the avatar, the forms' titles.

#include "app/IniFile.h"
#include "platform/PngWriter.h"
#include "ui/testing/ScratchGameFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};
using PixelTest = std::function<bool(Rgb)>;

// The tests for one colour leave room for smoothed edges of letters, yet keep the chat's three
// line styles apart: yellow needs blue under 80, light blue needs red under 130, and grey needs
// neighbouring channels less than 12 apart.
bool Yellow(Rgb c) { return c.r > 150 && c.g > 150 && c.b < 80; }     // other users' chat lines
bool LightBlue(Rgb c) { return c.b > 190 && c.g > 150 && c.r < 130; } // lines to the user
// White passes as well, since only the spread between channels and a red above 150 matter: (200,
// 195, 190) counts, (200, 180, 190) doesn't.
bool Grey(Rgb c) { return c.r > 150 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12; } // own lines
bool Green(Rgb c) { return c.g > 180 && c.r < 90 && c.b < 90; }                                // the user and buddies
// Pure green sums to 255 and fails, so the green rows of the user and buddies don't swell a count
// of the other players.
bool Bright(Rgb c) { return c.r + c.g + c.b > 450; }                                           // any light text
bool Gold(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 140 && c.r > c.b + 80; }             // titles

// Right and bottom lie outside the rectangle: Count stops before them.
struct Rect {
    int left, top, right, bottom;
};

// Each test runs the game as a separate program in a scratch folder, loads the dumped frame into
// rgba_ and counts pixels of a colour inside rectangles computed from the game's own layout file.
// A probe sees the frame of the latest Shoot, so Shoot has to come first.
class OnlineDialogsScreen : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping leaves dir_ empty, and TearDown, which still runs after a skip, relies on that.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        // The process id keeps test processes running side by side out of each other's folders;
        // what an earlier run with the same id left is removed first.
        dir_ = fs::path(testing::TempDir()) / ("onlinedialogs_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        const fs::path res = dir_ / "run" / "res";
        fs::create_directories(res);
        fs::create_directories(dir_ / "xdg");
        // Replacing the permissions drops whatever access the umask left to group and others.
        fs::permissions(dir_ / "xdg", fs::perms::owner_all, fs::perm_options::replace);
        // The game's own data, loose in the run folder.
        scratch::LinkGameData(fs::path(VC_SOURCE_DIR) / "res", res);
        // The layout comes from the same resources the game runs on, so a control moved in
        // VornalChess.ini takes its probe along.
        ASSERT_TRUE(layout_.Load(nullptr, "VornalChess.ini", res.c_str(), 1));
    }
    void TearDown() override
    {
        // An empty path means SetUp skipped before making a folder.
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    std::string Log() const { return scratch::ReadFile(dir_ / "log.txt"); }
    // Runs the game on one screen and reads its last frame.
    bool Shoot(const std::string &which)
    {
        // An error in the log fails the test but doesn't change the result: true means only that
        // the game ended with code 0 and the PNG could be read. On failure rgba_ may still hold
        // the previous screen, hence the ASSERT_TRUE around the calls.
        const fs::path frame = dir_ / (which + ".png");
        const int code =
            scratch::RunGame(scratch::GameChildOptions(
                                 VC_GAME_PROGRAM, dir_,
                                 {"--online-dialogs", which, "--frames", "30", "--dump-frame", frame.string()}, ""),
                             std::chrono::seconds(60));
        EXPECT_EQ(code, 0) << which << "\n" << Log();
        EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << which << "\n" << Log();
        return code == 0 && platform::ReadPng(frame.string(), rgba_, &width_, &height_);
    }
    int Count(const Rect &r, const PixelTest &test) const
    {
        // The rectangle is clipped to the frame, so a control laid out partly off screen is
        // counted where it is visible, and one wholly outside gives 0.
        int n = 0;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, height_); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, width_); ++x) {
                // Four bytes a pixel, row by row, with the fourth ignored. In a frame 1024 wide,
                // pixel (10, 2) starts at byte (2 * 1024 + 10) * 4 = 8232.
                const uint8_t *p = &rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
                n += test({p[0], p[1], p[2]});
            }
        return n;
    }
    // A control's rectangle on screen: the dialog's corner (or `origin`)
    // plus the control's place in its layout, with the size of its section.
    Rect Control(const char *dialog, const char *key, int originX = -1, int originY = -1)
    {
        // A negative origin means the dialog's own X and Y from the layout. Dialogs shown as a
        // page of a tab set need the page's corner passed in instead.
        const int x = originX >= 0 ? originX : layout_.GetInt(dialog, "X", 0);
        const int y = originY >= 0 ? originY : layout_.GetInt(dialog, "Y", 0);
        // A control's entry holds the name of its section in field 0 and its offset in fields 2
        // and 3; the size is looked up in that section, with 20 by 10 if none is given.
        const std::string section = layout_.GetStringN(dialog, key, 0, "");
        const int left = x + layout_.GetIntN(dialog, key, 2, 0), top = y + layout_.GetIntN(dialog, key, 3, 0);
        return {left, top, left + layout_.GetInt(section.c_str(), "W", 20),
                top + layout_.GetInt(section.c_str(), "H", 10)};
    }
    // Where a tab set puts its pages: below its large tabs.
    int PageTop(const char *tabs) { return layout_.GetInt(tabs, "Y", 0) + 28 + 7; }

    fs::path dir_;
    CIniFile layout_;
    std::vector<uint8_t> rgba_;
    int width_ = 0, height_ = 0;
};

TEST_F(OnlineDialogsScreen, TheLobbyShowsPlayersChannelsAndTheChatInTheirColours)
{
    ASSERT_TRUE(Shoot("lobby"));
    const Rect players = Control("OnlineUserDlg", "list");
    EXPECT_GT(Count(players, Green), 40) << "the user and two buddies";
    EXPECT_GT(Count(players, Bright), 150) << "the other players";
    const int pageX = layout_.GetInt("OnlineTabbedDlg", "X", 0), pageY = PageTop("OnlineTabbedDlg");
    // The chat window is placed by its own section's X, Y, W and H and not by an entry in a
    // dialog, so Control can't work it out.
    const Rect chat = {pageX + layout_.GetInt("ChatWindowList", "X", 0),
                       pageY + layout_.GetInt("ChatWindowList", "Y", 0),
                       pageX + layout_.GetInt("ChatWindowList", "X", 0) + layout_.GetInt("ChatWindowList", "W", 0),
                       pageY + layout_.GetInt("ChatWindowList", "Y", 0) + layout_.GetInt("ChatWindowList", "H", 0)};
    EXPECT_GT(Count(chat, Yellow), 200) << "channel lines of other users";
    EXPECT_GT(Count(chat, LightBlue), 30) << "the line to the user";
    EXPECT_GT(Count(chat, Grey), 30) << "the user's own line";
    EXPECT_GT(Count(Control("OnlineChannelDlg", "list"), Bright), 60) << "three channels";
}

TEST_F(OnlineDialogsScreen, EachTablePageShowsItsRows)
{
    const int pageX = layout_.GetInt("OnlineTabbedDlg", "X", 0), pageY = PageTop("OnlineTabbedDlg");
    const struct {
        const char *which, *dialog, *key;
        // Titles are bright text too. Without leaving out their 22 pixels, a table with no rows
        // could still collect bright pixels towards the minimum.
        int titles; // the height of the column titles, left out
        int least;
    } cases[] = {
        {"games", "OnlineGameListDlg", "table", 22, 600},
        {"adverts", "OnlineChallengeDlg", "table", 22, 500},
        {"seeks", "OnlineSeekChallengeDlg", "list", 0, 80},
    };
    for (const auto &c : cases) {
        // The fatal assertion ends the test at the first screen that fails, before a stale frame
        // is probed for it.
        ASSERT_TRUE(Shoot(c.which));
        Rect body = Control(c.dialog, c.key, pageX, pageY);
        body.top += c.titles;
        EXPECT_GT(Count(body, Bright), c.least) << c.which;
    }
}

TEST_F(OnlineDialogsScreen, ThePlayerInformationShowsTheProfileAndTheLists)
{
    const int pageX = layout_.GetInt("OnlinePlayerInfo", "X", 0), pageY = PageTop("OnlinePlayerInfo");
    ASSERT_TRUE(Shoot("info"));
    const Rect avatar = Control("OnlinePlayerDlg", "avatar", pageX, pageY);
    // A picture is darker than text, so the bar is lower than Bright's: (110, 100, 100) sums to
    // 310 and counts here.
    EXPECT_GT(Count(avatar, [](Rgb c) { return c.r + c.g + c.b > 300; }), 500) << "the avatar's picture";
    EXPECT_GT(Count(Control("OnlinePlayerDlg", "name", pageX, pageY), Gold), 30) << "the name";
    // The new frame replaces the last one, while the page's corner stays valid because these lists
    // are pages of the same tab set.
    ASSERT_TRUE(Shoot("buddies"));
    EXPECT_GT(Count(Control("BuddyListDlg", "buddies", pageX, pageY), Green), 40) << "buddies online";
    ASSERT_TRUE(Shoot("adjourned"));
    Rect games = Control("AdjournedListDlg", "table", pageX, pageY);
    games.top += 22;
    EXPECT_GT(Count(games, Bright), 100) << "opponents";
}

TEST_F(OnlineDialogsScreen, TheFormsShowTheirTitlesAndFields)
{
    const struct {
        const char *which, *dialog, *key;
        bool (*test)(Rgb);
        int least;
    } cases[] = {
        {"challenge", "OnlineCreateChallengeDlg", "opponent", Gold, 30},
        {"respond", "OnlineRespondChallengeDlg", "from", Gold, 30},
        {"login", "LoginDlg", "name", Bright, 20},
        {"status", "LoginStatusDlg", "list", Bright, 100},
        {"account", "NewOnlineUserDlg", "email", Bright, 60},
        {"patches", "PatchControlDlg", "table", Bright, 60},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(Shoot(c.which));
        // No origin is passed: these forms stand at the X and Y of their own sections.
        EXPECT_GT(Count(Control(c.dialog, c.key), c.test), c.least) << c.which;
    }
    // Another player's profile stands centred on the screen.
    ASSERT_TRUE(Shoot("profile"));
    const int w = layout_.GetInt("OnlinePlayerDlg", "W", 0), h = layout_.GetInt("OnlinePlayerDlg", "H", 0);
    // The corner follows from the dialog's size on a 1024 by 768 screen: a width of 600 would put
    // it at x = (1024 - 600) / 2 = 212.
    const Rect name = Control("OnlinePlayerDlg", "name", (1024 - w) / 2, (768 - h) / 2);
    EXPECT_GT(Count(name, Gold), 30);
}

TEST_F(OnlineDialogsScreen, AnUnknownScreenIsReportedAndTheGameGoesOn)
{
    // Shoot isn't used here, because it also fails on any "[ERROR]" in the log, and this test
    // expects a complaint there. The exit code must still be 0.
    const fs::path frame = dir_ / "none.png";
    const std::vector<std::string> args = {"--online-dialogs", "nonsense",    "--frames", "5",
                                           "--dump-frame",     frame.string()};
    EXPECT_EQ(scratch::RunGame(scratch::GameChildOptions(VC_GAME_PROGRAM, dir_, args, ""), std::chrono::seconds(60)),
              0);
    EXPECT_NE(Log().find("cannot show \"nonsense\""), std::string::npos) << Log();
}

} // namespace
