/*
 * Takes the player from the opening progress dialog to the built lobby, and posts the account
 * forms. A dialog's command sends a login through the session and moves m_loginStage with
 * SetLoginStage, which opens or closes the dialogs of that step; the server's answer comes in
 * later through the Rcv methods. The session's login-awaited flag, set as a login goes out, lets
 * the dots move until an answer clears it. Both account forms share the one m_webRequest, and
 * m_webRequestKind tells PollWebRequest which of them has ended.
 */
#include "online/lobby/LoginController.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "online/lobby/BadWordFilter.h"
#include "online/lobby/LobbyController.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/LobbyWindows.h"
#include "online/lobby/LoginDlg.h"
#include "online/lobby/LoginStatusDlg.h"
#include "online/lobby/NewOnlineUserDlg.h"
#include "online/lobby/OnlineGameView.h"
#include "online/lobby/OnlinePlayerDlg.h"
#include "online/lobby/PatchUpdater.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineSender.h"
#include "platform/MessageBox.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"

#include <strings.h>

namespace {

// The message of the day is cut to this many bytes before it is split, so its last line may end
// short.
constexpr size_t kMaxMotd = 1020;

// The signed difference keeps this right when the clock wraps: now 5 against deadline 0xFFFFFFFB
// gives 10, so it has passed. An equal time has not passed yet, and the two must lie less than
// 2^31 apart.
bool Passed(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) > 0; }

} // namespace

CLoginController::CLoginController(COnlineGameView &view) : m_view(view) {}

CLoginController::~CLoginController() = default;

COnlineSession &CLoginController::Session() const { return m_view.Session(); }

void CLoginController::Begin()
{
    CreateLoginStatusDialog(true);
    if (m_loginStatusDlg) {
        // An account's login is offered beside the guest's from the start.
        m_loginStatusDlg->ShowRetry(true);
        m_loginStatusDlg->AddLine(StringEntry(IDS_ONLINE_WELCOME));
        m_loginStatusDlg->AddLine(StringEntry(IDS_ONLINE_WELCOMEHELP));
    }
}

void CLoginController::CloseAll()
{
    m_view.CloseDialog(m_loginDlg);
    m_view.CloseDialog(m_loginStatusDlg);
    m_view.CloseDialog(m_newUserDlg);
}

// ---- the dialogs' notifications ----------------------------------------------------------------------------

void CLoginController::OnLoginCommand(int command)
{
    if (command == IDCANCEL) {
        m_view.LeaveOnlinePlay();
    } else if (command == CLoginDlg::kLogin && m_loginDlg) {
        // The password goes into the session before the send, because Login is given it from
        // there; the name is stored only once Login returns true.
        Session().SetGuest(false);
        Session().SetUserName("");
        Session().SetPassword(m_loginDlg->Password());
        // A progress dialog that was hidden is shown again, put back on the display and made
        // modal, so the answer to this login has somewhere to appear.
        if (m_loginStatusDlg && !m_loginStatusDlg->IsVisible()) {
            m_loginStatusDlg->Show(1);
            if (m_view.Display())
                m_view.Display()->AddPane(m_loginStatusDlg);
            m_loginStatusDlg->SetModal(1);
        }
        const std::string name = m_loginDlg->Name();
        if (Login(false, name, Session().Password())) {
            Session().SetUserName(name);
            m_view.CloseDialog(m_loginDlg);
            SetLoginStage(kAccountLoginSent);
        } else {
            // The login dialog stays open here, so the player can correct the fields and press
            // again.
            m_view.AddStatusLine(IDS_ONLINE_LOGINFAILED);
        }
    } else if (command == CLoginDlg::kNewAccount) {
        m_view.CloseDialog(m_loginDlg);
        RunCreateNewUser();
    }
}

// A retry after an account's login closes the very dialog that posted the command, inside
// SetLoginStage, so nothing after these calls should use m_loginStatusDlg without testing it.
void CLoginController::OnLoginStatusCommand(int command)
{
    if (command == IDCANCEL)
        m_view.LeaveOnlinePlay();
    else if (command == CLoginStatusDlg::kRetry)
        SetLoginStage(kLoginDialog);
    else if (command == CLoginStatusDlg::kGuest)
        StartLogin();
}

