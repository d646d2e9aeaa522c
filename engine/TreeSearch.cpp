/*
 * Searches the tree below one root move depth first, in negamax form: each frame holds values from
 * the view of its own side to move, and they change sign on the way up. Moves near or below the
 * horizon must justify themselves through the static tests of Tactics, while recaptures, check
 * evasions and some strong moves gain depth. Best is the best value found so far, and Bound is the
 * value a move has to beat. The move in hand lives in engs fields, so those fields and MoveFlags
 * must match the current frame whenever a helper is called.
 */
#include "engine/TreeSearch.h"

#include "engine/Board.h"
#include "engine/CommandLoop.h"
#include "engine/EndgameDB.h"
#include "engine/Evaluate.h"
#include "engine/Game.h"
#include "engine/Hash.h"
#include "engine/MoveGen.h"
#include "engine/SearchFrames.h"
#include "engine/Tactics.h"
#include "engine/Time.h"

#include <algorithm>
#include <chrono>
#include <thread>

// The walk is a loop over four steps instead of recursion:
//   Enter   a move has just been made from the current frame p: score it,
//           extend it, decide whether to search it (futility, quiescence
//           rules), and either push the child frame or value it on the spot;
//   Moves   the next legal move of the current node;
//   BackUp  a move of p has been taken back with value v for p;
//   Leave   the current node is done: store it, pop to the parent.
// All state lives in the frames and the fields of engs, so a stop can leave
// from any point after taking the moves below the root back.

