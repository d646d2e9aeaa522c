// Frames per second of the board screens as a player sees them: the flat
// board, the perspective board and the 3D board (at every shadow level,
// with and without the board's reflection), each on its backdrop with a
// move sliding across it all the time, each from the start position. The
// frames go through the whole display hub (pane tree, board control,
// scene) without pacing, each drawn whole (none kept for showing the last
// picture again). Run it pinned to two cores, as most players' software
// renderer runs:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 0,1 build/release/bench/board/bench_board
//
//   --game DIR      the assembled game folder (default: the build's game/)
//   --frames N      frames per configuration (default 200)
//   --board NAME    only this board (flat, perspective or 3d)
//   --shadows N     only this shadow level of the 3D board (0 to 3)

#include "app/AppLog.h"
#include "bench/common/BenchSupport.h"
#include "bench/common/BenchWindow.h"
#include "board/BoardControl.h"
#include "board/BoardTestScreen.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/MessagePump.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "ui/RootPane.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    double fps = 0, msPerFrame = 0, cpuMsPerFrame = 0;
    int triangles = 0;
};

// Runs frames of the screen, starting a new reply slide whenever none runs.
Result Measure(CDisplay &display, CBoardTestScreen &screen, int frames)
{
    auto frame = [&] {
        if (!screen.Board()->IsAnimating()) {
            PaneEvent space{platform::WM_KEYDOWN, platform::VK_SPACE, 0};
            display.ReceiveEvent(&space);
        }
        PaneEvent tick{platform::WM_TIMER, intptr_t(platform::TickCount()), 0};
        display.ReceiveEvent(&tick);
        display.Queue().Dispatch();
    };
    for (int i = 0; i < 10; ++i)
        frame();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = bench::CpuSeconds();
    for (int i = 0; i < frames; ++i)
        frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {frames / seconds, 1000 * seconds / frames, 1000 * (bench::CpuSeconds() - cpu) / frames,
            display.GetTriangleCount()};
}

} // namespace

int main(int argc, char **argv)
{
    std::string game = VC_GAME_DIR;
    int frames = 200;
    std::string onlyBoard;
    int onlyShadows = -1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--game"))
            game = argv[++i];
        else if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--board"))
            onlyBoard = argv[++i];
        else if (!std::strcmp(argv[i], "--shadows"))
            onlyShadows = std::atoi(argv[++i]);
    }
    if (!fs::exists(fs::path(game) / "res")) {
        std::fprintf(stderr, "bench_board: no game folder at %s (build the game first)\n", game.c_str());
        return 1;
    }
    const fs::path log = fs::temp_directory_path() / ("vornal-bench-board-" + std::to_string(getpid()) + ".txt");
    bench::Prepare(log.string(), {}, false);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::current_path(game);

    platform::MessagePump pump;
    platform::Window window(pump);
    CDisplay display;
    if (!bench::OpenDisplay("bench_board", window, display, "res", log.string()))
        return 1;
    // Slow frames are what is measured here: stencil shadows stay on.
    display.Device()->SetShadowWatchdog(false);
    // Every frame drawn whole: a frame of a slide can show the picture of
    // the one before (the same millisecond), and the game would keep it
    // instead of drawing it, which is not what is measured here.
    display.SetSkipUnchangedFrames(false);
    const char *const detail[3] = {"low", "medium", "high"};
    std::printf("bench_board: %d frames a configuration, a move always sliding; 3D pieces in %s detail\n", frames,
                detail[display.GetModelResolution() % 3]);
    std::printf("%-13s %-9s %-11s %9s %10s %10s %10s\n", "board", "shadows", "reflection", "frames/s", "ms/frame",
                "cpu ms", "triangles");
    struct Mode {
        int mode;
        const char *name;
    } modes[] = {{CBoardTestScreen::kFlat, "flat"},
                 {CBoardTestScreen::kPerspective, "perspective"},
                 {CBoardTestScreen::kThreeD, "3d"}};
    for (const Mode &m : modes) {
        if (!onlyBoard.empty() && onlyBoard != m.name)
            continue;
        auto screen = CBoardTestScreen::Start(&display, m.mode);
        if (!screen) {
            std::fprintf(stderr, "bench_board: no %s board (see %s)\n", m.name, log.c_str());
            return 1;
        }
        if (m.mode != CBoardTestScreen::kThreeD) {
            const Result r = Measure(display, *screen, frames);
            std::printf("%-13s %-9s %-11s %9.1f %10.2f %10.2f %10s\n", m.name, "-", "-", r.fps, r.msPerFrame,
                        r.cpuMsPerFrame, "-");
            continue;
        }
        const char *const shadowNames[4] = {"none", "simple", "volumes50", "volumes80"};
        for (int shadows = 0; shadows <= 3; ++shadows)
            for (int reflection = 0; reflection <= 1; ++reflection) {
                if (onlyShadows >= 0 && shadows != onlyShadows)
                    continue;
                // Each configuration from the start position: the slides
                // play a game, and a later position with fewer pieces
                // would make a level look cheaper than it is.
                screen.reset();
                screen = CBoardTestScreen::Start(&display, m.mode);
                if (!screen)
                    return 1;
                display.SetShadowLevel(shadows);
                display.SetReflections(reflection);
                const Result r = Measure(display, *screen, frames);
                std::printf("%-13s %-9s %-11s %9.1f %10.2f %10.2f %10d\n", m.name,
                            shadowNames[display.GetShadowLevel()], reflection ? "on" : "off", r.fps, r.msPerFrame,
                            r.cpuMsPerFrame, r.triangles);
            }
        // What a software renderer starts with: low-detail pieces, simple
        // shadows, no reflection.
        if (onlyShadows >= 0)
            continue;
        screen.reset();
        screen = CBoardTestScreen::Start(&display, m.mode);
        if (!screen)
            return 1;
        display.SetModelResolution(0);
        display.SetShadowLevel(1);
        display.SetReflections(0);
        const Result r = Measure(display, *screen, frames);
        std::printf("%-13s %-9s %-11s %9.1f %10.2f %10.2f %10d\n", "3d low", shadowNames[display.GetShadowLevel()],
                    "off", r.fps, r.msPerFrame, r.cpuMsPerFrame, r.triangles);
    }
    std::fflush(stdout);
    return 0;
}
