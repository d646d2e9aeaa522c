// The online view: building it, the connection and the login, the lobby,
// the timer and leaving.

#include "online/lobby/OnlineGameView.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/BadWordFilter.h"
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
#include "online/lobby/ProgramFolder.h"
#include "online/protocol/HttpText.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineLog.h"
#include "online/protocol/OnlineReceiver.h"
#include "online/protocol/OnlineSender.h"
#include "platform/Messages.h"
#include "ui/RootPane.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/PlayerDlg.h"
#include "views/dialogs/3DSettingsDlg.h"

#include <strings.h>

COnlineGameView::COnlineGameView(CDisplay *display) : CPlayedGameView(display)
{
    // The parts are given a reference to a view still under construction. The work with them
    // begins in OnCreate, once the view is whole.
    m_updater = std::make_unique<CPatchUpdater>(*this);
    m_login = std::make_unique<CLoginController>(*this);
    m_lobby = std::make_unique<CLobbyController>(*this);
    SetType(kPaneOnlineGameView);
    SetId(kViewId);
    SetCanFocus(1);
    ForgetPendingMove();
    // The first connection check is due from the start; BuildLobby and CheckConnection move the
    // deadline on.
    m_checkDeadline = Now();
}

CPane *COnlineGameView::Make(CDisplay *display, CPane *parent) { return CreateView<COnlineGameView>(display, parent); }

// The order matters: releasing guests and telling the game that the view closes come before
// Disconnect, since both may need the server. The PlayerInfo window is asked for before CloseAll,
// or its setting would be saved as closed.
COnlineGameView::~COnlineGameView()
{
    CDisplay *display = Display();
    CloseOnlineLog();
    // Guests squelched by the user are let go again.
    CBuddyListDlg *buddies = m_lobby->Windows().Buddies();
    if (buddies && GetOnlineClient()) {
        std::string name;
        bool guest = false;
        // Each pass takes one name off the list, so the loop ends when the list is empty. Only
        // names that begin with "guest" in any case are released: "Guest123" is, "anna" stays
        // squelched on the server.
        while (buddies->PopFirstSquelched(&name, &guest))
            if (name.size() >= 5 && strncasecmp(name.c_str(), "guest", 5) == 0)
                GetOnlineClient()->RemoveSquelchByName(name, "");
    }
    m_game.OnViewClosed();
    if (CIniFile *user = display ? display->GetUserIni() : nullptr) {
        user->SetValue(kSection, "Notation", std::to_string(m_menu.Notation()).c_str());
        user->SetValue(kSection, "Windows", m_lobby->Windows().PlayerInfo() ? "1" : "0");
        user->Save();
    }
    m_lobby->Windows().CloseAll();
    m_login->CloseAll();
    m_updater->CloseDialog();
    if (m_menuButton) {
        // The button leaves the display before it is deleted, so the display isn't left with a
        // pointer to freed memory.
        if (display)
            display->RemovePane(m_menuButton);
        delete m_menuButton;
        m_menuButton = nullptr;
    }
    m_session.Disconnect();
}

// Takes over the dialog: the caller must not use it as its own afterwards. A dialog can be closed
// from within its own event handling, so with a root the deletion is put off until later; without
// one it happens at once. Null does nothing.
void COnlineGameView::DeleteDialog(CDialog *gone)
{
    if (!gone)
        return;
    if (Display())
        Display()->RemovePane(gone);
    if (Root())
        Root()->DeleteLater(gone);
    else
        delete gone;
}

// ---- creation ----------------------------------------------------------------------------------------------

