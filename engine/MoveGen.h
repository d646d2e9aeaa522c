#pragma once

// The staged, resumable move generator.
//
// `NextMove` yields the next pseudo-legal move of the current frame into the
// move in hand and returns its generator code; the caller keeps the code in
// `GenCode` and calls again. The generator's place is kept in the frame
// (GenPos, GenSaved, GenScratch) and in the move in hand, so a call after a
// child search (with the move in hand restored from the frame) continues
// where the previous one stopped. Order: hash move, captures by victim order
// (with promotions by capture), en passant, promotion pushes, then at
// full-width nodes killers, countermove, castling, double and single pawn
// pushes and quiet piece moves; at quiescence nodes quiet and discovered
// checks at depth -2.

#include "engine/Engs.h"

#include <cstdint>

namespace ostrel {

// Starts generation at the current node: code 0, list position 0.
void StartMoves(engs &e);
// Yields the next move; 0 when the node has no more moves.
int NextMove(engs &e);

// Counts the leaf nodes of the legal move tree `depth` plies below the game
// position (BuildPieceLists is run first). `epFile` (0..7, or -1) names the
// file of a pawn that has just made a double step, as a FEN en-passant field
// does. The generator runs with all four promotions, no hash move, killers
// or countermove.
uint64_t Perft(engs &e, int depth, int epFile = -1);
// As Perft, per root move: fills moves (move words) and counts, returns the
// number of root moves (at most `capacity`).
int PerftDivide(engs &e, int depth, int epFile, int *moves, uint64_t *counts, int capacity);

} // namespace ostrel
