#include "engine/Book.h"

#include "engine/Game.h"
#include "engine/Hash.h"
#include "engine/Random.h"
#include "engine/Report.h"
#include "engine/Search.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ostrel {

int BookRandomness = 2;

namespace {

constexpr std::uint16_t kSibling = 0x0800;
constexpr std::uint16_t kLeaf = 0x8000;
constexpr std::uint16_t kSquareBits = 0x7777;
// Bits that are never set in a node word.
constexpr std::uint16_t kUnusedBits = 0x0088;
// A book is a few thousand nodes; anything near this is not a book.
constexpr std::size_t kMaxBookWords = std::size_t{1} << 22;
// Nesting the loader accepts (the game record holds 1000 plies).
constexpr int kMaxBookDepth = 1000;

struct BookState {
    std::vector<std::uint16_t> Words;
    // For every node, the index just past its subtree (where its next
    // sibling stands when it has one).
    std::vector<std::uint32_t> SubtreeEnd;
    bool OutOfBook = false;
    int Candidates[kBookCandidates + 1] = {};
    int CandidateCount = 0;
};
BookState g_book;

// Checks the tree and notes where every subtree ends. Walks iteratively:
// `open` holds the nodes whose children are being read.
bool IndexTree(const std::vector<std::uint16_t> &w, std::vector<std::uint32_t> &end, std::string *why)
{
    auto fail = [why](const char *text) {
        if (why)
            *why = text;
        return false;
    };
    const std::size_t n = w.size();
    end.assign(n, 0);
    std::vector<std::uint32_t> open;
    std::size_t i = 0;
    for (;;) {
        if (i >= n)
            return fail("the file ends inside the tree (truncated)");
        const std::uint32_t node = static_cast<std::uint32_t>(i);
        if (w[i] & kUnusedBits)
            return fail("a move word has bits 3 or 7 set");
        ++i;
        if (!(w[node] & kLeaf)) {
            if (static_cast<int>(open.size()) >= kMaxBookDepth)
                return fail("lines nest deeper than 1000 plies");
            open.push_back(node);
            continue;
        }
        end[node] = static_cast<std::uint32_t>(i);
        // Close every list that ends with this node.
        std::uint32_t cur = node;
        while (!(w[cur] & kSibling)) {
            if (open.empty()) {
                if (i != n)
                    return fail("words follow the end of the tree");
                return true;
            }
            cur = open.back();
            open.pop_back();
            end[cur] = static_cast<std::uint32_t>(i);
        }
    }
}

void ClearCandidates()
{
    g_book.CandidateCount = 0;
    g_book.Candidates[0] = 0;
}

void AddCandidate(int move)
{
    if (g_book.CandidateCount < kBookCandidates) {
        g_book.Candidates[g_book.CandidateCount++] = move;
        g_book.Candidates[g_book.CandidateCount] = 0;
    }
}

// Stores the sibling list starting at `pos` as the candidates.
void CollectList(std::size_t pos, int mirror)
{
    ClearCandidates();
    const std::vector<std::uint16_t> &w = g_book.Words;
    while (pos < w.size()) {
        AddCandidate((w[pos] & kSquareBits) ^ (mirror << 8 | mirror));
        if (!(w[pos] & kSibling))
            break;
        pos = g_book.SubtreeEnd[pos];
    }
}

// ---- Replay for the position search -----------------------------------------

// Counts of a position the pruning compares.
struct PositionStats {
    int Pawns[2];    // white, black
    int HomeMask[2]; // files whose pawn is still on its starting rank
    int Total;       // pieces on the board, kings included
};

PositionStats StatsOf(const std::uint8_t *b)
{
    PositionStats s{};
    for (int sq = 0; sq < 128; ++sq) {
        if ((sq & 0x88) || !b[sq])
            continue;
        ++s.Total;
        if ((b[sq] & 7) != Pawn)
            continue;
        const int side = (b[sq] & 0x20) ? 1 : 0;
        ++s.Pawns[side];
        if ((sq >> 4) == (side ? 1 : 6))
            s.HomeMask[side] |= 1 << (sq & 7);
    }
    return s;
}

// The square a pawn double step passed over when an enemy pawn stands beside
// its to-square (en passant is possible), else -1.
int EnPassantAfter(const std::uint8_t *b, int from, int to)
{
    const std::uint8_t cell = b[to];
    if (!cell || (cell & 7) != Pawn || (from - to != 32 && to - from != 32))
        return -1;
    const std::uint8_t enemyPawn = static_cast<std::uint8_t>((cell & 0x30) ^ 0x30);
    for (int side : {to - 1, to + 1})
        if (!(side & 0x88) && b[side] == enemyPawn)
            return (from + to) / 2;
    return -1;
}

struct Replay {
    std::uint8_t Board[128];
    int KingMoved; // 0x10 white, 0x20 black
};

struct SearchTarget {
    std::uint8_t Board[128];
    PositionStats Stats;
    int EnPassant;
    int SideToMove; // colour code
    int Mirror;
};

void StartPosition(std::uint8_t *b)
{
    static const std::uint8_t kBackRank[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
    std::memset(b, 0, 128);
    for (int f = 0; f < 8; ++f) {
        b[0x00 + f] = static_cast<std::uint8_t>(0x20 | kBackRank[f]);
        b[0x10 + f] = 0x20 | Pawn;
        b[0x60 + f] = 0x10 | Pawn;
        b[0x70 + f] = static_cast<std::uint8_t>(0x10 | kBackRank[f]);
    }
}

// Plays a book move on the replay board. False when the move cannot stand
// (no piece on its from-square): such a branch is not followed.
bool ReplayMove(Replay &r, int from, int to)
{
    std::uint8_t *b = r.Board;
    const std::uint8_t cell = b[from];
    if (!cell || from == to)
        return false;
    const int type = cell & 7, colour = cell & 0x30;
    const int fileStep = (to & 7) - (from & 7);
    if (type == Pawn && fileStep != 0 && !b[to])
        b[(from & 0x70) | (to & 7)] = 0; // en passant
    if (type == King) {
        r.KingMoved |= colour;
        if (fileStep == 2 || fileStep == -2) {
            const int rookFrom = fileStep > 0 ? (from | 7) : (from & 0x70);
            b[(from + to) / 2] = b[rookFrom];
            b[rookFrom] = 0;
        }
    }
    b[to] = cell;
    b[from] = 0;
    if (type == Pawn && ((to >> 4) == 0 || (to >> 4) == 7))
        b[to] = static_cast<std::uint8_t>(colour | Queen);
    return true;
}

bool MayLeadTo(const Replay &r, const PositionStats &s, const SearchTarget &t)
{
    for (int side = 0; side < 2; ++side) {
        if ((t.Stats.HomeMask[side] & s.HomeMask[side]) != t.Stats.HomeMask[side])
            return false;
        if (s.Pawns[side] < t.Stats.Pawns[side])
            return false;
    }
    if (s.Total < t.Stats.Total)
        return false;
    if (t.Board[0x74] == (White | King) && (r.KingMoved & White))
        return false;
    if (t.Board[0x04] == (Black | King) && (r.KingMoved & Black))
        return false;
    return true;
}

bool SamePosition(const Replay &r, const PositionStats &s, const SearchTarget &t, int sideToMove, int enPassant)
{
    if (s.HomeMask[0] != t.Stats.HomeMask[0] || s.HomeMask[1] != t.Stats.HomeMask[1] || s.Total != t.Stats.Total)
        return false;
    if (sideToMove != t.SideToMove)
        return false;
    for (int sq = 0; sq < 128; ++sq)
        if (!(sq & 0x88) && r.Board[sq] != t.Board[sq])
            return false;
    return enPassant == t.EnPassant;
}

// Walks the sibling list at `pos` (depth = plies replayed before it). True
// when the target was found (the candidates are then set).
bool WalkList(std::size_t pos, int depth, Replay &r, const SearchTarget &t)
{
    const std::vector<std::uint16_t> &w = g_book.Words;
    while (pos < w.size()) {
        const std::uint16_t word = w[pos];
        if (!(word & kLeaf) && depth < kBookReplayPlies) {
            const Replay saved = r;
            const int from = ((word >> 8) & 0x77) ^ t.Mirror, to = (word & 0x77) ^ t.Mirror;
            const int mover = r.Board[from] & 0x30;
            if (ReplayMove(r, from, to)) {
                const PositionStats s = StatsOf(r.Board);
                if (MayLeadTo(r, s, t)) {
                    if (SamePosition(r, s, t, mover ^ 0x30, EnPassantAfter(r.Board, from, to))) {
                        CollectList(pos + 1, t.Mirror);
                        return g_book.CandidateCount > 0;
                    }
                    if (WalkList(pos + 1, depth + 1, r, t))
                        return true;
                }
            }
            r = saved;
        }
        if (!(word & kSibling))
            return false;
        pos = g_book.SubtreeEnd[pos];
    }
    return false;
}

// The en-passant square of the game position (from the last game move).
int GameEnPassant(const engs &e)
{
    if (e.GamePly <= 0)
        return -1;
    const HistoryRecord &h = e.Game.History[e.GamePly - 1];
    if ((h.Moved & 7) != Pawn)
        return -1;
    return EnPassantAfter(e.GameBoard, (h.Move >> 8) & 0x77, h.Move & 0x77);
}

bool UseWords(std::vector<std::uint16_t> words, std::string *why)
{
    UnloadBook();
    if (words.empty()) // an empty file is no book, like a missing one
        return false;
    if (words.size() > kMaxBookWords) {
        if (why)
            *why = "the file is too large to be a book";
        return false;
    }
    std::vector<std::uint32_t> end;
    if (!IndexTree(words, end, why))
        return false;
    g_book.Words = std::move(words);
    g_book.SubtreeEnd = std::move(end);
    return true;
}

} // namespace

bool LoadBook(const char *path, std::string *why)
{
    UnloadBook();
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    std::vector<std::uint16_t> words;
    unsigned char pair[2];
    std::size_t got;
    while ((got = std::fread(pair, 1, 2, f)) == 2) {
        words.push_back(static_cast<std::uint16_t>(pair[0] | pair[1] << 8));
        if (words.size() > kMaxBookWords)
            break;
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        if (why)
            *why = "the file cannot be read";
        return false;
    }
    if (got == 1) {
        if (why)
            *why = "the file has an odd number of bytes (truncated)";
        return false;
    }
    return UseWords(std::move(words), why);
}

bool LoadBookWords(const std::uint16_t *words, std::size_t count, std::string *why)
{
    return UseWords(std::vector<std::uint16_t>(words, words + count), why);
}

void UnloadBook()
{
    g_book.Words.clear();
    g_book.SubtreeEnd.clear();
    ClearCandidates();
}

bool HaveBook() { return !g_book.Words.empty(); }

void ResetBookLine() { g_book.OutOfBook = false; }

bool BookCollectMoves(engs &e)
{
    if (e.Game.BookOff || g_book.OutOfBook || !HaveBook())
        return false;
    const std::vector<std::uint16_t> &w = g_book.Words;
    std::size_t pos = 0;
    for (int ply = 0; ply < e.GamePly; ++ply) {
        const int played = e.Game.History[ply].Move & GmSquares;
        for (;;) {
            if (pos >= w.size()) { // cannot happen in a checked tree
                g_book.OutOfBook = true;
                return false;
            }
            if ((w[pos] & kSquareBits) == played) {
                if (w[pos] & kLeaf) {
                    g_book.OutOfBook = true;
                    return false;
                }
                ++pos;
                break;
            }
            if (!(w[pos] & kSibling)) {
                g_book.OutOfBook = true;
                return false;
            }
            pos = g_book.SubtreeEnd[pos];
        }
    }
    CollectList(pos, 0);
    return g_book.CandidateCount > 0;
}

bool BookFindPosition(engs &e, int mirror)
{
    ClearCandidates();
    if (!HaveBook())
        return false;
    SearchTarget t;
    std::memcpy(t.Board, e.GameBoard, sizeof t.Board);
    for (int sq = 0; sq < 128; ++sq)
        if ((sq & 0x88) || (t.Board[sq] & 7) > King)
            t.Board[sq] = 0;
    t.Stats = StatsOf(t.Board);
    t.EnPassant = GameEnPassant(e);
    t.SideToMove = (e.GameFlags & GfBlackToMove) ? Black : White;
    t.Mirror = mirror ? 0x70 : 0;
    Replay r;
    StartPosition(r.Board);
    r.KingMoved = 0;
    // The tree's root is the start position: with white to move its moves
    // are the first list, with black to move (colours exchanged) the same
    // list upside down.
    const PositionStats start = StatsOf(r.Board);
    if (SamePosition(r, start, t, t.Mirror ? Black : White, -1)) {
        CollectList(0, t.Mirror);
        return g_book.CandidateCount > 0;
    }
    return WalkList(0, 0, r, t);
}

int BookPickMove(engs &e)
{
    const int n = g_book.CandidateCount;
    if (n == 0)
        return 0;
    if (!(e.GameFlags & GfEngineToMove))
        return g_book.Candidates[0];
    const int r = BookRandomness, p = e.GamePly;
    const unsigned now = BookSeconds();
    for (int k = 0; k < n; ++k) {
        const int c = g_book.Candidates[k];
        if (k == n - 1 || r == 0 || (r == 1 && p > 4) || (r == 2 && p > 9))
            return c;
        int mask = 1;
        if (r == 1 && p > 1)
            mask = 3;
        else if (r == 2 && p > 4)
            mask = 3;
        else if (r >= 4)
            mask = p > 9 ? 7 : p > 4 ? 3 : 1;
        // 256 pseudo-random 16-bit values: the first 512 bytes of the key table.
        const unsigned index = (now ^ static_cast<unsigned>(c)) & 0xFF;
        const int value = KeyBytes[2 * index] | KeyBytes[2 * index + 1] << 8;
        if (mask & value)
            return c;
    }
    return g_book.Candidates[n - 1];
}

namespace {

// The root move that a book pick names, or -1 when it is not a legal move of
// the position (a promotion must be the queen's).
int FindRootMove(const engs &e, int count, int pick)
{
    for (int i = 0; i < count && pick != 0; ++i) {
        const int special = e.Game.RootSpecials[i];
        if (e.Game.RootMoves[i] == pick && (!IsPromotion(special) || ((special >> 4) & 3) == 0))
            return i;
    }
    return -1;
}

void PlayPick(engs &e, int pick, int index)
{
    GameState &g = e.Game;
    PlyFrame *root = RootFrame(e);
    const int from = pick >> 8, to = pick & 0xFF;
    const int special = g.RootSpecials[index];
    const int piece = e.SearchBoard[from];
    int info = special & 0xF0;
    if ((special & 0x0F) && !IsCastle(special))
        info |= e.PieceType[e.OtherSide + (special & 0x0F)] + 1;
    root->PvBuffer[0] =
        PvRecord{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to),
                 static_cast<std::uint8_t>(piece ? e.PieceType[piece] : 0), static_cast<std::uint8_t>(info)};
    root->PvCount = 1;
    root->BestFrom = static_cast<std::uint8_t>(from);
    root->BestTo = static_cast<std::uint8_t>(to);
    e.BookMovePlayed = true;
    if (!(e.GameFlags & GfEngineToMove)) {
        g.HintMove = pick;
        ReportHint(pick);
    }
}

} // namespace

