#pragma once

// Who asked the program to end with a signal.
//
// SDL turns SIGINT and SIGTERM into a quit event, which reads exactly like
// the window's close button. WatchQuitSignals keeps SDL's handling and also
// notes the signal and the process that sent it, so the log can tell a
// player's close from a kill by another program.
//
// A wait that SDL's quit event cannot reach (a modal box, which runs in a
// process of its own) learns of the signal from QuitSignalFd and from the
// action set with SetQuitSignalAction.

#include <string>

namespace platform {

// Call once the video subsystem has installed its handlers; harmless to
// call again, and a no-op where SDL installed none.
void WatchQuitSignals();

// "signal 15 from process 1234 (ctest)", or empty when no signal came.
std::string QuitSignalSender();

// A descriptor that becomes readable at the first quit signal and stays so
// (nobody reads it); -1 while no signal is watched. Forked processes
// inherit it.
int QuitSignalFd();

// Called by the signal handler after the signal is noted, in this process
// only (not in a forked copy that has not replaced itself yet): it must be
// async-signal-safe. Null for none.
using QuitSignalAction = void (*)();
void SetQuitSignalAction(QuitSignalAction action);

} // namespace platform
