// The game-view base: construction and destruction, the routing of every
// event, the frame tick, the keys, the side panel and the artifacts. The
// windows themselves are made in TacticalViewWindows.cpp.

#include "views/TacticalView.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "board/SetupControl.h"
#include "chess/OpeningBook.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/StringIds.h"
#include "enginelink/EngineControl.h"
#include "platform/Audio.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/Dialog.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/ArtifactControl.h"
#include "views/ArtifactPlay.h"
#include "views/MoveInfoPages.h"
#include "views/PlayerDlg.h"
#include "views/ThinkingDlg.h"
#include "views/dialogs/SetChooserDlg.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char *kCursorFile = "Interface\\Cursors\\cursor.txt";
constexpr const char *kDefaultCursorFile = "Interface\\Cursors\\Tactical_DefaultCursor.txt";

bool IsDevKeys(CDisplay *display)
{
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    return user && user->GetInt("TestFeatures", "DevKeys", 0) == 1;
}

bool IsSetChooserCommand(int id)
{
    using Set = CSetChooserDlg;
    return (id >= Set::kMode3d && id <= Set::kMode2d) || (id >= Set::kPreviousBoard && id <= Set::kNextBackdrop) ||
           (id >= Set::kNextBoard2 && id <= Set::kNextBackdrop2);
}

} // namespace

// ---- construction and destruction ------------------------------------------------------------------------

CTacticalView::CTacticalView(CDisplay *display) : CPane(display), m_settings(display)
{
    SetCanFocus(1);
    SaveFocus();
    if (Root())
        Root()->SetFocus(this);
    m_appActive = 1;
    m_lastPanelRefresh = Now();
    if (Root())
        Root()->LoadCursor("cursor1", kCursorFile);
    SetLayer(1);
}

CTacticalView::~CTacticalView()
{
    // 1. Where every window stands, while they all exist.
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    m_windows.SavePlaces();
    m_moveInfo.Save(m_settings.GetSection());
    if (m_board && user)
        m_board->SaveSettings(m_settings.GetSection(), "BoardControl", user);

    // 2. The display's background, when it is this view's.
    m_backdrop.Clear();

    // 3. The windows and dialogs (a view that plays the engine stopped it
    // already).
    m_bar.DeleteMenu();
    m_dialogs.DeleteAll();
    m_board.reset();
    // The adventure's windows are saved before they go.
    m_windows.DeleteAll();
    m_moveInfo.Destroy();

    // 4. The set-up control, saved first.
    SaveWindow(m_setupControl.get(), "SetupControl");
    m_setupControl.reset();

    // 5. Focus and cursor back.
    RestoreFocus();
    if (Root())
        Root()->LoadCursor("DefaultCursor_1", kDefaultCursorFile);
    // The music stops with m_music.
}

void CTacticalView::YieldToEngine(bool thinking)
{
    const uint32_t now = platform::TickCount();
    if (Display() && !Display()->IsHeadless() && thinking) {
        const uint32_t elapsed = platform::TicksBetween(m_lastFrameTick, now);
        if (m_lastFrameTick != 0 && elapsed < kThinkingFrameMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(kThinkingFrameMs - elapsed));
    }
    m_lastFrameTick = platform::TickCount();
}

int CTacticalView::ShowChallengeResult(int passed, const char *text)
{
    m_dialogs.ShowResult(passed, text);
    if (m_board)
        m_board->CancelDrag();
    return 1;
}

void CTacticalView::ReportToParent(int result)
{
    if (Parent())
        PostToParent(Id(), result, 0);
}

void CTacticalView::PlayViewSound(const char *key)
{
    if (Display())
        Display()->PlaySound(key, platform::SND_ASYNC | platform::SND_NODEFAULT | platform::SND_NOWAIT |
                                      platform::SND_FILENAME);
}

void CTacticalView::SetViewSettings(const char *section, int viewMode, const char *backdrop, const char *board,
                                    const char *pieces)
{
    m_settings.SetSection(section);
    m_settings.SetViewMode(viewMode);
    if (board)
        m_settings.SetBoard(board);
    if (pieces)
        m_settings.SetPieces(pieces);
    if (backdrop)
        m_settings.SetBackdrop(backdrop);
}

// ---- drawing ----------------------------------------------------------------------------------------------

void CTacticalView::Draw(const DisplayRect &area)
{
    if (!IsVisible())
        return;
    m_backdrop.Draw(m_settings.GetViewMode() != CTacticalViewSettings::k3d);
    if (m_board)
        m_board->Draw(area);
    if (m_setupControl)
        m_setupControl->Draw(area);
    if (CButtonPanel *panel = m_bar.Panel())
        panel->Draw(area);
}

// ---- routing ----------------------------------------------------------------------------------------------

