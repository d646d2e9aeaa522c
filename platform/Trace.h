#pragma once

// Diagnostic sinks.
//
// Trace: developer chatter that costs nothing unless switched on, with the
// environment variable VORNAL_TRACE=1 or SetTraceEnabled; it then goes to
// standard error.
//
// DebugOutput: where the log echoes every message, the way a Windows program
// talks to an attached debugger. Silent by default; VORNAL_DEBUG_OUTPUT=1
// sends it to standard error, and tests may install their own sink.

#include <functional>
#include <string_view>

namespace platform {

void SetTraceEnabled(bool enabled);
bool TraceEnabled();
void Trace(const char *format, ...) __attribute__((format(printf, 1, 2)));

using DebugSink = std::function<void(std::string_view)>;
// Installs a sink (an empty one restores the default) and returns the old one.
DebugSink SetDebugSink(DebugSink sink);
void DebugOutput(std::string_view text);

} // namespace platform
