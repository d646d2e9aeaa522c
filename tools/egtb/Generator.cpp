#include "tools/egtb/Generator.h"

#include "engine/Board.h"
#include "engine/EndgameDB.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

namespace egtb {

using ostrel::EgKey;
using ostrel::EgKeyResult;
using ostrel::EgMan;

namespace {

// Values while a table is made fit a byte (the longest two-man mate is 43
// moves): one for a position not settled yet, one for an index that stands
// for no position (0 in the file).
constexpr int8_t kUnknown = INT8_MIN;
constexpr int8_t kNoPosition = INT8_MIN + 1;
const char kLetters[] = "pnbrqk";
const int kTriangle[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};

struct Pos {
    EgMan Men[4];
    int Count;
    int ToMove;        // colour code
    bool Exit = false; // reached by a capture or a promotion: another material
};

int KindOf(char letter)
{
    const char *p = std::strchr(kLetters, letter);
    return p ? int(p - kLetters) : -1;
}

int KingOf(const Pos &p, int colour)
{
    for (int i = 0; i < p.Count; ++i)
        if (p.Men[i].Colour == colour && p.Men[i].Kind == ostrel::King)
            return p.Men[i].Square;
    return -1;
}

int ManAt(const Pos &p, int sq)
{
    for (int i = 0; i < p.Count; ++i)
        if (p.Men[i].Square == sq)
            return i;
    return -1;
}

bool Attacks(const Pos &p, const EgMan &m, int target)
{
    using namespace ostrel;
    int d = m.Square - target;
    if (d == 0)
        return false;
    int bits;
    switch (m.Kind) {
    case Pawn: bits = m.Colour; break; // the pawn's colour bit
    case Knight: bits = BitKnight; break;
    case Bishop: bits = BitBishop; break;
    case Rook: bits = BitRook; break;
    case Queen: bits = BitQueen; break;
    default: bits = BitKing; break;
    }
    int rel = AttackBits(d);
    if (!(rel & bits))
        return false;
    if (rel & BitsContact)
        return true;
    int step = StepTable(target - m.Square);
    for (int s = m.Square + step; s != target; s += step)
        if (ManAt(p, s) >= 0)
            return false;
    return true;
}

bool InCheck(const Pos &p, int colour)
{
    int k = KingOf(p, colour);
    for (int i = 0; i < p.Count; ++i)
        if (p.Men[i].Colour != colour && Attacks(p, p.Men[i], k))
            return true;
    return false;
}

// Legal successor positions (the other side to move).
// Calls visit(next) for every move of the side to move, whether or not it
// leaves the mover's king in check (next has the other side to move); stops
// as soon as visit returns false.
template <class Visit> void VisitMoves(const Pos &p, Visit &&visit)
{
    using namespace ostrel;
    const int c = p.ToMove;
    bool going = true;
    for (int i = 0; i < p.Count && going; ++i) {
        const EgMan &m = p.Men[i];
        if (m.Colour != c)
            continue;
        auto moveTo = [&](int to, int promoteTo) {
            if (!going)
                return;
            Pos next = p;
            int victim = ManAt(p, to);
            next.Men[i].Square = to;
            if (promoteTo >= 0)
                next.Men[i].Kind = promoteTo;
            if (victim >= 0) {
                next.Men[victim] = next.Men[next.Count - 1];
                --next.Count;
            }
            next.Exit = victim >= 0 || promoteTo >= 0;
            next.ToMove = Opposite(c);
            going = visit(next);
        };
        if (m.Kind == Pawn) {
            int push = PawnPush(c);
            int to = m.Square + push;
            bool last = OnBoard(to) && Row(to) == Row(PromotionRow(c));
            auto pawnMove = [&](int target) {
                if (last) {
                    for (int k : {Queen, Rook, Bishop, Knight})
                        moveTo(target, k);
                } else {
                    moveTo(target, -1);
                }
            };
            if (OnBoard(to) && ManAt(p, to) < 0) {
                pawnMove(to);
                int two = to + push;
                if (Row(m.Square) == Row(DoublePushRow(c)) && ManAt(p, two) < 0)
                    moveTo(two, -1);
            }
            for (int d : {PawnCapture1(c), PawnCapture2(c)}) {
                int t = m.Square + d;
                if (!OnBoard(t))
                    continue;
                int v = ManAt(p, t);
                if (v >= 0 && p.Men[v].Colour != c && p.Men[v].Kind != King)
                    pawnMove(t);
            }
            continue;
        }
        const int *dirs = DirectionList(m.Kind);
        bool slider = m.Kind == Bishop || m.Kind == Rook || m.Kind == Queen;
        for (int d = 0; dirs[d] && going; ++d) {
            for (int t = m.Square + dirs[d]; OnBoard(t) && going; t += dirs[d]) {
                int v = ManAt(p, t);
                if (v >= 0) {
                    if (p.Men[v].Colour != c && p.Men[v].Kind != King)
                        moveTo(t, -1);
                    break;
                }
                moveTo(t, -1);
                if (!slider)
                    break;
            }
        }
    }
}

// Legal successor positions (the other side to move).
void Successors(const Pos &p, std::vector<Pos> &out)
{
    out.clear();
    VisitMoves(p, [&](const Pos &next) {
        if (!InCheck(next, p.ToMove))
            out.push_back(next);
        return true;
    });
}

// Positions from which the side that just moved reached `q` by a move that
// stays in the same material (no capture, no promotion).
void Predecessors(const Pos &q, std::vector<Pos> &out)
{
    using namespace ostrel;
    out.clear();
    int m = Opposite(q.ToMove);
    for (int i = 0; i < q.Count; ++i) {
        const EgMan &man = q.Men[i];
        if (man.Colour != m)
            continue;
        // A position where the side not to move stands in check is kept:
        // its index stands for no position and is passed over there.
        auto from = [&](int sq) {
            Pos prev = q;
            prev.Men[i].Square = sq;
            prev.ToMove = m;
            out.push_back(prev);
        };
        if (man.Kind == Pawn) {
            int back = man.Square - PawnPush(m);
            if (!OnBoard(back) || ManAt(q, back) >= 0 || Row(back) == Row(PromotionRow(Opposite(m))))
                continue;
            from(back);
            int two = back - PawnPush(m);
            if (Row(two) == Row(DoublePushRow(m)) && ManAt(q, two) < 0)
                from(two);
            continue;
        }
        const int *dirs = DirectionList(man.Kind);
        bool slider = man.Kind == Bishop || man.Kind == Rook || man.Kind == Queen;
        for (int d = 0; dirs[d]; ++d) {
            for (int t = man.Square + dirs[d]; OnBoard(t) && ManAt(q, t) < 0; t += dirs[d]) {
                from(t);
                if (!slider)
                    break;
            }
        }
    }
}

// The board's symmetries that keep the result: the eight rotations and
// reflections without pawns, the file mirror with them; with the same men
// on both sides also the colour swap.
int Transform(int sq, int t)
{
    int row = sq >> 4, file = sq & 7;
    if (t & 4)
        std::swap(row, file);
    for (int i = 0; i < (t & 3); ++i) {
        int r = file, f = 7 - row;
        row = r;
        file = f;
    }
    return row * 16 + file;
}

struct Layout {
    std::string Name;
    int Kinds[4];
    int Sides[4]; // 0 first, 1 second
    int Count;
    int FirstColour;
    bool Pawns;
    bool SameMen; // both sides hold the same men
};

bool ParseName(const std::string &name, Layout &l)
{
    l.Name = name;
    l.Count = 0;
    int side = 0;
    for (char ch : name) {
        int k = KindOf(ch);
        if (k < 0 || l.Count == 4 || side > 1)
            return false;
        l.Kinds[l.Count] = k;
        l.Sides[l.Count] = side;
        ++l.Count;
        if (k == ostrel::King)
            ++side;
    }
    if (side != 2 || l.Count < 3)
        return false;
    l.Pawns = false;
    for (int i = 0; i < l.Count; ++i)
        l.Pawns |= l.Kinds[i] == ostrel::Pawn;
    std::string first, second;
    for (int i = 0; i < l.Count; ++i)
        (l.Sides[i] ? second : first) += name[i];
    l.SameMen = first == second;
    return true;
}

// Decodes an index of the layout into a position (first side `colour`,
// squares mirrored for white as the key does). False when no position.
bool Decode(const Layout &l, uint32_t index, int firstColour, int toMove, Pos &p)
{
    using namespace ostrel;
    int squares[4];
    for (int n = l.Count - 1; n >= 1; --n) {
        if (l.Kinds[n] == Pawn) {
            squares[n] = int(index % 48) + 8;
            index /= 48;
        } else {
            squares[n] = int(index % 64);
            index /= 64;
        }
    }
    if (l.Kinds[0] == Pawn) {
        if (index >= 24)
            return false;
        squares[0] = int(index / 4 + 1) * 8 + int(index % 4);
    } else {
        if (index >= 10)
            return false;
        squares[0] = kTriangle[index];
    }
    p.Count = l.Count;
    p.ToMove = toMove;
    for (int n = 0; n < l.Count; ++n) {
        int sq = (squares[n] >> 3) * 16 + (squares[n] & 7);
        if (firstColour == White)
            sq ^= 0x70;
        p.Men[n] = EgMan{l.Sides[n] == 0 ? firstColour : Opposite(firstColour), l.Kinds[n], sq};
        for (int k = 0; k < n; ++k)
            if (p.Men[k].Square == sq)
                return false;
    }
    return !InCheck(p, Opposite(toMove));
}

} // namespace

std::vector<std::string> Generator::AllNames(int maxMen)
{
    std::vector<std::string> names;
    const std::string kinds = "pnbrq";
    // One man: every kind but the lone minor pieces.
    for (char a : kinds)
        if (a != 'n' && a != 'b')
            names.push_back(std::string(1, a) + "kk");
    if (maxMen < 2)
        return names;
    // Two men on one side, ascending.
    for (size_t i = 0; i < kinds.size(); ++i)
        for (size_t j = i; j < kinds.size(); ++j)
            names.push_back(std::string() + kinds[i] + kinds[j] + "kk");
    // One man each: the key decides which side comes first.
    for (char a : kinds)
        for (char b : kinds) {
            EgMan men[4] = {{ostrel::White, KindOf(a), 0x74},
                            {ostrel::White, ostrel::King, 0x70},
                            {ostrel::Black, KindOf(b), 0x04},
                            {ostrel::Black, ostrel::King, 0x00}};
            if (a == 'p')
                men[0].Square = 0x64;
            if (b == 'p')
                men[2].Square = 0x14;
            EgKey key;
            if (ostrel::EndgameKey(men, 4, ostrel::White, false, key, true) != EgKeyResult::Key)
                continue;
            if (std::find(names.begin(), names.end(), key.Name) == names.end())
                names.push_back(key.Name);
        }
    return names;
}

namespace {

// The tables an exit of `name` reaches: a capture (one man less) or a
// promotion (a pawn becomes a queen, rook, bishop or knight), or both, named
// as the key names them. Draws without a file are left out.
std::vector<std::string> ExitNames(const std::string &name)
{
    using namespace ostrel;
    Layout l;
    std::vector<std::string> out;
    if (!ParseName(name, l))
        return out;
    std::vector<int> kinds[2];
    for (int i = 0; i < l.Count; ++i)
        if (l.Kinds[i] != King)
            kinds[l.Sides[i]].push_back(l.Kinds[i]);
    auto add = [&](const std::vector<int> &first, const std::vector<int> &second) {
        // Any layout of these men: the key only names them.
        static const int kSquares[2][3] = {{0x52, 0x34, 0x70}, {0x26, 0x43, 0x07}};
        EgMan men[6];
        int n = 0;
        for (int side = 0; side < 2; ++side) {
            const std::vector<int> &k = side == 0 ? first : second;
            const int colour = side == 0 ? White : Black;
            for (std::size_t i = 0; i < k.size(); ++i)
                men[n++] = EgMan{colour, k[i], kSquares[side][i]};
            men[n++] = EgMan{colour, King, kSquares[side][2]};
        }
        EgKey key;
        if (EndgameKey(men, n, White, false, key, true) != EgKeyResult::Key)
            return;
        if (key.Name != name && std::find(out.begin(), out.end(), key.Name) == out.end())
            out.push_back(key.Name);
    };
    for (int side = 0; side < 2; ++side) {
        const std::vector<int> &own = kinds[side], &other = kinds[1 - side];
        // A capture by `side`'s opponent: one of `side`'s men goes.
        for (std::size_t i = 0; i < own.size(); ++i) {
            std::vector<int> less = own;
            less.erase(less.begin() + static_cast<long>(i));
            side == 0 ? add(less, other) : add(other, less);
            // ... by a pawn of the opponent that promotes as it takes.
            for (std::size_t j = 0; j < other.size(); ++j) {
                if (other[j] != Pawn)
                    continue;
                for (int k : {Queen, Rook, Bishop, Knight}) {
                    std::vector<int> promoted = other;
                    promoted[j] = k;
                    side == 0 ? add(less, promoted) : add(promoted, less);
                }
            }
        }
        // A promotion without a capture.
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (own[i] != Pawn)
                continue;
            for (int k : {Queen, Rook, Bishop, Knight}) {
                std::vector<int> promoted = own;
                promoted[i] = k;
                side == 0 ? add(promoted, other) : add(other, promoted);
            }
        }
    }
    return out;
}

// Positions and their indices while one table is made. Values are atomic so
// that the workers may read what others write: every write of a level is
// final, and a reader that sees the old value draws the same conclusion.
class Retrograde {
public:
    using Find = Generator::Find;

