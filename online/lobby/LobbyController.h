#pragma once

// The lobby, for the online view: what its windows' notifications do (one
// handler per dialog), the lobby's records from the server (players,
// buddies and squelches, profiles, games, seeks, challenges, answers,
// chat), and what the lobby asks of the server (the searches that fill its
// lists, challenges, seeks, answers to challenges, chat). Its windows are
// CLobbyWindows; the connection and the searches' tags are the session's.
//
// The user's own ratings, avatar, last challenge and the counter that
// numbers challenges and seeks live here.

#include "online/lobby/LobbyWindows.h"
#include "online/protocol/ProtocolRecords.h"

#include <cstdint>
#include <memory>
#include <string>

class CBadWordFilter;
class COnlineGameView;
class COnlinePlayerDlg;
class COnlineSession;
struct OnlinePlayerRecord;
struct UserExtendedData;

class CLobbyController {
public:
    static constexpr uint32_t kRefreshMs = 20000;
    static constexpr uint32_t kFirstRefreshMs = 15000;

    explicit CLobbyController(COnlineGameView &view);
    ~CLobbyController();
    CLobbyController(const CLobbyController &) = delete;
    CLobbyController &operator=(const CLobbyController &) = delete;

    // A dialog's notification (its id, a value); false when the id is none
    // of the lobby's.
    bool OnDialogCommand(int sender, intptr_t value);
    // The lobby's windows, when the login is through: the tabs first, then
    // (after the view's board windows) the lists, filled from the server.
    void OpenTabs();
    void OpenLists();
    // A frame: the lists are asked for again every 20 seconds.
    void RefreshLists();
    // The player's own tabs, made or brought to the front (menu).
    void ShowPlayerInfo();
    // Escape over the lobby: `window`, when it is one of the lobby's boxes
    // that are not modal, closes as its own close does (the lobby's tabs
    // and the Player Info go to the side panel, another player's profile
    // closes); false for any other. The modal ones (a challenge being made,
    // one received) take the view's Escape themselves, as IDCANCEL.
    bool CloseBox(CPane *window);

    // ---- records from the server
    void RcvUserData(Message &message);
    // The own profile ("edl") and another player's ("u:" and the name).
    void RcvUserExtendedData(Message &message);
    void RcvGameData(Message &message);
    void RcvAdvertisement(Message &message);
    void RcvChallenge(Message &message);
    void RcvActionResponse(Message &message);
    void RcvChatMessage(Message &message);

    // ---- requests
    bool SearchUsers(bool onlineOnly);
    bool SearchBuddies();
    bool SearchSquelches();
    bool SearchGames(int kind);
    bool SearchAdvertisements();
    bool CancelOwnAdvertisements();
    bool AnswerChallenge(bool accept, int challengeId, const std::string &challenger, const std::string &reason);
    bool AnswerPendingChallenge(bool accept, int reasonEntry);
    bool SendChat(const std::string &text);
    void ShowChatLine(const std::string &destination, const std::string &sender, const std::string &text);
    // Challenges a player of the list, unless the user plays or it is the
    // user; by user id for the buddies and adjourned games.
    void ChallengePlayer(const OnlinePlayerRecord *row);
    void ChallengeListedPlayer(int userId);
    // The player selected in the list of players, or null.
    OnlinePlayerRecord *SelectedRow();
    // A guest is told that only account holders may do this.
    bool GuestRefused();

    CLobbyWindows &Windows() { return m_windows; }
    const int *Ratings() const { return m_ratings; }
    const std::string &Avatar() const { return m_avatar; }
    void SetAvatar(const std::string &avatar) { m_avatar = avatar; }
    const Challenge &DefaultChallenge() const { return m_defaultChallenge; }
    int ChallengeCounter() const { return m_challengeCounter; }
    CBadWordFilter *Filter() const { return m_filter.get(); }

private:
    COnlineSession &Session() const;
    // ---- one handler per dialog
    void OnAdvertListCommand(int command);
    void OnBuddyCommand(int command);
    void OnChatCommand(int command);
    void OnGameListCommand(int command);
    void OnOwnProfileCommand(int command);
    void OnUserListCommand(int command);
    void OnChannelListCommand();
    void OnCreateChallengeCommand(int command);
    void OnRespondCommand(int command);
    void OnAdjournedCommand(int command);
    void OnSeekListCommand(int command);
    void OnOtherProfileCommand(int command);
    // ---- what the chat's and the player list's menus share
    void AddBuddy(const OnlinePlayerRecord *row);
    void Ignore(const OnlinePlayerRecord *row);
    void AskProfile(const OnlinePlayerRecord *row);

    OnlinePlayerRecord *RowOfName(const std::string &name);
    bool SendChallenge(const Challenge &challenge);
    bool PostAdvertisement(const Advertisement &advertisement);
    void SendCreatedChallenge();
    void PostSeek();
    void ProfileInto(COnlinePlayerDlg *dialog, const UserExtendedData &profile, const std::string &name, int rating);

    COnlineGameView &m_view;
    CLobbyWindows m_windows;
    std::unique_ptr<CBadWordFilter> m_filter;
    std::string m_avatar;
    std::string m_challengeTarget;
    int m_challengeCounter = 1;
    int m_ratings[5] = {0, 0, 0, 0, 0};
    Challenge m_defaultChallenge;
    uint32_t m_refreshDeadline = 0;
};
