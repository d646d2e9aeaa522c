#pragma once

// The deterministic bench: a fixed set of positions searched to a fixed
// depth, one line per position and the total node count. Any change to the
// search order changes the total, so a test pins it.

#include "engine/Engs.h"

#include <cstdint>

namespace ostrel {

// Depth used when none is given.
inline constexpr int kBenchDepth = 6;
// The bench's fixed seed (engine/Random.h).
inline constexpr std::uint32_t kBenchSeed = 0x2545F491u;

// The positions (FEN).
extern const char *const kBenchPositions[];
extern const int kBenchPositionCount;

// Searches one position to `depth` plies on the calling thread; returns the
// nodes searched. With `mateDepth` the mate finder runs instead ("matenx").
std::uint64_t BenchSearch(engs &e, const char *fen, int depth, int mateDepth = 0);

// Runs every position, prints "bench: <fen> nodes <n>" per position and
// "bench total nodes <n>"; returns the exit code (0).
int RunBench(engs &e, int depth);

} // namespace ostrel