    Retrograde(const Layout &layout, int firstColour, const Find &find, Workers &workers)
        : l_(layout), first_(firstColour), find_(find), workers_(workers),
          n_(ostrel::EndgameIndexCount(layout.Name.c_str())), val_(new std::atomic<int8_t>[2 * std::size_t(n_)]),
          stamp_(new std::atomic<uint8_t>[2 * std::size_t(n_)]), scratch_(static_cast<std::size_t>(workers.Count()))
    {
        FillIndexTables();
    }

    void Run(Table &t, const Generator::Progress &progress);

private:
    struct Scratch {
        std::vector<Pos> Succ, Pred;
        std::vector<uint32_t> Out;
        std::vector<std::pair<uint32_t, int>> Levels;
        // The tables of this worker's recent exits, by name.
        std::vector<std::pair<std::string, const Table *>> Exits;
    };

    int SlotColour(int slot) const { return slot == 0 ? first_ : ostrel::Opposite(first_); }
    bool DecodeId(uint32_t id, Pos &p) const { return Decode(l_, id >> 1, first_, SlotColour(int(id & 1)), p); }

    const Table *Exit(Scratch &s, const char *name)
    {
        for (auto &[n, table] : s.Exits)
            if (n == name)
                return table;
        const Table *table = find_(name);
        s.Exits.emplace_back(name, table);
        return table;
    }

