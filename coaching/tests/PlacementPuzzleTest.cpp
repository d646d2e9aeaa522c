/*
 * Judges piece placements against the puzzle kinds, first from a table of solved and spoiled
 * set-ups, then from the arrangements in the project's puzzle file. Each placement string becomes
 * a board through Board(), and CheckPlacementPuzzle must return 1 for a solution and 0 for
 * anything else. The file's arrangements are also changed by one piece at a time, to show that the
 * count must be exact and that no other piece may stand on the board.
 */
#include "coaching/PlacementPuzzle.h"

#include "chess/ChessNotate.h"

#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace {

// Boards for these puzzles hold up to 32 pieces of a colour: the extended kind.
ChessBoardClass Board(std::string const &fen)
{
    ChessBoardClass board;
    board.SetChessBoardKind(ExtendedChessBoard);
    int error = 0;
    char const *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen.c_str(), board, error, at);
    // A placement that cannot be read is reported but does not stop the test: the board is
    // returned all the same, and the checks after it run on whatever was set up.
    EXPECT_EQ(error, 0) << fen;
    return board;
}

// Turns a white placement into the same one for black, because capital letters stand for white
// pieces and small ones for black. Digits and slashes stay as they are.
std::string Lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct PuzzleCase {
    char const *what;
    int kind;
    char const *fen; // white pieces
    int solved;
};

// The Max kinds want a fixed number of pieces with none attacking another: 8 queens, 8 rooks, 14
// bishops or 32 knights. The Min kinds want a fixed number that covers the board: 5 queens, 8
// rooks, 8 bishops or 12 knights. An occupied square needs no attacker: eight bishops on one file
// never guard each other and still solve theirs.
const PuzzleCase kCases[] = {
    {"eight queens apart", MaxQueensPuzzle, "Q7/4Q3/7Q/5Q2/2Q5/6Q1/1Q6/3Q4", 1},
    {"seven queens apart", MaxQueensPuzzle, "Q7/4Q3/7Q/5Q2/2Q5/6Q1/1Q6/8", 0},
    {"eight queens, two on a diagonal", MaxQueensPuzzle, "Q7/1Q6/7Q/5Q2/2Q5/6Q1/4Q3/3Q4", 0},
    {"eight rooks on the diagonal", MaxRooksPuzzle, "R7/1R6/2R5/3R4/4R3/5R2/6R1/7R", 1},
    {"eight rooks, two on a file", MaxRooksPuzzle, "R7/R7/2R5/3R4/4R3/5R2/6R1/7R", 0},
    {"fourteen bishops on the edge ranks", MaxBishopsPuzzle, "1BBBBBB1/8/8/8/8/8/8/BBBBBBBB", 1},
    {"thirteen bishops", MaxBishopsPuzzle, "1BBBBB2/8/8/8/8/8/8/BBBBBBBB", 0},
    {"thirty-two knights on one colour", MaxKnightsPuzzle,
     "N1N1N1N1/1N1N1N1N/N1N1N1N1/1N1N1N1N/N1N1N1N1/1N1N1N1N/N1N1N1N1/1N1N1N1N", 1},
    {"a knight blocked by nothing attacks", MaxKnightsPuzzle,
     "N1N1N1N1/1N1N1N1N/N1N1N1N1/1N1N1N1N/N1N1N1N1/1N1N1N1N/N1N1N1N1/1N1N1NN1", 0},
    {"five queens cover the board", MinQueensPuzzle, "QQ6/5Q2/8/8/Q7/4Q3/8/8", 1},
    {"six queens cover the board, one too many", MinQueensPuzzle, "QQ6/5Q2/8/8/Q7/4Q3/8/7Q", 0},
    {"four queens leave squares free", MinQueensPuzzle, "QQ6/5Q2/8/8/Q7/8/8/8", 0},
    {"eight rooks cover the board", MinRooksPuzzle, "R7/1R6/2R5/3R4/4R3/5R2/6R1/7R", 1},
    {"eight bishops on the d-file", MinBishopsPuzzle, "3B4/3B4/3B4/3B4/3B4/3B4/3B4/3B4", 1},
    {"twelve knights cover the board", MinKnightsPuzzle, "8/5N2/1NN1NN2/2N5/5N2/2NN1NN1/2N5/8", 1},
    {"eleven knights leave a square", MinKnightsPuzzle, "8/5N2/1NN1NN2/2N5/5N2/2NN1NN1/8/8", 0},
    {"a rook among queens", MaxQueensPuzzle, "Q7/4Q3/7Q/5Q2/2Q5/6Q1/1Q6/3Q3R", 0},
    {"the player's king", MaxRooksPuzzle, "R7/1R6/2R5/3R4/4R3/5R2/6R1/6KR", 0},
    {"match-board kind is not judged here", MatchBoardPuzzle, "R7/1R6/2R5/3R4/4R3/5R2/6R1/7R", 0},
    {"a kind beyond the list", 9, "R7/1R6/2R5/3R4/4R3/5R2/6R1/7R", 0},
};

} // namespace

