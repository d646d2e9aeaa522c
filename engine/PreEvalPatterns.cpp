// The pattern steps of the root pre-evaluation: pawn levers, fixed opening
// patterns, development, king attack and the queen at home.

#include "engine/Evaluate.h"
#include "engine/PreEval.h"
#include "engine/PreEvalWork.h"

#include <algorithm>
#include <cstdlib>

namespace ostrel::preeval {

// Raises the pawn table on squares beside a pawn on c4-f4 or c5-f5 when an enemy pawn stands there
// or blocks that pawn. The counters outlive the call, so a lever that persists gains weight with
// each pass. This runs after ShiftTables, so the amounts enter at full scale.
void MarkPawnLevers(engs &e)
{
    static const int centre[8] = {0x42, 0x43, 0x44, 0x45, 0x32, 0x33, 0x34, 0x35};
    for (int c : {White, Black}) {
        int o = Opposite(c);
        for (int sq : centre) {
            if (!Has(e, sq, c, Pawn))
                continue;
            int front = sq + PawnPush(c);
            for (int t : {sq + 1, sq - 1}) {
                if (!OnBoard(t) || Has(e, t, c, Pawn))
                    continue;
                if (!Has(e, front, o, Pawn) && !Has(e, t, o, Pawn))
                    continue;
                // Two pawns can share a neighbour: with c4 and e4 held and d4 new, d4 gains 1 and
                // then 2 in one pass.
                int &count = e.LeverCounts[Side(c)][t];
                if (!e.PonderPreSearch) {
                    ++count;
                    // The tenth hit jumps from 9 to 39, and later hits return to 39, so the count
                    // stays bounded.
                    if (count > 9)
                        count = 39;
                }
                e.PieceTables[Pawn][Idx(c, t)] += count;
            }
        }
    }
}

// Adds fixed corrections to the piece tables for both colours. Squares are written from White's
// side and mapped by Own, so one pattern serves both. Lowering a piece's present square favours
// moving it away; lowering a target square discourages going there.
void Patterns(engs &e, Work &w)
{
    bool opening = !(e.EvalPhase & 0x80);
    // Grows with the material on the board: w.g of 0 gives 3, and 16 gives 9.
    int late = (w.g + 8) * 13 / 32;
    for (int c : {White, Black}) {
        int o = Opposite(c);
        auto at = [&](int sq) { return Own(c, sq); };
        auto add = [&](int type, int sq, int v) { e.PieceTables[type][Idx(c, at(sq))] += v; };
        auto own = [&](int sq, int type) { return Has(e, at(sq), c, type); };
        auto enemy = [&](int sq, int type) { return Has(e, at(sq), o, type); };
        auto any = [&](int sq, int type) { return own(sq, type) || enemy(sq, type); };
        int ek = e.PieceSquare[o], ok = e.PieceSquare[c];
        bool shortRight = e.CastleRights & c, longRight = e.CastleRights & (c * 4);
        bool enemyLong = e.CastleRights & (o * 4);
        const int b2 = Sq(1, 2), g2 = Sq(6, 2), g3 = Sq(6, 3), b3 = Sq(1, 3);

        if (own(b2, Pawn))
            add(Bishop, Sq(0, 3), -4);
        if (own(g2, Pawn))
            add(Bishop, Sq(7, 3), -4);
        if (opening && any(Sq(6, 7), Bishop) && any(Sq(2, 3), Knight) && !shortRight && !longRight) {
            add(Rook, A1, -3);
            add(Pawn, Sq(1, 3), -2);
            add(Pawn, Sq(1, 4), -2);
        }
        if (opening && own(g2, Pawn)) {
            add(Pawn, Sq(4, 2), -6);
            if (shortRight)
                add(Rook, G1, -6);
            if (enemyLong && ((OnBoard(ok) && File(ok) >= 5) || shortRight)) {
                add(Pawn, Sq(6, 4), -3);
                add(Pawn, Sq(6, 5), -3);
            }
        }
        if (opening) {
            int *kt = e.PieceTables[King];
            int g1 = Idx(c, at(G1)), h1 = Idx(c, at(H1)), b1 = Idx(c, at(B1)), a1 = Idx(c, at(A1));
            // Levelling a one-point gap keeps the king from stepping between g1 and h1 for that
            // point alone; 12 and 13 both become 13.
            if (std::abs(kt[g1] - kt[h1]) == 1)
                kt[g1] = kt[h1];
            if (std::abs(kt[b1] - kt[a1]) == 1)
                kt[b1] = kt[a1];
        }
        if (opening && own(g3, Pawn) && !own(g2, Pawn))
            add(Bishop, g2, 3);
        if (own(g3, Pawn))
            add(Bishop, Sq(7, 4), -6);
        if (own(b3, Pawn))
            add(Bishop, Sq(0, 4), -6);
        bool ekKingside = OnBoard(ek) && File(ek) >= 4;
        // A piece that captures on h7 can be shut in by the g-pawn's advance, hence the large
        // deduction while both pawns are at home.
        if (enemy(Sq(5, 7), Pawn) && enemy(Sq(6, 7), Pawn)) {
            add(Bishop, Sq(7, 7), -24);
            add(Knight, Sq(7, 7), -24);
            add(Bishop, Sq(6, 8), -24);
        }
        if (enemy(Sq(1, 7), Pawn) && enemy(Sq(2, 7), Pawn)) {
            add(Bishop, Sq(0, 7), -24);
            add(Knight, Sq(0, 7), -24);
            add(Bishop, Sq(1, 8), -24);
        } else if (opening && ekKingside) {
            add(Bishop, Sq(0, 7), -late);
            add(Knight, Sq(0, 7), -late);
        }
        if (opening && ekKingside) {
            add(Queen, Sq(0, 7), -late);
            add(Queen, Sq(1, 7), -late);
            add(Queen, Sq(0, 6), -late);
        }
        // The knight on c3 would block the c-pawn. For White, c2 loses 8 and c4 gains 3, so c2-c4
        // improves by 11 in the table.
        if (own(Sq(2, 2), Pawn) && e.RootThreat == 0 && own(Sq(3, 4), Pawn)) {
            add(Knight, Sq(2, 3), -5);
            if (c == White) {
                add(Pawn, Sq(2, 2), -8);
                add(Pawn, Sq(2, 4), 3);
                if (own(B1, Knight) && !Has(e, 0x41, Black, Pawn))
                    add(Knight, B1, 5);
            } else {
                add(Pawn, Sq(2, 2), -5);
            }
        }
        if (own(Sq(3, 2), Pawn)) {
            add(Bishop, Sq(3, 3), -7);
            add(Queen, Sq(3, 3), -7);
        }
        if (own(Sq(4, 2), Pawn)) {
            add(Bishop, Sq(4, 3), -7);
            add(Queen, Sq(4, 3), -7);
        }
        bool ghHome = own(g2, Pawn) && own(Sq(7, 2), Pawn);
        if (own(H1, Rook) && (own(G1, King) || own(F1, King)) && ghHome)
            add(Pawn, Sq(7, 2), -3);
        if (enemy(Sq(5, 4), Knight) || enemy(Sq(5, 4), Bishop) || enemy(Sq(5, 4), Queen))
            add(Pawn, Sq(7, 3), 3);
        // With g2 and h2 unmoved and fewer than two heavy pieces on the first rank, h2 loses 3 to
        // favour making an escape square. This adds to the deduction above: king g1 and a lone
        // rook h1 give 6.
        if ((own(G1, King) || own(H1, King)) && ghHome) {
            int heavy = 0;
            for (int f = 0; f < 8; ++f)
                if (own(Sq(f, 1), Rook) || own(Sq(f, 1), Queen))
                    ++heavy;
            if (heavy < 2)
                add(Pawn, Sq(7, 2), -3);
        }
    }
}

// Counts unmoved units from the six listed homes and lowers those home squares for the side with
// more of them, or for the side to move on a tie. It sets Undeveloped afresh, so it must run
// before KingAttackPatterns and QueenAtHome, which use the counts.
void Development(engs &e, Work &w)
{
    static const int homes[6] = {D1 - 16, G1, F1, D1, C1, B1}; // d2 pawn, g1, f1, d1, c1, b1
    static const int types[6] = {Pawn, Knight, Bishop, Queen, Bishop, Knight};
    static const int normal[6] = {8, 4, 3, 1, 3, 4};
    static const int queenside[6] = {8, 4, 3, 2, 7, 7};
    int counts[2] = {0, 0};
    for (int c : {White, Black})
        for (int i = 0; i < 6; ++i)
            if (Has(e, Own(c, homes[i]), c, types[i]))
                ++counts[Side(c)];
    e.Undeveloped[0] = counts[0];
    e.Undeveloped[1] = counts[1];
    int side;
    if (counts[0] != counts[1])
        side = counts[0] > counts[1] ? White : Black;
    else
        side = w.stm;
    // The high four bits are files e to h; when both sides have pawns on the same ones, the c1 and
    // b1 pieces weigh more.
    bool queensideOnly = ((e.PawnFiles[0] ^ e.PawnFiles[1]) & 0xF0) == 0;
    const int *amounts = queensideOnly ? queenside : normal;
    bool big = std::abs(counts[0] - counts[1]) > 1;
    for (int i = 0; i < 6; ++i) {
        int sq = Own(side, homes[i]);
        if (!Has(e, sq, side, types[i]))
            continue;
        // A lead of two or more scales by one and a half, rounded down: 8 becomes 12, 3 becomes 4,
        // and 1 stays 1.
        int a = big ? amounts[i] * 3 / 2 : amounts[i];
        e.PieceTables[types[i]][Idx(side, sq)] -= a;
    }
}

namespace {

// Lowers the pawn table of c's opponent on one file, most at its second rank, so advancing gains
// table value. Start 9 and shrink 3 take off 9, 6, 3 and then nothing; shrink 0 takes the same
// from ranks two to six.
void StormRanks(engs &e, Work &w, int c, int file, int start, int shrink)
{
    int o = Opposite(c);
    int amount = start;
    for (int r = 2; r <= 6; ++r) {
        if (amount > 0)
            e.PieceTables[Pawn][Idx(o, Own(o, Sq(file, r)))] -= amount;
        amount -= shrink;
    }
    (void)w;
}

} // namespace

void KingAttackPatterns(engs &e, Work &w)
{
    if (e.EvalPhase & 0x80)
        return;
    for (int c : {White, Black}) {
        int o = Opposite(c);
        int k = e.PieceSquare[c];
        if (!OnBoard(k))
            continue;
        // The king joins the undeveloped count here, after Development has chosen its side from
        // the other six units.
        if (k == KingHome(c))
            ++e.Undeveloped[Side(c)];
        int kf = File(k);
        if (kf <= 2 || kf >= 6) {
            for (int d : {PawnCapture1(c), PawnCapture2(c)}) {
                int t = k;
                // The walk passes through pieces and ends only at the edge or after six squares,
                // so a bishop and queen on one diagonal cost the king's square 6 even when
                // screened.
                for (int n = 0; n < 6; ++n) {
                    t += d;
                    if (!OnBoard(t))
                        break;
                    if (n < 3 && Has(e, t, o, Pawn))
                        e.PieceTables[Pawn][Idx(o, t)] -= 3;
                    if (Has(e, t, o, Bishop) || Has(e, t, o, Queen))
                        e.PieceTables[King][Idx(c, k)] -= 3;
                }
            }
            int lo = kf <= 2 ? 0 : 6, hi = kf <= 2 ? 2 : 7;
            for (int f = lo; f <= hi; ++f)
                for (int r : {4, 5}) {
                    int sq = Own(c, Sq(f, r));
                    // A pawn already there keeps its value; only advancing to the square is
                    // discouraged. With w.g at 16 the cost is 3 on the fourth rank and 5 on the
                    // fifth.
                    if (Has(e, sq, c, Pawn))
                        continue;
                    e.PieceTables[Pawn][Idx(c, sq)] -= (w.g + 8) / 8 + (r == 5 ? 2 : 0);
                }
        }
        if (Officers(e, o) > 4 && QueenOnBoard(e, White) && QueenOnBoard(e, Black) && OppositeWings(e)) {
            int a = (w.g + 8) * 9 / 32;
            // Each undeveloped unit of the storming side halves the step, so its pawns gain less
            // per rank: an amount of 18 gives 4 with none and 2 with one.
            int s = a >> (e.Undeveloped[Side(o)] + 2);
            auto oppPawnHome = [&](int f) { return Has(e, Own(o, Sq(f, 2)), o, Pawn); };
            auto oppPawnOnFile = [&](int f) {
                for (int r = 2; r <= 7; ++r)
                    if (PawnRow(e, o, r) & (1 << f))
                        return true;
                return false;
            };
            bool isStm = c == w.stm;
            int eq = e.PieceSquare[o + 1];
            bool farQueen = OnBoard(eq) && std::abs(File(eq) - kf) > 4;
            if (kf <= 3) {
                int start = (!isStm || farQueen) ? a / 2 : a;
                StormRanks(e, w, c, 1, start, s + 1);
                StormRanks(e, w, c, 2, start, s + 1);
                // If the a-pawn has left home but is still on its file while the b-pawn is
                // unmoved, a zero step removes the gain for pushing it further below the seventh
                // rank.
                bool keep = !oppPawnHome(0) && oppPawnOnFile(0) && oppPawnHome(1);
                StormRanks(e, w, c, 0, isStm ? a : a / 2, keep ? 0 : s);
            } else {
                int start = (!isStm || farQueen) ? a / 2 : a;
                StormRanks(e, w, c, 6, start, s);
                bool keep = !oppPawnHome(7) && oppPawnOnFile(7) && oppPawnHome(6);
                StormRanks(e, w, c, 7, isStm ? a : a / 2, keep ? 0 : s);
            }
        }
    }
}

// Adjusts the queen's present square for the side to move by its undeveloped count, so leaving
// early costs more while more units are at home. A root threat cancels this, since the queen may
// have to move.
void QueenAtHome(engs &e, Work &w)
{
    int c = w.stm;
    int q = c + 1;
    int qsq = e.PieceSquare[q];
    if (qsq == NotOnBoard || e.PieceType[q] != Queen || e.RootThreat)
        return;
    bool shortRight = e.CastleRights & c, longRight = e.CastleRights & (c * 4);
    // Castling long needs d1 empty, so no bonus holds the queen when that is the only right left.
    if (longRight && !shortRight)
        return;
    int amount = e.Undeveloped[Side(c)];
    if (qsq == Own(c, D1))
        amount *= 2;
    // A queen in front of its own unmoved bishop has the sign reversed: with a count of 5, d1
    // gains 10 but a blocking e2 loses 5.
    bool blocking = (qsq == Own(c, Sq(4, 2)) && Has(e, Own(c, F1), c, Bishop)) ||
                    (qsq == Own(c, Sq(3, 2)) && Has(e, Own(c, C1), c, Bishop));
    e.PieceTables[Queen][Idx(c, qsq)] += blocking ? -amount : amount;
}

} // namespace ostrel::preeval