    // The index and slot of a position of this material whose men stand in
    // the layout's order, as the key would give them without its sorting
    // and naming: successors and predecessors keep the order of the position
    // they come from.
    uint32_t Id(const Pos &p) const
    {
        const int flip = first_ == ostrel::White ? 0x70 : 0;
        auto sq64 = [flip](int sq) {
            sq ^= flip;
            return (sq >> 4) * 8 + (sq & 7);
        };
        const int first = sq64(p.Men[0].Square);
        uint32_t index = firstIndex_[first];
        for (int i = 1; i < p.Count; ++i) {
            const int t = turned_[first][sq64(p.Men[i].Square)];
            index = p.Men[i].Kind == ostrel::Pawn ? index * 48 + uint32_t(t - 8) : index * 64 + uint32_t(t);
        }
        return index * 2 + (p.ToMove == first_ ? 0u : 1u);
    }

    // EndgameIndex in two tables: the first man's square gives its index
    // and the turn or mirror every later man's square takes. Filled from
    // EndgameIndex itself, so the two cannot differ.
    void FillIndexTables()
    {
        const int firstKind = l_.Kinds[0];
        for (int f = 0; f < 64; ++f) {
            for (int q = 0; q < 64; ++q) {
                ostrel::EgEntry e[2] = {{f, f & 7, f >> 3, firstKind, 0}, {q, q & 7, q >> 3, ostrel::King, 0}};
                const uint32_t index = ostrel::EndgameIndex(e, 2);
                firstIndex_[f] = index / 64;
                turned_[f][q] = uint8_t(index % 64);
            }
        }
    }

