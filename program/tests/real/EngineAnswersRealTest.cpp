// The engine answers when the game goes on, and waits while its moves are
// gone through: a game against Pip (Ostrel itself) on the flat board at
// five minutes and three seconds a move (Pip with a minute for the game, so
// that he answers in a second or two), the Move Info window open, played
// with real X input through the commands a player reported (1.e4, Take
// Back, Forward, Pause twice, Offer Draw, Forward, Offer Draw, 2.d4, Switch
// Sides). Take Back goes back through the moves: the status line says so
// and Pip, left to move by a step forward behind the end of the moves, does
// not move; at the end the game goes on. The pause command's "Clocks
// stopped" shows and goes again, and Pip's answer to the offer, given with
// its next move, ends "Draw offered".

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// The main menu's "Play the Computer"; the bar's "Game" menu and its items.
constexpr int kPlayX = 512, kPlayY = 318;
constexpr int kGameMenuX = 45, kGameMenuY = 642;
constexpr int kItemX = 188;
constexpr int kTakeBackY = 254, kForwardY = 284, kPauseY = 375, kOfferDrawY = 405, kSwitchSidesY = 465;
// The OK button of a box in the middle of the screen ("Your draw offer was
// declined.").
constexpr int kBoxOkX = 512, kBoxOkY = 413;
// The flat board's squares (design pixels of their centres) and the board.
constexpr int kFileDX = 540, kFileEX = 540 - 56, kRank2Y = 470, kRank4Y = 358;
constexpr int kBoardX0 = 284, kBoardY0 = 134, kBoardX1 = 739, kBoardY1 = 580;
// The bar's two status texts, one row each: who is to move, and what else
// is so.
constexpr int kStatusX0 = 12, kStatusX1 = 312;
constexpr int kWhoY0 = 725, kWhoY1 = 742, kWhatY0 = 742, kWhatY1 = 761;

class EngineAnswersRealTest : public ::testing::Test {
protected:
    // Pixels of the status line's white text in its second part.
    int WhatPixels(const Shot &shot)
    {
        int x0, y0, x1, y1;
        if (!game_.ToScreen(kStatusX0, kWhatY0, &x0, &y0) || !game_.ToScreen(kStatusX1, kWhatY1, &x1, &y1))
            return 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = shot.At(x, y);
                n += (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) > 180 && (c & 0xFF) > 180;
            }
        return n;
    }
    // The status line says "Player to move", as at the start.
    bool PlayerToMove(const Shot &shot)
    {
        return game_.DesignDifference(shot, start_, kStatusX0, kWhoY0, kStatusX1, kWhoY1) < 1.0;
    }
    // The status line's second part says what it says in `said`.
    bool Says(const Shot &shot, const Shot &said)
    {
        return game_.DesignDifference(shot, said, kStatusX0, kWhatY0, kStatusX1, kWhatY1) < 1.0;
    }
    // The game comes to rest with the player to move: the engine answered.
    // A screen at rest that says otherwise ("Pip to move", "Thinking...")
    // is waited past until the limit.
    bool WaitForPlayerToMove(std::chrono::seconds limit = 30s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            if (PlayerToMove(game_.SettledScreen()))
                return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    void Command(int itemY)
    {
        game_.Click(kGameMenuX, kGameMenuY);
        game_.SettledScreen();
        game_.Click(kItemX, itemY);
        game_.SettledScreen();
    }
    std::string Why() { return "\nlog:\n" + game_.Log(); }

    scratch::RealGame game_;
    Shot start_;
};

} // namespace

