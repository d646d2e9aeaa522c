/*
 * Passes error reports through one shared sink pointer, read at each call.
 */
#include "chess/ChessLog.h"

#include "chess/DebugOutput.h"

#include <string>

namespace {
ChessLogSink g_logSink = nullptr;
}

void SetChessLogSink(ChessLogSink sink) { g_logSink = sink; }

void ChessLogError(char const *source, int line, char const *text)
{
    // Null text drops the report; a null source does not.
    if (!text)
        return;
    if (g_logSink) {
        g_logSink(source ? source : "", line, text);
        return;
    }
    // For example, "OpeningBook", 12 and "bad" give "OpeningBook(12) : error: bad".
    std::string entry = std::string(source ? source : "") + "(" + std::to_string(line) + ") : error: " + text;
    ChessDebugOutput(entry.c_str());
}
