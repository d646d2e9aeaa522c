// The decision of the adventure's battle: its engine run, what the playing
// engine does, and the hint's notice (see the header).

#include "views/BattleStep.h"

BattleStep DecideBattleStep(const BattleStepInput &in)
{
    BattleStep step;
    // No engine before the player chose a colour, nor after a verdict.
    if (in.answered && !in.ended) {
        const bool goesOn = !in.decided;
        // The hint searches the player's move in the position it was asked
        // for; the playing engine waits in the meantime (it is started anew,
        // from the game, once the hint is answered or has gone).
        step.run = goesOn && in.personToMove && in.hintAsked ? GameStep::Run::kHint : GameStep::Run::kPlay;
        // A befuddled opponent does not think: its next move is a random one,
        // which it is given as it is given the player's.
        if (!goesOn || in.befuddled || in.held)
            step.mode = GameStep::Mode::kHalt;
        else
            step.mode = in.personToMove ? GameStep::Mode::kWait : GameStep::Mode::kThink;
        step.hintNotice = step.run == GameStep::Run::kHint && in.hintTakesTime;
    }
    step.replacesEngine = in.engineRuns && (in.engineRun != step.run || !in.engineFits);
    // The player's clock runs on his move unless the Sandglass holds it, or
    // an engine is started (his hint's, or the playing one after it); the
    // opponent's only while its engine thinks: not while a new engine
    // starts, nor while its move slides. None runs while an engine is
    // replaced, nor while the battle stands under the leave question.
    const bool engineStarts = step.replacesEngine || (in.engineRuns && !in.engineSetUp);
    const bool sideRuns = !engineStarts && (in.playerToMove ? !in.clocksHeld : in.engineThinks);
    step.clockRuns = step.run != GameStep::Run::kNone && !in.decided && !in.held && in.clocksStarted && sideRuns;
    return step;
}
