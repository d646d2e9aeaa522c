// Frames per second of chapter 1's map (2048 x 1536 of land in tiles, fifteen
// places with their animations and fog, the frame along the bottom) while
// it scrolls and the king walks a long road, drawn by the device and
// presented as fast as it can (no pacing), with the processor time per
// frame. Needs a display: run under xvfb-run, pinned to two cores as
// players' machines are:
//
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/map/bench_map [--frames N]

#include "adventure/map/King.h"
#include "adventure/map/MapControl.h"
#include "adventure/map/MapTestScreen.h"
#include "bench/common/MapFrames.h"
#include "display/Display.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

using bench::Frame;
using bench::Measure;

int main(int argc, char **argv)
{
    const int frames = bench::FramesArgument(argc, argv);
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
        auto screen = CMapTestScreen::Start(&display, "1");
        if (!screen) {
            std::fprintf(stderr, "bench_map: chapter 1's map did not open (see %s)\n",
                         (folder / "bench_log.txt").c_str());
            result = 1;
        } else {
            CMapControl *map = screen->Map();
            bench::LoadMap(display, map, "loading");
            for (int i = 0; i < 120; ++i) // the fog over the places in sight fades
                Frame(display);
            Measure(display, map, "standing still", frames, false);
            // The longest road: home to the marsh, over the mill and the town.
            screen->Travel(9);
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
