#pragma once

// The fatal-error box: tells the player the program failed (or ran out of
// memory), says it will exit when the error is fatal, and offers to open
// the log; on "yes" the log is handed to the desktop's opener. The window
// side (minimising first, closing after) belongs to the main window.

#include <cstdint>
#include <string>

// Result code for exhausted memory.
inline constexpr int32_t kResultOutOfMemory = int32_t(0x8007000E);

// "Not enough memory." or "Your computer failed to run Vornal Chess
// Adventure.\n", then "This application will exit.\n" when fatal, then "Do
// you wish to see the log file?", joined without separators.
std::string FatalErrorText(int32_t code, bool fatal);

// Shows the box captioned `title` and opens the log on "yes". Returns code.
int32_t ShowFatalError(int32_t code, bool fatal, const std::string &title);
