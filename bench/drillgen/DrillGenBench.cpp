// bench_drillgen [seconds per kind] [seed]
//
// For every drill kind, both colours and the generator's own choice of
// piece: positions per second, steps per position, the longest single step
// and the longest slice of ten consecutive steps, which is what the drill
// store spends in one frame tick. A slice over the frame budget (125 ms on
// a player's machine) would show as a stutter while drills are made.
// Run it pinned to two cores: taskset -c 0,1 bench_drillgen

#include "coaching/DrillCacheFormat.h"
#include "coaching/DrillFactory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    int positions = 0;
    long long steps = 0;
    double seconds = 0;
    double longestStep = 0;
    double longestSlice = 0;
};

constexpr int kStepsPerTick = 10;
constexpr double kFrameBudgetMs = 125;

Figures Run(int kind, unsigned char colour, double seconds, int seed)
{
    Figures f;
    std::unique_ptr<DrillClass> generator = CreateDrillGenerator(kind);
    generator->Seed(seed);
    double window[kStepsPerTick] = {};
    double windowSum = 0;
    Clock::time_point start = Clock::now();
    while (Ms(Clock::now() - start) < seconds * 1000) {
        Clock::time_point before = Clock::now();
        generator->Step(colour, 0);
        double ms = Ms(Clock::now() - before);
        f.longestStep = std::max(f.longestStep, ms);
        int slot = static_cast<int>(f.steps % kStepsPerTick);
        windowSum += ms - window[slot];
        window[slot] = ms;
        f.longestSlice = std::max(f.longestSlice, windowSum);
        ++f.steps;
        f.positions += generator->IsDone();
    }
    f.seconds = Ms(Clock::now() - start) / 1000;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    int seed = argc > 2 ? std::atoi(argv[2]) : 1;
    if (seconds <= 0)
        seconds = 3.0;
    std::printf("drill generation, %.1f s per kind and colour, seed %d, %d steps a frame tick\n\n", seconds, seed,
                kStepsPerTick);
    std::printf("%-4s %-36s %12s %14s %14s %16s\n", "kind", "generator", "positions/s", "steps/position",
                "longest step", "longest 10 steps");
    double worstSlice = 0;
    int worstKind = 0;
    for (int kind = drill::kFirstKind; kind <= drill::kLastKind; ++kind) {
        Figures total;
        for (unsigned char colour : {1, 2}) {
            Figures f = Run(kind, colour, seconds / 2, seed);
            total.positions += f.positions;
            total.steps += f.steps;
            total.seconds += f.seconds;
            total.longestStep = std::max(total.longestStep, f.longestStep);
            total.longestSlice = std::max(total.longestSlice, f.longestSlice);
        }
        std::printf("%-4d %-36s %12.1f %14.0f %11.2f ms %13.2f ms%s\n", kind, DrillKindClassName(kind),
                    total.positions / total.seconds,
                    total.positions ? static_cast<double>(total.steps) / total.positions : 0.0, total.longestStep,
                    total.longestSlice, total.longestSlice > kFrameBudgetMs ? "  OVER THE FRAME BUDGET" : "");
        if (total.longestSlice > worstSlice) {
            worstSlice = total.longestSlice;
            worstKind = kind;
        }
    }
    std::printf("\nlongest ten-step slice: %.2f ms (kind %d); frame budget %.0f ms\n", worstSlice, worstKind,
                kFrameBudgetMs);
    return 0;
}
