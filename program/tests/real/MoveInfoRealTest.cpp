// The Move Info window opened from the bar with a real click, on the
// perspective board a first game shows (full screen and in a window, on an X
// server of its own): the window appears, and nothing the player reads of
// the board changes under it (the file letters, the rank numbers beside
// ranks 2 and 3 that the side windows used to cover once the board moved
// up, every square and the back row's pieces). Escape then closes it and
// asks nothing; only the next Escape asks to leave the game.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// The main menu's "Play the Computer"; the bar's "Move Info".
constexpr int kPlayX = 512, kPlayY = 318;
constexpr int kMoveInfoX = 691, kMoveInfoY = 744;
// What the player reads of the perspective board (design pixels): the rank
// numbers, the file letters, the squares and the back row's crowns.
constexpr int kBoardX0 = 118, kBoardY0 = 147, kBoardX1 = 906, kBoardY1 = 722;
// The Move Info window's place above the board.
constexpr int kInfoX0 = 160, kInfoY0 = 0, kInfoX1 = 864, kInfoY1 = 140;
// Everything above the bar (whose Move Info button comes back), and the
// middle where the leave question shows.
constexpr int kAboveBarY1 = 725;
constexpr int kQuestionX0 = 320, kQuestionY0 = 340, kQuestionX1 = 700, kQuestionY1 = 430;

struct Start {
    const char *what;
    const char *userIni; // "" for a first start
};

} // namespace

TEST(MoveInfoRealTest, OpeningMoveInfoHidesNothingOfThePerspectiveBoard)
{
    for (const Start &start : {Start{"full screen, first start", ""}, Start{"in a window", "[App]\nWindowed=1\n"}}) {
        SCOPED_TRACE(start.what);
        scratch::RealGame game;
        scratch::RealGame::Options options;
        options.userIni = start.userIni;
        if (!game.Start(VC_GAME_PROGRAM, options)) {
            if (game.Skipped())
                GTEST_SKIP() << "no Xvfb with XTest here";
            FAIL() << "the game did not start";
        }
        ASSERT_TRUE(
            scratch::RealGame::WaitFor([&] { return game.DesignPixel(game.Screen(), kPlayX, kPlayY - 20) != 0; }));
        const Shot menu = game.SettledScreen();
        game.Click(kPlayX, kPlayY);
        ASSERT_TRUE(scratch::RealGame::WaitFor(
            [&] { return game.DesignDifference(game.Screen(), menu, kBoardX0, kBoardY0, kBoardX1, kBoardY1) > 10; },
            20s))
            << "no game came";
        const Shot before = game.SettledScreen();

        game.Click(kMoveInfoX, kMoveInfoY);
        EXPECT_TRUE(scratch::RealGame::WaitFor(
            [&] { return game.DesignDifference(game.Screen(), before, kInfoX0, kInfoY0, kInfoX1, kInfoY1) > 10; }, 10s))
            << "the Move Info window did not appear above the board";
        const Shot after = game.SettledScreen();
        EXPECT_LT(game.DesignDifference(after, before, kBoardX0, kBoardY0, kBoardX1, kBoardY1), 1.0)
            << "the board moved or something covers it";

        // The pointer back where it rested, then Escape: the window goes and
        // nothing takes its place.
        game.MoveTo(kPlayX, kPlayY);
        game.Key("Escape");
        EXPECT_TRUE(scratch::RealGame::WaitFor(
            [&] { return game.DesignDifference(game.Screen(), before, kInfoX0, kInfoY0, kInfoX1, kInfoY1) < 1.0; },
            10s))
            << "Escape did not close the Move Info window";
        const Shot closed = game.SettledScreen();
        EXPECT_LT(game.DesignDifference(closed, before, 0, 0, 1024, kAboveBarY1), 1.0)
            << "Escape left something over the game (the leave question over the window it should have closed?)";

        // With nothing open, the next Escape asks.
        game.Key("Escape");
        EXPECT_TRUE(scratch::RealGame::WaitFor(
            [&] {
                return game.DesignDifference(game.Screen(), closed, kQuestionX0, kQuestionY0, kQuestionX1,
                                             kQuestionY1) > 10;
            },
            10s))
            << "the second Escape did not ask to leave the game";
        EXPECT_TRUE(game.Running());
    }
}
