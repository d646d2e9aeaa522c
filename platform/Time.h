#pragma once

// Clocks.
//
// TickCount is a 32-bit millisecond count from a monotonic clock, wrapping
// like the Windows tick does; it is never 0, because much of the game uses 0
// to mean "not started". The performance counter is a 64-bit monotonic count
// with its frequency in counts per second. Nothing here follows the wall
// clock, so changing the system time never moves a chess clock.

#include <cstdint>

namespace platform {

uint32_t TickCount();
int64_t PerformanceCounter();
int64_t PerformanceFrequency();

// Milliseconds between two tick counts, correct across the 32-bit wrap.
inline uint32_t TicksBetween(uint32_t earlier, uint32_t later) { return later - earlier; }

} // namespace platform
