#pragma once

// Position learning: positions in which the engine's own search found its
// score falling are remembered, kept in "tolmara.lrn" between runs and
// written into the transposition table before each search (engine/Hash.cpp
// does the writing while `LearnOn` is set), so later searches see the danger
// at once.
//
// The file is a sequence of 12-byte little-endian records, no header:
// first key (32 bits), second key (32 bits), depth (16 bits signed, 0..31),
// score (16 bits signed, search units). The first key is the position's
// whole index word with bit 3 standing for "white to move", not a table
// slot: the slot is chosen from it when the record is injected, so a learn
// file stays valid whatever the size of the table.

#include "engine/Engs.h"

namespace ostrel {

inline constexpr int kLearnCapacity = 2000;
inline constexpr const char *kLearnFileName = "tolmara.lrn";

// Loads the learn table (at start-up). A missing file leaves it empty; only
// the first 2000 records of a longer file are read; a trailing partial
// record and records with an impossible depth or score are ignored.
void LoadLearnFile(engs &e, const char *path = kLearnFileName);
// Writes the table (at "quit") when it holds records; a file that cannot be
// written is skipped.
void SaveLearnFile(engs &e, const char *path = kLearnFileName);
// Empties the table and the candidate slots (tests, a fresh start).
void ClearLearnTable(engs &e);

// The start of every search: the candidate slots are emptied.
void ClearLearnCandidates();
// "setboard": the count of positions learned in this run starts again.
void ResetLearnRunCount();
int LearnRunCount();

// Called by the root search after it has stored the score of iteration i
// (4 or more) in Game.IterationScores: notes the root position as a
// candidate when the score is below two pawns and fell by half a pawn or
// more since iteration i - 2 (or a candidate was already noted in this
// iteration).
void RecordLearnCandidate(engs &e, int iteration);

// What LearnUpdate did for one candidate (the adapter words it).
struct LearnEvent {
    bool Updated;  // an existing record got a deeper result (else: appended or replaced)
    int Depth;     // the record's depth
    int SlotScore; // the search's score (the record holds its negation)
    int RunCount;
};
// After each search made for the engine's own move: merges the candidates
// into the table. Returns the number of events written to `events`.
int LearnUpdate(engs &e, LearnEvent *events, int capacity);

} // namespace ostrel
