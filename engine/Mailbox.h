#pragma once

// The engine's input mailbox: one line at a time from standard input.
//
// An input thread reads standard input and hands whole lines to the main
// loop through a one-line mailbox. The thread refills the box only after the
// main loop has taken the line, so lines keep their order and none is lost.
// A line longer than the box is discarded whole (never executed in pieces).
// When standard input ends, the main loop learns it once every line read
// before the end has been taken.

#include <cstddef>

namespace ostrel {

// Room for one line, its line end and the terminating NUL.
inline constexpr std::size_t kMailboxSize = 512;

// Starts the input thread on file descriptor `fd` (standard input in the
// program, a pipe in tests). Call once.
void StartInputThread(int fd = 0);

// Copies the waiting line (line end removed, at most `size` - 1 characters,
// NUL-terminated) into `out` and empties the box. False when no line waits.
bool TakeLine(char *out, std::size_t size);

// True when input has ended and every line read before the end was taken.
bool InputEnded();

// Waits until a line arrives, input ends, WakeMainLoop is called or
// `milliseconds` pass, whichever comes first; kWaitForever waits with no
// time limit (the idle engine sleeps there without any periodic wake).
inline constexpr int kWaitForever = -1;
void WaitForEvent(int milliseconds);

// Wakes a WaitForEvent (used by the think thread when a search ends and by
// the host watch).
void WakeMainLoop();

// Number of over-long lines discarded so far.
std::size_t DiscardedLines();

} // namespace ostrel
