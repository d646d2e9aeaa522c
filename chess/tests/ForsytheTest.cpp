/*
 * Checks that board positions survive the trip through Forsythe text in both directions and that
 * damaged text is reported with the right code and position. Each parse goes through Read, which
 * returns the error, the error offset and the resulting board together. The board is then judged
 * by writing it back with Fen and by Consistent, so a parse that gives the right text from a
 * broken piece list still fails. The last test also runs move generation on boards without kings.
 */
#include "chess/tests/TestBoards.h"

using namespace chess;
using N = ChessNotateClass;

namespace {

struct FenResult {
    int error;
    long offset; // errorPos - text, -1 when null
    ChessBoardClass board;
};

// The board kind is set before parsing because it decides how many pieces the parser accepts. The
// converter reports its error place as a pointer into text, which is turned into an offset here so
// that tables can hold it as a number.
FenResult Read(char const *text, ChessBoardKindType kind = NormalChessBoard)
{
    FenResult r;
    r.board.SetChessBoardKind(kind);
    char const *at = nullptr;
    N::ConvertForsytheStringToBoard(text, r.board, r.error, at);
    r.offset = at ? at - text : -1;
    return r;
}

} // namespace

TEST(Forsythe, RoundTrips)
{
    char const *fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "rnbqkbnr/ppppp1pp/8/4Pp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
        "4k3/8/8/8/3pP3/8/8/4K3 b - e3",
    };
    for (char const *fen : fens) {
        FenResult r = Read(fen);
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(Fen(r.board), fen);
        EXPECT_TRUE(Consistent(r.board));
    }
    // Ties the text to the board's own setup: the first entry must equal what SetupInitialPosition
    // produces, not merely survive a round trip.
    ChessBoardClass start;
    start.SetupInitialPosition();
    EXPECT_EQ(Fen(start), fens[0]);
}

