#pragma once

// The adventure's tutorial challenge (scenario view child 5010): the
// location's lesson beside the board, judged when it ends.
//
// Create takes the lesson from the location's challenge, builds the board
// over the location's backdrop, the panel (id 9000), the side panel, the
// artifact control and the location's music, and starts the script. The
// end of the script judges the challenge by the script's variable "score"
// (ReportScore); so does leaving through the exit question, as given up.
//
// The scenario view hears the result once: (5010, 1) passed or (5010, 0)
// failed, given up or stopped by a script error; later reports (Escape
// after the result, a second judgement) are dropped.

#include "training/TutorialViewBase.h"
#include "views/ArtifactPlay.h"

class ScenarioClass;

class CTutorialView : public CTutorialViewBase, public CArtifactPlay {
public:
    enum : int { kViewId = 5010, kPanelId = 9000 };
    static constexpr const char *kSection = "TutorialView";
    static constexpr const char *kDefaultBackdrop = "SmRoomWarm";

    explicit CTutorialView(CDisplay *display);

    // 1, or 0 when the location's challenge names no lesson or the panel
    // cannot be made.
    int Create(ScenarioClass *scenario, CIniFile *locationIni);
    // Judges the lesson: finished (0) or given up (1). Once.
    void ReportScore(int abandoned);

    int ReceiveEvent(const PaneEvent &event) override;
    int OnTimer(const PaneEvent &event) override;
    void ReportToParent(int result) override;
    void OnScriptError() override;
    void OnScriptEnd() override { ReportScore(0); }

    int LastVerdict() const { return m_verdict; }
    bool HasReported() const { return m_reported; }

private:
    ScenarioClass *m_scenario = nullptr; // not owned
    bool m_judged = false;
    bool m_reported = false;
    int m_verdict = 0;
};
