// The game against the computer while the engine thinks: frames per second,
// the worst frame and the processor time per frame of the single-player
// view, drawn by the device as fast as it can (no pacing), for the flat and
// the perspective board, with Ostrel thinking about its move for the whole
// measurement and its thinking lines filling the thinking table. Then how
// much the open view slows the engine: Ostrel's own bench (a fixed search)
// alone, and again while the view draws frames. Needs a display: run under
// xvfb-run, pinned to two cores as players' machines are:
//
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/single_player/bench_single_player
//
// "worst" is the longest time between two frames, with the processor time
// the main thread spent in it: a worst frame with little of it was waiting
// for the processors (the engine, the renderer's threads, other work on
// the machine), not working.
//
// Options: --seconds N (each measurement, default 8), --modes 2d,pers,3d

#include "app/AppLog.h"
#include "bench/common/BenchSupport.h"
#include "bench/common/BenchWindow.h"
#include "board/BoardEvent.h"
#include "display/Display.h"
#include "enginelink/EngineControl.h"
#include "enginelink/Winboard.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "ui/RootPane.h"
#include "views/SinglePlayerGameView.h"
#include "views/ThinkingDlg.h"
#include "views/screens/MainScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

double CpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The game's data in a scratch folder: every file of res linked, User.ini
// the bench's own.
fs::path MakeFolder(const std::string &userIni)
{
    const fs::path folder = bench::LinkGameData("single", fs::path(VC_SOURCE_DIR) / "res");
    std::ofstream(folder / "res" / "User.ini") << userIni;
    return folder;
}

struct Frames {
    int count = 0;
    double seconds = 0, cpu = 0, worstMs = 0;
    double worstWorkMs = 0; // the main thread's processor time in the worst frame
    int slow = 0;           // frames over 125 ms
};

// Runs frames for `seconds`: window messages (the engine's wake-ups) first,
// then one frame tick, as the game's loop does.
Frames Run(CDisplay &display, platform::MessagePump &pump, double seconds)
{
    Frames f;
    const uint32_t start = platform::TickCount();
    const double cpu = CpuSeconds();
    uint32_t last = start;
    double lastWork = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    while (platform::TicksBetween(start, platform::TickCount()) < uint32_t(seconds * 1000)) {
        platform::WindowMessage message;
        while (pump.Peek(message, true))
            pump.Dispatch(message);
        PaneEvent tick{WM_TIMER, intptr_t(platform::TickCount()), 0};
        display.ReceiveEvent(&tick);
        const uint32_t now = platform::TickCount();
        const double work = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double ms = double(platform::TicksBetween(last, now));
        if (ms > f.worstMs) {
            f.worstMs = ms;
            f.worstWorkMs = (work - lastWork) * 1000.0;
        }
        f.slow += ms > 125 ? 1 : 0;
        last = now;
        lastWork = work;
        ++f.count;
    }
    f.seconds = std::max(1u, platform::TicksBetween(start, platform::TickCount())) / 1000.0;
    f.cpu = CpuSeconds() - cpu;
    return f;
}

// The engine's speed from its status lines ("stat01: centiseconds nodes
// ..."), which it prints in analysis when sent "."; the speed is the slope
// between the first line after two seconds and the last one.
struct NodeSamples {
    std::vector<std::pair<double, long long>> samples; // seconds of thinking, nodes

    void Add(const char *line)
    {
        long long cs = 0, nodes = 0;
        if (line && std::sscanf(line, "stat01: %lld %lld", &cs, &nodes) == 2)
            samples.emplace_back(cs / 100.0, nodes);
    }
    double NodesPerSecond() const
    {
        const std::pair<double, long long> *first = nullptr;
        for (const auto &s : samples)
            if (s.first >= 2.0) {
                first = &s;
                break;
            }
        if (!first || samples.back().first - first->first < 1.0)
            return 0;
        return double(samples.back().second - first->second) / (samples.back().first - first->first);
    }
};

// Ostrel alone analysing the position after 1.e4, as the game asks it to.
double EngineAlone(const std::string &engine, double seconds)
{
    CWinboard link;
    link.SetNotify([](std::uint32_t, std::uintptr_t, std::intptr_t) {});
    if (!link.Start(nullptr, nullptr, 8000, engine.c_str()))
        return 0;
    for (const char *line : {"protover 2\n", "new\n", "post\n", "force\n", "e2e4\n", "analyze\n"})
        link.Send(line);
    NodeSamples nodes;
    const uint32_t start = platform::TickCount();
    uint32_t asked = start;
    while (platform::TicksBetween(start, platform::TickCount()) < uint32_t(seconds * 1000)) {
        const char *line = nullptr;
        while (link.GetLine(&line))
            nodes.Add(line);
        if (platform::TicksBetween(asked, platform::TickCount()) >= 500) {
            asked = platform::TickCount();
            link.Send(".\n");
        }
        usleep(2000);
    }
    link.Send("exit\n");
    return nodes.NodesPerSecond();
}

