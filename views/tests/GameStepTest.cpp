// The decision of a game against the computer as a table: game states
// (each hold, behind the end of the line or at it, each run asked for, the
// engine starting, set up, never started or given up, one replaced, a new
// one starting, a pending offer, a move still sliding)
// against what the engine must be doing, which clock runs and the words of
// the status line.

#include "views/GameStep.h"

#include "display/StringIds.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using RunOf = GameStep::Run;
using Mode = GameStep::Mode;
using Clock = GameStep::Clock;
using Ask = GameStepInput::Ask;
using Engine = GameStepInput::Engine;

// The person plays white against an engine on black, a few moves in, the
// engine set up and nothing holding the game; each row changes that.
GameStepInput Game(const std::function<void(GameStepInput &)> &change)
{
    GameStepInput in;
    in.whiteIsEngine = false;
    in.blackIsEngine = true;
    in.engine = Engine::kReady;
    in.engineRun = RunOf::kPlay;
    in.anyMove = true;
    change(in);
    return in;
}

void EngineToMove(GameStepInput &in) { in.whiteToMove = false; }

} // namespace

TEST(GameStepTest, WhatTheEngineTheClockAndTheStatusLineAreToldForEachStateOfTheGame)
{
    const struct Row {
        const char *name;
        std::function<void(GameStepInput &)> change;
        RunOf run;
        Mode mode;
        Clock clock;
        int words;
    } rows[] = {
        // The game goes on at the end of its line.
        {"the person to move", [](GameStepInput &) {}, RunOf::kPlay, Mode::kWait, Clock::kWhite, 0},
        {"the engine to move", EngineToMove, RunOf::kPlay, Mode::kThink, Clock::kBlack, IDS_VIEW_THINKING},
        {"the engine to move, still starting: its clock stands until it is told to think",
         [](GameStepInput &in) { EngineToMove(in), in.engine = Engine::kStarting; }, RunOf::kPlay, Mode::kThink,
         Clock::kNone, IDS_VIEW_THINKING},
        {"the first move not made yet: no clock", [](GameStepInput &in) { in.anyMove = false; }, RunOf::kPlay,
         Mode::kWait, Clock::kNone, 0},
        {"the person in check", [](GameStepInput &in) { in.check = true; }, RunOf::kPlay, Mode::kWait, Clock::kWhite,
         IDS_VIEW_CHECK},
        {"a draw offer waits for the engine's answer",
         [](GameStepInput &in) { EngineToMove(in), in.drawOffered = true; }, RunOf::kPlay, Mode::kThink, Clock::kBlack,
         IDS_VIEW_DRAWOFFERED},
        // Each hold: the engine halted (or let go), both clocks standing.
        {"paused on the engine's turn", [](GameStepInput &in) { EngineToMove(in), in.paused = true; }, RunOf::kPlay,
         Mode::kHalt, Clock::kNone, IDS_VIEW_PAUSED},
        {"paused with an offer standing", [](GameStepInput &in) { in.paused = true, in.drawOffered = true; },
         RunOf::kPlay, Mode::kHalt, Clock::kNone, IDS_VIEW_PAUSED},
        {"a dialog open", [](GameStepInput &in) { EngineToMove(in), in.dialog = true; }, RunOf::kPlay, Mode::kHalt,
         Clock::kNone, 0},
        {"the players edited", [](GameStepInput &in) { in.dialog = true, in.editing = true; }, RunOf::kNone,
         Mode::kHalt, Clock::kNone, 0},
        {"a position set up", [](GameStepInput &in) { in.settingUp = true; }, RunOf::kNone, Mode::kHalt, Clock::kNone,
         0},
        {"the program out of sight", [](GameStepInput &in) { EngineToMove(in), in.away = true; }, RunOf::kNone,
         Mode::kHalt, Clock::kNone, 0},
        // Behind the end of the line the moves are gone through.
        {"behind the end, the engine to move", [](GameStepInput &in) { EngineToMove(in), in.behind = true; },
         RunOf::kPlay, Mode::kHalt, Clock::kNone, IDS_VIEW_GOINGTHROUGH},
        {"behind the end, the person to move", [](GameStepInput &in) { in.behind = true; }, RunOf::kPlay, Mode::kHalt,
         Clock::kNone, IDS_VIEW_GOINGTHROUGH},
        {"behind the end and paused", [](GameStepInput &in) { in.behind = true, in.paused = true; }, RunOf::kPlay,
         Mode::kHalt, Clock::kNone, IDS_VIEW_PAUSED},
        {"behind the end in check", [](GameStepInput &in) { in.behind = true, in.check = true; }, RunOf::kPlay,
         Mode::kHalt, Clock::kNone, IDS_VIEW_GOINGTHROUGH},
        // A hint or advice serves the position shown of a game that goes on.
        {"a hint asked, announced after a moment",
         [](GameStepInput &in) { in.ask = Ask::kHint, in.engineRun = RunOf::kHint, in.hintTakesTime = true; },
         RunOf::kHint, Mode::kWait, Clock::kWhite, IDS_VIEW_HINTSEARCH},
        {"a hint asked, not announced at once",
         [](GameStepInput &in) { in.ask = Ask::kHint, in.engineRun = RunOf::kHint; }, RunOf::kHint, Mode::kWait,
         Clock::kWhite, 0},
        // A hold keeps it searching (the pause says so first); a hold
        // that lets every engine go lets its engine go too.
        {"a hint asked, then paused",
         [](GameStepInput &in) {
             in.ask = Ask::kHint, in.engineRun = RunOf::kHint, in.hintTakesTime = true, in.paused = true;
         },
         RunOf::kHint, Mode::kHalt, Clock::kNone, IDS_VIEW_PAUSED},
        {"a hint asked, then a question over the game",
         [](GameStepInput &in) {
             in.ask = Ask::kHint, in.engineRun = RunOf::kHint, in.hintTakesTime = true, in.dialog = true;
         },
         RunOf::kHint, Mode::kHalt, Clock::kNone, IDS_VIEW_HINTSEARCH},
        {"a hint asked, then the program out of sight", [](GameStepInput &in) { in.ask = Ask::kHint, in.away = true; },
         RunOf::kNone, Mode::kHalt, Clock::kNone, 0},
        {"a hint asked in a game decided", [](GameStepInput &in) { in.ask = Ask::kHint, in.decided = true; },
         RunOf::kPlay, Mode::kHalt, Clock::kNone, 0},
        {"a hint asked, then a step back",
         [](GameStepInput &in) { in.ask = Ask::kHint, in.hintTakesTime = true, in.behind = true; }, RunOf::kPlay,
         Mode::kHalt, Clock::kNone, IDS_VIEW_GOINGTHROUGH},
        {"advice asked", [](GameStepInput &in) { in.ask = Ask::kAdvice, in.engineRun = RunOf::kAdvice; },
         RunOf::kAdvice, Mode::kWait, Clock::kWhite, 0},
        {"advice asked in a game decided", [](GameStepInput &in) { in.ask = Ask::kAdvice, in.decided = true; },
         RunOf::kPlay, Mode::kHalt, Clock::kNone, 0},
        // An engine that never started, or was given up.
        {"no engine, its side to move", [](GameStepInput &in) { EngineToMove(in), in.engine = Engine::kGone; },
         RunOf::kPlay, Mode::kThink, Clock::kNone, IDS_VIEW_NOENGINE},
        {"no engine, the person to move", [](GameStepInput &in) { in.engine = Engine::kGone; }, RunOf::kPlay,
         Mode::kWait, Clock::kWhite, 0},
        // The end of the game says it all.
        {"decided", [](GameStepInput &in) { EngineToMove(in), in.decided = true; }, RunOf::kPlay, Mode::kHalt,
         Clock::kNone, 0},
        // Two people at the board: an analysis only while the thinking page shows.
        {"two people",
         [](GameStepInput &in) { in.blackIsEngine = false, in.engine = Engine::kNone, in.engineRun = RunOf::kNone; },
         RunOf::kNone, Mode::kAnalyse, Clock::kWhite, 0},
        {"two people, the thinking page shown",
         [](GameStepInput &in) { in.blackIsEngine = false, in.thinkingPage = true; }, RunOf::kPlay, Mode::kAnalyse,
         Clock::kWhite, 0},
        {"two people going through the moves",
         [](GameStepInput &in) { in.blackIsEngine = false, in.thinkingPage = true, in.behind = true; }, RunOf::kPlay,
         Mode::kAnalyse, Clock::kNone, IDS_VIEW_GOINGTHROUGH},
        // Two engines: the one to move thinks, once the move before has landed.
        {"two engines", [](GameStepInput &in) { in.whiteIsEngine = true; }, RunOf::kPlay, Mode::kThink, Clock::kWhite,
         IDS_VIEW_THINKING},
        // A slide matters only where the side after it would think: towards
        // the person's turn it is the person to move, as above.
        {"two engines, the last move still sliding",
         [](GameStepInput &in) { in.whiteIsEngine = true, in.sliding = true; }, RunOf::kPlay, Mode::kWait,
         Clock::kWhite, 0},
        // An engine that runs and is not the one wanted is replaced: its end
        // and the new one's start are charged to nobody.
        {"two engines, the sides switched: the engine set up for the players before",
         [](GameStepInput &in) { in.whiteIsEngine = true, in.engineFits = false; }, RunOf::kPlay, Mode::kThink,
         Clock::kNone, IDS_VIEW_THINKING},
        {"the engine to move, its engine set up without the thinking lines now wanted",
         [](GameStepInput &in) { EngineToMove(in), in.thinkingPage = true, in.engineFits = false; }, RunOf::kPlay,
         Mode::kThink, Clock::kNone, IDS_VIEW_THINKING},
        {"the person to move, the engine set up for other players", [](GameStepInput &in) { in.engineFits = false; },
         RunOf::kPlay, Mode::kWait, Clock::kNone, 0},
        {"a hint asked: the playing engine gives way", [](GameStepInput &in) { in.ask = Ask::kHint; }, RunOf::kHint,
         Mode::kWait, Clock::kNone, 0},
        {"the hint answered: its engine gives way to the playing one",
         [](GameStepInput &in) { in.engineRun = RunOf::kHint; }, RunOf::kPlay, Mode::kWait, Clock::kNone, 0},
        // Nor while the new engine starts and is set up: the person's clock
        // waits for it as the engine's side does.
        {"a hint asked, its engine starting",
         [](GameStepInput &in) { in.ask = Ask::kHint, in.engine = Engine::kStarting, in.engineRun = RunOf::kHint; },
         RunOf::kHint, Mode::kWait, Clock::kNone, 0},
        {"the person to move, the playing engine starting (after a hint, back in sight)",
         [](GameStepInput &in) { in.engine = Engine::kStarting; }, RunOf::kPlay, Mode::kWait, Clock::kNone, 0},
        {"two people, the thinking page's engine starting",
         [](GameStepInput &in) { in.blackIsEngine = false, in.thinkingPage = true, in.engine = Engine::kStarting; },
         RunOf::kPlay, Mode::kAnalyse, Clock::kNone, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const GameStepInput in = Game(row.change);
        const GameStep step = DecideGameStep(in);
        EXPECT_EQ(step.run, row.run);
        if (step.run != RunOf::kNone) {
            EXPECT_EQ(step.mode, row.mode);
        }
        EXPECT_EQ(step.clock, row.clock);
        EXPECT_EQ(step.words, row.words);
        // The engine is told to think exactly in a game that goes on, with
        // the engine's side to move and no move sliding; "Thinking..." is
        // said only then.
        EXPECT_EQ(step.mode == Mode::kThink, step.goesOn && in.EngineToMove() && !in.sliding);
        if (step.words == IDS_VIEW_THINKING) {
            EXPECT_TRUE(step.run == RunOf::kPlay && step.mode == Mode::kThink);
        }
        // No clock runs while the engine is replaced or a new one starts.
        if (step.replacesEngine || in.engine == Engine::kStarting) {
            EXPECT_EQ(step.clock, Clock::kNone);
        }
    }
}
