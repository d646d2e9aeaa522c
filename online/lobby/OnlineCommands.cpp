// What the online view does with its dialogs' notifications, its message
// boxes' answers, the side panel's buttons and the board's events.

#include "display/StringIds.h"
#include "online/lobby/OnlineGameView.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "board/BoardEvent.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "display/Display.h"
#include "display/StringTable.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/BuddyListDlg.h"
#include "online/lobby/ChatDialog.h"
#include "online/lobby/LobbyController.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/LoginController.h"
#include "online/lobby/LoginDlg.h"
#include "online/lobby/LoginStatusDlg.h"
#include "online/lobby/NewOnlineUserDlg.h"
#include "online/lobby/OnlineChallengeDlg.h"
#include "online/lobby/OnlineChannelDlg.h"
#include "online/lobby/OnlineCreateChallengeDlg.h"
#include "online/lobby/OnlineGameListDlg.h"
#include "online/lobby/OnlinePlayerDlg.h"
#include "online/lobby/OnlineRespondChallengeDlg.h"
#include "online/lobby/OnlineSeekChallengeDlg.h"
#include "online/lobby/OnlineUserDlg.h"
#include "online/lobby/PatchControlDlg.h"
#include "online/lobby/PatchUpdater.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineSender.h"
#include "platform/MessageBox.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"

namespace {

constexpr const char *kDefaultWebLink = "https://vornal-chess.example/";

} // namespace

// ---- events -----------------------------------------------------------------------------------------------

int COnlineGameView::ReceiveEvent(const PaneEvent &event)
{
    // A left click in the view takes the focus but is not consumed: it still runs through the
    // switch and on to CTacticalView.
    if (event.message == WM_LBUTTONDOWN && Root())
        Root()->SetFocus(this);
    switch (event.message) {
    case UM_DIALOG_CLOSED:
        // Only these five windows are handled here; a close from another dialog drops out of the
        // switch and reaches CTacticalView.
        switch (event.wParam) {
        case kLoginId:
        case kPlayerInfoId:
        case kUserListId:
        case kChannelListId:
        case kOnlineTabsId: OnDialogClosed(int(event.wParam)); return 1;
        default: break;
        }
        break;
    case kDrawOfferBox:
    case kApplyPatchesBox:
    case kFatalBox:
    case kTakebackBox:
    case kAccountMadeBox:
    case kAccountFailedBox:
    case kLeaveBox: OnBoxResult(event.message, int(event.lParam)); return 1;
    case CPatchControlDlg::kShowApply: return 1;
    default: break;
    }
    return CTacticalView::ReceiveEvent(event);
}

// The login dialog belongs to m_login, so its close goes there; the other ids are put away by the
// lobby's window set.
void COnlineGameView::OnDialogClosed(int id)
{
    if (id == kLoginId)
        m_login->OnLoginClosed();
    else
        m_lobby->Windows().PutAway(id);
}

// Finds the window by its id, brings it to the front and drops its side panel button. An id with
// no window returns early and leaves the button alone. Without a root pane there is nothing to
// activate it, so it is only shown.
void COnlineGameView::ShowDialogAgain(int id)
{
    CPane *window = id == kLoginId ? m_login->LoginDialog() : m_lobby->Windows().WindowOfId(id);
    if (!window)
        return;
    if (Display()) {
        Display()->RemovePane(window);
        Display()->AddPane(window);
    }
    if (Root())
        Root()->Activate(window);
    else
        window->Show(1);
    if (SidePanel())
        SidePanel()->RemoveButton(id);
}

// For the yes/no boxes any button but IDYES counts as a refusal. Refusing the patches leaves
// online play, and the fatal box does so whichever button was pressed. kAccountFailedBox has no
// case, so its answer changes nothing.
void COnlineGameView::OnBoxResult(int event, int button)
{
    switch (event) {
    case kDrawOfferBox: m_game.AnswerDraw(button == IDYES); break;
    case kApplyPatchesBox:
        if (button == IDYES)
            m_updater->ApplyPatches();
        else
            LeaveOnlinePlay();
        break;
    case kFatalBox: LeaveOnlinePlay(); break;
    case kTakebackBox: m_game.AnswerTakeback(button == IDYES); break;
    case kAccountMadeBox: m_login->OnAccountMade(button); break;
    case kLeaveBox:
        if (button == IDYES) {
            // The game hears of the leave before LeaveOnlinePlay runs. Any other answer touches
            // neither.
            m_game.OnLeave();
            LeaveOnlinePlay();
        }
        break;
    default: break;
    }
}

// A visible window is offered to the bar with its caption; a hidden one goes the way of its side
// panel button. The pointer is used unchecked, so callers must pass a real window.
void COnlineGameView::ToggleWindow(CPane *window, int id)
{
    if (window->IsVisible())
        Bar().Offer(window, id, CaptionOfId(id));
    else
        OnSidePanelButton(id);
}

// Each notification goes to the part that owns its dialog.
int COnlineGameView::OnCommand(int id, intptr_t value)
{
    // The int copy serves the small codes. OnProgress and the lobby get the full value, because a
    // pointer-sized one would be cut short in a 64-bit build.
    const int v = int(value);
    switch (id) {
    case kMenuButtonId: {
        if (v != 1)
            return 1;
        CIniFile *app = Display() ? Display()->AppIni() : nullptr;
        const std::string link = app ? app->GetString("MainScreen", "WebLink", kDefaultWebLink) : kDefaultWebLink;
        if (!platform::OpenWithDesktop(link))
            ShowMessage(StringEntry(IDS_ONLINE_WEBFAILED), "", CMessageBox::kOk, CMessageBox::kNoNotify);
        return 1;
    }
    case kSidePanelId:
        // The value is the id of the window to bring back; an id outside these five goes on to
        // CTacticalView.
        if (v == kPlayerInfoId || v == kUserListId || v == kChannelListId || v == kOnlineTabsId || v == kLoginId) {
            ShowDialogAgain(v);
            return 1;
        }
        break;
    case kLoginId: m_login->OnLoginCommand(v); return 1;
    case kLoginStatusId: m_login->OnLoginStatusCommand(v); return 1;
    case kNewUserId: m_login->OnNewUserCommand(v); return 1;
    case kPatchId: m_updater->OnDialogCommand(v); return 1;
    case kDownloadProgressId: m_updater->OnProgress(value); return 1;
    default:
        // The lobby is asked last, and a false from it means the command was not its own, so the
        // base view gets it.
        if (m_lobby->OnDialogCommand(id, value))
            return 1;
        break;
    }
    return CTacticalView::OnCommand(id, value);
}

void COnlineGameView::OnBoardEvent(const BoardEvent &e)
{
    if (e.kind == kBoardSquarePressed && Root())
        Root()->SetFocus(this);
}