bool BookDecision(engs &e)
{
    GameState &g = e.Game;
    constexpr int kLastBookPly = 77;
    constexpr int kTimeModeAnalysis = 69;
    if (!HaveBook() || e.MateDepth != 0 || g.TimeMode == kTimeModeAnalysis)
        return false;
    if (e.ModeFlags & (MdForce | MdAnalyze))
        return false;
    if (e.GamePly > g.BookHorizon || e.GamePly >= kLastBookPly)
        return false;
    if (EngineRand() % 2100 > e.StrengthRating)
        return false;
    // The game line first, then the position anywhere in the tree, then with
    // colours exchanged. A source whose pick is not legal here (a set-up or a
    // changed side to move can make the line's moves the other side's) gives
    // way to the next.
    int count = -1;
    for (int source = 0; source < 3; ++source) {
        const bool found = source == 0 ? BookCollectMoves(e) : BookFindPosition(e, source == 1 ? 0 : 0x70);
        if (!found)
            continue;
        if (count < 0)
            count = BuildRootMoves(e, /*withKeys=*/false);
        const int pick = BookPickMove(e);
        const int index = FindRootMove(e, count, pick);
        if (index < 0)
            continue;
        g.BookHorizon = e.GamePly + 10;
        if (e.GameFlags & GfEngineToMove)
            g.SearchedSide = e.SideToMove; // the logs name the engine's side
        PlayPick(e, pick, index);
        return true;
    }
    return false;
}

int BookCandidateCount() { return g_book.CandidateCount; }

int BookCandidate(int i) { return i >= 0 && i < g_book.CandidateCount ? g_book.Candidates[i] : 0; }

} // namespace ostrel
