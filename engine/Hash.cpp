/*
 * Gives positions their keys and uses them for the game's repetition history and the search's
 * table. PrepareHashTable sets up a search; then each node derives its key from its parent's,
 * HashProbe either settles the node or tries to reserve an entry marked as on the current path,
 * and HashStore fills that entry when the node is left, which removes the mark. A position met
 * while its mark stands scores 0 as a repetition. The pairing is therefore essential: a mark left
 * behind would turn later visits into draws.
 */
#include "engine/Hash.h"

#include "engine/Board.h"

#include <array>

namespace ostrel {

namespace {

// Writes each 64-bit value low byte first, as Word reads it. Learn records keep keys made from
// these bytes, so changing the table would leave learn files already written without matches.
constexpr std::array<uint8_t, 776> MakeKeyBytes()
{
    std::array<uint8_t, 776> bytes{};
    uint64_t x = 0x6A09E667F3BCC909ull;
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        x += 0x9E3779B97F4A7C15ull;
        uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        for (std::size_t k = 0; k < 8 && i + k < bytes.size(); ++k)
            bytes[i + k] = uint8_t(z >> (8 * k));
    }
    return bytes;
}
constexpr std::array<uint8_t, 776> kKeyBytes = MakeKeyBytes();

// Squares of a 0x88 board leave bit 3 free, and White's keys use that gap. The largest offset is 5
// * 128 + 0x77 + 8 = 767, and the eight bytes from there end at 774, inside the 776.
inline int KeyOffset(int type, int colour, int sq) { return type * 128 + sq + (colour == White ? 8 : 0); }

inline uint32_t Word(int offset)
{
    return uint32_t(KeyBytes[offset]) | uint32_t(KeyBytes[offset + 1]) << 8 | uint32_t(KeyBytes[offset + 2]) << 16 |
           uint32_t(KeyBytes[offset + 3]) << 24;
}

inline void XorKey(int type, int colour, int sq, uint32_t &index, uint32_t &check)
{
    int off = KeyOffset(type, colour, sq);
    index ^= Word(off);
    check ^= Word(off + 4);
}

// The check word used for the node's probe and store: the frame's word,
// plus the en-passant possibility after a double push.
uint32_t ProbeCheckWord(const engs &e)
{
    // KeyCheck itself stays free of the en-passant term, since the children's keys are built from
    // it. After a push from 0x64 to 0x44 the term is the pawn's key on 0x54, added only if an
    // enemy pawn stands beside 0x44.
    const PlyFrame *f = e.Cur;
    const PlyFrame *parent = f - 1;
    uint32_t check = uint32_t(f->KeyCheck);
    if (parent->Flags & MfDoublePush) {
        int pt = parent->To;
        for (int sq : {pt + 1, pt - 1}) {
            if (!OnBoard(sq))
                continue;
            int p = e.SearchBoard[sq];
            if (p && (p & 0x30) == e.SideToMove && e.PieceType[p] == Pawn) {
                check ^= KeyIndexWord(Pawn, e.OtherSide, (parent->From + parent->To) / 2);
                break;
            }
        }
    }
    return check;
}

TableEntry *FindOwnEntry(engs &e, uint32_t check)
{
    TableEntry *bucket = e.Table + e.Cur->KeyIndex;
    for (int i = 0; i < 8; ++i)
        if (bucket[i].CheckWord == check)
            return &bucket[i];
    return nullptr;
}

// Whether a mate finder's score read from the table fits the depth left at
// the node: a mate in m moves for the side to move takes 2m - 1 plies, being
// mated after j more moves of the other side takes 2j, and a node of depth d
// sees d + 1 plies below it. A longer mate is real but beyond this pass,
// which must report only the shortest mates.
bool MateFitsDepth(int score, int depth)
{
    // For example, 9998 is a mate in 3, which takes 5 plies and so needs a depth of at least 4.
    if (score > MateBound)
        return 2 * (10001 - score) - 1 <= depth + 1;
    if (score < -MateBound)
        return 2 * (10001 + score) <= depth + 1;
    return true;
}

inline unsigned Fold(const engs &e, unsigned index)
{
    return index >= e.HashEntriesNow ? index - e.HashEntriesNow : index;
}

} // namespace

