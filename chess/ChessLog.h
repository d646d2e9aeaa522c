#pragma once

// Where the chess library reports errors in the files it reads (PGN games,
// the opening book). The library knows nothing of the program's log: the
// program points the sink at its log, tools at theirs, tests at a string.
// Without a sink the reports go to the debug output.
//
// A report names its source ("PGNImpEx", "OpeningBook"), a line number that
// identifies the report and the message text.

using ChessLogSink = void (*)(char const *source, int line, char const *text);

void SetChessLogSink(ChessLogSink sink);
void ChessLogError(char const *source, int line, char const *text);
