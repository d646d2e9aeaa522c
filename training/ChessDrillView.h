#pragma once

// The adventure's drill challenge (child 5030 of the scenario view).
//
// The challenge fixes the drill kind, the colour to solve for, the piece,
// the number of drills, an optional time limit (the status panel then counts
// down) and the penalty of a wrong answer or of the panel's "start over".
// Solving the last drill passes the challenge, passing the limit fails it:
// either opens the base view's passed or failed dialog with the result music,
// whose closing reports to the scenario view. The Auto Win artifact reports a
// pass at once (the message numbered with the view's id, 1); Time Slower
// stops the clock until the next move. The clock stops while the
// application is in the background and while the leave question is open. Tour drills are solved capture by
// capture.

#include "coaching/AdventureDrillSession.h"
#include "display/StringIds.h"
#include "training/DrillView.h"
#include "views/ArtifactPlay.h"

class CIniFile;
class DrillChallengeClass;
class ScenarioClass;

class CChessDrillView : public CDrillView, public CArtifactPlay {
public:
    enum : int { kViewId = 5030, kMessageBoxId = 5202 };
    static constexpr const char *kSection = "ChessDrillView";
    static constexpr const char *kStatusLayout = "DrillStatusControl";
    static constexpr const char *kDefaultBackdrop = "SmRoomWarm";
    static constexpr int kPassedEntry = IDS_DRILL_PASSED;
    static constexpr int kFailedEntry = IDS_TRAINING_TOOSLOW;

    explicit CChessDrillView(CDisplay *display);

    // The challenge's terms as a session plays them.
    static DrillChallengeTerms TermsOf(const DrillChallengeClass &challenge);
    // Builds the view for the challenge; 0 without a scenario or challenge,
    // for a challenge whose kind, colour, piece or count cannot be played,
    // or when the status panel cannot be made.
    int Create(ScenarioClass *scenario, DrillChallengeClass *challenge, CIniFile *locationIni);

    void Pause(int on) override;
    // The leave question (the Exit button, Escape) holds the drill clock
    // until it is answered; No lets it run on from where it stood. A
    // question that could not be shown (another box is open) holds nothing.
    void AskToLeave() override;
    void OnLeaveAnswered(bool yes) override;
    bool LeaveAsked() const { return m_leaveAsked; }
    int UseTimeSlowerArtifact(int index) override;
    int UseAutoWinArtifact(int index) override;

    // The session, once Create made it (owned by the base).
    AdventureDrillSession *Drills() const { return m_drills; }
    ScenarioClass *Scenario() const { return m_scenario; }

protected:
    void ReportResult(int reason) override;
    int OnDrillCommand(int sender, intptr_t value) override;
    int OnDrillChar(const PaneEvent &event) override;
    int PassesWhileMessageShown(int message) const override
    {
        return message == WM_TIMER || message == UM_APP_ACTIVATE;
    }
    int BaseTick(const PaneEvent &event) override;

private:
    // The session's clock stands while the program is away (or its board
    // style changes) or the leave question is open.
    void KeepClockHeld();

    ScenarioClass *m_scenario = nullptr;        // not owned
    DrillChallengeClass *m_challenge = nullptr; // not owned
    AdventureDrillSession *m_drills = nullptr;
    bool m_paused = false;
    bool m_leaveAsked = false;
};