int CTacticalView::ReceiveEvent(const PaneEvent &event)
{
    const int message = event.message;
    if (IsMouseMessage(message) || message == UM_MOUSE_LIKE_1 || message == UM_MOUSE_LIKE_2) {
        const int x = EventX(event), y = EventY(event);
        for (CPane *pane : {static_cast<CPane *>(m_bar.Panel()), static_cast<CPane *>(m_setupControl.get()),
                            static_cast<CPane *>(m_board.get())})
            if (pane && pane->HitTest(x, y))
                return pane->ReceiveEvent(event);
        return 1;
    }
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP: return m_board ? m_board->ReceiveEvent(event) : 1;
    case WM_CHAR: return OnChar(int(event.wParam), event.lParam);
    case WM_TIMER: return OnTimer(event);
    case UM_MSGBOX_CLOSED: m_dialogs.OnClosed(int(event.wParam)); break;
    case UM_DIALOG_CLOSED: {
        const int id = int(event.wParam);
        if (id == kSetupControlId) {
            OnSetupCommand(CSetupControl::kCancel);
        } else if (id == kThinkingPageId) {
            ShowThinking(0);
        } else if (CPane *window = WindowOfId(id)) {
            if (id == kPlayer1Id || id == kPlayer2Id) {
                auto *panel = static_cast<CPlayerDlg *>(window);
                OnPlayerPanelCommand(panel, CPlayerDlg::kEndEdit);
                panel->ApplyEdits();
            }
            // The thinking lines stop once the page is out of sight: the
            // view asks the window whether anyone sees them.
            const bool thinking = id == kMoveInfoId && m_moveInfo.IsThinkingTabSelected();
            m_bar.Offer(window, id, CaptionOfId(id));
            if (thinking)
                ShowThinking(0);
            if (id == kChallengeBoxId)
                return 0;
        } else {
            return 1;
        }
        break;
    }
    case UM_PAGE_SHOWN:
        if (event.wParam == kThinkingPageId)
            ShowThinking(1);
        return 1;
    case UM_COMMAND: return OnCommand(int(event.wParam), event.lParam);
    case UM_ENGINE_DATA:
        // Every engine's wake-up reaches every top-level pane; this view
        // answers only its own engine's.
        if (event.wParam != reinterpret_cast<intptr_t>(this))
            return 0;
        if (m_setupControl)
            return 0;
        return OnEngineOutput(event.lParam);
    case UM_PRESSED:
        if (CButtonMenu *menu = m_bar.Menu(); menu && menu->OpenSubmenu())
            menu->OpenSubmenu()->Show(0);
        if (CPlayerDlg *panel1 = PlayerPanel1(); panel1 && PlayerPanel2() && panel1->IsEditing())
            OnPlayerPanelCommand(panel1, CPlayerDlg::kEndEdit);
        return 1;
    case UM_ACTIVATED:
        if (event.lParam) {
            CPane *active = Root() ? Root()->ActivePane() : nullptr;
            if (m_board && active && active->IsModal())
                m_board->CancelDrag();
            CPlayerDlg *panel1 = PlayerPanel1(), *panel2 = PlayerPanel2();
            if (panel1 && panel2 && panel1->IsEditing() && active != panel1 && active != panel2)
                OnPlayerPanelCommand(panel1, CPlayerDlg::kEndEdit);
        }
        return 1;
    case UM_APP_ACTIVATE:
        m_appActive = event.wParam ? 1 : 0;
        // A window that loses the focus never hears the release of a button
        // held on it: a piece in the hand goes back.
        if (!m_appActive && m_board)
            m_board->CancelDrag();
        Pause(m_appActive ? 0 : 1);
        return 1;
    case kExitQuestionId: OnLeaveAnswered(event.lParam == IDYES); return 1;
    case kResignQuestionId: OnResignAnswered(event.lParam == IDYES); return 1;
    case kDiscardQuestionId: OnDiscardAnswered(event.lParam == IDYES); return 1;
    default:
        if (message > WM_KEYDOWN && message < WM_TIMER)
            return 1;
        return 1;
    }
    // After a window closed, the keys go back to the board.
    if (Root()) {
        CPane *focus = Root()->FocusPane();
        if (m_board && focus != m_board.get() && !Root()->SetFocus(m_board.get()) && focus != this)
            Root()->SetFocus(this);
        else if (!m_board && focus != this)
            Root()->SetFocus(this);
    }
    return 1;
}

