/*
 * Runs a fixed list of chess positions through the engine's search at a fixed depth and prints
 * best moves, node counts and speed. RunBench walks the list, and BenchSearch sets up one
 * position, calls Think and returns the nodes counted. Book, learned positions, random seed and
 * time limit are all pinned for the search, so that node counts can be compared between runs.
 * Engine-wide settings are changed on the way, so each search puts them back before it returns.
 */
#include "engine/Bench.h"

#include "engine/Clock.h"
#include "engine/CommandLoop.h"
#include "engine/Game.h"
#include "engine/GameRecord.h"
#include "engine/Hash.h"
#include "engine/Output.h"
#include "engine/Random.h"
#include "engine/Search.h"
#include "engine/Settings.h"
#include "engine/Setup.h"

namespace ostrel {

const char *const kBenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "rnbqkb1r/pp3ppp/2p1pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQkq - 0 5",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "2rq1rk1/pp1bppbp/2np1np1/8/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 0 11",
    "r2q1rk1/1b2bppp/p2ppn2/1p6/3BPP2/2NB4/PPPQ2PP/2KR3R w - - 0 13",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2NB4/PPPQ2PP/R4RK1 w - - 0 13",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13",
    "r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16",
    "4r1k1/r1q2ppp/ppp2n2/4P3/5Rb1/1N1BQ3/PPP3PP/R5K1 w - - 1 17",
    "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1",
    "8/6pk/1p6/8/PP3p1p/5P2/4KP1q/3Q4 w - - 0 1",
    "7k/3p2pp/4q3/8/4Q3/5Kp1/P6b/8 w - - 0 1",
    "8/2p5/8/2kPKp1p/2p4P/2P5/3P4/8 w - - 0 1",
    "8/8/3P3k/8/1p6/8/1P6/1K3n2 b - - 0 1",
    "6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 1",
};
// Taken from the array itself, so adding a position needs no second edit, though it changes the
// total.
const int kBenchPositionCount = static_cast<int>(sizeof kBenchPositions / sizeof kBenchPositions[0]);

std::uint64_t BenchSearch(engs &e, const char *fen, int depth, int mateDepth)
{
    NewGame(e);
    SetBoard(e, fen);
    e.MateDepth = mateDepth;
    e.QuietPlies = 0;
    ComputeGameKey(e);
    e.QuietPlies = 1;
    // Leaves before FixedDepth and the other saved settings are touched, so there is nothing to
    // put back; an invalid position counts as 0 nodes.
    if (e.GameFlags & GfPositionInvalid)
        return 0;
    const int savedDepth = FixedDepth;
    FixedDepth = depth;
    e.GameFlags.fetch_and(~static_cast<std::uint32_t>(GfIdle));
    e.GameFlags.fetch_or(GfEngineToMove);
    // Force mode keeps the opening book out: the bench measures the search.
    const std::uint32_t modes = e.ModeFlags;
    e.ModeFlags.fetch_or(MdForce);
    // Nor do learned positions: the figure must not depend on a learn file.
    const bool learn = LearnOn;
    LearnOn = false;
    // Nor on the clock: the random additions repeat from a fixed seed.
    const std::uint32_t seed = EngineSeed();
    const bool fixed = EngineSeedFixed();
    SetEngineSeed(kBenchSeed, true);
    e.AbortSearch = false;
    e.MoveNow = false;
    e.Game.ThinkStart = NowMs();
    // The largest 32-bit int, so that the depth and not the time limit ends the search.
    e.Game.HardLimit = 2147483647;
    Think(e);
    e.MateDepth = 0;
    e.ModeFlags = modes;
    LearnOn = learn;
    SetEngineSeed(seed, fixed);
    FixedDepth = savedDepth;
    e.GameFlags.fetch_and(~static_cast<std::uint32_t>(GfEngineToMove));
    return e.Game.NodeCount;
}

int RunBench(engs &e, int depth)
{
    if (depth <= 0)
        depth = kBenchDepth;
    e.StrengthRating = 2800;
    e.Game.ThinkDelay = 0;
    std::uint64_t total = 0;
    const std::int64_t start = NowMs();
    for (int i = 0; i < kBenchPositionCount; ++i) {
        std::uint64_t nodes = BenchSearch(e, kBenchPositions[i], depth);
        // Read before the next BenchSearch starts a new game on the same engine.
        int move = RootBestMove(e);
        // The from square sits in the second byte, the to square in the first, each with its row
        // above its file, and rows count down from rank 8. So 0x6444 prints as e2e4: file 4, row 6
        // to file 4, row 4.
        PrintLine("bench %2d: %c%c%c%c nodes %llu\n", i + 1, 'a' + ((move >> 8) & 7), '8' - ((move >> 12) & 7),
                  'a' + (move & 7), '8' - ((move >> 4) & 7), static_cast<unsigned long long>(nodes));
        total += nodes;
    }
    const std::int64_t ms = NowMs() - start;
    PrintLine("bench total nodes %llu\n", static_cast<unsigned long long>(total));
    // A run shorter than one millisecond prints a speed of 0 instead of dividing by zero.
    PrintLine("bench time %lld ms, %lld nodes/s\n", static_cast<long long>(ms),
              static_cast<long long>(ms > 0 ? total * 1000 / ms : 0));
    return 0;
}

} // namespace ostrel
