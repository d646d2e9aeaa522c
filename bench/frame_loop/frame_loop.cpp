// The game's frame loop with nothing on screen: how fast frames are cleared
// and presented, what that costs the processor, and how long the start takes
// up to the first frame.
//
//   bench_frame_loop [frames]        (default 600; run under X or xvfb-run)
//
// Three runs: paced (one frame per display refresh, as the game runs),
// unpaced (as fast as frames can be made), and inactive (minimised: no
// frames, only the 100 ms timer) for two seconds. "cpu" is processor time
// (every thread of the process, the GL driver's included) per second of
// wall time: 1.00 is one core kept busy.
//
// Runs the real start-up in a scratch folder with the game's data, so the
// player's own files and log are never touched.

#include "platform/GLDevice.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "program/TarvexApp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double WallSeconds() { return double(platform::PerformanceCounter()) / double(platform::PerformanceFrequency()); }

struct Figures {
    bool ok = false;
    int frames = 0;
    double seconds = 0, cpu = 0;
    uint32_t firstFrameMs = 0;
};

enum class Kind { Paced, Unpaced, Inactive };

Figures Measure(Kind kind, int frames, const fs::path &dir)
{
    Figures f;
    platform::GLDevice::SetPacing(kind != Kind::Unpaced);
    AppOptions options;
    options.exitAfterFrames = kind == Kind::Inactive ? 0 : frames;
    options.keepActive = true;
    CTarvexApp app(options);
    if (app.Init() < 0) {
        std::fprintf(stderr, "start-up failed; see %s\n", (dir / "log.txt").c_str());
        return f;
    }
    std::thread closer;
    double inactiveWall = 0, inactiveCpu = 0;
    if (kind == Kind::Inactive) {
        // Once the window's own first events are handled (its focus would
        // make it active again), it is told it lost the focus; two seconds
        // of that are measured.
        closer = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            app.Window().Post(platform::WM_ACTIVATEAPP, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            inactiveWall = WallSeconds();
            inactiveCpu = CpuSeconds();
            std::this_thread::sleep_for(std::chrono::seconds(2));
            inactiveCpu = CpuSeconds() - inactiveCpu;
            inactiveWall = WallSeconds() - inactiveWall;
            app.Window().Post(platform::WM_CLOSE);
        });
    }
    double wall = WallSeconds(), cpu = CpuSeconds();
    int code = app.Run();
    f.seconds = WallSeconds() - wall;
    f.cpu = (CpuSeconds() - cpu) / f.seconds;
    if (closer.joinable()) {
        closer.join();
        f.seconds = inactiveWall;
        f.cpu = inactiveCpu / inactiveWall;
    }
    f.frames = kind == Kind::Inactive ? 0 : frames;
    f.firstFrameMs = app.MillisecondsToFirstFrame();
    f.ok = code == 0;
    return f;
}

} // namespace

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

    Figures paced = Measure(Kind::Paced, frames, dir);
    Figures unpaced = paced.ok ? Measure(Kind::Unpaced, frames, dir) : Figures{};
    Figures inactive = unpaced.ok ? Measure(Kind::Inactive, frames, dir) : Figures{};
    fs::current_path(old);
    fs::remove_all(dir);
    if (!inactive.ok)
        return 1;
    for (auto [name, f] : {std::pair{"paced", paced}, std::pair{"unpaced", unpaced}})
        std::printf("frame_loop %-8s %d frames in %.3f s = %7.1f frames/s, cpu %.2f (1024x768 back buffer, clear and "
                    "present)\n",
                    name, f.frames, f.seconds, f.frames / f.seconds, f.cpu);
    std::printf("frame_loop inactive %.1f s, cpu %.3f\n", inactive.seconds, inactive.cpu);
    std::printf("frame_loop start to first presented frame %u ms\n", paced.firstFrameMs);
    return 0;
}
