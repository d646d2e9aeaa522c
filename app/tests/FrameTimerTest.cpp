/*
 * Drives CFrameTimer with a clock that moves only when a test moves it, so deltas and elapsed
 * times can be checked by number. The clock is passed as plain functions, so FakeClock keeps its
 * state in statics that the tests share. A frequency of zero makes the timer fall back from the
 * counter to the tick count.
 */
#include "app/FrameTimer.h"

#include <gtest/gtest.h>

namespace {

// A clock the test moves by hand.
struct FakeClock {
    static inline uint32_t ticks = 1000;
    static inline int64_t counts = 0;
    static inline int64_t frequency = 3579545; // an odd frequency, as old counters had
    static uint32_t Tick() { return ticks; }
    static int64_t Counter() { return counts; }
    static int64_t Frequency() { return frequency; }
    static void Advance(double seconds)
    {
        counts += int64_t(seconds * double(frequency));
        ticks += uint32_t(seconds * 1000);
    }
};

CFrameTimer::Clock Fake() { return {&FakeClock::Tick, &FakeClock::Counter, &FakeClock::Frequency}; }

} // namespace

TEST(FrameTimer, DeltaIsClampedAfterAPause)
{
    for (int64_t frequency : {int64_t(3579545), int64_t(0)}) { // counter, then tick-count fallback
        SCOPED_TRACE(frequency);
        FakeClock::frequency = frequency;
        CFrameTimer timer(Fake());
        EXPECT_FLOAT_EQ(timer.GetFrameDelta(), 0.01f);
        FakeClock::Advance(0.02);
        timer.Tick();
        // The tolerance allows for the tick count's steps of one millisecond.
        EXPECT_NEAR(timer.GetFrameDelta(), 0.02f, 0.0011f);
        FakeClock::Advance(2.0);
        timer.Tick();
        EXPECT_EQ(timer.GetFrameDelta(), 0.1f); // exactly
        FakeClock::Advance(0.0);
        timer.Tick();
        EXPECT_EQ(timer.GetFrameDelta(), 0.0f); // no lower limit
        timer.Reset();
        EXPECT_FLOAT_EQ(timer.GetFrameDelta(), 0.01f);
        EXPECT_NEAR(timer.Now(), 0.0, 1e-9);
    }
    // The statics outlive this test, and the loop left the frequency at zero.
    FakeClock::frequency = 3579545;
}

TEST(FrameTimer, CountsAndMilliseconds)
{
    FakeClock::frequency = 1000000;
    CFrameTimer timer(Fake());
    FakeClock::counts += 2500000;
    EXPECT_EQ(timer.GetElapsedCount(), 2500000);
    EXPECT_DOUBLE_EQ(timer.Now(), 2.5);
    EXPECT_DOUBLE_EQ(timer.CountToSeconds(1500000), 1.5);
    // Counts near the top of the range do not overflow the conversion.
    EXPECT_NEAR(timer.CountToSeconds(INT64_MAX / 2), double(INT64_MAX / 2) / 1e6, 1e3);

    FakeClock::ticks = 0xFFFFFF00u; // the tick count wraps
    timer.RestartMs();
    // The sum wraps to 0x100, and unsigned subtraction of 0xFFFFFF00 still gives 0x200.
    FakeClock::ticks += 0x200;
    EXPECT_EQ(timer.GetElapsedMs(), 0x200u);
    FakeClock::frequency = 3579545;
}

TEST(FrameTimer, SystemClockMovesForward)
{
    CFrameTimer timer;
    double a = timer.Now();
    double b = timer.Now();
    EXPECT_GE(b, a);
    EXPECT_GE(a, 0.0);
}
