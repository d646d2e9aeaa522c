// The mate finder ("matenx") on a fixed set of positions: mates in two to
// five moves and positions without a mate in reach. Prints, per position,
// the mate found (or none), its first move, the nodes and the time, then
// the totals.
//
//   bench_mate_search

#include "engine/Bench.h"
#include "engine/Clock.h"
#include "engine/CommandLoop.h"
#include "engine/Engs.h"
#include "engine/Game.h"
#include "engine/Search.h"

#include <cstdint>
#include <cstdio>

using namespace ostrel;

namespace {

struct MatePosition {
    const char *Name;
    const char *Fen;
    int Depth; // "matenx" argument: passes look for mates in 1 .. Depth + 1 moves
    int Mate;  // moves to mate the finder must report, 0 = none within reach
};

const MatePosition kPositions[] = {
    {"back rank, mate in 2", "r5k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - - 0 1", 4, 2},
    {"queen and king, mate in 2", "2k5/8/1K6/8/8/8/8/7Q w - - 0 1", 4, 2},
    {"king hunt, mate in 3", "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 4, 3},
    {"two rooks, mate in 4", "8/8/8/8/8/4k3/8/R3K2R w - - 0 1", 4, 4},
    {"two rooks, mate in 5", "8/8/8/3k4/8/8/8/R3K2R w - - 0 1", 4, 5},
    {"two rooks, mate beyond 5", "8/8/8/8/4k3/8/1R6/R5K1 w - - 0 1", 4, 0},
    {"quiet middle game", "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8", 3, 0},
    {"quiet middle game", "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15", 3, 0},
    {"quiet middle game", "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8", 4, 0},
};

} // namespace

int main()
{
    engs *e = NewEngs(1u << 20);
    if (!e) {
        std::fprintf(stderr, "no memory\n");
        return 1;
    }
    InitEngine(*e);
    e->StrengthRating = 2800;
    e->Game.ThinkDelay = 0;
    std::printf("%-2s %-26s %2s %-8s %-5s %12s %9s %s\n", "#", "position", "N", "found", "move", "nodes", "ms", "");
    std::uint64_t totalNodes = 0;
    std::int64_t totalMs = 0;
    int wrong = 0;
    int i = 0;
    for (const MatePosition &p : kPositions) {
        const std::int64_t start = NowMs();
        const std::uint64_t nodes = BenchSearch(*e, p.Fen, 0, p.Depth);
        const std::int64_t ms = NowMs() - start;
        const int score = e->Game.BestScore;
        const int mate = score > 9951 ? 10001 - score : 0;
        const int move = RootBestMove(*e);
        char found[16];
        std::snprintf(found, sizeof found, mate ? "mate %d" : "none", mate);
        char text[6] = "-";
        if (move)
            std::snprintf(text, sizeof text, "%c%c%c%c", 'a' + ((move >> 8) & 7), '8' - ((move >> 12) & 7),
                          'a' + (move & 7), '8' - ((move >> 4) & 7));
        const bool right = mate == p.Mate;
        wrong += !right;
        std::printf("%-2d %-26s %2d %-8s %-5s %12llu %9lld %s\n", ++i, p.Name, p.Depth, found, mate ? text : "-",
                    static_cast<unsigned long long>(nodes), static_cast<long long>(ms),
                    right ? "" : "(expected another result)");
        totalNodes += nodes;
        totalMs += ms;
    }
    std::printf("total %llu nodes in %lld ms; %d of %d results as expected\n",
                static_cast<unsigned long long>(totalNodes), static_cast<long long>(totalMs), i - wrong, i);
    DeleteEngs(e);
    return wrong == 0 ? 0 : 1;
}