TEST(PlacementPuzzleTest, JudgesEveryKindForEitherColour)
{
    for (PuzzleCase const &c : kCases) {
        std::string fen = c.fen;
        EXPECT_EQ(CheckPlacementPuzzle(Board(fen), chess::kWhite, c.kind), c.solved) << c.what;
        // The same set-up in black solves the puzzle for black, and never for white.
        ChessBoardClass black = Board(Lower(fen));
        // Only the colour changes, not the squares, and none of the pieces used here moves
        // differently for black, so the result must be the same.
        EXPECT_EQ(CheckPlacementPuzzle(black, chess::kBlack, c.kind), c.solved) << c.what << " (black)";
        EXPECT_EQ(CheckPlacementPuzzle(black, chess::kWhite, c.kind), 0) << c.what << " (black judged for white)";
    }
}

// The arrangements the adventure's puzzles are made from (one for each
// kind, exactly at the kind's bound): kind -> placement.
std::map<int, std::string> ShippedArrangements()
{
    // A name's index here is used as its kind number, so the order must match the values of the
    // puzzle constants.
    static const char *const kKinds[] = {"MaxQueensPuzzle", "MaxRooksPuzzle", "MaxBishopsPuzzle", "MaxKnightsPuzzle",
                                         "MinQueensPuzzle", "MinRooksPuzzle", "MinBishopsPuzzle", "MinKnightsPuzzle"};
    std::map<int, std::string> out;
    // If the file cannot be opened, the loop reads nothing and the map stays empty, which the
    // caller's size check catches.
    std::ifstream in(VC_SOURCE_DIR "/tools/problems/puzzles.epd");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string placement, word;
        words >> placement;
        // The word after "puzzle" must be a kind's name with its semicolon attached: "puzzle
        // MaxRooksPuzzle;" stores the line's placement under 1. A later line of the same kind
        // replaces an earlier one.
        while (words >> word)
            if (word == "puzzle" && words >> word)
                for (int kind = 0; kind < 8; ++kind)
                    if (word == std::string(kKinds[kind]) + ";")
                        out[kind] = placement;
    }
    return out;
}

TEST(PlacementPuzzleTest, EachShippedArrangementSolvesItsKindExactlyAtTheBound)
{
    const std::map<int, std::string> arrangements = ShippedArrangements();
    // The keys can only be 0 to 7, so a size of 8 means that every kind was found.
    ASSERT_EQ(arrangements.size(), 8u) << "tools/problems/puzzles.epd";
    for (const auto &[kind, placement] : arrangements) {
        ChessBoardClass board = Board(placement);
        EXPECT_EQ(CheckPlacementPuzzle(board, chess::kWhite, kind), 1) << placement;
        const unsigned char piece = PlacementPuzzlePiece(kind);
        unsigned char taken = chess::kNoSquare, empty = chess::kNoSquare;
        // Both variables keep the last match of the scan. With rooks on the diagonal from a8 to
        // h1, taken ends as h1 and empty as g1.
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                unsigned char square = chess::MakeSquare(row, col);
                (board.GetPiece(square) == piece ? taken : empty) = square;
            }
        // Relies on the Max kinds being numbered before the Min kinds, with MaxKnightsPuzzle the
        // last of them.
        if (kind <= MaxKnightsPuzzle) {
            // One fewer falls short of the count, wherever it is taken from.
            ASSERT_NE(taken, chess::kNoSquare);
            ChessBoardClass fewer = board;
            fewer.RemovePiece(taken);
            EXPECT_EQ(CheckPlacementPuzzle(fewer, chess::kWhite, kind), 0) << placement << " less one";
        } else {
            // One more is over the count, even though it attacks as well.
            ASSERT_NE(empty, chess::kNoSquare);
            ChessBoardClass more = board;
            more.AddPiece(empty, piece, chess::kWhite);
            EXPECT_EQ(CheckPlacementPuzzle(more, chess::kWhite, kind), 0) << placement << " and one more";
        }
        // The player's king beside them spoils any of them.
        if (empty != chess::kNoSquare) {
            // The changes above were made on copies, so board still holds the full arrangement and
            // the king is the only difference.
            ChessBoardClass king = board;
            king.AddPiece(empty, chess::kKing, chess::kWhite);
            EXPECT_EQ(CheckPlacementPuzzle(king, chess::kWhite, kind), 0) << placement << " and the king";
        }
    }
}

TEST(PlacementPuzzleTest, AnyPieceOfTheOtherColourSpoilsTheSolution)
{
    ChessBoardClass board = Board("R7/1R6/2R5/3R4/4R3/5R2/6R1/7R");
    // Must hold first, or the zero expected after the king is added would prove nothing.
    ASSERT_EQ(CheckPlacementPuzzle(board, chess::kWhite, MaxRooksPuzzle), 1);
    board.AddPiece(chess::MakeSquare(0, 7), chess::kKing, chess::kBlack);
    EXPECT_EQ(CheckPlacementPuzzle(board, chess::kWhite, MaxRooksPuzzle), 0);
    EXPECT_EQ(CheckPlacementPuzzle(board, chess::kNobody, MaxRooksPuzzle), 0);
    EXPECT_EQ(PlacementPuzzlePiece(MinKnightsPuzzle), chess::kKnight);
    // A kind that is not judged here has no piece, which is reported as 0.
    EXPECT_EQ(PlacementPuzzlePiece(MatchBoardPuzzle), 0);
}