namespace ostrel {

namespace {

enum class Step { Enter, Moves, BackUp, Leave };
// Descend searches the child, Drop forgets the move after any value it has was stored, Static has
// StaticValue judge it, and Prune treats it as failing low unless chtree overrules that.
enum class Act { Descend, Drop, Static, Prune };

// Both masks are one less than a power of two, and this one must contain all bits of kClockMask,
// because the full poll is only reached through the clock test.
constexpr int kPollMask = 16383;
// The clock is read more often than the rest is polled: with little time
// left a stop must not wait for 16384 nodes.
constexpr int kClockMask = 1023;

// The parent's bound seen from this side: a value that reaches it cuts the node off.
int Upper(const PlyFrame *p) { return -(p - 1)->Bound; }

// The low four bits name the victim in the enemy list; castling uses them too and has to be
// excluded.
bool IsCapture(int special) { return (special & 0x0F) != 0 && !IsCastle(special); }

// Capping at 2^30 keeps the growing history keys from overflowing an int.
void AddKey(int &key, int step) { key = std::min(key + step, 1 << 30); }
// The checks made every 1024 nodes (the clocks) and, with `full`, every
// 16384 (the console keys and the rest of ThinkDelay); true to stop.
bool Poll(engs &e, bool full)
{
    if (full) {
        int key = PollConsoleKey();
        if (key == 27)
            FatalError("ESCKey in chtree\n");
        if (key == 'g') {
            e.MoveNow = true;
            return true;
        }
    }
    const GameState &g = e.Game;
    const std::int64_t elapsed = ElapsedMs(e);
    const std::int64_t hard = g.HardLimit;
    // Time modes 24 to 31, such as a fixed time per move, obey the hard limit even when it is not
    // the engine's turn.
    if (g.TimeMode >= 24 && g.TimeMode <= 31 && elapsed >= hard && !(e.ModeFlags & MdAnalyze) &&
        g.NodeLimit != 0xFFFFFFFFu) {
        e.MoveNow = true;
        return true;
    }
    // The budget ends the search here only during the first root move and without a fail low;
    // between root moves CheckRootTime looks after it. The hard limit holds throughout.
    if ((e.GameFlags & GfEngineToMove) &&
        (elapsed >= hard || (g.RootIndex == 0 && !g.FailLowMark && elapsed >= g.TimeBudget))) {
        e.MoveNow = true;
        return true;
    }
    if (full && g.ThinkDelay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(g.ThinkDelay));
    return false;
}

// Futility with threat detection for a quiet move at depth >= 0 (or an
// evasion marked 0x01): true when the move is to be searched.
bool KeepQuietMove(engs &e, PlyFrame *p, int score, int d)
{
    // No threat is needed if the static score already reaches the bound, or in the frames before
    // ThreatFrame.
    if (!(score < p->Bound && p >= e.ThreatFrame))
        return true;
    // The margin is what the move lacks to reach the bound. The detectors in Tactics read it from
    // ThreatMargin, so every change below is written back there.
    int margin = p->Bound - score;
    e.ThreatMargin = margin;
    // While the node has no value yet, a move lacking 25 or less is searched anyway.
    if (p->Best == NoScore && margin <= 25)
        return true;
    const int mover = MoverIndex(e), type = e.PieceType[mover], to = e.ToSquare;
    bool reason = MoveThreatens(e);
    if (!reason && p <= e.FrameN1) {
        if (p < e.FrameN1) {
            if (type != Pawn && type != King) {
                // A piece that may be lost on its new square must threaten more: with a margin of
                // 20 and a loss of 62 the margin becomes 20 + 31 = 51. The tests against 26 below
                // use the raised margin.
                margin += ExchangeLoss(e, to, mover) >> 1;
                e.ThreatMargin = margin;
            }
            const int enemyQueen = e.OtherSide + 1;
            const PlyFrame *last = p - 1;
            const int corner = e.SideToMove == White ? 0x70 : 0x00;
            // Special patterns, tried only before FrameN1: a pin, a queen two squares from an
            // enemy queen that has just entered this side's corner, a coming knight fork, kings
            // facing each other two squares apart, or a pawn move on a storm file.
            if ((type == Bishop || type == Rook) && margin < 26 && PinsAgainstTarget(e, mover))
                reason = true;
            else if (type == Queen && e.PieceType[enemyQueen] == Queen && e.PieceSquare[enemyQueen] == corner &&
                     last->To == corner && Distance(to, corner) == 2)
                reason = true;
            else if (type == Knight && p < e.FrameN2 && KnightForkThreat(e, d))
                reason = true;
            else if ((type == King || type == Pawn) && margin < 26) {
                if (type == King && (e.EvalPhase & 0x40) && Distance(e.PieceSquare[White], e.PieceSquare[Black]) == 2)
                    reason = true;
                if (type == Pawn && (e.StormFiles[Side(e.OtherSide)] & (1 << File(to))))
                    reason = true;
            }
        } else {
            // At FrameN1 itself the patterns are skipped and only a threat worth 78 more will do.
            margin += 78;
            e.ThreatMargin = margin;
        }
        if (!reason)
            reason = CreatesThreat(e);
    }
    if (reason)
        return true;
    // A queen threat counts only if the queen is not lost on its new square.
    if (type == Queen && (QueenNearKingThreat(e, mover) || QueenEntrySquare(e)))
        return PawnThreatLoss(e, to, mover) == 0;
    if (type == Rook && RookEdgeThreat(e)) {
        // A rook that would be lost ends the matter here, without trying the later tests.
        if (PawnThreatLoss(e, to, mover) != 0)
            return false;
        e.MoveFlags |= MfThreatKept;
        return true;
    }
    if (type != Queen && (SupportsQueenAttack(e, type) || (e.MoveSpecial != 0 && DiscoversOnKing(e)))) {
        e.MoveFlags |= MfThreatKept;
        return true;
    }
    return (e.EvalPhase & 0x80) && PawnPromotionThreat(e, d);
}

// The rules for a move whose child would lie below the horizon (d < 0).
// May change d (a threat searched one ply more) and score (small bonuses).
Act ShallowMove(engs &e, PlyFrame *p, int &score, int &d, bool givesCheck)
{
    const int mover = MoverIndex(e), type = e.PieceType[mover], to = e.ToSquare;
    const int captured = e.CaptureValue;
    const PlyFrame *last = p - 1;
    // Indices 16 to 47 are pieces of the two colours; anything else means that the previous frame
    // holds no usable mover, and 0 stands for that.
    const int lastPiece = (last->Piece >= 16 && last->Piece < 48) ? last->Piece : 0;
    const int lastValue = lastPiece ? e.PieceValue[lastPiece] : 0;
    // True if the move attacks the piece the opponent has just moved, without having captured it.
    auto hitsLastMover = [&]() {
        return d > -3 && to != last->To && lastPiece && OnBoard(last->To) && PieceAttacksSquare(e, last->To, mover);
    };
    if (!(e.MoveFlags & MfFullWidth)) { // p is a quiescence node
        // The static score already beats the bound. Captures of at least equal value are searched
        // at once; other moves are dropped if they lose more than they capture, except for pawn
        // and king moves and checks that hit something.
        if (score > p->Bound) {
            if (captured >= e.PieceValue[mover])
                return Act::Descend;
            if (givesCheck && ((e.PieceValue[mover] <= lastValue && hitsLastMover()) || ChecksAndHitsQueen(e)))
                return Act::Descend;
            if (type != Pawn && type != King && ExchangeLoss(e, to, mover) > captured)
                return Act::Drop;
            return Act::Descend;
        }
        // The score does not beat the bound: quiet moves and captures are only valued, and a check
        // is searched if it costs nothing or attacks something worthwhile.
        if (!givesCheck)
            return Act::Static;
        if (captured >= e.PieceValue[mover] || ExchangeLoss(e, to, mover) <= captured || ChecksAndHitsQueen(e) ||
            (p->Bound - score < lastValue && hitsLastMover()))
            return Act::Descend;
        return Act::Static;
    }
    // A full-width node.
    if (e.MoveFlags & MfEvasionBelow)
        return KeepQuietMove(e, p, score, d) ? Act::Descend : Act::Prune;
    if (givesCheck)
        return Act::Descend;
    // Short of a cut-off, the move may still earn credit for a threat or a pin.
    if (score < Upper(p)) {
        bool bonus = true;
        if (d == -1) {
            e.ThreatMargin = p->Bound - score + 13;
            // The threat counts only if the piece making it can stay where it is without loss;
            // queens and kings are left out.
            auto threatens = [&e](int piece, int square) {
                int t = e.PieceType[piece];
                if (t != Knight && t != Bishop && t != Rook && t != Pawn)
                    return 0;
                int r = ThreatTest(e, piece, square);
                return (r != 0 && ExchangeLoss(e, square, piece) == 0) ? r : 0;
            };
            if (int r = threatens(mover, to)) {
                // A strong threat lifts the child from depth -1 to 0; a weaker one is searched at
                // -1.
                d = r == 1 ? 0 : -1;
                return Act::Descend;
            }
            if (p->Ply >= 2) {
                // The piece this side moved two plies ago may hold a threat of its own, provided
                // it is still on the board and is not the one that has just moved.
                const int own = (p - 2)->Piece;
                if (own >= 16 && own < 48 && own != mover && (own & 0x30) == e.SideToMove &&
                    e.PieceSquare[own] != NotOnBoard) {
                    if (int r = threatens(own, e.PieceSquare[own])) {
                        if (e.PieceType[own] == Pawn) {
                            d = r == 1 ? 0 : -1;
                            return Act::Descend;
                        }
                        // An officer's standing threat adds 8 points instead of a search, and
                        // takes the place of the pin bonus.
                        score += 8;
                        bonus = false;
                    }
                }
            }
        }
        if (bonus)
            score += PinBonus(e);
    }
    // Not enough even with the bonuses: the static score becomes the move's value. This also keeps
    // Best from staying at NoScore, which chtree would read as a node without legal moves. The
    // root is exempt.
    if (p != FrameAt(e, 0) && score <= p->Bound) {
        if (score > p->Best) {
            p->Best = score;
            p->BestFrom = static_cast<std::uint8_t>(e.FromSquare);
            p->BestTo = static_cast<std::uint8_t>(e.ToSquare);
        }
        return Act::Drop;
    }
    return Act::Descend;
}

// A move valued without search from the static score.
void StaticValue(engs &e, PlyFrame *p, int score)
{
    // The move must also beat what the same side already has two and four plies up, or it cannot
    // matter there; this saves the exchange estimate.
    if (score <= p->Best || (p->Ply >= 2 && score <= (p - 2)->Best) || (p->Ply >= 4 && score <= (p - 4)->Best))
        return;
    const int mover = MoverIndex(e);
    // A king move has already passed the legality test, so the king has nothing to lose on its
    // square. ShallowMove asks for a static value only when the score is not above Bound, so the
    // result cannot cause a cut-off.
    int value = score - (e.PieceType[mover] == King ? 0 : ExchangeLoss(e, e.ToSquare, mover));
    if (value > p->Best) {
        p->Best = value;
        p->BestFrom = static_cast<std::uint8_t>(e.FromSquare);
        p->BestTo = static_cast<std::uint8_t>(e.ToSquare);
    }
}

// Killers, countermove and history keys after a cut-off by the move in hand.
void RecordCutoff(engs &e, PlyFrame *p)
{
    GameState &g = e.Game;
    const bool inCheck = e.MoveFlags & MfInCheck;
    const int special = e.MoveSpecial;
    const int from = e.FromSquare, to = e.ToSquare;
    if ((special & 0x7F) == 0) {
        const PlyFrame *last = p - 1;
        if (OnBoard(last->From) && OnBoard(last->To))
            e.CounterMoves[64 * Sq64(last->To) + Sq64(last->From) + (e.SideToMove == White ? 4096 : 0)] =
                MoveWord(from, to);
        if (!inCheck)
            AddKey(g.MoverKeys[e.MovePiece], p->HistoryStep);
        // A move that is already the first killer is not shifted down, so the two slots do not
        // fill with the same move.
        if (p->Killer1From != from || p->Killer1To != to) {
            p->Killer2From = p->Killer1From;
            p->Killer2To = p->Killer1To;
            p->Killer1From = from;
            p->Killer1To = to;
        }
    } else if (IsCapture(special) && !IsEnPassant(special) && !IsPromotion(special) && !inCheck) {
        // Captures credit the victim rather than the mover; BuildVictimOrder sorts by these keys.
        AddKey(g.VictimKeys[e.OtherSide + (special & 0x0F)], p->HistoryStep);
    }
}

// Whether the current node's generator still holds a legal move (with
// `sameSquareCapture`, a legal capture on that square among the captures
// still to come). Looks ahead and puts the generator back as it was.
bool GeneratorHolds(engs &e, PlyFrame *p, int sameSquareCapture = -1)
{
    // The generator keeps its place in the frame and the move in hand in engs, so both are copied.
    // A further field that NextMove changes has to be added here and to the restoring lines below.
    const PlyFrame saved = *p;
    const int code = e.GenCode, flags = e.MoveFlags, from = e.FromSquare, to = e.ToSquare;
    const int piece = e.MovePiece, special = e.MoveSpecial, pending = e.HashMovePending;
    const int margin = e.ThreatMargin, captureValue = e.CaptureValue;
    bool found = false;
    for (;;) {
        const int c = NextMove(e);
        if (c == GenEnd)
            break;
        e.GenCode = c;
        const bool capturePhase =
            c == GenCapture || c == GenKingTakes || c == GenHashMove || (c >= GenEpRight && c <= GenPromotionPush);
        // Past the capture phases no capture on the square is expected, so the look ahead ends.
        if (sameSquareCapture >= 0 && !capturePhase)
            break;
        if (sameSquareCapture >= 0 && (!IsCapture(e.MoveSpecial) || e.ToSquare != sameSquareCapture))
            continue;
        // Legality is known only once the move is on the board, so it is made and taken back at
        // once.
        MakeMove(e);
        const bool legal = !LeavesKingInCheck(e);
        UnmakeMove(e);
        if (legal) {
            found = true;
            break;
        }
    }
    *p = saved;
    e.GenCode = code;
    e.MoveFlags = flags;
    e.FromSquare = from;
    e.ToSquare = to;
    e.MovePiece = piece;
    e.MoveSpecial = special;
    e.HashMovePending = pending;
    e.ThreatMargin = margin;
    e.CaptureValue = captureValue;
    return found;
}

// Gives back a re-search's extra depth and shifted limit frames.
void EndReSearch(engs &e, PlyFrame *p)
{
    if (e.MoveFlags & MfDepthRaised)
        --p->Depth;
    if (e.MoveFlags & MfFramesShifted) {
        --e.ThreatFrame;
        --e.FrameN1;
        --e.FrameN2;
    }
    // Clearing the flags makes a second call do nothing, which matters because both Moves and
    // BackUp call this.
    e.MoveFlags &= ~(MfDepthRaised | MfFramesShifted);
}

bool OwnQueenOnBoard(const engs &e)
{
    const int q = e.SideToMove + 1;
    return e.PieceType[q] == Queen && e.PieceSquare[q] != NotOnBoard;
}

// Gives -1 for a move that captures nothing, so that comparing it with a piece type never matches.
int VictimType(const engs &e, int special, int victimColour)
{
    return IsCapture(special) ? e.PieceType[victimColour + (special & 0x0F)] : -1;
}

// The two re-search extensions, asked when a move of p (taken back, value v)
// beats p's bound: an evasion that alone saves a lost node, and a strong
// capture. True when the move is to be searched again one ply deeper.
bool WantsReSearch(engs &e, PlyFrame *p, int v)
{
    // Set for moves valued without a search and for the re-search itself, so neither is extended
    // again.
    if (e.MoveFlags & MfValued)
        return false;
    const PlyFrame *last = p - 1;
    const int upper = Upper(p);
    if (e.MoveFlags & MfInCheck) {
        // Applies only while every evasion tried so far gets mated and this one does not.
        if (p->Best >= -MateBound || p->Depth <= -3 || last->Bound >= MateBound || v <= -MateBound || p >= e.MaxFrame ||
            e.Iteration < 3)
            return false;
        if (p->Depth == -2 && (e.EvalPhase & 0x80))
            return false;
        if (p->Ply < 4 || !OwnQueenOnBoard(e))
            return false;
        if (VictimType(e, e.MoveSpecial, e.OtherSide) == Queen && VictimType(e, last->Special, e.SideToMove) != Queen)
            return false;
        // A further legal evasion would mean that this one is not forced.
        return !GeneratorHolds(e, p);
    }
    if (!IsCapture(e.MoveSpecial) || p->Depth < 1 || v <= -MateBound)
        return false;
    const bool near = p <= e.FrameN2Cap[0];
    // With Best at 100 and upper at 150, a value of 114 is enough inside the window. From 150 on
    // the lead must exceed 19, and the node must lie no further than the first FrameN2Cap entry.
    if (!((v < upper && v > p->Best + 13) || (v >= upper && v > p->Best + 19 && near)))
        return false;
    const int victim = e.OtherSide + (e.MoveSpecial & 0x0F);
    const int mover = e.MovePiece;
    if (!IsCapture(last->Special)) {
        const int victimType = e.PieceType[victim];
        // After a quiet move by the opponent, only a queen taking an undefended officer other than
        // a queen qualifies.
        if (e.PieceType[mover] != Queen || victimType == Queen || victimType == Pawn)
            return false;
        if (SquareAttacked(e, e.ToSquare)) // the victim was defended
            return false;
    } else {
        const int theirVictim = e.SideToMove + (last->Special & 0x0F);
        // An even recapture is not extended here; Enter already keeps the depth for recaptures.
        if (e.ToSquare == last->To && e.PieceValue[victim] == e.PieceValue[theirVictim])
            return false;
        if (v >= upper && e.ToSquare != last->To)
            return false;
        if (e.PieceType[theirVictim] == Queen && OwnQueenOnBoard(e))
            return false;
    }
    return !GeneratorHolds(e, p, e.ToSquare);
}

int OfficerCount(const engs &e, int colour)
{
    int n = 0;
    for (int i = colour + 1; i <= e.LastOfficer[Side(colour)]; ++i)
        n += e.PieceSquare[i] != NotOnBoard;
    return n;
}

} // namespace

// A 32-bit xorshift step giving 0 to 32767. The state must not be zero, because zero would stay
// zero for ever.
int SearchRandom(engs &e)
{
    std::uint32_t x = e.Game.RandomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    e.Game.RandomState = x;
    return static_cast<int>((x >> 16) & 0x7FFF);
}

// Decides whether the side to move, which believes it is ahead, can still win, and writes the
// verdict to p->Best. A true result means only that Best was settled, perhaps as a win, so callers
// must read Best again. The move in hand has been taken back, but its fields are still looked at.
bool DrawnEnding(engs &e, PlyFrame *p)
{
    const GameState &g = e.Game;
    // A draw by the fifty-move count needs the root's pawn placement and no special move in any
    // frame from the root down to this one.
    if (p->Ply >= g.FiftyFrame && std::equal(e.PawnRows, e.PawnRows + 16, g.RootPawnRows)) {
        bool special = false;
        for (PlyFrame *f = FrameAt(e, 0); f < p && !special; ++f)
            special = f->Special != 0;
        if (!special) {
            p->Best = 0;
            return true;
        }
    }
    const int me = e.SideToMove, them = e.OtherSide;
    int pawns = 0, pawnSquare = -1, weight = 0, officers = 0;
    for (int i = e.LastPiece[Side(me)]; i > me; --i) {
        if (e.PieceSquare[i] == NotOnBoard)
            continue;
        switch (e.PieceType[i]) {
        case Pawn:
            ++pawns;
            pawnSquare = e.PieceSquare[i];
            break;
        case Knight:
            weight += 48;
            ++officers;
            break;
        case Bishop:
            weight += 80;
            ++officers;
            break;
        default:
            weight += 128;
            ++officers;
            break;
        }
    }
    if (pawns == 0) {
        // Without pawns 128 is enough to win: knight and bishop make 48 + 80 = 128, while two
        // knights make 96 and are a draw. A lone minor piece at ply 1 is left undecided.
        if (weight >= 128 || (weight < 81 && officers == 1 && p->Ply == 1))
            return false;
        p->Best = 0;
        return true;
    }
    if (pawns > 1 || officers > 0)
        return false;
    // The rest covers king and one pawn against a bare king.
    for (int i = them + 1; i <= e.LastPiece[Side(them)]; ++i)
        if (e.PieceSquare[i] != NotOnBoard)
            return false;
    const int push = PawnPush(me);
    const int defender = e.PieceSquare[them];
    const bool edgeRank = Row(defender) == 0 || Row(defender) == 7;
    // A king directly in front of the pawn holds the draw. One two squares ahead does so too,
    // unless it already stands on an edge row.
    if (defender == pawnSquare + push) {
        p->Best = 0;
        return true;
    }
    if (defender == pawnSquare + 2 * push) {
        if (edgeRank)
            return false;
        p->Best = 0;
        return true;
    }
    if (defender == pawnSquare + 3 * push) {
        // The king steps in front of its pawn and faces the defender two squares away, with the
        // defender to move. With a white pawn on 0x44, the king goes to 0x34 against a king on
        // 0x14. This counts as winning, worth at least 78.
        if (e.MovePiece == me && e.ToSquare == pawnSquare + push) {
            if (p->Best < 78)
                p->Best = 78;
            return true;
        }
        if (edgeRank)
            return false;
        p->Best = 0;
        return true;
    }
    return false;
}

// Expects the root move to be already made, with delta being what MakeMove returned for it. The
// walk ends when LeaveFrame reports the root done, when a stop unwinds to the root, or when the
// root move is pruned; in that last case it is still on the board on return. Results are left in
// the frames.
void chtree(engs &e, int delta)
{
    GameState &g = e.Game;
    PlyFrame *const root = FrameAt(e, 0);
    Step step = Step::Enter;
    int v = 0;
    bool searched = false; // the value being backed up comes from a searched child
    for (;;) {
        // Read anew for each step, because entering and leaving a child moves Cur.
        PlyFrame *p = e.Cur;
        switch (step) {
        case Step::Enter: {
            const std::uint32_t nodes = g.NodeCount.fetch_add(1) + 1;
            if (e.AbortSearch || ((nodes & kClockMask) == 0 && Poll(e, (nodes & kPollMask) == 0))) {
                UnwindToRoot(e, true);
                return;
            }
            SaveMoveInHand(e, p);
            const int mover = MoverIndex(e);
            // The running score is kept from the mover's view, so the previous one is subtracted:
            // with delta 5, a square value of 4, a capture of 78 and a previous score of 30 it is
            // 5 + 4 + 78 - 2 - 30 = 55. EvalDynamic is added only to the local score, so it does
            // not pile up from ply to ply.
            p->MoveScore = delta + PieceSquareValue(e, mover, e.ToSquare) + e.CaptureValue - 2 - (p - 1)->MoveScore;
            int score = p->MoveScore + EvalDynamic(e);
            const bool inCheck = e.MoveFlags & MfInCheck;
            const PlyFrame *last = p - 1;
            int d = p->Depth - 1;
            if (!inCheck) {
                // Taking back a piece of equal value on the square of the last capture costs no
                // depth; pawns are excepted.
                if (d > -2 && e.ToSquare == last->To && IsCapture(last->Special) && e.CaptureValue != PawnUnits &&
                    e.CaptureValue == e.PieceValue[e.SideToMove + (last->Special & 0x0F)])
                    d = p->Depth; // recapture
            } else if (p != root) {
                if (e.ToSquare != last->To)
                    d = p->Depth; // check evasion
                if (p->Depth == -2 && last->Piece >= 16 && last->Piece < 48 && e.PieceType[last->Piece] == Queen &&
                    last->To == (p - 2)->To)
                    d = -1;
                // ShallowMove hands such an evasion to KeepQuietMove, and the mark also keeps the
                // child from standing pat.
                if (p->Depth == -1 && score < Upper(p))
                    e.MoveFlags |= MfEvasionBelow;
            }
            bool givesCheck = false, discovered = false;
            const int type = e.PieceType[mover];
            // A king gives no direct check by moving, except through the rook when it castles.
            if (!(type == King && !IsCastle(e.MoveSpecial)) && GivesDirectCheck(e)) {
                givesCheck = true;
            } else if (GivesCheckAfterMove(e)) {
                givesCheck = discovered = true;
            }
            if (givesCheck)
                e.MoveFlags |= MfGivesCheck;
            Act act = Act::Descend;
            // A check given only by uncovering a line skips all pruning.
            if (!discovered) {
                if (d >= 0) {
                    if (!inCheck && !givesCheck && !KeepQuietMove(e, p, score, d))
                        act = Act::Prune;
                } else {
                    act = ShallowMove(e, p, score, d, givesCheck);
                }
            }
            if (act == Act::Prune && e.HashMovePending >= 2)
                act = Act::Descend;
            if (act == Act::Prune) {
                if (p == root) {
                    // The first root move is always searched, as there is nothing yet to fall back
                    // on. For a later one the child's Best is set so that its negation reads as
                    // NoScore.
                    if (root->Best != NoScore) {
                        // The root move keeps no value this iteration.
                        PlyFrame *first = p + 1;
                        first->Best = -NoScore;
                        first->BestFrom = NoSquare;
                        first->PvCount = 0;
                        return;
                    }
                    act = Act::Descend;
                } else {
                    // The pruned move is credited with just under the bound. Best thereby leaves
                    // NoScore, which at the end of the moves would mean mate or stalemate.
                    p->Best = std::max(p->Best, p->Bound - 1);
                    act = Act::Drop;
                }
            }
            if (act == Act::Static) {
                StaticValue(e, p, score);
                act = Act::Drop;
            }
            if (act == Act::Drop) {
                UnmakeMove(e);
                step = Step::Moves;
                break;
            }
            // Descend.
            if (p >= e.MaxFrame) {
                e.MoveFlags |= MfValued;
                v = score - ExchangeLoss(e, e.ToSquare, mover);
                UnmakeMove(e);
                searched = false;
                step = Step::BackUp;
                break;
            }
            p->NodeScore = score;
            PlyFrame *c = EnterChild(e, p, d);
            if (d < 0 && !givesCheck && !(p->Flags & MfEvasionBelow)) {
                // The child's side may decline to move and keep the static score. Clearing
                // MfFullWidth makes it a quiescence node.
                c->Best = -score; // stand pat
                c->Bound = std::max(c->Bound, -score);
                e.MoveFlags = 0;
            } else {
                e.MoveFlags = MfFullWidth | (givesCheck ? MfInCheck : 0);
                if (d >= -2 && HashProbe(e)) {
                    step = Step::Leave;
                    break;
                }
                // In the late endgame, after a capture or a promotion, the
                // databases may settle the child.
                if ((e.EvalPhase & 0x40) && (p->Special & 0x47) && (c < e.ThreatFrame || score < Upper(p)) &&
                    ProbeEndgameDB(e)) {
                    c->PvCount = 0;
                    e.MoveFlags |= MfStoreExact;
                    step = Step::Leave;
                    break;
                }
                // Set only once the hash table and the databases have not settled the child; it
                // marks that no legal move has been found yet.
                c->Best = NoScore;
            }
            StartMoves(e);
            step = Step::Moves;
            break;
        }

        case Step::Moves: {
            if (e.MoveFlags & (MfDepthRaised | MfFramesShifted))
                EndReSearch(e, p); // a re-searched move that was not searched after all
            e.MoveFlags &= ~MfValued;
            const int code = NextMove(e);
            if (code == GenEnd) {
                if (p->Best == NoScore) {
                    const bool mated = e.MoveFlags & MfInCheck;
                    // Adding the ply makes a later mate less bad for the side mated: at ply 5 it
                    // scores two points above one at ply 3, so the other side prefers the quicker
                    // mate.
                    p->Best = mated ? NoScore + p->Ply : 0;
                    SetMarker(p, mated ? 0xFF : 0xFE);
                }
                step = Step::Leave;
                break;
            }
            e.GenCode = code;
            // Leaving the switch with the step unchanged goes on to the next move, as it does for
            // an illegal move below.
            if (HashMoveMetAgain(e, p, code))
                break;
            delta = MakeMove(e);
            if (LeavesKingInCheck(e)) {
                UnmakeMove(e);
                break;
            }
            if (p->Ply >= 2 && !IsCapture(e.MoveSpecial)) {
                const PlyFrame *a = p - 1, *b = p - 2, *a3 = p - 3;
                // Both this side's move and the opponent's last one undo the moves two plies
                // before them, with no capture among the earlier ones, so the value is a draw.
                if (e.FromSquare == b->To && e.ToSquare == b->From && a->From == a3->To && a->To == a3->From &&
                    !IsCapture(b->Special) && !IsCapture(a3->Special)) {
                    // Moving back and forth: the position repeats.
                    e.MoveFlags |= MfValued;
                    UnmakeMove(e);
                    v = 0;
                    searched = false;
                    step = Step::BackUp;
                    break;
                }
            }
            step = Step::Enter;
            break;
        }

        case Step::BackUp: {
            step = Step::Moves;
            // Must be read before EndReSearch clears the flag.
            const bool reSearched = e.MoveFlags & MfDepthRaised;
            EndReSearch(e, p);
            if (v <= p->Best)
                break;
            // The first value is not stored: the deeper search gives the one that counts, and a
            // move already re-searched is not tried again.
            if (v > p->Bound && !reSearched && WantsReSearch(e, p, v)) {
                // The same move once more, one ply deeper.
                ++p->Depth;
                e.MoveFlags |= MfDepthRaised | MfValued;
                // Moving the three limit frames one ply further lets the threat tests reach as
                // deep as before relative to the added depth. It is not done when the parent's
                // move has already shifted them, nor without room at the end of the frames.
                if (!(e.MoveFlags & MfInCheck) && p <= e.FrameN2Cap[0] && !((p - 1)->Flags & MfFramesShifted) &&
                    e.ThreatFrame < FrameAt(e, FrameCount - 2)) {
                    ++e.ThreatFrame;
                    ++e.FrameN1;
                    ++e.FrameN2;
                    e.MoveFlags |= MfFramesShifted;
                }
                delta = MakeMove(e);
                step = Step::Enter;
                break;
            }
            p->Best = v;
            if ((e.EvalPhase & 0x40) && v > 0 && v < MateBound && OfficerCount(e, e.SideToMove) < 3) {
                // May replace the value just stored, so v is read back and can then fail to beat
                // the bound.
                DrawnEnding(e, p);
                v = p->Best;
            }
            p->BestFrom = static_cast<std::uint8_t>(e.FromSquare);
            p->BestTo = static_cast<std::uint8_t>(e.ToSquare);
            // The child's line is appended only after a real search; otherwise p + 1 still holds
            // the line of some earlier move.
            if (p->Ply < PvFrames - 2)
                TakeLine(p, RecordOfMove(e, e.MoveFlags & MfGivesCheck), searched ? p + 1 : nullptr);
            if (v > p->Bound) {
                p->Bound = v;
                // The opponent already has something better higher up, so the remaining moves need
                // no look.
                if (v >= Upper(p)) {
                    RecordCutoff(e, p);
                    step = Step::Leave;
                }
            }
            break;
        }

        case Step::Leave: {
            if (!LeaveFrame(e, root))
                return;
            // p still names the frame just left, while the next round reads the parent from Cur;
            // the sign changes with the side.
            v = -p->Best;
            searched = true;
            step = Step::BackUp;
            break;
        }
        }
    }
}

} // namespace ostrel
