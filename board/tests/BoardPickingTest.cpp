// Picking on the shipped flat and perspective boards, with pointer
// positions taken from each board's own grid: a press takes the piece on
// the square under the pointer before any taller picture reaching over it,
// an empty square gives its press to the picture over it, a dragged piece
// stands with its foot under the pointer, so the square it is dropped on is
// the one the player points at, and a piece whose hold is lost stands
// again where the game has it.

#include "board/BoardControl2d.h"

#include "BoardEvents.h"
#include "ShownPosition.h"
#include "board/BoardOverlay2d.h"
#include "board/ChessPiece.h"
#include "chess/HistoryMove.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/testing/LinkGameData.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Square {
    int row, col;
};
Square At(const char *name) { return {8 - (name[1] - '0'), name[0] - 'a'}; }

// The shipped sets a first start shows (perspective) and the flat one.
struct Set {
    const char *what;
    const char *board;
    const char *pieces;
};
const Set kSets[] = {
    {"perspective", "ChessSets\\pers\\Perspective\\board.ini", "ChessSets\\pers\\Classic\\pieces.ini"},
    {"flat", "ChessSets\\2d\\Wood\\board.ini", "ChessSets\\2d\\Classic\\pieces.ini"},
};

class BoardPickingTest : public ::testing::Test {
protected:
    BoardPickingTest()
    {
        scratch::LinkGameData(std::filesystem::path(VC_SOURCE_DIR) / "res", h_.ResFolder(), true);
        parent_ = new CRecordingPane(h_.Display());
        h_.Display()->AddPane(parent_);
    }
    ~BoardPickingTest() override
    {
        delete board_;
        delete parent_;
    }
    CBoardControl2d *Make(const Set &set, std::initializer_list<const char *> moves = {})
    {
        delete board_;
        model_.Reset();
        for (const char *text : moves) {
            ChessMoveClass move;
            EXPECT_TRUE(model_.MakeMoveFromString(LongCoordinateNotation, text, move)) << text;
            EXPECT_TRUE(model_.AddMove(HistoryMoveClass(move))) << text;
        }
        board_ = new CBoardControl2d(h_.Display());
        board_->SetId(CBoardControl::kPaneId);
        board_->SetParent(parent_);
        board_->SetLayer(2);
        h_.Display()->AddPane(board_);
        const std::string res = h_.ResFolder();
        const std::string b = res + "\\" + set.board, p = res + "\\" + set.pieces;
        EXPECT_EQ(board_->Create(b.c_str(), p.c_str(), &model_, 0), 1) << h_.Log();
        Events();
        return board_;
    }
    // A point of a square from its four grid corners: fx across from its
    // left edge, fy down from its far (upper) edge, both 0 to 1.
    PanePoint InSquare(Square s, double fx, double fy) const
    {
        const CBoardGeometry &g = board_->Geometry();
        const GridPoint tl = g.CornerPoint(s.row, s.col), tr = g.CornerPoint(s.row, s.col + 1);
        const GridPoint bl = g.CornerPoint(s.row + 1, s.col), br = g.CornerPoint(s.row + 1, s.col + 1);
        const double x = (1 - fy) * ((1 - fx) * tl.x + fx * tr.x) + fy * ((1 - fx) * bl.x + fx * br.x);
        const double y = (1 - fy) * ((1 - fx) * tl.y + fx * tr.y) + fy * ((1 - fx) * bl.y + fx * br.y);
        return {int(std::lround(x)), int(std::lround(y))};
    }
    bool Inside(PanePoint p, Square s) const
    {
        int row = -1, col = -1;
        return board_->Geometry().SquareFromPoint(p.x, p.y, &row, &col) >= 0 && row == s.row && col == s.col;
    }
    // A point of square `s` (down its middle) on the opaque picture of the
    // piece standing on `cover`; false when that picture reaches nowhere
    // into the square.
    bool CoveredPoint(Square s, Square cover, PanePoint *out) const
    {
        CChessPiece *piece = board_->SpriteAt(cover.row, cover.col);
        if (!piece)
            return false;
        for (int i = 99; i >= 1; --i) {
            const PanePoint p = InSquare(s, 0.5, i / 100.0);
            if (Inside(p, s) && piece->HitTestOpaque(p.x, p.y)) {
                *out = p;
                return true;
            }
        }
        return false;
    }
    std::vector<BoardEvent> Events() { return TakeBoardEvents(h_, parent_); }
    void Release(PanePoint p)
    {
        h_.LButtonUp(p.x, p.y);
        h_.Pump();
    }

    PaneHarness h_;
    CChessModel model_;
    CRecordingPane *parent_ = nullptr;
    CBoardControl2d *board_ = nullptr;
};

} // namespace

