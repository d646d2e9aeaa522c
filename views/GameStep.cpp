// The decision of a game against the computer: its engine, its clock and
// its status words (see the header).

#include "views/GameStep.h"

#include "display/StringIds.h"

namespace {

using Ask = GameStepInput::Ask;
using Engine = GameStepInput::Engine;

GameStep::Run RunWanted(const GameStepInput &in)
{
    // The players' edit, the set-up palette and the program out of sight
    // go on without an engine; a new one is set up from the game after.
    if (in.editing || in.settingUp || in.away)
        return GameStep::Run::kNone;
    // A hint or advice serves the position shown of a game not decided: it
    // is asked there, and searches on while the pause, a dialog or a
    // question holds the game (the view keeps the answer until the game
    // goes on, and lets go of an ask whose position went).
    const bool serves = !in.decided && !in.behind;
    if (serves && in.ask == Ask::kHint)
        return GameStep::Run::kHint;
    if (serves && in.ask == Ask::kAdvice)
        return GameStep::Run::kAdvice;
    if (in.whiteIsEngine || in.blackIsEngine || in.thinkingPage)
        return GameStep::Run::kPlay;
    return GameStep::Run::kNone;
}

GameStep::Mode ModeWanted(const GameStepInput &in, bool goesOn)
{
    if (!in.whiteIsEngine && !in.blackIsEngine)
        return GameStep::Mode::kAnalyse;
    if (!goesOn)
        return GameStep::Mode::kHalt;
    // The engine's move is thought from the game it is played into: the
    // next one only once the last has landed (its side's clock runs then).
    return in.EngineToMove() && !in.sliding ? GameStep::Mode::kThink : GameStep::Mode::kWait;
}

int WordsFor(const GameStepInput &in, const GameStep &step)
{
    if (in.decided)
        return 0; // the end of the game says it all
    // The pause command says so first: a hint searching under it is told
    // once the game goes on again.
    if (in.paused)
        return IDS_VIEW_PAUSED;
    if (step.run == GameStep::Run::kHint && in.hintTakesTime)
        return IDS_VIEW_HINTSEARCH;
    if (in.behind)
        return IDS_VIEW_GOINGTHROUGH;
    if (in.drawOffered)
        return IDS_VIEW_DRAWOFFERED;
    if (in.check)
        return IDS_VIEW_CHECK;
    if (in.EngineToMove() && in.engine == Engine::kGone)
        return IDS_VIEW_NOENGINE;
    if (step.mode == GameStep::Mode::kThink && step.run == GameStep::Run::kPlay)
        return IDS_VIEW_THINKING;
    return 0;
}

} // namespace

GameStep DecideGameStep(const GameStepInput &in)
{
    GameStep step;
    step.goesOn = !in.Held() && !in.decided && !in.behind;
    step.run = RunWanted(in);
    step.mode = ModeWanted(in, step.goesOn);
    const bool engineRuns = in.engine == Engine::kStarting || in.engine == Engine::kReady;
    step.replacesEngine =
        engineRuns && (in.engineRun != step.run || (step.run == GameStep::Run::kPlay && !in.engineFits));
    // The clock of the side to move runs from the first move on in a game
    // that goes on; an engine's side from the moment its engine is set up
    // for the game (it is told to think then), never while none can be.
    // Nobody's clock runs while an engine is replaced: neither while the old
    // one ends nor while the new one (a hint's, advice's or the playing one)
    // starts and is set up.
    const bool engineStarts = step.replacesEngine || in.engine == Engine::kStarting;
    const bool sideCanPlay = !engineStarts && (!in.EngineToMove() || in.engine == Engine::kReady);
    if (step.goesOn && in.anyMove && sideCanPlay)
        step.clock = in.whiteToMove ? GameStep::Clock::kWhite : GameStep::Clock::kBlack;
    step.words = WordsFor(in, step);
    return step;
}
