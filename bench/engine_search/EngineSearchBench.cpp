// Prints, for each of the engine's 20 bench positions, the time to reach
// each depth of a fixed-depth search and the nodes per second, then totals.
//
//   bench_engine_search [depth]     (default 8)

#include "engine/Bench.h"
#include "engine/Clock.h"
#include "engine/CommandLoop.h"
#include "engine/Game.h"

#include <cstdio>
#include <cstdlib>

using namespace ostrel;

int main(int argc, char **argv)
{
    const int depth = argc > 1 ? std::atoi(argv[1]) : 8;
    engs *e = NewEngs(1u << 20);
    if (!e) {
        std::fprintf(stderr, "no memory\n");
        return 1;
    }
    InitEngine(*e);
    e->StrengthRating = 2800;
    e->Game.ThinkDelay = 0;
    std::printf("%-3s %10s %12s %10s   ms to depth 1..%d\n", "#", "nodes", "ms", "knodes/s", depth);
    std::uint64_t totalNodes = 0;
    std::int64_t totalMs = 0;
    std::int64_t depthMs[41] = {};
    for (int i = 0; i < kBenchPositionCount; ++i) {
        std::printf("%-3d", i + 1);
        std::int64_t perDepth[41] = {};
        std::uint64_t nodes = 0;
        std::int64_t ms = 0;
        // One search per depth: the time to depth d is that search's time.
        for (int d = 1; d <= depth; ++d) {
            std::int64_t start = NowMs();
            nodes = BenchSearch(*e, kBenchPositions[i], d);
            ms = NowMs() - start;
            perDepth[d] = ms;
            depthMs[d] += ms;
        }
        totalNodes += nodes;
        totalMs += ms;
        std::printf(" %10llu %12lld %10lld  ", static_cast<unsigned long long>(nodes), static_cast<long long>(ms),
                    static_cast<long long>(ms > 0 ? static_cast<std::int64_t>(nodes) / ms : 0));
        for (int d = 1; d <= depth; ++d)
            std::printf(" %lld", static_cast<long long>(perDepth[d]));
        std::printf("\n");
    }
    std::printf("total %llu nodes in %lld ms: %lld knodes/s at depth %d\n", static_cast<unsigned long long>(totalNodes),
                static_cast<long long>(totalMs),
                static_cast<long long>(totalMs > 0 ? static_cast<std::int64_t>(totalNodes) / totalMs : 0), depth);
    std::printf("mean ms to depth:");
    for (int d = 1; d <= depth; ++d)
        std::printf(" %d:%lld", d, static_cast<long long>(depthMs[d] / kBenchPositionCount));
    std::printf("\n");
    DeleteEngs(e);
    return 0;
}
