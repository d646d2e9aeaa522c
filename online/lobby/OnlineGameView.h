#pragma once

// The screen of online play (pane id 8998): the lobby's windows around the
// board, and the games the user plays or watches against people on the game
// server.
//
// The session (COnlineSession) holds the one server connection, the login's
// state, the searches waiting and the request tags; the updater
// (CPatchUpdater) the updates. The view owns every online dialog; the
// dialogs only post to it. Login stages for the dialogs lie between the
// session's states. Its work is split by concern:
//   OnlineGameView.cpp    creation, states, login, the lobby, the timer
//   OnlineDispatch.cpp    received messages to their handlers
//   OnlineGamePlay.cpp    games: start, moves both ways, clocks, the end
//   OnlineCommands.cpp    the dialogs' notifications, boxes, the menu, the
//                         dialog factories
//   OnlineRequests.cpp    searches, challenges, seeks and chat sent
//   OnlineAccounts.cpp    new accounts and saving the own profile
//
// Deadlines compare tick differences, so a tick count that wraps never
// stops the timers. Everything runs on the window thread.

#include "chess/ChessModel.h"
#include "chess/HistoryMove.h"
#include "chess/PGNHeader.h"
#include "display/MusicTrack.h"
#include "online/lobby/PatchList.h"
#include "online/protocol/OnlineSession.h"
#include "online/protocol/ProtocolRecords.h"
#include "online/protocol/WebRequest.h"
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
    // How the user takes part in the current game.
    enum Role : int { kPlaying = 1, kObserving = 2, kRated = 4, kObserveRequested = 8 };
    enum RequestKind : int { kDrawOffered = 1, kTakebackAsked = 2, kDrawClaimed = 3 };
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
    void OnMenuCommand(int command) override;
    int OnMoveListCommand(intptr_t moveListEvent) override;
    void ReportToParent(int result) override;
    void OnOptionsDialogClosed() override;
    void OnLoadGameResult(int result) override;
    // The music of the current theme into the track; false without one.
    bool LoadThemeMusic();

    // ---- connection and login (OnlineGameView.cpp)
    bool Connect();
    COnlineSender *GetOnlineClient();
    COnlineConnection *Connection() const { return m_session.Connection(); }
    COnlineSession &Session() { return m_session; }
    bool Login(bool asGuest, const std::string &name, const std::string &password);
    void StartLogin();
    bool SetLoginStage(int stage);
    void SetUserName(const std::string &name);
    void AddStatusLine(int entry);
    void ShowMessage(const std::string &text, const std::string &caption, int buttons, int resultEvent);
    bool HasSetting(const char *key);
    void ResetBoard();
    void BuildLobby();
    // Leaves online play: the main screen deletes the view.
    void LeaveOnlinePlay();
    // The Exit button asks the leave question of the menu's Leave.
    void AskToLeave() override { OnMenuCommand(6022); }

    // ---- messages (OnlineDispatch.cpp)
    // Takes messages until none waits or the time budget is spent; true
    // when one with a record was handled.
    bool PollMsgs();
    // Hands one message to its handler; true when it carried a record.
    bool Dispatch(Message &message);
    void RcvLoginSuccessful(Message &message);
    void RcvMessageOfTheDay(Message &message);
    void RcvDrawOffer(Message &message);
    void RcvError(Message &message);
    void RcvUserData(Message &message);
    void RcvUserExtendedData(Message &message);
    void RcvGameData(Message &message);
    void RcvAdvertisement(Message &message);
    void RcvChallenge(Message &message);
    void RcvActionResponse(Message &message);
    void RcvChatMessage(Message &message);

    // ---- games (OnlineGamePlay.cpp)
    void RcvGameUpdate(GameState &state);
    void SendLocalMove();
    void PlayRemoteMove(int gameId, const ChessMoveClass &move, int moveTime);
    void ShowGameResult();
    bool SendMove(int timeLeft, const std::string &moveText);
    bool SendGameRequest(int request, int timeLeft);
    int GetTimeLeftToMove();
    int ClockToMoveTime(int clock);
    // Leaves the current game; the status line says `statusEntry` (how the
    // game ended) or, without one, that the user left it.
    void LeaveGameChannel(int statusEntry = -1);
    void SetCurrentGame(int gameId, int kind, bool rated);
    void GotoPly(int ply);
    void StepBack();
    void StepForward();
    void OfferDraw();
    void AskTakeback();
    void Resign();
    void StopObserving();
    void CheckClocks();
    bool IsInGame() const { return m_currentGame != -1; }
    bool IsPlaying() const { return IsInGame() && (m_role & kPlaying); }
    bool IsObserving() const { return (m_role & kObserving) != 0; }
    bool IsObserveRequested() const { return (m_role & kObserveRequested) != 0; }
    void AddRequestMark(int kind);
    void MarkRequest(int kind, int value);
    void ClearRequestMark(int kind);
    bool IsRequestMarked(int kind) const;

    // ---- requests (OnlineRequests.cpp)
    bool SearchUsers(bool onlineOnly);
    bool SearchBuddies();
    bool SearchSquelches();
    bool SearchGames(int kind);
    bool SearchAdvertisements();
    bool SendChallenge(const Challenge &challenge);
    bool PostAdvertisement(const Advertisement &advertisement);
    bool CancelOwnAdvertisements();
    bool AnswerChallenge(bool accept, int challengeId, const std::string &challenger, const std::string &reason);
    bool AnswerPendingChallenge(bool accept, int reasonEntry);
    bool SendChat(const std::string &text);
    void ShowChatLine(const std::string &destination, const std::string &sender, const std::string &text);
    void SendCreatedChallenge();
    void PostSeek();

    // ---- accounts (OnlineAccounts.cpp)
    void CreateAccount();
    void SaveOwnProfile();
    // Tells the result of an account form once its request is done.
    void PollWebRequest();
    bool WebRequestRunning() const { return m_webRequest != nullptr; }

    // ---- updates (PatchUpdater.h)
    CPatchList &Patches();
    CPatchUpdater &Updater() { return *m_updater; }
    // The update queries are answered: the view is operational and the
    // lobby is built.
    void EnterLobby();
    // Before the patcher replaces the program: the logs closed, the
    // connection cut and any engine ended.
    void ReleaseForPatcher();

    // ---- dialog factories (OnlineCommands.cpp)
    bool CreateLoginDialog();
    bool CreateLoginStatusDialog(bool showGuest);
    bool RunCreateNewUser();
    bool CreateOnlineTabs();
    bool CreateGameListDialog();
    bool CreateChatDialog();
    bool CreateChallengeDialog();
    bool CreateSeekChallengeDialog();
    bool CreatePlayerInfoDialog();
    bool CreateBuddyDialog();
    bool CreateAdjournedDialog();
    bool CreateOwnProfileDialog();
    bool CreateUserListDialog();
    bool CreateChannelDialog();
    bool RunCreateChallenge(const OnlinePlayerRecord &opponent);
    bool RunRespondChallenge(const Challenge &challenge);
    void ClosePlayerInfoDialog();
    void CloseOnlineTabs();
    // Challenges a listed player by user id, unless it is the user or not
    // listed.
    void ChallengeListedPlayer(int userId);

    // Takes a dialog off the screen and deletes it once the event being
    // handled is done; the pointer is cleared at once.
    template <class T> void CloseDialog(T *&dialog)
    {
        CDialog *gone = dialog;
        dialog = nullptr;
        DeleteDialog(gone);
    }
    void DeleteDialog(CDialog *dialog);

    // ---- reading the view
    int ViewState() const { return m_session.State(); }
    int LoginStage() const { return m_loginStage; }
    bool IsGuest() const { return m_session.IsGuest(); }
    bool GuestLoginAllowed() const { return m_session.GuestAllowed(); }
    const std::string &UserName() const { return m_session.UserName(); }
    const std::string &Opponent() const { return m_opponent; }
    int CurrentGame() const { return m_currentGame; }
    int Role() const { return m_role; }
    int TakebackPly() const { return m_takebackPly; }
    int ChallengeCounter() const { return m_challengeCounter; }
    const int *Ratings() const { return m_ratings; }
    const std::string &Avatar() const { return m_avatar; }
    const Challenge &DefaultChallenge() const { return m_defaultChallenge; }
    CChessModel &Model() { return m_model; }
    PGNHeaderClass &Header() { return m_header; }
    bool SearchPending(int which) const { return m_session.SearchPending(which); }
    const std::string &ProgramFolder() const { return m_programFolder; }
    const std::string &ProgramFile() const { return m_programFile; }
    const std::string &Host() const { return m_session.Host(); }
    void SetProgramFolder(const std::string &folder, const std::string &file)
    {
        m_programFolder = folder;
        m_programFile = file;
    }
    CLoginDlg *LoginDialog() const { return m_loginDlg; }
    CLoginStatusDlg *LoginStatusDialog() const { return m_loginStatusDlg; }
    CNewOnlineUserDlg *NewUserDialog() const { return m_newUserDlg; }
    CChatDialog *ChatDialog() const { return m_chatDlg; }
    COnlineChannelDlg *ChannelDialog() const { return m_channelDlg; }
    COnlineUserDlg *UserListDialog() const { return m_userDlg; }
    COnlineChallengeDlg *AdvertListDialog() const { return m_advertDlg; }
    COnlineSeekChallengeDlg *SeekListDialog() const { return m_seekDlg; }
    COnlineGameListDlg *GameListDialog() const { return m_gameListDlg; }
    CBuddyListDlg *BuddyDialog() const { return m_buddyDlg; }
    CAdjournedListDlg *AdjournedDialog() const { return m_adjournedDlg; }
    COnlinePlayerDlg *OwnProfileDialog() const { return m_ownProfileDlg; }
    COnlinePlayerDlg *OtherProfileDialog() const { return m_otherProfileDlg; }
    COnlineCreateChallengeDlg *ChallengeFormDialog() const { return m_createChallengeDlg; }
    COnlineRespondChallengeDlg *RespondDialog() const { return m_respondDlg; }
    CPatchControlDlg *PatchDialog() const;
    CTabbedDialog *OnlineTabs() const { return m_onlineTabs; }
    CTabbedDialog *PlayerInfo() const { return m_playerInfo; }


