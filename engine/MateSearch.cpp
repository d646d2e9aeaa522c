#include "engine/MateSearch.h"

#include "engine/Board.h"
#include "engine/Game.h"
#include "engine/MoveGen.h"
#include "engine/Report.h"

#include <algorithm>
#include <utility>

namespace ostrel {

namespace {

// A variation below a node, kept on the call stack (the search is at most
// 2 * kMaxMateDepth + 2 plies deep).
struct MateLine {
    int Count = 0;
    PvRecord Moves[PvLength];
};

PvRecord Marker(int from) { return PvRecord{static_cast<std::uint8_t>(from), 0, 0, 0}; }

// `head` followed by `tail`, cut to the PV length.
void JoinLine(MateLine &out, const PvRecord &head, const MateLine &tail)
{
    out.Moves[0] = head;
    const int n = std::min(tail.Count, PvLength - 1);
    std::copy(tail.Moves, tail.Moves + n, out.Moves + 1);
    out.Count = n + 1;
}

bool Stopped(const engs &e) { return e.AbortSearch || e.MoveNow; }

// True when the side to move (after the sides were swapped) is in check.
bool SideToMoveInCheck(const engs &e) { return SquareAttacked(e, e.PieceSquare[e.SideToMove]) != 0; }

int MateNode(engs &e, int d, bool attacker, bool inCheck, MateLine &line);

// Searches below the move in hand, already made at frame f: the sides swap,
// the next frame becomes current, and everything is put back afterwards.
// Returns the move's value for the side that made it.
int Descend(engs &e, PlyFrame *f, int d, bool attacker, bool check, MateLine &child)
{
    EnterChildFrame(e, f);
    int g = -MateNode(e, d - 1, !attacker, check, child);
    LeaveChildFrame(e, f);
    if (g > MateBound)
        --g;
    return g;
}

// The node at e.Cur, `d` plies of attack left as the passes count them.
// The attacker stops at its first mate; the defender at its first escape.
int MateNode(engs &e, int d, bool attacker, bool inCheck, MateLine &line)
{
    PlyFrame *f = e.Cur;
    line.Count = 0;
    f->HashFrom = f->HashTo = NoSquare;
    f->Killer1From = f->Killer1To = f->Killer2From = f->Killer2To = 0;
    f->CounterFrom = f->CounterTo = -1;
    f->Depth = std::max(d, 0);
    f->Best = NoScore;
    e.HashMovePending = 0;
    e.MoveFlags = MfFullWidth | (inCheck ? MfInCheck : 0);
    StartMoves(e);
    bool anyLegal = false;
    int best = NoScore;
    MateLine child;
    for (;;) {
        if (Stopped(e))
            return 0;
        const int code = NextMove(e);
        if (code == GenEnd)
            break;
        e.GenCode = code;
        MakeMove(e);
        if (LeavesKingInCheck(e)) {
            UnmakeMove(e);
            continue;
        }
        anyLegal = true;
        e.Game.NodeCount.fetch_add(1, std::memory_order_relaxed);
        std::swap(e.SideToMove, e.OtherSide);
        const bool check = SideToMoveInCheck(e);
        std::swap(e.SideToMove, e.OtherSide);
        const PvRecord head = RecordOfMove(e, check);
        int g = 0;
        child.Count = 0;
        // A move at the last ply, or a quiet last move of the attacker,
        // cannot mate within the pass.
        if (d > 0 && !(attacker && d == 1 && !check))
            g = Descend(e, f, d, attacker, check, child);
        UnmakeMove(e);
        if (Stopped(e))
            return 0;
        if (g > best) {
            best = g;
            JoinLine(line, head, child);
        }
        if (attacker ? best > MateBound : best >= 0)
            break;
    }
    if (!anyLegal) {
        line.Moves[0] = Marker(inCheck ? 0xFF : 0xFE);
        line.Count = 1;
        best = inCheck ? NoScore : 0;
    }
    f->Best = best;
    return best;
}

// One pass over the root moves; true when a mate was found (the root frame
// then holds it, not yet lowered by the final correction).
bool MateRoot(engs &e, int iteration)
{
    GameState &g = e.Game;
    PlyFrame *root = RootFrame(e);
    const int rootFlags = root->Flags;
    MateLine child;
    for (int i = 0; i < g.RootCount; ++i) {
        if (Stopped(e))
            return false;
        g.RootIndex = i;
        e.Cur = root;
        e.MoveFlags = rootFlags & ~(MfEvasionBelow | MfDoublePush | MfGivesCheck);
        e.FromSquare = g.RootMoves[i] >> 8;
        e.ToSquare = g.RootMoves[i] & 0xFF;
        if (!ValidateMove(e))
            continue;
        if (IsPromotion(g.RootSpecials[i]))
            e.MoveSpecial = g.RootSpecials[i];
        e.GenCode = GenHashMove;
        MakeMove(e);
        if (LeavesKingInCheck(e)) { // root moves are legal; this only guards
            UnmakeMove(e);
            continue;
        }
        std::swap(e.SideToMove, e.OtherSide);
        const bool check = SideToMoveInCheck(e);
        std::swap(e.SideToMove, e.OtherSide);
        const PvRecord head = RecordOfMove(e, check);
        FrameAt(e, 1)->BestFrom = NoSquare;
        child.Count = 0;
        int v = 0;
        if (iteration > 0 || check)
            v = Descend(e, root, iteration + 1, true, check, child);
        UnmakeMove(e);
        root->Flags = rootFlags;
        if (Stopped(e))
            return false;
        if (v > MateBound) {
            MateLine line;
            JoinLine(line, head, child);
            root->Best = v + 1; // Descend lowered it once; the pass reports it whole
            root->PvCount = static_cast<std::uint8_t>(line.Count);
            std::copy(line.Moves, line.Moves + line.Count, root->PvBuffer);
            root->BestFrom = head.From;
            root->BestTo = head.To;
            FrameAt(e, 1)->Best = -root->Best;
            return true;
        }
    }
    return false;
}

} // namespace

void MateSearch(engs &e, int depth)
{
    depth = std::clamp(depth, 1, kMaxMateDepth);
    PlyFrame *root = RootFrame(e);
    root->Bound = MateBound;
    FrameAt(e, -1)->Bound = NoScore;
    for (int pass = 0; pass <= depth; ++pass) {
        e.Iteration = 2 * pass;
        const bool found = MateRoot(e, 2 * pass);
        if (Stopped(e))
            return;
        e.Game.BestScore = root->Best;
        if (found) {
            --root->Best;
            e.Game.BestScore = root->Best;
            return;
        }
        ReportThinking(e, ' ');
    }
}

} // namespace ostrel
