// The set-up palette: one tool at a time, placing, erasing and dragging
// pieces as board events arrive, pawns kept off the back ranks, the side
// to move, the buttons told to the owner, and the judgement of a composed
// position.

#include "board/SetupControl.h"

#include "board/BoardControl.h"
#include "chess/ChessNotate.h"
#include "ui/controls/Button.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A board that counts what the palette asks of it.
class CCountingBoard : public CBoardControl {
public:
    explicit CCountingBoard(CDisplay *display) : CBoardControl(display) {}
    // Neither override calls the base class, so a refresh or a cancelled drag asked of this board
    // is counted and does nothing else.
    void Refresh() override { ++refreshes; }
    void CancelDrag() override { ++cancels; }
    int refreshes = 0, cancels = 0;
};

// Every button of the palette, in a column of its own layout.
std::string Layout()
{
    // The Controls list is left open at the end of s while the lines describing the controls
    // gather in keys, because the list must stay on one line.
    std::string s = "[SetupDlg]\nX=0\nY=0\nW=400\nH=760\n" + skin::FrameKeys() + "Controls=close";
    // The close button has id 2, the value of IDCANCEL, so the tests can find it under that name.
    std::string keys = "close=B,2,300,0\n";
    for (int id = 2000; id <= 2018; ++id) {
        s += ",b" + std::to_string(id);
        // Rows are 30 apart: id 2000 lies at y 30 and id 2018 at (2018 - 2000) * 30 + 30 = 570, a
        // row the label shares further to the right.
        keys += "b" + std::to_string(id) + "=B," + std::to_string(id) + ",10," + std::to_string((id - 2000) * 30 + 30) +
                "\n";
    }
    // The newline after label ends the Controls list; the gathered lines may not come before it.
    s += ",label\n" + keys + "label=L,2019,150,570\n";
    return s + "[B]\nType=Button\n" + skin::ButtonKeys() + "[L]\nType=Static\nW=100\nH=20\nText=White to move\n";
}

// Rows count down from rank 8 and take 16 numbers apiece, so a8 is 0, e8 is 4 and e1 is 7 * 16 + 4
// = 116. Nothing checks the name, which must be a letter from a to h and a digit from 1 to 8.
int Square(const char *name) { return (8 - (name[1] - '0')) * 16 + (name[0] - 'a'); }
int Row(const char *name) { return 8 - (name[1] - '0'); }
int Col(const char *name) { return name[0] - 'a'; }
intptr_t Event(int kind, const char *from, const char *to = nullptr)
{
    // Without a second square the destination is packed as 0, 0, the same numbers a8 gives.
    return BoardEvent::Move(kind, Row(from), Col(from), to ? Row(to) : 0, to ? Col(to) : 0).Pack();
}
ChessBoardClass Fen(const char *text)
{
    ChessBoardClass board;
    int error = 0;
    const char *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(text, board, error, at);
    // ASSERT cannot stand in a function that returns a value, so a bad string is reported here and
    // the test goes on with whatever was parsed.
    EXPECT_EQ(error, ForsytheOK) << text;
    return board;
}

