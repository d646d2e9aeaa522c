#pragma once

// Capture tours: one piece takes the other colour's pieces one after
// another, every move a capture, the other side never moving. Used by the
// tour drill to prove that exactly one order takes everything.

#include "chess/ChessBoard.h"

// Walks every capture sequence of the piece of `colour` standing on
// `square`. `ended` grows by one for every sequence that stops (no capture
// left, or nothing left to take); `complete` by one for every sequence that
// took all the other colour's pieces. The board is restored before the call
// returns, side to move set to `colour`.
void CountCaptureTours(ChessBoardClass &board, unsigned char square, unsigned char colour, int &ended, int &complete);
