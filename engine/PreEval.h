#pragma once

// Root pre-evaluation: studies the root position once per iteration and
// fills the piece-square tables, the evaluation phase and the per-colour
// fields the node scoring reads. Called with the root position on the search
// board and the piece lists built.

#include "engine/Engs.h"

namespace ostrel {

void PreEvaluate(engs &e);

// Rebuilds PawnRows from the piece lists.
void BuildPawnRows(engs &e);
// 1 light, 2 dark.
int SquareColour(int sq);
// Clears the pawn-lever counters (at a new game).
void ClearLeverCounts(engs &e);

} // namespace ostrel
