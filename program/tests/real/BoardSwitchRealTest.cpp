// The boards switched under a game in play, with real pointer events
// (scratch::RealGame): a move played, the players' panels opened and
// closed, the 3D board with the move-information window open, then the
// perspective board and a new game. Switching boards frees the 3D scene's
// meshes, and the next frames must not read them: the game survives and
// answers the next click.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// Design positions: the main menu's "Play the Computer"; the game view's
// "Game" menu button and its items "Players" and "New Game"; the white
// player's panel's tick; the bar's "Move Info", "3D View" and board-style button
// (captioned "Perspective" on the 3D board).
constexpr int kPlayX = 512, kPlayY = 318;
constexpr int kGameMenuX = 45, kGameMenuY = 642;
constexpr int kPlayersX = 189, kPlayersY = 494;
constexpr int kNewGameX = 189, kNewGameY = 226;
constexpr int kWhiteTickX = 102, kWhiteTickY = 50;
constexpr int kMoveInfoX = 691, kView3dX = 779, kBoardStyleX = 867, kBarY = 744;
// The board's middle, where the boards differ most.
constexpr int kBoardX0 = 200, kBoardY0 = 150, kBoardX1 = 820, kBoardY1 = 600;
// The perspective board's e2 and e4 (their middles).
constexpr int kE2X = 558, kE2Y = 571, kE4X = 545, kE4Y = 450;

// A question's box over the board's middle, and its "Yes".
constexpr int kBoxX0 = 320, kBoxY0 = 340, kBoxX1 = 700, kBoxY1 = 430;
constexpr int kYesX = 451, kYesY = 415;
// The move list's first line (the window on the right).
constexpr int kMovesX0 = 880, kMovesY0 = 210, kMovesX1 = 1010, kMovesY1 = 232;

// The screen at rest, while the clock of the side to move counts its seconds
// and an edit field blinks its caret.
Shot Settled(const scratch::RealGame &game, std::chrono::milliseconds calm = 300ms)
{
    return game.SettledScreen(calm, 20s, scratch::RealGame::kBlinkTolerance);
}

double BoardDifference(const scratch::RealGame &game, const Shot &a, const Shot &b)
{
    return game.DesignDifference(a, b, kBoardX0, kBoardY0, kBoardX1, kBoardY1);
}

// The white player's panel's name and clock-kind rows, which its edit form
// turns into fields (left of its clock, which counts the seconds).
double PanelDifference(const scratch::RealGame &game, const Shot &a, const Shot &b)
{
    return game.DesignDifference(a, b, 0, 100, 100, 200);
}

double MovesDifference(const scratch::RealGame &game, const Shot &a, const Shot &b)
{
    return game.DesignDifference(a, b, kMovesX0, kMovesY0, kMovesX1, kMovesY1);
}

// Opens the "Game" menu and chooses an item, the pointer resting on it
// first as a player's does.
void ChooseFromGameMenu(scratch::RealGame &game, int x, int y)
{
    game.Click(kGameMenuX, kGameMenuY);
    Settled(game, 1s);
    game.MoveTo(x, y);
    Settled(game, 1s);
    game.Press();
    Settled(game);
    game.Release();
}

// Clicks and waits until the board's part of the screen changed from what
// it was (or `limit` passed); the settled screen.
Shot ClickAndSettle(scratch::RealGame &game, int x, int y, bool *changed = nullptr,
                    std::chrono::milliseconds limit = 20s)
{
    const Shot before = Settled(game);
    game.Click(x, y);
    const bool moved =
        scratch::RealGame::WaitFor([&] { return BoardDifference(game, game.Screen(), before) > 2; }, limit);
    if (changed)
        *changed = moved;
    return Settled(game);
}

} // namespace

TEST(RealBoardSwitch, ThreeDWithMoveInfoThenPerspectiveAndANewGameKeepTheGameRunning)
{
    scratch::RealGame game;
    scratch::RealGame::Options options;
    options.answerBoxes = "yes"; // a question before the new game, if asked, is answered yes
    if (!game.Start(VC_GAME_PROGRAM, options)) {
        if (game.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return game.DesignPixel(game.Screen(), kPlayX, kPlayY - 20) != 0; }));
    bool changed = false;
    ClickAndSettle(game, kPlayX, kPlayY, &changed);
    ASSERT_TRUE(changed) << "no game view after \"Play the Computer\"";

    // A move: e2 to e4 dragged on the perspective board, and the reply.
    const Shot start = Settled(game);
    game.Drag(kE2X, kE2Y, kE4X, kE4Y);
    game.MoveTo(60, 740);
    EXPECT_TRUE(scratch::RealGame::WaitFor([&] { return MovesDifference(game, game.Screen(), start) > 1; }, 20s))
        << "the move is not in the list";
    Settled(game, 1s);

    // Game -> Players, and once the edit form stands the panels closed with
    // a tick (either ends the edit of both).
    const Shot playing = Settled(game);
    ChooseFromGameMenu(game, kPlayersX, kPlayersY);
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return PanelDifference(game, game.Screen(), playing) > 2; }, 20s))
        << "Players showed no edit form";
    const Shot editing = Settled(game);
    game.Click(kWhiteTickX, kWhiteTickY);
    EXPECT_TRUE(scratch::RealGame::WaitFor([&] { return PanelDifference(game, game.Screen(), editing) > 2; }, 20s))
        << "the tick did not end the edit";
    Settled(game);

    // The 3D board, then the move-information window over it.
    ClickAndSettle(game, kView3dX, kBarY, &changed);
    ASSERT_TRUE(changed) << "\"3D View\" showed no other board";
    game.Click(kMoveInfoX, kBarY);
    Settled(game);
    ASSERT_TRUE(game.Running());

    // The perspective board again, and a new game.
    ClickAndSettle(game, kBoardStyleX, kBarY, &changed);
    EXPECT_TRUE(changed) << "\"Perspective\" showed no other board";
    EXPECT_TRUE(game.Running()) << "the game ended on the way from the 3D board";
    const Shot beforeBox = Settled(game);
    ChooseFromGameMenu(game, kNewGameX, kNewGameY);
    // The game asks before the moves played are lost: "Yes" (the box's
    // left button), once the box stands (on a slow machine it comes late).
    if (!scratch::RealGame::WaitFor([&] { return MovesDifference(game, game.Screen(), start) < 1; }, 3s)) {
        ASSERT_TRUE(scratch::RealGame::WaitFor(
            [&] { return game.DesignDifference(game.Screen(), beforeBox, kBoxX0, kBoxY0, kBoxX1, kBoxY1) > 10; }, 30s))
            << "New Game neither asked nor emptied the move list";
        Settled(game);
        game.Click(kYesX, kYesY);
    }
    EXPECT_TRUE(scratch::RealGame::WaitFor([&] { return MovesDifference(game, game.Screen(), start) < 1; }, 20s))
        << "the move list was not emptied by the new game";
    Settled(game, 1s);
    ASSERT_TRUE(game.Running()) << "the game ended at the new game";

    // Still answering: the 3D board once more, and back.
    ClickAndSettle(game, kView3dX, kBarY, &changed);
    EXPECT_TRUE(changed) << "the game no longer answers";
    ClickAndSettle(game, kBoardStyleX, kBarY, &changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(game.Running());
}
