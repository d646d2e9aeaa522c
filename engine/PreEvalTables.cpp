// The piece-square tables of the root pre-evaluation: one table per piece
// type and colour from the base and ray values, then the pawn-structure and
// passed-pawn pass.

#include "engine/Evaluate.h"
#include "engine/PreEval.h"
#include "engine/PreEvalWork.h"

#include <algorithm>
#include <cstdlib>

namespace ostrel::preeval {

namespace {

// Fills e.PieceTables, which holds a value for each piece type on each board square, both colours
// sharing one array. PieceTablesPass walks the board and assigns the entries through one helper
// per type, reading the ray values, w.g and the side to move that the caller must already have put
// in Work. PawnStructurePass then adjusts those entries in place, so it has to run after
// PieceTablesPass and only once, or its terms count twice. The bits of e.EvalPhase pick the
// variant: 0x80 and 0x40 alter single terms, while 0x20 swaps the piece terms for king-driving
// tables.
void PawnTable(engs &e, Work &w, int c, int s)
{
    static const int fileWeight[8] = {0, 0, 2, 6, 6, 2, 0, 0};
    static const int rankBonus[8] = {0, 0, 0, 2, 4, 8, 30, 0};
    static const int centreBishop[8] = {0, 0, 0, 12, 12, 0, 0, 0};
    static const int bishopColour[8] = {8, 8, 8, 12, 12, 8, 8, 8};
    int r = RelIndex(c, s), f = File(s);
    // The file weight grows with the rank, so centre pawns gain by advancing while rim files get
    // only the rank bonus. A white pawn on e4 has f 4 and r 3: 6 * 5 - 4 + 2 = 28. One on a2 gets
    // -4.
    int v = fileWeight[f] * (r + 2) - 4 + rankBonus[r];
    int colours = e.BishopColours[Side(c)];
    // Only the values 1 and 2 mean that this side's bishops all run on one square colour; pawns on
    // that same colour are then marked down. 0 and 3 switch the term off.
    bool bishopSquare = (colours == 1 || colours == 2) && SquareColour(s) == colours;
    if (!(e.EvalPhase & 0x80)) {
        if (bishopSquare && r > 2)
            v -= centreBishop[f] / 2;
    } else {
        if (bishopSquare && r > 2)
            v -= centreBishop[f];
        if (bishopSquare)
            v -= bishopColour[f];
        if (e.EvalPhase & 0x40)
            v += 20;
    }
    if (e.Imbalance) {
        if (c == w.stm)
            v += e.Imbalance / 2;
        if (e.WeakerSide && c != e.WeakerSide) {
            int pawns = 0;
            for (int r2 = 1; r2 <= 8; ++r2)
                pawns += BitCount[PawnRow(e, c, r2)];
            static const int few[4] = {0, 104, 34, 13};
            if (pawns >= 1 && pawns <= 3)
                v += few[pawns];
        }
    }
    e.PieceTables[Pawn][Idx(c, s)] = v;
}

bool KingSideCondition(const engs &e, int c, int s, int r)
{
    // -13 for knights, bishops (and queens from r > 1) on the wing of the
    // own king when the kings are castled on opposite wings.
    int n = Officers(e, Opposite(c));
    int k = e.PieceSquare[c];
    if (n <= 4 || !OppositeWings(e) || !OnBoard(k))
        return false;
    (void)r;
    // The two wings are not mirror images: files a to c count for a king on a to d, but only g and
    // h for a king on e to h. The rank limit is left to the callers, which test r first.
    int f = File(s), kf = File(k);
    return (f <= 2 && kf <= 3) || (f >= 6 && kf >= 4);
}

void KnightTable(engs &e, Work &w, int c, int s)
{
    int o = Opposite(c);
    int r = RelIndex(c, s), f = File(s);
    int sum = 0;
    for (int d = 0; d < 8; ++d) {
        int t = s + KnightDirections[d];
        if (!OnBoard(t))
            continue;
        int b = w.base[Side(c)][t];
        sum += EnemyPawnAttacks(e, t, c) ? b / 2 : b;
    }
    int bonus = 44;
    if (r >= 3 && r <= 5 && (f == 0 || f == 7)) {
        int push = PawnPush(c);
        for (int t = s + 2 * push; OnBoard(t) && RelIndex(c, t) <= 6; t += push)
            if (Has(e, t, o, Pawn)) {
                bonus = 22;
                break;
            }
    }
    int v = sum / 2 + bonus;
    if (r >= 6)
        v /= 2;
    v -= 4 * (CentreDistance[Row(s)] + CentreDistance[f]);
    if (f == 0 || f == 7)
        v -= 12;
    if (r > 3 && KingSideCondition(e, c, s, r))
        v -= 13;
    if (r == 4 && (f == 0 || f == 1 || f == 6 || f == 7)) {
        int nf = f < 4 ? f + 1 : f - 1;
        // An enemy pawn on its second rank, one file nearer the centre, can chase the knight with
        // a single step. For a white knight on h5, nf is 6 and second is g7, from where g6 attacks
        // h5. A knight already standing on s is not halved.
        int second = Own(o, Sq(nf, 2));
        if (Has(e, second, o, Pawn) && !Has(e, s, c, Knight))
            v /= 2;
    }
    e.PieceTables[Knight][Idx(c, s)] = v;
}

void BishopTable(engs &e, Work &w, int c, int s)
{
    static const int late[8] = {0, 0, 0, 8, 8, 8, 4, 4};
    int o = Opposite(c);
    int r = RelIndex(c, s);
    int v = w.bishop[Side(c)][s] + 52;
    if (e.EvalPhase & 0x40) {
        v += late[r];
        // Opposite-coloured bishops: the enemy's run on one colour and this square has the other.
        // The side ahead in material is marked down, by 91 when the enemy has pawns on fewer than
        // two files and by 39 otherwise.
        int theirs = e.BishopColours[Side(o)];
        bool stronger = e.MaterialSum[Side(c)] > e.MaterialSum[Side(o)];
        if (stronger && (theirs == 1 || theirs == 2) && SquareColour(s) != theirs)
            v -= BitCount[e.PawnFiles[Side(o)]] < 2 ? 91 : 39;
    }
    if (r > 3 && KingSideCondition(e, c, s, r))
        v -= 13;
    if (e.BishopColours[Side(c)] == 3)
        v += 8;
    if (r < 3 && (w.blocked[Side(c)] & SquareColour(s)))
        v -= 16;
    e.PieceTables[Bishop][Idx(c, s)] = v;
}

void RookTable(engs &e, Work &w, int c, int s)
{
    int o = Opposite(c);
    int r = RelIndex(c, s), f = File(s);
    int fileBit = 1 << f;
    int v = w.rook[Side(c)][s];
    // Non-pawn pieces both below and above on the file.
    bool below = false, above = false;
    for (int t = s + 16; OnBoard(t); t += 16)
        if (e.SearchBoard[t] && e.PieceType[e.SearchBoard[t]] != Pawn)
            below = true;
    for (int t = s - 16; OnBoard(t); t -= 16)
        if (e.SearchBoard[t] && e.PieceType[e.SearchBoard[t]] != Pawn)
            above = true;
    bool adjacentAhead = false;
    int ahead = s + PawnPush(c);
    for (int t : {ahead - 1, ahead + 1})
        if (OnBoard(ahead) && OnBoard(t) && Has(e, t, o, Pawn))
            adjacentAhead = true;
    v += (below && above && !adjacentAhead) ? 4 : 20;
    int allFiles = e.PawnFiles[0] | e.PawnFiles[1];
    if (BitCount[allFiles] == 7 && !(allFiles & fileBit))
        v += 4;
    if (!(e.PawnFiles[Side(c)] & fileBit)) {
        v += 4;
        bool enemyPawn = false;
        // The scan starts at the enemy's third rank, so a pawn still on its second rank does not
        // count and the file earns the open-file bonus as well as the 4 above.
        for (int er = 3; er <= 7; ++er)
            if (PawnRow(e, o, er) & fileBit)
                enemyPawn = true;
        if (!enemyPawn) {
            int ek = e.PieceSquare[o];
            if (!(e.EvalPhase & 0x80) && OnBoard(ek) && (KingZoneFiles[File(ek)] & fileBit))
                v += 16;
            else
                v += 8;
        }
    }
    if (r < 6) {
        static const int second[3] = {4, 12, 8};
        if (r < 3 && (PawnRow(e, c, 2) & fileBit))
            v -= second[r];
        if (r < 2 && (PawnRow(e, c, 3) & fileBit))
            v -= 4;
    } else if (PawnRow(e, o, 2)) {
        v += 28 - w.g / 2;
    }
    // An own pawn ahead on the file blocked by an enemy pawn.
    for (int rr = r + 2; rr <= 6; ++rr) {
        // r counts from 0 and rr from 1, so r + 2 is the rank right in front of the rook. The
        // enemy pawn one step beyond is looked up in the enemy's own ranks: for a white pawn on
        // e4, rr is 4 and black's row 9 - 5 = 4 is e5.
        if ((PawnRow(e, c, rr) & fileBit) && (PawnRow(e, o, 9 - (rr + 1)) & fileBit)) {
            v -= 12;
            break;
        }
    }
    e.PieceTables[Rook][Idx(c, s)] = v;
}

void QueenTable(engs &e, Work &w, int c, int s)
{
    int r = RelIndex(c, s);
    int v = (w.rook[Side(c)][s] / 2 + w.bishop[Side(c)][s]) / 2;
    if (r == 0) {
        v += e.PieceSquare[c] == KingHome(c) ? 74 : 68;
    } else if (r > 2 && !(e.EvalPhase & 0x80) && (QueenOnBoard(e, White) || QueenOnBoard(e, Black)) &&
               QueenSafeSquare(e, s, c)) {
        v += c == w.stm ? 60 : 76;
    } else {
        v += 80;
    }
    if (r > 1 && KingSideCondition(e, c, s, r))
        v -= 13;
    e.PieceTables[Queen][Idx(c, s)] = v;
}

void KingTable(engs &e, Work &w, int c, int s)
{
    int o = Opposite(c);
    int r = RelIndex(c, s), f = File(s);
    int cr = CentreDistance[Row(s)], cf = CentreDistance[f];
    int v;
    if (!(e.EvalPhase & 0x80)) {
        static const int kTable[8] = {0, 0, 30, 40, 50, 50, 40, 40};
        // k is subtracted below, so a larger k keeps the king back in this phase. The factor 10
        // applies to g and h squares above the second rank while the f, g and h pawns all stand at
        // home: at r 4, k goes from 50 to 500.
        int k = kTable[r];
        if (w.g < 12)
            k /= 2;
        else if (r > 1 && f > 5 && Has(e, Own(c, Sq(5, 2)), c, Pawn) && Has(e, Own(c, Sq(6, 2)), c, Pawn) &&
                 Has(e, Own(c, Sq(7, 2)), c, Pawn))
            k *= 10;
        v = 2 * (cr + cf) - k;
        if (r < 2) {
            int push = PawnPush(c);
            if (!(e.CastleRights & c)) {
                auto ownPawn = [&](int t) { return OnBoard(t) && Has(e, t, c, Pawn); };
                if (f < 6 && !ownPawn(s + push + 1) && !ownPawn(s + 2 * push + 2))
                    v -= 8;
                if (f > 1 && !ownPawn(s + push - 1) && !ownPawn(s + 2 * push - 2))
                    v -= 8;
            } else if (f < 3) {
                if (e.PawnFiles[Side(c)] & 0x08)
                    v -= 8;
                if (Has(e, Own(c, Sq(3, 4)), o, Pawn))
                    v -= 12;
            }
        }
    } else {
        v = -(e.EvalPhase & 0x40 ? 4 : 2) * (cr + cf);
        int pawns = e.PawnFiles[0] | e.PawnFiles[1];
        if ((pawns & 0xC0) && (pawns & 0x03)) {
            v += 31;
        } else {
            int zone = pawns & KingZoneFiles[f];
            if (zone)
                v += c == e.WeakerSide ? 12 * BitCount[zone] : 31;
        }
        v *= 2;
        if (Row(s) == 0 || Row(s) == 7)
            v -= 8;
        if (f == 0 || f == 7)
            v -= 4;
    }
    e.PieceTables[King][Idx(c, s)] = v;
}

// Used in the 0x20 phase. The weaker king loses value towards the edge, and the stronger king
// gains by coming closer to it: at distance 2 the value is 127 - 28 = 99. e.WeakerSide must name a
// colour, because it also indexes PieceSquare.
void DriveKingTables(engs &e, int c, int s)
{
    int cr = CentreDistance[Row(s)], cf = CentreDistance[File(s)];
    int v;
    if (c == e.WeakerSide) {
        v = 127 - (16 * cr + 12 * cf);
        if (Row(s) == 0 || Row(s) == 7)
            v -= 26;
    } else {
        int wk = e.PieceSquare[e.WeakerSide];
        v = 127 - 14 * (OnBoard(wk) ? Distance(s, wk) : 0);
        if (cr == 3 || cf > 1)
            v -= 28;
    }
    e.PieceTables[King][Idx(c, s)] = v;
}

} // namespace

void PieceTablesPass(engs &e, Work &w)
{
    for (int s = 0; s < 128; ++s) {
        // Squares with a bit of 0x88 set are off the board, and black's entries use that room: Idx
        // adds 8, so white's value for e4 lies at 0x44 and black's at 0x4C.
        if (s & 0x88)
            continue;
        for (int c : {White, Black}) {
            PawnTable(e, w, c, s);
            if (e.EvalPhase & 0x20) {
                for (int t = Knight; t <= Queen; ++t)
                    e.PieceTables[t][Idx(c, s)] = 0;
                DriveKingTables(e, c, s);
                continue;
            }
            KnightTable(e, w, c, s);
            BishopTable(e, w, c, s);
            RookTable(e, w, c, s);
            QueenTable(e, w, c, s);
            KingTable(e, w, c, s);
            // Knights to queens lose the imbalance while PawnTable adds half of it to each pawn,
            // so with a positive e.Imbalance the side to move does better by swapping pieces and
            // keeping pawns.
            if (c == w.stm) {
                for (int t = Knight; t <= Queen; ++t)
                    e.PieceTables[t][Idx(c, s)] -= e.Imbalance;
            }
        }
    }
}

void PawnStructurePass(engs &e, Work &w)
{
    static const int passed[6] = {0, 70, 60, 40, 20, 10};
    for (int c : {White, Black}) {
        int o = Opposite(c);
        int own = Side(c);
        for (int r = 2; r <= 7; ++r) {
            int here = PawnRow(e, c, r), behind = PawnRow(e, c, r - 1), ahead = PawnRow(e, c, r + 1);
            // Each square is scored as if a pawn stood there, occupied or not. A neighbour beside
            // it gives 6, or failing that one behind gives 3, and each neighbour ahead adds 3: d4
            // with own pawns on c4 and e5 gets 6 + 3 = 9 from these.
            for (int f = 0; f < 8; ++f) {
                int s = Own(c, Sq(f, r));
                int nb = NeighbourFiles[1 << f];
                int v = 0;
                bool any = false;
                if (here & nb) {
                    v += 6;
                    any = true;
                } else if (behind & nb) {
                    v += 3;
                    any = true;
                }
                int front = ahead & nb;
                if (front) {
                    v += 3 * BitCount[front];
                    any = true;
                }
                bool ownPawn = here & (1 << f);
                if (!(e.PawnFiles[Side(o)] & (1 << f))) {
                    if ((r == 6 || r == 7) && !ownPawn && !any && !(e.EvalPhase & 0x40))
                        v -= 16;
                } else if (ownPawn && f != 0 && f != 7) {
                    v += 3;
                }
                e.PieceTables[Pawn][Idx(c, s)] += v;
            }
        }
        // Passed pawns of the other colour.
        bool full = c == w.stm || w.g == 0;
        int ownOfficersOfO = Officers(e, o);
        for (int orr = 2; orr <= 7; ++orr) {
            int steps = 8 - orr;
            for (int f = 0; f < 8; ++f) {
                int s = Own(o, Sq(f, orr));
                int span = (1 << f) | NeighbourFiles[1 << f];
                bool blocked = false;
                // c's pawns ahead of s from o's view: o-relative ranks above orr.
                for (int r2 = orr + 1; r2 <= 7 && !blocked; ++r2)
                    blocked = PawnRow(e, c, 9 - r2) & span;
                if (blocked)
                    continue;
                // steps is the distance to promotion: 1 on the seventh rank gives 70, 5 on the
                // third gives 10, and the second rank gives 0. When the pawn's owner is to move
                // and w.g is not 0, only an eighth is kept, so 60 becomes 7.
                int bonus = steps <= 5 ? passed[steps] : 0;
                if (e.EvalPhase & 0x40)
                    bonus /= 4;
                e.PieceTables[Pawn][Idx(o, s)] += full ? bonus : bonus / 8;
                // From here on a real pawn is needed, since the bonuses go to pieces placed around
                // it. The square in front is worth most to the defending king and least to its
                // rook and queen.
                if (!full || !Has(e, s, o, Pawn))
                    continue;
                int front = s + PawnPush(o);
                if (OnBoard(front)) {
                    e.PieceTables[King][Idx(c, front)] += 24;
                    e.PieceTables[Knight][Idx(c, front)] += 20;
                    e.PieceTables[Bishop][Idx(c, front)] += 16;
                    e.PieceTables[Rook][Idx(c, front)] += 12;
                    e.PieceTables[Queen][Idx(c, front)] += 12;
                }
                bool single = ownOfficersOfO == 1;
                e.PieceTables[Rook][Idx(c, s)] += single ? 48 : 16;
                e.PieceTables[Rook][Idx(o, s)] += single ? 60 : 20;
                if (orr == 2) {
                    int back = Own(o, Sq(f, 1));
                    e.PieceTables[Rook][Idx(c, back)] += single ? 48 : 16;
                    e.PieceTables[Rook][Idx(o, back)] += single ? 72 : 24;
                    e.PieceTables[Rook][Idx(c, Own(c, Sq(f, 1)))] -= 26;
                    e.PieceTables[Rook][Idx(c, Own(c, Sq(f, 2)))] -= 26;
                }
            }
        }
        (void)own;
    }
}

} // namespace ostrel::preeval
