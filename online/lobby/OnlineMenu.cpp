// The online view's menu: one handler for each command.

#include "online/lobby/OnlineMenu.h"

#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "display/StringIds.h"
#include "display/StringTable.h"
#include "online/lobby/LobbyController.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/LoginController.h"
#include "online/lobby/OnlineGameView.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"

// Turns a menu command id into one call: simple commands go straight to the game controller, the
// lobby or the view, the others to a private handler below. Ids without a case, kInGameEntry among
// them, do nothing. The chosen notation is the only state kept here, and it outlives the move
// list, which may not exist yet when a notation is picked. Windows are created on first use and
// afterwards only hidden or shown.
void COnlineMenu::Run(int command)
{
    COnlineGameView &v = m_view;
    switch (command) {
    case kLeaveToo:
    case kLeave: AskToLeave(); break;
    case kChallenge: v.Lobby().ChallengePlayer(v.Lobby().SelectedRow()); break;
    case kTakeback: v.Game().AskTakeback(); break;
    case kOfferDraw: v.Game().OfferDraw(); break;
    case kResign: v.Game().Resign(); break;
    case kChessSet: ChooseSet(); break;
    case kFlipBoard: v.SetWhiteOnTop(!v.Settings().GetWhiteOnTop()); break;
    case kAlgebraic: ChooseNotation(2); break;
    case kCoordinates: ChooseNotation(0); break;
    case kCapturedPieces: ToggleCapturedPieces(); break;
    case kMoveList: ToggleMoveList(); break;
    case kGuestLogin: GuestLogin(); break;
    case kLobby: ToggleLobby(); break;
    case kSaveGame: SaveGame(); break;
    case kOptions: v.Dialogs().ShowOptions(); break;
    case kStopWatching: v.Game().StopObserving(); break;
    case kCredits: v.Dialogs().ShowCredits(); break;
    case kPlayerInfo: v.Lobby().ShowPlayerInfo(); break;
    default: break;
    }
}

void COnlineMenu::AskToLeave()
{
    // Without a game in play (in the lobby, watching a game, between games)
    // leaving ends online play, and the question says so.
    const int entry = !m_view.IsPlaying()             ? IDS_ONLINE_LEAVEONLINEPLAY
                      : m_view.Game().LeaveAdjourns() ? IDS_ONLINE_LEAVEADJOURNS
                                                      : IDS_ONLINE_LEAVERESIGNS;
    // Nothing is left yet: the answer comes back to the view as a kLeaveBox event.
    m_view.ShowMessage(StringEntry(entry), "", CMessageBox::kYesNo, COnlineGameView::kLeaveBox);
}

void COnlineMenu::ChooseNotation(int notation)
{
    // Stored even when no move list exists, because ToggleMoveList hands it to the list it
    // creates.
    m_notation = notation;
    if (CMoveListControl *list = m_view.MoveList()) {
        list->SetNotation(m_notation);
        list->UpdateMoves();
    }
}

void COnlineMenu::ToggleCapturedPieces()
{
    if (!m_view.CapturedView())
        m_view.Windows().CreateCapturedView(&m_view.Model());
    else
        m_view.ToggleWindow(m_view.CapturedView(), COnlineGameView::kCapturedId);
}

void COnlineMenu::ToggleMoveList()
{
    if (m_view.MoveList()) {
        m_view.ToggleWindow(m_view.MoveList(), COnlineGameView::kMoveListId);
        return;
    }
    // Reached only when there is no list yet. The view is asked for it again after creation, as it
    // may still have none.
    m_view.Windows().CreateMoveList(&m_view.Model(), COnlineGameView::kMoveListLayout);
    if (CMoveListControl *list = m_view.MoveList()) {
        list->EnableVariations(0);
        list->SetNotation(m_notation);
        list->UpdateMoves();
    }
}

void COnlineMenu::GuestLogin()
{
    const int state = m_view.Session().State();
    // A session already logged in must not send a second login.
    if (state == kViewLoggedIn || state == kViewOperational)
        return;
    m_view.LoginPart().Login(true, "", "");
    m_view.LoginPart().SetLoginStage(CLoginController::kGuestLoginSent);
}

void COnlineMenu::ToggleLobby()
{
    // Null as long as the tabbed lobby window does not exist; the command then does nothing.
    CTabbedDialog *tabs = m_view.Lobby().Windows().OnlineTabs();
    if (!tabs)
        return;
    if (tabs->IsVisible())
        m_view.Lobby().Windows().PutAway(COnlineGameView::kOnlineTabsId);
    else
        m_view.ShowDialogAgain(COnlineGameView::kOnlineTabsId);
}

void COnlineMenu::ChooseSet()
{
    // A true result ends the command here, as it does in SaveGame.
    if (!m_view.Lobby().GuestRefused())
        m_view.ShowSetChooser();
}

void COnlineMenu::SaveGame()
{
    if (!m_view.Lobby().GuestRefused())
        m_view.Dialogs().ShowPGNFile(1, &m_view.Model(), &m_view.Header());
}
