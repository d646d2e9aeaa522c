#include "platform/FramePacer.h"

#include <gtest/gtest.h>

using platform::FramePacer;

namespace {

// A pacer on a clock of our own: time moves only when a frame is rendered
// (by the test), slept (by the pacer) or waited out by a driver.
struct FakeTime {
    int64_t now = 1000000;
    int64_t slept = 0;
    void Attach(FramePacer &pacer)
    {
        pacer.SetClock([this] { return now; },
                       [this](int64_t us) {
                           now += us;
                           slept += us;
                       });
    }
};

// Renders `frames` frames of `renderUs` each; `driverWaitsUs` is how long
// the swap itself takes. The wall time they took.
int64_t Frames(FramePacer &pacer, FakeTime &t, int frames, int64_t renderUs, int64_t driverWaitsUs = 0)
{
    int64_t start = t.now;
    for (int i = 0; i < frames; ++i) {
        t.now += renderUs;
        pacer.BeforePresent();
        t.now += driverWaitsUs;
        pacer.AfterPresent();
    }
    return t.now - start;
}

} // namespace

TEST(FramePacer, SleepModeHoldsFastFramesToTheRefreshRate)
{
    FramePacer pacer;
    FakeTime t;
    t.Attach(pacer);
    pacer.Start(FramePacer::Mode::Sleep, 0); // unknown refresh: 60 Hz
    EXPECT_EQ(pacer.PeriodMicroseconds(), 16666);
    // 600 empty frames of 1 ms take ten seconds, most of it asleep.
    int64_t took = Frames(pacer, t, 600, 1000);
    EXPECT_NEAR(took, 600 * 16666, 2 * 16666);
    EXPECT_GT(t.slept, took * 9 / 10);
}

TEST(FramePacer, SlowFramesAreNeverDelayed)
{
    FramePacer pacer;
    FakeTime t;
    t.Attach(pacer);
    pacer.Start(FramePacer::Mode::Sleep, 60);
    EXPECT_EQ(Frames(pacer, t, 100, 25000), 100 * 25000);
    EXPECT_EQ(t.slept, 0);
    // One slow frame among fast ones is followed by a new grid, not by a
    // burst of unpaced frames to catch up.
    Frames(pacer, t, 10, 1000);
    t.now += 100000;
    int64_t before = t.slept;
    Frames(pacer, t, 3, 1000);
    EXPECT_GT(t.slept - before, 2 * 14000);
}

TEST(FramePacer, DriverThatWaitsIsTrustedAndOneThatDoesNotIsReplaced)
{
    {
        FramePacer pacer;
        FakeTime t;
        t.Attach(pacer);
        pacer.Start(FramePacer::Mode::Driver, 60);
        Frames(pacer, t, 200, 1000, 15666); // the swap waits for the refresh
        EXPECT_EQ(pacer.CurrentMode(), FramePacer::Mode::Driver);
        EXPECT_EQ(t.slept, 0);
    }
    {
        FramePacer pacer;
        FakeTime t;
        t.Attach(pacer);
        pacer.Start(FramePacer::Mode::Driver, 60);
        bool tookOver = false;
        for (int i = 0; i < FramePacer::kJudgedFrames + 1 && !tookOver; ++i) {
            t.now += 1000;
            pacer.BeforePresent();
            tookOver = pacer.AfterPresent();
        }
        EXPECT_TRUE(tookOver);
        EXPECT_EQ(pacer.CurrentMode(), FramePacer::Mode::Sleep);
        int64_t took = Frames(pacer, t, 60, 1000);
        EXPECT_NEAR(took, 60 * 16666, 2 * 16666);
    }
}

TEST(FramePacer, OffNeverWaits)
{
    FramePacer pacer;
    FakeTime t;
    t.Attach(pacer);
    pacer.Start(FramePacer::Mode::Off, 60);
    EXPECT_EQ(Frames(pacer, t, 100, 1000), 100 * 1000);
    EXPECT_EQ(t.slept, 0);
}
