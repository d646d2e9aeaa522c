/*
 * Answers static questions about the board as the last move left it, without searching: what a
 * piece stands to lose on a square, who is pinned, and whether the move threatens something.
 * ExchangeLoss and IsPinned are the base that most of the threat detectors build on. Results also
 * travel through shared fields: the caller sets ThreatMargin, the gain a threat must bring, before
 * asking a detector that reads it, while ExchangeLoss leaves LowestAttacker and PinsAgainst leaves
 * PinnedPiece for whoever called them. These fields are overwritten by the next such call, so read
 * them at once.
 */
#include "engine/Tactics.h"

#include "engine/Board.h"

#include <algorithm>

namespace ostrel {

namespace {

// Indexed by piece type; MoveThreatens compares it with the margin when a pawn attacks the piece.
const int kPawnTargetValue[6] = {15, 91, 91, 140, 254, 254};

// Expects a single queen step: 1 and 16 run along rows and files, and any other step is taken as a
// diagonal.
int LineBit(int dir) { return (dir == 1 || dir == -1 || dir == 16 || dir == -16) ? BitRook : BitBishop; }

// A null limit counts as not reached.
bool AtOrBeyond(const engs &e, const PlyFrame *limit) { return limit && e.Cur >= limit; }

// The side that made the last move (before the swap) is the mover.
int Mover(const engs &e) { return MoverIndex(e); }

// SquareAttacked from the mover's side (sides swapped).
bool OwnAttacks(engs &e, int sq)
{
    // SquareAttacked takes the attacking side from these two fields, so exchanging them turns the
    // question round. The second swap must always follow, because callers go on working with the
    // sides of the move in hand.
    std::swap(e.SideToMove, e.OtherSide);
    bool hit = SquareAttacked(e, sq) != 0;
    std::swap(e.SideToMove, e.OtherSide);
    return hit;
}

} // namespace

// Looks from the king of x's own colour through x: the squares between must be empty, and the
// first piece behind x must be an enemy slider that moves along that line. A king or a piece off
// the board is never pinned. The answer holds for the piece as a whole and does not tell whether
// it could still move along the line.
bool IsPinned(const engs &e, int x)
{
    int c = x & 0x30;
    int xsq = e.PieceSquare[x];
    int k = e.PieceSquare[c];
    if (x == c || !OnBoard(xsq) || !OnBoard(k))
        return false;
    // Without the queen bit the two squares share no line, and StepTable would have no direction
    // to give.
    if (!(AttackBits(xsq - k) & BitQueen) || !PathEmpty(e, k, xsq))
        return false;
    int dir = StepTable(xsq - k);
    int bit = LineBit(dir);
    for (int s = xsq + dir; OnBoard(s); s += dir) {
        int p = e.SearchBoard[s];
        if (!p)
            continue;
        // The first piece behind x settles the answer. PieceUnderTest does not count as a pinner,
        // since ExchangeLoss asks about pieces that would capture just that piece and so remove
        // the pin.
        return (p & 0x30) != c && (e.PieceBits[p] & (bit | BitQueen)) && p != e.PieceUnderTest;
    }
    return false;
}

// Estimates what x loses if it stands on s, whether or not it is there now, by counting unpinned
// attackers and defenders instead of playing the captures out. Index 0 holds x's own side, index 1
// the enemy. With x worth 140, a cheapest attacker of 78 and one piece on each side, the loss is
// 140 - 78 = 62. The result is never negative, and LowestAttacker is set as a second result.
int ExchangeLoss(engs &e, int s, int x)
{
    e.PieceUnderTest = x;
    int own = x & 0x30;
    int count[2] = {0, 0};
    // 495 stands for "no piece found". An undefended piece thus has dv = 495, which is at least a,
    // and loses its full value below.
    int cheapest[2] = {495, 495};
    for (int d = 0; d < 8; ++d) {
        int dir = QueenDirections[d];
        int bit = LineBit(dir);
        bool first = true;
        for (int sq = s + dir; OnBoard(sq); sq += dir) {
            int p = e.SearchBoard[sq];
            if (!p)
                continue;
            if (p == x)
                continue; // the piece itself, when it is tested away from its square
            if (first) {
                // The nearest piece must itself be able to capture on s from where it stands; any
                // other piece, or a pinned one, closes the line for those behind it.
                if (!(AttackBits(sq - s) & e.PieceBits[p]) || IsPinned(e, p))
                    break;
                int side = (p & 0x30) == own ? 0 : 1;
                ++count[side];
                cheapest[side] = std::min(cheapest[side], e.PieceValue[p]);
                if ((p & 0x0F) == 0)
                    break; // nothing counts behind a king
                first = false;
            } else {
                if (!(e.PieceBits[p] & (bit | BitQueen)) || IsPinned(e, p))
                    break;
                // A slider lined up behind the first piece adds to its side's count, but not to
                // the cheapest value, because it can capture only after the piece in front has
                // gone.
                ++count[(p & 0x30) == own ? 0 : 1];
            }
        }
    }
    for (int d = 0; d < 8; ++d) {
        int sq = s + KnightDirections[d];
        if (!OnBoard(sq))
            continue;
        int p = e.SearchBoard[sq];
        if (!p || p == x || e.PieceType[p] != Knight || IsPinned(e, p))
            continue;
        int side = (p & 0x30) == own ? 0 : 1;
        ++count[side];
        // Knights enter at the fixed value 78, the same number that KnightForkThreat compares
        // LowestAttacker with.
        cheapest[side] = std::min(cheapest[side], 78);
    }
    int a = cheapest[1], dv = cheapest[0], v = e.PieceValue[x];
    // Stored before the early return, so it reads 495 when nothing attacks s.
    e.LowestAttacker = a;
    if (count[1] == 0)
        return 0;
    // Outnumbered: if the cheapest defender is worth less than the cheapest attacker, the attacker
    // given up is set against both losses. With v = 78, dv = 13 and a = 78 this gives 78 + 13 - 78
    // = 13.
    if (count[1] > count[0])
        return dv >= a ? v : std::max(0, v + dv - a);
    // With enough defenders the enemy is taken to capture once and be recaptured.
    return std::max(0, v - a);
}

// An unpinned enemy pawn that attacks s settles the loss at the piece's value less 13, for
// instance 91 - 13 = 78, however well s is defended. Only without one does it fall through to
// ExchangeLoss, so LowestAttacker is not refreshed on the pawn path.
int PawnThreatLoss(engs &e, int s, int x)
{
    int c = x & 0x30;
    // White pawns move towards lower square numbers, so a black pawn that attacks a white piece
    // stands 15 or 17 below it.
    int sq1 = c == White ? s - 17 : s + 15;
    int sq2 = c == White ? s - 15 : s + 17;
    for (int sq : {sq1, sq2}) {
        if (!OnBoard(sq))
            continue;
        int p = e.SearchBoard[sq];
        if (p && (p & 0x30) != c && e.PieceType[p] == Pawn && !IsPinned(e, p))
            return e.PieceValue[x] - 13;
    }
    return ExchangeLoss(e, s, x);
}

// Asks whether x on s attacks something worth more than the margin. It returns 0 for no threat, 1
// for a strong one and 2 for a weaker one; ShallowMove searches a 1 one ply deeper than a 2.
int ThreatTest(engs &e, int x, int s)
{
    int c = x & 0x30, o = Opposite(c);
    int margin = e.ThreatMargin;
    if (e.PieceType[x] != Pawn) {
        for (int t = o + 1; t <= e.LastOfficer[Side(o)]; ++t) {
            int tsq = e.PieceSquare[t];
            if (tsq == NotOnBoard)
                continue;
            // Leaves the loop instead of skipping the piece, which relies on the officer list
            // running from high to low value.
            if (e.PieceValue[t] < margin || e.PieceValue[t] <= e.PieceValue[x])
                return 0;
            int rel = AttackBits(s - tsq);
            // Neighbouring squares have nothing between them, so the path is looked at only for
            // distant targets.
            if ((rel & e.PieceBits[x]) && ((rel & BitsContact) || PathEmpty(e, s, tsq, e.PieceSquare[x])))
                return 1;
        }
        return 0;
    }
    int push = PawnPush(c);
    if (Row(s) == Row(SeventhRow(c)) && OnBoard(s + push) && !e.SearchBoard[s + push])
        return 1;
    // The piece that made the previous move counts as a strong target whatever its type.
    int lastMoved = 0;
    const PlyFrame *parent = e.Cur - 1;
    if (OnBoard(parent->To))
        lastMoved = e.SearchBoard[parent->To];
    auto enemyWorth = [&](int sq) {
        if (!OnBoard(sq))
            return 0;
        int p = e.SearchBoard[sq];
        if (!p || (p & 0x30) != o || e.PieceValue[p] == PawnUnits || e.PieceValue[p] <= margin)
            return 0;
        // The result is the piece's index, not its value; 0 means nothing worth attacking.
        return p;
    };
    int right = c == White ? s - 15 : s + 17;
    int left = c == White ? s - 17 : s + 15;
    int r = enemyWorth(right);
    if (r) {
        int type = e.PieceType[r];
        if (type == Knight || type == Bishop || r == lastMoved)
            return 1;
        // A rook or queen alone is only a weak threat; a worthwhile target on the other side as
        // well makes it a fork and a strong one.
        if (type == Rook || type == Queen)
            return enemyWorth(left) ? 1 : 2;
    }
    int l = enemyWorth(left);
    if (!l)
        return 0;
    int type = e.PieceType[l];
    if (type == Knight || type == Bishop || l == lastMoved)
        return 1;
    if (type == Rook || type == Queen)
        return 2;
    return 0;
}

// Tells whether some other piece of the mover's side attacks the square. The mover is lifted from
// the board and the piece list, so its own attack does not count and lines through its square
// open.
bool DefendedWithMover(engs &e, int square)
{
    int mover = Mover(e);
    int msq = e.PieceSquare[mover];
    // The square is cleared and refilled only if the mover really stands there; otherwise another
    // piece's entry would be overwritten.
    bool onBoard = OnBoard(msq) && e.SearchBoard[msq] == mover;
    if (onBoard)
        e.SearchBoard[msq] = 0;
    e.PieceSquare[mover] = NotOnBoard;
    bool hit = OwnAttacks(e, square);
    e.PieceSquare[mover] = msq;
    if (onBoard)
        e.SearchBoard[msq] = uint8_t(mover);
    return hit;
}

// Looks only at what the moved piece itself attacks, while CreatesThreat covers every enemy piece
// the move may have exposed. The enemy king is left out of the piece loop.
bool MoveThreatens(engs &e)
{
    int mover = Mover(e);
    int o = e.OtherSide;
    int margin = e.ThreatMargin;
    if (e.PieceType[mover] == Pawn) {
        int to = e.ToSquare;
        if (Row(to) == Row(SeventhRow(e.SideToMove)))
            return true;
        for (int sq : {to + PawnCapture1(e.SideToMove), to + PawnCapture2(e.SideToMove)}) {
            if (!OnBoard(sq))
                continue;
            int p = e.SearchBoard[sq];
            if (p && (p & 0x30) == o && kPawnTargetValue[e.PieceType[p]] > margin)
                return true;
        }
        return false;
    }
    // Pawns are worth looking at only while the margin is 25 or less.
    int last = margin <= 25 ? e.LastPiece[Side(o)] : e.LastOfficer[Side(o)];
    for (int t = o + 1; t <= last; ++t) {
        int tsq = e.PieceSquare[t];
        if (tsq == NotOnBoard)
            continue;
        if (ExchangeValue[e.PieceType[t]] < margin)
            return false;
        if (!PieceAttacksSquare(e, tsq, mover))
            continue;
        // An attacked target counts if the exchange gains more than the margin (140 - 78 = 62
        // against a margin of 30), if the enemy does not guard it, or if a second piece of the
        // mover's side attacks it too.
        if (e.PieceValue[t] - e.PieceValue[mover] > margin || !SquareAttacked(e, tsq) || DefendedWithMover(e, tsq))
            return true;
    }
    return false;
}

bool CreatesThreat(engs &e)
{
    int mover = Mover(e);
    int o = e.OtherSide;
    int margin = e.ThreatMargin;
    int msq = e.PieceSquare[mover];
    // Only the piece list entry is cleared. The mover stays on SearchBoard and still attacks and
    // blocks, but IsPinned no longer reports it as pinned. A king keeps its entry, since IsPinned
    // needs it for its whole side.
    bool lifted = (mover & 0x0F) != 0;
    if (lifted)
        e.PieceSquare[mover] = NotOnBoard;
    bool result = false;
    int last = margin <= 12 ? e.LastPiece[Side(o)] : e.LastOfficer[Side(o)];
    for (int t = o + 1; t <= last; ++t) {
        int tsq = e.PieceSquare[t];
        if (tsq == NotOnBoard)
            continue;
        if (e.PieceValue[t] < margin)
            break;
        int loss = e.PieceType[t] == Pawn ? ExchangeLoss(e, tsq, t) : PawnThreatLoss(e, tsq, t);
        if (loss > margin) {
            result = true;
            break;
        }
    }
    if (lifted)
        e.PieceSquare[mover] = msq;
    return result;
}

// Finds a square beside the enemy king that the queen attacks and another piece supports.
bool QueenNearKingThreat(engs &e, int queen)
{
    int k = e.PieceSquare[e.OtherSide];
    if (!OnBoard(k))
        return false;
    for (int d = 0; d < 8; ++d) {
        int f = k + QueenDirections[d];
        if (OnBoard(f) && PieceAttacksSquare(e, f, queen) && DefendedWithMover(e, f))
            return true;
    }
    return false;
}

bool QueenEntrySquare(engs &e)
{
    int q = Mover(e);
    int k = e.PieceSquare[e.OtherSide];
    if (!OnBoard(k))
        return false;
    // These squares lie two steps from the king in a straight line, out of its own reach; the one
    // between must be empty so that the queen would give check from there.
    for (int step : {32, -32, 2, -2}) {
        int sq = k + step;
        if (!OnBoard(sq) || e.SearchBoard[k + step / 2])
            continue;
        if (PieceAttacksSquare(e, sq, q) && !SquareAttacked(e, sq))
            return true;
    }
    return false;
}

// Tells whether the move helps the queen against the enemy king: some square beside the king must
// be attacked by the queen and by another piece, and the move must have something to do with that
// square.
bool SupportsQueenAttack(engs &e, int type)
{
    int m = e.SideToMove;
    int q = m + 1;
    int qsq = e.PieceSquare[q];
    int k = e.PieceSquare[e.OtherSide];
    if (qsq == NotOnBoard || e.PieceType[q] != Queen || !OnBoard(k))
        return false;
    const PlyFrame *parent = e.Cur - 1;
    bool lateFrame = AtOrBeyond(e, e.FrameN1);
    // From FrameN1 on the queen must already be near, within 4 squares, or 2 beyond ThreatFrame,
    // unless the move lands where the opponent has just moved.
    if (lateFrame && e.ToSquare != parent->To) {
        int limit = (e.ThreatFrame && e.Cur > e.ThreatFrame) ? 2 : 4;
        if (Distance(qsq, k) > limit)
            return false;
    }
    if (lateFrame) {
        if (type == Pawn && Distance(e.ToSquare, k) > 2)
            return false;
        if (type == Knight && Distance(e.ToSquare, k) > 3)
            return false;
    }
    bool corner = k == 0x00 || k == 0x07 || k == 0x70 || k == 0x77;
    if (type == Bishop && corner && ((Row(e.ToSquare) + File(e.ToSquare)) & 1) == ((Row(k) + File(k)) & 1) &&
        Distance(qsq, k) == 2 && e.Cur->Depth > 1 && !SquareAttacked(e, e.ToSquare))
        return true;
    int mover = Mover(e);
    int special = e.MoveSpecial;
    // The low four bits give the captured piece's place in the enemy list; castling uses them
    // otherwise and is excluded.
    int victim = (special & 0x0F) && !IsCastle(special) ? e.OtherSide + (special & 0x0F) : 0;
    for (int d = 0; d < 8; ++d) {
        int f = k + QueenDirections[d];
        if (!OnBoard(f) || !PieceAttacksSquare(e, f, q))
            continue;
        // The move concerns f if it left a line through f, if the moved piece attacks f, or if the
        // captured piece used to guard f.
        bool touches = (AttackBits(e.FromSquare - f) & BitQueen) || PieceAttacksSquare(e, f, mover) ||
                       (victim && (AttackBits(e.ToSquare - f) & e.PieceBits[victim]));
        if (!touches)
            continue;
        // The queen is lifted so that only support from another piece counts.
        e.SearchBoard[qsq] = 0;
        e.PieceSquare[q] = NotOnBoard;
        bool hit = OwnAttacks(e, f);
        e.PieceSquare[q] = qsq;
        e.SearchBoard[qsq] = uint8_t(q);
        if (hit)
            return true;
    }
    return false;
}

bool RookHitsSquare(engs &e, int square)
{
    return OnBoard(square) && PieceAttacksSquare(e, square, Mover(e)) && DefendedWithMover(e, square);
}

bool RookEdgeThreat(engs &e)
{
    int rook = Mover(e);
    int rsq = e.PieceSquare[rook];
    int k = e.PieceSquare[e.OtherSide];
    if (!OnBoard(k) || !OnBoard(rsq))
        return false;
    if (Row(k) == 0 || Row(k) == 7) {
        if (RookHitsSquare(e, k + 1) || RookHitsSquare(e, k - 1))
            return true;
        if (!AtOrBeyond(e, e.FrameN1)) {
            // The square where the rook's file meets the king's row: the rook is set there on
            // trial to see whether it would give check without an officer attacking it.
            int b = (k & 0x70) | File(rsq);
            if (Distance(b, k) > 1 && PieceAttacksSquare(e, b, rook)) {
                // The square may hold a piece, which has to come back after the trial.
                int saved = e.SearchBoard[b];
                e.SearchBoard[rsq] = 0;
                e.SearchBoard[b] = uint8_t(rook);
                e.PieceSquare[rook] = b;
                bool hit = PieceAttacksSquare(e, k, rook) && !LowestOfficerAttacker(e, b);
                e.PieceSquare[rook] = rsq;
                e.SearchBoard[b] = uint8_t(saved);
                e.SearchBoard[rsq] = uint8_t(rook);
                if (hit)
                    return true;
            }
        }
    }
    if (File(k) == 0 || File(k) == 7)
        return RookHitsSquare(e, k + 16) || RookHitsSquare(e, k - 16);
    return false;
}

// A pawn on the seventh or sixth row counts if the way ahead is free or enough depth is left: more
// than 0 on the seventh, more than 1 on the sixth.
bool PawnPromotionThreat(engs &e, int childDepth)
{
    int m = e.SideToMove;
    int push = PawnPush(m);
    int seventh = Row(SeventhRow(m));
    int sixth = Row(SeventhRow(m) - push);
    auto meets = [&](int sq) {
        bool aheadEmpty = OnBoard(sq + push) && !e.SearchBoard[sq + push];
        if (Row(sq) == seventh)
            return childDepth > 0 || aheadEmpty;
        if (Row(sq) == sixth)
            return childDepth > 1 || aheadEmpty;
        return false;
    };
    int mover = Mover(e);
    if ((e.EvalPhase & 0x40) && e.PieceType[mover] == Pawn)
        return meets(e.PieceSquare[mover]);
    for (int i = e.LastPiece[Side(m)]; i > e.LastOfficer[Side(m)]; --i) {
        int sq = e.PieceSquare[i];
        if (sq == NotOnBoard || e.PieceType[i] != Pawn || !meets(sq))
            continue;
        // The first pawn that qualifies decides, and it must stand without loss.
        return ExchangeLoss(e, sq, i) == 0;
    }
    return false;
}

// True if exactly one enemy officer stands between the slider and the target, is worth at least
// ThreatMargin and cannot itself move along the line. PinnedPiece is written as soon as a piece is
// met, so it means something only after a true result.
bool PinsAgainst(engs &e, int pinner, int target)
{
    int psq = e.PieceSquare[pinner], tsq = e.PieceSquare[target];
    if (!OnBoard(psq) || !OnBoard(tsq))
        return false;
    int rel = AttackBits(psq - tsq) & e.PieceBits[pinner] & (BitBishop | BitRook | BitQueen);
    if (!rel)
        return false;
    int dir = StepTable(tsq - psq); // from the pinner towards the target
    int bit = LineBit(dir);
    int s = psq + dir;
    while (s != tsq && OnBoard(s) && !e.SearchBoard[s])
        s += dir;
    if (s == tsq || !OnBoard(s))
        return false;
    int pinned = e.SearchBoard[s];
    e.PinnedPiece = pinned;
    if ((pinned & 0x30) == (pinner & 0x30) || (pinned & 0x0F) == 0 || e.PieceType[pinned] == Pawn)
        return false;
    if (e.PieceBits[pinned] & (bit | BitQueen))
        return false;
    if (e.PieceValue[pinned] < e.ThreatMargin)
        return false;
    return PathEmpty(e, s, tsq);
}

bool PinsAgainstTarget(engs &e, int piece)
{
    int o = Opposite(piece & 0x30);
    int q = o + 1;
    if (e.PieceSquare[q] != NotOnBoard && e.PieceType[q] == Queen && PinsAgainst(e, piece, q))
        return true;
    return PinsAgainst(e, piece, o);
}

// The first bishop or rook found pinning something decides: 26 if the pinned piece is worth more
// than the pinner, 13 if it would also lose material where it stands, else 2.
int PinBonus(engs &e)
{
    int m = e.SideToMove;
    for (int i = e.LastOfficer[Side(m)]; i > m; --i) {
        if (e.PieceSquare[i] == NotOnBoard || !(e.PieceBits[i] & (BitBishop | BitRook)))
            continue;
        if (!PinsAgainstTarget(e, i))
            continue;
        int pinned = e.PinnedPiece;
        if (e.PieceValue[pinned] > e.PieceValue[i])
            return 26;
        if (ExchangeLoss(e, e.PieceSquare[pinned], pinned) != 0)
            return 13;
        return 2;
    }
    return 0;
}

// Looks from the enemy king through the mover's new square for a slider of its own side behind it,
// so that a later move of the front piece would uncover a check.
bool DiscoversOnKing(const engs &e)
{
    int to = e.ToSquare;
    int k = e.PieceSquare[e.OtherSide];
    if (!OnBoard(to) || !OnBoard(k) || !(AttackBits(to - k) & BitQueen) || !PathEmpty(e, k, to))
        return false;
    int dir = StepTable(to - k); // from the king towards the new square
    int bit = LineBit(dir);
    for (int s = to + dir; OnBoard(s); s += dir) {
        int p = e.SearchBoard[s];
        if (!p)
            continue;
        return (p & 0x30) == e.SideToMove && (e.PieceBits[p] & (bit | BitQueen));
    }
    return false;
}

bool KnightHitsSlider(const engs &e, int square)
{
    int o = e.OtherSide;
    for (int d = 0; d < 8; ++d) {
        int sq = square + KnightDirections[d];
        if (!OnBoard(sq))
            continue;
        int p = e.SearchBoard[sq];
        if (p && (p & 0x30) == o && (e.PieceBits[p] & (BitBishop | BitRook | BitQueen)) &&
            e.PieceValue[p] >= e.ThreatMargin)
            return true;
    }
    return false;
}

// Looks one knight move ahead for a square that checks the king and also hits a slider worth at
// least ThreatMargin.
bool KnightForkThreat(engs &e, int childDepth)
{
    if (childDepth <= 1)
        return false;
    int knight = Mover(e);
    int to = e.PieceSquare[knight];
    int k = e.PieceSquare[e.OtherSide];
    if (!OnBoard(to) || !OnBoard(k))
        return false;
    int candidates[8];
    int n = 0;
    for (int d = 0; d < 8; ++d) {
        int c = to + KnightDirections[d];
        if (OnBoard(c) && (AttackBits(c - k) & BitKnight))
            candidates[n++] = c;
    }
    // The knight must be safe where it stands now. LowestAttacker belongs to the ExchangeLoss call
    // just before it, so the order of these tests matters.
    if (n == 0 || ExchangeLoss(e, to, knight) != 0 || e.LowestAttacker <= 78)
        return false;
    for (int i = 0; i < n; ++i) {
        int c = candidates[i];
        int p = e.SearchBoard[c];
        if (p && (p & 0x30) == e.SideToMove)
            continue;
        // The knight leaves its square for the trial, so that lines through it count in the
        // exchange on c.
        e.SearchBoard[to] = 0;
        int loss = ExchangeLoss(e, c, knight);
        e.SearchBoard[to] = uint8_t(knight);
        if (loss == 0 && e.LowestAttacker > 78 && KnightHitsSlider(e, c))
            return true;
    }
    return false;
}

} // namespace ostrel
