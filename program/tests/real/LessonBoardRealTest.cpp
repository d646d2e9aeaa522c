// A lesson played with the mouse on the tutorial screen (--launch 9001):
// "The pawn" chosen from the list, its first task done, and in the task
// that asks White to capture the knight, Black's pawn dragged from d5 to
// e4. The piece goes back and the lesson says nothing; White's capture on
// f5 is then taken. Real pointer events on an X server of its own
// (scratch::RealGame). The lesson once answered the black pawn's capture
// with its "Not that one" text: its position is set up without a side to
// move, so any piece that could move was taken for the player's.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;

namespace {

// Design pixels: the list's row of "The pawn" and its Start button; the
// panel's first answer button; the panel's text; the flat board (a8's
// corner, a square's side); a place on the backdrop, away from them all.
constexpr int kPawnRowX = 339, kPawnRowY = 375;
constexpr int kStartX = 446, kStartY = 611;
constexpr int kAnswerX = 166, kAnswerY = 450;
constexpr int kTextLeft = 12, kTextTop = 140, kTextRight = 300, kTextBottom = 420;
constexpr int kBoardLeft = 354, kBoardTop = 98, kSquare = 56;
constexpr int kAsideX = 950, kAsideY = 300;

int SquareX(const char *square) { return kBoardLeft + (square[0] - 'a') * kSquare + kSquare / 2; }
int SquareY(const char *square) { return kBoardTop + ('8' - square[1]) * kSquare + kSquare / 2; }

class LessonBoard {
public:
    explicit LessonBoard(scratch::RealGame &game) : game_(game) {}

    void Click(int x, int y)
    {
        game_.Click(x, y);
        Settled();
    }
    // A piece dragged across the board with the button held.
    void Drag(const char *from, const char *to)
    {
        game_.MoveTo(SquareX(from), SquareY(from));
        game_.Press();
        game_.MoveTo((SquareX(from) + SquareX(to)) / 2, (SquareY(from) + SquareY(to)) / 2);
        game_.MoveTo(SquareX(to), SquareY(to));
        game_.Release();
        Settled();
    }
    // The screen once the game has drawn what the input asked for, with the
    // game's own pointer out of the way.
    scratch::RealGame::Shot Settled()
    {
        game_.MoveTo(kAsideX, kAsideY);
        return game_.SettledScreen();
    }
    double TextDifference(const scratch::RealGame::Shot &a, const scratch::RealGame::Shot &b) const
    {
        return game_.DesignDifference(a, b, kTextLeft, kTextTop, kTextRight, kTextBottom);
    }
    double BoardDifference(const scratch::RealGame::Shot &a, const scratch::RealGame::Shot &b) const
    {
        return game_.DesignDifference(a, b, kBoardLeft, kBoardTop, kBoardLeft + 8 * kSquare, kBoardTop + 8 * kSquare);
    }

private:
    scratch::RealGame &game_;
};

} // namespace

TEST(LessonBoardReal, TheOtherSidesPieceGoesBackUnansweredAndThePlayersMoveIsTaken)
{
    scratch::RealGame game;
    scratch::RealGame::Options options;
    options.userIni = "[3dSettings]\r\nmultisample=0\r\n[Settings]\r\nMusic=0\r\nSound=0\r\n";
    options.arguments = {"--launch", "9001"};
    if (!game.Start(VC_GAME_PROGRAM, options)) {
        if (game.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    LessonBoard lesson(game);
    const auto list = lesson.Settled();
    lesson.Click(kPawnRowX, kPawnRowY);
    lesson.Click(kStartX, kStartY);
    const auto firstPage = lesson.Settled();
    ASSERT_GT(lesson.TextDifference(list, firstPage), 2.0) << "the lesson did not start";

    // The pawn's move: Next, e2-e4, Next, and the capture is asked for.
    lesson.Click(kAnswerX, kAnswerY);
    lesson.Drag("e2", "e4");
    const auto captures = lesson.Settled();
    lesson.Click(kAnswerX, kAnswerY);
    const auto task = lesson.Settled();
    ASSERT_GT(lesson.TextDifference(captures, task), 2.0) << "the capture task did not come";

    lesson.Drag("d5", "e4");
    const auto afterBlack = lesson.Settled();
    EXPECT_LT(lesson.TextDifference(task, afterBlack), 0.2) << "Black's capture was answered";
    EXPECT_LT(lesson.BoardDifference(task, afterBlack), 0.2) << "Black's pawn did not go back";

    lesson.Drag("e4", "f5");
    const auto afterWhite = lesson.Settled();
    EXPECT_GT(lesson.TextDifference(task, afterWhite), 2.0) << "White's capture was not taken";
    EXPECT_GT(lesson.BoardDifference(task, afterWhite), 0.2) << "White's pawn did not take the knight";
}
