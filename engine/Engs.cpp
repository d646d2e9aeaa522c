/*
 * Holds the default settings and creates the state block. Block and transposition table share one
 * allocation, which is zeroed, constructed and then given its table size and frames, so one free
 * releases everything.
 */
#include "engine/Engs.h"

#include "engine/Hash.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace ostrel {

ValueRowEntry ValueRows[12] = {
    {"CP", 26, 100}, {"CN", 91, 350}, {"CB", 91, 350}, {"CR", 140, 538}, {"CQ", 254, 976}, {"CK", 494, 1900},
    {"OP", 26, 100}, {"ON", 91, 350}, {"OB", 91, 350}, {"OR", 140, 538}, {"OQ", 254, 976}, {"OK", 494, 1900},
};

int KingSafety = 100;
int PawnStructure = 100;
int PieceSquareWeight = 100;
int ContemptSetting = 0;
int FixedDepth = 0;
int EvalSwitch[3] = {1, 1, 1};
int EndgameOfficers = 8;
int EndgameMaterial = 924;
int LateEndgameOfficers = 7;
bool LearnOn = true; // "learnon" / "learnoff"

namespace {
const char *const kRowKeys[12] = {"CP", "CN", "CB", "CR", "CQ", "CK", "OP", "ON", "OB", "OR", "OQ", "OK"};
const int kRowUnits[6] = {26, 91, 91, 140, 254, 494};
} // namespace

void ResetValueRows()
{
    for (int i = 0; i < 12; ++i) {
        ValueRows[i].Key = kRowKeys[i];
        ValueRows[i].Units = kRowUnits[i % 6];
        // 26 units make 100 centipawns, rounded down: a rook's 140 units give 538.
        ValueRows[i].Centipawns = kRowUnits[i % 6] * 100 / 26;
    }
}

std::size_t StateSize(unsigned entries) { return sizeof(engs) + sizeof(TableEntry) * (std::size_t(entries) + 8); }

engs *NewEngs(unsigned entries)
{
    std::size_t size = StateSize(entries);
    void *block = std::malloc(size);
    if (!block)
        return nullptr;
    // Also clears the table behind the block, which the construction below does not reach.
    std::memset(block, 0, size);
    engs *e = new (block) engs{};
    // The entries are packed, so they can start right after the block without padding.
    e->Table = reinterpret_cast<TableEntry *>(static_cast<char *>(block) + sizeof(engs));
    SetHashEntries(*e, entries);
    InitFrames(*e);
    return e;
}

void DeleteEngs(engs *e)
{
    if (!e)
        return;
    e->~engs();
    std::free(e);
}

void InitFrames(engs &e)
{
    // Starts at -2 because two frames precede the root.
    for (int ply = -2; ply < FrameCount; ++ply) {
        PlyFrame *f = FrameAt(e, ply);
        f->Ply = ply;
        // Halves with each ply, from 16384 at the root to 1 at ply 14 and 0 from ply 15; the limit
        // of 31 keeps the shift within an int.
        f->HistoryStep = (ply >= 0 && ply < 31) ? (0x4000 >> ply) : 0;
        f->PvBuffer = (ply >= 0 && ply < PvFrames) ? e.PvStore[ply] : nullptr;
        f->BestFrom = NoSquare;
        f->CounterFrom = -1;
        f->CounterTo = -1;
        f->Best = NoScore;
    }
    e.Cur = RootFrame(e);
}

} // namespace ostrel
