// A drag that ends without a move in the game against the computer, on the
// flat and the perspective board: a drop the game refuses, the window
// losing the focus while a piece is held, the board turned while it is
// held, the flag falling while it is held (the Game Over box takes the
// mouse), and a drop after the end. Each time
// the board shows the game's position at once: every piece on its square
// as the model has it, none in the hand, none where it was let go.

#include "views/SinglePlayerGameView.h"

#include "board/BoardControl2d.h"
#include "board/ChessPiece.h"
#include "board/tests/ShownPosition.h"
#include "views/SinglePlayerMenu.h"
#include "views/tests/SinglePlayerGameFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using single_player_test::g_chessNow;
using single_player_test::SinglePlayerGameTest;

namespace {

// The board kind (the view mode of User.ini) and a game of a minute each.
class DragEndTest : public SinglePlayerGameTest, public ::testing::WithParamInterface<const char *> {
protected:
    DragEndTest()
        : SinglePlayerGameTest(std::string("[SinglePlayerGameView]\nViewMode=") + GetParam() +
                               "\nTCType=2\nTCMinsPerGame=1,0,1,0\n")
    {}

    // The piece on `from` taken and carried over `over` ("d4", "d5"), the
    // button still down.
    void Hold(const char *from, const char *over)
    {
        CBoardControl2d *board = Board();
        ASSERT_NE(board, nullptr);
        const int fromRow = 8 - (from[1] - '0'), fromCol = from[0] - 'a';
        CChessPiece *piece = board->SpriteAt(fromRow, fromCol);
        ASSERT_NE(piece, nullptr) << "a piece on " << from;
        const PanePoint a = piece->GetAnchor();
        const GridPoint t = board->Geometry().SquareCentre(8 - (over[1] - '0'), over[0] - 'a');
        data_.h.MouseMove(a.x, a.y - 8);
        data_.h.LButtonDown(a.x, a.y - 8);
        data_.h.Pump();
        for (int i = 1; i <= 8; ++i) {
            data_.h.MouseMove(a.x + (t.x - a.x) * i / 8, a.y - 8 + (t.y - a.y + 8) * i / 8, true);
            data_.h.Pump();
        }
        ASSERT_EQ(board->PickedPiece(), piece) << from << " is held";
        held_ = {t.x, t.y};
    }
    // The button comes up where the piece was held; then the pointer moves
    // on without it.
    void LetGo()
    {
        data_.h.LButtonUp(held_.x, held_.y);
        data_.h.Pump();
        data_.h.MouseMove(held_.x + 60, held_.y - 60);
        Settle(50);
    }
    std::string Shown() { return board_test::DifferenceFromModel(*Board()); }

    PanePoint held_;
};

} // namespace

TEST_P(DragEndTest, EveryDragThatEndsWithoutAMoveShowsTheGamesPositionAtOnce)
{
    setenv("STANDIN_MOVES", "d7d5", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    Drag("d2", "d4");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2 && !Board()->IsAnimating(); })) << "1. d4 d5";
    Settle(200);

    // A drop the game refuses: the pawn is blocked.
    Drag("d4", "d5");
    Settle(20);
    EXPECT_EQ(Plies(), 2);
    EXPECT_EQ(Shown(), "") << "after a drop the game refused";

    // The window loses the focus while the pawn is held over d5: the
    // release is never heard there.
    ASSERT_NO_FATAL_FAILURE(Hold("d4", "d5"));
    data_.h.Send(UM_APP_ACTIVATE, 0, 0);
    data_.h.Pump();
    EXPECT_EQ(Shown(), "") << "when the window lost the focus";
    data_.h.Send(UM_APP_ACTIVATE, 1, 0);
    LetGo();
    EXPECT_EQ(Plies(), 2);
    EXPECT_EQ(Shown(), "") << "after the focus came back and the button came up";
    // The engine, stopped with the focus, is set up again: the clock runs
    // from then on.
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 2; }));

    // The board is turned while the pawn is held: the squares under the
    // hand are others now.
    ASSERT_NO_FATAL_FAILURE(Hold("d4", "d5"));
    view_->OnMenuCommand(CSinglePlayerMenu::kFlipBoard);
    data_.h.Pump();
    EXPECT_EQ(Shown(), "") << "when the board turned";
    LetGo();
    EXPECT_EQ(Plies(), 2);
    EXPECT_EQ(Shown(), "") << "after the button came up on the turned board";
    view_->OnMenuCommand(CSinglePlayerMenu::kFlipBoard);
    Settle(20);

    // The flag falls while the pawn is held over d5: the Game Over box takes
    // the mouse, and the board shows the game in the same frame.
    ASSERT_NO_FATAL_FAILURE(Hold("d4", "d5"));
    g_chessNow += 61000;
    ASSERT_TRUE(WaitFor([&] { return BoxShown(); })) << "the flag fell";
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusWhiteOutOfTime);
    EXPECT_EQ(Shown(), "") << "in the frame that showed the Game Over box";
    LetGo();
    EXPECT_EQ(Shown(), "") << "after the button came up over the box";
    CloseBox();
    EXPECT_EQ(Shown(), "") << "after the box was closed";
    EXPECT_EQ(Plies(), 2);

    // A drop after the end is no move.
    Drag("e2", "e4");
    Settle(20);
    EXPECT_EQ(Plies(), 2);
    EXPECT_EQ(Shown(), "") << "after a drop once the game was over";
}

INSTANTIATE_TEST_SUITE_P(FlatAndPerspective, DragEndTest, ::testing::Values("2d", "pers"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param) == "2d" ? "Flat" : "Perspective";
                         });
