/*
 * Runs a location's lesson as a challenge and turns its end into a verdict. Create finds the
 * script through the scenario's challenge, sets up board and panel and then starts the script; the
 * end of the script or a confirmed exit leads to ReportScore. That lets the challenge judge the
 * score, and a plain pass is reported to the parent at once while other verdicts show a result.
 * Two flags keep this to one judgement and one report.
 */
#include "training/TutorialView.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/ChallengeProgress.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "training/TutorialControl.h"
#include "ui/controls/ButtonPanel.h"

namespace {

// Texts of the string table for the verdicts the view names.
int ResultTextEntry(int verdict)
{
    switch (verdict) {
    case ChallengeFinished:
    case ChallengePointsReached:
    case ChallengeTooFewPoints: return IDS_CHALLENGE_VERDICTFIRST + verdict;
    default: return IDS_CHALLENGE_VERDICTFIRST;
    }
}

} // namespace

CTutorialView::CTutorialView(CDisplay *display) : CTutorialViewBase(display), CArtifactPlay(this)
{
    SetType(kPaneTutorialView);
    SetId(kViewId);
}

int CTutorialView::Create(ScenarioClass *scenario, CIniFile *locationIni)
{
    m_scenario = scenario;
    // A null scenario or a challenge of another class both end up as a null file name, which the
    // check below turns into a return of 0.
    auto *challenge = scenario ? dynamic_cast<TutorialChallengeClass *>(scenario->GetLocationChallenge()) : nullptr;
    const char *file = challenge ? challenge->GetTutorialFile() : nullptr;
    if (!file || !*file)
        return 0;
    const std::string path = ScriptPathOf(file);

    std::string backdrop = kDefaultBackdrop;
    LocationClass *location = scenario->GetCurrentLocation();
    if (locationIni && location && location->GetNickname())
        backdrop = locationIni->GetString(location->GetNickname(), "Background", kDefaultBackdrop);
    // The suffix goes on whichever backdrop was chosen; the default becomes SmRoomWarm_noboard.
    backdrop += "_noboard";

    std::string board, pieces;
    ReadTutorialSet(&board, &pieces);
    SetViewSettings(kSection, CTacticalViewSettings::k2d, backdrop.c_str(), board.c_str(), pieces.c_str());
    CreateBoard(&m_model);
    LoadBackdrop(nullptr);
    PlaceBoard();
    if (!MakePanel(kPanelId))
        return 0;
    const char *name = challenge->GetDisplayName();
    m_panel->SetHeading(name && *name ? name : "");
    LoadScript(path);
    StartScript();

    CreatePanel("TacticalTutorialPanel");
    if (SidePanel())
        SidePanel()->RemoveButton(kBoardStyleButton);
    Windows().CreateArtifactControl(scenario, Panel());
    LoadMusic(scenario, locationIni);
    return 1;
}

void CTutorialView::ReportScore(int abandoned)
{
    if (m_judged)
        return;
    // Set before judging, so that a further call, even one made while the result is being shown,
    // does nothing.
    m_judged = true;
    ChallengeClass *challenge = m_scenario ? m_scenario->GetCurrentChallenge() : nullptr;
    ChallengeProgressClass record;
    record.board.Initialize();
    if (abandoned)
        record.abandoned = 1;
    else
        record.attempted = 1;
    record.score = m_tutor.Score();
    record.playerColour = 3;
    // Without a current challenge the lesson counts as given up, so the parent still gets a
    // report.
    m_verdict = challenge ? int(challenge->Evaluate(record)) : int(ChallengeGivenUp);
    const int passed = IsChallengePassed(m_verdict) ? 1 : 0;

    // A passed lesson goes straight back to the parent, with no result music or text.
    if (m_verdict == ChallengeTutorialPassed) {
        ReportToParent(1);
        return;
    }
    if (m_verdict == ChallengeGivenUp)
        ReportToParent(0);

    Music().StartResult(passed);
    const char *text = CDisplay::GetString(ResultTextEntry(m_verdict));
    ShowChallengeResult(passed, text ? text : "");
}

void CTutorialView::ReportToParent(int result)
{
    if (m_reported)
        return;
    m_reported = true;
    CTacticalView::ReportToParent(result);
}

// Goes through the once-only report; the base class version would post to the parent on every
// call.
void CTutorialView::OnScriptError() { ReportToParent(0); }

int CTutorialView::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.wParam == kArtifactControlId) {
        const int index = int(event.lParam);
        // Pressing the artifact that is already pending ends artifact mode; another index selects
        // that artifact instead.
        if (PendingArtifact() != -1 && PendingArtifact() == index)
            EndArtifactMode(1, 1);
        else
            SelectArtifact(index, 1);
        return CTacticalView::ReceiveEvent(event);
    }
    if (event.message == kExitQuestionId && event.lParam == IDYES) {
        // Judged first, so the verdict is already set when CTacticalView gets the answer.
        ReportScore(1);
        return CTacticalView::ReceiveEvent(event);
    }
    return CTutorialViewBase::ReceiveEvent(event);
}

int CTutorialView::OnTimer(const PaneEvent &event)
{
    // Calls CTacticalView directly: the OnTimer of CTutorialViewBase also ticks the interpreter,
    // which would then run twice per tick with the call below.
    CTacticalView::OnTimer(event);
    if (m_panel)
        Post(m_panel, event.message, event.wParam, event.lParam);
    m_tutor.OnTimer();
    return 0;
}
