/*
 * Tests the order in which a message pump hands out posted messages, timer ticks and the quit, and
 * that posts from other threads reach a waiting Get. Posted messages come first, in order, ahead
 * of a pending quit or a due timer. The last test joins the pump to a raise listener, whose
 * callback posts into it when another caller sends a request.
 */
#include "platform/MessagePump.h"

#include "platform/Time.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace platform;

TEST(MessagePump, PostedMessagesComeInOrderBeforeQuit)
{
    MessagePump pump;
    pump.Post(UM_QUEUE_WAKE, 1, 2);
    pump.PostQuit(3);
    pump.Post(UM_ENGINE_DATA, 4, 5); // posted after the quit, still taken first
    WindowMessage m;
    // Peek with false leaves the message queued, so the Get below returns the same one.
    ASSERT_TRUE(pump.Peek(m, false));
    EXPECT_EQ(m.message, UM_QUEUE_WAKE);
    ASSERT_TRUE(pump.Get(m));
    EXPECT_EQ(m.message, UM_QUEUE_WAKE);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.lParam, 2);
    ASSERT_TRUE(pump.Get(m));
    EXPECT_EQ(m.message, UM_ENGINE_DATA);
    // Get returns false for the quit but still fills in the message, which carries the exit code
    // in wParam.
    EXPECT_FALSE(pump.Get(m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(pump.Peek(m, true));
}

TEST(MessagePump, PostsFromOtherThreadsWakeAWaitingGet)
{
    MessagePump pump;
    constexpr int kThreads = 4, kEach = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&pump, t] {
            for (int i = 0; i < kEach; ++i)
                pump.Post(UM_ENGINE_DATA, static_cast<uintptr_t>(t), i);
        });
    // Holds the next number expected from each thread; wParam carries the thread's index and
    // lParam its running number.
    std::vector<int> next(kThreads, 0);
    WindowMessage m;
    for (int n = 0; n < kThreads * kEach; ++n) {
        ASSERT_TRUE(pump.Get(m));
        ASSERT_EQ(m.message, UM_ENGINE_DATA);
        // Each thread's messages arrive in the order it posted them.
        ASSERT_EQ(m.lParam, next[m.wParam]++);
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(pump.PostedCount(), 0u);
}

TEST(MessagePump, TimerTicksWhileNothingElseWaits)
{
    MessagePump pump;
    ASSERT_TRUE(pump.SetTimer(1, 20));
    uint32_t start = TickCount();
    WindowMessage m;
    ASSERT_TRUE(pump.Get(m));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 1u);
    // One millisecond less than the period is allowed, since both readings are whole ticks.
    EXPECT_GE(TicksBetween(start, TickCount()), 19u);
    // A posted message goes before a due timer.
    pump.Post(UM_QUEUE_WAKE);
    ASSERT_TRUE(pump.Get(m));
    EXPECT_EQ(m.message, UM_QUEUE_WAKE);
    EXPECT_TRUE(pump.KillTimer(1));
    EXPECT_FALSE(pump.KillTimer(1));
    EXPECT_FALSE(pump.Peek(m, true));
}

#include "platform/RaiseSignal.h"

#include <atomic>
#include <unistd.h>

TEST(RaiseSignal, ASecondStartReachesTheListener)
{
    // The process id keeps test runs at the same time from sharing a pipe.
    std::string path = testing::TempDir() + "raise_" + std::to_string(getpid());
    EXPECT_FALSE(SendRaiseRequest(path)); // nobody listens: dropped at once
    MessagePump pump;
    {
        // The inner scope ends the listener before the last request. The pump is declared outside
        // it, so it outlives the callback that refers to it.
        RaiseListener listener;
        ASSERT_TRUE(listener.Start(path, [&pump] { pump.Post(kRaiseRequestMessage); }));
        EXPECT_TRUE(SendRaiseRequest(path));
        WindowMessage m;
        ASSERT_TRUE(pump.Get(m));
        EXPECT_EQ(m.message, kRaiseRequestMessage);
    }
    EXPECT_FALSE(SendRaiseRequest(path)); // the listener removed its pipe
}
