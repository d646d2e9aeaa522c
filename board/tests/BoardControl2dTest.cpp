// The flat and perspective board: loading a set, the sprite cache, board
// events from synthetic presses, drags and drops, the overlay it keeps, and
// slides at any frame rate.

#include "board/BoardControl2d.h"

#include "BoardEvents.h"
#include "ShownPosition.h"
#include "TestChessSets.h"
#include "board/BoardOverlay2d.h"
#include "board/ChessPiece.h"
#include "chess/HistoryMove.h"
#include "display/PictureDX8.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

int Sq(const char *name) { return (8 - (name[1] - '0')) * 8 + (name[0] - 'a'); }

class Board2dTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsets::Write(h_.ResFolder());
        parent_ = new CRecordingPane(h_.Display());
        h_.Display()->AddPane(parent_);
    }
    void TearDown() override
    {
        delete board_;
        delete parent_;
    }
    // A board of the flat (or perspective) test set, a top-level pane whose
    // events go to the recording parent.
    CBoardControl2d *Make(bool perspective = false, int whiteOnTop = 0, CChessModel *model = nullptr)
    {
        board_ = new CBoardControl2d(h_.Display());
        board_->SetId(CBoardControl::kPaneId);
        board_->SetParent(parent_);
        board_->SetLayer(2);
        h_.Display()->AddPane(board_);
        const std::string res = h_.ResFolder();
        const std::string b = perspective ? testsets::PersBoard(res) : testsets::FlatBoard(res);
        const std::string p = perspective ? testsets::PersPieces(res) : testsets::FlatPieces(res);
        EXPECT_EQ(board_->Create(b.c_str(), p.c_str(), model, whiteOnTop), 1) << h_.Log();
        return board_;
    }
    // The board events received so far (and forgets them).
    std::vector<BoardEvent> Events() { return TakeBoardEvents(h_, parent_); }
    // A point on the opaque middle of the flat piece standing on a square
    // (the disc's centre lies 14 pixels above the anchor).
    static PanePoint OnPiece(int row, int col) { return {145 + 50 * col, 95 + 50 * row - 14}; }
    std::set<int> Highlighted() const
    {
        std::set<int> out;
        for (int s = 0; s < 64; ++s)
            if (board_->GetOverlay()->IsHighlighted(s))
                out.insert(s);
        return out;
    }
    static CChessModel AfterMoves(std::initializer_list<const char *> moves)
    {
        CChessModel game;
        game.Reset();
        for (const char *text : moves) {
            ChessMoveClass move;
            EXPECT_TRUE(game.MakeMoveFromString(LongCoordinateNotation, text, move)) << text;
            EXPECT_TRUE(game.AddMove(HistoryMoveClass(move))) << text;
        }
        return game;
    }

    PaneHarness h_;
    CRecordingPane *parent_ = nullptr;
    CBoardControl2d *board_ = nullptr;
};

} // namespace

TEST_F(Board2dTest, CreateShowsTheStartPositionFromTheBackRowsToTheFront)
{
    CBoardControl2d *b = Make();
    EXPECT_EQ(b->X(), 100);
    EXPECT_EQ(b->Y(), 50);
    EXPECT_EQ(b->Width(), 440) << "the board picture's size";
    EXPECT_EQ(b->Height(), 440);
    EXPECT_EQ(b->GetType(), kPaneBoardControl2d);
    ASSERT_EQ(b->BoardSprites().size(), 32u);
    int lastRow = -1;
    for (CChessPiece *s : b->BoardSprites()) {
        EXPECT_GE(s->Row(), lastRow) << "drawn from the back rows to the front";
        lastRow = s->Row();
        EXPECT_EQ(s->Kind(), b->PieceKindAt(s->Row(), s->Col()));
        EXPECT_EQ(s->Colour(), b->PieceColourAt(s->Row(), s->Col()));
        const GridPoint centre = b->Geometry().SquareCentre(s->Row(), s->Col());
        EXPECT_EQ(s->GetAnchor().x, centre.x);
        EXPECT_EQ(s->GetAnchor().y, centre.y);
        EXPECT_TRUE(s->IsVisible());
    }
    EXPECT_EQ(b->SpriteAt(7, 4)->Kind(), 1) << "the white king on e1";
    EXPECT_EQ(b->GetOverlay()->IsHighlighted(Sq("e2")), 0) << "no move yet, no last-move marks";
}

