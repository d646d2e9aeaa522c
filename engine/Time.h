#pragma once

// How long and how hard the engine may think: the time budget of a move
// decision from the clock and level settings, the check before every root
// move, the node budget from the strength setting, and the piece orders that
// steer the move generator. All time arithmetic is 64-bit and clamped, so
// no clock value, however large or negative, can wrap.

#include "engine/Engs.h"

#include <cstdint>

namespace ostrel {

inline constexpr std::int64_t kNoTimeLimit = 2147483647;

// What a decision leaves on the clock for the pipes, the host and a busy
// machine (100 ms and a fiftieth of the base time, at most a second): the
// move must reach the game before the clock runs out.
inline constexpr std::int64_t kClockReserveMs = 100;
inline constexpr std::int64_t kClockReserveMaxMs = 1000;
// The fewest moves a decision leaves its budget and its hard limit room for
// on the clock (the formulas plan for more; these bound their floors and
// the hard limit's reach). A search that fails low may run on to its hard
// limit, so the limit too stays a few percent of the clock: a twelfth of
// it, never the quarter that let one move of a long game take minutes.
inline constexpr std::int64_t kBudgetCoverMoves = 16;
inline constexpr std::int64_t kHardCoverMoves = 12;

// Time modes (Game.TimeMode).
inline constexpr int TmMovesPerControl = 0;
inline constexpr int TmClock = 16;
inline constexpr int TmPerMove = 24;
inline constexpr int TmFixedDepthBase = 31; // FixedDepth + 31: 32..71

// Sets TimeMode, TimeBudget and HardLimit for a new decision; returns the
// budget (milliseconds). Neither ever exceeds a safe share of the engine's
// clock (see ClockShare in Time.cpp).
std::int64_t AllocateTime(engs &e);

// Milliseconds since the decision started.
std::int64_t ElapsedMs(const engs &e);

// Before each root move: sets MoveNow (or PonderDone while pondering) when
// the decision has used its budget; returns MoveNow.
bool CheckRootTime(engs &e);

// Node budget for a strength (0..2800): all bits at 2800, fewer below.
std::uint32_t StrengthNodeMask(std::int32_t strength);

// Orders the generator's piece lists for a colour from the history keys.
void SortMoverOrder(engs &e, int colour);
void BuildVictimOrder(engs &e, int colour);

} // namespace ostrel
