// The game as a player meets it: started on an X server without a window
// manager, driven by real pointer and key events through the window system
// (scratch::RealGame).

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The main menu's buttons (its layout: 300 x 52 at 362, 292; "Exit" 160 x
// 34 at 444, 574).
constexpr int kPlayX = 512, kPlayY = 318;
constexpr int kExitX = 524, kExitY = 591;
// A wide part of the middle of the screen: the menu's buttons, the game
// view's board, the closing screen's text.
constexpr int kMiddleX0 = 300, kMiddleY0 = 200, kMiddleX1 = 720, kMiddleY1 = 600;

using Shot = scratch::RealGame::Shot;

// The screen in design coordinates' middle, as a mean difference.
double MiddleDifference(const scratch::RealGame &game, const Shot &a, const Shot &b)
{
    int x0, y0, x1, y1;
    if (!game.ToScreen(kMiddleX0, kMiddleY0, &x0, &y0) || !game.ToScreen(kMiddleX1, kMiddleY1, &x1, &y1))
        return 0;
    return a.DifferenceIn(b, x0, y0, x1, y1);
}

// Waits until the screen's middle differs from `from` by more than
// `threshold` (or, when `same`, comes within it); the screen then.
bool WaitForScreen(const scratch::RealGame &game, const Shot &from, bool same, Shot *now,
                   std::chrono::milliseconds limit = 20s, double threshold = 12)
{
    return scratch::RealGame::WaitFor(
        [&] {
            *now = game.Screen();
            return (MiddleDifference(game, *now, from) > threshold) != same;
        },
        limit);
}

// The game started once for the suite (ctest runs each test in a process
// of its own, so each test begins on the main menu of its own game).
class RealGameTest : public testing::Test {
protected:
    static void StartGame(const scratch::RealGame::Options &options)
    {
        game_ = std::make_unique<scratch::RealGame>();
        if (!game_->Start(VC_GAME_PROGRAM, options)) {
            skipped_ = game_->Skipped();
            failed_ = !skipped_;
            return;
        }
        // The menu is up once its "Play the Computer" button is drawn.
        scratch::RealGame::WaitFor([] { return game_->DesignPixel(game_->Screen(), kPlayX, kPlayY - 20) != 0; });
        menu_ = std::make_unique<Shot>(game_->SettledScreen());
    }
    static void TearDownTestSuite()
    {
        menu_.reset();
        game_.reset();
    }
    void SetUp() override
    {
        if (skipped_)
            GTEST_SKIP() << "no Xvfb with XTest here";
        ASSERT_FALSE(failed_) << "the game did not start";
    }

    // Clicks "Play the Computer" on the menu; true once the game view stands.
    static bool OpenGameView(Shot *view)
    {
        game_->Click(kPlayX, kPlayY);
        if (!WaitForScreen(*game_, *menu_, false, view))
            return false;
        *view = game_->SettledScreen();
        return MiddleDifference(*game_, *view, *menu_) > 12;
    }
    static bool ShowsTheMenu() { return MiddleDifference(*game_, game_->SettledScreen(), *menu_) < 6; }

    static std::unique_ptr<scratch::RealGame> game_;
    static std::unique_ptr<Shot> menu_;
    static bool skipped_, failed_;
};

std::unique_ptr<scratch::RealGame> RealGameTest::game_;
std::unique_ptr<Shot> RealGameTest::menu_;
bool RealGameTest::skipped_ = false;
bool RealGameTest::failed_ = false;

// A first start (no User.ini): full screen, on a server without a window
// manager.
class FullScreenGame : public RealGameTest {
protected:
    static void SetUpTestSuite() { StartGame({}); }
};

TEST_F(FullScreenGame, CoversTheScreenAndPlayTheComputerOpensTheGame)
{
    int x, y, w, h;
    ASSERT_TRUE(game_->WindowRect(&x, &y, &w, &h));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    // The whole menu is on the screen: its top row is drawn (not the black
    // of a picture cut off at its top).
    EXPECT_NE(game_->DesignPixel(*menu_, 5, 5), 0u);

    Shot view;
    EXPECT_TRUE(OpenGameView(&view)) << "the click on \"Play the Computer\" opened no game";
    EXPECT_TRUE(game_->Running());
}

TEST_F(FullScreenGame, EscapeInTheGameAsksFirstAndOnlyYesLeaves)
{
    Shot view;
    ASSERT_TRUE(OpenGameView(&view));
    // The pointer rests: only the key may change the screen, at once.
    game_->Key("Escape");
    Shot asked;
    ASSERT_TRUE(WaitForScreen(*game_, view, false, &asked, 3s, 1.5)) << "Escape changed nothing on the screen";
    EXPECT_GT(MiddleDifference(*game_, game_->SettledScreen(), *menu_), 12) << "Escape left the game unasked";

    // Escape again answers "no": the game stays.
    game_->Key("Escape");
    Shot back;
    EXPECT_TRUE(WaitForScreen(*game_, view, true, &back, 5s, 3)) << "the question did not go";
    EXPECT_GT(MiddleDifference(*game_, game_->SettledScreen(), *menu_), 12);

    // Asked again and answered "yes" (the box's left button): the menu.
    game_->Key("Escape");
    ASSERT_TRUE(WaitForScreen(*game_, view, false, &asked, 3s, 1.5));
    game_->SettledScreen();
    game_->Click(451, 415);
    EXPECT_TRUE(scratch::RealGame::WaitFor([] { return ShowsTheMenu(); }, 20s)) << "\"Yes\" did not leave the game";
    EXPECT_TRUE(game_->Running());
    EXPECT_EQ(game_->Log().find("[ERROR]"), std::string::npos) << game_->Log();
}

TEST_F(FullScreenGame, EscapeOnTheClosingScreenGoesBackToTheMenu)
{
    game_->Click(kExitX, kExitY);
    Shot closing;
    ASSERT_TRUE(WaitForScreen(*game_, *menu_, false, &closing, 10s, 3)) << "\"Exit\" showed no closing screen";
    game_->SettledScreen();
    game_->Key("Escape");
    EXPECT_TRUE(scratch::RealGame::WaitFor([] { return ShowsTheMenu(); }, 10s)) << "Escape did not go back";
    EXPECT_TRUE(game_->Running()) << "Escape ended the program";
}

// [App] Windowed=1: a window of the game's own size, where the server put it.
class WindowedGame : public RealGameTest {
protected:
    static void SetUpTestSuite()
    {
        scratch::RealGame::Options options;
        options.userIni = "[App]\r\nWindowed=1\r\n";
        StartGame(options);
    }
};

TEST_F(WindowedGame, PlayTheComputerOpensTheGame)
{
    int x, y, w, h;
    ASSERT_TRUE(game_->WindowRect(&x, &y, &w, &h));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    Shot view;
    EXPECT_TRUE(OpenGameView(&view)) << "the click on \"Play the Computer\" opened no game";
}

} // namespace