void CLoginController::OnNewUserCommand(int command)
{
    if (command == IDCANCEL) {
        m_webRequest.reset(); // a form on its way is dropped
        m_view.CloseDialog(m_newUserDlg);
        CreateLoginDialog();
    } else if (command == CNewOnlineUserDlg::kCreate) {
        CreateAccount();
    }
}

void CLoginController::OnLoginClosed()
{
    // The dialog is only taken off the display and hidden; m_loginDlg still points to it, and the
    // view is told to put it away under kLoginId.
    if (m_loginDlg) {
        if (m_view.Display())
            m_view.Display()->RemovePane(m_loginDlg);
        m_loginDlg->Show(0);
    }
    m_view.PutAway(nullptr, COnlineGameView::kLoginId, StringEntry(IDS_ONLINE_LOGIN).c_str());
    m_view.ShowMessage(StringEntry(IDS_ONLINE_NOTCONNECTED), "Online Status", CMessageBox::kOk, CMessageBox::kNoNotify);
}

// Answers the box PollWebRequest shows for a new account. That method has already stored the new
// name in the session, so the login dialog opens with it filled in, unless the session is a
// guest's.
void CLoginController::OnAccountMade(int button)
{
    if (button == IDOK && m_newUserDlg) {
        m_view.CloseDialog(m_newUserDlg);
        CreateLoginDialog();
    }
}

void CLoginController::OnLoginLost()
{
    if (m_loginStatusDlg) {
        m_loginStatusDlg->OnLoginFailed();
        m_loginStatusDlg->AddLine(StringEntry(IDS_ONLINE_CONNECTIONLOST));
    }
    m_view.AddStatusLine(IDS_ONLINE_LOGINFAILED);
}

// ---- the login ---------------------------------------------------------------------------------------------

bool CLoginController::Login(bool asGuest, const std::string &name, const std::string &password)
{
    DebugTrace("Login()\n");
    // Only an account needs both fields; StartLogin sends a guest through here without them.
    if (!asGuest && (name.empty() || password.empty())) {
        m_view.ShowMessage(StringEntry(IDS_ONLINE_NAMEANDPASSWORD), StringEntry(IDS_ONLINE_PLAYCAPTION),
                           CMessageBox::kOk, CMessageBox::kNoNotify);
        return false;
    }
    return Session().Login(asGuest, name, password);
}

void CLoginController::StartLogin()
{
    if (!Session().GuestAllowed()) {
        SetLoginStage(kLoginDialog);
        return;
    }
    if (Login(true, "", "")) {
        m_view.SetUserName("");
        SetLoginStage(kGuestLoginSent);
        return;
    }
    m_view.AddStatusLine(IDS_ONLINE_LOGINFAILED);
    // The state decides the way back: while the connection stands, an account's login can still be
    // tried, so the login dialog opens; without one there is only the fatal box.
    const int state = Session().ConnectionState();
    if (state == kConnected || state == kLoggedIn)
        SetLoginStage(kLoginDialog);
    else
        m_view.ShowMessage(StringEntry(IDS_ONLINE_NOTCONNECTED), StringEntry(IDS_ONLINE_CAPTION), CMessageBox::kOk,
                           COnlineGameView::kFatalBox);
}

// Accepts 0 to 4 and 9; 6, for example, returns false and changes nothing. For kLoginDialog the
// result tells whether the dialog was made, but the stage has moved either way.
bool CLoginController::SetLoginStage(int stage)
{
    if (stage < 0 || stage > kInLobby || (stage > kLoggedIn && stage < kInLobby))
        return false;
    // Looks at the stage being left, so it must run before m_loginStage is overwritten. A guest's
    // login that goes back to the login dialog keeps its progress dialog; an account's does not.
    if ((m_loginStage == kAccountLoginSent && stage == kLoginDialog) ||
        (m_loginStage == kLoggedIn && stage == kInLobby))
        m_view.CloseDialog(m_loginStatusDlg);
    m_loginStage = stage;
    switch (stage) {
    case kLoginDialog: return CreateLoginDialog();
    case kGuestLoginSent:
    case kAccountLoginSent:
        // The progress dialog may have been closed on the way back to the login dialog; a new one
        // is made without the guest's offer.
        if (!m_loginStatusDlg)
            CreateLoginStatusDialog(false);
        if (m_loginStatusDlg)
            m_loginStatusDlg->SetStatusLine(StringEntry(IDS_ONLINE_CONNECTING));
        StartDots();
        return true;
    case kLoggedIn:
        if (m_loginStatusDlg)
            m_loginStatusDlg->AddLine(StringEntry(IDS_ONLINE_CHECKINGUPDATES));
        return true;
    case kInLobby: m_view.BuildLobby(); return true;
    default: return true;
    }
}

