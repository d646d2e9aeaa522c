// The board control base: event packing, the chess set's INI files, the
// order of Create and the shown model.

#include "board/BoardControl.h"

#include "chess/HistoryMove.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Checks how a board control turns events into one 32-bit number and back, and how Create, the INI
// setters and SetModel change what it shows. The packing test needs no display; the others build a
// StepBoard on a pane harness, with small INI files written beforehand. StepBoard overrides the
// loading and drawing steps to record their names, so a test can compare the order of calls with
// an expected list. Events are followed from the board through the harness queue to a recording
// parent.
TEST(BoardEvent, PacksKindAndSquaresIntoTheirBits)
{
    struct Case {
        BoardEvent event;
        // The kind sits in the low bits, then four bits each for from-row (bit 16), from-column
        // (20), to-row (24) and to-column (28). Row 3, column 5 with kind 1 gives 0x00530001: the
        // column is the higher digit of the pair.
        uint32_t packed;
    } cases[] = {
        // A drop from h1 (row 7, column 7) to a8 (row 0, column 0).
        {BoardEvent::Move(kBoardPieceDropped, 7, 7, 0, 0), 0x00770004u},
        {BoardEvent::Move(kBoardPieceDropped, 0, 0, 7, 7), 0x77000004u},
        {BoardEvent::Square(kBoardSquarePressed, 3, 5), 0x00530001u},
        {BoardEvent::Square(kBoardPiecePicked, 6, 4), 0x00460003u},
        {BoardEvent::Move(kBoardMoveAnimated, 1, 4, 3, 4), 0x43410006u},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.event.Pack(), c.packed) << std::hex << c.packed;
        EXPECT_EQ(BoardEvent::Unpack(intptr_t(c.packed)), c.event) << std::hex << c.packed;
    }
    // The high to-column bit survives the trip through a pointer-sized
    // parameter, and sign bits above 32 are ignored.
    EXPECT_EQ(BoardEvent::Unpack(intptr_t(int32_t(0x77000004u))).toCol, 7);
}

namespace {

// A board form that records the steps Create runs.
class StepBoard : public CBoardControl {
public:
    using CBoardControl::CBoardControl;
    // The comma operator records the step first and then yields the result, so a refused load
    // still appears in the list. The base loader is not called, so the INI files need no pictures.
    int LoadBoard() override { return steps.push_back("board"), loadBoard; }
    int LoadPieces() override { return steps.push_back("pieces"), 1; }
    void Refresh() override { steps.push_back("refresh"); }
    void SetWhiteOnTop(int flag) override
    {
        steps.push_back("top" + std::to_string(flag));
        // This override replaces the base setter, so it has to store the flag itself or
        // IsWhiteOnTop would not see it.
        m_whiteOnTop = flag;
    }
    void Post(const BoardEvent &e) const { PostBoardEvent(e); }
    bool Last(int *from, int *to) const { return LastMove(from, to); }

    std::vector<std::string> steps;
    int loadBoard = 1;
};

class BoardControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h_.WriteFile("Sets\\Wood\\board.ini", "[Description]\npos=0,0\n");
        h_.WriteFile("Sets\\Classic\\pieces.ini", "[Description]\nfilename=Pieces.txt\nfileCount=1\n");
        board_ = h_.ResFolder() + "\\Sets\\Wood\\board.ini";
        pieces_ = h_.ResFolder() + "\\Sets\\Classic\\pieces.ini";
    }

    PaneHarness h_;
    std::string board_, pieces_;
};

} // namespace

TEST_F(BoardControlTest, CreateRunsItsStepsInOrderAndShowsItsOwnModel)
{
    StepBoard board(h_.Display());
    // The null model makes the board show its own, and the last argument reaches SetWhiteOnTop,
    // hence "top1".
    ASSERT_EQ(board.Create(board_.c_str(), pieces_.c_str(), nullptr, 1), 1);
    EXPECT_EQ(board.steps, (std::vector<std::string>{"top1", "board", "pieces", "refresh"}));
    EXPECT_EQ(board.ShownModel(), &board.OwnModel());
    EXPECT_EQ(board.IsWhiteOnTop(), 1);
    // The own model holds the start position: a white king on e1, a black
    // queen on d8.
    EXPECT_EQ(board.PieceKindAt(7, 4), 1);
    EXPECT_EQ(board.PieceColourAt(7, 4), 1);
    EXPECT_EQ(board.PieceKindAt(0, 3), 2);
    EXPECT_EQ(board.PieceColourAt(0, 3), 2);
    EXPECT_EQ(board.PieceKindAt(4, 4), 0);
}