int COnlineGameView::OnCreate()
{
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    // The folder is looked up only once and is needed below, where the log is opened in it.
    if (m_programFolder.empty())
        ProgramPath(&m_programFolder, &m_programFile);

    // Updates downloaded earlier and not yet installed wait for a yes.
    if (m_updater->LoadWaiting())
        ShowMessage(StringEntry(IDS_ONLINE_UPDATESWAITING), StringEntry(IDS_ONLINE_INSTALLCAPTION), CMessageBox::kYesNo,
                    kApplyPatchesBox);

    if (user)
        OpenOnlineLog(*user, m_programFolder);

    m_model.Reset();
    // Both sides start without a time control; a clock belongs to a game, and there is none yet.
    m_model.SetTimeControl(1, {TimeNone, 1, 0});
    m_model.SetTimeControl(0, {TimeNone, 1, 0});
    // The flat board until the user has chosen a view of the board here.
    SetViewSettings(kSection, HasSetting("ViewMode") ? CTacticalViewSettings::kNotRead : CTacticalViewSettings::k2d,
                    nullptr, nullptr, nullptr);
    // The board without a game stands White at the bottom, whichever side
    // the user played last.
    Settings().SetWhiteOnTopFlag(0);
    CreateBoard(&m_model);
    LoadBackdrop(nullptr);

    Music().StartTheme();

    if (Root())
        Root()->SetFocus(this);
    CreatePanel("OnlinePanel");
    // The status line names the user before the message ("anna : White
    // ran out of time. Black wins."): it wraps, so the whole message shows.
    if (CTextPane *status = SidePanel() ? SidePanel()->StatusLine(0) : nullptr)
        status->CreateText("", 0xFFFFFF, DT_WORDBREAK, app, "Font1", 0);
    // The menu sits just above the side panel. Without a panel a bar of 48 is assumed at the
    // bottom of the display, and without a display a height of 768: barTop is then 720 and the
    // menu stands at 718.
    const int barTop = SidePanel() ? SidePanel()->Y() : (display ? display->Height() : 768) - 48;
    Bar().CreateMenu("OnlineMenu", 10, barTop - 2);
    // The button is optional: it needs a menu, whose layer it shares, and a "MenuButton" section
    // in the settings. Otherwise m_menuButton stays null, which the destructor allows for.
    if (Menu() && display && app && app->FindSection("MenuButton")) {
        m_menuButton = new CButton(display, nullptr, "MenuButton");
        m_menuButton->SetId(kMenuButtonId);
        m_menuButton->SetParent(this);
        m_menuButton->SetLayer(Menu()->Layer());
        m_menuButton->SetCaption(StringEntry(IDS_ONLINE_WEB).c_str());
        m_menuButton->SetTooltip(StringEntry(IDS_ONLINE_WEBTIP).c_str(), "TooltipFrame");
        display->AddPane(m_menuButton);
    }
    m_session.SetUserName("");
    m_session.SetPassword("");
    // These commands act on a game played or watched, so they begin disabled.
    for (int command : {COnlineMenu::kStopWatching, COnlineMenu::kResign, COnlineMenu::kOfferDraw,
                        COnlineMenu::kInGameEntry, COnlineMenu::kTakeback})
        EnableMenuItem(command, false);

    m_session.SetServer(
        app ? app->GetString("MultiPlayer", "Server", COnlineSession::kDefaultServer) : COnlineSession::kDefaultServer,
        app ? app->GetInt("MultiPlayer", "Port", COnlineSession::kDefaultPort) : COnlineSession::kDefaultPort);
    // Leaving adjourns a game unless the setting is 0; a missing setting or a missing settings
    // file counts as 1.
    m_game.SetLeaveAdjourns(!app || app->GetInt("MultiPlayer", "Adjourn", 1) != 0);
    SetWebServerPort(app ? app->GetInt("MultiPlayer", "WebPort", 80) : 80);
    // The destructor saves this value under the same key, and BuildLobby passes it on to the move
    // list.
    m_menu.SetNotation(user ? user->GetInt(kSection, "Notation", 2) : 2);

    m_session.SetGuest(true);
    m_session.SetGuestAllowed(true);
    // With patch files present the login doesn't begin here and guests aren't allowed. The view
    // itself is still created, so the result is 1 either way.
    if (m_updater->Patches().FilesPresent()) {
        m_session.SetGuestAllowed(false);
        return 1;
    }
    m_login->Begin();
    return 1;
}

// Looks in the menu itself first and then in its submenus, one level down, stopping at the first
// match. A command found nowhere, or a menu not yet made, is passed over silently.
void COnlineGameView::EnableMenuItem(int command, bool enable)
{
    CButtonMenu *menu = Menu();
    CButton *item = menu ? menu->FindItem(command) : nullptr;
    for (size_t i = 0; !item && menu && i < menu->Submenus().size(); ++i)
        item = menu->Submenus()[i]->FindItem(command);
    if (item)
        item->SetState(enable ? CButton::kUp : CButton::kDisabled, 1);
}

// ---- connection and login ----------------------------------------------------------------------------------

void COnlineGameView::SetUserName(const std::string &name)
{
    // The name must be stored first, because AddStatusLine puts the session's user name in front
    // of the message.
    m_session.SetUserName(name);
    AddStatusLine(IDS_ONLINE_LOGGEDIN);
}