    // The value of a successor: this table's (maybe unknown) or another's.
    int Lookup(Scratch &s, const Pos &p)
    {
        if (!p.Exit)
            return val_[Id(p)].load(std::memory_order_relaxed);
        ostrel::EgKey key;
        if (ostrel::EndgameKey(p.Men, p.Count, p.ToMove, false, key, true) != ostrel::EgKeyResult::Key)
            return 0;
        if (l_.Name == key.Name)
            return val_[key.Index * 2 + uint32_t(key.Slot)].load(std::memory_order_relaxed);
        const Table *other = Exit(s, key.Name);
        return other ? other->Values[key.Slot][key.Index] : 0;
    }

    // Every index that stands for `p`: the key's, and where the first man
    // stands on the diagonal the key cannot settle, its mirror image; with
    // the same men on both sides also the colours exchanged.
    void AddIds(const Pos &p, std::vector<uint32_t> &out) const
    {
        auto put = [&](uint32_t id) {
            if (std::find(out.end() - std::min<std::ptrdiff_t>(4, std::ptrdiff_t(out.size())), out.end(), id) ==
                out.end())
                out.push_back(id);
        };
        // With the colours exchanged the men are no longer in the layout's
        // order: the key sorts them.
        auto add = [&](const Pos &q, bool ordered) {
            if (ordered) {
                put(Id(q));
                return;
            }
            ostrel::EgKey key;
            if (ostrel::EndgameKey(q.Men, q.Count, q.ToMove, false, key, true) == ostrel::EgKeyResult::Key &&
                l_.Name == key.Name)
                put(key.Index * 2 + uint32_t(key.Slot));
        };
        auto withMirror = [&](const Pos &q, bool ordered) {
            add(q, ordered);
            if (l_.Pawns)
                return;
            Pos m = q;
            for (int i = 0; i < m.Count; ++i)
                m.Men[i].Square = Transform(m.Men[i].Square, 4);
            add(m, ordered);
        };
        withMirror(p, true);
        if (l_.SameMen) {
            Pos c = p;
            for (int i = 0; i < c.Count; ++i) {
                c.Men[i].Square ^= 0x70;
                c.Men[i].Colour = ostrel::Opposite(c.Men[i].Colour);
            }
            c.ToMove = ostrel::Opposite(c.ToMove);
            withMirror(c, false);
        }
    }

