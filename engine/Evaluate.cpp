/*
 * Scores a position in two ways: a table value for a piece on a square, with small knight and
 * queen extras, and slower terms for pawns, kings and pawn endings. EvalDynamic drives the second
 * group: from the move just made it decides which terms to recompute, and copies the rest from the
 * parent frame, which must already hold its own. King safety, backward pawns and the passed-pawn
 * race read the shared e.PawnFiles, so that must match the pawn rows first. Pawn sets are
 * eight-bit masks with bit 0 for the a-file.
 */
#include "engine/Evaluate.h"

#include "engine/Board.h"
#include "engine/Tactics.h"

#include <algorithm>
#include <cstdlib>

namespace ostrel {

const int CentreDistance[8] = {3, 2, 1, 0, 0, 1, 2, 3};
// The king's file with its neighbours: file 2 gives 0x0E, files 1 to 3, while the edge files have
// only two bits.
const int KingZoneFiles[8] = {0x03, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC0};
const int ShelterMask[8] = {0x06, 0x06, 0x06, 0, 0, 0x60, 0x40, 0xC0};
const int StormMask[8] = {0x07, 0x07, 0x07, 0, 0, 0x40, 0xC0, 0xC0};
uint8_t NeighbourFiles[256];
uint8_t FileSpan3[256];
uint8_t BitCount[256];

namespace {

const int kQueenKingBonus[8] = {0, 19, 6, 0, 0, 0, 0, 0};
const int kKnightBlockadeMask[8] = {0, 0, 0x0A, 0x14, 0x28, 0x50, 0, 0};
// Blockade bonus by the knight's rank (its own view), ranks 1..8.
const int kKnightBlockadeBonus[9] = {0, 0, 0, 3, 6, 8, 6, 0, 0};

// The constructor fills the tables during static initialisation. Until it has run they are all
// zero, so a static initialiser in another source file must not rely on them.
struct BitTablesInit {
    BitTablesInit() { BuildBitTables(); }
} bitTablesInit;

inline int Count(int bits) { return BitCount[bits & 0xFF]; }

// Pawn bitmap of colour c on its relative rank r (1..8; 0 outside 2..7
// can still be asked and holds nothing for ranks 1 and 8 in play).
inline int PawnRow(const engs &e, int c, int r)
{
    if (r < 1 || r > 8)
        return 0;
    // Black's ranks 1 to 8 sit at 0 to 7 and White's at 8 to 15, each counted from that side's own
    // first rank. An enemy pawn on our rank r is therefore on its relative rank 9 - r.
    return e.PawnRows[(c == White ? 8 : 0) + r - 1];
}

// Relative rank (1..8) of square sq for colour c.
inline int RelRank(int c, int sq) { return c == White ? 8 - Row(sq) : Row(sq) + 1; }

inline bool QueenOnBoard(const engs &e, int colour)
{
    // A king's piece number is the colour itself and the queen's slot comes next. That slot can
    // hold another type, hence the second test.
    int q = colour + 1;
    return e.PieceSquare[q] != NotOnBoard && e.PieceType[q] == Queen;
}

void RefreshPawnFiles(engs &e)
{
    for (int c : {White, Black}) {
        int files = 0;
        for (int r = 2; r <= 7; ++r)
            files |= PawnRow(e, c, r);
        e.PawnFiles[Side(c)] = files;
    }
}

} // namespace

void BuildBitTables()
{
    for (int m = 0; m < 256; ++m) {
        // The mask drops the bit shifted out beyond file 7: 0x81 gives 0x42.
        NeighbourFiles[m] = uint8_t(((m << 1) | (m >> 1)) & 0xFF);
        int count = 0, lo = -1, hi = -1;
        for (int b = 0; b < 8; ++b) {
            if (m & (1 << b)) {
                ++count;
                if (lo < 0)
                    lo = b;
                hi = b;
            }
        }
        BitCount[m] = uint8_t(count);
        // Three points per file between the outermost pawns: 0x81 gives 21, a single file 0.
        FileSpan3[m] = uint8_t(m ? 3 * (hi - lo) : 0);
    }
}

int RawSquareValue(const engs &e, int piece, int square)
{
    int c = piece & 0x30;
    int type = e.PieceType[piece];
    // Board rows are 16 wide with 8 real files, so Black's table lies in the unused half of each
    // row.
    int v = e.PieceTables[type][square + (c == Black ? 8 : 0)];
    if (type == Knight) {
        int f = File(square), r = RelRank(c, square);
        if (f >= 2 && f <= 5 && r >= 3 && r <= 6) {
            int o = Opposite(c);
            int front = square + PawnPush(c);
            int p = e.SearchBoard[front];
            if (p && (p & 0x30) == o && e.PieceType[p] == Pawn) {
                int mask = kKnightBlockadeMask[f];
                bool side = false;
                // Enemy pawns on adjacent files between the knight and the
                // enemy's second rank (enemy's relative ranks 2 .. 8 - r).
                for (int er = 2; er <= 8 - r && !side; ++er)
                    side = PawnRow(e, o, er) & mask;
                // No enemy pawn on an adjacent file can attack the knight, now or by advancing. A
                // knight on rank 5 is checked against enemy ranks 2 and 3 and gains 8.
                if (!side)
                    v += kKnightBlockadeBonus[r];
            }
        }
    } else if (type == Queen && !(e.EvalPhase & 0x80)) {
        int k = e.PieceSquare[Opposite(c)];
        if (OnBoard(k))
            v += kQueenKingBonus[Distance(square, k)];
    }
    return v;
}

int PieceSquareValue(const engs &e, int piece, int square)
{
    return RawSquareValue(e, piece, square) * PieceSquareWeight / 100;
}

// Also stores the side's PawnFiles, which is why EvalDynamic needs no refresh after a pawn change.
int EvalPawnFiles(engs &e, int colour)
{
    int c = colour, o = Opposite(c);
    int files = 0, doubled = 0;
    for (int r = 2; r <= 7; ++r) {
        int row = PawnRow(e, c, r);
        // Test before adding the row to files; the other way round every pawn would count as
        // doubled.
        doubled |= files & row;
        files |= row;
    }
    e.PawnFiles[Side(c)] = files;
    int isolated = files & ~NeighbourFiles[files];
    int v = -5 * Count(isolated);
    bool queenCond = !(e.EvalPhase & 0x80) && QueenOnBoard(e, o);
    int k = e.PieceSquare[c];
    int wing = (OnBoard(k) && File(k) <= 3) ? 0x0E : 0x70;
    if (queenCond && (doubled & isolated & wing))
        v -= 4;
    if (doubled) {
        v -= 3 * Count(doubled);
        // The costs add up: an isolated file with two pawns pays 5 + 3 + 7 = 15 before any queen
        // terms. Files are counted, so a third pawn there adds nothing.
        v -= 7 * Count(doubled & isolated);
        if (queenCond && (doubled & isolated & wing))
            v -= 13;
        if (e.EvalPhase & 0x40)
            v /= 2;
    }
    return v * PawnStructure / 100;
}

int EvalKingSafety(engs &e, int colour)
{
    int c = colour, o = Opposite(c);
    int n = e.EnemyOfficers[Side(c)];
    int eq = o + 1;
    int k = e.PieceSquare[c];
    if (e.PieceSquare[eq] == NotOnBoard || !OnBoard(k))
        return 0;
    int kf = File(k);
    int ownFiles = e.PawnFiles[Side(c)], enemyFiles = e.PawnFiles[Side(o)];
    int v = 0;
    // Another piece type fills the queen's slot, so only the king's file counts: with no pawns on
    // it the cost is 4 + n, with only an enemy pawn 2, with only an own pawn 3.
    if (e.PieceType[eq] != Queen) {
        bool own = ownFiles & (1 << kf), enemy = enemyFiles & (1 << kf);
        if (!own) {
            v = -2;
            if (!enemy)
                v -= 2 + n;
        } else if (!enemy) {
            v = -3;
        }
    } else {
        // A storm is on when any one of the storm files lacks an enemy pawn
        // (a single open file is enough to bring the rooks in).
        if (e.StormFiles[Side(c)] & ~enemyFiles)
            v = -3 * n;
        bool home = k == KingHome(c);
        bool stop = false;
        if (kf >= 3 && kf <= 5) {
            v -= 4 * Count(0x3C & ~enemyFiles);
            if (home)
                stop = true;
            else if (e.CastleRights & (c | (c * 4))) // either right: the king left home but may still castle
                v -= 3 * n;
        }
        if (!stop && !home) {
            int zone = KingZoneFiles[kf];
            int rr = RelRank(c, k);
            bool ahead = rr < 8 && (PawnRow(e, c, rr + 1) & zone);
            bool level = PawnRow(e, c, rr) & zone;
            // No pawn in front costs 3; with none beside the king either the
            // cost is 9 in all (not 3 + 9: the bare king is one weakness).
            if (!ahead)
                v -= level ? 3 : 9;
            int shelter = e.ShelterFiles[Side(c)];
            // A king on the d-file has no shelter files of its own: it pays as
            // if one were open, however many pawns surround it.
            if ((shelter & ~ownFiles) || kf == 3)
                v -= 2 * n;
            // "Surrounding files" are the king-zone files, with pawns on any
            // of the relative ranks 2 to 7 (the files PawnFiles holds).
            // There is no term for own pawns on the c- or f-file beside a
            // castled king on their second rank alongside an enemy pawn there:
            // both sides can never have a pawn on one square, so such a term
            // would never act, and we leave it out.
            if (!(ownFiles & zone)) {
                static const int open[8] = {0, 0, 0, 0, 18, 32, 34, 39};
                // The table is zero up to three enemy officers and starts at 18 with four; the
                // clamp keeps larger counts inside it.
                v -= open[std::min(n, 7)];
                if (Distance(e.PieceSquare[eq], k) <= 3)
                    v -= 13;
            }
        }
    }
    // Scales the penalty to about (n + 1) / 8: with n = 3, -20 becomes -20 - (-80 >> 3) = -10, and
    // from seven officers on it stays whole. This relies on an arithmetic shift of negative
    // numbers.
    v -= ((7 - std::min(n, 7)) * v) >> 3;
    return v * KingSafety / 100;
}

// Walks up the ranks looking for backward pawns on F, the files with an own pawn and no enemy one,
// and returns White's result minus Black's.
int EvalBackwardPawns(engs &e)
{
    int result[2] = {0, 0};
    bool late = e.EvalPhase & 0x40;
    for (int c : {White, Black}) {
        int o = Opposite(c);
        int F = e.PawnFiles[Side(c)] & ~e.PawnFiles[Side(o)];
        if (!F)
            continue;
        auto enemyRow = [&](int r) { return PawnRow(e, o, 9 - r); };
        // On reaching rank r, S includes the files beside own pawns on ranks 2 to r, so a pawn
        // with a neighbour level with it or behind it is no candidate.
        int S = NeighbourFiles[PawnRow(e, c, 2)];
        int penalty = 0;
        for (int r = 2; r <= 5; ++r) {
            if ((S & F) == F || S == 0xFF)
                break;
            int candidates = PawnRow(e, c, r) & F & ~S;
            int backward = 0;
            for (int f = 0; f < 8; ++f) {
                if (!(candidates & (1 << f)))
                    continue;
                int nb = NeighbourFiles[1 << f];
                // An enemy pawn on r + 2 beside the file hits the square in front, and one on r +
                // 3 can step up to do so. One on r + 1 stands where this pawn could capture it,
                // which lifts the penalty.
                bool attacked = (enemyRow(r + 2) | enemyRow(r + 3)) & nb;
                bool covered = enemyRow(r + 1) & nb;
                if (attacked && !covered)
                    backward |= 1 << f;
            }
            if (backward) {
                // Charged once per rank, however many pawns are backward there. With White pawns
                // on d3 and e4 and a Black one on c5, d3 is found at r = 3 and costs White 6, or 9
                // when late.
                penalty += late ? 9 : 6;
                S |= backward;
            }
            S |= NeighbourFiles[PawnRow(e, c, r + 1)];
        }
        result[Side(c)] = -penalty;
    }
    return result[0] - result[1];
}

int EvalPassedPawnRace(engs &e, int colour)
{
    int c = colour, o = Opposite(c);
    // Most advanced passed pawn.
    int blocked = 0, rank = 0, file = -1, others = 0;
    for (int r = 7; r >= 2; --r) {
        int er = PawnRow(e, o, 9 - r);
        // The blocked set only grows as the scan comes down, so once all eight files are in it no
        // lower rank can yield a pawn.
        blocked |= er | NeighbourFiles[er];
        if (blocked == 0xFF)
            return 0;
        int free = PawnRow(e, c, r) & ~blocked;
        if (free) {
            rank = r;
            for (int f = 0; f < 8; ++f) {
                if (free & (1 << f)) {
                    if (file < 0)
                        file = f;
                    else
                        ++others;
                }
            }
            break;
        }
    }
    if (file < 0)
        return 0;
    int pawnSq = c == White ? (8 - rank) * 16 + file : (rank - 1) * 16 + file;
    int q = c == White ? file : 0x70 + file;
    int ck = e.PieceSquare[c], ok_k = e.PieceSquare[o];
    if (!OnBoard(ck) || !OnBoard(ok_k))
        return 0;
    int p = 8 - rank;
    // SideToMove still names the side that has just moved, so OtherSide moves next and its king is
    // credited with one step. This makes dk -1 when that king already stands on q.
    int dk = Distance(ok_k, q) - (e.OtherSide == o ? 1 : 0);
    int ok = Distance(ck, q);
    static const int runFree[6] = {0, 130, 104, 52, 26, 13};
    static const int caught[6] = {0, 13, 8, 6, 5, 5};
    static const int race[6] = {0, 52, 39, 17, 13, 6};
    static const int sameRank[6] = {0, 26, 13, 8, 5, 3};
    bool free = dk > p;
    int v = 0;
    if (p <= 5) {
        // A pawn on rank 5 has p = 3. If the enemy king is four steps from q and has just moved,
        // dk = 4 and the pawn runs free for 52. If that king moves next, dk = 3 and the pawn gets
        // 6 when our king is at least two steps further away than dk, otherwise 17.
        v = free ? runFree[p] : (dk < ok - 1 ? caught[p] : race[p]);
        if (others)
            v += sameRank[p];
    }
    if (p < 4 && ok < 2)
        v += 52;
    int enemyOfficers = e.EnemyOfficers[Side(c)];
    bool enemyPawns = e.PawnFiles[Side(o)] != 0;
    int ownFiles = e.PawnFiles[Side(c)];
    if (enemyOfficers == 0) {
        if (!enemyPawns && Count(ownFiles) == 1) {
            if (file == 0 || file == 7) {
                int next = q + (file == 0 ? 1 : -1);
                // A lone king holding the corner draws against a rook pawn. The score turns
                // negative if it is in time and no further from the neighbouring square than our
                // king, or has two steps to spare.
                if ((dk <= p && Distance(ok_k, next) <= Distance(ck, next)) || dk + 2 <= p)
                    return -26;
            } else {
                if (rank == 6 && dk == 0 && Row(ck) == Row(pawnSq) && std::abs(File(ck) - file) == 1)
                    v += 78;
                bool oJustMoved = e.SideToMove == o;
                if (rank == 7 && (dk == -1 || (dk == 1 && oJustMoved)))
                    v += 104;
                // A king beside a rank 5 pawn and two steps from q must be on rank 6, ahead of its
                // pawn.
                if (rank == 5 ? (ok == 2 && Distance(ck, pawnSq) == 1) : Distance(ck, q) == 1)
                    v += 78;
                // Another pawn further back on the same file.
                for (int r = rank - 1; r >= 2; --r)
                    if (PawnRow(e, c, r) & (1 << file)) {
                        v += 78;
                        break;
                    }
            }
        }
    } else {
        v /= enemyOfficers + 2;
    }
    bool bareKing = enemyOfficers == 0 && !enemyPawns;
    int front = pawnSq + PawnPush(c);
    int pawn = e.SearchBoard[pawnSq];
    if (v >= 14 && !(free && bareKing) && pawn) {
        static const int safeBonus[7] = {6, 8, 6, 4, 3, 2, 0};
        if (ExchangeLoss(e, pawnSq, pawn) == 0)
            v += safeBonus[std::min(ok, 6)];
        else
            v /= 2;
        if (OnBoard(front)) {
            // Lifting the pawn lets the exchange on the next square see its old square empty, as
            // after the advance. It must go back before anything else reads the board.
            e.SearchBoard[pawnSq] = 0;
            int loss = ExchangeLoss(e, front, pawn);
            e.SearchBoard[pawnSq] = uint8_t(pawn);
            if (loss)
                v = dk < ok ? v / 4 : v / 2;
        }
        int two = front + PawnPush(c);
        if (rank < 6 && OnBoard(two)) {
            int t = e.SearchBoard[two];
            if (t && (t & 0x30) == o)
                v /= 2;
        }
    }
    if (OnBoard(front)) {
        int t = e.SearchBoard[front];
        if (t && (t & 0x30) == o)
            v = dk < ok ? v / 4 : v / 2;
        else if (t == c && (file == 0 || file == 7) && enemyOfficers == 0)
            v /= 8;
    }
    return std::min(v, 130);
}

int EvalDynamic(engs &e)
{
    PlyFrame *f = e.Cur;
    const PlyFrame *p = f - 1;
    bool pawnChange = e.MoveFlags & MfPawnChange;
    int moverType = e.PieceType[e.MovePiece];
    if (IsPromotion(e.MoveSpecial))
        moverType = Pawn;
    int special = e.MoveSpecial;

    bool refreshed = false;
    // PawnFiles is held once in the state, not per frame, so it is rebuilt before a term reads it,
    // at most once per call.
    auto refresh = [&]() {
        if (!pawnChange && !refreshed) {
            RefreshPawnFiles(e);
            refreshed = true;
        }
    };

    if (pawnChange)
        f->PawnTerm = EvalPawnFiles(e, White) - EvalPawnFiles(e, Black);
    else
        f->PawnTerm = p->PawnTerm;

    int total = f->PawnTerm;
    if (e.EvalPhase & 0x40) {
        // A null FrameN2 sets no bound, so the term is then recomputed in every frame of this
        // phase.
        bool notBeyondN2 = !e.FrameN2 || f <= e.FrameN2;
        if (pawnChange || moverType == Pawn || moverType == King || special || notBeyondN2) {
            refresh();
            int wf = e.PawnFiles[0], bf = e.PawnFiles[1];
            int d = FileSpan3[wf] - FileSpan3[bf];
            // White on files 0, 1 and 7 against Black on 5 and 6 gives 4 * (18 + 2 * (3 - 2)) = 80
            // without officers, and 18 with them.
            if (e.EnemyOfficers[0] == 0 && e.EnemyOfficers[1] == 0)
                d = 4 * (d + 2 * (Count(wf) - Count(bf)));
            d += EvalPassedPawnRace(e, White) - EvalPassedPawnRace(e, Black);
            f->PawnEndingTerm = d;
        } else {
            f->PawnEndingTerm = p->PawnEndingTerm;
        }
        // Not added in this phase, but passed down because the next frame copies from this one.
        f->KingTerm = p->KingTerm;
        total += f->PawnEndingTerm;
    } else {
        f->PawnEndingTerm = p->PawnEndingTerm;
        if (!(e.EvalPhase & 0x80)) {
            if (special || pawnChange || moverType == King) {
                refresh();
                f->KingTerm = EvalKingSafety(e, White) - EvalKingSafety(e, Black);
            } else {
                f->KingTerm = p->KingTerm;
            }
            total += f->KingTerm;
        } else {
            f->KingTerm = p->KingTerm;
        }
    }
    // Past the horizon frame even a pawn move inherits the parent's value; a null horizon means no
    // limit.
    bool notBeyondHorizon = !e.HorizonFrame || f <= e.HorizonFrame;
    if (notBeyondHorizon && (pawnChange || moverType == Pawn)) {
        refresh();
        f->BackwardTerm = EvalBackwardPawns(e);
    } else {
        f->BackwardTerm = p->BackwardTerm;
    }
    total += f->BackwardTerm;
    // The terms are all White minus Black, so the sign flips when Black made the move.
    return e.SideToMove == White ? total : -total;
}

} // namespace ostrel