TEST_F(Board2dTest, RefreshReusesSpritesAndClearPiecesReadsTheSetAgain)
{
    CBoardControl2d *b = Make();
    EXPECT_EQ(b->SpritesMade(), 32);
    b->Refresh();
    b->Refresh();
    EXPECT_EQ(b->SpritesMade(), 32) << "sprites come from the cache";
    CChessModel game = AfterMoves({"e2e4", "d7d5", "e4d5"});
    b->SetModel(&game);
    EXPECT_EQ(b->BoardSprites().size(), 31u);
    EXPECT_EQ(b->SpareSprites().size(), 1u) << "the captured pawn waits in the cache";
    EXPECT_EQ(b->SpritesMade(), 32);
    EXPECT_EQ(Highlighted(), (std::set<int>{Sq("e4"), Sq("d5")})) << "the last move";
    EXPECT_EQ(b->GetOverlay()->GetHighlightValue(Sq("d5")), 255);

    b->ClearPieces();
    EXPECT_EQ(b->SpritesDeleted(), 32);
    EXPECT_TRUE(b->BoardSprites().empty());
    EXPECT_TRUE(b->SpareSprites().empty());
    ASSERT_EQ(b->LoadPieces(), 1);
    EXPECT_EQ(b->SpritesMade(), 63);
}

TEST_F(Board2dTest, PressDragAndDropReportTheSquaresAndLeaveTheModelAlone)
{
    CBoardControl2d *b = Make();
    const PanePoint at = OnPiece(6, 4); // the e2 pawn
    h_.MouseMove(at.x, at.y);
    h_.LButtonDown(at.x, at.y);
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Square(kBoardPiecePicked, 6, 4)}));
    ASSERT_NE(b->PickedPiece(), nullptr);
    EXPECT_EQ(b->BoardSprites().size(), 31u) << "the picked piece is apart";
    EXPECT_EQ(b->PickedPiece()->Layer(), 9999);
    EXPECT_EQ(Highlighted(), (std::set<int>{Sq("e2")}));

    // Over e3, e4 and e5: the highlight follows the piece, the start stays.
    for (const char *over : {"e3", "e4", "e5"}) {
        const int row = 8 - (over[1] - '0');
        h_.MouseMove(at.x, at.y - 50 * (6 - row), true);
        h_.Pump();
        EXPECT_EQ(Highlighted(), (std::set<int>{Sq("e2"), Sq(over)})) << over;
        EXPECT_EQ(b->PickedPiece()->Row(), row);
    }
    h_.MouseMove(at.x, at.y - 200, true);
    h_.LButtonUp(at.x, at.y - 200); // over e6
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Move(kBoardPieceDropped, 6, 4, 2, 4)}));
    EXPECT_EQ(b->PickedPiece(), nullptr);
    EXPECT_EQ(b->PieceKindAt(6, 4), 6) << "the model still has the pawn on e2";
    EXPECT_EQ(b->PieceKindAt(2, 4), 0);
    b->Refresh();
    EXPECT_EQ(b->SpriteAt(6, 4)->Kind(), 6) << "refreshed, the pawn is back where the model says";
    EXPECT_EQ(b->SpriteAt(2, 4), nullptr);
}

TEST_F(Board2dTest, DropOffTheBoardGoesBackToTheStartSquare)
{
    Make();
    const PanePoint at = OnPiece(7, 6); // the g1 knight
    h_.LButtonDown(at.x, at.y);
    h_.Pump();
    h_.MouseMove(900, 700, true);
    h_.LButtonUp(900, 700);
    std::vector<BoardEvent> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], BoardEvent::Move(kBoardPieceDropped, 7, 6, 7, 6));
    EXPECT_EQ(board_->SpriteAt(7, 6)->GetAnchor().x, 445) << "standing on g1 again";
}

