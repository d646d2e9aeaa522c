/*
 * Keeps one process-wide callback and passes each non-null text to it.
 */
#include "chess/DebugOutput.h"

namespace {
ChessDebugSink g_sink = nullptr;
}

void SetChessDebugSink(ChessDebugSink sink) { g_sink = sink; }

void ChessDebugOutput(char const *text)
{
    if (g_sink && text)
        g_sink(text);
}