const uint8_t KeyBytes[776] = {
#define K(i) kKeyBytes[i]
#define K8(i) K(i), K(i + 1), K(i + 2), K(i + 3), K(i + 4), K(i + 5), K(i + 6), K(i + 7)
#define K64(i) K8(i), K8(i + 8), K8(i + 16), K8(i + 24), K8(i + 32), K8(i + 40), K8(i + 48), K8(i + 56)
    K64(0),   K64(64),  K64(128), K64(192), K64(256), K64(320), K64(384),
    K64(448), K64(512), K64(576), K64(640), K64(704), K8(768)
#undef K
#undef K8
#undef K64
};

uint32_t KeyIndexWord(int type, int colour, int sq) { return Word(KeyOffset(type, colour, sq)); }
uint32_t KeyCheckWord(int type, int colour, int sq) { return Word(KeyOffset(type, colour, sq) + 4); }

void SetHashEntries(engs &e, unsigned entries)
{
    e.HashEntries = entries;
    unsigned c = (1u << 24) - 1;
    if (entries - 1 <= c) {
        do {
            c >>= 1;
        } while (c >= entries - 1 && c > 0);
    }
    // For 1024 entries c ends at 511 and the mask is 1015: the ten low bits without bit 3, which
    // is left for the side to move.
    e.HashMask = (c & ~4u) * 2 + 1;
    e.HashMaskNow = e.HashMask;
    e.HashEntriesNow = e.HashEntries;
}

unsigned TableIndex(const engs &e, uint32_t indexWord, bool whiteToMove)
{
    // The same pieces with the other side to move start eight entries away, a full bucket, so the
    // two are kept apart although their plain check words are equal.
    return Fold(e, (indexWord & e.HashMaskNow) + (whiteToMove ? 8 : 0));
}

void ComputeGameKey(engs &e)
{
    uint32_t index = 0, check = 0;
    for (int sq = 0; sq < 128; ++sq) {
        if (sq & 0x88)
            continue;
        int cell = e.GameBoard[sq];
        int type = cell & 0x0F;
        if (!cell || type > King)
            continue;
        XorKey(type, cell & 0x30, sq, index, check);
    }
    if (e.QuietPlies < 0 || e.QuietPlies >= KeyHistorySize)
        return;
    bool white = !(e.GameFlags.load(std::memory_order_relaxed) & GfBlackToMove);
    // The word keeps all its bits but bit 3, which carries the side to move;
    // the mask in force is applied when the position is marked.
    e.KeyHistoryIndex[e.QuietPlies] = int((index & ~8u) | (white ? 8u : 0u));
    e.KeyHistoryCheck[e.QuietPlies] = int(check);
}

void ComputeSearchKey(const engs &e, uint32_t &indexWord, uint32_t &checkWord)
{
    indexWord = checkWord = 0;
    for (int i = White; i <= e.LastPiece[1]; ++i) {
        int sq = e.PieceSquare[i];
        if (sq == NotOnBoard)
            continue;
        XorKey(e.PieceType[i], i & 0x30, sq, indexWord, checkWord);
    }
}