    // The indices of the positions one move before `id` (same material).
    void PredecessorIds(Scratch &s, uint32_t id)
    {
        s.Out.clear();
        Pos q;
        if (!DecodeId(id, q))
            return;
        Predecessors(q, s.Pred);
        for (const Pos &p : s.Pred)
            AddIds(p, s.Out);
    }

    // -(largest win + 1) when every move leads to a win of the opponent,
    // otherwise 0.
    // A move to a known win is counted without asking whether it is legal:
    // an illegal move leads to an index that stands for no position, worth 0.
    int LossValue(Scratch &s, uint32_t id)
    {
        Pos p;
        DecodeId(id, p);
        int maxWin = 0;
        bool loss = true;
        VisitMoves(p, [&](const Pos &q) {
            const int v = Lookup(s, q);
            if (v > 0) {
                maxWin = std::max(maxWin, v);
                return true;
            }
            loss = InCheck(q, p.ToMove); // only an illegal move may be passed over
            return loss;
        });
        return loss && maxWin > 0 ? -(maxWin + 1) : 0;
    }

    bool Unknown(uint32_t id) const { return val_[id].load(std::memory_order_relaxed) == kUnknown; }
    bool Claim(uint32_t id, int value)
    {
        int8_t expected = kUnknown;
        return val_[id].compare_exchange_strong(expected, int8_t(value), std::memory_order_relaxed);
    }

    void Classify(Scratch &s, uint32_t index);

