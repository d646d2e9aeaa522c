// What holds a game still: the pause command, a dialog and the set-up
// palette, and which of them lets the clock run again.

#include "views/GameHold.h"

#include "chess/ChessModel.h"
#include "enginelink/EngineGame.h"
#include "views/tests/PlayedMoves.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Plays short sequences of holds and releases over a game whose clock runs or already stands, then
// checks two results: whether the model is paused and whether the hold counts it as the player's
// own pause. Each step stands for one CGameHold call, made in the switch below. The two results
// are separate because a clock can stand without the player having paused.
enum class Step { kPause, kOpenDialog, kCloseDialog, kOpenSetup, kCloseSetup, kRelease };

uint32_t Tick() { return 5000; }

} // namespace

TEST(GameHoldTest, EachHoldLetsGoOnlyOfWhatItStopped)
{
    struct Case {
        const char *name;
        bool clockStopped; // before the steps (going back through the moves stops it)
        std::vector<Step> steps;
        bool paused;
        bool userPaused;
    };
    using S = Step;
    // In the second case the pause stops the clock, so the dialog finds nothing to stop and its
    // closing must start nothing: both flags stay true.
    const Case cases[] = {
        {"a dialog over a running game", false, {S::kOpenDialog, S::kCloseDialog}, false, false},
        {"a dialog over a paused game", false, {S::kPause, S::kOpenDialog, S::kCloseDialog}, true, true},
        {"a dialog over a clock already stopped", true, {S::kOpenDialog, S::kCloseDialog}, true, false},
        {"a dialog closing that stopped nothing", true, {S::kCloseDialog}, true, false},
        {"the set-up palette over a running game", false, {S::kOpenSetup, S::kCloseSetup}, false, false},
        {"the set-up palette over a paused game", false, {S::kPause, S::kOpenSetup, S::kCloseSetup}, true, true},
        {"the set-up palette over a clock already stopped", true, {S::kOpenSetup, S::kCloseSetup}, true, false},
        {"the pause command twice", false, {S::kPause, S::kPause}, false, false},
        {"the pause command runs a stopped clock", true, {S::kPause}, false, false},
        {"a game taken over while a dialog is open",
         false,
         {S::kOpenDialog, S::kRelease, S::kCloseDialog},
         true,
         false},
        {"a game taken over in a pause", false, {S::kPause, S::kRelease}, true, false},
    };
    // The tick source is static and so shared by all timers; it is taken out again after the loop.
    CGameTimer::SetTickSource(Tick);
    for (const Case &c : cases) {
        CChessModel model;
        // The clock runs from the first move on.
        ASSERT_TRUE(PlayMovesFromStart(model, {"e2e4"}));
        model.Pause(c.clockStopped ? 1 : 0);
        // Confirms the starting state, so a wrong end state is down to the steps.
        ASSERT_EQ(model.IsPaused() != 0, c.clockStopped) << c.name;
        // Model, engine and hold are new for each case, so no pause carries over.
        CEngineGame engine;
        CGameHold hold(
            model, engine, [] { return true; }, [] {});
        for (Step step : c.steps) {
            switch (step) {
            case S::kPause: hold.TogglePause(); break;
            case S::kOpenDialog: hold.StopForDialog(); break;
            case S::kCloseDialog: hold.ResumeAfterDialog(); break;
            case S::kOpenSetup: hold.StopForSetup(); break;
            case S::kCloseSetup: hold.ResumeAfterSetup(); break;
            case S::kRelease: hold.Release(); break;
            }
        }
        EXPECT_EQ(model.IsPaused() != 0, c.paused) << c.name;
        EXPECT_EQ(hold.UserPaused(), c.userPaused) << c.name;
    }
    CGameTimer::SetTickSource(nullptr);
}