// Marks the login as awaited, without which UpdateDots does nothing. The first dot comes after 500
// ticks of the view's clock, the later steps 1000 apart.
void CLoginController::StartDots()
{
    Session().SetLoginAwaited(true);
    m_dotsDeadline = m_view.Now() + 500;
    m_dotCount = 1;
}

void CLoginController::UpdateDots()
{
    if (!m_loginStatusDlg || !Session().LoginAwaited() || !Passed(m_view.Now(), m_dotsDeadline))
        return;
    std::string line = StringEntry(IDS_ONLINE_CONNECTING);
    for (int i = 0; i < m_dotCount; ++i)
        line += " .";
    m_loginStatusDlg->SetStatusLine(line);
    // The dots run 1, 2, 3, 4 and then 1 again.
    m_dotCount = m_dotCount >= 4 ? 1 : m_dotCount + 1;
    // Counted from now and not from the old deadline, so a long frame delays the next step instead
    // of causing several in a row.
    m_dotsDeadline = m_view.Now() + 1000;
}

// Replaces a login dialog that is already open, along with what was typed in it. Returns false
// when the new one could not be made, in which case Adopt has deleted it.
bool CLoginController::CreateLoginDialog()
{
    m_view.CloseDialog(m_loginDlg);
    auto *dialog = new CLoginDlg(m_view.Display(), &m_view);
    if (!CLobbyWindows::Adopt(m_view.Display(), dialog, dialog->Create(), &m_loginDlg, CLobbyWindows::kFrontLayer,
                              "CreateLoginDialog failed to create dialog\n"))
        return false;
    if (m_view.Root())
        m_view.Root()->Activate(dialog);
    // The name offered is the session's, or else the one RcvLoginSuccessful saved in the user's
    // ini file. A guest's session offers none, as its name was given by the server.
    if (!Session().IsGuest()) {
        CIniFile *user = m_view.Display() ? m_view.Display()->GetUserIni() : nullptr;
        dialog->SetName(!Session().UserName().empty() ? Session().UserName()
                        : user                        ? user->GetString("User", "MultiName", "")
                                                      : "");
    }
    return true;
}

// Keeps a dialog that already exists and returns true; showGuest then has no effect.
bool CLoginController::CreateLoginStatusDialog(bool showGuest)
{
    if (m_loginStatusDlg)
        return true;
    auto *dialog = new CLoginStatusDlg(m_view.Display(), &m_view);
    if (!CLobbyWindows::Adopt(m_view.Display(), dialog, dialog->Create(), &m_loginStatusDlg,
                              CLobbyWindows::kDialogLayer,
                              "COnlineGameView::OnChar - failed to alloc login status dialog\n"))
        return false;
    dialog->CentreOnScreen();
    dialog->ShowGuest(showGuest);
    if (m_view.Root())
        m_view.Root()->Activate(dialog);
    return true;
}

bool CLoginController::RunCreateNewUser()
{
    m_view.PlayViewSound("ButtonHover");
    m_view.CloseDialog(m_newUserDlg);
    auto *dialog = new CNewOnlineUserDlg(m_view.Display(), &m_view);
    if (!CLobbyWindows::Adopt(m_view.Display(), dialog, dialog->Create(), &m_newUserDlg, CLobbyWindows::kFrontLayer,
                              "RunCreateNewUser failed to create dialog\n"))
        return false;
    // Centred across the screen, with 1024 taken as the width when there is no display: a dialog
    // 400 wide would start at 312.
    const int width = m_view.Display() ? m_view.Display()->Width() : 1024;
    dialog->MoveTo((width - dialog->Width()) / 2, CLobbyWindows::kFormTop);
    if (m_view.Root())
        m_view.Root()->Activate(dialog);
    return true;
}

