/*
 * Implements the growing part of the move list: storage beyond the inline moves, copying, lookup
 * and release. Both InternalGetMove versions map an index to its slot, but only the non-const one
 * makes blocks.
 */
#include "chess/MoveList.h"

MoveListClass::~MoveListClass()
{
    for (auto *block : blocks_)
        delete[] block;
}

MoveListClass &MoveListClass::operator=(MoveListClass const &other)
{
    if (this == &other)
        return *this;
    count_ = 0;
    for (int i = 0; i < other.count_; ++i)
        *InternalGetMove(i) = *other.InternalGetMove(i);
    // The count is set last, so a failed allocation leaves the list empty.
    count_ = other.count_;
    return *this;
}

ChessMoveClass *MoveListClass::BlockMove(int i)
{
    if (i >= kCapacity)
        return nullptr;
    // Index 170 is 120 past the inline part: block 1, slot 20.
    int block = (i - kInline) / kBlockSize;
    if (!blocks_[block])
        blocks_[block] = new ChessMoveClass[kBlockSize];
    return &blocks_[block][(i - kInline) % kBlockSize];
}

ChessMoveClass const *MoveListClass::InternalGetMove(int i) const
{
    if (i < 0 || i >= kCapacity)
        return nullptr;
    if (i < kInline)
        return &inline_[i];
    ChessMoveClass const *block = blocks_[(i - kInline) / kBlockSize];
    // A block not yet made gives null.
    return block ? &block[(i - kInline) % kBlockSize] : nullptr;
}

ChessMoveClass *MoveListClass::FindMoveInList(ChessMoveClass const &move)
{
    for (int i = 0; i < count_; ++i) {
        ChessMoveClass *held = InternalGetMove(i);
        if (held->MoveMatches(move, 1))
            return held;
    }
    return nullptr;
}