class SetupControlTest : public ::testing::Test {
protected:
    SetupControlTest() : h_(skin::Options(Layout())) { skin::WriteSheet(h_); }
    ~SetupControlTest() override
    {
        // The palette goes first because it was built on the board and the parent. These deletes
        // run before h_ is destroyed, so the harness outlives the panes made on its display.
        delete setup_;
        delete board_;
        delete parent_;
    }
    CSetupControl *Make(const char *fen = nullptr)
    {
        ChessBoardClass start;
        if (fen)
            start = Fen(fen);
        // Without a fen the palette gets a null position and picks its own. The pointer to start
        // is good only until Make returns.
        setup_ = new CSetupControl(h_.Display(), parent_, "SetupDlg", CSetupControl::kPaneId, board_,
                                   fen ? &start : nullptr);
        h_.Display()->AddPane(setup_);
        h_.Pump();
        // Whatever the owner was told during set-up is dropped, so a test sees later events alone.
        parent_->events.clear();
        return setup_;
    }
    // Clicks a button of the palette as the player would.
    void Press(int id)
    {
        CPane *button = setup_->GetControl(id);
        // A failed ASSERT leaves Press but not the test that called it. Visibility is checked
        // because some buttons start hidden and must be shown before a press.
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->IsVisible()) << id;
        h_.Click(button->X() + 50, button->Y() + 12);
        h_.Pump();
    }
    int State(int id) { return setup_->GetControlAs<CButton>(id)->GetState(); }
    // Piece and Colour read Position(); some tests also look at Model().GetBoard(), to see that
    // the edited position and the shown one agree.
    unsigned Piece(const char *square) const { return setup_->Position().GetPiece(Square(square)); }
    unsigned Colour(const char *square) const { return setup_->Position().GetColor(Square(square)); }
    std::string Placement()
    {
        char text[ChessNotateClass::kForsytheSize];
        ChessNotateClass::GenerateForsytheString(setup_->Position(), text);
        std::string s = text;
        // Cutting at the first space keeps the piece field and drops the side to move and the
        // castling rights, so comparing two placements says nothing about those.
        return s.substr(0, s.find(' '));
    }

    // Members are built in the order of declaration, and the parent and the board ask h_ for its
    // display, so h_ has to stay first.
    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CCountingBoard *board_ = new CCountingBoard(h_.Display());
    // Null until Make runs, so a test calls Make before any helper that reads the palette.
    // Deleting it while null does nothing.
    CSetupControl *setup_ = nullptr;
};

} // namespace

