#include "tools/egtb/Generator.h"

#include "engine/Board.h"
#include "engine/EndgameDB.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace egtb {

using ostrel::EgKey;
using ostrel::EgKeyResult;
using ostrel::EgMan;

namespace {

constexpr int16_t kUnknown = INT16_MIN;
const char kLetters[] = "pnbrqk";
const int kTriangle[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};

struct Pos {
    EgMan Men[4];
    int Count;
    int ToMove; // colour code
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
void Successors(const Pos &p, std::vector<Pos> &out)
{
    using namespace ostrel;
    out.clear();
    int c = p.ToMove;
    auto add = [&](Pos next) {
        if (!InCheck(next, c)) {
            next.ToMove = Opposite(c);
            out.push_back(next);
        }
    };
    for (int i = 0; i < p.Count; ++i) {
        const EgMan &m = p.Men[i];
        if (m.Colour != c)
            continue;
        auto moveTo = [&](int to, int promoteTo) {
            Pos next = p;
            int victim = ManAt(p, to);
            next.Men[i].Square = to;
            if (promoteTo >= 0)
                next.Men[i].Kind = promoteTo;
            if (victim >= 0) {
                next.Men[victim] = next.Men[next.Count - 1];
                --next.Count;
            }
            add(next);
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
        for (int d = 0; dirs[d]; ++d) {
            for (int t = m.Square + dirs[d]; OnBoard(t); t += dirs[d]) {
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
        auto from = [&](int sq) {
            Pos prev = q;
            prev.Men[i].Square = sq;
            prev.ToMove = m;
            if (!InCheck(prev, q.ToMove))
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

const Table *Generator::Get(const std::string &name)
{
    auto it = tables_.find(name);
    if (it != tables_.end())
        return &it->second;
    if (failed_.count(name))
        return nullptr;
    Table table;
    if (!Generate(name, table)) {
        failed_[name] = true;
        return nullptr;
    }
    return &tables_.emplace(name, std::move(table)).first->second;
}

bool Generator::Generate(const std::string &name, Table &t)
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
    t.Count = EndgameIndexCount(name.c_str());
    const uint32_t n = t.Count;
    std::vector<int16_t> &v0 = t.Values[0], &v1 = t.Values[1];
    v0.assign(n, kUnknown);
    v1.assign(n, kUnknown);
    auto val = [&](uint32_t id) -> int16_t & { return (id & 1) ? v1[id >> 1] : v0[id >> 1]; };
    auto slotColour = [&](int slot) { return slot == 0 ? firstColour : Opposite(firstColour); };

    // Value of any position: this table (maybe unknown) or another one.
    auto lookup = [&](const Pos &p, bool &same, uint32_t &id) -> int {
        same = false;
        EgKey key;
        switch (EndgameKey(p.Men, p.Count, p.ToMove, false, key, true)) {
        case EgKeyResult::Draw: return 0;
        case EgKeyResult::NotCovered: return 0;
        case EgKeyResult::Key: break;
        }
        if (name == key.Name) {
            same = true;
            id = key.Index * 2 + uint32_t(key.Slot);
            return val(id);
        }
        const Table *other = Get(key.Name);
        if (!other)
            return 0;
        return other->Values[key.Slot][key.Index];
    };
    // Every index that stands for `p` or one of its symmetric twins.
    std::vector<uint32_t> ids;
    auto twins = [&](const Pos &p) {
        ids.clear();
        int transforms = l.Pawns ? 2 : 8;
        for (int swap = 0; swap < (l.SameMen ? 2 : 1); ++swap) {
            for (int tr = 0; tr < transforms; ++tr) {
                Pos q = p;
                for (int i = 0; i < q.Count; ++i) {
                    int sq = q.Men[i].Square;
                    sq = l.Pawns ? (tr ? (sq ^ 7) : sq) : Transform(sq, tr);
                    if (swap) {
                        sq ^= 0x70;
                        q.Men[i].Colour = Opposite(q.Men[i].Colour);
                    }
                    q.Men[i].Square = sq;
                }
                if (swap)
                    q.ToMove = Opposite(q.ToMove);
                EgKey key;
                if (EndgameKey(q.Men, q.Count, q.ToMove, false, key, true) == EgKeyResult::Key && name == key.Name)
                    ids.push_back(key.Index * 2 + uint32_t(key.Slot));
            }
        }
    };

    if (progress_)
        progress_(name, "positions");
    std::vector<Pos> succ, pred;
    std::map<int, std::vector<uint32_t>> dirtyWin; // level -> ids to test for a win
    std::vector<uint32_t> dirtyLoss, nextLoss;
    std::vector<uint8_t> valid(size_t(n) * 2, 0);

    auto markPredecessors = [&](uint32_t id, bool wasLoss, int level) {
        Pos q;
        if (!Decode(l, id >> 1, firstColour, slotColour(id & 1), q))
            return;
        Predecessors(q, pred);
        for (const Pos &p : pred) {
            twins(p);
            for (uint32_t pid : ids) {
                if (!valid[pid] || val(pid) != kUnknown)
                    continue;
                if (wasLoss)
                    dirtyWin[level].push_back(pid);
                else
                    nextLoss.push_back(pid);
            }
        }
    };
    auto resolve = [&](uint32_t id, int value) {
        val(id) = int16_t(value);
        if (value < 0)
            markPredecessors(id, true, -value);
        else if (value > 0)
            markPredecessors(id, false, 0);
    };

    // First pass: terminal positions, and positions decided by moves that
    // leave the material.
    std::vector<std::pair<uint32_t, int>> initial;
    for (uint32_t index = 0; index < n; ++index) {
        for (int slot = 0; slot < 2; ++slot) {
            uint32_t id = index * 2 + uint32_t(slot);
            Pos p;
            if (!Decode(l, index, firstColour, slotColour(slot), p)) {
                val(id) = 0;
                continue;
            }
            EgKey key;
            if (EndgameKey(p.Men, p.Count, p.ToMove, false, key, true) != EgKeyResult::Key || key.Index != index ||
                key.Slot != slot) {
                val(id) = 0;
                continue;
            }
            valid[id] = 1;
            Successors(p, succ);
            if (succ.empty()) {
                initial.push_back({id, InCheck(p, p.ToMove) ? -1 : 0});
                continue;
            }
            bool anySame = false, anyDraw = false;
            int bestWin = 0, maxLoss = 0;
            for (const Pos &s : succ) {
                bool same;
                uint32_t sid;
                int v = lookup(s, same, sid);
                if (same) {
                    anySame = true;
                    continue;
                }
                if (v < 0)
                    bestWin = bestWin ? std::min(bestWin, -v) : -v;
                else if (v == 0)
                    anyDraw = true;
                else
                    maxLoss = std::max(maxLoss, v);
            }
            if (bestWin)
                dirtyWin[bestWin].push_back(id);
            else if (!anySame)
                initial.push_back({id, anyDraw ? 0 : -(maxLoss + 1)});
        }
    }
    for (auto &[id, value] : initial)
        resolve(id, value);

    auto testWin = [&](uint32_t id, int level) {
        Pos p;
        Decode(l, id >> 1, firstColour, slotColour(id & 1), p);
        Successors(p, succ);
        for (const Pos &s : succ) {
            bool same;
            uint32_t sid;
            if (lookup(s, same, sid) == -level)
                return true;
        }
        return false;
    };
    auto testLoss = [&](uint32_t id, int &value) {
        Pos p;
        Decode(l, id >> 1, firstColour, slotColour(id & 1), p);
        Successors(p, succ);
        int maxWin = 0;
        for (const Pos &s : succ) {
            bool same;
            uint32_t sid;
            int v = lookup(s, same, sid);
            if (v == kUnknown || v <= 0)
                return false;
            maxWin = std::max(maxWin, v);
        }
        value = -(maxWin + 1);
        return true;
    };

    dirtyLoss.swap(nextLoss);
    for (int level = 1;; ++level) {
        if (dirtyWin.empty() && dirtyLoss.empty())
            break;
        if (progress_ && level % 5 == 0)
            progress_(name, "level " + std::to_string(level));
        std::vector<uint32_t> list;
        while (!dirtyWin.empty() && dirtyWin.begin()->first <= level) {
            auto &queued = dirtyWin.begin()->second;
            list.insert(list.end(), queued.begin(), queued.end());
            dirtyWin.erase(dirtyWin.begin());
        }
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        std::vector<uint32_t> wins;
        for (uint32_t id : list)
            if (val(id) == kUnknown && testWin(id, level))
                wins.push_back(id);
        for (uint32_t id : wins)
            if (val(id) == kUnknown)
                resolve(id, level);
        dirtyLoss.insert(dirtyLoss.end(), nextLoss.begin(), nextLoss.end());
        nextLoss.clear();
        std::sort(dirtyLoss.begin(), dirtyLoss.end());
        dirtyLoss.erase(std::unique(dirtyLoss.begin(), dirtyLoss.end()), dirtyLoss.end());
        list.clear();
        list.swap(dirtyLoss);
        for (uint32_t id : list) {
            int value;
            if (val(id) == kUnknown && testLoss(id, value))
                resolve(id, value);
        }
        dirtyLoss.swap(nextLoss);
        nextLoss.clear();
    }
    t.LongestWin = 0;
    for (auto *vals : {&v0, &v1})
        for (int16_t &x : *vals) {
            if (x == kUnknown)
                x = 0;
            t.LongestWin = std::max<int>(t.LongestWin, x);
        }
    if (progress_)
        progress_(name, "done, longest win " + std::to_string(t.LongestWin));
    return true;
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

bool Generator::Write(const Table &t, const std::string &path)
{
    int bits[2], bias[2];
    for (int s = 0; s < 2; ++s) {
        int lo = 0, hi = 0;
        bool any = false;
        for (int16_t x : t.Values[s]) {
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
    std::FILE *f = std::fopen(tmp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace egtb
