// Frames per second of the control gallery: a full screen of controls (a
// dialog of about sixty, the command bar, a list, a table, rising credits)
// drawn by the device, presented as fast as it can (no pacing), and the
// processor time per frame. A second run opens the tabbed window, the
// button menu and a message box over it. Needs a display: run under
// xvfb-run, pinned to two cores as players' machines are:
//
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/gallery/bench_gallery

#include "app/AppLog.h"
#include "bench/common/BenchSupport.h"
#include "bench/common/BenchWindow.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "ui/RootPane.h"
#include "ui/dialogs/ControlGallery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Send(CDisplay &display, int message, intptr_t wParam, intptr_t lParam)
{
    PaneEvent e{message, wParam, lParam};
    display.ReceiveEvent(&e);
    display.Queue().Dispatch();
}

void Measure(CDisplay &display, const char *what, int frames)
{
    uint32_t start = platform::TickCount();
    double cpu = bench::CpuSeconds();
    for (int i = 0; i < frames; ++i)
        Send(display, WM_TIMER, intptr_t(platform::TickCount()), 0);
    double seconds = std::max(1u, platform::TickCount() - start) / 1000.0;
    double used = bench::CpuSeconds() - cpu;
    std::printf("%-40s %5d frames %8.1f fps %7.2f ms cpu/frame\n", what, frames, frames / seconds,
                used * 1000.0 / frames);
}

} // namespace

int main(int argc, char **argv)
{
    int frames = 300;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1, std::atoi(argv[++i]));

    // The game's data in a scratch folder (the hub writes User.ini there).
    fs::path folder = fs::temp_directory_path() / ("vornal-bench-gallery-" + std::to_string(getpid()));
    const fs::path source = fs::path(VC_SOURCE_DIR) / "res";
    fs::create_directories(folder / "res");
    for (const char *file : {"VornalChess.ini", "Skin.ini", "Audio.ini", "Init3d.ini", "StringTable.txt"})
        fs::copy_file(source / file, folder / "res" / file, fs::copy_options::overwrite_existing);
    fs::copy(source / "Interface", folder / "res" / "Interface",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string log = (folder / "bench_log.txt").string();
    bench::Prepare(log, source / "Fonts", false);

    platform::MessagePump pump;
    platform::Window window(pump);
    int result = 0;
    {
        CDisplay display;
        if (!bench::OpenDisplay("bench_gallery", window, display, (folder / "res").string(), log))
            return 1;
        auto gallery = CControlGallery::Start(&display);
        if (!gallery) {
            std::fprintf(stderr, "bench_gallery: no gallery layout\n");
            result = 1;
        } else {
            std::printf("registered panes: %zu\n", CRootPane::Of(&display)->RegisteredCount());
            Measure(display, "the gallery", frames);
            for (int id : {CControlGallery::kTabs, CControlGallery::kMenuButton, CControlGallery::kMessage})
                Send(display, UM_COMMAND, id, 1);
            Measure(display, "with tabs, a menu and a message box", frames);
            gallery.reset();
        }
    }
    fs::remove_all(folder);
    return result;
}