// A display in a window over a scratch folder with the single-player view
// open; Measure gets the display, the pump and the view.
template <class Measure>
int WithView(const std::string &userIni, const std::string &engine, bool paced, Measure measure)
{
    fs::path folder = MakeFolder(userIni);
    const std::string log = (folder / "bench_log.txt").string();
    bench::Prepare(log, fs::path(VC_SOURCE_DIR) / "res" / "Fonts", paced);

    platform::MessagePump pump;
    platform::Window window(pump);
    CDisplay *displayPtr = nullptr;
    auto procedure = [&](const platform::WindowMessage &m) -> intptr_t {
        if (displayPtr && (m.message == platform::UM_ENGINE_DATA || m.message == platform::UM_QUEUE_WAKE)) {
            PaneEvent e{int(m.message), intptr_t(m.wParam), m.lParam};
            displayPtr->ReceiveEvent(&e);
        }
        return 0;
    };
    int result = 0;
    {
        CDisplay display;
        if (!bench::OpenDisplay("bench_single_player", window, display, (folder / "res").string(), log, procedure))
            return 1;
        displayPtr = &display;
        display.AppIni()->SetValue("App", "Engine", engine.c_str());
        auto *screen = new CMainScreen(&display);
        display.AddPane(screen);
        if (!screen->Launch(CMainScreen::kLaunchGame) || !screen->GameView()) {
            std::fprintf(stderr, "bench_single_player: the game view did not open\n");
            result = 1;
        } else {
            measure(display, pump, *screen->GameView(), folder);
        }
        delete screen;
        displayPtr = nullptr;
    }
    window.Destroy();
    fs::remove_all(folder);
    return result;
}

// Plays the person's move as a drop on the board would.
void PlayMove(CSinglePlayerGameView &view, const char *move)
{
    BoardEvent e = BoardEvent::Move(kBoardPieceDropped, '8' - move[1], move[0] - 'a', '8' - move[3], move[2] - 'a');
    view.OnBoardInput(intptr_t(e.Pack()));
}

std::string UserIni(const std::string &mode, bool thinkingPage)
{
    return "[User]\nName=Player\n[SinglePlayerGameView]\nViewMode=" + mode +
           "\nWhitePlayer=\"Player\",Avatar9,Grandmaster,0\nBlackPlayer=\"Player\",Avatar9,Grandmaster,0\n" +
           (thinkingPage ? "MoveInfo=520,440,1\nTabSelected=2\n" : "");
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 8;
    std::string modes = "2d,pers,3d";
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::max(1.0, std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--modes"))
            modes = argv[++i];
    }
    const std::string engine = std::string(VC_ENGINE_DIR) + "/Ostrel";
    // No game holds the single-instance lock here: the engine must not end
    // itself for want of a host.
    setenv("OSTREL_NO_HOST_WATCH", "1", 1);
    int result = 0;

    // Ostrel plays white at a minute a move: it thinks from the moment the
    // game opens, its thinking lines filling the thinking table.
    // Both players are people and the thinking page is open: the engine
    // analyses the position for as long as the measurement lasts, its
    // thinking lines filling the table (a game against the engine thinks
    // the same way, for as long as its clock allows).
    std::stringstream list(modes);
    for (std::string mode; std::getline(list, mode, ',');)
        for (bool paced : {false, true})
            result |= WithView(
                UserIni(mode, true), engine, paced,
                [&](CDisplay &display, platform::MessagePump &pump, CSinglePlayerGameView &view, const fs::path &) {
                    PlayMove(view, "e2e4");
                    Run(display, pump, 1.5); // the engine introduces itself and starts
                    const bool analysing = view.EngineGame().IsAnalyzing();
                    Frames f = Run(display, pump, seconds);
                    std::printf(
                        "%-5s board, %-8s engine %s: %5d frames %7.1f fps  worst %6.1f ms "
                        "(%5.1f ms main thread), %d over 125 ms  %6.2f ms cpu/frame  %d thinking rows\n",
                        mode.c_str(), paced ? "paced," : "unpaced,", analysing ? "thinking" : "NOT THINKING", f.count,
                        f.count / f.seconds, f.worstMs, f.worstWorkMs, f.slow, f.cpu * 1000.0 / f.count,
                        view.MoveInfoWindow().ThinkingPage() ? view.MoveInfoWindow().ThinkingPage()->RowCount() : -1);
                });

    // The engine analysing alone, then inside the open view (paced, as the
    // game runs).
    const double alone = EngineAlone(engine, seconds + 2);
    std::stringstream again(modes);
    for (std::string mode; std::getline(again, mode, ',');) {
        double inside = 0;
        result |= WithView(
            UserIni(mode, true), engine, true,
            [&](CDisplay &display, platform::MessagePump &pump, CSinglePlayerGameView &view, const fs::path &) {
                PlayMove(view, "e2e4");
                NodeSamples nodes;
                const uint32_t start = platform::TickCount();
                uint32_t asked = start;
                size_t seen = 0;
                while (platform::TicksBetween(start, platform::TickCount()) < uint32_t((seconds + 2) * 1000)) {
                    Run(display, pump, 0.02);
                    CEngineControl *control = view.EngineControl();
                    if (!control)
                        continue;
                    if (platform::TicksBetween(asked, platform::TickCount()) >= 500) {
                        asked = platform::TickCount();
                        control->GetWinboard()->AnalyzeUpdate();
                    }
                    // The engine's recent lines, as its window keeps them.
                    const std::string &text = control->Text().Text();
                    if (control->Text().LineCount() == seen)
                        continue;
                    seen = control->Text().LineCount();
                    for (size_t at = text.find("stat01:"); at != std::string::npos; at = text.find("stat01:", at + 1))
                        if (at == text.rfind("stat01:"))
                            nodes.Add(text.c_str() + at);
                }
                inside = nodes.NodesPerSecond();
            });
        std::printf("%-5s board, engine analysing: %.0f nodes/s alone, %.0f nodes/s with the view: %.1f%% slower\n",
                    mode.c_str(), alone, inside, alone > 0 ? (alone - inside) * 100.0 / alone : 0.0);
    }
    return result;
}