void CLoginController::RcvLoginSuccessful(Message &message)
{
    // Cleared first, or UpdateDots would write the connecting line over the logged-in one at its
    // next step.
    Session().SetLoginAwaited(false);
    if (m_loginStatusDlg)
        m_loginStatusDlg->SetStatusLine(StringEntry(IDS_ONLINE_LOGGEDIN));
    Session().SetState(kViewLoggedIn);
    // The progress dialog stays up at this stage, to show the update check; it closes on the move
    // from here to kInLobby.
    SetLoginStage(kLoggedIn);
    m_view.Updater().RequestPatcherPatches();
    m_view.Updater().RequestAppPatches();
    // The type is tested before the cast, since the message may carry no data or data of another
    // kind.
    if (message.message_data && message.message_data->GetType() == AT_StringMessage) {
        const std::string &name = static_cast<StringMessage *>(message.message_data)->s;
        // A guest learns its name from the server; an account's name is saved for the next login
        // dialog.
        if (Session().IsGuest()) {
            m_view.SetUserName(name);
        } else if (CIniFile *user = m_view.Display() ? m_view.Display()->GetUserIni() : nullptr) {
            user->SetValueAndSave("User", "MultiName", name.c_str());
        }
    }
    // A failed login before this one said so on the status line.
    m_view.AddStatusLine(IDS_ONLINE_LOGGEDIN);
}

void CLoginController::RcvMessageOfTheDay(Message &message)
{
    if (!m_loginStatusDlg || !message.message_data || message.message_data->GetType() != AT_StringMessage)
        return;
    const std::string text = static_cast<StringMessage *>(message.message_data)->s.substr(0, kMaxMotd);
    // Empty lines are dropped: "Hi\n\nBye" adds "Hi" and "Bye". Here at goes from 0 to 3 to 4, and
    // the second feed, at 3, is not beyond at.
    size_t at = 0;
    for (size_t feed = text.find('\n'); feed != std::string::npos; feed = text.find('\n', at)) {
        if (feed > at)
            m_loginStatusDlg->AddLine(text.substr(at, feed - at));
        at = feed + 1;
    }
    // The text after the last line feed, which the loop never adds.
    if (at < text.size())
        m_loginStatusDlg->AddLine(text.substr(at));
}

void CLoginController::RcvError(Message &message)
{
    // Other errors are ignored here. The stage stays on the login that was sent, which is how
    // SetLoginStage later knows that a retry follows an account's login.
    if (message.ErrorCode != ErrorLoginFailed)
        return;
    Session().SetLoginAwaited(false);
    if (m_loginStatusDlg) {
        m_loginStatusDlg->OnLoginFailed();
        if (message.message_data && message.message_data->GetType() == AT_StringMessage) {
            // The server's reason, without the colon that starts it on the wire.
            std::string reason = static_cast<StringMessage *>(message.message_data)->s;
            if (!reason.empty() && reason[0] == ':')
                reason.erase(0, 1);
            m_loginStatusDlg->AddLine(reason);
        }
    }
    m_view.AddStatusLine(IDS_ONLINE_LOGINFAILED);
}

