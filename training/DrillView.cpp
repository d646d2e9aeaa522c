/*
 * Connects a drill session to the panes that show it. The session's requests come in through
 * SessionHost and land on the view's methods, many of them virtual so that a derived view can
 * change them. Input goes the other way: ticks, drops and clicks become calls on the session,
 * which may be absent and is tested for first. The view owns the message box and the status panel
 * and hands the display plain pointers to them. The session's state decides in ReceiveEvent
 * whether an event may go on to the base view.
 */
#include "training/DrillView.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "coaching/DrillTexts.h"
#include "display/Display.h"
#include "training/DrillMessageBox.h"
#include "training/DrillStatusControl.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonPanel.h"

#include <cstdlib>
#include <ctime>

// The session's requests, carried out by the view.
class CDrillView::SessionHost : public DrillSessionHost {
public:
    explicit SessionHost(CDrillView &view) : m_view(view) {}

    // The qualified name calls CPane's own clock, whatever a class further down may declare under
    // the same name.
    uint32_t Now() override { return m_view.CPane::Now(); }
    int ShowMessage(int type) override { return m_view.ShowMessage(type); }
    void CloseMessage() override { m_view.CloseMessage(); }
    void ShowStatus(int kind, int seconds, int total, int remaining) override
    {
        m_view.ShowStatus(kind, seconds, total, remaining);
    }
    void RefreshBoard() override
    {
        if (m_view.Board())
            m_view.Board()->Refresh();
    }
    void PlaySound(char const *key) override { m_view.PlayViewSound(key); }
    int ShowSelection() override { return m_view.ShowSelection(); }
    std::string Today() override { return m_view.Today(); }
    void ReportResult(int reason) override { m_view.ReportResult(reason); }

private:
    CDrillView &m_view;
};

// The host only stores the reference at this point, so nothing is called on the half-built view. A
// null layout name is kept as an empty string.
CDrillView::CDrillView(CDisplay *display, int messageBoxId, const char *statusLayout)
    : CTacticalView(display), m_host(std::make_unique<SessionHost>(*this)), m_messageBoxId(messageBoxId),
      m_statusLayout(statusLayout ? statusLayout : "")
{
    SetType(kPaneChessDrillView);
}

CDrillView::~CDrillView()
{
    // Both panes were given this view as their parent, so they go while it is still whole.
    DeleteMessageBox();
    DeleteStatusControl();
    // The board shows the session's model: it goes before the session does.
    DeleteBoard("BoardControl");
}

DrillSessionHost &CDrillView::Host() { return *m_host; }

void CDrillView::OpenStore()
{
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    const char *path = app ? app->GetPath("DrillStore", "filename", 0, nullptr) : nullptr;
    std::string file = path ? path : "";
    int maxInventory = app ? app->GetInt("DrillStore", "MaxInventory", DrillStore::kDefaultMaxInventory)
                           : DrillStore::kDefaultMaxInventory;
    // Without a display or an application INI the store is still set up, with an empty file name
    // and the default inventory limit.
    m_store.SetFile(Display() ? Display()->FileSet() : nullptr, file.c_str(), maxInventory);
}

// ---- the status panel and the message box ----------------------------------------------------------------

void CDrillView::DeleteStatusControl() { m_statusControl.reset(); }

int CDrillView::CreateDrillStatusControl()
{
    // The old button and the old panel go before the new panel is tried, so a failed Create leaves
    // neither. The panel pointer is then null, which is why its users test it.
    if (SidePanel())
        SidePanel()->RemoveButton(kStatusId);
    DeleteStatusControl();
    auto panel = MakePane<CDrillStatusControl>(Display(), this);
    if (!panel->Create(m_statusLayout.c_str(), kStatusId)) {
        DebugTrace("CDrillView::CreateDrillStatusControl - failed to create CDrillStatusControl\n");
        return 0;
    }
    if (const char *caption = CDisplay::GetString(kStatusCaptionEntry))
        panel->SetCaption(caption);
    panel->SetModal(0);
    // The view takes ownership first; the display then gets the address of a panel that is already
    // held.
    m_statusControl = std::move(panel);
    if (Display())
        Display()->AddPane(m_statusControl.get());
    return 1;
}

void CDrillView::ShowStatus(int kind, int seconds, int total, int remaining)
{
    // Recorded even when there is no panel, because StartOver works out its cost from this value.
    m_shownSeconds = seconds;
    if (m_statusControl)
        m_statusControl->Update(kind, seconds, total, remaining);
}

int CDrillView::ShowMessage(int type)
{
    // The old box goes first, so when the new one cannot be built no message is left on screen and
    // the caller gets 0.
    DeleteMessageBox();
    auto box = MakePane<CDrillMessageBox>(Display(), this);
    if (!box->Create("DrillMessageBox", m_messageBoxId))
        return 0;
    box->SetLayer(kMessageLayer);
    box->SetModal(0);
    // The kind picks the wording of a right answer; 0 is passed when there is no session.
    box->SetType(type, m_session ? m_session->Drill().kind : 0);
    box->Show(1);
    m_messageBox = std::move(box);
    if (Display())
        Display()->AddPane(m_messageBox.get());
    // A piece may still be in the hand when the message comes up. ReceiveEvent keeps button
    // releases from the base view during a message, so the drag is ended here.
    if (Board())
        Board()->CancelDrag();
    return 1;
}

