#pragma once

// Placement puzzles: the player sets up pieces of one kind on an empty
// board so that as many as possible stand without attacking each other
// (the Max kinds), or as few as possible attack every empty square (the Min
// kinds). The ninth kind asks for a given board and is judged by comparing
// boards, not here.

#include "chess/ChessBoard.h"

enum PuzzleKind {
    MaxQueensPuzzle = 0,
    MaxRooksPuzzle = 1,
    MaxBishopsPuzzle = 2,
    MaxKnightsPuzzle = 3,
    MinQueensPuzzle = 4,
    MinRooksPuzzle = 5,
    MinBishopsPuzzle = 6,
    MinKnightsPuzzle = 7,
    MatchBoardPuzzle = 8,
};

// The piece kind a placement puzzle uses (queen, rook, bishop or knight);
// 0 for MatchBoardPuzzle and numbers outside the kinds.
unsigned char PlacementPuzzlePiece(int kind);

// 1 when the pieces of `colour` on the board solve the puzzle of that kind:
// only the puzzle's piece kind on the board, nothing of the other colour,
// and the kind's attack condition and count bound met. 0 otherwise, and
// always 0 for a kind above 7 or a colour other than white or black. The
// board is only read.
int CheckPlacementPuzzle(ChessBoardClass const &board, unsigned char colour, int kind);
