// The flag of a person's clock: it falls once, only for a person's clock
// that can run out, and is looked at no more often than its interval.

#include "views/FlagFall.h"

#include <gtest/gtest.h>

namespace {

// Each check comes a full interval after the last, so the interval never
// hides a fall the case expects.
uint32_t NextTick()
{
    static uint32_t tick = 1000000;
    tick += CFlagFall::kCheckMs + 1;
    return tick;
}

CChessModel GameWithWhiteClock(ETimeType kind, int minutes)
{
    CChessModel model;
    model.Reset();
    model.SetTimeControl(1, {kind, minutes, 0});
    model.SetTimeControl(0, {TimeMinutesPerGame, 5, 0});
    return model;
}

} // namespace

TEST(FlagFallClockTest, FallsOnceOnlyForAPersonsClockThatCanRunOut)
{
    struct Case {
        const char *name;
        ETimeType kind;
        int minutes;
        bool personToMove;
        bool armed;
        EGameStatus first;
    };
    const Case cases[] = {
        {"empty clock, person, armed", TimeMinutesPerGame, 0, true, true, GameStatusWhiteOutOfTime},
        {"empty clock, not armed", TimeMinutesPerGame, 0, true, false, GameStatusInPlay},
        {"empty clock, engine to move", TimeMinutesPerGame, 0, false, true, GameStatusInPlay},
        {"no clock", TimeNone, 0, true, true, GameStatusInPlay},
        {"seconds per move are not enforced", TimeSecondsPerMove, 0, true, true, GameStatusInPlay},
        {"time left", TimeMinutesPerGame, 5, true, true, GameStatusInPlay},
    };
    for (const Case &c : cases) {
        CChessModel model = GameWithWhiteClock(c.kind, c.minutes);
        CFlagFall flag;
        if (c.armed)
            flag.Arm();
        EXPECT_EQ(flag.Check(model, c.personToMove, c.kind, NextTick()), c.first) << c.name;
        // A flag falls once: the next look finds it down already.
        EXPECT_EQ(flag.Check(model, c.personToMove, c.kind, NextTick()), GameStatusInPlay) << c.name;
    }
}

TEST(FlagFallClockTest, TimeLeftArmsTheFlagAndTheIntervalDefersTheLook)
{
    CChessModel running = GameWithWhiteClock(TimeMinutesPerGame, 5);
    CChessModel empty = GameWithWhiteClock(TimeMinutesPerGame, 0);
    CFlagFall flag;
    EXPECT_EQ(flag.Check(running, true, TimeMinutesPerGame, NextTick()), GameStatusInPlay);
    const uint32_t now = NextTick();
    // Within the interval nothing is looked at.
    EXPECT_EQ(flag.Check(empty, true, TimeMinutesPerGame, now - CFlagFall::kCheckMs / 2), GameStatusInPlay);
    EXPECT_EQ(flag.Check(empty, true, TimeMinutesPerGame, now + CFlagFall::kCheckMs), GameStatusWhiteOutOfTime);
}
