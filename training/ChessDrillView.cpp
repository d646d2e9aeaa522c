#include "training/ChessDrillView.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "views/ArtifactControl.h"

CChessDrillView::CChessDrillView(CDisplay *display)
    : CDrillView(display, kMessageBoxId, kStatusLayout), CArtifactPlay(this)
{
    SetId(kViewId);
}

DrillChallengeTerms CChessDrillView::TermsOf(const DrillChallengeClass &challenge)
{
    DrillChallengeTerms terms;
    terms.kind = challenge.drillKind;
    terms.colour = challenge.humanColor;
    terms.piece = challenge.movingPiece;
    terms.count = challenge.GetRepeats();
    terms.timeLimit = challenge.GetTargetSeconds();
    terms.penaltySeconds = challenge.timePenalty;
    return terms;
}

int CChessDrillView::Create(ScenarioClass *scenario, DrillChallengeClass *challenge, CIniFile *locationIni)
{
    if (!scenario || !challenge)
        return 0;
    const DrillChallengeTerms terms = TermsOf(*challenge);
    if (!terms.IsValid())
        return 0;
    m_scenario = scenario;
    m_challenge = challenge;
    // A full-screen view, whoever made it.
    MoveTo(0, 0);
    if (Display())
        SetPaneSize(Display()->Width(), Display()->Height());
    auto session = std::make_unique<AdventureDrillSession>(Host(), Store(), terms);
    m_drills = session.get();
    SetSession(std::move(session));

    BuildRoom(kSection, &m_drills->Model(), scenario, locationIni, kDefaultBackdrop, terms.colour);
    CreateChallengeBox(scenario);
    Windows().CreateArtifactControl(scenario);
    OpenStore();
    if (!CreateDrillStatusControl())
        return 0;
    m_drills->UpdateStatus();
    LoadMusic(scenario, locationIni);
    return 1;
}

int CChessDrillView::BaseTick(const PaneEvent &event)
{
    // The board's slides and the side panel stand still while the
    // application is in the background.
    if (!IsAppActive())
        return 0;
    return CTacticalView::OnTimer(event);
}

void CChessDrillView::Pause(int on)
{
    m_paused = on != 0;
    KeepClockHeld();
}

void CChessDrillView::AskToLeave()
{
    if (!Bar().AskToLeave(kExitQuestionId))
        return; // another box is open: nothing was asked, nothing stands
    m_leaveAsked = true;
    KeepClockHeld();
}

void CChessDrillView::OnLeaveAnswered(bool yes)
{
    // Yes: the challenge is given up and the view goes. No: the drill goes
    // on, its clock from where it stood.
    if (yes) {
        CTacticalView::OnLeaveAnswered(yes);
        return;
    }
    m_leaveAsked = false;
    KeepClockHeld();
}

void CChessDrillView::KeepClockHeld()
{
    if (m_drills)
        m_drills->Pause(m_paused || m_leaveAsked ? 1 : 0);
}

int CChessDrillView::UseTimeSlowerArtifact(int) { return m_drills ? m_drills->UseTimeSlower() : 0; }

int CChessDrillView::UseAutoWinArtifact(int)
{
    PostToParent(Id(), 1, 0);
    return 1;
}

void CChessDrillView::ReportResult(int reason)
{
    const int passed = reason == AdventureDrillSession::kPassed;
    Music().StartResult(passed);
    ShowChallengeResult(passed, CDisplay::GetString(passed ? kPassedEntry : kFailedEntry));
}

int CChessDrillView::OnDrillChar(const PaneEvent &event)
{
    // Escape closes what is open on top (a menu, then a message), then asks
    // as the Exit button does: the challenge is given up only on Yes.
    const bool escape = (event.wParam & 0xFF) == 27;
    if (escape && Bar().CloseOpenMenu())
        return 1;
    if (m_drills && m_drills->State() == kDrillMessage) {
        m_drills->MessageBoxClosed();
        return 1;
    }
    if (escape)
        return EscapeToLeave();
    return CTacticalView::ReceiveEvent(event);
}

int CChessDrillView::OnDrillCommand(int sender, intptr_t value)
{
    switch (sender) {
    case kArtifactControlId:
        // The artifact in use again ends its mode; another is chosen.
        if (int(value) == PendingArtifact())
            EndArtifactMode(1, 1);
        else
            SelectArtifact(int(value), m_drills ? m_drills->Terms().colour : 1);
        return 1;
    case kVictoryId:
    case kFailureId: return CTacticalView::ReceiveEvent({UM_COMMAND, sender, value});
    case kSidePanelId:
        if (value == kBoardStyleButton) {
            Pause(1);
            CTacticalView::ReceiveEvent({UM_COMMAND, sender, value});
            Pause(0);
            return 1;
        }
        return 0;
    default: return 0;
    }
}
