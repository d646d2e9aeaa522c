/*
 * Judges a board against one of eight counting puzzles, using a rule table that both functions
 * index by the kind number. The check stops at the first condition broken: pieces of the other
 * colour, then wrong kinds of the player's colour, then the attack rule over all 64 squares, and
 * the piece count last.
 */
#include "coaching/PlacementPuzzle.h"

namespace {

struct PuzzleRule {
    unsigned char piece;
    bool maximum; // Max kinds: no piece attacked, at least `bound`; Min kinds: all empty squares attacked, at most
    int bound;
};

// Entries stand in the order of PuzzleKind 0 to 7, so reordering either breaks the lookup;
// MatchBoardPuzzle, 8, lies past the end.
constexpr PuzzleRule kRules[8] = {
    {chess::kQueen, true, 8},  {chess::kRook, true, 8},  {chess::kBishop, true, 14}, {chess::kKnight, true, 32},
    {chess::kQueen, false, 5}, {chess::kRook, false, 8}, {chess::kBishop, false, 8}, {chess::kKnight, false, 12},
};

} // namespace

unsigned char PlacementPuzzlePiece(int kind) { return kind >= 0 && kind < 8 ? kRules[kind].piece : 0; }

int CheckPlacementPuzzle(ChessBoardClass const &board, unsigned char colour, int kind)
{
    if (kind < 0 || kind > 7 || (colour != chess::kWhite && colour != chess::kBlack))
        return 0;
    unsigned char other = static_cast<unsigned char>(3 - colour);
    if (board.CountPiecesOfColor(other) > 0)
        return 0;
    PuzzleRule const &rule = kRules[kind];
    for (unsigned char piece = chess::kKing; piece <= chess::kPawn; ++piece)
        if (piece != rule.piece && board.CountSpecificPieceKind(piece, colour) > 0)
            return 0;

    // SquareIsThreatened(square, other) asks whether a piece of `colour` attacks the square.
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            unsigned char square = chess::MakeSquare(row, col);
            bool occupied = board.GetPiece(square) != chess::kEmpty;
            if (rule.maximum && occupied && board.SquareIsThreatened(square, other))
                return 0;
            // An empty board fails here, since nothing attacks its squares, so a count of zero
            // never passes the upper bound below.
            if (!rule.maximum && !occupied && !board.SquareIsThreatened(square, other))
                return 0;
        }
    }
    int count = board.CountSpecificPieceKind(rule.piece, colour);
    return rule.maximum ? count >= rule.bound : count <= rule.bound;
}