void COnlineGameView::AddStatusLine(int entry)
{
    if (SidePanel())
        SidePanel()->SetStatusText((m_session.UserName() + " : " + StringEntry(entry)).c_str(), 0);
}

// The box is opened for this view, and resultEvent tells its answer from those of the view's other
// boxes. Without a root nothing is shown and no answer comes.
void COnlineGameView::ShowMessage(const std::string &text, const std::string &caption, int buttons, int resultEvent)
{
    if (Root())
        Root()->ShowMessageBox(this, text.c_str(), caption.c_str(), buttons, resultEvent);
}

bool COnlineGameView::HasSetting(const char *key)
{
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    // Looks at the first character only, so a key that is there without a value counts as not set.
    return user && *user->GetStringN(kSection, key, 0, "");
}

void COnlineGameView::ResetBoard()
{
    // The model goes first, since the board and the move list are brought up to date from it.
    m_model.Reset();
    if (Board()) {
        if (Board()->GetOverlay())
            Board()->GetOverlay()->Reset();
        Board()->Refresh();
    }
    if (MoveList())
        MoveList()->UpdateMoves();
}

void COnlineGameView::EnterLobby()
{
    // The session's state and the login's stage are kept apart, so both have to move on together
    // here.
    m_session.SetState(kViewOperational);
    m_login->SetLoginStage(CLoginController::kInLobby);
}

void COnlineGameView::ReleaseForPatcher()
{
    // Lets go of the log file and the connection while the view stays open, the two things the
    // destructor would otherwise release only at its end.
    CloseOnlineLog();
    m_session.Disconnect();
}

// ---- the parts' operations and windows, by the view's names ----------------------------------------------------

CLoginStatusDlg *COnlineGameView::LoginStatusDialog() const { return m_login->LoginStatusDialog(); }
CChatDialog *COnlineGameView::ChatDialog() const { return m_lobby->Windows().Chat(); }
COnlineCreateChallengeDlg *COnlineGameView::ChallengeFormDialog() const { return m_lobby->Windows().ChallengeForm(); }
bool COnlineGameView::SearchGames(int kind) { return m_lobby->SearchGames(kind); }
int COnlineGameView::LoginStage() const { return m_login->LoginStage(); }
const int *COnlineGameView::Ratings() const { return m_lobby->Ratings(); }
// Null when there is no such window, so callers test it as BuildLobby does.
COnlineUserDlg *COnlineGameView::UserListDialog() const { return m_lobby->Windows().UserList(); }

void COnlineGameView::LeaveOnlinePlay() { ReportToParent(0); }

// The parent learns of the leaving as a closed box with this view's id and the value 0; the
// argument plays no part. The message is posted, so the view isn't torn down inside this call.
void COnlineGameView::ReportToParent(int) { PostToParent(UM_MSGBOX_CLOSED, Id(), 0); }

// ---- the lobby -----------------------------------------------------------------------------------------------

void COnlineGameView::BuildLobby()
{
    // The windows are opened before the searches below, which are made only for lists that exist.
    m_lobby->OpenTabs();
    Windows().CreateMoveList(&m_model, kMoveListLayout);
    if (MoveList()) {
        MoveList()->EnableVariations(0);
        MoveList()->SetNotation(m_menu.Notation());
    }
    Windows().CreateCapturedView(&m_model);
    m_lobby->OpenLists();
    // Gives the connection five seconds before the next check, while the searches started here are
    // under way.
    m_checkDeadline = Now() + 5000;
    COnlineSession &session = m_session;
    // A search still waiting for its answer isn't sent a second time; the same holds for the
    // buddies and squelches below.
    if (m_lobby->Windows().UserList() && !session.SearchPending(kUsersPending))
        m_lobby->SearchUsers(true);
    if (m_lobby->Windows().Buddies()) {
        if (!session.SearchPending(kBuddiesPending))
            m_lobby->SearchBuddies();
        if (!session.SearchPending(kSquelchesPending))
            m_lobby->SearchSquelches();
    }
    // The tag goes out with the request so that the answer can be known as the user's own profile.
    if (COnlineSender *client = GetOnlineClient())
        client->GetUserExtendedData(session.UserName(), COnlineSession::kTagOwnProfile);
    SetPlayerPanels();
    if (Root())
        Root()->ShowMessageBox(nullptr, nullptr, nullptr, CMessageBox::kOk, CMessageBox::kNoNotify);
}

