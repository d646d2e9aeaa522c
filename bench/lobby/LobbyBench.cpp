// The online lobby with a thousand players listed: a guest logs in to the
// development server (run in this process, with 1000 idle players besides
// its bots), and the bench measures the frames while the players' search
// result comes in (how long until all are listed, the worst frame), while
// a refresh of the list comes in, how long five megabytes of chat take to
// drain (until a keep-alive sent behind them is answered), and the frames
// per second of the lobby at rest with the list full, drawn unpaced (as
// fast as the device goes) and paced; last, on a server of its own with
// the real password cost, how long a player's login takes while eight
// clients guess passwords. Needs a display: run under
// xvfb-run, pinned to two cores as players' machines are:
//
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/lobby/bench_lobby
//
// Options: --seconds N (each measurement at rest, default 8), --players N
// (default 1000).

#include "app/AppLog.h"
#include "bench/common/BenchSupport.h"
#include "bench/common/BenchWindow.h"
#include "display/Display.h"
#include "online/lobby/LobbyController.h"
#include "online/lobby/LoginStatusDlg.h"
#include "online/lobby/OnlineGameView.h"
#include "online/lobby/OnlineUserDlg.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "platform/socket/Socket.h"
#include "tools/devserver/DevServer.h"
#include "ui/RootPane.h"
#include "ui/controls/ListControl.h"
#include "views/screens/MainScreen.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Frames {
    int count = 0;
    double seconds = 0, cpu = 0, worstMs = 0;
};

// Frames, window messages first, until `done` holds or `seconds` pass.
// With `likeTheGame` the loop also sleeps after a frame that was kept (the
// picture unchanged) until the next one is due, as the game's loop does.
Frames Run(CDisplay &display, platform::MessagePump &pump, double seconds, const std::function<bool()> &done = {},
           bool likeTheGame = false)
{
    Frames f;
    const uint32_t start = platform::TickCount();
    const double cpu = bench::CpuSeconds();
    uint32_t last = start;
    while (platform::TicksBetween(start, platform::TickCount()) < uint32_t(seconds * 1000)) {
        if (done && done())
            break;
        platform::WindowMessage message;
        while (pump.Peek(message, true))
            pump.Dispatch(message);
        const uint32_t tickStart = platform::TickCount();
        PaneEvent tick{WM_TIMER, intptr_t(tickStart), 0};
        display.ReceiveEvent(&tick);
        if (likeTheGame)
            if (int ms = display.MillisecondsToNextFrame(tickStart))
                pump.WaitForMessage(uint32_t(ms));
        const uint32_t now = platform::TickCount();
        f.worstMs = std::max(f.worstMs, double(platform::TicksBetween(last, now)));
        last = now;
        ++f.count;
    }
    f.seconds = std::max(1u, platform::TicksBetween(start, platform::TickCount())) / 1000.0;
    f.cpu = bench::CpuSeconds() - cpu;
    return f;
}

void Print(const char *what, const Frames &f)
{
    std::printf("%-34s %6d frames in %6.2f s  %7.1f fps  worst %6.1f ms  %6.2f ms cpu/frame\n", what, f.count,
                f.seconds, f.count / f.seconds, f.worstMs, f.count ? f.cpu * 1000.0 / f.count : 0.0);
}

// Milliseconds from sending a login until the server's greeting ends, or
// -1 after ten seconds.
double LoginMs(int port, const std::string &nick, const std::string &password)
{
    const int fd = platform::TcpConnect("127.0.0.1", port, 3000);
    if (fd < 0)
        return -1;
    const uint32_t start = platform::TickCount();
    const std::string login = "PASS " + password + "\r\nNICK " + nick + "\r\nUSER a b c :x\r\n";
    platform::SocketWrite(fd, login.data(), login.size());
    std::string got;
    double ms = -1;
    while (platform::TicksBetween(start, platform::TickCount()) < 10000) {
        if (!platform::WaitReadable(fd, 100))
            continue;
        char buffer[4096];
        const long n = platform::SocketRead(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, size_t(n));
        if (got.find(" 376 ") != std::string::npos) {
            ms = platform::TicksBetween(start, platform::TickCount());
            break;
        }
    }
    platform::SocketClose(fd);
    return ms;
}