TEST_F(EngineAnswersRealTest, TheEngineWaitsBehindTheEndAndAnswersAfterForwardADrawOfferAndSwitchSides)
{
    scratch::RealGame::Options options;
    options.userIni = "[User]\nName=Player\n[3dSettings]\nmultisample=1\n"
                      "[SinglePlayerGameView]\nViewMode=2d\nTCType=3\nTCFischer=5,3,1,0\n"
                      "WhitePlayer=\"Player\",Avatar9,Grandmaster,0\nBlackPlayer=\"Pip\",Avatar1,Pip,1\n"
                      "MoveInfo=160,552,1\nTabSelected=2\n";
    options.answerBoxes = "ok"; // a box of the system, should one come
    if (!game_.Start(VC_GAME_PROGRAM, options)) {
        if (game_.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    ASSERT_TRUE(
        scratch::RealGame::WaitFor([&] { return game_.DesignPixel(game_.Screen(), kPlayX, kPlayY - 20) != 0; }));
    const Shot menu = game_.SettledScreen();
    game_.Click(kPlayX, kPlayY);
    ASSERT_TRUE(scratch::RealGame::WaitFor(
        [&] { return game_.DesignDifference(game_.Screen(), menu, kBoardX0, kBoardY0, kBoardX1, kBoardY1) > 10; }, 20s))
        << "no game came" << Why();
    start_ = game_.SettledScreen();
    ASSERT_LT(WhatPixels(start_), 4) << "a fresh game says only who is to move";

    game_.Drag(kFileDX, kRank2Y, kFileDX, kRank4Y);
    ASSERT_TRUE(WaitForPlayerToMove()) << "1.e4 was not answered" << Why();
    const Shot answered = game_.SettledScreen();
    Command(kTakeBackY);
    ASSERT_TRUE(WaitForPlayerToMove()) << "Take Back gives the move to the player" << Why();
    const Shot goingThrough = game_.SettledScreen();
    EXPECT_GT(WhatPixels(goingThrough), 20) << "the status line says the moves are gone through";
    Command(kForwardY);
    // Pip is to move behind the end of the moves: it waits.
    const Shot behind = game_.SettledScreen();
    EXPECT_FALSE(PlayerToMove(behind)) << "one step forward leaves Pip to move";
    EXPECT_TRUE(Says(behind, goingThrough)) << "still going through the moves";
    scratch::RealGame::WaitFor([] { return false; }, 1500ms);
    EXPECT_LT(game_.DesignDifference(game_.SettledScreen(), behind, kBoardX0, kBoardY0, kBoardX1, kBoardY1), 1.0)
        << "Pip moved behind the end of the moves" << Why();
    Command(kForwardY);
    ASSERT_TRUE(WaitForPlayerToMove()) << "the end of the moves gives the move to the player" << Why();
    EXPECT_LT(game_.DesignDifference(game_.SettledScreen(), answered, kBoardX0, kBoardY0, kBoardX1, kBoardY1), 1.0)
        << "the game at its end is the game as it was";

    // Pip may have given check: what the status line says beside the
    // player's name now is what it says when nothing holds the game.
    const Shot playing = game_.SettledScreen();
    Command(kPauseY);
    const Shot paused = game_.SettledScreen();
    EXPECT_FALSE(Says(paused, playing)) << "the pause is not shown";
    EXPECT_GT(WhatPixels(paused), 20) << "the pause is not shown";
    Command(kPauseY);
    EXPECT_TRUE(Says(game_.SettledScreen(), playing)) << "the second Pause did not lift the first";

    Command(kOfferDrawY);
    const Shot offered = game_.SettledScreen();
    EXPECT_FALSE(Says(offered, playing)) << "the offer is not shown";
    Command(kForwardY);
    Command(kOfferDrawY);
    game_.Drag(kFileEX, kRank2Y, kFileEX, kRank4Y);
    ASSERT_TRUE(scratch::RealGame::WaitFor(
        [&] { return game_.DesignDifference(game_.Screen(), offered, kBoardX0, kBoardY0, kBoardX1, kBoardY1) > 1; },
        10s))
        << "2.d4 was not played" << Why();
    ASSERT_TRUE(WaitForPlayerToMove()) << "2.d4 was not answered" << Why();
    // Pip's "no", given with its move, is a box the player closes.
    const Shot declined = game_.SettledScreen();
    game_.Click(kBoxOkX, kBoxOkY);
    ASSERT_TRUE(scratch::RealGame::WaitFor(
        [&] { return game_.DesignDifference(game_.Screen(), declined, kBoardX0, kBoardY0, kBoardX1, kBoardY1) > 1; },
        10s))
        << "no answer to the offer was shown" << Why();
    EXPECT_FALSE(Says(game_.SettledScreen(), offered)) << "the offer stayed shown after Pip's answer";

    const Shot before = game_.SettledScreen();
    Command(kSwitchSidesY);
    // The board turns, and Pip, now on the side to move, plays.
    ASSERT_TRUE(scratch::RealGame::WaitFor(
        [&] { return game_.DesignDifference(game_.Screen(), before, kBoardX0, kBoardY0, kBoardX1, kBoardY1) > 10; },
        10s))
        << "the board did not turn" << Why();
    ASSERT_TRUE(WaitForPlayerToMove()) << "after Switch Sides the engine never moved" << Why();
    EXPECT_TRUE(game_.Running());
}