TEST_F(Board2dTest, PressesWithoutAPieceReportTheSquareOrNothing)
{
    Make();
    h_.LButtonDown(345, 245); // e5, empty
    h_.LButtonUp(345, 245);
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Square(kBoardSquarePressed, 3, 4),
                                                 BoardEvent::Square(kBoardSquareReleased, 3, 4)}));
    h_.LButtonDown(110, 60); // on the board's frame, beside the grid
    h_.LButtonUp(110, 60);
    EXPECT_TRUE(Events().empty());
    // A square holding a piece gives the piece, also beside its picture.
    h_.LButtonDown(125, 400); // a2's square, left of its pawn's disc
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Square(kBoardPiecePicked, 6, 0)}));
}

TEST_F(Board2dTest, FlippedBoardListsRowSevenFirstAndReportsModelSquares)
{
    CBoardControl2d *b = Make(false, 1);
    EXPECT_EQ(b->IsWhiteOnTop(), 1);
    EXPECT_EQ(b->BoardSprites().front()->Row(), 7);
    EXPECT_EQ(b->BoardSprites().back()->Row(), 0);
    // Top-left is h1, with white's rook.
    const PanePoint at = OnPiece(0, 0);
    h_.LButtonDown(at.x, at.y);
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Square(kBoardPiecePicked, 7, 7)}));
    EXPECT_EQ(b->PickedPiece()->Kind(), 3);
    h_.LButtonUp(at.x, at.y);
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Move(kBoardPieceDropped, 7, 7, 7, 7)}));
}

TEST_F(Board2dTest, PickingClearsTheOverlayAndCancelDragPutsThePieceBack)
{
    CBoardControl2d *b = Make();
    b->GetOverlay()->AddArrow(Sq("e2"), Sq("e4"), 0);
    b->GetOverlay()->SetGhost(Sq("d4"), 0xFF00);
    const PanePoint at = OnPiece(6, 3); // d2
    h_.LButtonDown(at.x, at.y);
    h_.MouseMove(at.x + 20, at.y - 60, true);
    h_.Pump();
    EXPECT_EQ(b->GetOverlay()->GetArrowCount(Sq("e2")), 0) << "picking clears tutorial arrows";
    EXPECT_FALSE(b->GetOverlay()->IsGhost(Sq("d4")));
    EXPECT_EQ(b->Overlay2d()->ArrowElementCount(), 0);
    Events();
    b->CancelDrag();
    EXPECT_EQ(b->PickedPiece(), nullptr);
    EXPECT_EQ(b->SpriteAt(6, 3)->GetAnchor().y, 395) << "back on d2";
    EXPECT_EQ(b->BoardSprites().size(), 32u);
    h_.LButtonUp(at.x, at.y);
    EXPECT_TRUE(Events().empty()) << "a cancelled drag reports nothing";
}

TEST_F(Board2dTest, MarkedSquaresShowTheirPieceFaint)
{
    CBoardControl2d *b = Make();
    b->GetOverlay()->SetMark(Sq("d1"));
    EXPECT_EQ(b->SpriteAt(7, 3)->GetAlpha(), 255) << "marks take effect at the next Refresh";
    b->Refresh();
    EXPECT_EQ(b->SpriteAt(7, 3)->GetAlpha(), 100);
    EXPECT_EQ(b->SpriteAt(7, 4)->GetAlpha(), 255);
}

TEST_F(Board2dTest, SlideArrivesAtEveryFrameRate)
{
    // e2 to e4 is 100 pixels: 250 ms at 400 pixels a second.
    struct Case {
        double fps;
    } cases[] = {{2000}, {1000}, {240}, {60}, {20}, {4}};
    for (const Case &c : cases) {
        delete board_;
        board_ = nullptr;
        CBoardControl2d *b = Make();
        Events();
        b->AnimateMove(6, 4, 4, 4);
        EXPECT_EQ(b->IsAnimating(), 1);
        const uint32_t start = h_.Now();
        double clock = start;
        std::vector<BoardEvent> events;
        for (int frame = 0; frame < 20000 && events.empty(); ++frame) {
            clock += 1000.0 / c.fps;
            h_.SetTime(uint32_t(clock));
            h_.Tick();
            events = Events();
        }
        ASSERT_EQ(events, (std::vector<BoardEvent>{BoardEvent::Move(kBoardMoveAnimated, 6, 4, 4, 4)})) << c.fps;
        const uint32_t took = h_.Now() - start;
        EXPECT_GE(took, 249u) << c.fps;
        EXPECT_LE(took, 250 + 1000.0 / c.fps + 1) << c.fps << " fps";
        CChessPiece *pawn = b->SpriteAt(4, 4);
        ASSERT_NE(pawn, nullptr) << c.fps;
        EXPECT_EQ(pawn->GetAnchor().x, 345);
        EXPECT_EQ(pawn->GetAnchor().y, 295) << "exactly on e4's centre";
        EXPECT_EQ(b->IsAnimating(), 0);
    }
}