TEST(Forsythe, EnPassantFieldOnlyWhenACaptureIsThere)
{
    ChessBoardClass board;
    board.SetupInitialPosition();
    // After e2e4 no black pawn stands on d4 or f4, so the field is written as a dash although a
    // pawn has just moved two squares.
    Play(board, "e2e4");
    EXPECT_EQ(Fen(board), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
    // Now the white pawn on e5 stands beside f5, so f6 is written. The earlier d7d5 no longer
    // counts, since other moves followed it.
    Play(board, "d7d5 e4e5 f7f5");
    EXPECT_EQ(Fen(board), "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6");
}

TEST(Forsythe, ReadingRules)
{
    // A run may be longer than one rank: 32 empty squares cover the four middle ranks in a single
    // number.
    FenResult r = Read("rnbqkbnr/pppppppp/32/PPPPPPPP/RNBQKBNR w KQkq -");
    ChessBoardClass start;
    start.SetupInitialPosition();
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(Fen(r.board), Fen(start));

    // Missing fields take defaults: white to move and full castling rights, cut down to those
    // whose king and rook stand at home. In the next text h1 has no rook, so K disappears and Qkq
    // stays.
    r = Read("r3k2r/8/8/8/8/8/8/R3K2R");
    EXPECT_EQ(Fen(r.board), "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    r = Read("r3k2r/8/8/8/8/8/8/R3K3 b");
    EXPECT_EQ(Fen(r.board), "r3k2r/8/8/8/8/8/8/R3K3 b Qkq -");
    // Rights claimed in the text are cut down in the same way, and the move counters after the
    // fourth field are accepted without effect.
    r = Read("4k3/8/8/8/8/8/8/R3K3 w KQkq - 0 1");
    EXPECT_EQ(Fen(r.board), "4k3/8/8/8/8/8/8/R3K3 w Q -");

    // The text names the square passed over, while the board keeps the square of the pawn itself.
    // With white to move, e6 is row 2 and the pawn is one row further down, row 3. No pawn has to
    // stand there for the square to be taken.
    r = Read("4k3/8/8/8/8/8/8/4K3 w - e6");
    EXPECT_EQ(r.board.GetEnPassantPawn(), MakeSquare(3, 4)); // e5
    r = Read("4k3/8/8/8/8/8/8/4K3 b - E3");
    EXPECT_EQ(r.board.GetEnPassantPawn(), MakeSquare(4, 4)); // e4
    // A named square whose pawn would be off the board leaves none.
    r = Read("4k3/8/8/8/8/8/8/4K3 w - e1");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.board.GetEnPassantPawn(), kNoSquare);
    r = Read("4k3/8/8/8/8/8/8/4K3 b - e8");
    EXPECT_EQ(r.board.GetEnPassantPawn(), kNoSquare);
}

TEST(Forsythe, ErrorCodesAndPositions)
{
    // Offsets count from the start of the text. In the fourth entry the X follows "8/8/3", so it
    // is at 5. ForsytheOutsideBoard comes with offset 0, wherever the overrun happens.
    struct Case {
        char const *text;
        int error;
        long offset;
    } cases[] = {
        {"8/8/8/8/8/8/8/9K w - -", ForsytheOutsideBoard, 0},
        {"8/8/8/8/8/8/8/8/K7 w - -", ForsytheOutsideBoard, 0},
        {"8/8/8/8/99K/8/8/8 w - -", ForsytheOutsideBoard, 0},
        {"8/8/3X4/8/8/8/8/8 w - -", ForsytheUnexpectedChar, 5},
        {"8/8/8/8/8/8/8/8 x - -", ForsytheUnexpectedChar, 16},
        {"8/8/8/8/8/8/8/8 w KZ -", ForsytheUnexpectedChar, 19},
        {"8/8/8/8/8/8/8/8 w - i3", ForsytheUnexpectedChar, 20},
        {"8/8/8/8/8/8/8/8 w - e9", ForsytheUnexpectedChar, 21},
        {"8/8/8/8/8/8/8/8 w - e", ForsytheUnexpectedChar, 21},
        // A two-digit run under a whole row would step back over placed pieces.
        {"rnb/PPPqkbnr/0000p w - -", ForsytheUnexpectedChar, 13},
        // A tenth queen finds no queen or pawn slot; nor does a third knight beside eight pawns.
        {"QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/8 w - -", ForsytheTooManyPieces, 10},
        {"k7/PPPPPPPP/NNN5/8/8/8/8/KQRRBBNN w - -", ForsytheTooManyPieces, 14},
    };
    for (auto const &c : cases) {
        FenResult r = Read(c.text);
        EXPECT_EQ(r.error, c.error) << c.text;
        EXPECT_EQ(r.offset, c.offset) << c.text;
        // A failed parse must still leave a board whose internal records agree with each other.
        EXPECT_TRUE(Consistent(r.board)) << c.text;
    }
    // The extended board takes them.
    FenResult r = Read("QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/8 w - -", ExtendedChessBoard);
    EXPECT_EQ(r.error, 0);
    // Two full ranks and one more queen make 8 + 8 + 1 = 17.
    EXPECT_EQ(r.board.CountSpecificPieceKind(kQueen, kWhite), 17);
    EXPECT_TRUE(Consistent(r.board));
}

TEST(Forsythe, DrillBoardsWithoutKingsOrWithPawnsOnTheEdgeRanks)
{
    // Drills set up boards no game reaches: no kings at all, or pawns on
    // ranks 1 and 8 as targets. They go through FEN both ways unchanged,
    // and their moves are generated without a king to guard.
    struct Case {
        char const *fen;
        int whiteMoves;
    } const cases[] = {
        {"8/8/8/3q4/8/2N5/8/8 w - -", 8},
        {"8/1r6/8/3n4/8/8/6B1/8 w - -", 6},
        {"P2p2pP/8/8/8/8/8/8/p1Q4p w - -", 21},
        {"8/8/8/8/8/8/8/8 w - -", 0},
    };
    for (Case const &c : cases) {
        FenResult r = Read(c.fen);
        EXPECT_EQ(r.error, 0) << c.fen;
        EXPECT_EQ(Fen(r.board), c.fen);
        EXPECT_TRUE(Consistent(r.board));
        EXPECT_EQ(r.board.KingSquare(kWhite), kNoSquare);
        EXPECT_EQ(r.board.KingIsThreatened(kWhite), 0);
        MoveListClass list;
        MoveGeneratorClass generator;
        generator.Generate(r.board, kWhite, list, 1, 1, 1, -1, 0);
        EXPECT_EQ(list.GetNumMoves(), c.whiteMoves) << c.fen;
        // Each move is made and taken back on the same board, so an incomplete undo would show in
        // the text comparison after the loop.
        for (int i = 0; i < list.GetNumMoves(); ++i) {
            ChessMoveClass move = *list.GetExistingMove(i);
            EXPECT_FALSE(move.GetCheck() || move.GetCheckmate()) << c.fen;
            r.board.MakeMove(move);
            EXPECT_TRUE(Consistent(r.board));
            r.board.UnMakeMove(move);
        }
        EXPECT_EQ(Fen(r.board), c.fen);
    }
}
