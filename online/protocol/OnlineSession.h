#pragma once

// The online session, headless: the one connection to the game server (made
// anew on every reconnect), the login's state, the searches that wait for
// their answers, and the tags that match answers to their requests.
//
// The login goes from "offline" through "login sent" and "logged in" to
// "operational" (the lobby built). The online view drives it and reads it;
// the session itself shows nothing. Messages are taken from the receiver
// until none waits or the frame's time budget is spent, and handed to the
// caller's dispatcher.
//
// Tags are compared in full: another player's profile is asked under "u:"
// and the name, so no user name can pass for one of the fixed tags.

#include "online/protocol/ProtocolRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class COnlineConnection;
class COnlineSender;

enum OnlineViewState : int { kViewOffline = 5, kViewLoginSent = 6, kViewLoggedIn = 7, kViewOperational = 8 };

class COnlineSession {
public:
    static constexpr const char *kDefaultServer = "127.0.0.1";
    static constexpr int kDefaultPort = 7000;
    static constexpr uint32_t kPollBudgetMs = 4;

    // The request tags.
    static constexpr const char *kTagOnline = "os";
    static constexpr const char *kTagBuddies = "bs";
    static constexpr const char *kTagSquelches = "ss";
    static constexpr const char *kTagPlaying = "pl";
    static constexpr const char *kTagAdjourned = "sv";
    static constexpr const char *kTagFinished = "fn";
    static constexpr const char *kTagOwnProfile = "edl";
    static constexpr const char *kTagWhiteProfile = "edw";
    static constexpr const char *kTagBlackProfile = "edb";
    static constexpr const char *kTagAcceptance = "ChalAcc";
    static constexpr const char *kTagAppPatches = "PATCHAPP";
    static constexpr const char *kTagPatcherPatches = "PATCHP";
    // The tag of a request for another player's profile: this and the name.
    static constexpr const char *kProfileTagPrefix = "u:";

    // The searches that may wait for their answer.
    enum Pending : int {
        kUsersPending = 0,
        kBuddiesPending = 1,
        kSquelchesPending = 2,
        kAdvertsPending = 3,
        kPlayingPending = 4,
        kAdjournedPending = 5,
        kFinishedPending = 6,
    };
    enum SearchKind : int { kPlayingGames = 0, kAdjournedGames = 1, kFinishedGames = 2 };
    // What a look at the connection found.
    enum class Check { kNothing, kLostWhileLoggingIn, kLost };

    COnlineSession();
    ~COnlineSession();
    COnlineSession(const COnlineSession &) = delete;
    COnlineSession &operator=(const COnlineSession &) = delete;

    // ---- tags
    static bool TagIs(const Message &message, const char *tag);
    static std::string ProfileTag(const std::string &name) { return kProfileTagPrefix + name; }
    // The player named by a profile tag; false for any other tag.
    static bool NameOfProfileTag(const Message &message, std::string *name);

    // ---- the connection
    void SetServer(const std::string &host, int port);
    const std::string &Host() const { return m_host; }
    int Port() const { return m_port; }
    // A new connection in place of the old one; false when none was made.
    bool Connect();
    // Cuts the connection.
    void Disconnect();
    COnlineConnection *Connection() const { return m_connection.get(); }
    // The request side, or null without a connection.
    COnlineSender *Sender();
    // The connection's state (kNotOperational without one).
    int ConnectionState() const;

    // ---- the login
    // Sends the login on the connection, connecting (three tries) when
    // there is none; a login still waiting for its answer is given up with
    // its connection first, as a second login on it would be taken for a
    // change of name. True when sent or already logged in.
    bool Login(bool asGuest, const std::string &name, const std::string &password);
    int State() const { return m_state; }
    void SetState(int state) { m_state = state; }
    // A login waits for the server's answer.
    bool LoginAwaited() const { return m_loginAwaited; }
    void SetLoginAwaited(bool awaited) { m_loginAwaited = awaited; }
    bool IsGuest() const { return m_guest; }
    void SetGuest(bool guest) { m_guest = guest; }
    bool GuestAllowed() const { return m_guestAllowed; }
    void SetGuestAllowed(bool allowed) { m_guestAllowed = allowed; }
    const std::string &UserName() const { return m_userName; }
    void SetUserName(const std::string &name) { m_userName = name; }
    const std::string &Password() const { return m_password; }
    void SetPassword(const std::string &password) { m_password = password; }
    // A connection lost while the login waits is told as a failed login
    // (the wait ends); one lost once logged in takes the session offline
    // and forgets the searches that wait.
    Check CheckConnection();

    // ---- searches (each marks its kind pending until its last record)
    bool SearchPending(int which) const { return m_pending[which]; }
    void EndSearch(int which) { m_pending[which] = false; }
    bool SearchUsers(bool onlineOnly);
    bool SearchBuddies();
    bool SearchSquelches();
    // Nothing while the same kind waits.
    bool SearchGames(int kind);
    bool SearchAdvertisements();
    static int PendingOfGames(int kind);

    // ---- messages
    // Takes messages until none waits or the time budget is spent, handing
    // each to `dispatch`; true when one it was given carried a record.
    bool Poll(const std::function<bool(Message &)> &dispatch);

private:
    std::string m_host = kDefaultServer;
    int m_port = kDefaultPort;
    std::unique_ptr<COnlineConnection> m_connection;
    int m_state = kViewOffline;
    bool m_loginAwaited = false;
    bool m_guest = true;
    bool m_guestAllowed = true;
    std::string m_userName;
    std::string m_password;
    bool m_pending[7] = {};
};
