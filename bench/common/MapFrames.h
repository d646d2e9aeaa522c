#pragma once

// The frames of the map benchmarks (the bare map and the adventure screen):
// the panes' clock, one frame, and a measured run of frames.

#include "adventure/map/MapControl.h"
#include "bench/common/BenchSupport.h"
#include "display/Display.h"
#include "platform/Time.h"
#include "ui/PaneEvent.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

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

// `frames` frames; `scroll` moves the map a few pixels every frame, back and
// forth across the whole land.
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
        Frame(display);
    }
    double seconds = std::max(1u, platform::TickCount() - start) / 1000.0;
    double used = CpuSeconds() - cpu;
    std::printf("%-46s %5d frames %8.1f fps %7.2f ms cpu/frame\n", what, frames, frames / seconds,
                used * 1000.0 / frames);
}

} // namespace bench
