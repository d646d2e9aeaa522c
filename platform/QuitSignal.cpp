#include "platform/QuitSignal.h"

#include <atomic>
#include <csignal>
#include <fstream>

#include <unistd.h>

namespace platform {

namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM};
struct sigaction g_previous[2];
std::atomic<bool> g_watching{false};
std::atomic<int> g_signal{0};
std::atomic<pid_t> g_sender{0};

void Note(int signal, siginfo_t *info, void *context)
{
    g_sender.store(info ? info->si_pid : 0);
    g_signal.store(signal);
    const struct sigaction &previous = g_previous[signal == SIGINT ? 0 : 1];
    if (previous.sa_flags & SA_SIGINFO)
        previous.sa_sigaction(signal, info, context);
    else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN)
        previous.sa_handler(signal);
}

} // namespace

void WatchQuitSignals()
{
    if (g_watching.exchange(true))
        return;
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        sigaction(kWatched[i], nullptr, &current);
        // Only a handler someone installed is wrapped: the default (the
        // program ends at once) and ignoring stay as they are.
        if (!(current.sa_flags & SA_SIGINFO) && (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN))
            continue;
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

} // namespace platform
