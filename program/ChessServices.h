#pragma once

// Points the chess library's clock and reports at the game's own services:
// every chess clock reads the platform tick, file errors (PGN games, the
// opening book) go to the program log, and debug dumps to the trace.
void ConnectChessLibrary();
