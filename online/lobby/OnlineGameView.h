#pragma once

// The screen of online play (pane id 8998): the lobby's windows around the
// board, and the games the user plays or watches against people on the game
// server.
//
// The view is thin: it owns the board and its windows and routes events
// to its parts, each the owner of its state:
//   COnlineSession    (online/protocol) the one server connection, the
//                     login's states, the searches waiting, the request tags
//   CLoginController  the login and account dialogs, the login stages, the
//                     account forms
//   CLobbyController  the lobby's windows (CLobbyWindows), one handler per
//                     dialog, the lobby's records and requests
//   COnlineGameController  the game played or watched: moves both ways on
//                     the view's move path, clocks, requests, the end,
//                     going through the moves of a game that has ended
//   CPatchUpdater     the updates: queries, downloads, checks, the patcher
//   COnlineMenu       the menu's commands, one handler each, and the move
//                     notation they choose
// The dialogs only post to the view. The view's own files:
//   OnlineGameView.cpp    creation, the timer, leaving, what the parts ask
//   OnlineCommands.cpp    routing the notifications, boxes, the board's events
//   OnlineDispatch.cpp    received messages to the parts
//
// Deadlines compare tick differences, so a tick count that wraps never
// stops the timers. Everything runs on the window thread.

#include "chess/ChessModel.h"
#include "chess/HistoryMove.h"
#include "chess/PGNHeader.h"
#include "display/MusicTrack.h"
#include "online/lobby/OnlineGameController.h"
#include "online/lobby/OnlineMenu.h"
#include "online/lobby/PatchList.h"
#include "online/protocol/OnlineSession.h"
#include "online/protocol/ProtocolRecords.h"
#include "views/PlayedGameView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAdjournedListDlg;
class CBadWordFilter;
class CBuddyListDlg;
class CButton;
class CChatDialog;
class CLoginDlg;
class CLoginStatusDlg;
class CNewOnlineUserDlg;
class COnlineChallengeDlg;
class COnlineChannelDlg;
class COnlineConnection;
class COnlineCreateChallengeDlg;
class COnlineGameListDlg;
class COnlinePlayerDlg;
class COnlineRespondChallengeDlg;
class COnlineSeekChallengeDlg;
class COnlineSender;
class COnlineUserDlg;
class CPatchControlDlg;
class CLobbyController;
class CLoginController;
class CPatchUpdater;
class CTabbedDialog;
struct OnlinePlayerRecord;

class COnlineGameView : public CPlayedGameView {
public:
    static constexpr int kViewId = 8998;
    static constexpr const char *kSection = "OnlineGameView";
    static constexpr const char *kDefaultAvatar = "Avatar11";
    static constexpr const char *kMoveListLayout = "MoveListDlgOnline";

    // Dialog ids (also their side-panel buttons and notifications' senders).
    enum DialogIds : int {
        kAdvertListId = 9003,
        kBuddyId = 9004,
        kLoginId = 9005,
        kChatId = 9006,
        kGameListId = 9007,
        kPlayerInfoId = 9008,
        kOwnProfileId = 9009,
        kUserListId = 9011,
        kChannelListId = 9012,
        kLoginStatusId = 9013,
        kCreateChallengeId = 9014,
        kRespondId = 9015,
        kPatchId = 9016,
        kOnlineTabsId = 9017,
        kNewUserId = 9018,
        kAdjournedId = 9020,
        kSeekListId = 9021,
        kOtherProfileId = 9022,
        kDownloadProgressId = 9025,
        kMenuButtonId = 6039,
        kChatTextId = 20010,
    };
    // Message-box result events.
    enum BoxEvents : int {
        kDrawOfferBox = 6021,
        kApplyPatchesBox = 6027,
        kFatalBox = 6029,
        kTakebackBox = 6031,
        kAccountMadeBox = 9019,
        kAccountFailedBox = 9024,
        kLeaveBox = 9023,
    };
    using enum COnlineSession::SearchKind;
    using enum COnlineSession::Pending;
    static constexpr uint32_t kCheckMs = 4000;
    static constexpr uint32_t kRefreshMs = 20000;
    static constexpr uint32_t kFirstRefreshMs = 15000;

    explicit COnlineGameView(CDisplay *display);
    ~COnlineGameView() override;

    // The main screen's maker: made, added and created; null on failure.
    static CPane *Make(CDisplay *display, CPane *parent);

    // Builds the view; 1 (it never fails).
    int OnCreate();

    // ---- the base's operations
    int ReceiveEvent(const PaneEvent &event) override;
    int OnTimer(const PaneEvent &event) override;
    int OnChar(int code, intptr_t data) override;
    void OnMenuCommand(int command) override { m_menu.Run(command); }
    // Going through the moves of a game that has ended.
    int OnMoveListCommand(intptr_t moveListEvent) override { return m_game.OnMoveListCommand(moveListEvent); }
    void ReportToParent(int result) override;
    void OnOptionsDialogClosed() override;
    void OnLoadGameResult(int result) override;

    // ---- the parts: the session, the login, the lobby, the updater
    COnlineSession &Session() { return m_session; }
    COnlineConnection *Connection() const { return m_session.Connection(); }
    COnlineSender *GetOnlineClient() { return m_session.Sender(); }
    CLoginController &LoginPart() { return *m_login; }
    CLobbyController &Lobby() { return *m_lobby; }
    CPatchUpdater &Updater() { return *m_updater; }

