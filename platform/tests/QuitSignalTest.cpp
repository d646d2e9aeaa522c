// A quit by signal keeps the handler that was there (SDL's, which queues
// the quit event), names its sender for the log, and reaches waits that
// SDL's quit event cannot (a modal box): its descriptor becomes readable
// and its action runs, in this process only.

#include "platform/QuitSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_handled = 0;
void Handled(int signal) { g_handled = signal; }
volatile std::sig_atomic_t g_actions = 0;
void Act() { g_actions = g_actions + 1; }

bool Readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return fd >= 0 && poll(&p, 1, 0) == 1;
}

} // namespace

TEST(QuitSignal, TheInstalledHandlerStillRunsAndTheSenderIsNamed)
{
    struct sigaction previous {};
    struct sigaction handler {};
    handler.sa_handler = &Handled;
    sigemptyset(&handler.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &handler, &previous), 0);

    EXPECT_EQ(platform::QuitSignalSender(), "") << "no signal yet";
    EXPECT_EQ(platform::QuitSignalFd(), -1);
    platform::WatchQuitSignals();
    platform::WatchQuitSignals(); // a second call wraps nothing twice
    platform::SetQuitSignalAction(&Act);
    const int fd = platform::QuitSignalFd();
    ASSERT_GE(fd, 0);

    // A forked copy (a box's process) that gets the signal tells nobody.
    const pid_t copy = fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
        kill(getpid(), SIGTERM);
        _exit(g_handled == SIGTERM && g_actions == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(copy, &status, 0), copy);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy's own handler did not run as before";
    EXPECT_FALSE(Readable(fd));
    EXPECT_EQ(g_actions, 0);

    ASSERT_EQ(kill(getpid(), SIGTERM), 0);

    EXPECT_EQ(g_handled, SIGTERM);
    EXPECT_EQ(g_actions, 1);
    EXPECT_TRUE(Readable(fd));
    EXPECT_TRUE(Readable(fd)) << "it stays readable";
    const std::string sender = platform::QuitSignalSender();
    EXPECT_EQ(sender.rfind("signal " + std::to_string(SIGTERM) + " from process " + std::to_string(getpid()) + " (", 0),
              0u)
        << sender;
    platform::SetQuitSignalAction(nullptr);
    sigaction(SIGTERM, &previous, nullptr);
}
