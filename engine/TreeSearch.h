#pragma once

// The tree search below one root move: an alpha-beta walk over the ply
// frames (no recursion), with futility pruning guided by the tactical tests,
// check and recapture extensions, a quiescence search of captures,
// promotions and dangerous checks, killers, countermoves and history keys,
// repetition and drawn-ending recognition, and the polling of the clocks.

#include "engine/Engs.h"

namespace ostrel {

// Searches below the root move already made (delta is MakeMove's result).
// The move's value is left in frame 1's Best (from the opponent's view) and
// its variation in frame 1's PV. Returns at once on a stop, with every move
// below the root taken back.
void chtree(engs &e, int delta);

// The draw recogniser used at back-up: true when the node p (current
// frame) is decided, with its Best set.
bool DrawnEnding(engs &e, PlyFrame *p);

// The search's random numbers (0..0x7FFF), seeded per decision.
int SearchRandom(engs &e);

} // namespace ostrel
