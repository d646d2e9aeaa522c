#pragma once

// The frames of the map benchmarks (the bare map and the adventure screen):
// the window and display they open, the panes' clock, one frame, the map's
// loading and a measured run of frames.

#include "adventure/map/MapControl.h"
#include "app/AppLog.h"
#include "bench/common/BenchSupport.h"
#include "bench/common/BenchWindow.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "ui/PaneEvent.h"
#include "ui/RootPane.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace bench {

// The panes' clock: the platform's, pushed ahead while the map loads so the
// loading steps (one per 100 ms) do not hold the bench up.
inline uint32_t g_skew = 0;
inline uint32_t Now() { return platform::TickCount() + g_skew; }

inline void Frame(CDisplay &display)
{
    PaneEvent e{WM_TIMER, intptr_t(Now()), 0};
    display.ReceiveEvent(&e);
    while (display.Queue().Size())
        display.Queue().Dispatch();
}

// The frames of each measured run: --frames N, 600 when not given.
inline int FramesArgument(int argc, char **argv)
{
    int frames = 600;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1, std::atoi(argv[++i]));
    return frames;
}

// Opens `window` (titled `name`) and `display` on the scratch folder's data,
// frames never held back to the refresh, the panes on the clock above and
// the log in the folder's bench_log.txt. False, told on stderr, when either
// does not start.
inline bool OpenMapDisplay(const char *name, const std::filesystem::path &folder, const std::filesystem::path &source,
                           platform::Window &window, CDisplay &display)
{
    const std::string log = (folder / "bench_log.txt").string();
    Prepare(log, source / "Fonts", false);
    RootPaneServices services;
    services.tickCount = Now;
    return OpenDisplay(name, window, display, (folder / "res").string(), log, {}, CRootPane::Factory(services));
}

// Frames until the map has loaded, the clock pushed ahead a loading step
// each; prints how many were drawn and how long that took.
inline void LoadMap(CDisplay &display, CMapControl *map, const char *what)
{
    const uint32_t start = platform::TickCount();
    int steps = 0;
    while (!map->IsLoaded() && steps < 2000) {
        g_skew += 100;
        Frame(display);
        ++steps;
    }
    std::printf("%s: %d steps drawn in %u ms; resident %.0f MB (peak %.0f MB)\n", what, steps,
                platform::TickCount() - start, ResidentMegabytes(), ResidentMegabytes(true));
}

// `frames` frames, the panes' clock 16 ms further at each as at 60 frames a
// second (a frame in which nothing moved is not drawn again, so frames on the
// bare clock, a few hundred a millisecond, would measure nothing); `scroll`
// moves the map a few pixels every frame, back and forth across the whole land.
inline void Measure(CDisplay &display, CMapControl *map, const char *what, int frames, bool scroll)
{
    int dx = -6, dy = -4;
    uint32_t start = platform::TickCount();
    double cpu = CpuSeconds();
    for (int i = 0; i < frames; ++i) {
        if (scroll) {
            PanePoint before = map->Offset();
            map->MoveBy(dx, dy);
            if (map->Offset().x == before.x)
                dx = -dx;
            if (map->Offset().y == before.y)
                dy = -dy;
        }
        g_skew += 16;
        Frame(display);
    }
    double seconds = std::max(1u, platform::TickCount() - start) / 1000.0;
    double used = CpuSeconds() - cpu;
    std::printf("%-46s %5d frames %8.1f fps %7.2f ms cpu/frame\n", what, frames, frames / seconds,
                used * 1000.0 / frames);
}

} // namespace bench
