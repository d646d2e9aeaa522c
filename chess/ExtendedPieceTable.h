#pragma once

// The piece table of boards that hold more than sixteen pieces of a side:
// 64 slots per colour, black's first; slots 16-63 start unused (kind 0).

#include "chess/PieceTable.h"

class ExtendedPieceTableClass {
public:
    static constexpr int kSlots = 64;

    ExtendedPieceTableClass() { Initialize(); }
    void Initialize();

    PieceTableEntryType *Entries(unsigned char colour) { return entries_[colour == 1 ? 1 : 0]; }
    PieceTableEntryType const *Entries(unsigned char colour) const { return entries_[colour == 1 ? 1 : 0]; }

private:
    PieceTableEntryType entries_[2][kSlots];
};
