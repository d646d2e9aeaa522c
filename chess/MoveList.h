#pragma once

// A list of up to 350 moves: 50 held inline, the rest in three blocks of
// 100 made on first use and kept when the list is emptied, so a list that
// is reused allocates nothing after it has grown once.

#include "chess/ChessMove.h"

class MoveListClass {
public:
    static constexpr int kInline = 50;
    static constexpr int kBlockSize = 100;
    static constexpr int kBlocks = 3;
    static constexpr int kCapacity = kInline + kBlocks * kBlockSize;

    MoveListClass() = default;
    MoveListClass(MoveListClass const &other) { *this = other; }
    ~MoveListClass();
    MoveListClass &operator=(MoveListClass const &other);

    void ResetList() { count_ = 0; }
    int GetNumMoves() const { return count_; }
    ChessMoveClass *GetExistingMove(int i) { return (i < 0 || i >= count_) ? nullptr : InternalGetMove(i); }
    ChessMoveClass const *GetExistingMove(int i) const { return (i < 0 || i >= count_) ? nullptr : InternalGetMove(i); }
    // The slot after the last move (null when the list is full); fill it, then IncNumMoves.
    ChessMoveClass *GetNextAvailMove() { return InternalGetMove(count_); }
    void IncNumMoves() { ++count_; }
    ChessMoveClass *FindMoveInList(ChessMoveClass const &move);

protected:
    ChessMoveClass *InternalGetMove(int i)
    {
        if (i < kInline)
            return i < 0 ? nullptr : &inline_[i];
        return BlockMove(i);
    }
    ChessMoveClass const *InternalGetMove(int i) const;

private:
    ChessMoveClass *BlockMove(int i);

    int count_ = 0;
    ChessMoveClass inline_[kInline];
    ChessMoveClass *blocks_[kBlocks] = {};
};
