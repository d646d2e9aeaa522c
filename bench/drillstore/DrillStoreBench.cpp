// bench_drillstore [seconds a drill] [frames a second] [requests per kind]
//
// What the drill store costs the frame loop, on the real generators:
//   1. the longest synchronous request (an empty section: the generator
//      runs within the kind's step budget inside the call), per kind, both
//      colours, the generator's own piece;
//   2. the longest FillCache call (one frame tick's background step) while
//      an empty cache fills;
//   3. a practice series of 60 drills per single-player kind, the player
//      taking `seconds a drill` at `frames a second` (one background step
//      a frame while solving, one a second while a message shows), from a
//      section holding MaxInventory drills: how many requests found the
//      section empty and ran the generator (the figure MaxInventory is
//      chosen by).
// Run it pinned to two cores: taskset -c 0,1 bench_drillstore

#include "app/IniFile.h"
#include "coaching/DrillCacheFormat.h"
#include "coaching/DrillStore.h"
#include "coaching/DrillTexts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::unique_ptr<CIniFile> EmptyCache()
{
    auto ini = std::make_unique<CIniFile>();
    ini->LoadText(nullptr, "", "bench.ini", "", 1);
    return ini;
}

void SynchronousRequests(int requests)
{
    std::printf("1. synchronous requests on an empty section (%d per kind and colour)\n", requests);
    std::printf("%-4s %-22s %10s %10s %8s\n", "kind", "drill", "mean", "longest", "failed");
    double worst = 0;
    int worstKind = 0;
    for (int kind = 1; kind <= 15; ++kind) {
        double total = 0, longest = 0;
        int failed = 0, made = 0;
        for (int colour : {1, 2}) {
            DrillStore store;
            store.SetCache(EmptyCache(), 10);
            for (int i = 0; i < requests; ++i) {
                DrillPosition drill;
                Clock::time_point start = Clock::now();
                int served = store.GetDrill(kind, colour, 0, &drill);
                double ms = Ms(Clock::now() - start);
                total += ms;
                ++made;
                longest = std::max(longest, ms);
                failed += !served;
            }
        }
        std::printf("%-4d %-22s %7.2f ms %7.2f ms %8d\n", kind, GetDrillName(kind), total / made, longest, failed);
        if (longest > worst) {
            worst = longest;
            worstKind = kind;
        }
    }
    std::printf("longest request: %.2f ms (kind %d)\n\n", worst, worstKind);
}

void Filling(int calls)
{
    DrillStore store;
    store.SetCache(EmptyCache(), 10);
    DrillPosition drill;
    store.GetDrill(2, 1, 0, &drill);
    std::vector<double> times;
    times.reserve(calls);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        Clock::time_point before = Clock::now();
        store.FillCache();
        times.push_back(Ms(Clock::now() - before));
    }
    double seconds = Ms(Clock::now() - start) / 1000;
    int stored = 0;
    for (CIniNode *s = store.Cache()->Root()->firstChild; s; s = s->next)
        stored += store.Cache()->GetInt(s->name.c_str(), "count", 0);
    std::sort(times.begin(), times.end());
    std::printf("2. %d background steps while an empty cache fills (%.1f s)\n", calls, seconds);
    std::printf("   longest %.3f ms, 99.9th percentile %.3f ms, median %.4f ms; %d drills stored, cursor at %s\n\n",
                times.back(), times[times.size() * 999 / 1000], times[times.size() / 2], stored,
                DrillSectionName(store.FillKind(), store.FillColour(), store.FillPiece()).c_str());
}

struct Series {
    int dry = 0;        // requests that found the section empty
    double longest = 0; // the longest request, ms
    double longestFill = 0;
};

Series Practice(int kind, int maxInventory, double secondsPerDrill, int fps, int drills)
{
    DrillStore store;
    store.SetCache(EmptyCache(), maxInventory);
    // The shipped cache: the section full.
    while (store.CountPositions(kind, 1, 0) < maxInventory)
        if (store.Generate(kind, 1, 0, 1))
            store.StorePosition(&store.Current());
    Series s;
    int solvingFrames = static_cast<int>(secondsPerDrill * fps);
    for (int i = 0; i < drills; ++i) {
        int before = store.CountPositions(kind, 1, 0);
        DrillPosition drill;
        Clock::time_point start = Clock::now();
        store.GetDrill(kind, 1, 0, &drill);
        s.longest = std::max(s.longest, Ms(Clock::now() - start));
        s.dry += before == 0;
        for (int frame = 0; frame < solvingFrames; ++frame) {
            Clock::time_point t = Clock::now();
            store.FillCache();
            s.longestFill = std::max(s.longestFill, Ms(Clock::now() - t));
        }
        store.FillCache(); // the message "right", about a second
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    double secondsPerDrill = argc > 1 ? std::atof(argv[1]) : 6.0;
    int fps = argc > 2 ? std::atoi(argv[2]) : 30;
    int requests = argc > 3 ? std::atoi(argv[3]) : 20;
    if (secondsPerDrill <= 0)
        secondsPerDrill = 6.0;
    if (fps <= 0)
        fps = 30;
    if (requests <= 0)
        requests = 20;
    SynchronousRequests(requests);
    Filling(20000);
    constexpr int kDrills = 60;
    std::printf("3. practice, %d drills of each single-player kind, %.1f s a drill at %d frames a second:\n"
                "   requests that found the section empty, by MaxInventory\n",
                kDrills, secondsPerDrill, fps);
    std::printf("%-4s %-22s %8s %8s %8s %8s %14s\n", "kind", "drill", "10", "20", "30", "40", "longest step");
    for (int kind = 1; kind <= 8; ++kind) {
        std::printf("%-4d %-22s", kind, GetDrillName(kind));
        double longestFill = 0;
        for (int inventory : {10, 20, 30, 40}) {
            Series s = Practice(kind, inventory, secondsPerDrill, fps, kDrills);
            std::printf(" %8d", s.dry);
            longestFill = std::max(longestFill, s.longestFill);
        }
        std::printf(" %11.3f ms\n", longestFill);
    }
    return 0;
}