// A player's login on a server of the real password cost while eight
// clients guess passwords without pause.
void LoginWhileGuessing()
{
    devserver::Options options;
    options.idleSeconds = 0;
    options.bots = false;
    devserver::DevServer server(options);
    if (!server.Start() || !server.AddAccount("anna", "anna-pw") || !server.AddAccount("bert", "bert-pw"))
        return;
    std::atomic<bool> stop{false};
    std::vector<std::thread> guessers;
    for (int i = 0; i < 8; ++i)
        guessers.emplace_back([&] {
            while (!stop) {
                const int fd = platform::TcpConnect("127.0.0.1", server.Port(), 3000);
                const std::string guess = "PASS guess\r\nNICK anna\r\nUSER a b c :x\r\n";
                for (int g = 0; g < 3 && !stop && fd >= 0; ++g) {
                    platform::SocketWrite(fd, guess.data(), guess.size());
                    char buffer[4096];
                    if (!platform::WaitReadable(fd, 2000) || platform::SocketRead(fd, buffer, sizeof buffer) <= 0)
                        break;
                }
                platform::SocketClose(fd);
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    double worst = 0, total = 0;
    const int logins = 5;
    for (int i = 0; i < logins; ++i) {
        const double ms = LoginMs(server.Port(), "bert", "bert-pw");
        worst = ms < 0 ? 1e9 : std::max(worst, ms);
        total += ms;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    stop = true;
    for (std::thread &t : guessers)
        t.join();
    std::printf("%-34s %d logins, mean %6.1f ms, worst %6.1f ms\n", "a login while 8 clients guess", logins,
                total / logins, worst);
}

int Listed(COnlineGameView &view)
{
    COnlineUserDlg *list = view.UserListDialog();
    return list && list->List() ? list->List()->RowCount() : 0;
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 8;
    int players = 1000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::max(1.0, std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--players"))
            players = std::max(0, std::atoi(argv[++i]));
    }

    devserver::Options options;
    options.idleSeconds = 0;
    options.idlePlayers = players;
    devserver::DevServer server(options);
    if (!server.Start()) {
        std::fprintf(stderr, "bench_lobby: the development server did not start\n");
        return 1;
    }

    const fs::path folder = bench::LinkGameData("lobby", fs::path(VC_SOURCE_DIR) / "res");
    std::ofstream(folder / "res" / "User.ini") << "[User]\nName=Player\n";
    const std::string log = (folder / "bench_log.txt").string();
    bench::Prepare(log, fs::path(VC_SOURCE_DIR) / "res" / "Fonts", true);

    platform::MessagePump pump;
    platform::Window window(pump);
    CDisplay *displayPtr = nullptr;
    auto procedure = [&](const platform::WindowMessage &m) -> intptr_t {
        if (displayPtr && m.message == platform::UM_QUEUE_WAKE) {
            PaneEvent e{int(m.message), intptr_t(m.wParam), m.lParam};
            displayPtr->ReceiveEvent(&e);
        }
        return 0;
    };
    int result = 0;
    {
        CDisplay display;
        if (!bench::OpenDisplay("bench_lobby", window, display, (folder / "res").string(), log, procedure))
            return 1;
        displayPtr = &display;
        display.AppIni()->SetValue("MultiPlayer", "Port", std::to_string(server.Port()).c_str());
        display.AppIni()->SetValue("MultiPlayer", "WebPort", std::to_string(server.Port()).c_str());
        platform::GLDevice::SetPacing(false);
        CMainScreen::SetScreenMaker(CMainScreen::kOnlineViewId, COnlineGameView::Make);
        auto *screen = new CMainScreen(&display);
        display.AddPane(screen);
        auto *view = screen->Launch(CMainScreen::kLaunchOnline) ? dynamic_cast<COnlineGameView *>(screen->OnlineView())
                                                                : nullptr;
        if (!view) {
            std::fprintf(stderr, "bench_lobby: the online screen did not open\n");
            result = 1;
        } else {
            Run(display, pump, 0.5);
            view->ReceiveEvent({UM_COMMAND, COnlineGameView::kLoginStatusId, CLoginStatusDlg::kGuest});
            const int wanted = std::min(players + 3, 1000); // the bots and the guest; the view asks for 1000
            Run(display, pump, 20, [&] { return view->LoginStage() == 9; });
            const Frames intake = Run(display, pump, 60, [&] { return Listed(*view) >= wanted; });
            if (Listed(*view) < wanted) {
                std::fprintf(stderr, "bench_lobby: only %d of %d players were listed\n", Listed(*view), wanted);
                result = 1;
            }
            std::printf("%d players listed\n", Listed(*view));
            Print("the first search result coming in", intake);
            view->Lobby().SearchUsers(true);
            const Frames refresh =
                Run(display, pump, 60, [&] { return !view->SearchPending(COnlineGameView::kUsersPending); });
            Print("a refresh of the list coming in", refresh);
            // Five lines of a megabyte each, sent past the server's line
            // limit, then a keep-alive: the frames until it is answered.
            std::string guest;
            for (const std::string &nick : server.OnlineNicks())
                if (nick.compare(0, 6, "guest-") == 0)
                    guest = nick;
            std::string flood;
            for (int i = 0; i < 5; ++i)
                flood += ":Chatty!u@x PRIVMSG " + guest + " :" + std::string(1 << 20, 'x') + "\r\n";
            const size_t eventsBefore = server.Events().size();
            server.Inject(guest, flood);
            server.SendPing(guest);
            const Frames drain = Run(display, pump, 120, [&] {
                const std::vector<std::string> events = server.Events();
                for (size_t i = eventsBefore; i < events.size(); ++i)
                    if (events[i].compare(0, 10, "pong from ") == 0)
                        return true;
                return false;
            });
            Print("5 MB of chat drained", drain);
            Print("the lobby at rest, unpaced", Run(display, pump, seconds));
            platform::GLDevice::SetPacing(true);
            Print("the lobby at rest, paced", Run(display, pump, seconds));
            const Frames still = Run(display, pump, seconds, {}, true);
            Print("the lobby at rest, as the game loops", still);
            std::printf("%-34s %6.3f of a core\n", "  processor while at rest", still.cpu / still.seconds);
        }
        delete screen;
        displayPtr = nullptr;
    }
    window.Destroy();
    server.Stop();
    LoginWhileGuessing();
    fs::remove_all(folder);
    return result;
}
