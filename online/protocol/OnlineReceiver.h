#pragma once

// The receive side of one server connection.
//
// The online view polls it from its timer: Poll reads what the socket has
// (while fewer than 32 messages wait, for at most a few milliseconds, so a
// flood of bytes drains at socket speed and never at one read a frame),
// cuts the bytes into
// lines, answers the server's keep-alive, follows the login dialogue, turns
// chat lines into chat messages, joins the services' PDU chunks, decodes
// each PDU and queues what it means as a Message; PopMessage hands them out
// one at a time. Messages and their records live in rings of 64 that are
// reused in turn, so the view copies what it keeps before it polls again.
//
// The server is not trusted: every buffer has a cap (a line, a joined PDU,
// the message of the day, the games and histories it can make us keep),
// and what goes past it is dropped with a log line. Lines that arrive while
// the message ring is full wait in a bounded queue of their own, so no
// login reply or end of a search is lost; keep-alives are answered at once
// all the same.
//
// Chat lines wait apart from the records, in a bounded queue of their own
// that does not hold up reading: a move or a clock behind a flood of chat
// is read and handed out first. PopMessage gives the records before the
// chat, yet one chat line after every kRecordsPerChat records, so a flood
// of records never starves the chat either. Chat beyond the queue's room is
// dropped, with one log line for each run of dropped lines. Each receiver keeps its own buffers, and everything of a
// connection's byte stream is forgotten when the connection is made anew.

#include "online/protocol/LineEscaper.h"
#include "online/protocol/MoveHistory.h"
#include "online/protocol/Pdu.h"
#include "online/protocol/ProtocolRecords.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

class COnlineConnection;
class CCompactPosition;

class COnlineReceiver {
public:
    static constexpr int kRingSize = 64;
    static constexpr int kReadSize = 65536;      // bytes of one read
    static constexpr int kReadBudgetMs = 3;      // reading time of one poll
    static constexpr size_t kMaxLine = 1019;     // longer lines are cut (the rest skipped)
    static constexpr size_t kMaxPduText = 16384; // a joined PDU
    static constexpr size_t kMaxMotd = 16384;
    static constexpr size_t kMaxDeferredLines = 1024;
    static constexpr size_t kMaxJoiners = 32; // PDUs being joined at once
    static constexpr size_t kMaxPendingHistories = 8;
    static constexpr size_t kMaxHistoryMoves = 2000;
    static constexpr size_t kMaxSquelchNames = 1000;
    static constexpr size_t kMaxLoginName = 242;
    static constexpr size_t kMaxPassword = 249;
    static constexpr size_t kMaxChatLines = 512; // chat lines that wait
    static constexpr int kRecordsPerChat = 8;    // records handed out before a waiting chat line

    // The chat server's numeric replies the receiver acts on (their IRC names).
    enum Numeric : int {
        kRplMotd = 372,       // a line of the message of the day
        kRplMotdStart = 375,  // the message of the day begins
        kRplEndOfMotd = 376,  // the end of the greeting: logged in
        kErrNoSuchNick = 401, // no such player
        // The login is refused: a name not allowed, a name in use, a wrong password.
        kErrErroneousNickname = 432,
        kErrNicknameInUse = 433,
        kErrPasswordMismatch = 464,
    };

    explicit COnlineReceiver(COnlineConnection &connection);
    COnlineReceiver(const COnlineReceiver &) = delete;
    COnlineReceiver &operator=(const COnlineReceiver &) = delete;

    // Handles lines that waited for room, reads the socket while fewer than
    // 32 records wait and no line waits for room (at most kReadBudgetMs),
    // and returns the number of messages waiting, chat lines included.
    int Poll();
    // The next message, or null: records first, chat lines after (see
    // above). A game update's record is looked up now: null when the game
    // has been removed since.
    Message *PopMessage();
    // Sends the login lines: "pass" (registered logins only, never logged),
    // "nick" and "user". A nick "guest-" and four digits, or `asGuest`, is
    // a guest login (a fresh guest name when the nick is not one).
    void Login(bool resetRetries, bool asGuest, const std::string &nick, const std::string &password);
    // Empties the squelch names and reads the squelch list again, silently.
    void RefreshSquelchList();
    // Forgets every byte of the current connection: partial line, chunks
    // being joined, lines waiting, histories, the server's greeting.
    void ResetStream();

