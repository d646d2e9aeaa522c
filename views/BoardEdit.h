#pragma once

// What the adventure's artifacts do to a position, without a view: take a
// piece off, change one, bring one back, move one at random, shake the
// whole board. The adventure game view applies the result to its game,
// turns the move over to the engine and restarts it.
//
// Every edit ends in a playable position or in no change at all: exactly
// one king of each colour, no pawn on the first or last rank, the side not
// to move not in check (the engine could take the king otherwise), and a
// side to move that has a move. Castling rights whose king or rook left its
// home square go, and so does an en-passant right (the edit is no move).
//
// Squares are numbered 0-63 (row * 8 + column, row 0 = rank 8).

#include "chess/ChessBoard.h"

class RandomClass;

class BoardEditClass {
public:
    // 1 when an engine can play on from the board with its side to move;
    // else 0 and, when asked, why.
    static int IsPlayable(ChessBoardClass const &board, char const **reason = nullptr);

    // The board with the other side to move and no en-passant right; its
    // castling rights checked against the kings and rooks.
    static void Settle(ChessBoardClass &board, unsigned char colourToMove);

    // The piece on the square is taken off and the colour to move set.
    // With refuseIllegal an edit that leaves no playable position is
    // refused (0, the board unchanged).
    static int RemovePieceAt(ChessBoardClass &board, int square, unsigned char colourToMove, int refuseIllegal);
    // The piece on the square becomes `kind` in its colour.
    static int Polymorph(ChessBoardClass &board, int square, unsigned char kind, unsigned char colourToMove);
    // The piece that stands on the square in the initial position comes
    // back there, in its colour; 0 when the square holds none there or is
    // taken now.
    static int Resurrect(ChessBoardClass &board, int square, unsigned char colourToMove);

    // A piece of that kind and colour on a random empty square other than
    // `excluded` (pawns on ranks 2 to 7). With checkFlag the square must
    // leave neither king in check and `colourToMove` a legal move; up to
    // 264 tries, the last 64 going through the squares in order. 1 and the
    // board with the piece when it stands, else 0 and the board unchanged.
    static int PlacePieceRandomly(ChessBoardClass &board, unsigned char kind, unsigned char colour, int excluded,
                                  int checkFlag, unsigned char colourToMove, RandomClass &random);
    // The piece on the square to a random empty square (the checks above).
    static int Hyperspace(ChessBoardClass &board, int square, unsigned char colourToMove, RandomClass &random);
    // Every piece to another random square, the kings last and safe; no
    // castling. 0 and the board unchanged when a king finds no square.
    static int Earthquake(ChessBoardClass &board, unsigned char colourToMove, RandomClass &random);

    static constexpr int kMaxPlacements = 264;
    static constexpr int kRandomPlacements = 200;

    static int ToSquare0x88(int square) { return (square / 8) * 16 + square % 8; }
    static int FromSquare0x88(int square) { return (square >> 4) * 8 + (square & 7); }
};
