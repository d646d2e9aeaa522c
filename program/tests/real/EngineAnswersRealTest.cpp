// The engine always answers when the game says it thinks: a game against
// Pip (Ostrel itself) on the flat board at five minutes and three seconds a
// move, the Move Info window open, played with real X input through the
// commands a player reported leaving "Pip to move - Thinking..." for ever
// (1.e4, Take Back, Forward, Pause twice, Offer Draw, Forward, Offer Draw,
// 2.d4, Switch Sides). Wherever the engine is left to move, its move comes
// and the status line says the player is to move; the pause command's
// "Clocks stopped" shows and goes again, and a move withdraws the offer's
// "Draw offered".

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
// The flat board's squares (design pixels of their centres) and the board.
constexpr int kFileDX = 540, kFileEX = 540 - 56, kRank2Y = 470, kRank4Y = 358;
constexpr int kBoardX0 = 284, kBoardY0 = 134, kBoardX1 = 739, kBoardY1 = 580;
// The bar's two status texts: who is to move, and what else is so.
constexpr int kStatusY0 = 724, kStatusY1 = 746;
constexpr int kWhoX0 = 10, kWhoX1 = 210, kWhatX0 = 210, kWhatX1 = 310;

class EngineAnswersRealTest : public ::testing::Test {
protected:
    // Pixels of the status line's white text in its second part.
    int WhatPixels(const Shot &shot)
    {
        int x0, y0, x1, y1;
        if (!game_.ToScreen(kWhatX0, kStatusY0, &x0, &y0) || !game_.ToScreen(kWhatX1, kStatusY1, &x1, &y1))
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
        return game_.DesignDifference(shot, start_, kWhoX0, kStatusY0, kWhoX1, kStatusY1) < 1.0;
    }
    // The status line's second part says what it says in `said`.
    bool Says(const Shot &shot, const Shot &said)
    {
        return game_.DesignDifference(shot, said, kWhatX0, kStatusY0, kWhatX1, kStatusY1) < 1.0;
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
    void Drag(int x0, int y0, int x1, int y1)
    {
        game_.MoveTo(x0, y0);
        game_.Press();
        for (int i = 1; i <= 8; ++i)
            game_.MoveTo(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
        game_.Release();
    }
    std::string Why() { return "\nlog:\n" + game_.Log(); }

    scratch::RealGame game_;
    Shot start_;
};

} // namespace

TEST_F(EngineAnswersRealTest, TheEngineAnswersAfterTakeBackForwardADrawOfferAndSwitchSides)
{
    scratch::RealGame::Options options;
    options.userIni = "[User]\nName=Player\n[3dSettings]\nmultisample=1\n"
                      "[SinglePlayerGameView]\nViewMode=2d\nTCType=3\nTCFischer=5,3,5,3\n"
                      "WhitePlayer=\"Player\",Avatar9,Grandmaster,0\nBlackPlayer=\"Pip\",Avatar1,Pip,1\n"
                      "MoveInfo=160,552,1\nTabSelected=2\n";
    // Pip's "no" to the draw offers is a box of its own; it is answered.
    options.answerBoxes = "ok";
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

    Drag(kFileDX, kRank2Y, kFileDX, kRank4Y);
    ASSERT_TRUE(WaitForPlayerToMove()) << "1.e4 was not answered" << Why();
    Command(kTakeBackY);
    ASSERT_TRUE(WaitForPlayerToMove()) << "Take Back gives the move to the player" << Why();
    Command(kForwardY);
    ASSERT_TRUE(WaitForPlayerToMove()) << "after Forward the engine was left to move and never moved" << Why();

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
    Drag(kFileEX, kRank2Y, kFileEX, kRank4Y);
    ASSERT_TRUE(scratch::RealGame::WaitFor(
        [&] { return game_.DesignDifference(game_.Screen(), offered, kBoardX0, kBoardY0, kBoardX1, kBoardY1) > 1; },
        10s))
        << "2.d4 was not played" << Why();
    ASSERT_TRUE(WaitForPlayerToMove()) << "2.d4 was not answered" << Why();
    EXPECT_FALSE(Says(game_.SettledScreen(), offered)) << "the offer stayed shown after the moves";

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
