#pragma once

// What the two drill views share: the single-player trainer
// (CSinglePlayerPuzzleView) and the adventure's drill challenge
// (CChessDrillView).
//
// A drill view is a game view whose board shows the model of a drill
// session (coaching/DrillSession.h). The session decides; the view
// carries out what it asks: the drill message box (CDrillMessageBox, on top
// of everything at layer 9980), the status panel (CDrillStatusControl, id
// 5002, which waits as a side-panel button while closed), the board, the
// move sounds. The frame tick runs the session, a piece dropped on the
// board is its answer, and the status panel's penalty command ("start
// over") is passed on.
//
// While a message is shown (state 3) a click on the view or a key closes it,
// and nothing else reaches the board or the side panel; the frame tick goes
// on. The store of ready drills is opened from [DrillStore] of the
// application INI.

#include "coaching/DrillSession.h"
#include "coaching/DrillStore.h"
#include "display/StringIds.h"
#include "ui/PanePtr.h"
#include "views/TacticalView.h"

#include <memory>
#include <string>

class CDrillMessageBox;
class CDrillStatusControl;

class CDrillView : public CTacticalView {
public:
    enum PaneId : int { kStatusId = 5002, kPenaltyId = 5250 };
    static constexpr int kStatusCaptionEntry = IDS_DRILL_CLOCKCAPTION;
    static constexpr int kMessageLayer = 9980;

    // `messageBoxId`: the id the message box reports with; `statusLayout`:
    // the status panel's layout section.
    CDrillView(CDisplay *display, int messageBoxId, const char *statusLayout);
    ~CDrillView() override;

    int ReceiveEvent(const PaneEvent &event) override;
    int OnTimer(const PaneEvent &event) override;
    int OnBoardInput(intptr_t boardEvent) override;

    // A new status panel in place of the old one (and of its side-panel
    // button); 1, or 0 when the layout could not be built.
    int CreateDrillStatusControl();

    DrillSession *Session() const { return m_session.get(); }
    DrillStore &Store() { return m_store; }
    CDrillStatusControl *StatusControl() const { return m_statusControl.get(); }
    CDrillMessageBox *MessageBox() const { return m_messageBox.get(); }

protected:
    // ---- what the session asks of the view
    virtual int ShowMessage(int type);
    virtual void CloseMessage();
    virtual void ShowStatus(int kind, int seconds, int total, int remaining);
    virtual int ShowSelection() { return 0; }
    virtual std::string Today();
    virtual void ReportResult(int reason) { (void)reason; }

    // ---- for the derived views
    void SetSession(std::unique_ptr<DrillSession> session) { m_session = std::move(session); }
    // The host the session is given.
    DrillSessionHost &Host();
    // [DrillStore] "filename" and "MaxInventory" of the application INI.
    void OpenStore();
    // The view's own commands, before the shared ones; nonzero when handled.
    virtual int OnDrillCommand(int sender, intptr_t value)
    {
        (void)sender, (void)value;
        return 0;
    }
    // A key: the trainer's music key or the closing of the message.
    virtual int OnDrillChar(const PaneEvent &event) = 0;
    // What still reaches the base view while a message is shown.
    virtual int PassesWhileMessageShown(int message) const { return message == WM_TIMER; }
    // The frame tick of the base view (the adventure's stops while paused).
    virtual int BaseTick(const PaneEvent &event) { return CTacticalView::OnTimer(event); }
    void DeleteStatusControl();
    void DeleteMessageBox();

private:
    // The status panel's "start over": the session's penalty command; when
    // it answers with the wrong-answer message, the message says instead
    // that the position is set up again and what that cost on the clock.
    void StartOver();

    class SessionHost;
    friend class SessionHost;

    DrillStore m_store; // before the session, which uses it
    std::unique_ptr<SessionHost> m_host;
    std::unique_ptr<DrillSession> m_session;
    PanePtr<CDrillStatusControl> m_statusControl; // top-level
    PanePtr<CDrillMessageBox> m_messageBox;       // top-level
    int m_messageBoxId;
    std::string m_statusLayout;
    // The left button went down on the view while a message was shown.
    int m_pressedOnView = 0;
    // The clock as the status panel was last told it.
    int m_shownSeconds = 0;
};