    // ---- what the parts ask of the view
    void SetUserName(const std::string &name);
    void AddStatusLine(int entry);
    void ShowMessage(const std::string &text, const std::string &caption, int buttons, int resultEvent);
    bool HasSetting(const char *key);
    void ResetBoard();
    // The login is through: the lobby's windows and the board's.
    void BuildLobby();
    // The update queries are answered: the view is operational and the
    // lobby is built.
    void EnterLobby();
    // Before the patcher replaces the program: the logs closed, the
    // connection cut and any engine ended.
    void ReleaseForPatcher();
    // Leaves online play: the main screen deletes the view.
    void LeaveOnlinePlay();
    // The Exit button asks the leave question of the menu's Leave.
    void AskToLeave() override { m_menu.Run(COnlineMenu::kLeave); }
    // Hides a window and offers it on the side panel.
    void PutAway(CPane *window, int id, const char *caption) { Bar().Offer(window, id, caption); }
    // Brings a window put away back from the side panel.
    void ShowDialogAgain(int id);
    // Takes a dialog off the screen and deletes it once the event being
    // handled is done; the pointer is cleared at once.
    template <class T> void CloseDialog(T *&dialog)
    {
        CDialog *gone = dialog;
        dialog = nullptr;
        DeleteDialog(gone);
    }
    void DeleteDialog(CDialog *dialog);
    void EnableMenuItem(int command, bool enable);
    // Puts a shown window away to the side panel, or brings a hidden one back.
    void ToggleWindow(CPane *window, int id);

    // ---- messages (OnlineDispatch.cpp): each timer tick the session hands
    // over those waiting, until none waits or its time budget is spent.
    // Hands one message to its handler; true when it carried a record.
    bool Dispatch(Message &message);

    // ---- games: the controller plays them on the view's board
    COnlineGameController &Game() { return m_game; }
    bool IsInGame() const { return m_game.IsInGame(); }
    bool IsPlaying() const { return m_game.IsPlaying(); }

    // ---- the parts' operations, by the view's names
    bool SearchGames(int kind);

    // ---- reading the view
    int LoginStage() const;
    const std::string &UserName() const { return m_session.UserName(); }
    const std::string &Opponent() const { return m_game.Opponent(); }
    const int *Ratings() const;
    CChessModel &Model() { return m_model; }
    PGNHeaderClass &Header() { return m_header; }
    bool SearchPending(int which) const { return m_session.SearchPending(which); }
    // The windows the screen tests look at.
    CLoginStatusDlg *LoginStatusDialog() const;
    CChatDialog *ChatDialog() const;
    COnlineCreateChallengeDlg *ChallengeFormDialog() const;
    const std::string &ProgramFolder() const { return m_programFolder; }
    const std::string &ProgramFile() const { return m_programFile; }
    const std::string &Host() const { return m_session.Host(); }
    void SetProgramFolder(const std::string &folder, const std::string &file)
    {
        m_programFolder = folder;
        m_programFile = file;
    }
    COnlineUserDlg *UserListDialog() const;
    CButton *WebButton() const { return m_menuButton; }

protected:
    int OnCommand(int id, intptr_t value) override;
    // Escape's boxes besides the base's: the lobby's, each closed as its
    // own close does (CLobbyController::CloseBox).
    bool CloseBox(CPane *window) override;
    // ---- the move path's hooks: the person moves the side that is not
    // the remote player's, and only in a game in play (a game that has
    // ended is gone through with the move list's buttons, as in a game
    // against the computer).
    int PersonToMove() override { return m_game.PersonToMove(); }
    int PersonMayMove() override { return IsPlaying() && PersonToMove() && !IsDecided(); }
    int OpponentMoveWanted() override { return 1; }
    CChessModel &PlayedModel() override { return m_model; }
    void AfterMove(int fromOpponent) override { m_game.AfterMove(fromOpponent); }
    void OnMoveAdded(int) override { m_game.OnMoveAdded(); }
    // The server's move the board refuses is dropped (the next update
    // offers it again); the clock it stopped runs on meanwhile.
    void OnOpponentMoveIllegal() override
    {
        if (IsPlaying())
            m_model.Pause(0);
    }
    void OnBoardEvent(const BoardEvent &e) override;
    const char *LogName() const override { return "COnlineGameView"; }

private:
    void OnDialogClosed(int id);
    void OnBoxResult(int event, int button);
    void CheckConnection();
    void SetPlayerPanels();
    bool Passed(uint32_t deadline) const { return int32_t(Now() - deadline) > 0; }

    std::string m_programFolder;
    std::string m_programFile;
    COnlineSession m_session;
    std::unique_ptr<CPatchUpdater> m_updater;
    std::unique_ptr<CLoginController> m_login;
    std::unique_ptr<CLobbyController> m_lobby;
    PGNHeaderClass m_header;
    CChessModel m_model;
    uint32_t m_checkDeadline = 0;
    CButton *m_menuButton = nullptr;
    COnlineGameController m_game{*this};
    COnlineMenu m_menu{*this};
};
