#pragma once

// What the adventure's battle needs of its engine at this moment, decided
// from the battle alone (the game against the computer has the same shape
// in GameStep.h, whose run and mode it shares).
//
// The battle view reads itself into a BattleStepInput after every move,
// artifact, engine event and frame, and DecideBattleStep says which engine
// run it wants (none, the playing one, or a hint for the player), what the
// playing engine does with the game (think, wait for the player, or stay
// halted), whether the clock of the side to move runs and whether
// "Finding a hint..." shows. The view then tells the engine only the
// difference (CEngineGame::Follow), so the battle's commands and artifacts
// change the battle alone and never speak to whatever engine happens to
// run.
//
// A hint is asked for one position of one battle: it stands while the
// player is to move in that position, and goes with it (a takeback, a
// move, an artifact that changes the board).
//
// The clocks run as in the game against the computer: from the battle's
// first move on, the player's on his move, the opponent's from the moment
// its engine is told to think ("go", or the player's move it answers)
// until its move; so a new engine (after a board edit) costs its side
// nothing while it starts. No clock runs while an engine is replaced: the
// old one's end (decided before it is ended) and the new one's start are
// charged to nobody, the player's hint engine's neither. The Sandglass
// holds the clocks for the rest of the player's turn: they run again once
// he has moved (or an artifact has taken his move, the opponent's from its
// engine's "go").
//
// While the leave question is open the battle stands: its engine is halted
// in force mode (a move it had on its way is taken back from its game) and
// no clock runs; No lets it go on as it stood, the opponent told to think
// again when it is to move. A hint asked goes on searching meanwhile (it
// is the player's, and is shown once no box covers it).

#include "views/GameStep.h"

class BattleStepInput {
public:
    bool answered = true;     // the player's colour is known
    bool ended = false;       // a verdict ended the battle (no engine any more)
    bool decided = false;     // the game takes no more moves
    bool personToMove = true; // after the opponent's move that still slides
    bool befuddled = false;   // the opponent's next move is a random one
    // A hint asked for the position shown and not answered yet.
    bool hintAsked = false;
    // The hint run has searched the position shown for more than a moment.
    bool hintTakesTime = false;
    // The side to move in the game (not counting a move still sliding).
    bool playerToMove = true;
    // A move was made in this battle: the clocks have started.
    bool clocksStarted = false;
    // The Sandglass holds the clocks for the rest of the player's turn.
    bool clocksHeld = false;
    // The leave question is open: the battle stands (its engine halted,
    // no clock running) until it is answered.
    bool held = false;
    // The playing engine was told to think and has not moved yet.
    bool engineThinks = false;
    // An engine runs (started, set up or not); the run it was started for;
    // whether it was set up yet; and whether it serves this battle as it
    // stands (a playing one set up for this start of the battle, or not set
    // up yet; a hint's for the position of the hint asked).
    bool engineRuns = false;
    GameStep::Run engineRun = GameStep::Run::kNone;
    bool engineSetUp = false;
    bool engineFits = true;
};

class BattleStep {
public:
    GameStep::Run run = GameStep::Run::kNone;    // kNone, kPlay or kHint
    GameStep::Mode mode = GameStep::Mode::kHalt; // kHalt, kWait or kThink
    bool hintNotice = false;                     // "Finding a hint..."
    bool clockRuns = false;                      // the clock of the side to move runs
    // The engine that runs is not the run wanted, or does not fit the
    // battle: it is ended (and the run wanted started in its place).
    bool replacesEngine = false;
};

BattleStep DecideBattleStep(const BattleStepInput &in);
