// A quit by signal keeps the handler that was there (SDL's, which queues
// the quit event) and names its sender for the log.

#include "platform/QuitSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_handled = 0;
void Handled(int signal) { g_handled = signal; }

} // namespace

TEST(QuitSignal, TheInstalledHandlerStillRunsAndTheSenderIsNamed)
{
    struct sigaction previous {};
    struct sigaction handler {};
    handler.sa_handler = &Handled;
    sigemptyset(&handler.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &handler, &previous), 0);

    EXPECT_EQ(platform::QuitSignalSender(), "") << "no signal yet";
    platform::WatchQuitSignals();
    platform::WatchQuitSignals(); // a second call wraps nothing twice
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);

    EXPECT_EQ(g_handled, SIGTERM);
    const std::string sender = platform::QuitSignalSender();
    EXPECT_EQ(sender.rfind("signal " + std::to_string(SIGTERM) + " from process " + std::to_string(getpid()) + " (", 0),
              0u)
        << sender;
    sigaction(SIGTERM, &previous, nullptr);
}
