// The Move Info window's Thinking page in a real engine game, on an X
// server of its own: an opponent whose settings keep its short searches to
// itself (an "easy" club player of strength 50 at one second a move) posts
// no thinking line, and the page says so rather than staying blank; what
// the engine's move was chosen by stays on the page after the move.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The main menu's "Play the Computer" button.
constexpr int kPlayX = 512, kPlayY = 318;
// The Move Info window docked below the flat board (704 x 140 at 160, 582):
// the thinking table's rows, below the tabs and the table's header.
constexpr int kRowsX0 = 172, kRowsY0 = 640, kRowsX1 = 852, kRowsY1 = 716;

// Pixels of white text in the table's rows (the rows' ground is dark, the
// header's text a grey blue above them).
int TextPixels(const scratch::RealGame &game, const scratch::RealGame::Shot &shot)
{
    int x0, y0, x1, y1;
    if (!game.ToScreen(kRowsX0, kRowsY0, &x0, &y0) || !game.ToScreen(kRowsX1, kRowsY1, &x1, &y1))
        return 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = shot.At(x, y);
            if ((c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200)
                ++n;
        }
    return n;
}

} // namespace

TEST(ThinkingPageRealTest, AnOpponentThatPostsNothingIsSaidOnThePage)
{
    scratch::RealGame game;
    scratch::RealGame::Options options;
    // Rufus against himself at the default clock, on the flat board, the
    // Move Info window shown on its Thinking tab.
    options.userIni = "[User]\nName=Player\n[3dSettings]\nmultisample=1\n"
                      "[SinglePlayerGameView]\nViewMode=2d\n"
                      "WhitePlayer=Rufus,Avatar14,Rufus,1\nBlackPlayer=Rufus,Avatar14,Rufus,1\n"
                      "MoveInfo=160,552,1\nTabSelected=2\n";
    if (!game.Start(VC_GAME_PROGRAM, options)) {
        if (game.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return game.DesignPixel(game.Screen(), kPlayX, kPlayY - 20) != 0; }));
    // Whatever the menu shows there, the page's text is more.
    const int menu = TextPixels(game, game.SettledScreen());
    game.Click(kPlayX, kPlayY);
    // The engine's moves come within a second each and post nothing.
    EXPECT_TRUE(scratch::RealGame::WaitFor([&] { return TextPixels(game, game.Screen()) > menu + 100; }, 20s))
        << "the Thinking page stayed blank through the engine's moves\nlog:\n"
        << game.Log();
    EXPECT_TRUE(game.Running());
}
