#include "engine/MateSearch.h"

#include "engine/Board.h"
#include "engine/Game.h"
#include "engine/Hash.h"
#include "engine/MoveGen.h"
#include "engine/Report.h"
#include "engine/SearchFrames.h"

#include <algorithm>
#include <utility>

// The walk is a loop over four steps, like the tree search's, over the same
// frames:
//   Enter   a legal move has just been made from the current frame p: below
//           the pass's last ply p is settled (the defender escaped),
//           otherwise the child frame is pushed and the table asked;
//   Moves   the next move of the current node, with the last-ply rule;
//   BackUp  a move of p has been taken back with value v for p;
//   Leave   the node is done: store it, pop to the parent.
//
// Scores count moves from the node itself: a side that is mated scores
// -10001, its opponent one ply up 10001, and every further ply at which a
// score above the mate bound is taken lowers it by one. The table keeps
// them so (engs::MateScoresInMoves).

namespace ostrel {

namespace {

enum class Step { Enter, Moves, BackUp, Leave };

bool Stopped(const engs &e) { return e.AbortSearch || e.MoveNow; }

// Killer and countermove of a quiet move that cut the node off.
void RecordCutoff(engs &e, PlyFrame *p)
{
    if (e.MoveSpecial != 0)
        return;
    const int from = e.FromSquare, to = e.ToSquare;
    const PlyFrame *last = p - 1;
    if (OnBoard(last->From) && OnBoard(last->To))
        e.CounterMoves[64 * Sq64(last->To) + Sq64(last->From) + (e.SideToMove == White ? 4096 : 0)] =
            MoveWord(from, to);
    if (p->Killer1From != from || p->Killer1To != to) {
        p->Killer2From = p->Killer1From;
        p->Killer2To = p->Killer1To;
        p->Killer1From = from;
        p->Killer1To = to;
    }
}

// The walk below the root move in hand, already made: frame 1's Best is the
// reply side's value and its PV the line. Returns with the root move still
// made (also after a stop).
void MateNode(engs &e)
{
    PlyFrame *const root = RootFrame(e);
    Step step = Step::Enter;
    int v = 0;
    for (;;) {
        PlyFrame *p = e.Cur;
        switch (step) {
        case Step::Enter: {
            if (Stopped(e)) {
                UnwindToRoot(e, true);
                return;
            }
            if (p->Depth < 0) {
                // Beyond the pass's last ply: the side at p, which is not
                // mated here since it has this legal move, escapes.
                UnmakeMove(e);
                p->Best = 0;
                step = Step::Leave;
                break;
            }
            PlyFrame *c = EnterChild(e, p, p->Depth - 1);
            e.MoveFlags = MfFullWidth | ((p->Flags & MfGivesCheck) ? MfInCheck : 0);
            if (HashProbe(e)) {
                step = Step::Leave;
                break;
            }
            c->Best = NoScore;
            StartMoves(e);
            step = Step::Moves;
            break;
        }

        case Step::Moves: {
            const int code = NextMove(e);
            if (code == GenEnd) {
                if (p->Best == NoScore) {
                    const bool mated = e.MoveFlags & MfInCheck;
                    p->Best = mated ? NoScore : 0;
                    SetMarker(p, mated ? 0xFF : 0xFE);
                }
                step = Step::Leave;
                break;
            }
            e.GenCode = code;
            if (HashMoveMetAgain(e, p, code))
                break;
            const bool lastPly = p->Depth == 0;
            if (!(e.MoveSpecial & 0x80)) {
                // An ordinary move: its check is seen before it is made.
                const bool check = GivesDirectCheck(e) || UncoversLine(e, e.OtherSide);
                if (!check && lastPly) {
                    // At the last ply only checks can mate; a quiet move
                    // still shows the side is not mated, once one is legal.
                    if (p->Best < 0) {
                        MakeMoveMate(e);
                        if (!LeavesKingInCheck(e))
                            p->Best = 0;
                        UnmakeMove(e);
                    }
                    break;
                }
                if (check)
                    e.MoveFlags |= MfGivesCheck;
                MakeMoveMate(e);
                if (LeavesKingInCheck(e)) {
                    UnmakeMove(e);
                    break;
                }
            } else {
                // Castling, en passant and promotion: seen after the move.
                MakeMoveMate(e);
                if (LeavesKingInCheck(e)) {
                    UnmakeMove(e);
                    break;
                }
                if (GivesDirectCheck(e) || GivesCheckAfterMove(e)) {
                    e.MoveFlags |= MfGivesCheck;
                } else if (lastPly) {
                    p->Best = std::max(p->Best, 0);
                    UnmakeMove(e);
                    break;
                }
            }
            e.Game.NodeCount.fetch_add(1, std::memory_order_relaxed);
            step = Step::Enter;
            break;
        }

        case Step::BackUp: {
            step = Step::Moves;
            int g = v;
            if (g <= p->Best)
                break;
            if (g > MateBound)
                --g;
            p->Best = g;
            p->BestFrom = static_cast<std::uint8_t>(e.FromSquare);
            p->BestTo = static_cast<std::uint8_t>(e.ToSquare);
            if (g > p->Bound) {
                p->Bound = g;
                if ((p - 1)->Bound >= -g) {
                    RecordCutoff(e, p);
                    step = Step::Leave;
                    break;
                }
            }
            if (p->Ply < PvFrames - 2)
                TakeLine(p, RecordOfMove(e, e.MoveFlags & MfGivesCheck), p + 1);
            if (g > MateBound) // the first mate ends the mating side's node
                step = Step::Leave;
            break;
        }

        case Step::Leave: {
            if (!LeaveFrame(e, root))
                return;
            v = -p->Best;
            if (Stopped(e)) {
                UnwindToRoot(e, false);
                return;
            }
            step = Step::BackUp;
            break;
        }
        }
    }
}

// One pass over the root moves (the root frame's Depth is the pass's
// Iteration); true when a mate was found: the root frame then holds it, not
// yet lowered by the final correction.
bool MateRoot(engs &e)
{
    GameState &g = e.Game;
    PlyFrame *root = RootFrame(e);
    PlyFrame *first = FrameAt(e, 1);
    const int rootFlags = root->Flags;
    for (int i = 0; i < g.RootCount; ++i) {
        if (Stopped(e))
            return false;
        g.RootIndex = i;
        first->BestFrom = NoSquare;
        e.Cur = root;
        e.MoveFlags = rootFlags & ~(MfEvasionBelow | MfDoublePush | MfGivesCheck);
        e.FromSquare = g.RootMoves[i] >> 8;
        e.ToSquare = g.RootMoves[i] & 0xFF;
        if (!ValidateMove(e))
            continue;
        if (IsPromotion(g.RootSpecials[i]))
            e.MoveSpecial = g.RootSpecials[i];
        e.GenCode = GenHashMove;
        MakeMoveMate(e);
        if (LeavesKingInCheck(e)) { // root moves are legal; this only guards
            UnmakeMove(e);
            continue;
        }
        if (GivesDirectCheck(e) || GivesCheckAfterMove(e))
            e.MoveFlags |= MfGivesCheck;
        MateNode(e);
        const bool check = e.MoveFlags & MfGivesCheck;
        UnmakeMove(e);
        root->Flags = rootFlags;
        if (Stopped(e))
            return false;
        if (first->Best < -MateBound) {
            root->Best = -first->Best;
            root->PvBuffer[0] = RecordOfMove(e, check);
            const int k = std::min<int>(first->PvCount, PvLength - 1);
            std::copy(first->PvBuffer, first->PvBuffer + k, root->PvBuffer + 1);
            root->PvCount = static_cast<std::uint8_t>(k + 1);
            root->BestFrom = static_cast<std::uint8_t>(e.FromSquare);
            root->BestTo = static_cast<std::uint8_t>(e.ToSquare);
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
    e.MateScoresInMoves = true;
    for (int pass = 0; pass <= depth; ++pass) {
        e.Iteration = 2 * pass;
        root->Depth = e.Iteration;
        const bool found = MateRoot(e);
        if (Stopped(e))
            break;
        e.Game.BestScore = root->Best;
        if (found) {
            --root->Best;
            e.Game.BestScore = root->Best;
            break;
        }
        ReportThinking(e, ' ');
    }
    e.MateScoresInMoves = false;
}

} // namespace ostrel