    // Records waiting (chat lines not counted).
    int WaitingCount() const { return (m_write - m_read + kRingSize) % kRingSize; }
    size_t WaitingChatLines() const { return m_chatLines.size(); }
    unsigned long DroppedChatLines() const { return m_chatDroppedTotal; }
    const std::string &LoginName() const { return m_loginName; }
    bool IsGuestLogin() const { return m_guest; }
    const std::string &ServerName() const { return m_serverName; }
    const std::set<std::string> &SquelchNames() const { return m_squelchNames; }
    bool SilentRefresh() const { return m_silentRefresh; }
    size_t DeferredLines() const { return m_deferred.size(); }

private:
    template <class T> struct Ring {
        T records[kRingSize];
        int next = 0;
        T &Take()
        {
            T &r = records[next];
            next = (next + 1) % kRingSize;
            r.Reset();
            return r;
        }
        void GiveBack() { next = (next + kRingSize - 1) % kRingSize; }
    };

    void ReadSocket();
    void SplitLines(const char *bytes, int count);
    void LineArrived(std::string &line);
    void DrainDeferred();
    void HandleIrcLine(const std::string &line);
    bool HandleMessageLine(const std::string &line);
    void QueueChat(const std::string &nick, const std::string &target, const std::string &text);
    Message *PopChat();
    bool HandleNumeric(const std::string &line);
    void HandleNumber(int number, const std::string &prefix, const std::string &rest);
    void HandleServiceChunk(const std::string &nick, const std::string &text);
    void HandlePdu(const std::string &text);
    bool HandleMatchBrokerPdu(Message &message);
    bool HandleListPdu(Message &message);
    bool HandleTournamentPdu(Message &message);
    bool HandlePatchPdu(Message &message);
    bool HandleGameUpdate(int gameId, Message &message);
    // Game updates, one per verb (GameUpdates.cpp).
    bool GameStateUpdate(int gameId, GameState &game, CCompactPosition &position, bool created);
    void GameHistory(int gameId);
    bool GameGo(int gameId, GameState &game, CCompactPosition &position);
    bool GameWait(int gameId, GameState &game, CCompactPosition &position);
    bool GameResult(int gameId, GameState &game, CCompactPosition &position);
    bool GameRequest(GameState &game, Message &message);
    bool GameAction(GameState &game, CCompactPosition &position, Message &message);
    bool TakeSingleMove(GameState &game, CCompactPosition &position, bool needCount);
    void Refresh(int gameId, int timeLeft);
    int PlayerClock(const GameState &game) const;
    int PduPlayerClock(const GameState &game) const;

    bool HasRoom(int messages) const { return kRingSize - 1 - WaitingCount() >= messages; }
    Message &Slot();
    void Queue(Message &message);
    void QueueText(int code, int error, const std::string &text);
    void LogMessage(const Message &message);
    void SendLine(const std::string &line, bool log = true);

    COnlineConnection &m_connection;
    unsigned m_generation = 0;

    std::unique_ptr<char[]> m_readBuffer = std::make_unique<char[]>(kReadSize);
    std::string m_line;
    std::deque<std::string> m_deferred;
    std::map<std::string, CLineEscaper> m_joiners; // one per service nick
    std::string m_serverName;
    std::string m_motd;

    CPdu m_incoming;
    std::string m_pduText;
    Message m_messages[kRingSize];
    int m_write = 0;
    int m_read = 0;
    std::map<int, MoveHistory> m_pendingHistories;

    Ring<UserData> m_users;
    Ring<UserExtendedData> m_profiles;
    Ring<GameData> m_gameData;
    Ring<Advertisement> m_advertisements;
    Ring<Challenge> m_challenges;
    Ring<ActionResponse> m_responses;
    Ring<TournamentData> m_tournaments;
    Ring<StringMessage> m_strings;
    Ring<ChatMessage> m_chats;
    std::deque<ChatMessage> m_chatLines;
    Message m_chatMessages[kRingSize];
    int m_chatOut = 0;
    int m_recordsInRow = 0;
    unsigned long m_chatDropped = 0; // in the current run of dropped lines
    unsigned long m_chatDroppedTotal = 0;
    Ring<PatchData> m_patches;

    std::set<std::string> m_squelchNames;
    bool m_silentRefresh = false;
    bool m_guest = false;
    int m_retries = 0;
    std::string m_loginName;
};
