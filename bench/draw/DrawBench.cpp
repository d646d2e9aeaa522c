// Frames per second of the drawing demonstration with 500 text elements and
// 500 pictures (change with --texts N, --pictures N, --frames N). Needs a
// display: run under xvfb-run on a machine without one.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/draw/bench_draw

#include "app/IniFile.h"
#include "bench/common/BenchWindow.h"
#include "display/DX8Vars.h"
#include "display/DrawDemo.h"
#include "display/ElementFactory.h"
#include "platform/GlDrawBackend.h"
#include "platform/MessagePump.h"
#include "platform/Time.h"
#include "platform/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    CDrawDemo::Options options;
    options.extraTexts = 500;
    options.extraPictures = 500;
    int frames = 300;
    std::string dumpPath; // --dump file.png: the last frame
    // Options come in pairs of flag and value, and the inner ++i steps over the value. Stopping at
    // i + 1 < argc means a flag given last, without a value, is ignored instead of reading past
    // the arguments.
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--texts"))
            options.extraTexts = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--pictures"))
            options.extraPictures = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--dump"))
            dumpPath = argv[++i];
        else if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1, std::atoi(argv[++i]));
    }
    // The process id in the name keeps two runs at the same time out of each other's folder.
    std::string folder =
        std::filesystem::temp_directory_path().string() + "/vornal-bench-draw-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string log = folder + "/bench_log.txt";
    bench::Prepare(log, {}, true);

    CIniFile init3d, app;
    // Only the section header is given, so no scene setting is set here.
    init3d.LoadText(nullptr, "[Init3d]\n", "Init3d.ini", folder.c_str(), 1);
    app.LoadText(nullptr, "", "VornalChess.ini", folder.c_str(), 1);
    platform::MessagePump pump;
    platform::Window window(pump);
    int result;
    {
        CDX8Vars device;
        if (!bench::OpenDevice("bench_draw", window, device, &init3d, log))
            return 1;
        // Owns each ini file the factory asks for. The factory gets bare pointers, which stay good
        // as the map grows because the files sit on the heap. It is declared before the factory so
        // that it outlives it.
        std::map<std::string, std::unique_ptr<CIniFile>> inis;
        CElementFactory factory(device.Resources(), &app, [&](const char *name, const char *dir) -> CIniFile * {
            std::string key = std::string(dir) + "\\" + name;
            if (auto it = inis.find(key); it != inis.end())
                return it->second.get();
            auto ini = std::make_unique<CIniFile>();
            // A file that does not load is not remembered, so the next request for it tries again.
            if (!ini->Load(nullptr, name, dir, 1))
                return nullptr;
            return (inis[key] = std::move(ini)).get();
        });
        CDrawDemo demo(factory, folder);
        // Elements that could not be made are only reported; the run goes on with the rest.
        if (!demo.Build(options))
            std::fprintf(stderr, "bench_draw: %zu elements could not be made\n", demo.Failures().size());

        auto frame = [&] {
            device.BeginFrame(0xFF000040);
            device.Begin2DPass();
            demo.Draw(nullptr);
            device.EndFrame();
        };
        // Ten frames outside the clock, so that the costs of first use do not count in the result.
        for (int i = 0; i < 10; ++i)
            frame();
        // Clears the draw calls of the ten frames above; the total is divided by the measured
        // frames alone.
        device.DrawBackend()->ResetDrawCalls();
        int64_t start = platform::PerformanceCounter();
        for (int i = 0; i < frames; ++i)
            frame();
        // Ticks over ticks per second: 300 frames in 2 s print as 150.0 frames/s.
        double seconds = double(platform::PerformanceCounter() - start) / double(platform::PerformanceFrequency());
        std::printf("draw demo: %d elements (%d extra texts, %d extra pictures), %d draw calls in %d GL batches a "
                    "frame\n",
                    demo.ElementCount(), options.extraTexts, options.extraPictures,
                    device.DrawBackend()->DrawCalls() / frames, device.DrawBackend()->Batches() / frames);
        // Written after the clock is read, so saving the picture adds nothing to the time.
        if (!dumpPath.empty())
            device.DumpBackBuffer(dumpPath);
        std::printf("%d frames in %.3f s: %.1f frames/s\n", frames, seconds, frames / seconds);
        result = 0;
    }
    std::filesystem::remove_all(folder);
    return result;
}
