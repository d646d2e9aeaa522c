// The game's frame loop with nothing on screen: how fast frames are cleared
// and presented, and how long the start takes up to the first frame.
//
//   bench_frame_loop [frames]        (default 600; run under X or xvfb-run)
//
// Runs the real start-up in a scratch folder with the game's data, so the
// player's own files and log are never touched.

#include "app/program/TarvexApp.h"
#include "platform/Time.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames < 1)
        frames = 600;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_frame_loop needs an X server (try xvfb-run)\n");
        return 2;
    }
    fs::path dir = fs::temp_directory_path() / ("vc_frame_loop_" + std::to_string(getpid()));
    fs::create_directories(dir / "res");
    fs::create_directories(dir / "xdg");
    fs::permissions(dir / "xdg", fs::perms::owner_all, fs::perm_options::replace);
    for (const char *name : {"VornalChess.ini", "Audio.ini", "Init3d.ini", "StringTable.txt"})
        fs::copy_file(fs::path(VC_SOURCE_DIR) / "res" / name, dir / "res" / name);
    fs::path old = fs::current_path();
    fs::current_path(dir);
    setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 1);
    setenv("VORNAL_LOG_FILE", (dir / "log.txt").c_str(), 1);
    setenv("VORNAL_MSGBOX_ANSWER", "no", 1);
    if (!std::getenv("SDL_AUDIODRIVER"))
        setenv("SDL_AUDIODRIVER", "dummy", 1);

    AppOptions options;
    options.exitAfterFrames = frames;
    options.keepActive = true;
    int code;
    double seconds = 0;
    uint32_t firstFrameMs = 0;
    {
        CTarvexApp app(options);
        if (app.Init() < 0) {
            std::fprintf(stderr, "start-up failed; see %s\n", (dir / "log.txt").c_str());
            code = 1;
        } else {
            int64_t start = platform::PerformanceCounter();
            code = app.Run();
            seconds = double(platform::PerformanceCounter() - start) / double(platform::PerformanceFrequency());
            firstFrameMs = app.MillisecondsToFirstFrame();
        }
    }
    fs::current_path(old);
    fs::remove_all(dir);
    if (code != 0)
        return code;
    std::printf("frame_loop: %d frames in %.3f s = %.1f frames/s (1024x768 back buffer, clear and present)\n", frames,
                seconds, frames / seconds);
    std::printf("frame_loop: start to first presented frame %u ms\n", firstFrameMs);
    return 0;
}