void COnlineGameView::SetPlayerPanels()
{
    // The panels show no clock until a game starts.
    PlayerSetup players[2] = {m_header.white, m_header.black};
    // The loop changes copies, so m_header keeps its own names, avatars and time controls.
    for (PlayerSetup &p : players) {
        p.timeControlKind = TimeNone;
        p.timeValue1 = 1;
        p.timeValue2 = 0;
        // A guest's panels both show the default picture, even if the header names another.
        if (m_session.IsGuest() || p.avatar.empty())
            p.avatar = kDefaultAvatar;
    }
    // Before a game the panels name the sides only.
    players[0].name = StringEntry(IDS_ONLINE_WHITE);
    players[1].name = StringEntry(IDS_ONLINE_BLACK);
    Windows().CreatePlayerPanels(&m_model, players, 0);
    // Either panel may be missing. The kind and edit buttons are switched off because the players
    // are not the user's to set up here.
    for (CPlayerDlg *panel : {PlayerPanel1(), PlayerPanel2()})
        if (panel) {
            panel->EnableKindButton(0);
            panel->EnableEditButton(0);
        }
}

// ---- the timer -------------------------------------------------------------------------------------------------

int COnlineGameView::OnTimer(const PaneEvent &event)
{
    CTacticalView::OnTimer(event);
    // This runs before the messages are read, so it judges the clocks as the last frame left them;
    // a message handled by Poll may then end the game.
    if (IsPlaying())
        m_game.CheckClocks();
    m_session.Poll([this](Message &message) { return Dispatch(message); });
    // Follows Poll, so a question set waiting by a message of this frame can be asked in the same
    // frame.
    m_game.AskWaitingQuestion();
    m_login->PollWebRequest();
    // While there is a setup control, the updater, the connection check, the list refresh and the
    // login's dots stand still. Messages, clocks and the web request above go on.
    if (SetupControl())
        return 0;
    m_updater->Step();
    CheckConnection();
    m_lobby->RefreshLists();
    m_login->UpdateDots();
    return 0;
}

void COnlineGameView::CheckConnection()
{
    if (!Passed(m_checkDeadline))
        return;
    // The next check is counted from now, not from the old deadline, so a long frame isn't
    // followed by a run of overdue checks.
    m_checkDeadline = Now() + kCheckMs;
    switch (m_session.CheckConnection()) {
    case COnlineSession::Check::kLostWhileLoggingIn:
        // A connection lost while the login waits for its answer would leave
        // the dots going for ever: it is told as a failed login, which Retry
        // tries again on a new connection.
        m_login->OnLoginLost();
        break;
    case COnlineSession::Check::kLost:
        // Nobody hears a move any more: the clocks stop behind the box.
        m_model.Pause(1);
        ShowMessage(StringEntry(IDS_ONLINE_CONNECTIONLOST), StringEntry(IDS_ONLINE_PLAYCAPTION), CMessageBox::kOk,
                    kFatalBox);
        break;
    case COnlineSession::Check::kNothing: break;
    }
}

// ---- music and options ----------------------------------------------------------------------------------------

void COnlineGameView::OnOptionsDialogClosed() { Music().ApplyOptions(Dialogs().Options()); }

// Online play loads no game: the file dialog only saves one.
void COnlineGameView::OnLoadGameResult(int) {}

// ---- keys --------------------------------------------------------------------------------------------------------

int COnlineGameView::OnChar(int code, intptr_t data)
{
    // Only the low byte is compared; the base class gets the whole code at the end.
    const int key = code & 0xFF;
    if (key == 'M' || key == 'm') {
        Music().ToggleTheme();
        return 1;
    }
    // No key leaves online play, or a game in it, unasked: Escape closes an
    // open menu or the box in front and nothing else; with nothing open it
    // asks about the game in play as the Exit button does. Without a game
    // in play it asks nothing.
    if (key == platform::VK_ESCAPE) {
        // CloseWhatIsOpen runs first and its success ends the matter, so one press never both
        // closes a window and asks about leaving.
        if (!CloseWhatIsOpen() && IsPlaying())
            AskToLeave();
        return 1;
    }
    // Return is taken here without effect, so the base class never gets to act on it.
    if (key == platform::VK_RETURN)
        return 1;
    return CTacticalView::OnChar(code, data);
}

// The lobby is asked only when the base class didn't close the window, so one window isn't closed
// twice.
bool COnlineGameView::CloseBox(CPane *window) { return CTacticalView::CloseBox(window) || m_lobby->CloseBox(window); }