void CDrillView::StartOver()
{
    if (!m_session)
        return;
    // What it costs is how far the clock moves with it (forwards, or down
    // towards a limit).
    m_session->UpdateStatus();
    // The status is brought up to date on both sides of the penalty, so only the penalty's own
    // step is measured. A clock going from 40 to 55 gives 15, and one going down from 40 to 25
    // gives 15 as well.
    const int before = m_shownSeconds;
    m_session->PenaltyCommand();
    m_session->UpdateStatus();
    // A box of another type keeps its text, and without a box the cost is not shown.
    if (m_messageBox && m_messageBox->Type() == kDrillWrong)
        m_messageBox->ShowStartedOver(std::abs(m_shownSeconds - before));
}

void CDrillView::DeleteMessageBox() { m_messageBox.reset(); }

void CDrillView::CloseMessage() { DeleteMessageBox(); }

std::string CDrillView::Today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Gives the local calendar day, and writes into the caller's struct instead of the static one
    // localtime shares.
    localtime_r(&now, &local);
    return FormatHighscoreDate(local);
}

// ---- events ---------------------------------------------------------------------------------------------

int CDrillView::OnTimer(const PaneEvent &event)
{
    // The session ticks after the base view, and it does so even when an override of BaseTick does
    // nothing.
    BaseTick(event);
    if (m_session)
        m_session->OnTick();
    return 0;
}

int CDrillView::OnBoardInput(intptr_t boardEvent)
{
    const BoardEvent e = BoardEvent::Unpack(boardEvent);
    if (e.kind != kBoardPieceDropped)
        return 0;
    // Squares are numbered row * 16 + column, so row 6, column 4 is 100. A piece put down where it
    // came from is not offered to the session as an answer.
    const int from = e.fromRow * 16 + e.fromCol, to = e.toRow * 16 + e.toCol;
    if (from == to || !m_session || !m_session->OnBoardDrop(from, to)) {
        if (Board())
            Board()->Refresh(); // the piece goes back
    }
    // A refused drop counts as handled too.
    return 1;
}

int CDrillView::ReceiveEvent(const PaneEvent &event)
{
    // Read once on entry. A handler below may change the state, but the tests still go by the
    // state in which the event arrived; -1 stands for no session.
    const int state = m_session ? m_session->State() : -1;
    const bool messageShown = state == kDrillMessage;
    switch (event.message) {
    case WM_CHAR: return OnDrillChar(event);
    case WM_LBUTTONDOWN:
        if (messageShown) {
            m_pressedOnView = 1;
            return 1;
        }
        // A press made before the message came up does not count, so its release cannot close a
        // message that appeared in between.
        m_pressedOnView = 0;
        break;
    case WM_LBUTTONUP:
        if (messageShown) {
            // Only a whole click on the view: the release of the press that
            // closed the box itself must not close the next message.
            const int pressed = m_pressedOnView;
            m_pressedOnView = 0;
            if (Display() && Display()->GetCapturePane())
                Display()->ReleaseCapture();
            if (pressed)
                m_session->MessageBoxClosed();
            return 1;
        }
        break;
    case UM_DIALOG_CLOSED:
        if (event.wParam == kStatusId) {
            // Closing only hides the panel, so the side-panel button can bring the same one back.
            // The button is removed before it is added, so closing twice does not leave two.
            if (m_statusControl)
                m_statusControl->Show(0);
            if (SidePanel()) {
                SidePanel()->RemoveButton(kStatusId);
                const char *caption = CDisplay::GetString(kStatusCaptionEntry);
                SidePanel()->AddDynamicButton(caption ? caption : "", kStatusId);
            }
            return 1;
        }
        break;
    case UM_COMMAND: {
        const int sender = int(event.wParam);
        // The side panel reports under its own id and names the button in lParam.
        if (sender == kSidePanelId && event.lParam == kStatusId) {
            if (m_statusControl && Root())
                Root()->Activate(m_statusControl.get());
            if (SidePanel())
                SidePanel()->RemoveButton(kStatusId);
            return 1;
        }
        // The box is not deleted here: the session is told, and the deletion follows when it asks
        // for CloseMessage or for another message.
        if (sender == m_messageBoxId) {
            if (m_session)
                m_session->MessageBoxClosed();
            return 1;
        }
        if (sender == kPenaltyId) {
            StartOver();
            return 1;
        }
        // The derived view sees a command only after the shared ones above have been ruled out; 0
        // lets the event go on to the test below.
        if (int handled = OnDrillCommand(sender, event.lParam))
            return handled;
        break;
    }
    default: break;
    }
    // Only events that left the switch by a break get this far, so keys and the commands handled
    // above work during a message as well.
    if (messageShown && !PassesWhileMessageShown(event.message))
        return 1;
    return CTacticalView::ReceiveEvent(event);
}
