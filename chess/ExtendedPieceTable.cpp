/*
 * Fills both colours' slots so that each entry begins with no square and the first sixteen carry
 * their start kinds.
 */
#include "chess/ExtendedPieceTable.h"

#include "chess/ChessTypes.h"

using namespace chess;

void ExtendedPieceTableClass::Initialize()
{
    for (auto &colour : entries_)
        for (int i = 0; i < kSlots; ++i) {
            unsigned char kind = i < 16 ? kPieceTableSlotKinds[i] : kEmpty;
            colour[i] = {kind, kNoSquare, kind};
        }
}
