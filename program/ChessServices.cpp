/*
 * Adapts the library's plain callbacks to the log and trace calls, which take a format string.
 */
#include "program/ChessServices.h"

#include "app/AppLog.h"
#include "chess/ChessLog.h"
#include "chess/DebugOutput.h"
#include "chess/GameTimer.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace {

void LogChessError(char const *source, int line, char const *text)
{
    CAppLog log;
    // Passed as an argument, so a percent sign in the text stays literal.
    log.PrintfAt(kLogError, source, line, "%s", text);
}

void TraceChessDump(char const *text) { platform::Trace("%s", text); }

} // namespace

void ConnectChessLibrary()
{
    CGameTimer::SetTickSource(platform::TickCount);
    SetChessLogSink(LogChessError);
    SetChessDebugSink(TraceChessDump);
}
