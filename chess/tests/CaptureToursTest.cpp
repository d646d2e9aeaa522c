#include "chess/CaptureTours.h"

#include "chess/tests/TestBoards.h"

using namespace chess;

namespace {

struct Tours {
    int ended = 0;
    int complete = 0;
    bool operator==(Tours const &) const = default;
};

// The same count walked the plain way, through the legal captures the
// move generator offers.
void WalkCaptures(ChessBoardClass &board, unsigned char colour, Tours &tours)
{
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, colour, list, 1, 0, 0, -1, 0);
    int captures = 0;
    for (int i = 0; i < list.GetNumMoves(); ++i) {
        ChessMoveClass move = *list.GetExistingMove(i);
        if (!move.GetCapture())
            continue;
        ++captures;
        board.MakeMove(move);
        board.SetColorToMove(colour);
        WalkCaptures(board, colour, tours);
        board.UnMakeMove(move);
        board.SetColorToMove(colour);
    }
    if (board.CountPiecesOfColor(static_cast<unsigned char>(3 - colour)) == 0) {
        ++tours.ended;
        ++tours.complete;
    } else if (captures == 0) {
        ++tours.ended;
    }
}

Tours Count(ChessBoardClass &board, unsigned char square)
{
    Tours tours;
    CountCaptureTours(board, square, kWhite, tours.ended, tours.complete);
    return tours;
}

} // namespace

TEST(CaptureTours, CountsEndedAndCompleteSequences)
{
    struct Case {
        char const *fen;
        Tours expected;
    } const cases[] = {
        {"8/8/8/8/8/8/8/R7 w - -", {1, 1}},      // nothing to take: one empty tour
        {"8/8/8/8/p2p4/8/8/R7 w - -", {1, 1}},   // a4 then d4
        {"8/8/8/8/p7/8/8/R2p4 w - -", {2, 0}},   // either capture is a dead end
        {"8/8/8/8/p2p4/8/8/R2p4 w - -", {2, 2}}, // round the square both ways
        {"8/8/8/8/3p4/8/1p6/N7 w - -", {1, 0}},  // b3 is not a knight's reach
        {"p6p/8/8/8/8/8/8/Q6p w - -", {6, 6}},   // rank-8 pawns are taken too, in any order
    };
    for (Case const &c : cases) {
        ChessBoardClass board = BoardFromFen(c.fen);
        std::string before = Fen(board);
        Tours tours = Count(board, MakeSquare(7, 0));
        EXPECT_EQ(tours.ended, c.expected.ended) << c.fen;
        EXPECT_EQ(tours.complete, c.expected.complete) << c.fen;
        EXPECT_EQ(Fen(board), before);
        EXPECT_TRUE(Consistent(board));
    }
}

TEST(CaptureTours, AgreesWithTheLegalCapturesWhateverSlotsThePiecesHold)
{
    // Targets in every kind of slot: extra queens and rooks spill into pawn
    // slots, and on the extended board pieces sit in slots beyond sixteen.
    char const *fens[] = {
        "8/1p1p1p2/8/1p1Q1p2/8/1p1p1p2/8/8 w - -",
        "q2r4/8/8/q2Q1b2/8/n7/3r4/8 w - -",
        "p6p/8/2p1p3/8/2p1p3/8/8/B6p w - -",
        "8/8/2p5/8/p3p3/1p3p2/3p4/2N5 w - -",
    };
    for (char const *fen : fens)
        for (ChessBoardKindType kind : {NormalChessBoard, ExtendedChessBoard}) {
            ChessBoardClass board = BoardFromFen(fen, kind);
            unsigned char square = board.GetPieceTableEntry(kWhite, 1)->square;
            for (int slot = 0; square == kNoSquare; ++slot)
                square = board.GetPieceTableEntry(kWhite, slot)->square;
            Tours walked;
            WalkCaptures(board, kWhite, walked);
            EXPECT_EQ(Count(board, square), walked) << fen;
            EXPECT_GT(walked.ended, 0) << fen;
            EXPECT_TRUE(Consistent(board));
        }
}
