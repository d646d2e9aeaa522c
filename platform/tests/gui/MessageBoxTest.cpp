// A system message box under a quit signal: a box that waits for a person
// ends when SIGTERM comes, and a box asked for after SIGTERM ends at once,
// each with the negative answer, so that a program under a script or a
// service manager ends as it does without a box.

#include "platform/MessageBox.h"
#include "platform/QuitSignal.h"
#include "platform/tests/WaitingChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

void Noted(int) {}

// A process this one started that sleeps, waiting (a box's, once its box
// is up), or 0.
pid_t WaitingChild() { return platform_test::WaitingChildOf(getpid()); }

// The answer of a box shown on a thread of its own, once it came within
// `limit`; a box still up then is killed (and the test fails).
class BoxOnAThread {
public:
    BoxOnAThread()
        : answer_(std::async(std::launch::async, [] {
              return ShowMessageBox("Vornal Chess", "Waiting for a person.", MessageBoxButtons::YesNo,
                                    MessageBoxIcon::Error);
          }))
    {}
    // A test left early (a failed assertion) takes its box down too: the
    // future's end waits for the thread, and so for a person.
    ~BoxOnAThread() { TakeDown(); }
    bool EndsWithin(std::chrono::milliseconds limit, MessageBoxAnswer *answer)
    {
        const bool ended = answer_.wait_for(limit) == std::future_status::ready;
        TakeDown();
        *answer = answer_.get();
        return ended;
    }

private:
    void TakeDown()
    {
        while (answer_.valid() && answer_.wait_for(20ms) != std::future_status::ready)
            if (const pid_t box = WaitingChild())
                kill(box, SIGKILL);
    }

    std::future<MessageBoxAnswer> answer_;
};

} // namespace

TEST(MessageBoxes, AQuitSignalEndsABoxUpAndOneAskedForAfterIt)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
    unsetenv("VORNAL_MSGBOX_ANSWER");
    // A handler as SDL installs one (the program goes on), watched.
    struct sigaction handler {
    }, previous{};
    handler.sa_handler = &Noted;
    sigemptyset(&handler.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &handler, &previous), 0);
    WatchQuitSignals();

    {
        BoxOnAThread box;
        pid_t up = 0;
        for (auto end = std::chrono::steady_clock::now() + 30s;
             !(up = WaitingChild()) && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(20ms);
        ASSERT_NE(up, 0) << "no box came up (SDL's box needs the X server's core fonts: xfonts-base)";
        ASSERT_EQ(kill(getpid(), SIGTERM), 0);
        MessageBoxAnswer answer = MessageBoxAnswer::Yes;
        EXPECT_TRUE(box.EndsWithin(10s, &answer)) << "the box waited on after SIGTERM";
        EXPECT_EQ(answer, MessageBoxAnswer::No);
    }
    {
        BoxOnAThread box;
        MessageBoxAnswer answer = MessageBoxAnswer::Yes;
        EXPECT_TRUE(box.EndsWithin(10s, &answer)) << "a box asked for after SIGTERM waited for a person";
        EXPECT_EQ(answer, MessageBoxAnswer::No);
    }
    sigaction(SIGTERM, &previous, nullptr);
}