int CTacticalView::OnCommand(int id, intptr_t value)
{
    switch (id) {
    case kBoardId:
        if (Root() && !Root()->FocusPane())
            Root()->SetFocus(this);
        if (m_setupControl)
            return m_setupControl->OnBoardEvent(value);
        return OnBoardInput(value);
    case kSetupControlId: return OnSetupCommand(int(value));
    case kMoveListId: return m_setupControl ? 1 : OnMoveListCommand(value);
    case kMenuId: OnMenuCommand(int(value)); return 1;
    case kNltPageId: return OnAdviceRequest(m_moveInfo.NltPage() ? m_moveInfo.NltPage()->GetNumber() : 0);
    case kPlayer1Id: return OnPlayerPanelCommand(PlayerPanel1(), int(value));
    case kPlayer2Id: return OnPlayerPanelCommand(PlayerPanel2(), int(value));
    case kAnnotationPageId: return OnAnnotationCommand(int(value));
    case kSidePanelId: OnSidePanelButton(int(value)); return 1;
    default:
        if (const std::optional<int> answer = m_dialogs.OnCommand(id, value))
            return *answer;
        if (IsSetChooserCommand(id))
            return OnSetChooserCommand(id);
        return 1;
    }
}

// ---- the frame tick and the keys -----------------------------------------------------------------------

int CTacticalView::OnTimer(const PaneEvent &event)
{
    UpdateBoardRoom();
    m_backdrop.Update();
    if (m_board)
        m_board->ReceiveEvent(event);
    if (CButtonPanel *panel = m_bar.Panel())
        panel->ReceiveEvent(event);
    if (!m_setupControl && Now() - m_lastPanelRefresh > kPanelRefreshMs) {
        m_lastPanelRefresh = Now();
        m_windows.UpdatePlayers();
    }
    return 0;
}

void CTacticalView::UpdateStatusLine()
{
    if (CButtonPanel *panel = m_bar.Panel())
        panel->SetStatusText(m_hintNoticeShown ? HintNotice() : "", 1);
}

void CTacticalView::ShowHintNotice(bool hinting)
{
    if (hinting == m_hintNoticeShown)
        return;
    m_hintNoticeShown = hinting;
    UpdateStatusLine();
}

const char *CTacticalView::HintNotice() const
{
    if (!m_hintNoticeShown)
        return nullptr;
    const char *text = CDisplay::GetString(IDS_VIEW_HINTSEARCH);
    return text ? text : "Finding a hint...";
}

int CTacticalView::OnChar(int code, intptr_t)
{
    CDisplay *display = Display();
    const int key = code & 0xFF;
    switch (key) {
    case platform::VK_BACK:
        if (GetType() == kPaneSinglePlayerGameView && MoveList())
            Post(MoveList(), UM_COMMAND, CMoveListControl::kBackButtonId, CButton::kClickedNotice);
        return 1;
    case platform::VK_RETURN:
        if (IsDevKeys(display)) {
            DebugTrace("CTacticalView::OnChar rcv enter key\n");
            ReportToParent(1);
        }
        return 1;
    case platform::VK_ESCAPE: ReportToParent(0); return 1;
    case 'M':
    case 'm': m_music.TogglePlace(); return 1;
    case 'R':
        if (IsDevKeys(display) && display)
            display->ReloadAppIni();
        return 1;
    case 'b': {
        CIniFile *user = display ? display->GetUserIni() : nullptr;
        if (!IsDevKeys(display) || !user || user->GetInt("TestFeatures", "OpeningBookGen", 0) == 0)
            return 0;
        const std::string folder = display->AppBaseDirectory();
        OpeningBookClass book;
        if (book.Create((folder + "\\book.bin").c_str(), 0)) {
            book.BuildFromPGN(display->FileSet(), (folder + "\\eco.pgn").c_str());
            book.BuildFromPGN(display->FileSet(), (folder + "\\OpeningAnnotations.pgn").c_str());
            book.WriteTree(nullptr);
            book.Close();
        }
        return 1;
    }
    default: return 0;
    }
}

// ---- the side panel ---------------------------------------------------------------------------------------

int CTacticalView::CreatePanel(const char *section)
{
    if (!m_bar.CreatePanel(section))
        return 0;
    m_bar.ShowBoardMode(m_settings.GetViewMode());
    return 1;
}

CPane *CTacticalView::WindowOfId(int id) const
{
    switch (id) {
    case kMoveInfoId: return m_moveInfo.Window();
    default: return m_windows.WindowOfId(id);
    }
}

const char *CTacticalView::CaptionOfId(int id) const
{
    const int entry = id == kMoveInfoId ? 227 : -1;
    if (entry < 0)
        return m_windows.Caption(id);
    const char *text = CDisplay::GetString(entry);
    return text ? text : "";
}

void CTacticalView::AskToLeave() { m_bar.AskToLeave(kExitQuestionId); }

void CTacticalView::OnLeaveAnswered(bool yes)
{
    if (yes)
        ReportToParent(0);
}

int CTacticalView::EscapeToLeave()
{
    if (!CloseWhatIsOpen())
        AskToLeave();
    return 1;
}

bool CTacticalView::CloseWhatIsOpen() { return m_bar.CloseOpenMenu() || CloseFrontBox(); }

