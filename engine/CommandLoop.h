#pragma once

// The engine process: start-up, the main loop and its threads.
//
// The main thread runs the command loop; an input thread fills the one-line
// mailbox (engine/Mailbox.h); one think thread at a time runs a search.
// They meet through the atomic flags of the state block, and the main
// thread stops a search and waits for it before it changes the game.
//
// At rest (no search, or a pondering search that is done and waits) every
// thread sleeps on its condition with no periodic wake. The loop watches its
// host: a watch thread sleeps on the game's single-instance lock, and once
// no game has held it for five seconds the engine ends with exit code 1, as
// it does at the end of standard input. OSTREL_NO_HOST_WATCH=1 in the
// environment turns the lock watch off (tests, a person at a terminal); the
// end of input still counts.

#include "engine/Engs.h"

namespace ostrel {

// Longest command line handed to the dispatcher (the mailbox's size).
inline constexpr int kLineSize = 512;

// Exit codes.
inline constexpr int kExitQuit = 0;
inline constexpr int kExitHostGone = 1;
inline constexpr int kExitFatal = 5;

// The whole program: start-up, then the command loop. Returns only for the
// bench mode ("Ostrel bench [depth]").
int RunEngine(int argc, char **argv);

// Start-up defaults of a fresh state block (also used by tests).
void InitEngine(engs &e);

// Stops a running search and waits until the think thread is done.
void StopThinking(engs &e);

// Waits for the next input line while keeping the host watch (edit mode
// reads its lines through this). Ends the process when the host is gone.
void WaitForLine(engs &e, char *out, int size);

// Ends the process with a code after flushing the output.
[[noreturn]] void ExitEngine(int code);

// Prints one line (cut to 79 characters) and ends with exit code 5.
[[noreturn]] void FatalError(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A console key for debugging (ESC ends the engine, "g" plays now); -1
// unless OSTREL_DEBUG_KEYS=1 and a key is waiting on the terminal.
int PollConsoleKey();

} // namespace ostrel
