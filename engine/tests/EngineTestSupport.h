#pragma once

// Shared helpers of the engine core tests: a block per test, walking down
// and up the search frames the way the tree search does.

#include "engine/Board.h"
#include "engine/Engs.h"
#include "engine/Hash.h"
#include "engine/MoveGen.h"
#include "engine/tests/TestPosition.h"

#include <memory>
#include <vector>

namespace ostrel::test {

struct EngsDeleter {
    void operator()(engs *e) const { DeleteEngs(e); }
};
using EngsPtr = std::unique_ptr<engs, EngsDeleter>;

inline EngsPtr MakeEngs(unsigned entries = 1024)
{
    EngsPtr e(NewEngs(entries));
    return e;
}

// Sets up `fen` as the root of a search: piece lists, frames, the frame
// before the root with the en-passant double step, full-width root flags.
inline void SetupRoot(engs &e, const char *fen)
{
    int ep = SetupFen(e, fen);
    InitFrames(e);
    for (int ply = -2; ply < FrameCount; ++ply) {
        PlyFrame *f = FrameAt(e, ply);
        f->From = f->To = 0;
        f->Flags = 0;
        f->Special = 0;
        f->HashFrom = f->HashTo = NoSquare;
        f->Killer1From = f->Killer1To = f->Killer2From = f->Killer2To = 0;
        f->Bound = NoScore;
        f->NodeScore = 0;
        f->MoveScore = 0;
    }
    if (ep >= 0) {
        PlyFrame *before = FrameAt(e, -1);
        int them = e.OtherSide;
        before->From = (them == White ? 0x60 : 0x10) + ep;
        before->To = before->From + 2 * PawnPush(them);
        before->Flags = MfDoublePush;
    }
    e.Cur = RootFrame(e);
    e.HashMovePending = 0;
    e.MoveFlags = MfFullWidth | (SquareAttacked(e, e.PieceSquare[e.SideToMove]) ? MfInCheck : 0);
    e.Cur->Depth = 4;
}

// The flags a full-width node gets on entry.
inline void EnterFullWidth(engs &e)
{
    e.MoveFlags =
        (e.MoveFlags & MfHashing) | MfFullWidth | (SquareAttacked(e, e.PieceSquare[e.SideToMove]) ? MfInCheck : 0);
}

// The legal moves of the current node (generation order): each entry holds
// the move in hand fields and the code.
struct GenMove {
    int From, To, Piece, Special, Code, Flags;
};

inline std::vector<GenMove> LegalMoves(engs &e)
{
    std::vector<GenMove> moves;
    StartMoves(e);
    for (;;) {
        int code = NextMove(e);
        if (!code)
            break;
        e.GenCode = code;
        GenMove m{e.FromSquare, e.ToSquare, e.MovePiece, e.MoveSpecial, code, e.MoveFlags};
        int flags = e.MoveFlags;
        MakeMove(e);
        bool illegal = LeavesKingInCheck(e);
        UnmakeMove(e);
        e.MoveFlags = flags;
        if (!illegal)
            moves.push_back(m);
    }
    return moves;
}

// Makes `m` at the current frame and descends: the frame keeps the move in
// hand, the next frame becomes current and the sides swap.
inline void Descend(engs &e, const GenMove &m)
{
    e.FromSquare = m.From;
    e.ToSquare = m.To;
    e.MovePiece = m.Piece;
    e.MoveSpecial = m.Special;
    e.GenCode = m.Code;
    e.MoveFlags = (e.MoveFlags & ~MfPerMove) | (m.Flags & MfPerMove);
    MakeMove(e);
    EnterChildFrame(e, e.Cur);
    e.Cur->HashFrom = e.Cur->HashTo = NoSquare;
    e.Cur->Killer1From = e.Cur->Killer1To = e.Cur->Killer2From = e.Cur->Killer2To = 0;
    EnterFullWidth(e);
}

// Goes back up one frame and takes the move back.
inline void Ascend(engs &e)
{
    LeaveChildFrame(e, e.Cur - 1);
    UnmakeMove(e);
}

} // namespace ostrel::test