// An Escape that the pane with the focus does not take reaches the view:
// from the board, from a window that is not modal (the chess sets, the
// player panels), from a page of a tab set (the page's parent is the
// view). What closes is the box in front, found in the window stack,
// whatever holds the focus.
bool CTacticalView::CloseFrontBox()
{
    CRootPane *root = Root();
    if (!root)
        return false;
    // A copy: a box that closes leaves the stack.
    const std::vector<CPane *> stack = root->WindowStack();
    for (CPane *window : stack)
        if (root->IsAlive(window) && window->IsVisible() && CloseBox(window))
            return true;
    return false;
}

bool CTacticalView::CloseBox(CPane *window)
{
    // An open drop-down list first, of the window or of the page a tab set
    // shows: it lies over its window, whose own Escape (when it has the
    // focus) closes the list alone too.
    if (auto *dialog = dynamic_cast<CDialog *>(window); dialog && dialog->CloseOpenList())
        return true;
    if (auto *tabs = dynamic_cast<CTabbedDialog *>(window); tabs && tabs->CloseOpenList())
        return true;
    // A modal box takes Escape itself while it holds the focus; one that
    // lost it (the drills' choice, put up as the view was made, before the
    // view took the keys) takes it here all the same. A question is answered
    // only by a key that reaches it.
    if (auto *dialog = dynamic_cast<CDialog *>(window);
        dialog && dialog->IsModal() && window != Root()->MessageBoxPane() && dialog->OnChar(platform::VK_ESCAPE, 0))
        return true;
    // The chess sets' window stays open beside the board until closed.
    if (window == m_dialogs.SetChooser()) {
        window->ReceiveEvent({UM_COMMAND, CSetChooserDlg::kClose, CButton::kClickedNotice});
        return true;
    }
    // Move Information and the adventure's artifacts are opened over the
    // board from the menu or the bar: each closes as its close button
    // closes it, and the bar offers it back (a note being written stays
    // with Move Information).
    for (int id : {kMoveInfoId, kArtifactControlId}) {
        if (window == WindowOfId(id)) {
            ReceiveEvent({UM_DIALOG_CLOSED, id, 0});
            return true;
        }
    }
    return false;
}

void CTacticalView::OnSidePanelButton(int id)
{
    if (id == kLeaveButton) {
        AskToLeave();
        return;
    }
    if (id == kBoardStyleButton) {
        ToggleTutorialBoard();
        return;
    }
    if (id == k3dViewButton) {
        OnSetChooserCommand(CSetChooserDlg::kMode3d);
        if (m_artifactPlay)
            m_artifactPlay->EndArtifactMode(1, 1);
        return;
    }
    if (id == kMoveInfoId) {
        ShowMoveInfo();
        return;
    }
    m_windows.Bring(id);
}

void CTacticalView::ToggleTutorialBoard()
{
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    std::string backdrop = m_settings.GetBackdrop();
    if (m_settings.GetViewMode() == CTacticalViewSettings::kPerspective) {
        m_settings.SetViewMode(CTacticalViewSettings::k2d);
        m_settings.SetBoard(app ? app->GetString("ChessSets", "board_Tutorial", "Tutorial") : "Tutorial");
        m_settings.SetPieces(app ? app->GetString("ChessSets", "pieces_tutorial", "Staunton1") : "Staunton1");
        ReloadSet(1, 1);
        LoadBackdrop((backdrop + "_noboard").c_str());
    } else {
        // The rooms of the 3D and flat catalogues have no board painted in
        // them: from one of those the perspective board comes with the room
        // chosen for it. A place's own room, or the one this button left
        // for the flat board, stays.
        const bool boardless = m_settings.IsCatalogueBackdrop(backdrop.c_str());
        const size_t at = backdrop.find("_noboard");
        if (at != std::string::npos)
            backdrop.erase(at, std::strlen("_noboard"));
        m_settings.SetViewMode(CTacticalViewSettings::kPerspective);
        if (boardless)
            backdrop = m_settings.GetBackdrop();
        // The perspective board is drawn by another board class.
        if (m_board)
            CreateBoard(m_board->ShownModel());
        LoadBackdrop(backdrop.c_str());
    }
    m_bar.ShowBoardMode(m_settings.GetViewMode());
    if (m_artifactPlay)
        m_artifactPlay->EndArtifactMode(1, 1);
}

// ---- the hint arrow ---------------------------------------------------------------------------------------

void CTacticalView::ShowHintArrow(const ChessMoveClass &move)
{
    if (Board()) {
        if (CBoardOverlay *overlay = Board()->GetOverlay()) {
            overlay->ClearArrows();
            overlay->AddArrow(move.GetSourceRow() * 8 + move.GetSourceCol(), move.GetDestRow() * 8 + move.GetDestCol(),
                              0);
        }
        Board()->Refresh();
    }
}
