/*
 * Writes diagnostics to standard error, or to an installed sink for DebugOutput. The environment
 * is read on first need and then remembered.
 */
#include "platform/Trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

bool EnvFlag(const char *name)
{
    const char *v = std::getenv(name);
    // Unset, empty and "0" mean off; other text, even "no", means on.
    return v && *v && std::strcmp(v, "0") != 0;
}

std::atomic<int> g_trace{-1}; // -1: not yet read from the environment
std::mutex g_sinkMutex;
DebugSink g_sink;

} // namespace

void SetTraceEnabled(bool enabled) { g_trace = enabled ? 1 : 0; }

bool TraceEnabled()
{
    int t = g_trace.load();
    if (t < 0) {
        t = EnvFlag("VORNAL_TRACE") ? 1 : 0;
        g_trace = t;
    }
    return t == 1;
}

void Trace(const char *format, ...)
{
    if (!TraceEnabled())
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

DebugSink SetDebugSink(DebugSink sink)
{
    std::lock_guard lock(g_sinkMutex);
    DebugSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void DebugOutput(std::string_view text)
{
    {
        std::lock_guard lock(g_sinkMutex);
        if (g_sink) {
            // The sink runs with the mutex held, so it must not call DebugOutput or SetDebugSink:
            // the mutex is not recursive.
            g_sink(text);
            return;
        }
    }
    static const bool toStderr = EnvFlag("VORNAL_DEBUG_OUTPUT");
    if (toStderr)
        std::fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace platform
