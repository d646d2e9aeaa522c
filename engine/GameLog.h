#pragma once

// The engine's game logs: "oldmoves" (games it judged decided, or that
// ended by "new") and "losses" (games it judged lost), PGN-like text
// records appended in the engine's folder.
//
// A record: seven tags (Event, Site, Date, Round, White, Black, Result),
// the engine's ratings and level, its score history in pawns, an empty
// line, the moves in coordinates ten plies to a line, and the result.

#include "engine/Engs.h"

#include <cstdio>

namespace ostrel {

inline constexpr const char *kOldMovesLog = "oldmoves";
inline constexpr const char *kLossesLog = "losses";
// The name the engine gives itself in its logs.
inline constexpr const char *kLogEngineName = "Drovenx";

// Appends one record of the game to an open file; nothing when no ply was
// played. `opponent` names the other side.
void WriteGameRecord(engs &e, std::FILE *file, const char *opponent);

// Appends the record to a log file (opened for appending, closed after);
// a file that cannot be opened is skipped.
void AppendGameRecord(engs &e, const char *path, const char *opponent);

// After each search for the engine's own move: follows the lowest and
// highest scores and logs a game the engine judges lost (both logs) or won
// ("oldmoves").
void TrackSearchScore(engs &e, const char *opponent);

// At "new", before the game is reset: a game of more than five plies that
// was not logged yet gets its result from the last score and is logged.
void LogGameAtNew(engs &e, const char *opponent);

// Pawns with two decimals for a score in search units ("-0.50" for -13).
// `out` needs 16 bytes.
void FormatPawns(int units, char *out);

} // namespace ostrel
