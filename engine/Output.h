#pragma once

// Every line the engine writes goes through here: formatted whole, written
// with one call under a lock (the main loop and the think thread both
// write) and flushed at once, so lines never interleave.

namespace ostrel {

// printf-style; the text should end in "\n".
void PrintLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Redirects output to a file descriptor (tests); -1 restores standard output.
void SetOutputFd(int fd);

} // namespace ostrel
