/*
 * Hands out a node's moves one at a time, so a search that cuts off early spends nothing on moves
 * it did not reach, and counts move trees with the same generator. NextMove is a resumable state
 * machine: GenCode, the code of the last move given out, selects the stage, and the frame's
 * GenPos, GenSaved and GenScratch hold the place inside it. StartMoves comes first at a node; the
 * caller then stores each returned code in GenCode and takes the move back before asking again. A
 * move may leave its own king in check, so the caller tests for that after making it.
 */
#include "engine/MoveGen.h"

#include "engine/Board.h"
#include "engine/PreEval.h"

#include <array>
#include <cstring>

namespace ostrel {

namespace {

// The next empty square the piece on `sq` reaches, resuming where the frame's
// generator left off (direction GenSaved, last square GenScratch); -1 once
// its directions are done. A step piece takes one square per direction.
inline int NextQuietSquare(const engs &e, PlyFrame *f, int sq, const int *dirs, bool slider)
{
    // A GenScratch of -1 means the direction has not been started, so the step is measured from
    // the piece itself; a zero ends the list. A slider on 0x00 with direction +1 gets 0x01, then
    // 0x02 from the saved 0x01, until a piece or the edge turns it to the next direction.
    while (dirs[f->GenSaved]) {
        // A step piece with a saved square has used up this direction. Resetting GenScratch makes
        // the next step start from the piece again and not from the square it reached.
        if (!slider && f->GenScratch >= 0) {
            ++f->GenSaved;
            f->GenScratch = -1;
            continue;
        }
        int s = (f->GenScratch >= 0 ? f->GenScratch : sq) + dirs[f->GenSaved];
        if (!OnBoard(s) || e.SearchBoard[s]) {
            ++f->GenSaved;
            f->GenScratch = -1;
            continue;
        }
        f->GenScratch = s;
        return s;
    }
    return -1;
}

// Phases live only inside one call of NextMove. Between calls the move code stands in for them, so
// a new kind of move also needs a case in the switch that turns codes back into phases.
// Transitions are assigned explicitly; the order of the names here has no effect.
enum Phase {
    PhStart,
    PhCapturesBegin,
    PhCapturesVictim,
    PhCapturesAttacker,
    PhPromoNext,
    PhEpRight,
    PhEpLeft,
    PhPromoPushBegin,
    PhPromoPush,
    PhKiller1,
    PhKiller2,
    PhCounter,
    PhCastleShort,
    PhCastleLong,
    PhDoublePushBegin,
    PhDoublePush,
    PhSinglePushBegin,
    PhSinglePush,
    PhQuietBegin,
    PhQuiet,
    PhChecksBegin,
    PhChecks,
};

// Differences that are the sum of two knight jumps (not 0).
constexpr std::array<bool, 256> MakeTwoJumps()
{
    // Two jumps add up to a value from -66 to 66, so the offset of 128 keeps the index inside the
    // table: 31 and -33 give -2 and set entry 126.
    std::array<bool, 256> t{};
    const int jumps[8] = {-31, -33, -18, -14, 31, 33, 18, 14};
    for (int a : jumps)
        for (int b : jumps)
            if (a + b != 0)
                t[(a + b + 128) & 255] = true;
    return t;
}
constexpr std::array<bool, 256> kTwoJumps = MakeTwoJumps();

bool IsSlider(int type) { return type == Bishop || type == Rook || type == Queen; }

// `special` is 0 for a plain move, the victim's piece number for a capture, that number with 0x80
// for en passant, or a promotion code. The per-move flags are left alone, so they must be set
// after this call's move has been accepted.
void SetMove(engs &e, int piece, int from, int to, int special)
{
    e.MovePiece = piece;
    e.FromSquare = from;
    e.ToSquare = to;
    e.MoveSpecial = special;
}

// In check from a contact checker that is the piece that has just moved:
// only king moves can help besides captures.
bool KingOnly(const engs &e)
{
    if (!(e.MoveFlags & MfInCheck))
        return false;
    const PlyFrame *parent = e.Cur - 1;
    int pt = parent->To;
    if (!OnBoard(pt))
        return false;
    int checker = e.SearchBoard[pt];
    if (!checker || (checker & 0x30) != e.OtherSide)
        return false;
    // A side's value is also the piece number of its king. A checker in contact leaves no square
    // between it and the king, so no other piece can block.
    int k = e.PieceSquare[e.SideToMove];
    int rel = AttackBits(pt - k);
    return (rel & e.PieceBits[checker]) && (rel & BitsContact);
}

// A stored quiet move (killer, countermove) is usable here.
bool StoredQuietMove(engs &e, int from, int to, bool inCheck)
{
    e.FromSquare = from;
    e.ToSquare = to;
    // The mask lets only the values 0 and 0x80 through, which keeps out captures and promotions:
    // their low bits hold a victim or a promotion code. On refusal the per-move flags are cleared
    // so that they cannot stick to the next candidate.
    if (!ValidateMove(e) || (e.MoveSpecial & 0x7F) != 0 || (inCheck && !CanResolveCheck(e))) {
        e.MoveFlags &= ~MfPerMove;
        return false;
    }
    return true;
}

} // namespace

// GenEnd doubles as the start code: NextMove reads it as "begin with the hash move". A caller must
// therefore stop at a returned GenEnd and not ask again, or the whole sequence would run a second
// time.
void StartMoves(engs &e)
{
    e.GenCode = GenEnd;
    e.Cur->GenPos = 0;
    e.Cur->GenSaved = 0;
    e.Cur->GenScratch = -1;
}

// Full-width nodes get captures, promotions, stored quiet moves, castling, pawn pushes and the
// other quiet moves; the rest get captures and promotions, then selected checks. The board, the
// side to move and the move fields must be the node's own again at each call, because the stages
// reread them.
int NextMove(engs &e)
{
    PlyFrame *f = e.Cur;
    PlyFrame *parent = f - 1;
    e.MoveFlags &= ~MfPerMove;
    const int m = e.SideToMove, o = e.OtherSide;
    // Pieces are numbered from the side's value upwards: m is the own king and m + 1 the queen's
    // number, and LastPiece gives the highest number in use.
    const int sm = Side(m), so = Side(o);
    const bool inCheck = e.MoveFlags & MfInCheck;
    const bool full = e.MoveFlags & MfFullWidth;
    const int push = PawnPush(m);
    const int ksq = e.PieceSquare[m];

    int phase;
    switch (e.GenCode) {
    case GenEnd: phase = PhStart; break;
    case GenHashMove: phase = PhCapturesBegin; break;
    case GenCapture: phase = PhCapturesAttacker; break;
    case GenKingTakes:
        // Only the king could take this victim, so there is no further attacker to try and the
        // next victim is due.
        ++f->GenPos;
        phase = PhCapturesVictim;
        break;
    case GenPromotion:
    case GenKnightPromotionCheck: phase = PhPromoNext; break;
    case GenEpRight: phase = PhEpLeft; break;
    case GenEpLeft: phase = PhPromoPushBegin; break;
    case GenKiller1: phase = PhKiller2; break;
    case GenKiller2: phase = PhCounter; break;
    case GenCounterMove: phase = PhCastleShort; break;
    case GenCastleShort: phase = PhCastleLong; break;
    case GenCastleLong: phase = PhDoublePushBegin; break;
    case GenDoublePushWhite:
    case GenDoublePushBlack:
        // The push stages count downwards and save the position they gave out, so it has to be
        // stepped past here or the same pawn would be returned for ever.
        --f->GenPos;
        phase = PhDoublePush;
        break;
    case GenSinglePush:
        --f->GenPos;
        phase = PhSinglePush;
        break;
    case GenQuiet:
    case GenKingOnly: phase = PhQuiet; break;
    case GenQuietCheck:
    case GenDiscoveredCheck: phase = PhChecks; break;
    default: return GenEnd;
    }

    for (;;) {
        switch (phase) {
        case PhStart:
            f->GenPos = 0;
            f->GenSaved = 0;
            f->GenScratch = -1;
            // The hash move is tried below the root only, and only if it is valid on this board.
            // If it is refused, the pending count and the yielded flag are cleared and the
            // ordinary stages begin.
            if (e.HashMovePending && f->Ply > 0) {
                e.FromSquare = f->HashFrom;
                e.ToSquare = f->HashTo;
                if (ValidateMove(e)) {
                    --e.HashMovePending;
                    e.MoveFlags |= MfHashMoveYielded;
                    return GenHashMove;
                }
                e.MoveFlags &= ~MfPerMove;
            }
            e.HashMovePending = 0;
            e.MoveFlags &= ~MfHashMoveYielded;
            phase = PhCapturesBegin;
            break;

        case PhCapturesBegin:
            // Number o is the enemy king, which is no victim, so the walk starts one above it.
            f->GenPos = o + 1;
            phase = PhCapturesVictim;
            break;

        case PhCapturesVictim: {
            if (f->GenPos > e.LastPiece[so]) {
                phase = PhEpRight;
                break;
            }
            int victim = e.VictimOrder[f->GenPos];
            int vsq = e.PieceSquare[victim];
            if (vsq == NotOnBoard) {
                ++f->GenPos;
                break;
            }
            if (inCheck && !(AttackBits(vsq - ksq) & e.PieceBits[victim])) {
                // Cannot be the checker: only the king may take it.
                if (Distance(vsq, ksq) == 1) {
                    SetMove(e, m, ksq, vsq, victim);
                    return GenKingTakes;
                }
                ++f->GenPos;
                break;
            }
            // Attackers are tried from the highest number down to m, which makes the king the last
            // to capture.
            f->GenScratch = e.LastPiece[sm];
            phase = PhCapturesAttacker;
            break;
        }

        case PhCapturesAttacker: {
            int victim = e.VictimOrder[f->GenPos];
            int vsq = e.PieceSquare[victim];
            bool endPhase = false;
            for (int a = f->GenScratch; a >= m && !endPhase; --a) {
                int asq = e.PieceSquare[a];
                if (asq == NotOnBoard)
                    continue;
                int rel = AttackBits(asq - vsq);
                if (!(rel & e.PieceBits[a]))
                    continue;
                if (!(rel & BitsContact) && !PathEmpty(e, asq, vsq))
                    continue;
                // Saved before the move is given out, so the next call goes on with the next
                // attacker. After a king capture it is m - 1, the loop does not run and the next
                // victim follows.
                f->GenScratch = a - 1;
                SetMove(e, a, asq, vsq, victim);
                int type = e.PieceType[a];
                if (type == Pawn) {
                    // GenSaved is borrowed here to remember that the promotion came from a
                    // capture; PhPromoNext uses it to return to the remaining attackers.
                    if (Row(vsq) == Row(PromotionRow(m))) {
                        e.MoveSpecial = SpecialPromotion + (victim & 0x0F);
                        f->GenSaved = GenCapture;
                        return GenPromotion;
                    }
                    return GenCapture;
                }
                if (full)
                    return GenCapture;
                // Capture pruning in quiescence.
                int margin = f->Bound + parent->NodeScore - 16;
                // The parent's NodeScore is seen from the other side, so the margin is what the
                // capture must win to reach the bound, less 16. With Bound 100 and NodeScore -20
                // it is 64: a victim worth 65 passes at once, one worth 64 has to qualify as a
                // check.
                e.ThreatMargin = margin;
                int vvalue = ExchangeValue[e.PieceType[victim]];
                if (margin < 14 || margin - vvalue < 0)
                    return GenCapture;
                // Deep in quiescence, one capture that falls short ends the whole capture stage,
                // unless the parent's side was in check.
                if (f->Depth < -2 && !(parent->Flags & MfInCheck)) {
                    endPhase = true;
                    break;
                }
                if (f->Depth >= -2 && UncoversLine(e, o)) {
                    e.MoveFlags |= MfGivesCheck;
                    return GenCapture;
                }
                if (type != King && GivesDirectCheck(e) &&
                    (ChecksAndHitsQueen(e) || (!CheckerCapturable(e) && IsDangerousCheck(e)))) {
                    e.MoveFlags |= MfGivesCheck;
                    return GenCapture;
                }
                // A skipped capture still counts as the standing score plus the victim: NodeScore
                // -20 and a victim worth 30 give 50. The margin test above keeps this at least 16
                // below the bound, so pruning alone cannot cause a cutoff.
                int floor = vvalue - parent->NodeScore;
                if (f->Best < floor)
                    f->Best = floor;
            }
            if (endPhase) {
                phase = PhPromoPushBegin; // remaining victims and en passant skipped
                break;
            }
            ++f->GenPos;
            phase = PhCapturesVictim;
            break;
        }

        case PhPromoNext: {
            // Bits 4 and 5 of MoveSpecial number the promotion piece and the low four bits the
            // victim. Adding 16 moves on to the next piece with the same squares, so the move
            // fields must still hold the promotion just taken back.
            int p = (e.MoveSpecial >> 4) & 3;
            int nibble = e.MoveSpecial & 0x0F;
            bool allFour = f->Ply == 0 || e.MateDepth != 0;
            if (allFour && p < 3) {
                e.MoveSpecial += 16;
                return GenPromotion;
            }
            // Elsewhere a second promotion is offered only to a knight that would attack the enemy
            // king. It has a code of its own, so this test fails on the next call and the knight
            // is not offered twice.
            if (!allFour && full && e.GenCode == GenPromotion && p == 0) {
                int ek = e.PieceSquare[o];
                if (AttackBits(e.ToSquare - ek) & BitKnight) {
                    e.MoveSpecial = SpecialPromotion + 16 + nibble;
                    return GenKnightPromotionCheck;
                }
            }
            // A zero nibble can only mean "no victim", since it would be the king's number.
            e.MoveSpecial = nibble ? o + nibble : 0;
            if (f->GenSaved == GenCapture) {
                phase = PhCapturesAttacker;
            } else {
                ++f->GenPos;
                phase = PhPromoPush;
            }
            break;
        }

        case PhEpRight:
        case PhEpLeft: {
            bool right = phase == PhEpRight;
            phase = right ? PhEpLeft : PhPromoPushBegin;
            // The next phase is already set, so each failed test below simply moves on. The
            // double-stepped pawn stands beside the capturing pawn, not on the target square,
            // which is why the victim is found through the parent's To.
            if (!(parent->Flags & MfDoublePush))
                break;
            int pt = parent->To;
            int sq = pt + (right ? 1 : -1);
            if (!OnBoard(pt) || !OnBoard(sq))
                break;
            int pawn = e.SearchBoard[sq];
            int victim = e.SearchBoard[pt];
            if (!pawn || (pawn & 0x30) != m || e.PieceType[pawn] != Pawn)
                break;
            if (!victim || (victim & 0x30) != o || e.PieceType[victim] != Pawn)
                break;
            int to = pt + push;
            if (!OnBoard(to) || e.SearchBoard[to])
                break;
            SetMove(e, pawn, sq, to, victim | 0x80);
            return right ? GenEpRight : GenEpLeft;
        }

        case PhPromoPushBegin: {
            phase = PhKiller1;
            int bitmap = e.PawnRows[(m == White ? 8 : 0) + 6];
            // In check, a promotion push can only block. A square on the edge row lies between
            // king and checker only when both stand on that row, so the king's row decides.
            if (!bitmap || (inCheck && Row(ksq) != Row(PromotionRow(m))) || KingOnly(e))
                break;
            f->GenPos = 0;
            phase = PhPromoPush;
            break;
        }

        case PhPromoPush: {
            int bitmap = e.PawnRows[(m == White ? 8 : 0) + 6];
            for (int file = f->GenPos; file < 8; ++file) {
                if (!(bitmap & (1 << file)))
                    continue;
                int from = SeventhRow(m) + file;
                int to = from + push;
                int pawn = e.SearchBoard[from];
                if (!pawn || e.SearchBoard[to])
                    continue;
                SetMove(e, pawn, from, to, SpecialPromotion);
                if (inCheck && !CanResolveCheck(e))
                    continue;
                // The file is kept as it is while the promotion pieces are tried; PhPromoNext
                // advances it, seeing from GenSaved that this was a push.
                f->GenPos = file;
                f->GenSaved = GenPromotionPush;
                return GenPromotion;
            }
            phase = PhKiller1;
            break;
        }

        case PhKiller1:
            if (!full) {
                phase = PhChecksBegin;
                break;
            }
            // Killers, castling and pawn pushes cannot answer a contact check, so the king's steps
            // come next.
            if (KingOnly(e)) {
                phase = PhQuietBegin;
                break;
            }
            phase = PhKiller2;
            if (StoredQuietMove(e, f->Killer1From, f->Killer1To, inCheck))
                return GenKiller1;
            break;

        case PhKiller2:
            phase = PhCounter;
            // Equal killers would give the same move twice.
            if ((f->Killer2From != f->Killer1From || f->Killer2To != f->Killer1To) &&
                StoredQuietMove(e, f->Killer2From, f->Killer2To, inCheck))
                return GenKiller2;
            break;

        case PhCounter: {
            phase = PhCastleShort;
            int pf = parent->From, pt = parent->To;
            if (f->Ply > 0 && OnBoard(pf) && OnBoard(pt)) {
                // The table has one half of 4096 entries for each side, indexed by the squares of
                // the opponent's last move. The word holds the origin in its high byte and the
                // target in its low byte.
                int word = e.CounterMoves[64 * Sq64(pt) + Sq64(pf) + (m == White ? 4096 : 0)];
                int from = (word >> 8) & 0xFF, to = word & 0xFF;
                if ((from != f->HashFrom || to != f->HashTo) && StoredQuietMove(e, from, to, inCheck)) {
                    if (!IsKillerDuplicate(e)) {
                        f->CounterFrom = from;
                        f->CounterTo = to;
                        return GenCounterMove;
                    }
                    e.MoveFlags &= ~MfPerMove;
                }
            }
            // Reached when no countermove was given out; -1 keeps the later duplicate test from
            // dropping a move because of an old entry.
            f->CounterFrom = f->CounterTo = -1;
            break;
        }

        case PhCastleShort:
        case PhCastleLong: {
            bool shortSide = phase == PhCastleShort;
            phase = shortSide ? PhCastleLong : PhDoublePushBegin;
            if (inCheck || ksq != KingHome(m))
                break;
            e.FromSquare = ksq;
            e.ToSquare = ksq + (shortSide ? 2 : -2);
            if (ValidateMove(e) && !IsKillerDuplicate(e))
                return shortSide ? GenCastleShort : GenCastleLong;
            e.MoveFlags &= ~MfPerMove;
            break;
        }

        case PhDoublePushBegin:
            f->GenPos = e.LastPiece[sm];
            phase = PhDoublePush;
            break;

        case PhDoublePush:
            for (int pos = f->GenPos; pos >= m; --pos) {
                int pawn = e.MoverOrder[pos];
                int sq = e.PieceSquare[pawn];
                if (sq == NotOnBoard || e.PieceType[pawn] != Pawn || Row(sq) != Row(DoublePushRow(m)))
                    continue;
                if (e.SearchBoard[sq + push] || e.SearchBoard[sq + 2 * push])
                    continue;
                SetMove(e, pawn, sq, sq + 2 * push, 0);
                if (IsKillerDuplicate(e) || (inCheck && !CanResolveCheck(e)))
                    continue;
                f->GenPos = pos;
                // Set only once the pawn is accepted; the en passant stage of the node below looks
                // for this flag in its parent.
                e.MoveFlags |= MfDoublePush;
                return m == White ? GenDoublePushWhite : GenDoublePushBlack;
            }
            phase = PhSinglePushBegin;
            break;

        case PhSinglePushBegin:
            f->GenPos = e.LastPiece[sm];
            phase = PhSinglePush;
            break;

        case PhSinglePush:
            for (int pos = f->GenPos; pos >= m; --pos) {
                int pawn = e.MoverOrder[pos];
                int sq = e.PieceSquare[pawn];
                // Pawns on the seventh row are left out because their pushes were given out as
                // promotions.
                if (sq == NotOnBoard || e.PieceType[pawn] != Pawn || Row(sq) == Row(SeventhRow(m)))
                    continue;
                int to = sq + push;
                if (!OnBoard(to) || e.SearchBoard[to])
                    continue;
                SetMove(e, pawn, sq, to, 0);
                if (IsKillerDuplicate(e) || (inCheck && !CanResolveCheck(e)))
                    continue;
                f->GenPos = pos;
                return GenSinglePush;
            }
            phase = PhQuietBegin;
            break;

        case PhQuietBegin:
            f->GenPos = m;
            f->GenSaved = 0;
            f->GenScratch = -1;
            phase = PhQuiet;
            break;

        case PhQuiet: {
            bool kingOnly = KingOnly(e);
            while (f->GenPos <= e.LastPiece[sm]) {
                int piece = e.MoverOrder[f->GenPos];
                int sq = e.PieceSquare[piece];
                int type = e.PieceType[piece];
                const int *dirs = DirectionList(type);
                if (sq == NotOnBoard || !dirs || (kingOnly && piece != m)) {
                    // GenSaved and GenScratch belong to one piece, so they are reset whenever
                    // GenPos changes.
                    ++f->GenPos;
                    f->GenSaved = 0;
                    f->GenScratch = -1;
                    continue;
                }
                bool slider = IsSlider(type);
                for (int s; (s = NextQuietSquare(e, f, sq, dirs, slider)) >= 0;) {
                    SetMove(e, piece, sq, s, 0);
                    // With only king moves left the killers and the
                    // countermove were never tried: nothing is a copy.
                    if ((!kingOnly && IsKillerDuplicate(e)) || (inCheck && !CanResolveCheck(e)))
                        continue;
                    return kingOnly ? GenKingOnly : GenQuiet;
                }
                ++f->GenPos;
                f->GenSaved = 0;
                f->GenScratch = -1;
            }
            return GenEnd;
        }

        case PhChecksBegin: {
            int depth = f->Depth;
            if (depth < -2)
                return GenEnd;
            int oq = o + 1;
            if (depth == -2 &&
                ((e.EvalPhase & 0x80) || f->Ply < 4 || e.PieceSquare[oq] == NotOnBoard || e.PieceType[oq] != Queen))
                return GenEnd;
            int nibble = parent->Special & 0x0F;
            bool smallCapture = !nibble || IsCastle(parent->Special) || e.PieceType[m + nibble] == Pawn;
            // When the last moves were calm (neither side was in check, no threat was kept and at
            // most a pawn was taken), only queen checks are tried. GenPos is then m + 1, so the
            // loop in PhChecks ends after that one piece.
            bool queenOnly =
                !(parent->Flags & MfInCheck) && !((f - 2)->Flags & (MfInCheck | MfThreatKept)) && smallCapture;
            if (queenOnly) {
                int q = m + 1;
                if (e.PieceSquare[q] == NotOnBoard || e.PieceType[q] != Queen)
                    return GenEnd;
                f->GenPos = q;
            } else {
                f->GenPos = e.LastOfficer[sm];
            }
            f->GenSaved = 0;
            f->GenScratch = -1;
            phase = PhChecks;
            break;
        }

        case PhChecks: {
            int ek = e.PieceSquare[o];
            while (f->GenPos > m) {
                int piece = f->GenPos;
                int sq = e.PieceSquare[piece];
                int type = e.PieceType[piece];
                const int *dirs = DirectionList(type);
                bool skip = sq == NotOnBoard || type == Pawn || type == King || !dirs || !OnBoard(ek);
                bool discovered = false;
                // A target of -1 asks whether merely leaving the square opens a line to the king.
                // The queen is left out, as on such a line she would be giving check herself.
                if (!skip && type != Queen) {
                    e.FromSquare = sq;
                    e.ToSquare = -1;
                    discovered = UncoversLine(e, o);
                    if (!discovered) {
                        // A knight can check after one move only if the king is two jumps away: a
                        // difference of -114 gives index 14, which is not set. A bishop needs the
                        // king on its own colour, and one already on the king's diagonal is
                        // blocked there and cannot reach the other.
                        if (type == Knight)
                            skip = !kTwoJumps[(ek - sq + 128) & 255];
                        else if (type == Bishop)
                            skip = SquareColour(ek) != SquareColour(sq) || (AttackBits(sq - ek) & BitBishop);
                    }
                }
                if (skip) {
                    --f->GenPos;
                    f->GenSaved = 0;
                    f->GenScratch = -1;
                    continue;
                }
                bool slider = IsSlider(type);
                for (int s; (s = NextQuietSquare(e, f, sq, dirs, slider)) >= 0;) {
                    SetMove(e, piece, sq, s, 0);
                    if (discovered) {
                        // Tested again with the real target, because a piece that moves along the
                        // line still covers it.
                        if (UncoversLine(e, o)) {
                            e.MoveFlags |= MfGivesCheck;
                            return GenDiscoveredCheck;
                        }
                        continue;
                    }
                    if (!GivesDirectCheck(e))
                        continue;
                    e.ThreatMargin = parent->NodeScore + f->Bound;
                    if (ChecksAndHitsQueen(e) || (!CheckerCapturable(e) && IsDangerousCheck(e))) {
                        e.MoveFlags |= MfGivesCheck;
                        return GenQuietCheck;
                    }
                }
                --f->GenPos;
                f->GenSaved = 0;
                f->GenScratch = -1;
            }
            return GenEnd;
        }
        }
    }
}

// ---- Perft --------------------------------------------------------------------------

namespace {

void ClearNodeMoves(PlyFrame *f)
{
    // The killers become 0 to 0, which equals no real move since origin and target always differ
    // there.
    f->HashFrom = f->HashTo = NoSquare;
    f->Killer1From = f->Killer1To = f->Killer2From = f->Killer2To = 0;
    f->CounterFrom = f->CounterTo = -1;
}

// Counts the legal move sequences of length `depth` (at least 1) from the current frame. Moves are
// made and tested one by one, and at depth 1 each legal one counts as 1 without entering a child.
uint64_t PerftNode(engs &e, int depth, int *rootMoves, uint64_t *rootCounts, int capacity, int *rootCount)
{
    PlyFrame *f = e.Cur;
    ClearNodeMoves(f);
    f->Depth = depth;
    f->Best = NoScore;
    f->Bound = NoScore;
    e.HashMovePending = 0;
    e.MoveFlags = MfFullWidth | (SquareAttacked(e, e.PieceSquare[e.SideToMove]) ? MfInCheck : 0);
    StartMoves(e);
    uint64_t nodes = 0;
    for (;;) {
        int code = NextMove(e);
        if (code == GenEnd)
            break;
        e.GenCode = code;
        MakeMove(e);
        if (LeavesKingInCheck(e)) {
            UnmakeMove(e);
            continue;
        }
        uint64_t sub = 1;
        if (depth > 1) {
            // The child runs its own generator over the shared move fields. Entering and leaving
            // the frame must bracket it, so that this node's code and move are back for UnmakeMove
            // and the next NextMove.
            EnterChildFrame(e, f);
            sub = PerftNode(e, depth - 1, nullptr, nullptr, 0, nullptr);
            LeaveChildFrame(e, f);
        }
        // Only the root call passes arrays. A full array ends the recording but not the counting.
        if (rootMoves && *rootCount < capacity) {
            int word = MoveWord(e.FromSquare, e.ToSquare);
            if (IsPromotion(e.MoveSpecial))
                word |= 0x8000 | (((e.MoveSpecial >> 4) & 3) << 12);
            rootMoves[*rootCount] = word;
            rootCounts[*rootCount] = sub;
            ++*rootCount;
        }
        nodes += sub;
        UnmakeMove(e);
    }
    return nodes;
}

uint64_t RunPerft(engs &e, int depth, int epFile, int *moves, uint64_t *counts, int capacity, int *count)
{
    BuildPieceLists(e);
    InitFrames(e);
    PlyFrame *before = FrameAt(e, -1);
    std::memset(e.CounterMoves, 0, sizeof e.CounterMoves);
    // Cleared from ply -2 because nodes look at their parent and grandparent; an old double push
    // left there would add en passant captures. The en passant setup below writes to frame -1 and
    // so has to come after this loop.
    for (int ply = -2; ply < FrameCount; ++ply) {
        PlyFrame *f = FrameAt(e, ply);
        ClearNodeMoves(f);
        f->From = f->To = 0;
        f->Flags = 0;
        f->Special = 0;
        f->NodeScore = 0;
    }
    if (epFile >= 0 && epFile < 8) {
        // The opponent's pawn has just made a double step on that file.
        int them = e.OtherSide;
        // For file 4 this gives 0x64 to 0x44 if White made the step and 0x14 to 0x34 if Black did.
        // An epFile outside 0..7 means there is no such step.
        before->From = (them == White ? 0x60 : 0x10) + epFile;
        before->To = before->From + 2 * PawnPush(them);
        before->Flags = MfDoublePush;
    }
    int savedMate = e.MateDepth;
    // A nonzero MateDepth makes PhPromoNext go through all the pieces at each ply, not just at the
    // root. The old value is put back after the count.
    e.MateDepth = 1; // all four promotions everywhere
    e.Cur = RootFrame(e);
    uint64_t n = depth <= 0 ? 1 : PerftNode(e, depth, moves, counts, capacity, count);
    e.MateDepth = savedMate;
    return n;
}

} // namespace

// Total only: without arrays nothing is recorded. A depth of 0 or less counts the position itself
// and gives 1.
uint64_t Perft(engs &e, int depth, int epFile)
{
    int count = 0;
    return RunPerft(e, depth, epFile, nullptr, nullptr, 0, &count);
}

// Fills `moves` and `counts` in parallel, in the generator's order, and returns how many entries
// were written, at most `capacity`. A depth of 0 or less writes none.
int PerftDivide(engs &e, int depth, int epFile, int *moves, uint64_t *counts, int capacity)
{
    int count = 0;
    RunPerft(e, depth, epFile, moves, counts, capacity, &count);
    return count;
}

} // namespace ostrel