    const Layout &l_;
    const int first_;
    const Find &find_;
    Workers &workers_;
    const uint32_t n_;
    std::unique_ptr<std::atomic<int8_t>[]> val_;
    std::unique_ptr<std::atomic<uint8_t>[]> stamp_; // the level (mod 256) a loss test was last made at
    std::vector<Scratch> scratch_;
    uint32_t firstIndex_[64];
    uint8_t turned_[64][64];
};

// The first look at one index, both sides to move: positions that do not
// stand for it are 0; a mate, a stalemate, and a position whose moves all
// leave the material are settled; a move out of the material that wins is
// noted for its level. Results go to the worker's lists as (id, level):
// level > 0 a loss of that level, level < 0 a win candidate of -level.
void Retrograde::Classify(Scratch &s, uint32_t index)
{
    for (int slot = 0; slot < 2; ++slot) {
        const uint32_t id = index * 2 + uint32_t(slot);
        val_[id].store(kUnknown, std::memory_order_relaxed);
        stamp_[id].store(0, std::memory_order_relaxed);
        Pos p;
        // No position, or one another index stands for.
        if (!Decode(l_, index, first_, SlotColour(slot), p) || Id(p) != id) {
            val_[id].store(kNoPosition, std::memory_order_relaxed);
            continue;
        }
        Successors(p, s.Succ);
        if (s.Succ.empty()) {
            const bool mated = InCheck(p, p.ToMove);
            val_[id].store(mated ? -1 : 0, std::memory_order_relaxed);
            if (mated)
                s.Levels.push_back({id, 1});
            continue;
        }
        bool inside = false, draw = false;
        int bestWin = 0, maxLoss = 0;
        for (const Pos &q : s.Succ) {
            if (!q.Exit) {
                inside = true;
                continue;
            }
            const int v = Lookup(s, q);
            if (v < 0)
                bestWin = bestWin ? std::min(bestWin, -v) : -v;
            else if (v == 0)
                draw = true;
            else
                maxLoss = std::max(maxLoss, v);
        }
        if (bestWin) {
            s.Levels.push_back({id, -bestWin});
        } else if (!inside) {
            const int value = draw ? 0 : -(maxLoss + 1);
            val_[id].store(int8_t(value), std::memory_order_relaxed);
            if (value < 0)
                s.Levels.push_back({id, -value});
        }
    }
}

void Retrograde::Run(Table &t, const Generator::Progress &progress)
{
    // Per level: losses whose value is that level, and positions that win
    // in that many moves by leaving the material.
    std::map<int, std::vector<uint32_t>> losses, exitWins;
    auto collect = [&]() {
        for (Scratch &s : scratch_) {
            for (auto [id, level] : s.Levels)
                (level > 0 ? losses[level] : exitWins[-level]).push_back(id);
            s.Levels.clear();
        }
    };
    workers_.For(n_, [&](std::size_t begin, std::size_t end, int w) {
        for (std::size_t index = begin; index < end; ++index)
            Classify(scratch_[std::size_t(w)], uint32_t(index));
    });
    collect();

    std::vector<std::vector<uint32_t>> won(scratch_.size());
    for (int level = 1; !losses.empty() || !exitWins.empty(); ++level) {
        if (progress && level % 10 == 0)
            progress(t.Name, "level " + std::to_string(level));
        auto take = [level](std::map<int, std::vector<uint32_t>> &bucket) {
            std::vector<uint32_t> out;
            auto it = bucket.find(level);
            if (it != bucket.end()) {
                out.swap(it->second);
                bucket.erase(it);
            }
            return out;
        };
        const std::vector<uint32_t> lost = take(losses), exits = take(exitWins);
        // Wins of this level: an unsettled position one move before a loss
        // of this level, or with such a move out of the material. Nothing
        // shorter is left for it: the lower levels are done.
        workers_.For(lost.size(), [&](std::size_t begin, std::size_t end, int w) {
            Scratch &s = scratch_[std::size_t(w)];
            for (std::size_t i = begin; i < end; ++i) {
                PredecessorIds(s, lost[i]);
                for (uint32_t pid : s.Out)
                    if (Claim(pid, level))
                        won[std::size_t(w)].push_back(pid);
            }
        });
        for (uint32_t id : exits)
            if (Claim(id, level))
                won[0].push_back(id);
        std::vector<uint32_t> wins;
        for (std::vector<uint32_t> &list : won) {
            wins.insert(wins.end(), list.begin(), list.end());
            list.clear();
        }
        // Losses: a position one move before a new win whose every move now
        // leads to a win of the opponent; each is looked at once a level
        // (its stamp holds the level it was last looked at, 1 .. 255 round
        // and round; 0 is never looked at).
        const uint8_t stamp = uint8_t(1 + (level - 1) % 255);
        if (stamp == 1 && level > 1)
            workers_.For(2 * std::size_t(n_), [&](std::size_t begin, std::size_t end, int) {
                for (std::size_t id = begin; id < end; ++id)
                    stamp_[id].store(0, std::memory_order_relaxed);
            });
        workers_.For(wins.size(), [&](std::size_t begin, std::size_t end, int w) {
            Scratch &s = scratch_[std::size_t(w)];
            for (std::size_t i = begin; i < end; ++i) {
                PredecessorIds(s, wins[i]);
                for (uint32_t pid : s.Out) {
                    if (!Unknown(pid))
                        continue;
                    uint8_t seen = stamp_[pid].load(std::memory_order_relaxed);
                    if (seen == stamp || !stamp_[pid].compare_exchange_strong(seen, stamp))
                        continue;
                    const int value = LossValue(s, pid);
                    if (value < 0 && Claim(pid, value))
                        s.Levels.push_back({pid, -value});
                }
            }
        });
        collect();
    }

    t.Count = n_;
    t.LongestWin = 0;
    for (int slot = 0; slot < 2; ++slot) {
        t.Values[slot].resize(n_);
        for (uint32_t index = 0; index < n_; ++index) {
            int8_t v = val_[index * 2 + uint32_t(slot)].load(std::memory_order_relaxed);
            if (v == kUnknown || v == kNoPosition)
                v = 0;
            t.Values[slot][index] = v;
            t.LongestWin = std::max<int>(t.LongestWin, v);
        }
    }
}

} // namespace

