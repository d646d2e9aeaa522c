#pragma once

// The mate finder: a search that looks only for forced mates, run in place
// of the normal iterations while the host has set a mate depth ("matenx").
//
// Pass k (k = 0 .. N) looks for a mate in k + 1 moves: the mating side may
// play any move, the defending side every legal move, and the mating side's
// last move must give check. A node is worth a mate score, 0, or -10001 for
// the side that is mated (no legal move and in check); a stalemate is 0. A
// mate in n moves is reported as 10001 - n. The search walks the engine's
// ply frames without recursion, with its board and generator (hash move,
// killers and countermove first), no evaluation, and the transposition
// table, which carries the moves of one pass to the next and marks
// repetitions. Each pass finds the shortest mates only: a stored mate longer
// than the pass can reach is searched again, not taken.

#include "engine/Engs.h"

namespace ostrel {

// Deepest mate depth searched: pass N reaches ply 2N + 1, and the frames end
// at ply 39.
inline constexpr int kMaxMateDepth = (FrameCount - 4) / 2;

// Runs the passes over the root moves in Game.RootMoves (built by
// BuildRootMoves). Leaves the result in the root frame (Best, PV) and
// Game.BestScore; without a mate the root frame is left as it was. Stops
// when MoveNow or AbortSearch is set. `depth` is clamped to 1..kMaxMateDepth.
void MateSearch(engs &e, int depth);

} // namespace ostrel
