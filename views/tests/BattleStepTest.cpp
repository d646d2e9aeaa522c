// The decision of the adventure's battle as a table: battle states (the
// colour not chosen yet, a verdict, a game decided, the player's turn and
// the opponent's, its move still sliding, the Sandglass, Befuddle, a hint
// asked, announced, answered, its engine starting, an engine that runs for
// another run or another start of the battle, none running, the leave
// question open over the battle) against the engine run wanted, what the
// playing engine does, whether the clock of the side to move runs, whether
// "Finding a hint..." shows and whether the engine that runs is replaced.
// Each row turns on the one input it changes: a decision that ignored that
// input fails the row.

#include "views/BattleStep.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using RunOf = GameStep::Run;
using Mode = GameStep::Mode;

// The player's turn in a battle under way: a move made, its playing engine
// set up for this start of the battle; each row changes that.
BattleStepInput Battle(const std::function<void(BattleStepInput &)> &change)
{
    BattleStepInput in;
    in.clocksStarted = true;
    in.engineRuns = true;
    in.engineRun = RunOf::kPlay;
    in.engineSetUp = true;
    change(in);
    return in;
}

// The opponent's turn, its engine told to think.
void OpponentThinks(BattleStepInput &in) { in.personToMove = false, in.playerToMove = false, in.engineThinks = true; }

// The player asked a hint for the position shown; its engine searches it.
void HintSearched(BattleStepInput &in) { in.hintAsked = true, in.engineRun = RunOf::kHint; }

} // namespace