TEST_F(Board2dTest, SlideWithoutAPieceEndsAtOnceAndRefreshCutsSlidesShort)
{
    CBoardControl2d *b = Make();
    Events();
    b->AnimateMove(4, 4, 3, 4); // e4 is empty
    EXPECT_EQ(b->IsAnimating(), 0);
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Move(kBoardMoveAnimated, 4, 4, 3, 4)}))
        << "the view waiting for the slide hears of its end";

    b->AnimateMove(7, 6, 5, 5); // Ng1-f3
    h_.Advance(100);
    h_.Tick();
    EXPECT_EQ(b->IsAnimating(), 1);
    EXPECT_TRUE(Events().empty());
    b->Refresh();
    EXPECT_EQ(b->IsAnimating(), 0);
    EXPECT_EQ(Events(), (std::vector<BoardEvent>{BoardEvent::Move(kBoardMoveAnimated, 7, 6, 5, 5)}));
}

TEST_F(Board2dTest, PressOnASlidingPieceOnlyResetsIt)
{
    CBoardControl2d *b = Make();
    b->AnimateMove(7, 1, 5, 2); // Nb1-c3, slow enough to catch
    b->SetSlideSpeed(0.01);
    h_.Advance(10);
    h_.Tick();
    CChessPiece *knight = nullptr;
    for (CChessPiece *s : b->BoardSprites())
        if (s->sliding)
            knight = s;
    ASSERT_NE(knight, nullptr);
    const PanePoint a = knight->GetAnchor();
    h_.LButtonDown(a.x, a.y - 14);
    h_.Pump();
    EXPECT_EQ(b->PickedPiece(), nullptr);
    EXPECT_EQ(knight->GetState(), CButton::kUp);
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr);
    EXPECT_TRUE(Events().empty()) << "no pick";
    EXPECT_EQ(b->IsAnimating(), 1) << "the slide goes on";
}

TEST_F(Board2dTest, NotificationsOfDeletedSpritesAreIgnored)
{
    CBoardControl2d *b = Make();
    const intptr_t oldId = b->SpriteAt(6, 4)->Id();
    b->ClearPieces();
    ASSERT_EQ(b->LoadPieces(), 1);
    for (CChessPiece *s : b->BoardSprites())
        EXPECT_NE(s->Id(), oldId) << "ids are never reused";
    PaneEvent stale{UM_COMMAND, oldId, CChessPiece::kPressed};
    b->ReceiveEvent(stale);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(b->PickedPiece(), nullptr);
}

TEST_F(Board2dTest, MovingTheBoardMovesGridPictureAndPieces)
{
    CBoardControl2d *b = Make();
    const PanePoint before = b->SpriteAt(0, 0)->GetAnchor();
    b->MoveBy(30, -10);
    EXPECT_EQ(b->X(), 130);
    EXPECT_EQ(b->Geometry().SquareCentre(0, 0), (GridPoint{before.x + 30, before.y - 10}));
    EXPECT_EQ(b->SpriteAt(0, 0)->GetAnchor().x, before.x + 30);
    EXPECT_EQ(b->Elements()[0]->GetX(), 130) << "the board picture";
    b->MoveTo(100, 50);
    EXPECT_EQ(b->SpriteAt(0, 0)->GetAnchor().x, before.x);
}

