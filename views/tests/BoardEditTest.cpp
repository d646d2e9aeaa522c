// What the artifacts do to a position: each edit on small positions, with
// the outcomes the game must refuse (a king gone, a pawn on the last rank,
// the side not to move left in check) next to the ones it plays on from.

#include "views/BoardEdit.h"

#include "chess/ChessNotate.h"
#include "chess/Random.h"

#include <gtest/gtest.h>
#include <string>

namespace {

ChessBoardClass Board(const char *fen, ChessBoardKindType kind = NormalChessBoard)
{
    ChessBoardClass board;
    board.SetChessBoardKind(kind);
    int error = 0;
    char const *stop = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen, board, error, stop);
    EXPECT_EQ(error, 0) << fen;
    return board;
}

std::string Fen(const ChessBoardClass &board)
{
    char text[ChessNotateClass::kForsytheSize] = "";
    ChessNotateClass::GenerateForsytheString(board, text);
    return text;
}

// "e4" -> 0-63 (row 0 = rank 8).
int Sq(const char *name) { return (8 - (name[1] - '0')) * 8 + (name[0] - 'a'); }

int Count(const ChessBoardClass &board, unsigned char kind, unsigned char colour)
{
    return board.CountSpecificPieceKind(kind, colour);
}

constexpr unsigned char W = chess::kWhite, B = chess::kBlack;

} // namespace

TEST(BoardEdit, PlayableMeansOneKingEachNoPawnOnTheEdgeRanksAndNoCheckOnTheSideNotToMove)
{
    struct Row {
        const char *fen;
        int playable;
    } rows[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1},  {"4k3/8/8/8/8/8/8/8 w - - 0 1", 0}, // no white king
        {"4k2k/8/8/8/8/8/8/4K3 w - - 0 1", 0},                                     // two black kings
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", 0},                                     // a pawn on the first rank
        {"p3k3/8/8/8/8/8/8/4K3 b - - 0 1", 0},                                     // a pawn on the last rank
        {"4k3/8/8/8/8/8/8/4RK2 w - - 0 1", 0},                                     // black, not to move, in check
        {"4k3/8/8/8/8/8/8/4RK2 b - - 0 1", 1},                                     // the same with black to move
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0}, // stalemated: the engine could not move
    };
    for (const Row &r : rows)
        EXPECT_EQ(BoardEditClass::IsPlayable(Board(r.fen)), r.playable) << r.fen;
}