TEST_F(BoardControlTest, CreateStopsAtTheFirstFailingStep)
{
    StepBoard missing(h_.Display());
    std::string nowhere = h_.ResFolder() + "\\Sets\\None\\board.ini";
    EXPECT_EQ(missing.Create(nowhere.c_str(), pieces_.c_str(), nullptr, 0), 0);
    // The orientation is set before the board INI is looked up, so that step is recorded even when
    // the file is missing.
    EXPECT_EQ(missing.steps, (std::vector<std::string>{"top0"}));
    EXPECT_EQ(missing.BoardIni(), nullptr);

    StepBoard refused(h_.Display());
    refused.loadBoard = 0;
    EXPECT_EQ(refused.Create(board_.c_str(), pieces_.c_str(), nullptr, 0), 0);
    EXPECT_EQ(refused.steps, (std::vector<std::string>{"top0", "board"}));
    // Both INI files are in place before LoadBoard runs, and its failure does not undo them.
    EXPECT_NE(refused.PiecesIni(), nullptr) << "what was loaded stays";
}

TEST_F(BoardControlTest, TwoBoardsShareTheCachedIniFiles)
{
    StepBoard a(h_.Display()), b(h_.Display());
    ASSERT_EQ(a.SetBoardIni(board_.c_str()), 1);
    ASSERT_EQ(b.SetBoardIni(board_.c_str()), 1);
    // Equal pointers mean one shared CIniFile object, so a change made through one board would
    // show in the other.
    EXPECT_EQ(a.BoardIni(), b.BoardIni());
    ASSERT_EQ(a.SetPiecesIni(pieces_.c_str()), 1);
    EXPECT_STREQ(a.PiecesIni()->GetString("Description", "filename", ""), "Pieces.txt");
    EXPECT_EQ(a.SetPiecesIni(nullptr), 0);
    EXPECT_EQ(a.SetPiecesIni(""), 0);
}

TEST_F(BoardControlTest, SetModelShowsAnotherGameAndNullGoesBack)
{
    StepBoard board(h_.Display());
    CChessModel game;
    game.Reset();
    ChessMoveClass move;
    ASSERT_TRUE(game.MakeMoveFromString(LongCoordinateNotation, "e2e4", move));
    // MakeMoveFromString only fills in the move; AddMove is what plays it and gives LastMove
    // something to report.
    ASSERT_TRUE(game.AddMove(HistoryMoveClass(move)));

    int from = -1, to = -1;
    EXPECT_FALSE(board.Last(&from, &to)) << "the own model has no move yet";
    board.SetModel(&game);
    EXPECT_EQ(board.steps.back(), "refresh");
    EXPECT_EQ(board.PieceKindAt(4, 4), 6) << "the pawn on e4";
    ASSERT_TRUE(board.Last(&from, &to));
    // Squares are numbered row * 8 + column from a8: e2 is 6 * 8 + 4 = 52 and e4 is 4 * 8 + 4 =
    // 36.
    EXPECT_EQ(from, 52);
    EXPECT_EQ(to, 36);
    board.SetModel(nullptr);
    EXPECT_EQ(board.ShownModel(), &board.OwnModel());
    EXPECT_EQ(board.PieceKindAt(4, 4), 0);
}

TEST_F(BoardControlTest, EventsGoToTheParentAndNowhereWithoutOne)
{
    auto *parent = new CRecordingPane(h_.Display());
    auto *board = new StepBoard(h_.Display());
    board->SetId(CBoardControl::kPaneId);
    board->Post(BoardEvent::Square(kBoardSquarePressed, 2, 3));
    EXPECT_EQ(h_.Pump(), 0) << "a board without a parent posts nothing";

    parent->AppendChild(board);
    board->SetParent(parent);
    board->Post(BoardEvent::Move(kBoardPieceDropped, 7, 7, 0, 0));
    h_.Pump();
    // The parent finds the sender's pane id in wParam and the packed event in lParam, so the id
    // must be set before posting.
    EXPECT_TRUE(parent->Got(UM_COMMAND, CBoardControl::kPaneId, 0x00770004));
    EXPECT_EQ(board->MoveTo(50, 60), 0) << "the base board does not move";
    EXPECT_EQ(board->X(), 0);
    delete parent;
}
