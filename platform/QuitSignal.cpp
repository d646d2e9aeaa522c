#include "platform/QuitSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>

#include <unistd.h>

namespace platform {

namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM};
struct sigaction g_previous[2];
std::atomic<bool> g_watching{false};
std::atomic<int> g_signal{0};
std::atomic<pid_t> g_sender{0};
// The process that watches; a forked copy runs the handler too.
std::atomic<pid_t> g_owner{0};
// Written once a signal: its read end is QuitSignalFd.
int g_pipe[2] = {-1, -1};
std::atomic<QuitSignalAction> g_action{nullptr};

void Note(int signal, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    g_sender.store(info ? info->si_pid : 0);
    g_signal.store(signal);
    if (getpid() == g_owner.load()) {
        if (g_pipe[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
        }
        if (const QuitSignalAction action = g_action.load())
            action();
    }
    const struct sigaction &previous = g_previous[signal == SIGINT ? 0 : 1];
    if (previous.sa_flags & SA_SIGINFO)
        previous.sa_sigaction(signal, info, context);
    else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN)
        previous.sa_handler(signal);
    errno = savedErrno;
}

} // namespace

void WatchQuitSignals()
{
    if (g_watching.exchange(true))
        return;
    g_owner.store(getpid());
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        sigaction(kWatched[i], nullptr, &current);
        // Only a handler someone installed is wrapped: the default (the
        // program ends at once) and ignoring stay as they are.
        if (!(current.sa_flags & SA_SIGINFO) && (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN))
            continue;
        // Never blocks the handler, and no program started later keeps it.
        if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            g_pipe[0] = g_pipe[1] = -1;
        g_previous[i] = current;
        struct sigaction note {};
        note.sa_sigaction = &Note;
        note.sa_flags = SA_SIGINFO | (current.sa_flags & SA_RESTART);
        sigemptyset(&note.sa_mask);
        sigaction(kWatched[i], &note, nullptr);
    }
}

std::string QuitSignalSender()
{
    const int signal = g_signal.load();
    if (!signal)
        return {};
    const pid_t sender = g_sender.load();
    std::string text = "signal " + std::to_string(signal) + " from process " + std::to_string(sender);
    std::string name;
    if (sender > 0 && std::getline(std::ifstream("/proc/" + std::to_string(sender) + "/comm"), name) && !name.empty())
        text += " (" + name + ")";
    else if (sender > 0)
        text += " (already gone)";
    return text;
}

int QuitSignalFd() { return g_pipe[0]; }

void SetQuitSignalAction(QuitSignalAction action) { g_action.store(action); }

} // namespace platform