protected:
    int OnCommand(int id, intptr_t value) override;
    // ---- the move path's hooks (OnlineGamePlay.cpp): the person moves the
    // side that is not the remote player's (both after a game, to go
    // through it), and a remote move that is not legal is only logged.
    int PersonToMove() override;
    int PersonMayMove() override { return PersonToMove(); }
    int OpponentMoveWanted() override { return 1; }
    CChessModel &PlayedModel() override { return m_model; }
    void AfterMove(int fromOpponent) override;
    void OnMoveAdded(int moverIsWhite) override;
    void OnOpponentMoveIllegal() override {}
    void OnBoardEvent(const BoardEvent &e) override;
    const char *LogName() const override { return "COnlineGameView"; }

private:
    struct RequestMark {
        int kind = 0;
        bool marked = false;
        int value = 0;
    };

    void OnDialogClosed(int id);
    void OnBoxResult(int event, int button);
    bool OnDialogCommand(int sender, intptr_t value);
    bool GuestRefused();
    // Puts a shown window away to the side panel, or brings a hidden one back.
    void ToggleWindow(CPane *window, int id);
    void ShowDialogAgain(int id);
    void EnableMenuItem(int command, bool enable);
    void StartDots();
    void UpdateDots();
    void RefreshLists();
    void CheckConnection();
    void SetPlayerPanels();
    void ProfileInto(COnlinePlayerDlg *dialog, const UserExtendedData &profile, const std::string &name, int rating);
    int StandardEntry(const UserExtendedData &profile) const;
    bool Passed(uint32_t deadline) const { return int32_t(Now() - deadline) > 0; }
    OnlinePlayerRecord *RowOfName(const std::string &name);
    OnlinePlayerRecord *SelectedRow();

    std::string m_programFolder;
    std::string m_programFile;
    COnlineSession m_session;
    std::string m_avatar = kDefaultAvatar;
    std::string m_challengeTarget;
    std::string m_opponent;
    PGNHeaderClass m_header;
    CChessModel m_model;
    MusicTrack m_themeMusic;
    int m_theme = 0;
    int m_loginStage = 0;
    int m_currentGame = -1;
    int m_role = 0;
    std::vector<RequestMark> m_requestMarks;
    int m_takebackPly = 0;
    int m_challengeCounter = 1;
    int m_ratings[5] = {0, 0, 0, 0, 0};
    Challenge m_defaultChallenge;
    uint32_t m_refreshDeadline = 0, m_checkDeadline = 0;
    uint32_t m_dotsDeadline = 0;
    int m_dotCount = 1;
    std::unique_ptr<CBadWordFilter> m_filter;
    enum WebRequestKind { kCreatingAccount = 1, kSavingProfile = 2 };
    std::unique_ptr<CWebRequest> m_webRequest; // an account form on its way
    int m_webRequestKind = 0;
    std::string m_pendingUserName;
    std::unique_ptr<CPatchUpdater> m_updater;
    int m_notation = 2;
    CButton *m_menuButton = nullptr;
    bool m_tabsPutAway = false; // the lobby's tabs were put away for a game
    // The server keeps a game a player leaves as adjourned ([MultiPlayer]
    // Adjourn), so leaving adjourns it instead of resigning it.
    bool m_leaveAdjourns = true;
    bool m_adjourned = false; // the player left the game adjourned

    CLoginDlg *m_loginDlg = nullptr;
    CLoginStatusDlg *m_loginStatusDlg = nullptr;
    CNewOnlineUserDlg *m_newUserDlg = nullptr;
    CTabbedDialog *m_onlineTabs = nullptr;
    COnlineGameListDlg *m_gameListDlg = nullptr;
    CChatDialog *m_chatDlg = nullptr;
    COnlineChallengeDlg *m_advertDlg = nullptr;
    COnlineSeekChallengeDlg *m_seekDlg = nullptr;
    CTabbedDialog *m_playerInfo = nullptr;
    COnlinePlayerDlg *m_ownProfileDlg = nullptr;
    CBuddyListDlg *m_buddyDlg = nullptr;
    CAdjournedListDlg *m_adjournedDlg = nullptr;
    COnlinePlayerDlg *m_otherProfileDlg = nullptr;
    COnlineUserDlg *m_userDlg = nullptr;
    COnlineChannelDlg *m_channelDlg = nullptr;
    COnlineCreateChallengeDlg *m_createChallengeDlg = nullptr;
    COnlineRespondChallengeDlg *m_respondDlg = nullptr;
};
