#include "engine/PreEval.h"

#include "engine/Board.h"
#include "engine/Evaluate.h"
#include "engine/Tactics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The root pre-evaluation works in each colour's own view: `rel` squares
// are written as white sees them and turned into board squares with
// Own(c, sq) (ranks flipped for black). Tables are indexed with Idx(c, sq):
// a black piece's value on s lives at s + 8.

namespace ostrel {

namespace {

inline int Own(int c, int sq) { return c == White ? sq : sq ^ 0x70; }
inline int Idx(int c, int sq) { return sq + (c == Black ? 8 : 0); }
// Relative rank index 0..7 from the colour's own back rank.
inline int RelIndex(int c, int sq) { return c == White ? 7 - Row(sq) : Row(sq); }
inline int Sq(int file, int rank) { return (8 - rank) * 16 + file; } // white's view, rank 1..8

constexpr int A1 = 0x70, B1 = 0x71, C1 = 0x72, D1 = 0x73, E1 = 0x74, F1 = 0x75, G1 = 0x76, H1 = 0x77;

struct Work {
    int base[2][128];
    int bishop[2][128];
    int rook[2][128];
    int g;
    int blocked[2];
    int stm, other;
};

int CellType(const engs &e, int sq, int colour)
{
    int p = e.SearchBoard[sq];
    if (!p || (p & 0x30) != colour)
        return -1;
    return e.PieceType[p];
}

bool Has(const engs &e, int sq, int colour, int type) { return OnBoard(sq) && CellType(e, sq, colour) == type; }

bool QueenOnBoard(const engs &e, int colour)
{
    int q = colour + 1;
    return e.PieceSquare[q] != NotOnBoard && e.PieceType[q] == Queen;
}

int PawnRow(const engs &e, int c, int r)
{
    if (r < 1 || r > 8)
        return 0;
    return e.PawnRows[(c == White ? 8 : 0) + r - 1];
}

int Officers(const engs &e, int c) { return e.EnemyOfficers[Side(Opposite(c))]; }

bool OppositeWings(const engs &e)
{
    int wk = e.PieceSquare[White], bk = e.PieceSquare[Black];
    return OnBoard(wk) && OnBoard(bk) && (File(wk) < 4) != (File(bk) < 4);
}

// True when an enemy pawn of `c`'s opponent attacks sq.
bool EnemyPawnAttacks(const engs &e, int sq, int c)
{
    int o = Opposite(c);
    for (int d : {PawnCapture1(c), PawnCapture2(c)}) {
        int s = sq + d;
        if (OnBoard(s) && Has(e, s, o, Pawn))
            return true;
    }
    return false;
}

// No enemy pawn or knight attacks the square.
bool QueenSafeSquare(const engs &e, int sq, int c)
{
    if (EnemyPawnAttacks(e, sq, c))
        return false;
    int o = Opposite(c);
    for (int d = 0; d < 8; ++d) {
        int s = sq + KnightDirections[d];
        if (OnBoard(s) && Has(e, s, o, Knight))
            return false;
    }
    return true;
}

int RootThreat(engs &e)
{
    int m = e.SideToMove, o = e.OtherSide;
    int threat = 0;
    for (int t = o + 1; t <= e.LastPiece[Side(o)] && !threat; ++t) {
        int sq = e.PieceSquare[t];
        if (sq != NotOnBoard)
            threat = ExchangeLoss(e, sq, t);
    }
    if (!threat)
        return 0;
    for (int s = m + 1; s <= e.LastPiece[Side(m)]; ++s) {
        int sq = e.PieceSquare[s];
        if (sq != NotOnBoard && ExchangeLoss(e, sq, s) >= threat)
            return 0;
    }
    return threat;
}

void Count(engs &e, Work &w, int &officerCount, int &officerMaterial)
{
    officerCount = 0;
    officerMaterial = -e.RootThreat;
    for (int c : {White, Black}) {
        int s = Side(c);
        int officers = 0;
        for (int i = c + 1; i <= e.LastPiece[s]; ++i) {
            int sq = e.PieceSquare[i];
            if (sq == NotOnBoard)
                continue;
            int type = e.PieceType[i];
            e.MaterialSum[s] += e.PieceValue[i];
            if (type == Pawn)
                continue;
            ++officers;
            officerCount += type == Queen ? 2 : 1;
            officerMaterial += e.PieceValue[i];
            if (type == Rook)
                ++e.RookCount[s];
            if (type == Bishop)
                e.BishopColours[s] |= SquareColour(sq);
        }
        e.EnemyOfficers[Side(Opposite(c))] = officers;
    }
    (void)w;
}

void Phase(engs &e, int officerCount, int officerMaterial)
{
    if (officerCount < EndgameOfficers && officerMaterial < EndgameMaterial) {
        e.EvalPhase = 0x80;
        if (officerCount < LateEndgameOfficers)
            e.EvalPhase = 0xC0;
    }
    int ws = e.MaterialSum[0], bs = e.MaterialSum[1];
    bool officersLeft = Officers(e, White) + Officers(e, Black) > 0;
    if (ws != bs && officersLeft) {
        int weak = ws < bs ? White : Black, strong = Opposite(weak);
        e.WeakerSide = weak;
        int diff = std::abs(ws - bs);
        bool advanced = PawnRow(e, weak, 6) || PawnRow(e, weak, 7);
        bool heavy = e.RookCount[Side(strong)] > 0 || QueenOnBoard(e, White) || QueenOnBoard(e, Black);
        if (e.MaterialSum[Side(weak)] < 131 && !advanced && diff > 51 && Officers(e, strong) > 0 &&
            (heavy || diff > 129))
            e.EvalPhase |= 0x20;
        int d = e.MaterialSum[Side(e.SideToMove)] - e.MaterialSum[Side(e.OtherSide)];
        d = std::clamp(d, -78, 78);
        e.Imbalance = d / 26 * 16;
    }
}

void KingFiles(engs &e)
{
    if (e.EvalPhase & 0x80)
        return;
    for (int c : {White, Black}) {
        int o = Opposite(c);
        int k = e.PieceSquare[c];
        if (!QueenOnBoard(e, o) || !OnBoard(k))
            continue;
        bool shortRight = e.CastleRights & c, longRight = e.CastleRights & (c * 4);
        int file = File(k);
        if (shortRight && !longRight)
            file = 6;
        else if (longRight && !shortRight)
            file = 2;
        e.ShelterFiles[Side(c)] = ShelterMask[file];
        if (e.RookCount[Side(o)] > 1 && OppositeWings(e)) {
            int storm = StormMask[file];
            if (file >= 6 && !Has(e, Own(c, Sq(5, 2)), c, Pawn))
                storm &= ~0x40;
            e.StormFiles[Side(c)] = storm;
        }
    }
}

void SeedDynamicTerms(engs &e)
{
    int savedPiece = e.MovePiece, savedFrom = e.FromSquare, savedTo = e.ToSquare, savedSpecial = e.MoveSpecial;
    PlyFrame *savedCur = e.Cur;
    e.Cur = FrameAt(e, -1);
    e.MovePiece = e.OtherSide; // a king: no pawn or special terms forced
    e.FromSquare = e.ToSquare = e.PieceSquare[e.OtherSide];
    e.MoveSpecial = 0;
    std::swap(e.SideToMove, e.OtherSide);
    EvalDynamic(e);
    std::swap(e.SideToMove, e.OtherSide);
    e.Cur = savedCur;
    e.MovePiece = savedPiece;
    e.FromSquare = savedFrom;
    e.ToSquare = savedTo;
    e.MoveSpecial = savedSpecial;
}

void BlockedCentre(engs &e, Work &w)
{
    w.blocked[0] = w.blocked[1] = 0;
    // e4 against e5: light for white, dark for black; d4 against d5 the reverse.
    if (Has(e, 0x44, White, Pawn) && Has(e, 0x34, Black, Pawn)) {
        w.blocked[0] |= 1;
        w.blocked[1] |= 2;
    }
    if (Has(e, 0x43, White, Pawn) && Has(e, 0x33, Black, Pawn)) {
        w.blocked[0] |= 2;
        w.blocked[1] |= 1;
    }
}

void BaseTables(engs &e, Work &w)
{
    static const int weight[8] = {0, 0, 0, 0, 1, 2, 4, 4};
    for (int sq = 0; sq < 128; ++sq) {
        if (sq & 0x88)
            continue;
        int centre = std::max(0, 8 - 3 * (CentreDistance[Row(sq)] + CentreDistance[File(sq)]));
        w.base[0][sq] = centre + ((weight[RelIndex(White, sq)] * (w.g + 8) * 3) >> 5);
        w.base[1][sq] = centre + ((weight[RelIndex(Black, sq)] * (w.g + 8) * 3) >> 5);
    }
    if (w.g > 0) {
        for (int c : {White, Black}) {
            int k = e.PieceSquare[Opposite(c)];
            if (!OnBoard(k))
                continue;
            for (int d = 0; d < 8; ++d) {
                int s = k + QueenDirections[d];
                if (OnBoard(s))
                    w.base[Side(c)][s] += (w.g + 8) / 8;
            }
        }
    }
}

void RayValues(engs &e, Work &w)
{
    static const int firstFile[8] = {13, 8, 4, 4, 4, 4, 8, 13};
    for (int s = 0; s < 128; ++s) {
        if (s & 0x88)
            continue;
        int bishop[2] = {0, 0}, rook[2] = {0, 0};
        for (int d = 0; d < 8; ++d) {
            int dir = QueenDirections[d];
            bool diagonal = d < 4;
            int lineBits = diagonal ? BitBishop : BitRook;
            int sum[2] = {0, 0};
            bool half = false;
            int t = s + dir;
            for (; OnBoard(t); t += dir) {
                int p = e.SearchBoard[t];
                if (p && e.PieceType[p] == Pawn) {
                    int pc = p & 0x30, po = Opposite(pc);
                    int protectors = 0;
                    for (int q : {t - PawnCapture1(pc), t - PawnCapture2(pc)})
                        if (OnBoard(q) && Has(e, q, pc, Pawn))
                            ++protectors;
                    sum[Side(po)] -= 8 * protectors;
                    int push = PawnPush(pc);
                    bool forward = (dir > 0) == (push > 0) && (dir >= 15 || dir <= -15);
                    int front = t + push;
                    if (forward && OnBoard(front) && e.SearchBoard[front]) {
                        sum[Side(pc)] -= 8;
                        if (diagonal && t == s + dir)
                            sum[Side(pc)] -= firstFile[File(s)];
                    }
                    break;
                }
                for (int c = 0; c < 2; ++c)
                    sum[c] += half ? w.base[c][t] / 2 : w.base[c][t];
                if (p && !(e.PieceBits[p] & (lineBits | BitQueen)))
                    half = true;
            }
            if (!OnBoard(t) && (dir == 16 || dir == -16)) {
                sum[0] += 8;
                sum[1] += 8;
            }
            for (int c = 0; c < 2; ++c) {
                if (diagonal)
                    bishop[c] += sum[c] / 2;
                else
                    rook[c] += sum[c] / 2;
            }
        }
        for (int c = 0; c < 2; ++c) {
            w.bishop[c][s] = bishop[c];
            w.rook[c][s] = rook[c];
        }
    }
}

void PawnTable(engs &e, Work &w, int c, int s)
{
    static const int fileWeight[8] = {0, 0, 2, 6, 6, 2, 0, 0};
    static const int rankBonus[8] = {0, 0, 0, 2, 4, 8, 30, 0};
    static const int centreBishop[8] = {0, 0, 0, 12, 12, 0, 0, 0};
    static const int bishopColour[8] = {8, 8, 8, 12, 12, 8, 8, 8};
    int r = RelIndex(c, s), f = File(s);
    int v = fileWeight[f] * (r + 2) - 4 + rankBonus[r];
    int colours = e.BishopColours[Side(c)];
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

void PieceTablesPass(engs &e, Work &w)
{
    for (int s = 0; s < 128; ++s) {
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
                int bonus = steps <= 5 ? passed[steps] : 0;
                if (e.EvalPhase & 0x40)
                    bonus /= 4;
                e.PieceTables[Pawn][Idx(o, s)] += full ? bonus : bonus / 8;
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

void ShiftTables(engs &e)
{
    for (auto &table : e.PieceTables)
        for (int &v : table)
            v >>= 2;
}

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
                int &count = e.LeverCounts[Side(c)][t];
                if (!e.PonderPreSearch) {
                    ++count;
                    if (count > 9)
                        count = 39;
                }
                e.PieceTables[Pawn][Idx(c, t)] += count;
            }
        }
    }
}

void Patterns(engs &e, Work &w)
{
    bool opening = !(e.EvalPhase & 0x80);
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

int RootParentScore(engs &e, Work &w)
{
    int sums[2] = {0, 0};
    for (int c : {White, Black})
        for (int i = c; i <= e.LastPiece[Side(c)]; ++i) {
            int sq = e.PieceSquare[i];
            if (sq != NotOnBoard)
                sums[Side(c)] += PieceSquareValue(e, i, sq) + (i == c ? 0 : e.PieceValue[i]);
        }
    int score = sums[Side(w.other)] - sums[Side(w.stm)];
    if (e.GamePly <= 159) {
        if (e.ContemptUnits)
            score -= e.ContemptUnits;
        else
            score -= w.g > 0 ? 2 : 1;
    }
    return score;
}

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
    bool queensideOnly = ((e.PawnFiles[0] ^ e.PawnFiles[1]) & 0xF0) == 0;
    const int *amounts = queensideOnly ? queenside : normal;
    bool big = std::abs(counts[0] - counts[1]) > 1;
    for (int i = 0; i < 6; ++i) {
        int sq = Own(side, homes[i]);
        if (!Has(e, sq, side, types[i]))
            continue;
        int a = big ? amounts[i] * 3 / 2 : amounts[i];
        e.PieceTables[types[i]][Idx(side, sq)] -= a;
    }
}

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

void KingAttackPatterns(engs &e, Work &w)
{
    if (e.EvalPhase & 0x80)
        return;
    for (int c : {White, Black}) {
        int o = Opposite(c);
        int k = e.PieceSquare[c];
        if (!OnBoard(k))
            continue;
        if (k == KingHome(c))
            ++e.Undeveloped[Side(c)];
        int kf = File(k);
        if (kf <= 2 || kf >= 6) {
            for (int d : {PawnCapture1(c), PawnCapture2(c)}) {
                int t = k;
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
                    if (Has(e, sq, c, Pawn))
                        continue;
                    e.PieceTables[Pawn][Idx(c, sq)] -= (w.g + 8) / 8 + (r == 5 ? 2 : 0);
                }
        }
        if (Officers(e, o) > 4 && QueenOnBoard(e, White) && QueenOnBoard(e, Black) && OppositeWings(e)) {
            int a = (w.g + 8) * 9 / 32;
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

void QueenAtHome(engs &e, Work &w)
{
    int c = w.stm;
    int q = c + 1;
    int qsq = e.PieceSquare[q];
    if (qsq == NotOnBoard || e.PieceType[q] != Queen || e.RootThreat)
        return;
    bool shortRight = e.CastleRights & c, longRight = e.CastleRights & (c * 4);
    if (longRight && !shortRight)
        return;
    int amount = e.Undeveloped[Side(c)];
    if (qsq == Own(c, D1))
        amount *= 2;
    bool blocking = (qsq == Own(c, Sq(4, 2)) && Has(e, Own(c, F1), c, Bishop)) ||
                    (qsq == Own(c, Sq(3, 2)) && Has(e, Own(c, C1), c, Bishop));
    e.PieceTables[Queen][Idx(c, qsq)] += blocking ? -amount : amount;
}

} // namespace

int SquareColour(int sq) { return ((Row(sq) + File(sq)) & 1) ? 2 : 1; }

void BuildPawnRows(engs &e)
{
    std::memset(e.PawnRows, 0, sizeof e.PawnRows);
    for (int c : {White, Black})
        for (int i = c + 1; i <= e.LastPiece[Side(c)]; ++i)
            if (e.PieceSquare[i] != NotOnBoard && e.PieceType[i] == Pawn)
                TogglePawnBit(e, e.PieceSquare[i], i);
}

void ClearLeverCounts(engs &e) { std::memset(e.LeverCounts, 0, sizeof e.LeverCounts); }

void PreEvaluate(engs &e)
{
    static Work w; // think thread only
    w.stm = e.SideToMove;
    w.other = e.OtherSide;

    // 1. Per-colour fields.
    for (int s = 0; s < 2; ++s) {
        e.MaterialSum[s] = 0;
        e.BishopColours[s] = 0;
        e.RookCount[s] = 0;
        e.PawnFiles[s] = 0;
        e.ShelterFiles[s] = 0;
        e.StormFiles[s] = 0;
        e.Undeveloped[s] = 0;
    }
    e.Imbalance = 0;
    e.WeakerSide = 0;
    e.EvalPhase = 0;
    e.MoveFlags |= MfPawnChange;
    BuildPawnRows(e);
    for (int c : {White, Black}) {
        int files = 0;
        for (int r = 2; r <= 7; ++r)
            files |= PawnRow(e, c, r);
        e.PawnFiles[Side(c)] = files;
    }

    // 2. Root threat.
    e.RootThreat = RootThreat(e);
    e.MaterialSum[Side(e.OtherSide)] = -e.RootThreat;

    // 3-5. Material, phase, balance, stage.
    int officerCount, officerMaterial;
    Count(e, w, officerCount, officerMaterial);
    Phase(e, officerCount, officerMaterial);
    w.g = std::max(0, (e.MaterialSum[0] + e.MaterialSum[1]) / 26 - 32);

    // 6. King files.
    KingFiles(e);

    // 7. Seed the cached dynamic terms; blocked centre.
    SeedDynamicTerms(e);
    BlockedCentre(e, w);

    // 8-10. Base tables, rays, piece tables.
    BaseTables(e, w);
    RayValues(e, w);
    PieceTablesPass(e, w);

    // 11-14. Pawn structure, scaling, levers, patterns.
    PawnStructurePass(e, w);
    ShiftTables(e);
    MarkPawnLevers(e);
    Patterns(e, w);

    // 15. The root's parent score.
    PlyFrame *before = FrameAt(e, -1);
    before->MoveScore = RootParentScore(e, w);
    before->NodeScore = before->MoveScore;

    // 16-18. Development, king attack, queen at home.
    Development(e, w);
    KingAttackPatterns(e, w);
    QueenAtHome(e, w);
}

} // namespace ostrel
