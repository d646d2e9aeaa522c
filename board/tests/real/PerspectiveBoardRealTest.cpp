// A move played with the real pointer on the board a first start shows (the
// perspective board), through the window system (scratch::RealGame): the
// pawn held high on e2 and let go just inside e4's near edge is played to
// e4, not to e3 below the pointer, and the king whose picture reaches over
// e2 is not the piece taken.

#include "board/tests/real/ShippedGrid.h"
#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// The main menu's "Play the Computer" button (design pixels).
constexpr int kPlayX = 512, kPlayY = 318;

struct Point {
    int x, y;
};

// A point of a square ("e2") from its four grid corners: fx across from its
// left edge, fy down from its far edge.
Point InSquare(const CBoardGeometry &grid, const char *square, double fx, double fy)
{
    const int row = 8 - (square[1] - '0'), col = square[0] - 'a';
    const GridPoint tl = grid.CornerPoint(row, col), tr = grid.CornerPoint(row, col + 1);
    const GridPoint bl = grid.CornerPoint(row + 1, col), br = grid.CornerPoint(row + 1, col + 1);
    const double x = (1 - fy) * ((1 - fx) * tl.x + fx * tr.x) + fy * ((1 - fx) * bl.x + fx * br.x);
    const double y = (1 - fy) * ((1 - fx) * tl.y + fx * tr.y) + fy * ((1 - fx) * bl.y + fx * br.y);
    return {int(std::lround(x)), int(std::lround(y))};
}

// The mean colour difference of two screens over the part of a square
// between (fx0, fy0) and (fx1, fy1).
double Change(const scratch::RealGame &game, const Shot &a, const Shot &b, const CBoardGeometry &grid,
              const char *square, double fx0, double fy0, double fx1, double fy1)
{
    const Point p0 = InSquare(grid, square, fx0, fy0), p1 = InSquare(grid, square, fx1, fy1);
    int x0, y0, x1, y1;
    if (!game.ToScreen(p0.x, p0.y, &x0, &y0) || !game.ToScreen(p1.x, p1.y, &x1, &y1))
        return -1;
    return a.DifferenceIn(b, x0, y0, x1, y1);
}

} // namespace

TEST(RealBoard, APawnDraggedToE4OnTheFirstStartBoardIsPlayedToE4)
{
    scratch::RealGame game;
    if (!game.Start(VC_GAME_PROGRAM)) {
        if (game.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return game.DesignPixel(game.Screen(), kPlayX, kPlayY - 20) != 0; }));
    const Shot menu = game.SettledScreen();
    game.Click(kPlayX, kPlayY);
    const CBoardGeometry grid = ShippedGrid("pers/Perspective");
    const Point e2 = InSquare(grid, "e2", 0.5, 0.2), e4 = InSquare(grid, "e4", 0.5, 0.85);
    Shot view;
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] {
        view = game.Screen();
        return Change(game, view, menu, grid, "e2", 0.3, 0.2, 0.7, 0.8) > 12;
    })) << "no game view after \"Play the Computer\"";
    view = game.SettledScreen();

    // Held just inside e2's far edge, where the king's picture reaches from
    // e1 on this set, and let go just inside e4's near edge.
    game.Drag(e2.x, e2.y, e4.x, e4.y);
    game.MoveTo(60, 740); // out of the way of the board
    const Shot played = game.SettledScreen(500ms);

    // A piece standing on a square covers the square's far half with its
    // body (its foot is on the centre); where nothing changed the screen is
    // the same to the pixel. The engine's answer cannot reach these parts
    // of e3, e4 and e1 on its first move. (A white pawn on the light e4
    // differs little from the square: a small difference is enough.)
    EXPECT_GT(Change(game, view, played, grid, "e4", 0.4, 0.05, 0.6, 0.5), 4) << "no piece came to e4";
    EXPECT_LT(Change(game, view, played, grid, "e3", 0.3, 0.1, 0.7, 0.45), 1.5) << "a piece stands on e3";
    EXPECT_LT(Change(game, view, played, grid, "e1", 0.3, 0.3, 0.7, 0.8), 1.5) << "the king moved";
    EXPECT_TRUE(game.Running());
    EXPECT_EQ(game.Log().find("[ERROR]"), std::string::npos) << game.Log();
}
