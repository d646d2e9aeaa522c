/*
 * Builds the starting board of a challenge from the opponent's pieces and the player's own
 * retinue. PlaceRetinue copies the opponent first, then fills the home squares that the challenge
 * board marks for the player, and then seats the rest one by one on the free home square with the
 * lowest ScorePlacement result. The score is taken for the side to move, which need not be the
 * player. Pieces that find no free home square are left off the board.
 */
#include "scenario/Scenario.h"

#include "chess/MoveGenerator.h"

#include <cstring>

namespace {

constexpr int kOccupied = 9999999;

// Home squares by preference for each piece kind, for white; black mirrors them.
char const *const kPreferences[7] = {
    "",
    "e1d1f1c1g1b1h1a1", // king
    "d1f1c1g1b1h1a1",   // queen
    "a1h1b1g1c1f1d1",   // rook
    "f1c1g1b1h1a1d1",   // bishop
    "g1b1f1c1h1a1d1",   // knight
    "e2d2f2c2g2b2h2a2", // pawn
};

// Kinds in the order the best-square pass places them.
constexpr unsigned char kPlacementOrder[6] = {chess::kPawn, chess::kKing,   chess::kQueen,
                                              chess::kRook, chess::kBishop, chess::kKnight};

// Two characters name one square, so the king has 8 squares to try and the queen 7.
int PreferenceCount(unsigned char kind) { return static_cast<int>(std::strlen(kPreferences[kind])) / 2; }

unsigned char PreferredSquare(unsigned char kind, int n, unsigned char colour)
{
    // Row 0 is the eighth rank, so e2 becomes row 8 - 2 = 6 and column 4.
    char const *name = kPreferences[kind] + 2 * n;
    unsigned char square = chess::MakeSquare(8 - (name[1] - '0'), name[0] - 'a');
    return colour == chess::kBlack ? MirrorSquare(square) : square;
}

} // namespace

int ScenarioClass::PlaceRetinue(ChessBoardClass &out, unsigned char humanColour, unsigned char colourToMove,
                                ChessBoardClass const &challengeBoard, int const retinue[7])
{
    out.Initialize();
    out.SetColorToMove(colourToMove);
    // The colours are 1 and 2, so 3 minus one of them is the other.
    unsigned char opponent = static_cast<unsigned char>(3 - humanColour);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (challengeBoard.GetPiece(row, col) != chess::kEmpty && challengeBoard.GetColor(row, col) == opponent)
                out.AddPiece(row, col, challengeBoard.GetPiece(row, col), opponent);

    int remaining[7] = {};
    for (int kind = 1; kind < 7; ++kind)
        remaining[kind] = retinue[kind];

    // The challenge board's pieces mark where the player's pieces of that kind
    // go first; a square an opponent's piece already holds is passed over.
    for (unsigned char kind = chess::kKing; kind <= chess::kPawn; ++kind) {
        for (int n = 0; n < PreferenceCount(kind) && remaining[kind] > 0; ++n) {
            unsigned char square = PreferredSquare(kind, n, humanColour);
            if (challengeBoard.GetPiece(square) == kind && out.GetPiece(square) == chess::kEmpty &&
                out.AddPiece(square, kind, humanColour))
                --remaining[kind];
        }
    }

    // The rest go to the free square of their list where the position is least dangerous.
    for (unsigned char kind : kPlacementOrder) {
        // Pawns are seated before queens and rooks, so the penalty for a missing pawn in front is
        // judged with the pawns already in place.
        for (; remaining[kind] > 0; --remaining[kind]) {
            int bestScore = kOccupied;
            unsigned char bestSquare = chess::kNoSquare;
            for (int n = 0; n < PreferenceCount(kind); ++n) {
                unsigned char square = PreferredSquare(kind, n, humanColour);
                if (out.GetPiece(square) != chess::kEmpty || !out.AddPiece(square, kind, humanColour))
                    continue;
                // The piece stands on the square only while it is scored; it must come off again
                // before the next square is tried.
                int score = ScorePlacement(out, colourToMove);
                out.RemovePiece(square);
                // Strictly lower, so on a tie the square earlier in the preference list wins.
                if (score < bestScore) {
                    bestScore = score;
                    bestSquare = square;
                }
            }
            // Squares only fill up: once none is free, none will be for the rest of this kind.
            if (bestSquare == chess::kNoSquare)
                break;
            out.AddPiece(bestSquare, kind, humanColour);
        }
    }
    // Done once the pieces have reached their final squares, since the trial placements above keep
    // changing the board.
    out.InitializeCastleFlags();
    return ScorePlacement(out, colourToMove);
}

int ScenarioClass::ScorePlacement(ChessBoardClass const &board, unsigned char colour)
{
    int score = board.NoSameSquareColorBishops(colour) ? 0 : 10000;
    // One row is 16 apart in square numbers, and white advances towards row 0.
    int ahead = colour == chess::kWhite ? -16 : 16;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            unsigned char square = chess::MakeSquare(row, col);
            unsigned char kind = board.GetPiece(square);
            if ((kind != chess::kQueen && kind != chess::kRook) || board.GetColor(square) != colour)
                continue;
            int front = square + ahead;
            // A pawn of either colour in front is enough. A queen and two rooks without one cost
            // 300 together.
            if (!chess::OnBoard(front) || board.GetPiece(static_cast<unsigned char>(front)) != chess::kPawn)
                score += 100;
        }
    }
    if (colour != chess::kWhite && colour != chess::kBlack)
        return score;

    ChessBoardClass position = board;
    MoveListClass moves;
    MoveGeneratorClass generator;
    generator.Generate(position, colour, moves, 1, 1, 1, -1, 0);
    for (int i = 0; i < moves.GetNumMoves(); ++i) {
        ChessMoveClass const *move = moves.GetExistingMove(i);
        bool defended = board.SquareIsThreatened(move->GetToSquare(), colour);
        if (move->GetCheck())
            score += defended ? 1 : 10;
        // The costs add up over all moves: with defended false, a capture that also gives check
        // adds 100000 + 10, and a mate adds 1000000 on top.
        if (move->GetCapture())
            score += defended ? 1000 : 100000;
        if (move->GetCheckmate())
            score += 1000000;
    }
    return score;
}
