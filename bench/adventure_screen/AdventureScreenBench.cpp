// Frames per second of the adventure screen on chapter 1: the map (2048 x
// 1536 of land in tiles, its places and animations), the frame along the
// bottom and the quest log, standing still, with the king walking the
// longest road, and with the map scrolling under him; drawn by the device
// and presented as fast as it can (no pacing), with the processor time per
// frame. Needs a display: run under xvfb-run, pinned to two cores as
// players' machines are:
//
//   cd build/release/bench/adventure_screen
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_adventure_screen [--frames N]

#include "adventure/map/King.h"
#include "adventure/map/MapControl.h"
#include "adventure/screen/ScenarioView.h"
#include "app/IniFile.h"
#include "bench/common/MapFrames.h"
#include "display/Display.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "scenario/Location.h"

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
    const fs::path folder = bench::LinkGameData("advscreen", source);

    platform::MessagePump pump;
    platform::Window window(pump);
    int result = 0;
    {
        CDisplay display;
        if (!bench::OpenMapDisplay("bench_adventure_screen", folder, source, window, display))
            return 1;
        CPane parent(&display);
        const std::string script = display.AppBaseDirectory() + "\\" + display.AppIni()->GetString("Chapters", "1", "");
        auto *view = static_cast<CScenarioView *>(CScenarioView::Make(&display, &parent, script.c_str(), 1, ""));
        CMapControl *map = view ? view->Map() : nullptr;
        if (!map) {
            std::fprintf(stderr, "bench_adventure_screen: chapter 1 did not open (see %s)\n",
                         (folder / "bench_log.txt").c_str());
            result = 1;
        } else {
            bench::LoadMap(display, map, "loading behind the cut-scene");
            Frame(display);
            PaneEvent click{WM_CHAR, ' ', 0};
            display.ReceiveEvent(&click); // the cut-scene closes
            view->ShowQuestLog(1);
            for (int i = 0; i < 120; ++i) // the fog over the places in sight fades
                Frame(display);
            Measure(display, map, "standing still", frames, false);
            // The longest road: home to the marsh, over the mill and the town.
            const int marsh = view->Scenario()->FindLocation("Reedmarsh")
                                  ? view->Scenario()->FindLocation("Reedmarsh")->GetIndex()
                                  : view->Scenario()->GetLocationCount() - 1;
            view->ReceiveEvent({UM_COMMAND, CScenarioView::kMapId, intptr_t((marsh << 16) | 2)});
            Measure(display, map, "the king walking", frames, false);
            Measure(display, map, "scrolling with the king walking", frames, true);
            std::printf("the king: %s\n", view->CurrentLocation() == marsh ? "arrived" : "still walking");
        }
        if (view) {
            display.RemovePane(view);
            delete view;
        }
    }
    fs::remove_all(folder);
    return result;
}