TEST_F(Board2dTest, PerspectivePiecesTakeTheImageOfTheBlockTheyCross)
{
    CBoardControl2d *b = Make(true);
    EXPECT_EQ(b->IsPerspective(), 1);
    CChessPiece *rook = b->SpriteAt(7, 0); // a1: block 13, the front left
    ASSERT_NE(rook, nullptr);
    EXPECT_EQ(rook->CurrentSetIndex(), 12);
    EXPECT_EQ(b->SpriteAt(0, 7)->CurrentSetIndex(), 3) << "h8: block 4";
    // Anchors sit on the square centres of the slanted grid.
    for (CChessPiece *s : b->BoardSprites()) {
        const GridPoint c = b->Geometry().SquareCentre(s->Row(), s->Col());
        EXPECT_EQ(s->GetAnchor().x, c.x);
        EXPECT_EQ(s->GetAnchor().y, c.y);
    }
    // The a2 pawn slides to a5 through blocks 13, 9 and 5.
    CChessPiece *pawn = b->SpriteAt(6, 0);
    b->AnimateMove(6, 0, 3, 0);
    std::set<int> seen;
    for (int i = 0; i < 200 && b->IsAnimating(); ++i) {
        h_.Advance(16);
        h_.Tick();
        seen.insert(pawn->CurrentSetIndex());
    }
    EXPECT_EQ(seen, (std::set<int>{12, 8, 4})) << "the image follows the blocks";
    EXPECT_EQ(pawn->CurrentSetIndex(), 4);

    // Dragged across, the picked piece takes each block's image as well.
    b->Refresh();
    CChessPiece *knight = b->SpriteAt(7, 6); // g1: block 16
    const PanePoint a = knight->GetAnchor();
    h_.LButtonDown(a.x, a.y - 10);
    h_.Pump();
    ASSERT_EQ(b->PickedPiece(), knight);
    const GridPoint d5 = b->Geometry().SquareCentre(3, 3);
    h_.MouseMove(a.x + (d5.x - a.x), a.y - 10 + (d5.y - a.y), true);
    h_.Pump();
    EXPECT_EQ(knight->Row(), 3);
    EXPECT_EQ(knight->CurrentSetIndex(), 5) << "d5 lies in block 6";
}

// A piece held while the game goes on (the opponent's move lands off the
// player's turn): a move that takes it empties the hand at once, on the
// flat and the perspective board alike, and its release drops nothing; a
// move elsewhere leaves it in the hand.
TEST_F(Board2dTest, APieceHeldLeavesTheHandWhenAMoveTakesIt)
{
    const struct Case {
        const char *what;
        bool perspective;
        const char *move;
        bool taken;
    } cases[] = {
        {"flat, the held pawn taken", false, "e4d5", true},
        {"perspective, the held pawn taken", true, "e4d5", true},
        {"flat, a move elsewhere", false, "g1f3", false},
        {"perspective, a move elsewhere", true, "g1f3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CChessModel game = AfterMoves({"e2e4", "d7d5"});
        delete board_;
        CBoardControl2d *b = Make(c.perspective, 0, &game);
        CChessPiece *pawn = b->SpriteAt(3, 3); // d5
        ASSERT_NE(pawn, nullptr);
        const PanePoint a = pawn->GetAnchor();
        h_.MouseMove(a.x, a.y - 10);
        h_.LButtonDown(a.x, a.y - 10);
        h_.Pump();
        h_.MouseMove(a.x + 60, a.y - 70, true);
        h_.Pump();
        ASSERT_EQ(b->PickedPiece(), pawn);
        Events();

        ChessMoveClass move;
        ASSERT_TRUE(game.MakeMoveFromString(LongCoordinateNotation, c.move, move));
        ASSERT_TRUE(game.AddMove(HistoryMoveClass(move)));
        b->Refresh(); // as the view does once the move's slide has ended
        if (c.taken) {
            EXPECT_EQ(board_test::DifferenceFromModel(*b), "") << "the moment the move is on the board";
            EXPECT_NE(h_.Display()->GetCapturePane(), pawn) << "the hand let go of the mouse";
        } else {
            EXPECT_EQ(b->PickedPiece(), pawn) << "still in the hand";
        }
        h_.MouseMove(a.x + 60, a.y - 20, true);
        h_.LButtonUp(a.x + 60, a.y - 20);
        h_.Pump();
        const std::vector<BoardEvent> events = Events();
        const bool dropped =
            std::any_of(events.begin(), events.end(), [](const BoardEvent &e) { return e.kind == kBoardPieceDropped; });
        EXPECT_EQ(dropped, !c.taken) << "only a piece still held is dropped";
        if (c.taken) {
            EXPECT_EQ(board_test::DifferenceFromModel(*b), "") << "after the release";
        }
        delete board_;
        board_ = nullptr;
    }
}