std::vector<std::string> Generator::Dependencies(const std::string &name) { return ExitNames(name); }

bool Generator::Make(const std::string &name, const Find &find, Workers &workers, Table &t, const Progress &progress)
{
    using namespace ostrel;
    Layout l;
    if (!ParseName(name, l))
        return false;
    // Which colour the key puts first for this material.
    int firstColour = 0;
    for (int colour : {Black, White}) {
        for (uint32_t probe = 0; probe < 64 && !firstColour; ++probe) {
            Pos p;
            if (!Decode(l, probe * 977 % EndgameIndexCount(name.c_str()), colour, White, p))
                continue;
            EgKey key;
            if (EndgameKey(p.Men, p.Count, White, false, key, true) == EgKeyResult::Key && name == key.Name &&
                key.WhiteFirst == (colour == White))
                firstColour = colour;
        }
    }
    if (!firstColour)
        return false;
    t.Name = name;
    if (progress)
        progress(name, "positions");
    Retrograde(l, firstColour, find, workers).Run(t, progress);
    if (progress)
        progress(name, "done, longest win " + std::to_string(t.LongestWin));
    return true;
}

const Table *Generator::Get(const std::string &name)
{
    auto it = tables_.find(name);
    if (it != tables_.end())
        return &it->second;
    if (failed_.count(name))
        return nullptr;
    Layout l;
    if (!ParseName(name, l)) {
        failed_[name] = true;
        return nullptr;
    }
    for (const std::string &dep : Dependencies(name))
        Get(dep);
    Table table;
    const Find find = [this](const std::string &other) -> const Table * {
        auto found = tables_.find(other);
        return found == tables_.end() ? nullptr : &found->second;
    };
    if (!Make(name, find, workers_, table, progress_)) {
        failed_[name] = true;
        return nullptr;
    }
    return &tables_.emplace(name, std::move(table)).first->second;
}

bool Generator::Verify(const std::string &name, std::string *fault)
{
    using namespace ostrel;
    const Table *t = Get(name);
    Layout l;
    if (!t || !ParseName(name, l))
        return false;
    int firstColour = 0;
    std::vector<Pos> succ;
    for (uint32_t index = 0; index < t->Count; ++index) {
        for (int slot = 0; slot < 2; ++slot) {
            for (int colour : {Black, White}) {
                Pos p;
                int first = firstColour ? firstColour : colour;
                int toMove = slot == 0 ? first : Opposite(first);
                if (!Decode(l, index, first, toMove, p))
                    continue;
                EgKey key;
                if (EndgameKey(p.Men, p.Count, p.ToMove, false, key, true) != EgKeyResult::Key || key.Index != index ||
                    key.Slot != slot || name != key.Name)
                    continue;
                firstColour = first;
                int v = t->Values[slot][index];
                Successors(p, succ);
                bool check = InCheck(p, p.ToMove);
                int shortestWin = 0, maxLoss = 0;
                bool anyDrawOrWin = false;
                for (const Pos &s : succ) {
                    EgKey k;
                    int cv = 0;
                    if (EndgameKey(s.Men, s.Count, s.ToMove, false, k, true) == EgKeyResult::Key) {
                        const Table *other = Get(k.Name);
                        cv = other ? other->Values[k.Slot][k.Index] : 0;
                    }
                    if (cv < 0)
                        shortestWin = shortestWin ? std::min(shortestWin, -cv) : -cv;
                    else if (cv == 0)
                        anyDrawOrWin = true;
                    else
                        maxLoss = std::max(maxLoss, cv);
                }
                int expected;
                if (succ.empty())
                    expected = check ? -1 : 0;
                else if (shortestWin)
                    expected = shortestWin;
                else if (anyDrawOrWin)
                    expected = 0;
                else
                    expected = -(maxLoss + 1);
                if (v != expected) {
                    if (fault)
                        *fault = name + " index " + std::to_string(index) + " slot " + std::to_string(slot) +
                                 ": stored " + std::to_string(v) + ", moves give " + std::to_string(expected);
                    return false;
                }
                break;
            }
        }
    }
    return true;
}

namespace {
char g_writing[4096];
} // namespace

const char *TemporaryFileInWriting() { return g_writing; }