TEST(BattleStepTest, WhatTheEngineAndTheClockAreToldForEachStateOfTheBattle)
{
    const struct Row {
        const char *name;
        std::function<void(BattleStepInput &)> change;
        RunOf run;
        Mode mode;
        bool clockRuns;
        bool hintNotice;
        bool replacesEngine;
    } rows[] = {
        // The battle goes on: the side to move has its clock.
        {"the player to move", [](BattleStepInput &) {}, RunOf::kPlay, Mode::kWait, true, false, false},
        {"the opponent thinks", OpponentThinks, RunOf::kPlay, Mode::kThink, true, false, false},
        {"the opponent to move, its engine not told to think yet: its clock waits for the word",
         [](BattleStepInput &in) { OpponentThinks(in), in.engineThinks = false; }, RunOf::kPlay, Mode::kThink, false,
         false, false},
        {"the opponent's move still slides: neither clock runs until it lands",
         [](BattleStepInput &in) { in.playerToMove = false; }, RunOf::kPlay, Mode::kWait, false, false, false},
        {"no move made yet: no clock runs", [](BattleStepInput &in) { in.clocksStarted = false; }, RunOf::kPlay,
         Mode::kWait, false, false, false},
        // The Sandglass holds the rest of the player's turn, not the opponent's.
        {"the Sandglass on the player's turn", [](BattleStepInput &in) { in.clocksHeld = true; }, RunOf::kPlay,
         Mode::kWait, false, false, false},
        {"the Sandglass used, the player has moved: the opponent's clock runs",
         [](BattleStepInput &in) { OpponentThinks(in), in.clocksHeld = true; }, RunOf::kPlay, Mode::kThink, true, false,
         false},
        // Befuddled, the opponent never thinks: its next move is a random one.
        {"befuddled, the player to move", [](BattleStepInput &in) { in.befuddled = true; }, RunOf::kPlay, Mode::kHalt,
         true, false, false},
        // No engine before the colour is chosen, none after a verdict.
        {"the colour not chosen yet",
         [](BattleStepInput &in) {
             in.answered = false, in.clocksStarted = false, in.engineRuns = false, in.engineRun = RunOf::kNone;
         },
         RunOf::kNone, Mode::kHalt, false, false, false},
        {"a verdict: the engine that runs is ended", [](BattleStepInput &in) { in.ended = true; }, RunOf::kNone,
         Mode::kHalt, false, false, true},
        {"decided: the engine halted, no clock", [](BattleStepInput &in) { OpponentThinks(in), in.decided = true; },
         RunOf::kPlay, Mode::kHalt, false, false, false},
        // A hint serves the player's turn in the position it was asked for.
        {"a hint searched, announced after a moment",
         [](BattleStepInput &in) { HintSearched(in), in.hintTakesTime = true; }, RunOf::kHint, Mode::kWait, true, true,
         false},
        {"a hint searched, not announced at once", HintSearched, RunOf::kHint, Mode::kWait, true, false, false},
        {"a hint asked in a battle decided: no hint run",
         [](BattleStepInput &in) { in.hintAsked = true, in.hintTakesTime = true, in.decided = true; }, RunOf::kPlay,
         Mode::kHalt, false, false, false},
        {"a hint asked, the opponent's turn: no hint run",
         [](BattleStepInput &in) { OpponentThinks(in), in.hintAsked = true, in.hintTakesTime = true; }, RunOf::kPlay,
         Mode::kThink, true, false, false},
        // An engine that runs and is not the one wanted is replaced, and no
        // clock runs while one ends and the next starts.
        {"a hint asked: the playing engine gives way", [](BattleStepInput &in) { in.hintAsked = true; }, RunOf::kHint,
         Mode::kWait, false, false, true},
        {"the hint answered: its engine gives way to the playing one",
         [](BattleStepInput &in) { in.engineRun = RunOf::kHint; }, RunOf::kPlay, Mode::kWait, false, false, true},
        {"a hint asked for another position: the hint engine of the one before gives way",
         [](BattleStepInput &in) { HintSearched(in), in.engineFits = false; }, RunOf::kHint, Mode::kWait, false, false,
         true},
        {"the player to move, the engine set up for the battle before a board edit",
         [](BattleStepInput &in) { in.engineFits = false; }, RunOf::kPlay, Mode::kWait, false, false, true},
        {"the opponent to move, the engine set up for the battle before a board edit",
         [](BattleStepInput &in) { OpponentThinks(in), in.engineFits = false; }, RunOf::kPlay, Mode::kThink, false,
         false, true},
        // Nor while a new engine starts and is set up: the player's clock
        // waits for it as the opponent's does.
        {"the player to move, the playing engine starting", [](BattleStepInput &in) { in.engineSetUp = false; },
         RunOf::kPlay, Mode::kWait, false, false, false},
        {"a hint searched, its engine starting",
         [](BattleStepInput &in) { HintSearched(in), in.hintTakesTime = true, in.engineSetUp = false; }, RunOf::kHint,
         Mode::kWait, false, true, false},
        // The leave question holds the battle: the engine halted, no clock
        // running, whoever is to move; the player's hint searches on.
        {"the leave question on the player's turn", [](BattleStepInput &in) { in.held = true; }, RunOf::kPlay,
         Mode::kHalt, false, false, false},
        {"the leave question while the opponent thinks",
         [](BattleStepInput &in) { OpponentThinks(in), in.held = true; }, RunOf::kPlay, Mode::kHalt, false, false,
         false},
        {"the leave question over a hint searched: its engine stays and its notice shows",
         [](BattleStepInput &in) { HintSearched(in), in.hintTakesTime = true, in.held = true; }, RunOf::kHint,
         Mode::kHalt, false, true, false},
        // No engine runs (none started yet, or every start failed): nothing
        // to replace, and the player's turn is his.
        {"no engine runs",
         [](BattleStepInput &in) { in.engineRuns = false, in.engineRun = RunOf::kNone, in.engineSetUp = false; },
         RunOf::kPlay, Mode::kWait, true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const BattleStepInput in = Battle(row.change);
        const BattleStep step = DecideBattleStep(in);
        EXPECT_EQ(step.run, row.run);
        if (step.run != RunOf::kNone) {
            EXPECT_EQ(step.mode, row.mode);
        }
        EXPECT_EQ(step.clockRuns, row.clockRuns);
        EXPECT_EQ(step.hintNotice, row.hintNotice);
        EXPECT_EQ(step.replacesEngine, row.replacesEngine);
        // "Finding a hint..." only while the hint run is wanted; no clock
        // while the engine is replaced or a new one starts.
        if (step.hintNotice) {
            EXPECT_EQ(step.run, RunOf::kHint);
        }
        if (step.replacesEngine || (in.engineRuns && !in.engineSetUp)) {
            EXPECT_FALSE(step.clockRuns);
        }
    }
}
