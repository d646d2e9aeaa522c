/*
 * Gives both colours the same army from one table of kinds, with every piece off the board until a
 * square is set.
 */
#include "chess/PieceTable.h"

#include "chess/ChessTypes.h"

using namespace chess;

unsigned char const kPieceTableSlotKinds[16] = {kKing, kQueen, kRook, kRook, kBishop, kBishop, kKnight, kKnight,
                                                kPawn, kPawn,  kPawn, kPawn, kPawn,   kPawn,   kPawn,   kPawn};

void PieceTableClass::Initialize()
{
    for (auto &colour : entries_)
        for (int i = 0; i < kSlots; ++i)
            colour[i] = {kPieceTableSlotKinds[i], kNoSquare, kPieceTableSlotKinds[i]};
}
