/*
 * Checks that the millisecond ticks and the performance counter move forward at the right rate,
 * using short sleeps as the measure.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Time, TickIsMonotonicAndNeverZero)
{
    uint32_t prev = platform::TickCount();
    ASSERT_NE(prev, 0u);
    for (int i = 0; i < 2000; ++i) {
        uint32_t now = platform::TickCount();
        ASSERT_NE(now, 0u);
        // The difference is unsigned, so a step back by 1 would give 4294967295 and fail.
        ASSERT_LT(platform::TicksBetween(prev, now), 1000u); // never steps back
        prev = now;
    }
    uint32_t start = platform::TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(platform::TicksBetween(start, platform::TickCount()), 29u);
}

// 16 ticks up to the wrap and 16 after it make 32.
TEST(Time, TicksBetweenSurvivesWrap) { EXPECT_EQ(platform::TicksBetween(0xFFFFFFF0u, 0x10u), 0x20u); }

TEST(Time, PerformanceCounterAdvancesAtItsFrequency)
{
    int64_t freq = platform::PerformanceFrequency();
    ASSERT_GT(freq, 0);
    int64_t a = platform::PerformanceCounter();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int64_t b = platform::PerformanceCounter();
    // Multiplying before dividing keeps the milliseconds, which whole seconds would lose.
    EXPECT_GE((b - a) * 1000 / freq, 19);
}
