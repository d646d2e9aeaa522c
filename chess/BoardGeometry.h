#pragma once

// Geometry of the 0x88 board shared by the attack queries.

// The direction index (1-8, as the board's direction offsets) in which target
// lies from origin; 0 when they share no line.
int DirectionBetweenSquares(unsigned char origin, unsigned char target);
int DirectionBetweenSquares(int row1, int col1, int row2, int col2);

// Whether a piece met at this distance along a ray from a square attacks it.
int PieceAttacksAlongRay(unsigned char kind, unsigned char colour, int direction, int distance);
