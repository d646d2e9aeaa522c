#include "engine/CommandLoop.h"

#include "common/InstanceLock.h"
#include "engine/Bench.h"
#include "engine/Clock.h"
#include "engine/Evaluate.h"
#include "engine/Game.h"
#include "engine/GameRecord.h"
#include "engine/Learn.h"
#include "engine/Mailbox.h"
#include "engine/Output.h"
#include "engine/Protocol.h"
#include "engine/Random.h"
#include "engine/Search.h"
#include "engine/Settings.h"
#include "engine/Time.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace ostrel {

namespace {

// How long the engine keeps going after the last game let its lock go: a
// "quit" already on its way is still obeyed (exit code 0, learn file saved).
constexpr auto kHostGrace = std::chrono::seconds(5);

std::atomic<bool> g_hostGone{false};

engs *g_engs = nullptr;

// The host watch: sleeps in the kernel on the game's single-instance lock
// and, once no game has held it for the grace time, tells the main loop.
void HostWatchThread()
{
    for (;;) {
        vc::WaitForInstanceEnd();
        std::this_thread::sleep_for(kHostGrace);
        if (!vc::IsInstanceRunning())
            break;
    }
    g_hostGone = true;
    WakeMainLoop();
}

// The game is gone when standard input has ended or no game holds the
// single-instance lock any more.
void WatchHost(engs &e)
{
    if (InputEnded() || g_hostGone) {
        e.AbortSearch = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ExitEngine(kExitHostGone);
    }
}

void ThinkThread(engs *e)
{
    Think(*e);
    if (e->GameFlags & GfEngineToMove)
        AfterOwnSearch(*e);
    e->Pondering = false;
    e->Thinking = false; // the last act: the main loop may change the game now
    WakeMainLoop();
}

// Whether a search may run in the game position as it stands: it is valid
// and, for pondering or analysis, has a legal move.
bool Searchable(engs &e)
{
    if (e.GameFlags & GfPositionInvalid)
        return false;
    if (e.GamePly >= GameHistoryCapacity)
        return false;
    if (!(e.GameFlags & GfEngineToMove)) {
        int moves[RootCapacity];
        return GameLegalMoves(e, moves, RootCapacity) > 0;
    }
    return true;
}

void StartThinking(engs &e)
{
    e.Game.ThinkStart = NowMs();
    e.Game.HardLimit = kNoTimeLimit;
    e.Thinking = true;
    std::thread(ThinkThread, &e).detach();
}

void CommandLoop(engs &e)
{
    NewGame(e);
    StartInputThread(0);
    char line[kLineSize];
    // The position was looked at for a search since the last command; a
    // position without a search (invalid, no legal move to ponder on) is not
    // looked at again until something changes.
    bool checked = false, searchable = false;
    for (;;) {
        WatchHost(e);
        if (TakeLine(line, sizeof line)) {
            ParseCommand(e, line);
            WakeWaitingSearch(); // a ponder hit may have made it the engine's turn
            checked = false;
        }
        const std::uint32_t flags = e.GameFlags, modes = e.ModeFlags;
        if (e.Thinking) {
            // The engine's own search is timed here; pondering and analysis
            // go on until a line or the end of the search wakes the loop.
            if (!(flags & GfEngineToMove)) {
                WaitForEvent(kWaitForever);
                continue;
            }
            if (ElapsedMs(e) > e.Game.HardLimit && e.Iteration > 1)
                e.MoveNow = true;
            WaitForEvent(1);
            continue;
        }
        if (e.MoveNow) {
            e.MoveNow = false;
            e.PonderDone = false;
            if (flags & GfEngineToMove)
                FinishDecision(e);
            checked = false;
            continue;
        }
        // The engine's own move, analysis (whether or not pondering is on:
        // a client that never ponders still analyses) or pondering.
        const bool wanted =
            !(flags & GfIdle) && ((flags & GfEngineToMove) || (modes & MdAnalyze) || !(modes & (MdForce | MdNoPonder)));
        if (wanted) {
            if (!checked) {
                searchable = Searchable(e);
                checked = true;
            }
            if (searchable) {
                StartThinking(e);
                continue;
            }
        }
        WaitForEvent(kWaitForever);
    }
}

} // namespace

void StopThinking(engs &e)
{
    e.AbortSearch = true;
    WakeWaitingSearch();
    while (e.Thinking)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    e.AbortSearch = false;
}

void WaitForLine(engs &e, char *out, int size)
{
    for (;;) {
        if (TakeLine(out, static_cast<std::size_t>(size)))
            return;
        WatchHost(e);
        WaitForEvent(kWaitForever);
    }
}

void ExitEngine(int code)
{
    std::fflush(stdout);
    std::_Exit(code);
}

void FatalError(const char *format, ...)
{
    char buffer[80];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::size_t n = std::strlen(buffer);
    while (n > 0 && buffer[n - 1] == '\n')
        buffer[--n] = '\0';
    PrintLine("%s\n", buffer);
    ExitEngine(kExitFatal);
}

int PollConsoleKey()
{
    static int tty = -2;
    if (tty == -2) {
        const char *on = std::getenv("OSTREL_DEBUG_KEYS");
        tty = (on && std::strcmp(on, "1") == 0) ? open("/dev/tty", O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    }
    if (tty < 0)
        return -1;
    unsigned char c;
    return read(tty, &c, 1) == 1 ? c : -1;
}

int RunEngine(int argc, char **argv)
{
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    SeedEngineRandom();

    unsigned entries = 1u << 20;
    engs *e = NewEngs(entries);
    while (!e && entries > 512) {
        entries >>= 1;
        e = NewEngs(entries);
    }
    if (!e)
        FatalError("Failure allocating engs memory\n");
    g_engs = e;
    InitEngine(*e);

    if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) {
        int code = RunBench(*e, argc >= 3 ? std::atoi(argv[2]) : 0);
        DeleteEngs(e);
        return code;
    }
    // The bench stays free of the folder's learned positions and book.
    LoadLearnFile(*e);
    LoadEngineBook(kEngineBookPath);

    for (int i = 1; i < argc; ++i) {
        if (strncasecmp(argv[i], "QUORLIX", 7) != 0)
            continue;
        std::string text = argv[i];
        for (int j = i + 1; j < argc; ++j) {
            text += ' ';
            text += argv[j];
        }
        if (text.size() > 251)
            text.resize(251);
        TrustHandshake();
        ParseEngineSettings(*e, text.c_str() + 7);
        PrintSettingsEcho(text.c_str() + 7, false);
        break;
    }
    const char *noWatch = std::getenv("OSTREL_NO_HOST_WATCH");
    if (!(noWatch && std::strcmp(noWatch, "1") == 0))
        std::thread(HostWatchThread).detach();
    CommandLoop(*e);
    return 0;
}

void InitEngine(engs &e)
{
    InstallSearchReports();
    BuildBitTables();
    ResetSettings(e);
    e.EngineClock = e.OpponentClock = 30000;
    e.Game.ThinkDelay = 1;
    e.Game.NodeLimit = 0xFFFFFFFFu;
    e.Game.BookHorizon = 76;
    OwnRating = 2650;
    OpponentRating = 2000;
}

} // namespace ostrel
