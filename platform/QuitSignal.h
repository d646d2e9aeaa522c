#pragma once

// Who asked the program to end with a signal.
//
// SDL turns SIGINT and SIGTERM into a quit event, which reads exactly like
// the window's close button. WatchQuitSignals keeps SDL's handling and also
// notes the signal and the process that sent it, so the log can tell a
// player's close from a kill by another program.

#include <string>

namespace platform {

// Call once the video subsystem has installed its handlers; harmless to
// call again, and a no-op where SDL installed none.
void WatchQuitSignals();

// "signal 15 from process 1234 (ctest)", or empty when no signal came.
std::string QuitSignalSender();

} // namespace platform
