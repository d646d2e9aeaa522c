#pragma once

// The way into the lobby, for the online view: the login dialog, the login
// progress dialog with its moving dots, the new-account dialog, the login
// stages between them, the server's answers to a login (welcome, message of
// the day, refusal), and the account forms (a new account, the own profile
// saved) posted to the web server by a CWebRequest on a thread of its own
// and looked at each frame.
//
// Stages (Stage): 1 the login dialog, 2 a guest's login sent, 3 an
// account's login sent, 4 logged in (the updates asked for), 9 the lobby
// built.

#include "online/protocol/WebRequest.h"

#include <cstdint>
#include <memory>
#include <string>

class CLoginDlg;
class CLoginStatusDlg;
class CNewOnlineUserDlg;
class COnlineGameView;
class COnlineSession;
struct Message;

class CLoginController {
public:
    enum Stage : int {
        kLoginDialog = 1,
        kGuestLoginSent = 2,
        kAccountLoginSent = 3,
        kLoggedIn = 4, // the updates asked for
        kInLobby = 9,
    };

    explicit CLoginController(COnlineGameView &view);
    ~CLoginController();
    CLoginController(const CLoginController &) = delete;
    CLoginController &operator=(const CLoginController &) = delete;

    // The login progress dialog that opens the screen, a guest's login and
    // an account's offered side by side.
    void Begin();
    // Sends a login; an account's needs a name and a password (a box says
    // so otherwise). True when sent or already logged in.
    bool Login(bool asGuest, const std::string &name, const std::string &password);
    // A guest's login, or the login dialog when guests are not let in or
    // the login could not be sent.
    void StartLogin();
    bool SetLoginStage(int stage);
    int LoginStage() const { return m_loginStage; }
    // Frames: the dots move while the login waits, and the account form on
    // its way is looked at.
    void UpdateDots();
    void PollWebRequest();

    // ---- the dialogs' notifications
    void OnLoginCommand(int command);
    void OnLoginStatusCommand(int command);
    void OnNewUserCommand(int command);
    // The login dialog closed with its close button.
    void OnLoginClosed();
    // The box that says a new account was made.
    void OnAccountMade(int button);

    // ---- the server's answers
    void RcvLoginSuccessful(Message &message);
    void RcvMessageOfTheDay(Message &message);
    void RcvError(Message &message);
    // The connection went while the login waited for its answer.
    void OnLoginLost();

    // ---- the account forms
    void CreateAccount();
    void SaveOwnProfile();
    bool WebRequestRunning() const { return m_webRequest != nullptr; }

    bool CreateLoginDialog();
    bool CreateLoginStatusDialog(bool showGuest);
    bool RunCreateNewUser();
    // Every dialog goes (the view closes).
    void CloseAll();

    CLoginDlg *LoginDialog() const { return m_loginDlg; }
    CLoginStatusDlg *LoginStatusDialog() const { return m_loginStatusDlg; }
    CNewOnlineUserDlg *NewUserDialog() const { return m_newUserDlg; }

private:
    COnlineSession &Session() const;
    void StartDots();

    COnlineGameView &m_view;
    CLoginDlg *m_loginDlg = nullptr;
    CLoginStatusDlg *m_loginStatusDlg = nullptr;
    CNewOnlineUserDlg *m_newUserDlg = nullptr;
    int m_loginStage = 0;
    uint32_t m_dotsDeadline = 0;
    int m_dotCount = 1;
    enum WebRequestKind { kCreatingAccount = 1, kSavingProfile = 2 };
    std::unique_ptr<CWebRequest> m_webRequest; // an account form on its way
    int m_webRequestKind = 0;
    std::string m_pendingUserName;
};
