/*
 * Remembers positions whose search score fell, so that later searches and runs can use the result.
 * RecordLearnCandidate notes the root in one of four slots; LearnUpdate moves the slots into the
 * table that PrepareHashTable copies into the hash table, and SaveLearnFile puts it on disk for
 * LoadLearnFile. Table, slots and run count are one static block shared by every engine state in
 * the process, while LearnCount belongs to the state.
 */
#include "engine/Learn.h"

#include "engine/Game.h"
#include "engine/Hash.h"

#include <cstdio>
#include <string>

namespace ostrel {

namespace {

constexpr int kRecordBytes = 12;
constexpr int kSlots = 4;
constexpr int kLastLearnPly = 70; // no learning past this game ply
constexpr int kMaxRunCount = 12;  // positions learned per run before it stops noting
constexpr int kTwoPawns = 52;
constexpr int kHalfPawn = 13;

struct Candidate {
    std::uint32_t IndexWord, CheckWord;
    int Iteration, Score; // kept as 16-bit values
};

struct LearnState {
    LearnRecord Table[kLearnCapacity];
    Candidate Slots[kSlots];
    unsigned NextSlot = 0;
    int RunCount = 0;
};
LearnState g_learn;

void PutWord32(unsigned char *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t GetWord32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

int GetInt16(const unsigned char *p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

// The root position's keys as a learn record keeps them: the whole index
// word with bit 3 = white to move, and the check word.
void RootKeys(const engs &e, std::uint32_t &indexWord, std::uint32_t &checkWord)
{
    // Reads the search piece lists, so they must describe the root. Keeping the index word
    // unmasked lets a record fit a hash table of another size.
    ComputeSearchKey(e, indexWord, checkWord);
    indexWord = (indexWord & ~8u) | (e.SideToMove == White ? 8u : 0u);
}

int ToInt16(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

} // namespace

void LoadLearnFile(engs &e, const char *path)
{
    e.LearnTable = g_learn.Table;
    e.LearnCount = 0;
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return;
    unsigned char r[kRecordBytes];
    // A short read, at the end of the file or in a truncated last record, ends the loop.
    while (e.LearnCount < kLearnCapacity && std::fread(r, 1, kRecordBytes, f) == kRecordBytes) {
        // The layout, low byte first, is index word, check word, depth and score; SaveLearnFile
        // must write the same.
        const int depth = GetInt16(r + 8), score = GetInt16(r + 10);
        if (depth < 0 || depth > 31 || score < NoScore || score > -NoScore)
            continue; // not a record this engine writes
        LearnRecord &rec = g_learn.Table[e.LearnCount++];
        rec.IndexWord = static_cast<int>(GetWord32(r));
        rec.CheckWord = static_cast<int>(GetWord32(r + 4));
        rec.Depth = depth;
        rec.Score = score;
    }
    std::fclose(f);
}

void SaveLearnFile(engs &e, const char *path)
{
    // With nothing learned, a file already on disk stays as it is.
    if (e.LearnCount <= 0 || !e.LearnTable)
        return;
    // Written under another name and renamed, so a reader (another engine
    // in the same folder) never sees half a file.
    const std::string temp = std::string(path) + ".tmp";
    std::FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return;
    bool ok = true;
    for (int i = 0; i < e.LearnCount; ++i) {
        const LearnRecord &rec = e.LearnTable[i];
        unsigned char r[kRecordBytes];
        PutWord32(r, static_cast<std::uint32_t>(rec.IndexWord));
        PutWord32(r + 4, static_cast<std::uint32_t>(rec.CheckWord));
        r[8] = static_cast<unsigned char>(rec.Depth & 0xFF);
        r[9] = static_cast<unsigned char>((rec.Depth >> 8) & 0xFF);
        r[10] = static_cast<unsigned char>(rec.Score & 0xFF);
        r[11] = static_cast<unsigned char>((rec.Score >> 8) & 0xFF);
        if (std::fwrite(r, 1, kRecordBytes, f) != kRecordBytes) {
            ok = false;
            break;
        }
    }
    // The close comes first in the expression so that it also happens after a failed write; its
    // result counts because buffered data may fail only here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path) != 0)
        std::remove(temp.c_str());
}

void ClearLearnTable(engs &e)
{
    e.LearnTable = g_learn.Table;
    e.LearnCount = 0;
    g_learn.RunCount = 0;
    g_learn.NextSlot = 0;
    ClearLearnCandidates();
}

void ClearLearnCandidates()
{
    for (Candidate &c : g_learn.Slots)
        c = Candidate{0, 0, 0, 0};
}

void ResetLearnRunCount() { g_learn.RunCount = 0; }

int LearnRunCount() { return g_learn.RunCount; }

void RecordLearnCandidate(engs &e, int i)
{
    // The drop is measured against the score two iterations back, so the first two have nothing to
    // compare with.
    if (i < 2 || i >= IterationCount)
        return;
    if (e.GamePly > kLastLearnPly || g_learn.RunCount > kMaxRunCount)
        return;
    const int *s = e.Game.IterationScores;
    if (s[i] >= kTwoPawns)
        return;
    // A fall from 20 to 5 is 15 and is noted; from 20 to 10 it is not. Once something was noted,
    // the flag lets later iterations through, so the slot follows the newest depth and score.
    if (!(e.ModeFlags & MdLearnRecorded) && s[i - 2] - s[i] < kHalfPawn)
        return;
    std::uint32_t index, check;
    RootKeys(e, index, check);
    int slot = -1;
    for (int k = kSlots - 1; k >= 0 && slot < 0; --k)
        if (g_learn.Slots[k].IndexWord == index && g_learn.Slots[k].CheckWord == check)
            slot = k;
    // New positions take the slots in turn, so a fifth one replaces the oldest.
    if (slot < 0)
        slot = static_cast<int>(g_learn.NextSlot++ % kSlots);
    g_learn.Slots[slot] = Candidate{index, check, ToInt16(i), ToInt16(s[i])};
    e.ModeFlags.fetch_or(MdLearnRecorded);
}

int LearnUpdate(engs &e, LearnEvent *events, int capacity)
{
    e.LearnTable = g_learn.Table;
    int written = 0;
    for (int k = kSlots - 1; k >= 0; --k) {
        const Candidate &c = g_learn.Slots[k];
        if (c.IndexWord == 0 && c.CheckWord == 0)
            continue;
        const int d = (c.Iteration + 2) & 31;
        // The record holds the negated score, while the event reports it as it was noted.
        const int v = -c.Score;
        int found = -1;
        for (int j = e.LearnCount - 1; j >= 0 && found < 0; --j)
            if (static_cast<std::uint32_t>(g_learn.Table[j].IndexWord) == c.IndexWord &&
                static_cast<std::uint32_t>(g_learn.Table[j].CheckWord) == c.CheckWord)
                found = j;
        LearnEvent event{};
        if (found >= 0) {
            LearnRecord &rec = g_learn.Table[found];
            // A record changes only for a deeper result or, at equal depth, a lower stored score.
            // The slots are not emptied, so this also stops a repeated call from updating a record
            // with the same result.
            if (!(rec.Depth < d || (rec.Depth == d && rec.Score > v)))
                continue;
            rec.Depth = d;
            rec.Score = v;
            event = LearnEvent{true, d, c.Score, g_learn.RunCount};
        } else {
            int at = e.LearnCount;
            if (at < kLearnCapacity) {
                ++e.LearnCount;
            } else {
                // A full table gives up its shallowest record, the last one among equals.
                at = 0;
                for (int j = 0; j < kLearnCapacity; ++j)
                    if (g_learn.Table[j].Depth <= g_learn.Table[at].Depth)
                        at = j;
            }
            g_learn.Table[at] = LearnRecord{static_cast<int>(c.IndexWord), static_cast<int>(c.CheckWord), v, d};
            ++g_learn.RunCount;
            event = LearnEvent{false, d, c.Score, g_learn.RunCount};
        }
        // Events past the capacity are dropped, but their records are learned all the same.
        if (written < capacity)
            events[written++] = event;
    }
    return written;
}

} // namespace ostrel
