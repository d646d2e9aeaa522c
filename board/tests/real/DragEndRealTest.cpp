// A piece held with the real pointer when the game ends, through the window
// system (scratch::RealGame): on the flat board, with five seconds on the
// player's clock, 1. d4 is played and the g1 knight is taken and held over
// h3 until the flag falls. The Game Over box takes the mouse; the button is
// let go over it. The knight stands on g1 again and h3 is empty, as the
// game has them, while the box is shown and after it is closed. (The knight
// used to stay on h3 with g1 empty until some later dialog redrew the
// board.)

#include "board/tests/real/ShippedGrid.h"
#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// White: the player with a five-second hourglass (the clock starts with
// white's first move); black: Pip with a minute.
constexpr const char *kUserIni = "[App]\nWindowed=1\n[3dSettings]\nmultisample=0\n"
                                 "[SinglePlayerGameView]\nViewMode=2d\nTCType=4\nTCHourglass=5,0,60,0\n"
                                 "WhitePlayer=\"Player\",Avatar9,Grandmaster,0\nBlackPlayer=\"Pip\",Avatar1,Pip,1\n";

// The box in the middle of the screen (design pixels), its OK, and where
// the pointer waits out of the way.
constexpr int kBoxX0 = 304, kBoxY0 = 333, kBoxX1 = 720, kBoxY1 = 435;
constexpr int kBoxOkX = 511, kBoxOkY = 414;
constexpr int kAsideX = 1000, kAsideY = 740;
// A box covers its whole rectangle; a piece arriving under it changes a
// small part of it.
constexpr double kBoxShown = 40;
// A square's middle as it was, to the odd pixel.
constexpr double kSame = 1.5;

struct Point {
    int x, y;
};

class DragEndRealTest : public ::testing::Test {
protected:
    Point Centre(const char *square) const
    {
        const GridPoint c = grid_.SquareCentre(8 - (square[1] - '0'), square[0] - 'a');
        return {c.x, c.y};
    }
    // How much the middle of a square (its outline, where the board marks
    // squares, left out) differs between two screens.
    double SquareChange(const Shot &a, const Shot &b, const char *square) const
    {
        const int row = 8 - (square[1] - '0'), col = square[0] - 'a';
        const GridPoint tl = grid_.CornerPoint(row, col), br = grid_.CornerPoint(row + 1, col + 1);
        const int w = br.x - tl.x, h = br.y - tl.y;
        return game_.DesignDifference(a, b, tl.x + w / 6, tl.y + h / 6, br.x - w / 6, br.y - h / 6);
    }
    bool BoxShown(const Shot &shot, const Shot &before) const
    {
        return game_.DesignDifference(shot, before, kBoxX0, kBoxY0, kBoxX1, kBoxY1) > kBoxShown;
    }
    // g1 and h3 as they were at the start: the knight home, h3 empty.
    bool KnightHome(const Shot &shot) const
    {
        return SquareChange(shot, start_, "g1") < kSame && SquareChange(shot, start_, "h3") < kSame;
    }
    std::string Why() const
    {
        const Shot now = game_.Screen();
        return "\ng1 differs by " + std::to_string(SquareChange(now, start_, "g1")) + ", h3 by " +
               std::to_string(SquareChange(now, start_, "h3")) + "\nlog:\n" + game_.Log();
    }

    scratch::RealGame game_;
    const CBoardGeometry grid_ = ShippedGrid("2d/Wood");
    Shot start_;
};

} // namespace

TEST_F(DragEndRealTest, AKnightHeldWhenTheFlagFallsStandsHomeAgainOnceTheBoxShows)
{
    scratch::RealGame::Options options;
    options.userIni = kUserIni;
    options.arguments = {"--launch", "5603"};
    if (!game_.Start(VC_GAME_PROGRAM, options)) {
        if (game_.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    game_.MoveTo(kAsideX, kAsideY);
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] {
        const Shot shot = game_.Screen();
        return game_.DesignPixel(shot, Centre("g1").x, Centre("g1").y) != 0;
    })) << "no board"
        << game_.Log();
    start_ = game_.SettledScreen(300ms, 20s, scratch::RealGame::kBlinkTolerance);

    // 1. d4 starts the clocks; the knight is taken at once, while Pip
    // thinks or just after, and carried over h3.
    const Point d2 = Centre("d2"), d4 = Centre("d4"), g1 = Centre("g1"), h3 = Centre("h3");
    game_.Drag(d2.x, d2.y, d4.x, d4.y);
    game_.MoveTo(kAsideX, kAsideY);
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return SquareChange(game_.Screen(), start_, "d4") > 4; }, 10s))
        << "1. d4 was not played" << game_.Log();
    game_.MoveTo(g1.x, g1.y - 10);
    game_.Press();
    for (int i = 1; i <= 8; ++i)
        game_.MoveTo(g1.x + (h3.x - g1.x) * i / 8, g1.y - 10 + (h3.y - g1.y + 10) * i / 8);
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return SquareChange(game_.Screen(), start_, "g1") > 4; }, 5s))
        << "the knight was not taken" << game_.Log();
    ASSERT_FALSE(BoxShown(game_.Screen(), start_)) << "the flag fell before the knight was held" << game_.Log();

    // The flag falls: the Game Over box comes over the board.
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return BoxShown(game_.Screen(), start_); }, 30s))
        << "the flag did not fall" << game_.Log();
    game_.Release();
    game_.MoveTo(kAsideX, kAsideY);
    EXPECT_TRUE(scratch::RealGame::WaitFor([&] { return KnightHome(game_.Screen()); }, 5s))
        << "with the box shown, the knight is not home or h3 is not empty" << Why();

    // The box closed: the board stays as the game has it.
    game_.Click(kBoxOkX, kBoxOkY);
    game_.MoveTo(kAsideX, kAsideY);
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return !BoxShown(game_.Screen(), start_); }, 10s))
        << "the box did not close" << game_.Log();
    EXPECT_TRUE(KnightHome(game_.SettledScreen(300ms, 20s, scratch::RealGame::kBlinkTolerance)))
        << "after the box was closed, the knight is not home or h3 is not empty" << Why();
    EXPECT_TRUE(game_.Running());
}
