// Frames per second of a chapter's map (chapter 1's: 2048 x 1536 of land in
// tiles, fifteen places with their animations and fog, the frame along the
// bottom) while it scrolls and the king walks a long road, drawn by the
// device and presented as fast as it can (no pacing), with the processor
// time per frame. Needs a display: run under xvfb-run, pinned to two cores
// as players' machines are:
//
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/map/bench_map [--frames N]
//       [--chapter N]
//
// --chapter picks the chapter of [Chapters] (1 by default); the king walks
// from its start to the place --to names (its index in the script), by
// default the place most roads away, and in chapter 1 the marsh, over the
// mill and the town (the road its figures were always measured on).

#include "adventure/map/King.h"
#include "adventure/map/MapControl.h"
#include "adventure/map/MapTestScreen.h"
#include "bench/common/MapFrames.h"
#include "display/Display.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

using bench::Frame;
using bench::Measure;

int main(int argc, char **argv)
{
    const int frames = bench::FramesArgument(argc, argv);
    int chapter = 1, to = -1;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--chapter"))
            chapter = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--to"))
            to = std::atoi(argv[++i]);
    if (to < 0 && chapter == 1)
        to = 9;
    // The game's data, linked into a scratch folder (the hub writes User.ini there).
    const fs::path source = fs::path(VC_SOURCE_DIR) / "res";
    const fs::path folder = bench::LinkGameData("map", source);

    platform::MessagePump pump;
    platform::Window window(pump);
    int result = 0;
    {
        CDisplay display;
        if (!bench::OpenMapDisplay("bench_map", folder, source, window, display))
            return 1;
        auto screen = CMapTestScreen::Start(&display, std::to_string(chapter));
        if (!screen) {
            std::fprintf(stderr, "bench_map: chapter %d's map did not open (see %s)\n", chapter,
                         (folder / "bench_log.txt").c_str());
            result = 1;
        } else {
            CMapControl *map = screen->Map();
            bench::LoadMap(display, map, "loading");
            for (int i = 0; i < 120; ++i) // the fog over the places in sight fades
                Frame(display);
            Measure(display, map, "standing still", frames, false);
            // A long road: to the place asked for, or the one most roads away.
            const int start = screen->Scenario()->GetCurrentLocation()->GetIndex();
            if (to < 0) {
                size_t most = 0;
                for (int i = 0; i < screen->Scenario()->GetLocationCount(); ++i)
                    if (const size_t n = screen->Way(start, i).size(); n > most) {
                        most = n;
                        to = i;
                    }
            }
            const size_t roads = screen->Way(start, to).size();
            std::printf("chapter %d: the king walks from place %d to place %d, %zu roads\n", chapter, start, to,
                        roads ? roads - 1 : 0);
            screen->Travel(to);
            Measure(display, map, "the king walking", frames, false);
            Measure(display, map, "scrolling with the king walking", frames, true);
            std::printf("the king: %s at %d,%d; %d animations hold pictures; resident %.0f MB (peak %.0f MB)\n",
                        screen->Destination() >= 0 ? "still walking" : "arrived", map->King()->X(), map->King()->Y(),
                        map->King()->LoadedAnimCount(), bench::ResidentMegabytes(), bench::ResidentMegabytes(true));
            screen.reset();
        }
    }
    fs::remove_all(folder);
    return result;
}
