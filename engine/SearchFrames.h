#pragma once

// The frame work the tree search and the mate finder share: both walk the
// same frames in a loop over the steps Enter, Moves, BackUp and Leave, and
// push a child frame, skip the hash move met again, hand a line up and pop
// back to the parent the same way. Inline: these run at every node.

#include "engine/Board.h"
#include "engine/Engs.h"
#include "engine/Hash.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace ostrel {

// Pushes the child frame of p for the move in hand, just made: the move is
// kept in p, the other side is to move, and the child starts `depth` deep
// with no best move, no line and its parent's parent's bound.
inline PlyFrame *EnterChild(engs &e, PlyFrame *p, int depth)
{
    SaveMoveInHand(e, p);
    PlyFrame *c = p + 1;
    e.Cur = c;
    std::swap(e.SideToMove, e.OtherSide);
    c->Depth = depth;
    c->BestFrom = NoSquare;
    c->PvCount = 0;
    c->Bound = (p - 1)->Bound;
    return c;
}

// True, once, when the generator yields again the hash move this node
// already searched first (a promotion to another piece is another move):
// the caller skips it.
inline bool HashMoveMetAgain(engs &e, const PlyFrame *p, int code)
{
    if ((e.MoveFlags & MfHashMoveYielded) && code != GenHashMove && e.FromSquare == p->HashFrom &&
        e.ToSquare == p->HashTo && !(IsPromotion(e.MoveSpecial) && ((e.MoveSpecial >> 4) & 3) != 0)) {
        e.MoveFlags &= ~MfHashMoveYielded;
        return true;
    }
    return false;
}

// The line of p when it has none to hand up: the marker alone (0xFF mated,
// 0xFE stalemate), where p keeps a line.
inline void SetMarker(PlyFrame *p, int marker)
{
    if (p->Ply < PvFrames - 1) {
        p->PvBuffer[0] = PvRecord{static_cast<std::uint8_t>(marker), 0, 0, 0};
        p->PvCount = 1;
    }
}

// The line of p: `move`, then the line of `child` when one is given, cut to
// what p's buffer holds.
inline void TakeLine(PlyFrame *p, const PvRecord &move, const PlyFrame *child)
{
    p->PvBuffer[0] = move;
    int count = 1;
    if (child && child->PvCount > 0) {
        const int k = std::min<int>(child->PvCount, PvLength - p->Ply - 1);
        std::copy(child->PvBuffer, child->PvBuffer + k, p->PvBuffer + 1);
        count += k;
    }
    p->PvCount = static_cast<std::uint8_t>(count);
}

// Pops the current frame, done, to its parent: its table entry stored when
// one was reserved, the other side to move and the parent's move in hand
// back. False when the parent is `root`, whose move stays made for the
// caller; otherwise the parent's move is taken back.
inline bool LeaveFrame(engs &e, const PlyFrame *root)
{
    if (e.MoveFlags & MfEntryReserved)
        HashStore(e);
    PlyFrame *parent = e.Cur - 1;
    e.Cur = parent;
    e.HashMovePending = 0;
    std::swap(e.SideToMove, e.OtherSide);
    RestoreMoveInHand(e, parent);
    if (parent == root)
        return false;
    UnmakeMove(e);
    return true;
}

} // namespace ostrel