void CLoginController::CreateAccount()
{
    Session().Connect();
    COnlineSender *client = Session().Sender();
    if (!m_newUserDlg || !client) {
        CreateLoginDialog();
        return;
    }
    const CNewOnlineUserDlg &form_ = *m_newUserDlg;
    const std::string webBase = "http://" + Session().Host();
    // Names beginning with "guest" in any case are refused: "GuestBob" is, while "Gues" is too
    // short to be compared.
    const bool guestName = form_.nickname.size() >= 5 && strncasecmp(form_.nickname.c_str(), "guest", 5) == 0;
    // Without a filter the names are not checked for bad words.
    CBadWordFilter *filter = m_view.Lobby().Filter();
    const bool rude = filter && (filter->ContainsBadWord(form_.nickname) || filter->ContainsBadWord(form_.firstName) ||
                                 filter->ContainsBadWord(form_.lastName));
    if (guestName || rude) {
        m_view.ShowMessage(StringEntry(IDS_ONLINE_ACCOUNTFAILED) + "\n" + StringEntry(IDS_ONLINE_NAMESREFUSED),
                           StringEntry(IDS_ONLINE_ACCOUNTCAPTION), CMessageBox::kOk,
                           COnlineGameView::kAccountFailedBox);
        return;
    }
    if (m_webRequest && m_webRequestKind == kCreatingAccount)
        return; // the same form is on its way
    const auto form =
        COnlineSender::AccountCreationForm(webBase, form_.nickname, form_.password, form_.firstName, form_.lastName,
                                           form_.email, form_.description, COnlineGameView::kDefaultAvatar);
    // Held apart from the session's name until PollWebRequest sees the account made, so a failed
    // form leaves the session's name alone.
    m_pendingUserName = form_.nickname;
    m_webRequest = std::make_unique<CWebRequest>(form.first, form.second);
    m_webRequestKind = kCreatingAccount;
    // PollWebRequest lifts this once the request ends, whatever the outcome.
    m_newUserDlg->SetWaiting(true);
}

void CLoginController::SaveOwnProfile()
{
    COnlineSender *client = Session().Sender();
    if (!client || !m_view.Lobby().Windows().OwnProfile())
        return;
    const std::string webBase = "http://" + Session().Host();
    // Stored in the lobby first, because the form below reads the avatar back from there.
    m_view.Lobby().SetAvatar(m_view.Lobby().Windows().OwnProfile()->Avatar());
    const std::string email = m_view.Lobby().Windows().OwnProfile()->GetEmail();
    const std::string text = m_view.Lobby().Windows().OwnProfile()->GetProfileText();
    // The password stays as it is: it is given as the new one too.
    const auto form = COnlineSender::AccountEditForm(webBase, Session().UserName(), Session().Password(),
                                                     Session().Password(), email, m_view.Lobby().Avatar(), text);
    // An empty body means there is nothing to post, so the player is told at once that the profile
    // is saved.
    if (form.second.empty()) {
        m_view.ShowMessage(StringEntry(IDS_ONLINE_PROFILESAVED), StringEntry(IDS_ONLINE_PLAYCAPTION), CMessageBox::kOk,
                           -1);
        return;
    }
    m_webRequest = std::make_unique<CWebRequest>(form.first, form.second);
    m_webRequestKind = kSavingProfile;
}

void CLoginController::PollWebRequest()
{
    if (!m_webRequest)
        return;
    std::string error;
    const CWebRequest::State state = m_webRequest->Poll(&error);
    if (state == CWebRequest::State::Running)
        return;
    // The kind is copied and the request released before any box is shown, so WebRequestRunning is
    // already false by then.
    const int kind = m_webRequestKind;
    m_webRequest.reset();
    if (kind == kCreatingAccount && m_newUserDlg)
        m_newUserDlg->SetWaiting(false);
    // A cancelled request ends without a box, but the form has been taken out of its waiting state
    // above.
    if (state == CWebRequest::State::Cancelled)
        return;
    const bool ok = state == CWebRequest::State::Succeeded;
    if (kind == kCreatingAccount) {
        // Must come before the box, whose OK leads to OnAccountMade and a login dialog that reads
        // this name.
        if (ok)
            Session().SetUserName(m_pendingUserName);
        // The two box ids let the view tell the outcomes apart; after a failure the new-account
        // form is left open for another try.
        m_view.ShowMessage(ok ? StringEntry(IDS_ONLINE_ACCOUNTREADY)
                              : StringEntry(IDS_ONLINE_ACCOUNTFAILED) + "\n" + error,
                           StringEntry(IDS_ONLINE_ACCOUNTCAPTION), CMessageBox::kOk,
                           ok ? COnlineGameView::kAccountMadeBox : COnlineGameView::kAccountFailedBox);
    } else {
        m_view.ShowMessage(ok ? StringEntry(IDS_ONLINE_PROFILESAVED)
                              : StringEntry(IDS_ONLINE_PROFILENOTSAVED) + "\n" + error,
                           StringEntry(IDS_ONLINE_PLAYCAPTION), CMessageBox::kOk, CMessageBox::kNoNotify);
    }
}
