#pragma once

// Where the chess library's debug dumps go. Silent until a sink is set
// (the game points it at its trace output; tests at a string).

using ChessDebugSink = void (*)(char const *text);

void SetChessDebugSink(ChessDebugSink sink);
void ChessDebugOutput(char const *text);
