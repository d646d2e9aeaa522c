#pragma once

// The protocol adapter: every line the engine reads or writes is handled
// here. It parses the WinBoard commands and the private settings line,
// words moves, hints, results, draw answers, feature lines, statistics and
// thinking lines, and drives the game record, the settings and the search
// through their plain interfaces. Nothing below it knows the protocol: the
// search reports through engine/Report.h, whose functions this adapter
// provides (InstallSearchReports).

#include "engine/Engs.h"

#include <cstdint>

namespace ostrel {

// Process-wide protocol state.
struct ProtocolState {
    bool PostOn = false; // thinking lines on
    bool AllPvs = false; // thinking lines without the time filter
    bool DrawOffered = false;
    int ProtocolVersion = 0;
    char OpponentName[148] = {};
};
extern ProtocolState g_protocol;

// Puts the adapter's wording of the search's reports in place.
void InstallSearchReports();

// Handles one input line (without its line end).
void ParseCommand(engs &e, const char *line);

// Prints "QUORLIX VE=1.6 <text>" for a settings text; `lineEnd` adds the
// empty line that a settings command's own line end makes.
void PrintSettingsEcho(const char *text, bool lineEnd);

// Prints "Hint: e2e4".
void PrintHint(int move);

// Called by the main loop when a decision has ended: answers a draw offer,
// prints the hint and the move, plays it on the game record and reports a
// game end. With no move to play, reports the game end.
void FinishDecision(engs &e);

// A thinking line with a marker ('+', '.', ' ', '<', '>', '~'), when the
// filter lets it through.
void PostThinking(engs &e, char marker);

// Notes the root position for writing variations (start of each search).
void PrepareVariationBoard(engs &e);

// Formats a thinking line into `out` (no filter); returns its length.
int PrintThinkingLine(engs &e, char marker, char *out, int size);

// After a search for the engine's own move (think thread): merges the
// learn candidates, printing what was learned, and follows the score for
// the game logs.
void AfterOwnSearch(engs &e);

// The engine's book, relative to its working folder.
inline constexpr const char *kEngineBookPath = "openbk/openbk.bin";
// Loads the opening book at start-up; a file that is refused is reported in
// one line and the engine plays without a book.
void LoadEngineBook(const char *path);

// Reports an invalid position in one line.
void ReportInvalidPosition(const engs &e);

} // namespace ostrel
