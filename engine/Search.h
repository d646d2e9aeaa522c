#pragma once

// The search driver: one move decision on the think thread (pondering
// set-up, the root move list, iterative deepening with an aspiration window,
// the stop rules), and the root of each iteration. The tree below each root
// move is engine/TreeSearch.h. The result stays in the root frame (best
// move, principal variation) and in Game.BestScore.

#include "engine/Engs.h"

namespace ostrel {

// One move decision (the think thread's body, also run directly by the
// bench). Ends when MoveNow or AbortSearch is set.
void Think(engs &e);

// A decision made while pondering sleeps until the engine is to move or the
// search is stopped; whoever sets engine-to-move or AbortSearch from another
// thread calls this afterwards to wake it.
void WakeWaitingSearch();

// Fresh root frame and the legal moves of the game position (or, while
// pondering, of the position after the ponder move) in Game.RootMoves.
// With `withKeys` the root is pre-evaluated and every move gets its sort
// key. Returns the number of moves.
int BuildRootMoves(engs &e, bool withKeys = true);

// One iteration at the root.
void SearchRoot(engs &e);

// Orders the root list by key, highest first.
void SortRootMoves(engs &e, bool boost);

// While pondering: plays the expected reply (Game.HintMove) on the search
// board built from the game position, for good, and swaps the sides, so the
// root is the position the engine expects to answer. False when the move is
// not valid there.
bool PlayPonderMove(engs &e);

// A short search for a move to ponder on; returns the number of root moves.
int PonderPreSearch(engs &e);

// Sets Game.RecaptureExpected from the opponent's last move.
void MarkRecaptureExpected(engs &e);

// The root frame's best move as a move word (0 when there is none) and its
// PV's flag byte.
int RootBestMove(const engs &e, int *info = nullptr);

} // namespace ostrel
