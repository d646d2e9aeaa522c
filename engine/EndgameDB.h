#pragma once

// Endgame databases: exact results for positions with at most two men
// besides the kings, one file per material combination ("rkk.dbc" for king
// and rook against king) in the database folder.
//
// A position is turned into a file name, an index and a side slot by
// EndgameKey; the value found there (plus the header's bias) is a distance
// in moves: v > 0 the side to move mates in v, v < 0 it is mated in -v
// (-1: mated now), 0 a draw. docs/EndgameDatabases.md gives the file format
// and the value convention; tools/egtb writes the files through the same
// key function.
//
// Probing runs on the think thread. A missing file means "not covered"; a
// short or corrupt file is reported once and then treated as not covered.

#include "engine/Engs.h"

#include <cstdint>
#include <string>

namespace ostrel {

// One man of a database position: square 0..63 (row * 8 + file, row 0 =
// rank 8), kind 0 pawn .. 5 king, side 0 (first side) or 1.
struct EgEntry {
    int Square, File, Row, Kind, Side;
};

// A man on the board as the key function takes it: colour code, kind and
// 0x88 square.
struct EgMan {
    int Colour, Kind, Square;
};

struct EgKey {
    char Name[8];    // material name, e.g. "rkk"
    uint32_t Index;  // position index
    int Slot;        // 0 when the first side is to move, 1 otherwise
    bool WhiteFirst; // the board was mirrored top to bottom
    EgEntry Entries[4];
    int Count;
};

enum class EgKeyResult {
    Key,        // name and index filled
    Draw,       // decided without a file: bare kings, a lone knight or bishop
    NotCovered, // more than two men, or an en-passant chance
};

// The file key of a position of `count` men (kings included, at most 4)
// with `colourToMove` to move. `doubleStep` tells that the last move was a
// pawn double step. Writers pass `forWriter` to key the positions the probe
// leaves to the search (an en-passant chance) as well.
EgKeyResult EndgameKey(const EgMan *men, int count, int colourToMove, bool doubleStep, EgKey &key,
                       bool forWriter = false);

// Position index of the entries (the first entry fixes the symmetry).
uint32_t EndgameIndex(const EgEntry *entries, int count);
// Number of indices of a material name (for writers).
uint32_t EndgameIndexCount(const char *name);

// Score from a database value at ply p (see ProbeEndgameDB).
int EndgameScore(int value, int ply);

// 1 with the score stored in the current frame's Best, 0 when not covered.
int ProbeEndgameDB(engs &e);
// Closes every open sub-database when two or more are open.
void CloseDBF(engs &e);
// Looks again for the files found missing so far: files made while the
// engine runs (the set is built in the background) are used from the next
// decision on. Called at the start of every decision.
void RetryMissingDatabases();

// The folder the files are read from ("EndTB/" unless set).
extern std::string EndgameFolder;
// Where a corrupt file is reported (once per file); null: standard output.
extern void (*EndgameReport)(const char *line);

// The header of a database file.
struct EgHeader {
    uint16_t Bits[2];
    int16_t Bias[2];
};
constexpr int EgHeaderSize = 16;

} // namespace ostrel