void PrepareHashTable(engs &e)
{
    e.HashMaskNow = e.HashMask;
    e.HashEntriesNow = e.HashEntries;
    if (e.LevelIncrement < 2 && e.EngineClock < 6000) {
        // On a short clock only part of the table is used, which shortens the clearing loop below:
        // of 1024 entries, 512 from 4800 up and 256 under it.
        int c = e.EngineClock < 4800 ? 2 : 1;
        e.HashMaskNow = ((e.HashMask | 8) >> c) & ~8u;
        e.HashEntriesNow = (e.HashMaskNow | 8) + 1;
    }
    e.MoveFlags |= MfHashing;
    uint32_t index, check;
    ComputeSearchKey(e, index, check);
    PlyFrame *root = RootFrame(e);
    root->KeyIndex = int(TableIndex(e, index, e.SideToMove == White));
    root->KeyCheck = int(check);

    // Only depth and mark are reset. A stale entry with the right check word can still offer its
    // best move, while the empty mark keeps its score from being used.
    for (unsigned i = 0; i < e.HashEntriesNow + 8; ++i) {
        e.Table[i].Depth = DepthCleared;
        e.Table[i].Mark = 0;
    }
    TableEntry &rootEntry = e.Table[root->KeyIndex];
    rootEntry.Mark = MarkPath;
    rootEntry.CheckWord = check;

    int marks = e.MarkCount < KeyHistorySize ? e.MarkCount : KeyHistorySize;
    for (int i = 0; i < marks; ++i) {
        unsigned at = Fold(e, uint32_t(e.KeyHistoryIndex[i]) & (e.HashMaskNow | 8));
        e.Table[at].Mark = MarkPath;
        e.Table[at].CheckWord = uint32_t(e.KeyHistoryCheck[i]);
    }

    if (LearnOn && e.LearnTable && e.LearnCount > 0 && e.GamePly <= 70) {
        for (int i = 0; i < e.LearnCount; ++i) {
            const LearnRecord &r = e.LearnTable[i];
            unsigned at = Fold(e, uint32_t(r.IndexWord) & (e.HashMaskNow | 8));
            TableEntry &t = e.Table[at];
            t.CheckWord = uint32_t(r.CheckWord);
            t.Score = int16_t(r.Score);
            // Adding the bits keeps a path mark that already stands here, and HashProbe tests that
            // mark first.
            t.Mark |= MarkExact;
            // A candidate from iteration 6 is recorded with depth 8 and enters the table with 5.
            int depth = r.Depth - 3;
            t.Depth = int8_t(depth < -128 ? -128 : depth > 127 ? 127 : depth);
        }
    }
}

void ComputeChildKey(engs &e)
{
    // XOR removes a term just as it adds one, so only the move's changes are applied. The parent's
    // index is already masked, which is enough because the result is masked again; this relies on
    // Fold changing nothing when the entries are a power of two.
    PlyFrame *f = e.Cur;
    PlyFrame *parent = f - 1;
    uint32_t index = uint32_t(parent->KeyIndex), check = uint32_t(parent->KeyCheck);
    int mover = e.OtherSide; // the side that made the move
    int from = parent->From, to = parent->To, special = parent->Special;
    int moved = e.SearchBoard[to];
    XorKey(e.PieceType[moved], mover, to, index, check);
    XorKey(IsPromotion(special) ? int(Pawn) : int(e.PieceType[moved]), mover, from, index, check);
    if (IsCastle(special)) {
        int corner = (to & 4) ? (to | 7) : (to & 0x70);
        XorKey(Rook, mover, corner, index, check);
        XorKey(Rook, mover, (from + to) / 2, index, check);
    } else if (IsEnPassant(special)) {
        XorKey(Pawn, e.SideToMove, to - PawnPush(mover), index, check);
    } else if (special & 0x0F) {
        // The low four bits are the victim's number within its side. Number 0 is the king's, so it
        // can stand for no capture.
        int victim = e.SideToMove + (special & 0x0F);
        XorKey(e.PieceType[victim], e.SideToMove, to, index, check);
    }
    f->KeyIndex = int(TableIndex(e, index, e.SideToMove == White));
    f->KeyCheck = int(check);
}

