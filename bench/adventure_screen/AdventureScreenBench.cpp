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
#include "adventure/rules/Location.h"
#include "adventure/screen/ScenarioView.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "bench/common/MapFrames.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "ui/RootPane.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

using bench::Frame;
using bench::Measure;
using bench::Now;

int main(int argc, char **argv)
{
    int frames = 600;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1, std::atoi(argv[++i]));

    // The game's data, linked into a scratch folder (the hub writes User.ini there).
    const fs::path source = fs::path(VC_SOURCE_DIR) / "res";
    const fs::path folder = bench::LinkGameData("advscreen", source);
    CAppLog::SetLogFileName((folder / "bench_log.txt").string());
    platform::SetFontFolders({(source / "Fonts").string()});
    platform::GLDevice::SetPacing(false);

    platform::MessagePump pump;
    platform::Window window(pump);
    if (!window.Create("bench_adventure_screen", 1024, 768, true, [](const platform::WindowMessage &) { return 0; })) {
        std::fprintf(stderr, "bench_adventure_screen: no window (%s); run under xvfb-run\n",
                     window.LastError().c_str());
        return 1;
    }
    int result = 0;
    {
        CDisplay display;
        RootPaneServices services;
        services.tickCount = Now;
        display.SetRootPaneFactory(CRootPane::Factory(services));
        if (display.Init(&window, "VornalChess.ini", (folder / "res").c_str(), "bench", "1") != 0) {
            std::fprintf(stderr, "bench_adventure_screen: the display did not start (see %s)\n",
                         (folder / "bench_log.txt").c_str());
            return 1;
        }
        CPane parent(&display);
        const std::string script = display.AppBaseDirectory() + "\\" + display.AppIni()->GetString("Chapters", "1", "");
        auto *view = static_cast<CScenarioView *>(CScenarioView::Make(&display, &parent, script.c_str(), 1, ""));
        CMapControl *map = view ? view->Map() : nullptr;
        if (!map) {
            std::fprintf(stderr, "bench_adventure_screen: chapter 1 did not open (see %s)\n",
                         (folder / "bench_log.txt").c_str());
            result = 1;
        } else {
            uint32_t loadStart = platform::TickCount();
            int loadingFrames = 0;
            while (!map->IsLoaded() && loadingFrames < 2000) {
                bench::g_skew += 100;
                Frame(display);
                ++loadingFrames;
            }
            std::printf("loading behind the cut-scene: %d steps drawn in %u ms\n", loadingFrames,
                        platform::TickCount() - loadStart);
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