bool Generator::Write(const Table &t, const std::string &path, long failAfter)
{
    int bits[2], bias[2];
    for (int s = 0; s < 2; ++s) {
        int lo = 0, hi = 0;
        bool any = false;
        for (int8_t x : t.Values[s]) {
            lo = any ? std::min<int>(lo, x) : x;
            hi = any ? std::max<int>(hi, x) : x;
            any = true;
        }
        bias[s] = lo;
        int range = hi - lo;
        bits[s] = 0;
        while ((1 << bits[s]) <= range)
            ++bits[s];
    }
    std::vector<uint8_t> out(ostrel::EgHeaderSize, 0);
    for (int s = 0; s < 2; ++s) {
        out[2 * s] = uint8_t(bits[s]);
        out[2 * s + 1] = uint8_t(bits[s] >> 8);
        out[4 + 2 * s] = uint8_t(uint16_t(int16_t(bias[s])));
        out[4 + 2 * s + 1] = uint8_t(uint16_t(int16_t(bias[s])) >> 8);
    }
    uint64_t totalBits = uint64_t(bits[0] + bits[1]) * t.Count;
    out.resize(ostrel::EgHeaderSize + size_t((totalBits + 7) / 8), 0);
    uint64_t at = 0;
    for (uint32_t i = 0; i < t.Count; ++i) {
        for (int s = 0; s < 2; ++s) {
            uint32_t field = uint32_t(t.Values[s][i] - bias[s]);
            for (int b = bits[s] - 1; b >= 0; --b, ++at) {
                if (field >> b & 1)
                    out[ostrel::EgHeaderSize + at / 8] |= uint8_t(0x80 >> (at % 8));
            }
        }
    }
    std::string tmp = path + ".tmp";
    std::snprintf(g_writing, sizeof g_writing, "%s", tmp.c_str());
    std::FILE *f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        g_writing[0] = '\0';
        return false;
    }
    const size_t length = failAfter >= 0 ? std::min(out.size(), size_t(failAfter)) : out.size();
    bool ok = std::fwrite(out.data(), 1, length, f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        g_writing[0] = '\0';
        return false;
    }
    g_writing[0] = '\0';
    return true;
}

bool Generator::Whole(const std::string &name, const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t header[ostrel::EgHeaderSize];
    const bool read = std::fread(header, 1, sizeof header, f) == sizeof header;
    const bool sought = std::fseek(f, 0, SEEK_END) == 0;
    const long length = std::ftell(f);
    std::fclose(f);
    if (!read || !sought)
        return false;
    const int bits = (header[0] | header[1] << 8) + (header[2] | header[3] << 8);
    const uint64_t totalBits = uint64_t(bits) * ostrel::EndgameIndexCount(name.c_str());
    return length == long(ostrel::EgHeaderSize + (totalBits + 7) / 8);
}

bool Generator::Read(const std::string &name, const std::string &path, Table &t, std::string *why)
{
    auto fail = [why, &path](const char *text) {
        if (why)
            *why = path + ": " + text;
        return false;
    };
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return fail("cannot open");
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        data.insert(data.end(), chunk, chunk + got);
    std::fclose(f);
    if (data.size() < size_t(ostrel::EgHeaderSize))
        return fail("shorter than its header");
    int bits[2], bias[2];
    for (int s = 0; s < 2; ++s) {
        bits[s] = data[2 * s] | data[2 * s + 1] << 8;
        bias[s] = int16_t(uint16_t(data[4 + 2 * s] | data[4 + 2 * s + 1] << 8));
        if (bits[s] > 16)
            return fail("bad header");
    }
    t.Name = name;
    t.Count = ostrel::EndgameIndexCount(name.c_str());
    const uint64_t totalBits = uint64_t(bits[0] + bits[1]) * t.Count;
    if (data.size() != ostrel::EgHeaderSize + size_t((totalBits + 7) / 8))
        return fail("wrong length");
    t.LongestWin = 0;
    uint64_t at = 0;
    for (int s = 0; s < 2; ++s)
        t.Values[s].assign(t.Count, 0);
    for (uint32_t i = 0; i < t.Count; ++i) {
        for (int s = 0; s < 2; ++s) {
            uint32_t field = 0;
            for (int b = 0; b < bits[s]; ++b, ++at)
                field = field << 1 | ((data[ostrel::EgHeaderSize + at / 8] >> (7 - at % 8)) & 1);
            const int v = int(field) + bias[s];
            if (v < -127 || v > 127)
                return fail("a value out of range");
            t.Values[s][i] = int8_t(v);
            t.LongestWin = std::max(t.LongestWin, v);
        }
    }
    return true;
}

} // namespace egtb