TEST_F(SetupControlTest, OpensWithTheHandOnTheGivenPositionShownByTheBoard)
{
    // Black is to move here so that a palette which reset the side to white would be caught below.
    Make("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(setup_->Mode(), CSetupControl::kMove);
    EXPECT_EQ(State(CSetupControl::kHand), CButton::kDown);
    EXPECT_EQ(board_->ShownModel(), &setup_->Model()) << "the board shows the palette's model";
    EXPECT_EQ(setup_->Model().GetBoard().GetPiece(Square("e8")), chess::kKing);
    EXPECT_EQ(setup_->Position().GetColorToMove(), chess::kBlack) << "the position's own side to move stays";
    EXPECT_FALSE(setup_->IsModal());
    // The casts give the list a single element type, without which the braced range would not
    // compile.
    for (int hidden : {int(CSetupControl::kStartPosition), int(CSetupControl::kCancel), IDCANCEL,
                       int(CSetupControl::kSideToMove), int(CSetupControl::kSideLabel)})
        EXPECT_FALSE(setup_->GetControl(hidden)->IsVisible()) << hidden;
    // Hiding and showing the whole palette must not bring out the buttons that were hidden one by
    // one.
    setup_->Show(0);
    setup_->Show(1);
    EXPECT_FALSE(setup_->GetControl(CSetupControl::kCancel)->IsVisible()) << "hidden buttons stay hidden";
    // One call reveals two controls, the cancel button and the close button with the id IDCANCEL.
    setup_->ShowCancelButton(1);
    EXPECT_TRUE(setup_->GetControl(CSetupControl::kCancel)->IsVisible());
    EXPECT_TRUE(setup_->GetControl(IDCANCEL)->IsVisible());
}

TEST_F(SetupControlTest, ExactlyOneToolIsDownAndEveryButtonIsToldToTheOwner)
{
    Make();
    Press(CSetupControl::GetPieceButtonId(chess::kPawn, chess::kWhite));
    EXPECT_EQ(State(2009), CButton::kDown);
    EXPECT_EQ(State(CSetupControl::kHand), CButton::kUp);
    Press(2010);
    EXPECT_EQ(State(2010), CButton::kDown);
    EXPECT_EQ(State(2009), CButton::kUp) << "choosing the black king releases the white pawn";
    EXPECT_EQ(setup_->Mode(), CSetupControl::kPlace);
    EXPECT_EQ(setup_->ToolKind(), chess::kKing);
    EXPECT_EQ(setup_->ToolColour(), chess::kBlack);

    // Cleared so that the event found below can come from the accept button alone, not from the
    // tools pressed before it.
    parent_->events.clear();
    const std::string before = Placement();
    Press(CSetupControl::kAccept);
    EXPECT_TRUE(parent_->Got(UM_COMMAND, CSetupControl::kPaneId, CSetupControl::kAccept));
    EXPECT_EQ(Placement(), before) << "accepting changes nothing here";
    EXPECT_EQ(State(2010), CButton::kDown) << "nor the tool";

    // A disabled tool keeps its state and cannot be clicked.
    setup_->EnableButton(2011, 0);
    EXPECT_EQ(State(2011), CButton::kDisabled);
    // The result tells whether the button exists, not whether the click did anything: a disabled
    // one gives 1, the unknown id 4711 gives 0.
    EXPECT_EQ(setup_->ClickButton(2011), 1);
    EXPECT_EQ(setup_->ToolKind(), chess::kKing);
    // Choosing a tool puts the others up, and this press checks that a disabled one is passed over
    // until it is enabled again.
    Press(CSetupControl::kEraser);
    EXPECT_EQ(State(2011), CButton::kDisabled);
    setup_->EnableButton(2011, 1);
    EXPECT_EQ(State(2011), CButton::kUp);
    EXPECT_EQ(setup_->ClickButton(4711), 0);
    setup_->EnableButton(4711, 1); // a missing button is ignored

    // The ids fit 2004 + (kind - 1), plus 6 for black. With the knight as kind 5, the black knight
    // is 2004 + 4 + 6 = 2014.
    struct Case {
        int kind, colour, id;
    } cases[] = {{chess::kKing, chess::kWhite, 2004},
                 {chess::kPawn, chess::kWhite, 2009},
                 {chess::kKing, chess::kBlack, 2010},
                 {chess::kKnight, chess::kBlack, 2014}};
    for (const Case &c : cases)
        EXPECT_EQ(CSetupControl::GetPieceButtonId(c.kind, c.colour), c.id);
}

TEST_F(SetupControlTest, PlacingAndErasingOnSquares)
{
    Make("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    setup_->ClickButton(2009); // white pawn
    // The results expected in these tests are 0 for a refused pawn, a refused drag or a drag with
    // the eraser, and 1 for a completed drag or an event the tool leaves alone.
    EXPECT_EQ(setup_->OnBoardEvent(Event(kBoardSquarePressed, "a8")), 0);
    EXPECT_EQ(Piece("a8"), chess::kEmpty) << "no pawn on the last rank";
    EXPECT_EQ(setup_->OnBoardEvent(Event(kBoardSquarePressed, "a1")), 0);
    EXPECT_EQ(Piece("a1"), chess::kEmpty) << "nor on the first";
    setup_->OnBoardEvent(Event(kBoardSquarePressed, "a7"));
    EXPECT_EQ(Piece("a7"), chess::kPawn);
    EXPECT_EQ(Colour("a7"), chess::kWhite);
    EXPECT_EQ(setup_->Model().GetBoard().GetPiece(Square("a7")), chess::kPawn) << "the model follows";

    // A piece tool on an occupied square replaces what stood there; a
    // piece the click picked up is put down first.
    setup_->ClickButton(2012); // black rook
    // The count is taken just before the event, since choosing tools may already have cancelled
    // drags.
    const int cancels = board_->cancels;
    // An occupied square reports a picked piece instead of a pressed square, so the tools have to
    // act on both kinds of event. The white queen stands on d1 here.
    setup_->OnBoardEvent(Event(kBoardPiecePicked, "d1"));
    EXPECT_EQ(Piece("d1"), chess::kRook);
    EXPECT_EQ(Colour("d1"), chess::kBlack);
    EXPECT_EQ(board_->cancels, cancels + 1);

    setup_->ClickButton(CSetupControl::kEraser);
    setup_->OnBoardEvent(Event(kBoardPiecePicked, "a7"));
    EXPECT_EQ(Piece("a7"), chess::kEmpty);
    const std::string before = Placement();
    // The check below asks for more refreshes than this, not for an exact number, which leaves the
    // palette free to refresh more than once.
    const int refreshes = board_->refreshes;
    EXPECT_EQ(setup_->OnBoardEvent(Event(kBoardPieceDropped, "e1", "e4")), 0);
    EXPECT_EQ(Placement(), before) << "the eraser does not drag";
    EXPECT_GT(board_->refreshes, refreshes) << "the dragged piece goes back";

    setup_->ClickButton(CSetupControl::kHand);
    EXPECT_EQ(setup_->OnBoardEvent(Event(kBoardSquarePressed, "c3")), 1) << "the hand does not place";
    EXPECT_EQ(setup_->OnBoardEvent(Event(kBoardSquareReleased, "c3")), 1);
}

TEST_F(SetupControlTest, DraggingMovesAndSwapsAndKeepsPawnsOffTheBackRanks)
{
    // No tool is chosen after Make, so the first drags run with the hand, the tool the palette
    // opens with.
    Make("3qk3/P7/8/8/8/8/1p6/4K3 w - - 0 1");
    EXPECT_EQ(setup_->OnBoardEvent(Event(kBoardPieceDropped, "e1", "d8")), 1);
    EXPECT_EQ(Piece("d8"), chess::kKing);
    EXPECT_EQ(Colour("d8"), chess::kWhite);
    EXPECT_EQ(Piece("e1"), chess::kQueen) << "the king and the queen change places";
    EXPECT_EQ(Colour("e1"), chess::kBlack);

    EXPECT_EQ(setup_->OnBoardEvent(Event(kBoardPieceDropped, "a7", "a8")), 0);
    EXPECT_EQ(Piece("a7"), chess::kPawn) << "a pawn is not dragged onto the last rank";
    EXPECT_EQ(Piece("a8"), chess::kEmpty);

    // The queen on e1 onto the pawn on b2: the pawn would land on e1 and
    // is taken off instead.
    setup_->OnBoardEvent(Event(kBoardPieceDropped, "e1", "b2"));
    EXPECT_EQ(Piece("b2"), chess::kQueen);
    EXPECT_EQ(Piece("e1"), chess::kEmpty);

    EXPECT_EQ(setup_->OnBoardEvent(Event(kBoardPieceDropped, "c4", "c5")), 0) << "an empty square";
    const std::string before = Placement();
    // The white king now stands on d8 after the swap, and the tool is a white king too; the drag
    // must move that piece along the file.
    setup_->ClickButton(2004); // a place tool drags too
    setup_->OnBoardEvent(Event(kBoardPieceDropped, "d8", "d4"));
    EXPECT_EQ(Piece("d4"), chess::kKing);
    EXPECT_NE(Placement(), before);
    EXPECT_EQ(setup_->OnBoardEvent(Event(6, "d4", "d5")), 1) << "other events are not edits";
}

TEST_F(SetupControlTest, ClearAndStartPositionKeepTheSideToMoveWhichTheToggleChanges)
{
    Make("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    // Both buttons start hidden, and Press fails on a hidden button, so they are shown first.
    setup_->ShowSideToMove(1);
    setup_->ShowStartPositionButton(1);
    EXPECT_EQ(State(CSetupControl::kSideToMove), CButton::kUp) << "black is to move";
    // The toggle stands down for white and up for black, so two presses bring back the side it
    // began with.
    Press(CSetupControl::kSideToMove);
    EXPECT_EQ(setup_->Position().GetColorToMove(), chess::kWhite);
    EXPECT_EQ(State(CSetupControl::kSideToMove), CButton::kDown);
    Press(CSetupControl::kSideToMove);
    EXPECT_EQ(setup_->Position().GetColorToMove(), chess::kBlack);
    EXPECT_EQ(State(CSetupControl::kSideToMove), CButton::kUp);

    Press(CSetupControl::kStartPosition);
    EXPECT_EQ(Placement(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    // The usual starting position has white to move; black here shows that the palette kept its
    // own side.
    EXPECT_EQ(setup_->Position().GetColorToMove(), chess::kBlack);
    EXPECT_TRUE(setup_->Position().IsCastleMoveOK(chess::kWhite, 1));
    EXPECT_TRUE(parent_->Got(UM_COMMAND, CSetupControl::kPaneId, CSetupControl::kStartPosition));
    Press(CSetupControl::kClear);
    EXPECT_EQ(Placement(), "8/8/8/8/8/8/8/8");
    EXPECT_EQ(setup_->Position().GetColorToMove(), chess::kBlack);
    EXPECT_EQ(setup_->Model().GetBoard().GetPiece(Square("e1")), chess::kEmpty);
}

TEST(SetupPositionCheck, OnlyPlayablePositionsPassAndARefusalSaysWhy)
{
    // kNoMate is expected for the bare kings and the lone bishop, kUnplayable for the other
    // refusals, and 0 where the position passes.
    constexpr int kUnplayable = CSetupControl::kUnplayableEntry, kNoMate = CSetupControl::kNoMatingMaterialEntry;
    struct Case {
        const char *fen;
        int playable;
        const char *why;
        int refusal;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, "the start", 0},
        {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", 1, "black to move", 0},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, "bare kings: drawn before a move", kNoMate},
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 0, "a lone bishop cannot mate", kNoMate},
        {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", 1, "two knights are material enough", 0},
        {"8/8/8/8/8/8/8/R3K3 w - - 0 1", 0, "no black king", kUnplayable},
        {"4k3/8/8/8/8/8/8/R1K1K3 w - - 0 1", 0, "two white kings", kUnplayable},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", 0, "the side not to move is in check", kUnplayable},
        {"4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", 1, "the side to move is in check", 0},
        {"P3k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, "a pawn on the last rank", kUnplayable},
        {"4k3/8/8/8/8/8/8/p2RK3 w - - 0 1", 0, "a pawn on the first rank", kUnplayable},
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 0, "black is mated", kUnplayable},
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 0, "black is stalemated", kUnplayable},
    };
    // The side to move can decide alone: the rook on e1 checks the king on e8, which is refused
    // with white to move and accepted with black to move.
    for (const Case &c : cases) {
        // Parsed afresh for each case because CheckPosition takes the board by pointer and may
        // change it.
        ChessBoardClass board = Fen(c.fen);
        // Starting from -1 shows that the check writes 0 for a position that passes, instead of
        // leaving the value alone.
        int refusal = -1;
        EXPECT_EQ(CSetupControl::CheckPosition(&board, 1, &refusal), c.playable) << c.why;
        EXPECT_EQ(refusal, c.refusal) << c.why;
    }
    // The refusal pointer may be left out, and a null board is answered with 0.
    EXPECT_EQ(CSetupControl::CheckPosition(nullptr, 1), 0);
}

TEST(SetupPositionCheck, MorePiecesThanAGameHoldsFailAndCastlingFollowsTheFlag)
{
    // A seventeenth white piece fits the palette's extended tables, not a game's.
    ChessBoardClass crowded = Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    ASSERT_EQ(crowded.ConvertToChessBoardKind(ExtendedChessBoard), 1);
    // The copy keeps 32 pieces in an extended board. It passes and comes back as a normal one, so
    // the failure below is due to the extra piece and not to the kind of board.
    ChessBoardClass full = crowded;
    EXPECT_EQ(CSetupControl::CheckPosition(&full, 1), 1);
    EXPECT_EQ(full.GetChessBoardKind(), NormalChessBoard);
    // Row 4, column 4 is empty in the starting position, so the knight is added without replacing
    // a piece.
    ASSERT_EQ(crowded.AddPiece(chess::MakeSquare(4, 4), chess::kKnight, chess::kWhite), 1);
    EXPECT_EQ(CSetupControl::CheckPosition(&crowded, 1), 0);

    // Kings and rooks stand at home but the string grants no castling, so a right found afterwards
    // was given by the check.
    ChessBoardClass home = Fen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
    // Copied before the first check, which writes castling rights into the board it is given.
    ChessBoardClass kept = home;
    ASSERT_EQ(CSetupControl::CheckPosition(&home, 1), 1);
    EXPECT_TRUE(home.IsCastleMoveOK(chess::kWhite, 1));
    EXPECT_TRUE(home.IsCastleMoveOK(chess::kBlack, 0));
    // With the flag at 0 the rights are left as they were, though the board is still turned into a
    // normal one.
    ASSERT_EQ(CSetupControl::CheckPosition(&kept, 0), 1);
    EXPECT_FALSE(kept.IsCastleMoveOK(chess::kWhite, 1)) << "the position's own rights stay";
    EXPECT_EQ(kept.GetChessBoardKind(), NormalChessBoard);
}
