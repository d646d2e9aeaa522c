// What the online view does with its dialogs' notifications, its message
// boxes' answers, the side panel's buttons and the menu's commands, and the
// factories of its dialogs.

#include "online/lobby/OnlineGameView.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "display/Display.h"
#include "display/StringTable.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/BuddyListDlg.h"
#include "online/lobby/ChatDialog.h"
#include "online/lobby/LobbyText.h"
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

constexpr int kDialogLayer = 9980;
constexpr int kFrontLayer = 9990;
constexpr int kTabsLayer = 9979;
constexpr int kChallengeTop = 160;
constexpr const char *kDefaultWebLink = "https://vornal-chess.example/";

} // namespace

// ---- events -----------------------------------------------------------------------------------------------

int COnlineGameView::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == WM_LBUTTONDOWN && Root())
        Root()->SetFocus(this);
    switch (event.message) {
    case UM_DIALOG_CLOSED:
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

void COnlineGameView::OnDialogClosed(int id)
{
    CDisplay *display = Display();
    switch (id) {
    case kLoginId:
        if (m_loginDlg) {
            if (display)
                display->RemovePane(m_loginDlg);
            m_loginDlg->Show(0);
        }
        HideToSidePanel(nullptr, kLoginId, StringEntry(137).c_str());
        ShowMessage(StringEntry(138), "Online Status", CMessageBox::kOk, -1);
        break;
    case kPlayerInfoId:
        if (m_playerInfo) {
            if (display)
                display->RemovePane(m_playerInfo);
            HideToSidePanel(m_playerInfo, kPlayerInfoId, StringEntry(209).c_str());
        }
        break;
    case kUserListId: HideToSidePanel(m_userDlg, kUserListId, StringEntry(210).c_str()); break;
    case kChannelListId: HideToSidePanel(m_channelDlg, kChannelListId, StringEntry(211).c_str()); break;
    case kOnlineTabsId:
        if (m_onlineTabs) {
            if (display)
                display->RemovePane(m_onlineTabs);
            HideToSidePanel(m_onlineTabs, kOnlineTabsId, StringEntry(380).c_str());
        }
        break;
    default: break;
    }
}

void COnlineGameView::ShowDialogAgain(int id)
{
    CPane *window = id == kPlayerInfoId    ? static_cast<CPane *>(m_playerInfo)
                    : id == kUserListId    ? static_cast<CPane *>(m_userDlg)
                    : id == kChannelListId ? static_cast<CPane *>(m_channelDlg)
                    : id == kOnlineTabsId  ? static_cast<CPane *>(m_onlineTabs)
                    : id == kLoginId       ? static_cast<CPane *>(m_loginDlg)
                                           : nullptr;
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

void COnlineGameView::OnBoxResult(int event, int button)
{
    switch (event) {
    case kDrawOfferBox:
        if (button == IDYES)
            SendGameRequest(R_Draw, GetTimeLeftToMove());
        break;
    case kApplyPatchesBox:
        if (button == IDYES)
            m_updater->ApplyPatches();
        else
            LeaveOnlinePlay();
        break;
    case kFatalBox: LeaveOnlinePlay(); break;
    case kTakebackBox:
        if (COnlineSender *client = GetOnlineClient()) {
            if (button == IDYES)
                client->RequestTakeback(m_currentGame, m_takebackPly, "");
            else
                client->DeclineTakeback(m_currentGame, "");
        }
        break;
    case kAccountMadeBox:
        if (button == IDOK && m_newUserDlg) {
            CloseDialog(m_newUserDlg);
            CreateLoginDialog();
        }
        break;
    case kLeaveBox:
        if (button == IDYES && IsPlaying() && m_leaveAdjourns) {
            // Asked for; the server adjourns the game when the player goes.
            SendGameRequest(R_Adjourn, GetTimeLeftToMove());
            m_adjourned = true;
        }
        if (button == IDYES)
            LeaveOnlinePlay();
        break;
    default: break;
    }
}

void COnlineGameView::ToggleWindow(CPane *window, int id)
{
    if (window->IsVisible())
        HideToSidePanel(window, id, CaptionOfId(id));
    else
        OnSidePanelButton(id);
}

bool COnlineGameView::GuestRefused()
{
    if (!m_session.IsGuest())
        return false;
    if (Root())
        Root()->ShowMessageBox(nullptr, StringEntry(397).c_str(), nullptr, CMessageBox::kOk, -1);
    return true;
}

OnlinePlayerRecord *COnlineGameView::RowOfName(const std::string &name)
{
    if (!m_userDlg)
        return nullptr;
    const int key = m_userDlg->KeyByName(name);
    return key == -1 ? nullptr : m_userDlg->FindByKey(key);
}

OnlinePlayerRecord *COnlineGameView::SelectedRow()
{
    const int key = m_userDlg ? m_userDlg->SelectedKey() : -1;
    return key == -1 ? nullptr : m_userDlg->FindByKey(key);
}

void COnlineGameView::ChallengeListedPlayer(int userId)
{
    if (IsPlaying() || !m_userDlg || userId == -1)
        return;
    OnlinePlayerRecord *row = m_userDlg->FindByKey(userId);
    if (row && row->name != m_session.UserName())
        RunCreateChallenge(*row);
}

int COnlineGameView::OnCommand(int id, intptr_t value)
{
    if (OnDialogCommand(id, value))
        return 1;
    return CTacticalView::OnCommand(id, value);
}

bool COnlineGameView::OnDialogCommand(int sender, intptr_t value)
{
    COnlineSender *client = GetOnlineClient();
    const int v = int(value);
    switch (sender) {
    case kMenuButtonId: {
        if (v != 1)
            return true;
        CIniFile *app = Display() ? Display()->AppIni() : nullptr;
        const std::string link = app ? app->GetString("MainScreen", "WebLink", kDefaultWebLink) : kDefaultWebLink;
        if (!platform::OpenWithDesktop(link))
            ShowMessage(StringEntry(396), "", CMessageBox::kOk, -1);
        return true;
    }
    case kSidePanelId:
        if (v == kPlayerInfoId || v == kUserListId || v == kChannelListId || v == kOnlineTabsId || v == kLoginId) {
            ShowDialogAgain(v);
            return true;
        }
        return false;
    case kAdvertListId:
        if (v == COnlineChallengeDlg::kAccept && client && m_advertDlg)
            client->AcceptAdvertisement(m_advertDlg->SelectedAdvertiser(), m_advertDlg->SelectedAid(), "");
        else if (v == COnlineChallengeDlg::kRefresh && !m_session.SearchPending(kAdvertsPending) && SearchAdvertisements() &&
                 m_advertDlg)
            m_advertDlg->ClearListedMarks();
        return true;
    case kBuddyId:
        if (!m_buddyDlg)
            return true;
        if (v == CBuddyListDlg::kRemoveBuddy) {
            const std::string name = m_buddyDlg->SelectedBuddyName();
            if (!name.empty() && client) {
                client->RemoveBuddyByName(name, "");
                if (!m_session.SearchPending(kBuddiesPending))
                    SearchBuddies();
            }
        } else if (v == CBuddyListDlg::kRemoveSquelch) {
            const std::string name = m_buddyDlg->SelectedSquelchName();
            if (!name.empty() && client) {
                client->RemoveSquelchByName(name, "");
                if (!m_session.SearchPending(kSquelchesPending))
                    SearchSquelches();
            }
        } else if (v == CBuddyListDlg::kChallengeBuddy) {
            ChallengeListedPlayer(m_buddyDlg->PickedBuddy());
        } else if (v == CBuddyListDlg::kClose) {
            ClosePlayerInfoDialog();
        }
        return true;
    case kLoginId:
        if (v == IDCANCEL) {
            LeaveOnlinePlay();
        } else if (v == CLoginDlg::kLogin && m_loginDlg) {
            m_session.SetGuest(false);
            m_session.SetUserName("");
            m_session.SetPassword(m_loginDlg->Password());
            if (m_loginStatusDlg && !m_loginStatusDlg->IsVisible()) {
                m_loginStatusDlg->Show(1);
                if (Display())
                    Display()->AddPane(m_loginStatusDlg);
                m_loginStatusDlg->SetModal(1);
            }
            const std::string name = m_loginDlg->Name();
            if (Login(false, name, m_session.Password())) {
                m_session.SetUserName(name);
                CloseDialog(m_loginDlg);
                SetLoginStage(3);
            } else {
                AddStatusLine(379);
            }
        } else if (v == CLoginDlg::kNewAccount) {
            CloseDialog(m_loginDlg);
            RunCreateNewUser();
        }
        return true;
    case kChatId: {
        if (!m_chatDlg)
            return true;
        OnlinePlayerRecord *row = RowOfName(m_chatDlg->ClickedName());
        if (v == COnlineUserDlg::kAddBuddy || v == COnlineUserDlg::kIgnore) {
            if (GuestRefused() || !row || !client)
                return true;
            if (v == COnlineUserDlg::kAddBuddy) {
                client->AddBuddyByName(row->name, "");
                if (!m_session.SearchPending(kBuddiesPending))
                    SearchBuddies();
            } else {
                client->AddSquelchByName(row->name, "");
                if (!m_session.SearchPending(kSquelchesPending))
                    SearchSquelches();
                if (m_userDlg)
                    m_userDlg->SelectById(-1);
                if (m_channelDlg)
                    m_channelDlg->SelectChannel(m_channelDlg->Table().FindChannelId("common"));
            }
        } else if (v == COnlineUserDlg::kMenuChallenge) {
            if (!IsPlaying() && row && row->name != m_session.UserName())
                RunCreateChallenge(*row);
        } else if (v == COnlineUserDlg::kProfile && row && client) {
            client->GetUserExtendedData(row->name, COnlineSession::ProfileTag(row->name));
        }
        return true;
    }
    case kGameListId:
        if (v == COnlineGameListDlg::kRefresh || v == COnlineGameListDlg::kRefresh2) {
            SearchGames(kPlayingGames);
        } else if (v == COnlineGameListDlg::kObserve && m_gameListDlg && !IsPlaying() && client) {
            if (IsObserving() || IsObserveRequested())
                client->PartGameChannels(m_currentGame);
            const int gid = m_gameListDlg->SelectedGame();
            SetCurrentGame(gid, 2, false);
            client->JoinGameChannels(gid);
            m_gameListDlg->SetSelectedGame(-1);
        }
        return true;
    case kOwnProfileId:
        if (v == COnlinePlayerDlg::kDone)
            ClosePlayerInfoDialog();
        else if (v == COnlinePlayerDlg::kSave)
            SaveOwnProfile();
        return true;
    case kUserListId: {
        OnlinePlayerRecord *row = SelectedRow();
        switch (v) {
        case COnlineUserDlg::kAddBuddy:
            if (!GuestRefused() && row && client) {
                client->AddBuddyByName(row->name, "");
                if (!m_session.SearchPending(kBuddiesPending))
                    SearchBuddies();
            }
            break;
        case COnlineUserDlg::kIgnore:
            if (!GuestRefused() && row && client) {
                client->AddSquelchByName(row->name, "");
                if (!m_session.SearchPending(kSquelchesPending))
                    SearchSquelches();
                m_userDlg->SelectById(-1);
                if (m_channelDlg)
                    m_channelDlg->SelectChannel(m_channelDlg->Table().FindChannelId("common"));
            }
            break;
        case COnlineUserDlg::kProfile:
            if (row && client)
                client->GetUserExtendedData(row->name, COnlineSession::ProfileTag(row->name));
            break;
        case COnlineUserDlg::kList:
            if (row) {
                if (m_channelDlg)
                    m_channelDlg->SelectChannel(-1);
                if (m_chatDlg)
                    m_chatDlg->SetSendMode(CChatDialog::kToPlayer);
            } else {
                const int common = m_channelDlg ? m_channelDlg->Table().FindChannelId("common") : -1;
                if (m_channelDlg)
                    m_channelDlg->SelectChannel(common);
                if (m_chatDlg) {
                    m_chatDlg->SelectChatWindow(common);
                    m_chatDlg->SetSendMode(CChatDialog::kToChannel);
                }
            }
            break;
        case COnlineUserDlg::kChallenge:
            if (!IsPlaying() && row && row->name != m_session.UserName())
                RunCreateChallenge(*row);
            break;
        case COnlineUserDlg::kFindOpponent:
            if (IsPlaying())
                m_userDlg->SelectByName(m_opponent);
            break;
        default: break;
        }
        return true;
    }
    case kChannelListId:
        if (m_chatDlg && m_channelDlg) {
            m_chatDlg->SelectChatWindow(m_channelDlg->SelectedChannel());
            m_chatDlg->SetSendMode(CChatDialog::kToChannel);
        }
        // Cleared quietly: the user list's own notice would pick "common".
        if (m_userDlg)
            m_userDlg->ClearSelection();
        return true;
    case kLoginStatusId:
        if (v == IDCANCEL)
            LeaveOnlinePlay();
        else if (v == CLoginStatusDlg::kRetry)
            SetLoginStage(1);
        else if (v == CLoginStatusDlg::kGuest)
            StartLogin();
        return true;
    case kCreateChallengeId:
        if (v == IDOK) {
            CloseDialog(m_createChallengeDlg);
        } else if (v == IDCANCEL) {
            if (m_createChallengeDlg && m_createChallengeDlg->ChallengeId() != -1 && client)
                client->CancelChallenge(m_createChallengeDlg->ChallengeId(), "");
            CloseDialog(m_createChallengeDlg);
        } else if (v == COnlineCreateChallengeDlg::kSend) {
            SendCreatedChallenge();
        }
        return true;
    case kRespondId:
        if (v == COnlineRespondChallengeDlg::kAccept) {
            AnswerPendingChallenge(true, 0);
            ResetBoard();
        } else if (v == COnlineRespondChallengeDlg::kDecline) {
            AnswerPendingChallenge(false, 285);
        }
        return true;
    case kPatchId: m_updater->OnDialogCommand(v); return true;
    case kNewUserId:
        if (v == IDCANCEL) {
            m_webRequest.reset(); // a form on its way is dropped
            CloseDialog(m_newUserDlg);
            CreateLoginDialog();
        } else if (v == CNewOnlineUserDlg::kCreate) {
            CreateAccount();
        }
        return true;
    case kAdjournedId:
        if (v == CAdjournedListDlg::kChallenge && m_adjournedDlg)
            ChallengeListedPlayer(m_adjournedDlg->OpponentId());
        else if (v == CAdjournedListDlg::kClose)
            ClosePlayerInfoDialog();
        return true;
    case kSeekListId:
        if (v == COnlineSeekChallengeDlg::kPost) {
            PostSeek();
        } else if (v == COnlineSeekChallengeDlg::kWithdraw && m_seekDlg) {
            const int aid = m_seekDlg->GetSelectedSeekId();
            if (client && aid != -1)
                client->CancelAdvertisement(aid, "");
            m_seekDlg->RemoveSeek(aid);
        }
        return true;
    case kOtherProfileId:
        if (v == COnlinePlayerDlg::kDone && m_otherProfileDlg) {
            m_otherProfileDlg->SaveSettings(kSection, "GetPlyrProfile", nullptr);
            CloseDialog(m_otherProfileDlg);
        }
        return true;
    case kDownloadProgressId: m_updater->OnProgress(value); return true;
    case kChatTextId: SendChat(value ? reinterpret_cast<const char *>(value) : ""); return true;
    default: return false;
    }
}

// ---- the menu ------------------------------------------------------------------------------------------------

void COnlineGameView::OnMenuCommand(int command)
{
    switch (command) {
    case 6003:
    case 6022:
        // Leaving a game in play adjourns it where the server keeps such
        // games, and resigns it elsewhere; the question says which.
        ShowMessage(!IsPlaying()      ? StringEntry(114)
                    : m_leaveAdjourns ? StringEntry(CStringTable::FindName("IDS_ONLINE_LEAVEADJOURNS"))
                                      : StringEntry(CStringTable::FindName("IDS_ONLINE_LEAVERESIGNS")),
                    "", CMessageBox::kYesNo, kLeaveBox);
        break;
    case 6004:
        if (!IsPlaying())
            if (OnlinePlayerRecord *row = SelectedRow(); row && row->name != m_session.UserName())
                RunCreateChallenge(*row);
        break;
    case 6006: AskTakeback(); break;
    case 6007: OfferDraw(); break;
    case 6008: Resign(); break;
    case 6009:
        if (!GuestRefused())
            ShowSetChooser();
        break;
    case 6011: SetWhiteOnTop(!Settings().GetWhiteOnTop()); break;
    case 6013:
    case 6014:
        m_notation = command == 6013 ? 2 : 0;
        if (MoveList()) {
            MoveList()->SetNotation(m_notation);
            MoveList()->UpdateMoves();
        }
        break;
    case 6015:
        if (!CapturedView())
            CreateCapturedView(&m_model);
        else
            ToggleWindow(CapturedView(), kCapturedId);
        break;
    case 6016:
        if (!MoveList()) {
            CreateMoveList(&m_model, kMoveListLayout);
            if (MoveList()) {
                MoveList()->EnableVariations(0);
                MoveList()->SetNotation(m_notation);
                MoveList()->UpdateMoves();
            }
        } else {
            ToggleWindow(MoveList(), kMoveListId);
        }
        break;
    case 6019:
        if (m_session.State() != kViewLoggedIn && m_session.State() != kViewOperational) {
            Login(true, "", "");
            SetLoginStage(2);
        }
        break;
    case 6028:
        if (m_onlineTabs) {
            if (m_onlineTabs->IsVisible())
                OnDialogClosed(kOnlineTabsId);
            else
                ShowDialogAgain(kOnlineTabsId);
        }
        break;
    case 6026:
        if (!GuestRefused())
            ShowPGNFileDialog(1, &m_model, &m_header);
        break;
    case 6029: Show3DSettingsDialog(); break;
    case 6030: StopObserving(); break;
    case 6038: ShowCredits(); break;
    case 6032:
        if (GuestRefused())
            break;
        if (!m_playerInfo) {
            CreatePlayerInfoDialog();
            if (m_playerInfo && !HasSetting("PlayerInfo"))
                m_playerInfo->CentreOnScreen();
        } else if (!m_playerInfo->IsVisible()) {
            ShowDialogAgain(kPlayerInfoId);
        }
        if (m_playerInfo && Root())
            Root()->Activate(m_playerInfo);
        if (m_buddyDlg) {
            if (!m_session.SearchPending(kBuddiesPending))
                SearchBuddies();
            if (!m_session.SearchPending(kSquelchesPending))
                SearchSquelches();
        }
        break;
    default: break;
    }
}

// ---- the dialog factories ----------------------------------------------------------------------------------------

namespace {

template <class T> bool Adopt(CDisplay *display, T *dialog, bool built, T **slot, int layer, const char *failure)
{
    if (!built) {
        DebugTrace(failure);
        delete dialog;
        return false;
    }
    *slot = dialog;
    if (layer)
        dialog->SetLayer(layer);
    if (display)
        display->AddPane(dialog);
    return true;
}

} // namespace

bool COnlineGameView::CreateLoginDialog()
{
    CloseDialog(m_loginDlg);
    auto *dialog = new CLoginDlg(Display(), this);
    if (!Adopt(Display(), dialog, dialog->Create(), &m_loginDlg, kFrontLayer,
               "CreateLoginDialog failed to create dialog\n"))
        return false;
    if (Root())
        Root()->Activate(dialog);
    if (!m_session.IsGuest()) {
        CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
        dialog->SetName(!m_session.UserName().empty() ? m_session.UserName() : user ? user->GetString("User", "MultiName", "") : "");
    }
    return true;
}

bool COnlineGameView::CreateLoginStatusDialog(bool showGuest)
{
    if (m_loginStatusDlg)
        return true;
    auto *dialog = new CLoginStatusDlg(Display(), this);
    if (!Adopt(Display(), dialog, dialog->Create(), &m_loginStatusDlg, kDialogLayer,
               "COnlineGameView::OnChar - failed to alloc login status dialog\n"))
        return false;
    dialog->CentreOnScreen();
    dialog->ShowGuest(showGuest);
    if (Root())
        Root()->Activate(dialog);
    return true;
}

bool COnlineGameView::RunCreateNewUser()
{
    PlayViewSound("ButtonHover");
    CloseDialog(m_newUserDlg);
    auto *dialog = new CNewOnlineUserDlg(Display(), this);
    if (!Adopt(Display(), dialog, dialog->Create(), &m_newUserDlg, kFrontLayer,
               "RunCreateNewUser failed to create dialog\n"))
        return false;
    const int width = Display() ? Display()->Width() : 1024;
    dialog->MoveTo((width - dialog->Width()) / 2, kChallengeTop);
    if (Root())
        Root()->Activate(dialog);
    return true;
}

bool COnlineGameView::CreateGameListDialog()
{
    CloseDialog(m_gameListDlg);
    if (SidePanel())
        SidePanel()->RemoveButton(kGameListId);
    auto *dialog = new COnlineGameListDlg(Display(), this);
    if (!dialog->Create()) {
        DebugTrace("COnlineGameView::OnChar - failed to alloc game list dialog\n");
        delete dialog;
        return false;
    }
    dialog->SetModal(0);
    m_gameListDlg = dialog;
    return true;
}

bool COnlineGameView::CreateChatDialog()
{
    if (m_session.State() != kViewOperational)
        return false;
    CloseDialog(m_chatDlg);
    if (SidePanel())
        SidePanel()->RemoveButton(kChatId);
    auto *dialog = new CChatDialog(Display(), this);
    if (!dialog->Create("ChatDlg", nullptr, kChatId, m_session.UserName())) {
        DebugTrace("COnlineGameView::OnChar - failed to alloc chat dialog\n");
        delete dialog;
        return false;
    }
    dialog->SetGuest(m_session.IsGuest());
    dialog->SetLayer(kDialogLayer);
    m_chatDlg = dialog;
    return true;
}

bool COnlineGameView::CreateChallengeDialog()
{
    if (m_session.State() != kViewOperational)
        return false;
    CloseDialog(m_advertDlg);
    if (SidePanel())
        SidePanel()->RemoveButton(kAdvertListId);
    auto *dialog = new COnlineChallengeDlg(Display(), this);
    if (!dialog->Create("OnlineChallengeDlg", kAdvertListId, nullptr, m_session.UserName(), m_session.IsGuest())) {
        DebugTrace("COnlineGameView::OnChar - failed to alloc challenge dialog\n");
        delete dialog;
        return false;
    }
    dialog->SetModal(0);
    dialog->SetLayer(kDialogLayer);
    dialog->SetRatings(m_ratings);
    m_advertDlg = dialog;
    return true;
}

bool COnlineGameView::CreateSeekChallengeDialog()
{
    if (m_session.State() != kViewOperational)
        return false;
    CloseDialog(m_seekDlg);
    if (SidePanel())
        SidePanel()->RemoveButton(kSeekListId);
    auto *dialog = new COnlineSeekChallengeDlg(Display(), this);
    if (!dialog->Create("OnlineSeekChallengeDlg", kSeekListId, nullptr, m_session.UserName(), m_session.IsGuest())) {
        DebugTrace("COnlineGameView::OnChar - failed to alloc seek dialog\n");
        delete dialog;
        return false;
    }
    dialog->SetModal(0);
    dialog->SetLayer(kDialogLayer);
    dialog->SetRatings(m_ratings);
    m_seekDlg = dialog;
    return true;
}

bool COnlineGameView::CreateOnlineTabs()
{
    if (!m_gameListDlg)
        CreateGameListDialog();
    if (!m_chatDlg)
        CreateChatDialog();
    if (!m_seekDlg)
        CreateSeekChallengeDialog();
    if (!m_advertDlg)
        CreateChallengeDialog();
    if (!m_gameListDlg || !m_chatDlg || !m_seekDlg || !m_advertDlg)
        return false;
    if (m_onlineTabs)
        return true;
    auto *tabs = new CTabbedDialog(Display());
    tabs->Create("OnlineTabbedDlg", nullptr, kOnlineTabsId);
    tabs->SetParent(this);
    tabs->SetTabsRightAligned(0);
    tabs->SetCaption(StringEntry(380).c_str());
    tabs->AddTab(m_chatDlg, StringEntry(288).c_str());
    tabs->AddTab(m_seekDlg, StringEntry(381).c_str());
    tabs->AddTab(m_advertDlg, StringEntry(289).c_str());
    tabs->AddTab(m_gameListDlg, StringEntry(290).c_str());
    tabs->SetLayer(kTabsLayer);
    m_onlineTabs = tabs;
    if (Display())
        Display()->AddPane(tabs);
    tabs->RestorePosition(kSection, "OnlineTabDlg", nullptr, 1, 1);
    if (!tabs->IsVisible()) {
        if (Display())
            Display()->RemovePane(tabs);
        HideToSidePanel(tabs, kOnlineTabsId, StringEntry(380).c_str());
    }
    return true;
}

bool COnlineGameView::CreateBuddyDialog()
{
    auto *dialog = new CBuddyListDlg(Display(), this);
    if (!dialog->Create()) {
        DebugTrace("COnlineGameView::Create failed to create buddy dialogl\n");
        delete dialog;
        return false;
    }
    m_buddyDlg = dialog;
    return true;
}

bool COnlineGameView::CreateAdjournedDialog()
{
    if (m_adjournedDlg)
        return true;
    auto *dialog = new CAdjournedListDlg(Display(), this);
    if (!dialog->Create("AdjournedListDlg", kAdjournedId, nullptr, m_session.UserName())) {
        DebugTrace("COnlineGameView - Failed to create adjourn games dlg\n");
        delete dialog;
        return false;
    }
    m_adjournedDlg = dialog;
    SearchGames(kAdjournedGames);
    return true;
}

bool COnlineGameView::CreateOwnProfileDialog()
{
    if (m_ownProfileDlg)
        return true;
    auto *dialog = new COnlinePlayerDlg(Display(), this);
    if (!dialog->Create("OnlinePlayerDlg", kOwnProfileId, nullptr, false)) {
        DebugTrace("COnlineGameView - Failed to create player profile dlg\n");
        delete dialog;
        return false;
    }
    dialog->SetModal(0);
    dialog->SetEditable(!m_session.IsGuest());
    dialog->SetName(m_session.UserName());
    dialog->SetAvatar(m_avatar);
    m_ownProfileDlg = dialog;
    if (COnlineSender *client = GetOnlineClient())
        client->GetUserExtendedData(m_session.UserName(), "edl");
    return true;
}

bool COnlineGameView::CreatePlayerInfoDialog()
{
    if (!m_buddyDlg)
        CreateBuddyDialog();
    if (!m_adjournedDlg)
        CreateAdjournedDialog();
    if (!m_ownProfileDlg)
        CreateOwnProfileDialog();
    if (!m_buddyDlg || !m_adjournedDlg)
        return false;
    if (m_playerInfo)
        return true;
    auto *tabs = new CTabbedDialog(Display());
    tabs->Create("OnlinePlayerInfo", nullptr, kPlayerInfoId);
    tabs->SetParent(this);
    tabs->SetTabsRightAligned(0);
    tabs->SetCaption(m_session.UserName().c_str());
    if (m_ownProfileDlg)
        tabs->AddTab(m_ownProfileDlg, StringEntry(367).c_str());
    tabs->AddTab(m_buddyDlg, StringEntry(136).c_str());
    tabs->AddTab(m_adjournedDlg, StringEntry(368).c_str());
    tabs->SetLayer(kTabsLayer);
    m_playerInfo = tabs;
    if (Display())
        Display()->AddPane(tabs);
    tabs->RestorePosition(kSection, "PlayerInfo", nullptr, 1, 1);
    if (!tabs->IsVisible()) {
        if (Display())
            Display()->RemovePane(tabs);
        HideToSidePanel(tabs, kPlayerInfoId, StringEntry(367).c_str());
    }
    return true;
}

bool COnlineGameView::CreateUserListDialog()
{
    if (m_session.State() != kViewOperational)
        return false;
    CloseDialog(m_userDlg);
    auto *dialog = new COnlineUserDlg(Display(), this);
    if (!Adopt(Display(), dialog, dialog->Create(), &m_userDlg, kDialogLayer,
               "CChatDialog::Create failed to create player display\n"))
        return false;
    dialog->SetGuest(m_session.IsGuest());
    return true;
}

bool COnlineGameView::CreateChannelDialog()
{
    if (m_session.State() != kViewOperational)
        return false;
    CloseDialog(m_channelDlg);
    auto *dialog = new COnlineChannelDlg(Display(), this);
    if (!Adopt(Display(), dialog, dialog->Create("OnlineChannelDlg", nullptr, kChannelListId), &m_channelDlg,
               kDialogLayer, "CChatDialog::Create failed to create channel display\n"))
        return false;
    int common = -1;
    dialog->AddChannel("common", &common);
    dialog->SelectChannel(common);
    if (m_chatDlg) {
        m_chatDlg->AddChatWindow(common);
        m_chatDlg->SelectChatWindow(common);
    }
    dialog->RestorePosition(kSection, "ChanDisp", nullptr, 0, 1);
    return true;
}

bool COnlineGameView::RunCreateChallenge(const OnlinePlayerRecord &opponent)
{
    CloseDialog(m_createChallengeDlg);
    auto *dialog = new COnlineCreateChallengeDlg(Display(), this);
    if (!Adopt(Display(), dialog,
               dialog->Create("OnlineCreateChallengeDlg", kCreateChallengeId, nullptr, &opponent, m_session.IsGuest()),
               &m_createChallengeDlg, kFrontLayer, "RunCreateChallenge failed to create dialog\n"))
        return false;
    dialog->SetModal(1);
    const int width = Display() ? Display()->Width() : 1024;
    if (!HasSetting("OnlineCreateChallengeDlg"))
        dialog->MoveTo((width - dialog->Width()) / 2, kChallengeTop);
    dialog->ApplyChallenge(&m_defaultChallenge);
    if (Root())
        Root()->Activate(dialog);
    return true;
}

bool COnlineGameView::RunRespondChallenge(const Challenge &challenge)
{
    PlayViewSound("ButtonHover");
    CloseDialog(m_respondDlg);
    auto *dialog = new COnlineRespondChallengeDlg(Display(), this);
    if (!Adopt(Display(), dialog, dialog->Create("OnlineRespondChallengeDlg", kRespondId, nullptr, &challenge),
               &m_respondDlg, kFrontLayer, "RunRespondChallenge failed to create dialog\n"))
        return false;
    dialog->SetModal(1);
    const int width = Display() ? Display()->Width() : 1024;
    dialog->MoveTo((width - dialog->Width()) / 2, kChallengeTop);
    if (Root())
        Root()->Activate(dialog);
    return true;
}

void COnlineGameView::ClosePlayerInfoDialog()
{
    if (m_playerInfo) {
        m_playerInfo->SaveSettings(kSection, "PlayerInfo", nullptr);
        if (SidePanel())
            SidePanel()->RemoveButton(kPlayerInfoId);
        CTabbedDialog *tabs = m_playerInfo;
        m_playerInfo = nullptr;
        if (Display())
            Display()->RemovePane(tabs);
        delete tabs;
    }
    CloseDialog(m_buddyDlg);
    CloseDialog(m_adjournedDlg);
    CloseDialog(m_ownProfileDlg);
}

void COnlineGameView::CloseOnlineTabs()
{
    if (m_onlineTabs) {
        m_onlineTabs->SaveSettings(kSection, "OnlineTabDlg", nullptr);
        if (SidePanel())
            SidePanel()->RemoveButton(kOnlineTabsId);
        CTabbedDialog *tabs = m_onlineTabs;
        m_onlineTabs = nullptr;
        if (Display())
            Display()->RemovePane(tabs);
        delete tabs;
    }
    CloseDialog(m_chatDlg);
    CloseDialog(m_seekDlg);
    CloseDialog(m_advertDlg);
    CloseDialog(m_gameListDlg);
}
