#include "engine/PreEval.h"

#include "engine/Board.h"
#include "engine/Evaluate.h"
#include "engine/PreEvalWork.h"
#include "engine/Tactics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The root pre-evaluation: material, phase and balance, king files, the
// base and ray values, and the driver that runs every step in order. The
// tables and the patterns are in PreEvalTables.cpp and PreEvalPatterns.cpp.

namespace ostrel {

namespace preeval {
namespace {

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

// The walks along the eight lines from each square, as we read them:
// - a walk ends at the first pawn; the pawn's own square adds nothing;
// - a pawn "met from behind in its push direction" is met on the file walk
//   or on either diagonal walk that goes the way the pawn moves;
// - the pawn's protectors are its own pawns on the two squares diagonally
//   behind it, 8 off the other colour's sum each;
// - the half weight starts after the first piece (of either colour) that
//   does not move along the line, and stays for the rest of the walk;
// - every line's sum is halved on its own, rounding down, before the four
//   diagonal or the four straight sums are added up.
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

void ShiftTables(engs &e)
{
    for (auto &table : e.PieceTables)
        for (int &v : table)
            v >>= 2;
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

} // namespace
} // namespace preeval

using namespace preeval;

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
