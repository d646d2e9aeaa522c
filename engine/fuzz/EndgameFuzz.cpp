// Fuzz harness for the endgame-database reader: the input is a database
// file. It is put in a scratch folder under the names of the three one-man
// databases and probed for a set of positions and for positions made of
// the input's last bytes. A probe that answers gives a score a search can
// hold; a damaged file is reported, never read past its end.

#include "engine/Board.h"
#include "engine/EndgameDB.h"
#include "engine/Engs.h"
#include "engine/tests/TestPosition.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char *const kNames[] = {"qkk", "rkk", "pkk"};
const char *const kFens[] = {
    "1k6/8/1K6/8/8/8/8/7R w - - 0 1",  "1k6/8/1K6/8/8/8/8/7R b - - 0 1",  "7r/8/8/8/8/1k6/8/1K6 b - - 0 1",
    "8/8/4k3/8/8/3K4/8/5Q2 w - - 0 1", "8/8/4k3/8/8/3K4/8/6Q1 b - - 0 1", "8/1KP5/8/8/8/8/8/6k1 w - - 0 1",
    "8/8/8/8/4k3/8/4P3/K7 b - - 0 1",  "8/8/8/8/8/8/p7/K6k b - - 0 1",
};

// A position of a king each and one man, from three bytes: the kings'
// squares and the man's (a pawn never on the first or last rank).
bool Derived(ostrel::engs &e, const std::uint8_t *b, int kind)
{
    using namespace ostrel;
    std::memset(e.GameBoard, 0, sizeof e.GameBoard);
    auto sq = [](int v) { return ((v >> 3) & 7) * 16 + (v & 7); };
    const int wk = sq(b[0]), bk = sq(b[1] & 63);
    int man = sq(b[2]);
    if (kind == Pawn)
        man = (1 + (b[2] >> 3) % 6) * 16 + (b[2] & 7);
    if (wk == bk || man == wk || man == bk)
        return false;
    e.GameBoard[wk] = 0x10 | King;
    e.GameBoard[bk] = 0x20 | King;
    e.GameBoard[man] = ((b[2] & 0x80) ? 0x20 : 0x10) | kind;
    e.GameFlags = (b[1] & 0x40) ? std::uint32_t(GfBlackToMove) : 0u;
    BuildPieceLists(e);
    return true;
}

void Probe(ostrel::engs &e)
{
    using namespace ostrel;
    InitFrames(e);
    e.Cur = FrameAt(e, 1);
    (e.Cur - 1)->Flags = 0;
    if (ProbeEndgameDB(e) && (e.Cur->Best > -NoScore || e.Cur->Best < NoScore))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ostrel;
    static const std::string folder = [] {
        char path[] = "/tmp/vc_endgame_fuzz_XXXXXX";
        if (mkdtemp(path) == nullptr)
            std::abort();
        EndgameFolder = std::string(path) + "/";
        EndgameReport = [](const char *) {};
        return std::string(path);
    }();
    static engs *e = NewEngs(1024);
    for (const char *name : kNames) {
        if (std::FILE *f = std::fopen((folder + "/" + name + ".dbc").c_str(), "wb")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    for (const char *fen : kFens) {
        test::SetupFen(*e, fen);
        Probe(*e);
    }
    if (size >= 3) {
        for (int kind : {Queen, Rook, Pawn})
            if (Derived(*e, data + size - 3, kind))
                Probe(*e);
    }
    RetryMissingDatabases();
    CloseDBF(*e); // every file is open: all of them are closed
    return 0;
}