TEST_F(BoardPickingTest, APressTakesTheSquaresOwnPieceBeforeATallerPictureOverIt)
{
    struct Case {
        const char *what;
        std::initializer_list<const char *> moves;
        const char *pressed;
        const char *cover; // whose picture is over the press point; null: the square's centre
        BoardEvent expected;
    };
    const Case cases[] = {
        {"e2 holds its pawn: the pawn, not the king drawn over it",
         {},
         "e2",
         "e1",
         BoardEvent::Square(kBoardPiecePicked, 6, 4)},
        {"e2 is empty: the king drawn over it",
         {"e2e4", "e7e5"},
         "e2",
         "e1",
         BoardEvent::Square(kBoardPiecePicked, 7, 4)},
        {"d2 holds its pawn: the pawn, not the queen drawn over it",
         {},
         "d2",
         "d1",
         BoardEvent::Square(kBoardPiecePicked, 6, 3)},
        {"an empty square without a picture over it", {}, "e4", nullptr, BoardEvent::Square(kBoardSquarePressed, 4, 4)},
    };
    for (const Set &set : kSets)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(set.what) + ": " + c.what);
            Make(set, c.moves);
            PanePoint p = InSquare(At(c.pressed), 0.5, 0.5);
            if (c.cover) {
                ASSERT_TRUE(CoveredPoint(At(c.pressed), At(c.cover), &p))
                    << "the piece on " << c.cover << " reaches into " << c.pressed << " on this set";
            }
            h_.MouseMove(p.x, p.y);
            h_.LButtonDown(p.x, p.y);
            EXPECT_EQ(Events(), std::vector<BoardEvent>{c.expected});
            Release(p);
            Events();
        }
}

TEST_F(BoardPickingTest, TheDroppedPieceGoesToTheSquareUnderThePointer)
{
    for (const Set &set : kSets) {
        SCOPED_TRACE(set.what);
        Make(set);
        // The pawn is taken high on its picture (as a player takes a piece),
        // and let go just inside e4's near edge: its foot follows the
        // pointer, not the point where it was held.
        CChessPiece *pawn = board_->SpriteAt(6, 4);
        ASSERT_NE(pawn, nullptr);
        const PanePoint foot = pawn->GetAnchor();
        PanePoint held = foot;
        for (int up = 1; up < 200; ++up)
            if (pawn->HitTestOpaque(foot.x, foot.y - up) && Inside({foot.x, foot.y - up}, At("e2")))
                held = {foot.x, foot.y - up};
        ASSERT_GT(foot.y - held.y, 10) << "held well above its foot";
        h_.MouseMove(held.x, held.y);
        h_.LButtonDown(held.x, held.y);
        EXPECT_EQ(Events(), std::vector<BoardEvent>{BoardEvent::Square(kBoardPiecePicked, 6, 4)});

        const PanePoint path[] = {InSquare(At("e3"), 0.5, 0.5), InSquare(At("e4"), 0.5, 0.5),
                                  InSquare(At("e4"), 0.5, 0.9)};
        ASSERT_TRUE(Inside(path[2], At("e4")));
        for (const PanePoint &p : path) {
            h_.MouseMove(p.x, p.y, true);
            h_.Pump();
            ASSERT_EQ(board_->PickedPiece(), pawn);
            EXPECT_EQ(pawn->GetAnchor().x, p.x) << "its foot under the pointer";
            EXPECT_EQ(pawn->GetAnchor().y, p.y);
        }
        EXPECT_TRUE(board_->GetOverlay()->IsHighlighted(4 * 8 + 4)) << "e4 is outlined";
        EXPECT_FALSE(board_->GetOverlay()->IsHighlighted(5 * 8 + 4)) << "e3 is not";
        Release(path[2]);
        EXPECT_EQ(Events(), std::vector<BoardEvent>{BoardEvent::Move(kBoardPieceDropped, 6, 4, 4, 4)});
    }
}

TEST_F(BoardPickingTest, AClickWithAnUnsteadyHandLeavesThePieceOnItsSquare)
{
    for (const Set &set : kSets) {
        SCOPED_TRACE(set.what);
        // Held by the head of the e1 king, whose picture reaches over the
        // empty e2 after 1. e4: a shake of a few pixels is no move to e2.
        Make(set, {"e2e4", "e7e5"});
        PanePoint p;
        ASSERT_TRUE(CoveredPoint(At("e2"), At("e1"), &p));
        h_.MouseMove(p.x, p.y);
        h_.LButtonDown(p.x, p.y);
        h_.MouseMove(p.x + kBoardDragStartPixels - 1, p.y - kBoardDragStartPixels + 1, true);
        Release({p.x + kBoardDragStartPixels - 1, p.y - kBoardDragStartPixels + 1});
        EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Square(kBoardPiecePicked, 7, 4),
                                                     BoardEvent::Move(kBoardPieceDropped, 7, 4, 7, 4)}));
    }
}

