#include "display/AnimTimeline.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimTimeline, FrameTimeFromRate)
{
    struct Case {
        int rate;
        uint32_t frameTime;
    };
    // 1000 / rate, a rate of 0 or less counting as 1, never below 1 ms.
    for (Case c : {Case{24, 41}, Case{0, 1000}, Case{-5, 1000}, Case{1000, 1}, Case{5000, 1}, Case{3, 333}}) {
        AnimTimeline t;
        t.Configure(4, c.rate, true, 0, 0);
        EXPECT_EQ(t.FrameTime(), c.frameTime) << c.rate;
    }
    // A very fast rate steps without dividing by zero.
    AnimTimeline fast;
    fast.Configure(10, 100000, true, 0, 0);
    fast.SetFrameStart(1000);
    EXPECT_TRUE(fast.Update(1003));
    EXPECT_EQ(fast.Frame(), 3);
    // So does one that was never loaded.
    AnimTimeline empty;
    EXPECT_FALSE(empty.Update(123456));
}

TEST(AnimTimeline, ElapsedTimeDecidesTheSteps)
{
    AnimTimeline t;
    t.Configure(10, 24, false, 0, 0);
    t.SetFrameStart(1000);
    EXPECT_FALSE(t.Update(1040)); // not yet a frame time
    EXPECT_TRUE(t.Update(1100));  // 100 ms: two frames of 41
    EXPECT_EQ(t.Frame(), 2);
    EXPECT_EQ(t.FrameStart(), 1100u); // the remainder is dropped
    EXPECT_TRUE(t.Update(1100 + 41 * 50));
    EXPECT_EQ(t.Frame(), 9); // a non-looping anim stops on its last frame
}

TEST(AnimTimeline, FinishedOnlyAfterTheLastFrameWasShown)
{
    AnimTimeline t;
    t.Configure(3, 10, false, 0, 0); // 100 ms a frame
    t.SetFrameStart(0);
    EXPECT_FALSE(t.IsFinished(5000)); // still on the first frame
    ASSERT_TRUE(t.Update(200));
    EXPECT_EQ(t.Frame(), 2);
    EXPECT_FALSE(t.IsFinished(250));
    EXPECT_FALSE(t.IsFinished(300)); // exactly one frame time: not more
    EXPECT_TRUE(t.IsFinished(301));
    // Stepping on the last frame does not restart its time.
    EXPECT_FALSE(t.Update(301));
    EXPECT_TRUE(t.IsFinished(302));

    AnimTimeline looping;
    looping.Configure(3, 10, true, 0, 0);
    looping.SetFrame(2, 0);
    EXPECT_FALSE(looping.IsFinished(100000));
}

TEST(AnimTimeline, SingleFrameNeverLoops)
{
    AnimTimeline t;
    t.Configure(1, 24, true, 0, 0);
    EXPECT_FALSE(t.Loops());
    t.SetFrameStart(0);
    EXPECT_FALSE(t.Update(1000));
    EXPECT_TRUE(t.IsFinished(1000));
}

TEST(AnimTimeline, LoopWrapsAndMarksThePass)
{
    AnimTimeline t;
    t.Configure(4, 10, true, 500, 500); // equal idle values: no pause
    t.SetFrameStart(0);
    t.SetSoundPlayed(true);
    ASSERT_TRUE(t.Update(300));
    EXPECT_EQ(t.Frame(), 3);
    EXPECT_FALSE(t.PassedOnce());
    ASSERT_TRUE(t.Update(500)); // 3 + 2 wraps to 1
    EXPECT_EQ(t.Frame(), 1);
    EXPECT_TRUE(t.PassedOnce());
    EXPECT_FALSE(t.SoundPlayed());
    EXPECT_EQ(t.IdleLeft(), 0);
    t.Restart(600);
    EXPECT_EQ(t.Frame(), 0);
    EXPECT_FALSE(t.PassedOnce());
}

TEST(AnimTimeline, IdlePauseBetweenPasses)
{
    for (int random : {0, 399, 400 + 17}) {
        AnimTimeline t;
        t.Configure(3, 10, true, 200, 600);
        t.SetRandom([random] { return random; });
        t.SetFrameStart(0);
        ASSERT_TRUE(t.Update(200));
        EXPECT_EQ(t.Frame(), 2);
        ASSERT_TRUE(t.Update(300)); // past the end: first frame and a pause
        EXPECT_EQ(t.Frame(), 0);
        int pause = t.IdleLeft();
        EXPECT_EQ(pause, 200 + random % 400);
        EXPECT_GE(pause, 200);
        EXPECT_LT(pause, 600);
        // The pause counts down; the frame waits.
        EXPECT_FALSE(t.Update(300 + 150));
        EXPECT_EQ(t.IdleLeft(), pause - 150);
        EXPECT_FALSE(t.Update(300 + pause + 10));
        EXPECT_EQ(t.IdleLeft(), 0);
        EXPECT_EQ(t.Frame(), 0);
        // Then the frames run again from when the pause ended.
        EXPECT_TRUE(t.Update(300 + pause + 10 + 100));
        EXPECT_EQ(t.Frame(), 1);
    }
}

TEST(AnimTimeline, BackwardPlay)
{
    AnimTimeline t;
    t.Configure(4, 10, false, 0, 0);
    t.SetForward(false);
    EXPECT_EQ(t.FirstFrame(), 3);
    EXPECT_EQ(t.LastFrame(), 0);
    EXPECT_EQ(t.EndFrame(), -1);
    t.SetFrame(-1, 0);
    EXPECT_EQ(t.Frame(), 3);
    ASSERT_TRUE(t.Update(200));
    EXPECT_EQ(t.Frame(), 1);
    t.NextFrame(200);
    t.NextFrame(200);
    EXPECT_EQ(t.Frame(), 0); // stays on the last frame

    AnimTimeline looping;
    looping.Configure(4, 10, true, 0, 0);
    looping.SetForward(false);
    looping.SetFrame(-1, 0);
    ASSERT_TRUE(looping.Update(500)); // 3 - 5 = -2 wraps to 2
    EXPECT_EQ(looping.Frame(), 2);
    EXPECT_TRUE(looping.PassedOnce());
}

TEST(AnimTimeline, SetFrameRules)
{
    AnimTimeline once;
    once.Configure(4, 10, false, 0, 0);
    once.SetFrame(9, 5);
    EXPECT_EQ(once.Frame(), 3);
    EXPECT_EQ(once.FrameStart(), 5u);
    AnimTimeline looping;
    looping.Configure(4, 10, true, 0, 0);
    looping.SetFrame(9, 5);
    EXPECT_EQ(looping.Frame(), 1);
    looping.NextFrame(6);
    looping.NextFrame(6);
    looping.NextFrame(6);
    EXPECT_EQ(looping.Frame(), 0);
}

} // namespace