bool HashProbe(engs &e)
{
    PlyFrame *f = e.Cur;
    PlyFrame *parent = f - 1;
    if (!(parent->Flags & MfHashing))
        return false;
    e.MoveFlags |= MfHashing;
    ComputeChildKey(e);
    uint32_t check = ProbeCheckWord(e);
    TableEntry *bucket = e.Table + f->KeyIndex;
    for (int i = 0; i < 8; ++i) {
        TableEntry &t = bucket[i];
        if (t.CheckWord != check)
            continue;
        if (t.Mark & MarkPath) {
            f->Best = 0;
            return true;
        }
        if (t.Depth >= f->Depth && (t.Mark & MarkExact) && (!e.MateScoresInMoves || MateFitsDepth(t.Score, f->Depth))) {
            int score = t.Score;
            if (score == NoScore)
                parent->Code = GenStop; // the side to move here is mated
            // Stored mate scores count from the node, search scores from the root. A mate score of
            // 9990 found at ply 4 is stored as 9994 and read at ply 6 as 9988.
            if (!e.MateScoresInMoves && score > MateBound)
                score -= f->Ply;
            else if (!e.MateScoresInMoves && score < -MateBound)
                score += f->Ply;
            uint8_t bound = t.Mark & MarkExact;
            // The frame two back holds this side's own bound, and the parent's bound negated is
            // the upper limit. A bound score that falls between them settles nothing, so the node
            // is searched.
            bool cut = bound == MarkExact || (bound == MarkUpper && score <= (f - 2)->Bound) ||
                       (bound == MarkLower && parent->Bound >= -score);
            if (cut) {
                f->Best = score;
                return true;
            }
        }
        if (t.BestFrom != NoSquare && !e.HashMovePending) {
            f->HashFrom = t.BestFrom;
            f->HashTo = t.BestTo;
            e.HashMovePending = 1;
        }
        t.Mark |= MarkPath;
        e.MoveFlags |= MfEntryReserved;
        return false;
    }
    // The shallowest entry off the path gives way, unless it is deeper than this node; then
    // nothing is reserved and the node goes unstored.
    TableEntry *candidate = nullptr;
    for (int i = 0; i < 8; ++i) {
        TableEntry &t = bucket[i];
        if (t.Mark & MarkPath)
            continue;
        if (!candidate || t.Depth < candidate->Depth)
            candidate = &t;
    }
    if (!candidate || candidate->Depth > f->Depth)
        return false;
    candidate->CheckWord = check;
    candidate->Mark = MarkPath;
    candidate->Depth = DepthReserved;
    candidate->BestFrom = NoSquare;
    e.MoveFlags |= MfEntryReserved;
    return false;
}

void HashStore(engs &e)
{
    PlyFrame *f = e.Cur;
    // The check word depends on the board and the parent's move, so both must stand as they did at
    // the probe.
    TableEntry *t = FindOwnEntry(e, ProbeCheckWord(e));
    if (!t)
        return;
    int depth = f->Depth;
    uint8_t bound;
    int b = f->Best;
    if (e.MoveFlags & MfStoreExact) {
        // The flag holds for one store only; left set, it would mark the next node's score as
        // exact too.
        e.MoveFlags &= ~MfStoreExact;
        ++depth;
        bound = MarkExact;
    } else if (b <= (f - 2)->Bound) {
        bound = MarkUpper;
    } else if (b >= -(f - 1)->Bound) {
        bound = MarkLower;
    } else {
        bound = MarkExact;
    }
    t->Depth = int8_t(depth < -128 ? -128 : depth > 127 ? 127 : depth);
    int score = b;
    if (!e.MateScoresInMoves && b > MateBound)
        score += f->Ply;
    else if (!e.MateScoresInMoves && b < -MateBound)
        score -= f->Ply;
    t->Score = int16_t(score);
    t->Mark = bound;
    // With no best move found, the one kept from an earlier visit to the same position stays.
    if (f->BestFrom != NoSquare) {
        t->BestFrom = f->BestFrom;
        t->BestTo = f->BestTo;
    }
}

} // namespace ostrel