TEST(BoardEdit, TakingAPieceOffHandsTheMoveOverAndRefusesWhatCannotBePlayed)
{
    struct Row {
        const char *fen;
        const char *square;
        int done;
        const char *after; // the position after, when done
    } rows[] = {
        // A rook goes; its castling right with it; the engine (black) moves.
        {"r3k3/8/8/8/8/8/8/R3K2R w KQq - 0 1", "a1", 1, "r3k3/8/8/8/8/8/8/4K2R b Kq -"},
        // Aimed at a king: refused.
        {"r3k3/8/8/8/8/8/8/R3K2R w KQq - 0 1", "e8", 0, nullptr},
        {"r3k3/8/8/8/8/8/8/R3K2R w KQq - 0 1", "e1", 0, nullptr},
        // The player's bishop shields the player's king: taking it off would
        // leave the player in check while the engine moves.
        {"4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", "e2", 0, nullptr},
        // An empty square: nothing to take.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "d4", 0, nullptr},
        // The en-passant right goes with the turn.
        {"n3k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "a8", 1, "4k3/8/8/3pP3/8/8/8/4K3 b - -"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.fen) + " " + r.square);
        ChessBoardClass board = Board(r.fen);
        const std::string before = Fen(board);
        EXPECT_EQ(BoardEditClass::RemovePieceAt(board, Sq(r.square), B, 1), r.done);
        if (r.done)
            EXPECT_EQ(Fen(board), r.after);
        else
            EXPECT_EQ(Fen(board), before) << "a refused edit changes nothing";
    }
}

TEST(BoardEdit, PolymorphAndResurrectionOnlyWhereTheGameCanGoOn)
{
    struct Row {
        const char *what;
        const char *fen;
        const char *square;
        unsigned char kind; // polymorph's new kind, 0 for a resurrection
        int done;
    } rows[] = {
        {"a knight becomes a queen", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1", chess::kQueen, 1},
        {"a knight on the last rank cannot become a pawn", "1N2k3/8/8/8/8/8/8/4K3 w - - 0 1", "b8", chess::kPawn, 0},
        {"a king is never changed", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1", chess::kQueen, 0},
        {"an enemy knight turned queen would check the player", "4k3/8/8/8/8/8/3n4/4K3 w - - 0 1", "d2", chess::kQueen,
         0},
        {"the white rook comes back to a1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "a1", 0, 1},
        {"a square that is taken", "4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "a1", 0, 0},
        {"a square empty at the start", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e4", 0, 0},
        {"the black queen would return checking the player's king", "4k3/8/8/8/8/8/8/3K4 w - - 0 1", "d8", 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        ChessBoardClass board = Board(r.fen);
        const std::string before = Fen(board);
        const int done = r.kind ? BoardEditClass::Polymorph(board, Sq(r.square), r.kind, B)
                                : BoardEditClass::Resurrect(board, Sq(r.square), B);
        EXPECT_EQ(done, r.done);
        if (done) {
            EXPECT_TRUE(BoardEditClass::IsPlayable(board));
            EXPECT_EQ(board.GetColorToMove(), B);
        } else {
            EXPECT_EQ(Fen(board), before);
        }
    }
    ChessBoardClass board = Board("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    ASSERT_TRUE(BoardEditClass::Resurrect(board, Sq("a1"), B));
    EXPECT_EQ(board.GetPiece(BoardEditClass::ToSquare0x88(Sq("a1"))), chess::kRook);
    EXPECT_EQ(board.GetColor(BoardEditClass::ToSquare0x88(Sq("a1"))), W);
}

TEST(BoardEdit, RandomPlacementKeepsPawnsOffTheEdgeRanksAndGivesUpOnAFullBoard)
{
    RandomClass random;
    random.Seed(7);
    for (int i = 0; i < 40; ++i) {
        ChessBoardClass board = Board("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
        ASSERT_TRUE(BoardEditClass::PlacePieceRandomly(board, chess::kPawn, W, -1, 1, B, random));
        for (int col = 0; col < 8; ++col)
            for (int row : {0, 7})
                EXPECT_NE(board.GetPiece(row, col), chess::kPawn);
        EXPECT_TRUE(BoardEditClass::IsPlayable(board)) << Fen(board);
    }
    // Ranks 2 to 7 full but for the excluded square: no room for a pawn
    // (a board with room in its tables for so many pieces).
    ChessBoardClass full =
        Board("4k3/pppppppp/pppppppp/pppppppp/PPPPPPPP/PPPPPPPP/PPPPPPP1/4K3 w - - 0 1", ExtendedChessBoard);
    const std::string before = Fen(full);
    EXPECT_EQ(BoardEditClass::PlacePieceRandomly(full, chess::kPawn, W, Sq("h2"), 0, B, random), 0);
    EXPECT_EQ(Fen(full), before);
    // With the check flag a square that would check the side not to move
    // is never taken: a white rook next to the lone black king's only
    // free line.
    for (int i = 0; i < 40; ++i) {
        ChessBoardClass board = Board("7k/8/8/8/8/8/8/K7 b - - 0 1");
        ASSERT_TRUE(BoardEditClass::PlacePieceRandomly(board, chess::kRook, W, -1, 1, B, random));
        EXPECT_FALSE(board.KingIsThreatened(B)) << Fen(board);
    }
}

TEST(BoardEdit, HyperspaceAndEarthquakeMovePiecesAndLeaveAPlayablePosition)
{
    RandomClass random;
    random.Seed(11);
    const char *start = "r3k2r/pp3ppp/2n5/3q4/3Q4/2N5/PP3PPP/R3K2R w KQkq - 0 1";
    for (int i = 0; i < 25; ++i) {
        ChessBoardClass board = Board(start);
        ASSERT_TRUE(BoardEditClass::Hyperspace(board, Sq("d5"), B, random));
        EXPECT_EQ(board.GetPiece(BoardEditClass::ToSquare0x88(Sq("d5"))), chess::kEmpty);
        EXPECT_EQ(Count(board, chess::kQueen, B), 1);
        EXPECT_TRUE(BoardEditClass::IsPlayable(board)) << Fen(board);

        ChessBoardClass shaken = Board(start);
        const ChessBoardClass before = shaken;
        ASSERT_TRUE(BoardEditClass::Earthquake(shaken, B, random));
        EXPECT_TRUE(BoardEditClass::IsPlayable(shaken)) << Fen(shaken);
        for (unsigned char colour : {W, B}) {
            for (unsigned char kind = chess::kKing; kind <= chess::kPawn; ++kind)
                EXPECT_EQ(Count(shaken, kind, colour), Count(before, kind, colour));
            EXPECT_FALSE(shaken.IsCastleMoveOK(colour, 0) || shaken.IsCastleMoveOK(colour, 1));
        }
        EXPECT_NE(shaken.KingSquare(W), before.KingSquare(W));
        EXPECT_NE(shaken.KingSquare(B), before.KingSquare(B));
    }
}

TEST(BoardEdit, AnEarthquakeWithoutASafeSquareForTheBlackKingChangesNothing)
{
    // Nine queens and the rest of white's army against a lone king: after
    // the shake every square the black king could take is covered.
    const char *fen = "QQQ5/QQQ5/QQQ5/8/7k/8/RRBBNN2/4K3 w - - 0 1";
    for (int seed = 1; seed <= 5; ++seed) {
        RandomClass random;
        random.Seed(seed);
        ChessBoardClass board = Board(fen);
        const std::string before = Fen(board);
        EXPECT_EQ(BoardEditClass::Earthquake(board, B, random), 0) << seed;
        EXPECT_EQ(Fen(board), before);
    }
}
