/*
 * Checks the chess clock against a tick counter that the tests move by hand, so that no test waits
 * for real time. The fixture installs the fake tick source and the tests advance g_now between
 * calls. Times left and used are in milliseconds, and side 1 is white, 0 black.
 */
#include "chess/GameTimer.h"

#include <gtest/gtest.h>

namespace {

uint32_t g_now = 0;
uint32_t FakeTick() { return g_now; }

class GameTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts away from 0, a tick value that has a test of its own below.
        g_now = 1000;
        CGameTimer::SetTickSource(FakeTick);
    }
    // The tick source is static and outlives a single timer, so the fake is taken out after each
    // test.
    void TearDown() override { CGameTimer::SetTickSource(nullptr); }
};

} // namespace

TEST_F(GameTimerTest, TimeLeftForEveryKind)
{
    // The unit of first depends on the kind: 120 is minutes for TimeMovesInMinutes, 60 is seconds
    // for TimeHourglass. After 40 moves a second period is added: 2 * 7200000 - 100000 = 14300000.
    // Fischer adds 10 * 3 seconds to 5 minutes. The hourglass gains what the opponent used: 60000
    // - 20000 + 35000 = 75000. A period of zero moves gives 0.
    struct Case {
        ETimeType kind;
        int first, second, whiteUsed, blackUsed, movesMade, left;
    } cases[] = {
        {TimeMovesInMinutes, 120, 40, 0, 0, 39, 7200000},
        {TimeMovesInMinutes, 120, 40, 100000, 0, 40, 14300000},
        {TimeMovesInMinutes, 120, 0, 0, 0, 10, 0},
        {TimeMinutesPerGame, 5, 0, 60000, 0, 3, 240000},
        {TimeFischer, 5, 3, 0, 0, 10, 330000},
        {TimeHourglass, 60, 0, 20000, 35000, 0, 75000},
        {TimeSecondsPerMove, 30, 0, 5000, 0, 0, 30000}, // not on move: the full base
        {TimeNone, 30, 0, 5000, 0, 0, 0},
    };
    for (auto const &c : cases) {
        CGameTimer timer;
        timer.SetTimeControl(c.kind, 1, c.first, c.second);
        timer.AddTime(1, c.whiteUsed);
        timer.AddTime(0, c.blackUsed);
        EXPECT_EQ(timer.GetTimeLeft(1, c.movesMade), c.left) << c.kind;
        EXPECT_EQ(timer.IsClockEnforced(1), c.kind != TimeNone && c.kind != TimeSecondsPerMove);
    }
}

TEST_F(GameTimerTest, RunningClockChargesAndPauses)
{
    CGameTimer timer;
    timer.SetTimeControl(TimeMinutesPerGame, 1, 5, 0);
    timer.SetTimeControl(TimeSecondsPerMove, 0, 30, 0);
    EXPECT_EQ(timer.Pause(1), 0); // stopped clock
    timer.OnTheMove(1, 0);        // white to move, clock starts
    g_now += 4000;
    EXPECT_EQ(timer.GetTimeOnTheMove(), 4000);
    EXPECT_EQ(timer.GetTimeLeft(1, 0), 296000);
    EXPECT_EQ(timer.GetTimeUsed(0), 0);

    // Pausing returns the tick at which the pause began; ending the pause returns its length,
    // 10000, which is left out of the time on the move.
    int start = timer.Pause(1);
    EXPECT_EQ(start, static_cast<int>(g_now));
    g_now += 10000;
    EXPECT_EQ(timer.Pause(1), 1); // already paused: the first start stays
    EXPECT_EQ(timer.GetTimeOnTheMove(), 4000);
    EXPECT_EQ(timer.Pause(0), 10000);
    g_now += 1000;
    EXPECT_EQ(timer.GetTimeOnTheMove(), 5000);

    // The second argument is the time charged to the side that has just moved, here 5000 to white.
    timer.OnTheMove(0, 5000); // white moved; black's seconds-per-move clock runs
    g_now += 7000;
    EXPECT_EQ(timer.GetTimeUsed(1), 5000);
    EXPECT_EQ(timer.GetTimeLeft(0, 0), 23000);
    EXPECT_EQ(timer.GetDisplayTime(0, 0), 7000); // counts up
    EXPECT_EQ(timer.GetDisplayTime(1, 1), 295000);
    timer.ClearTimeOnTheMove();
    EXPECT_EQ(timer.GetTimeOnTheMove(), 0);
    EXPECT_EQ(timer.GetTimeLeft(0, 0), 30000);
}

TEST_F(GameTimerTest, TickOfZeroStillMeansRunning)
{
    CGameTimer timer;
    timer.SetTimeControl(TimeMinutesPerGame, 1, 1, 0);
    g_now = 0; // the tick wrapped to 0 exactly as the clock started
    timer.OnTheMove(1, 0);
    g_now = 2000;
    // One less than the 2000 that passed: a start at tick 0 is counted from 1, which keeps it
    // apart from a stopped clock.
    EXPECT_EQ(timer.GetTimeOnTheMove(), 1999);
    g_now = 0xFFFFFFF0u; // and across the 32-bit wrap
    timer.OnTheMove(1, 0);
    g_now = 0;
    EXPECT_GT(timer.Pause(1), 0);
    EXPECT_EQ(timer.Paused(), 1);
    g_now = 100;
    // From 0xFFFFFFF0 to the wrap is 16 ticks, and the pause that began at tick 0 is also counted
    // from 1, giving 17. The pause then lasts 100 - 1 = 99.
    EXPECT_EQ(timer.GetTimeOnTheMove(), 17);
    EXPECT_EQ(timer.Pause(0), 99);
}

TEST(GameTimer, TimeStrings)
{
    EXPECT_STREQ(CGameTimer::GetTimeString(3725), "1:02:05");
    EXPECT_STREQ(CGameTimer::GetTimeString(-75), "-1:15");
    EXPECT_STREQ(CGameTimer::GetTimeString(0), "0:00");
    // The lowest int has no positive counterpart, so the sign cannot be removed by plain negation.
    // 2147483648 seconds are 596523 hours and 848 seconds, which is 14:08.
    EXPECT_STREQ(CGameTimer::GetTimeString(-2147483647 - 1), "-596523:14:08");
}