TEST_F(BoardPickingTest, TheHoveredPieceIsTheOneAPressTakes)
{
    for (const Set &set : kSets) {
        SCOPED_TRACE(set.what);
        Make(set);
        CChessPiece *pawn = board_->SpriteAt(6, 4), *king = board_->SpriteAt(7, 4);
        auto glows = [](CChessPiece *piece) {
            return piece->ShownPicture() == piece->ImageSet(piece->CurrentSetIndex())->glow.get();
        };
        PanePoint p;
        ASSERT_TRUE(CoveredPoint(At("e2"), At("e1"), &p));
        h_.MouseMove(p.x, p.y);
        EXPECT_TRUE(glows(pawn)) << "the pawn whose square it is";
        EXPECT_FALSE(glows(king)) << "not the king drawn over the point";
        const PanePoint king1 = InSquare(At("e1"), 0.5, 0.5);
        h_.MouseMove(king1.x, king1.y);
        EXPECT_TRUE(glows(king));
        EXPECT_FALSE(glows(pawn));
        const PanePoint empty = InSquare(At("e4"), 0.5, 0.5);
        h_.MouseMove(empty.x, empty.y);
        EXPECT_FALSE(glows(king));
        EXPECT_FALSE(glows(pawn));
    }
}

// A piece held over another square while the hand loses its hold - a box
// opens over the board and takes the mouse (the game's end is told this
// way), or the view calls the drag off - stands again where the model has
// it by the next frame, and no drop is reported: the release that follows
// never reaches it, so the board may not wait for one.
TEST_F(BoardPickingTest, APieceHeldWhenItsHoldIsTakenStandsAgainWhereTheGameHasIt)
{
    struct Case {
        const char *what;
        void (*takeHold)(PaneHarness &h, CBoardControl2d &board);
    };
    const Case cases[] = {
        {"a box opens over the board",
         [](PaneHarness &h, CBoardControl2d &) {
             ASSERT_EQ(h.Root()->ShowMessageBox(nullptr, "White ran out of time.", "Game Over", CMessageBox::kOk,
                                                CMessageBox::kNoNotify),
                       1);
         }},
        {"another pane takes the mouse",
         [](PaneHarness &h, CBoardControl2d &board) { h.Display()->SetCapture(board.Parent()); }},
        {"the drag is called off", [](PaneHarness &, CBoardControl2d &board) { board.CancelDrag(); }},
    };
    for (const Set &set : kSets)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(set.what) + ": " + c.what);
            // 1. d4 d5, the d4 pawn held over the black pawn on d5.
            Make(set, {"d2d4", "d7d5"});
            CChessPiece *pawn = board_->SpriteAt(4, 3);
            ASSERT_NE(pawn, nullptr);
            const PanePoint from = InSquare(At("d4"), 0.5, 0.5), over = InSquare(At("d5"), 0.5, 0.6);
            h_.MouseMove(from.x, from.y);
            h_.LButtonDown(from.x, from.y);
            for (int i = 1; i <= 4; ++i) {
                h_.MouseMove(from.x + (over.x - from.x) * i / 4, from.y + (over.y - from.y) * i / 4, true);
                h_.Pump();
            }
            ASSERT_EQ(board_->PickedPiece(), pawn);
            ASSERT_EQ(pawn->Row(), 3) << "held over d5";
            ASSERT_EQ(Events(), std::vector<BoardEvent>{BoardEvent::Square(kBoardPiecePicked, 4, 3)});

            c.takeHold(h_, *board_);
            h_.Tick();
            h_.Pump();
            EXPECT_EQ(board_test::DifferenceFromModel(*board_), "") << "the frame after the hold was lost";
            EXPECT_TRUE(board_->GetOverlay()->IsHighlighted(3 * 8 + 3) &&
                        board_->GetOverlay()->IsHighlighted(1 * 8 + 3))
                << "the last move, d7-d5, is marked again";
            EXPECT_FALSE(board_->GetOverlay()->IsHighlighted(4 * 8 + 3)) << "d4 is no longer the pick square";

            // The button let go (where a box takes it) and the pointer moved on
            // without it: nothing follows, nothing is dropped.
            Release(over);
            if (auto *box = dynamic_cast<CMessageBox *>(h_.Root()->MessageBoxPane()))
                box->EndDialog(IDOK);
            h_.Display()->ReleaseCapture();
            h_.Pump();
            const PanePoint away = InSquare(At("f6"), 0.5, 0.5);
            h_.MouseMove(away.x, away.y);
            h_.Tick();
            h_.Pump();
            EXPECT_TRUE(Events().empty()) << "no drop";
            EXPECT_EQ(board_test::DifferenceFromModel(*board_), "") << "after the release";
        }
}
