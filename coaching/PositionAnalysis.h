#pragma once

// PositionAnalysisClass: what the move advisor knows about one position.
// Per square: whether the piece there is attacked, defended or can be won
// (en prise), whether it is pinned or skewered and by what, how many moves
// it has; passed and isolated pawns; outpost squares (squares an own pawn
// guards that no enemy pawn can ever attack). It also keeps the moves of
// both sides. The advisor analyses the position before and after a move
// and compares the two (MoveEffectsClass).
//
// Per-square tables have 64 entries indexed row * 8 + column (row 0 is rank
// 8); square-valued entries hold 0x88 indexes, 255 for none. A piece is
// cheaper than another when its value is strictly lower, so a knight is not
// cheaper than a bishop.

#include "chess/ChessBoard.h"
#include "chess/MoveList.h"
#include "chess/PieceOnSquareList.h"

#include <vector>

// squareFlags bits.
enum SquareFlag : int {
    SquareAttacked = 1, // an enemy piece attacks the piece on the square
    SquareDefended = 2, // an own piece guards it
    SquareEnPrise = 4,  // attacked, and either unguarded or attacked by a cheaper piece
    PassedPawn = 8,     // no enemy pawn ahead on its own or a neighbouring file
    IsolatedPawn = 16,  // no own pawn on a neighbouring file
};

// The table index of a 0x88 square.
inline int AnalysisIndex(int square) { return (square >> 4) * 8 + (square & 7); }

// The distance of two squares in king steps.
int KingSteps(int a, int b);
// True when b and c lie in the same direction (along a rank, file or
// diagonal) from a; false when b is a itself or off every line through a.
bool SameDirection(int a, int b, int c);
// What `side` wins by taking first on the square with a legal move, both
// sides then taking back with their cheapest legal capture while it pays
// (so a defender behind the capturer counts, and a pinned piece takes
// nothing): 0 when no capture there pays. Kings count 1000. The board is
// the same position afterwards.
int ExchangeGain(ChessBoardClass &board, unsigned char square, unsigned char side);
// The piece on the square stands pinned on the board as it is: on one line
// an enemy rook, bishop or queen that moves along it, this piece, and behind
// it, with nothing between, the own king, or a dearer own piece that the
// enemy would win were this one lifted (it is unguarded then, or the enemy
// piece is cheaper, or an exchange there gains, its guard being pinned).
// Whose move it is and any check do not count: a pin stays a pin while its
// side answers a check.
bool StandsPinned(ChessBoardClass const &board, unsigned char square);
// Every legal move of `colour` on the board, whoever is to move (the side to
// move is put back afterwards).
std::vector<ChessMoveClass> LegalMoves(ChessBoardClass &board, unsigned char colour);

class PositionAnalysisClass : public ChessBoardClass {
public:
    PositionAnalysisClass();

    // An empty board and cleared tables.
    void Reset();
    void SetPosition(ChessBoardClass const &board);
    void ClearTables();
    // Fills every table and both move lists for the board as it stands.
    void Analyse();
    // The steps of Analyse, each working on the current tables.
    void MarkAttacks();
    void FindPinsAndSkewers();
    void CountMobilityAndPawns();

    // The pieces of the other colour that win the piece of `kind` and
    // `colour` on `square`: every attacker when the square is unguarded,
    // else the attackers cheaper than the piece. Uses this analysis's flags
    // for the square. limit <= 0: no limit.
    // The piece on `from` may take on `to` without leaving its own king in
    // check (a pinned piece's attack is no threat).
    int CanTake(unsigned char from, unsigned char to) const;
    void FindWinningAttackers(unsigned char kind, unsigned char square, unsigned char colour,
                              PieceOnSquareListClass &out, int limit);

    int Flags(int square) const { return squareFlags[AnalysisIndex(square)]; }
    bool Has(int square, int flag) const { return (Flags(square) & flag) != 0; }
    unsigned char WinningAttacker(int square) const { return winningAttacker[AnalysisIndex(square)]; }
    unsigned char PinAttacker(int square) const { return pinAttacker[AnalysisIndex(square)]; }
    unsigned char PinnedTo(int square) const { return pinnedTo[AnalysisIndex(square)]; }
    unsigned char SkewerAttacker(int square) const { return skewerAttacker[AnalysisIndex(square)]; }
    unsigned char SkewerTarget(int square) const { return skewerTarget[AnalysisIndex(square)]; }
    int Mobility(int square) const { return mobility[AnalysisIndex(square)]; }
    unsigned char OutpostPawn(int square) const { return outpostPawn[AnalysisIndex(square)]; }

    int squareFlags[64];
    unsigned char winningAttacker[64];
    unsigned char pinAttacker[64];
    unsigned char pinnedTo[64];
    unsigned char skewerAttacker[64];
    unsigned char skewerTarget[64];
    unsigned char mobility[64];
    unsigned char outpostPawn[64];
    MoveListClass sideToMoveMoves;
    MoveListClass otherSideMoves;

private:
    void MarkPawnStructure(unsigned char square, int const pawnsOnFile[3][8]);
    void MarkOutposts(unsigned char square);
};

// The number of pieces of each kind (index 1-6) of one colour.
struct PieceCountsType {
    int counts[7] = {};
};
void ClearPieceCounts(PieceCountsType &counts);
void CountPieces(PieceCountsType &counts, ChessBoardClass const &board, unsigned char colour);
