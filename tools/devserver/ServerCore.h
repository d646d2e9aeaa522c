#pragma once

// The inside of the development server: one object whose work is split by
// concern over DevServer.cpp (the loop, connections, knobs, the API),
// IrcSide.cpp (lines, logins, chat, channels), Services.cpp (the match
// broker, buddy and patch managers), Games.cpp (the game managers),
// HttpSide.cpp (account pages, downloads) and Bots.cpp. Everything runs on
// the server's thread under one lock; the API takes the same lock. Password
// hashes (PasswordWorker) and the accounts file's writes (AccountsFile)
// run on threads of their own, which wake the loop with their results.
//
// Users are known by nick; a bot is a user without a connection, and
// whatever is sent to a nick reaches either its connection or its bot.

#include "tools/devserver/Accounts.h"
#include "tools/devserver/AccountsFile.h"
#include "tools/devserver/ConnectionCap.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/LoginGate.h"
#include "tools/devserver/PasswordWorker.h"
#include "tools/devserver/ServerWire.h"
#include "tools/devserver/StoredGame.h"
#include "tools/devserver/TokenBucket.h"

#include "chess/ChessModel.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

using Clock = std::chrono::steady_clock;

// The protocol's line: at most this many bytes before its CR or LF, the
// most the client keeps of a line it reads. A longer line from a client is
// refused whole (numeric 417) and skipped as it arrives, never gathered; a
// chat line relayed to others is cut so that the whole line it goes out in
// fits.
constexpr size_t kMaxLineBytes = 1019;

// Failed logins: a connection is cut after this many, and each further try
// of a connection waits a delay that doubles with its failures (as a name
// does from one address, LoginGate).
constexpr int kMaxFailedLoginsPerConnection = 3;
// Lines a connection may send while its login is being judged.
constexpr size_t kMaxHeldLines = 32;
// Bytes waiting to go to one game connection that does not read; it is
// cut. A thousand players listed take a third of it.
constexpr size_t kMaxPendingOutput = 1u << 20;
// The same for an HTTP reply (a whole download may wait).
constexpr size_t kMaxPendingHttpOutput = 32u << 20;
// Chat to a connection with this much waiting is dropped: game and session
// records never queue behind chat the player has not read yet.
constexpr size_t kMaxChatBacklog = 64u << 10;

// Each player's chat (lines to players and channels, joins and parts): a
// few lines and bytes a second, with a small burst. Lines beyond it are
// dropped, and the sender is told once until its chat slows down.
constexpr double kChatLinesPerSecond = 2;
constexpr double kChatLineBurst = 6;
constexpr double kChatBytesPerSecond = 1200;
constexpr double kChatByteBurst = 4000;
// Who tells the sender (a reserved name, not the server's: the client
// shows no lines from the server itself).
constexpr const char *kModeratorNick = "Moderator";

// Open seeks one player may have at a time.
constexpr size_t kMaxSeeksPerPlayer = 3;

// Whether a name belongs to the server: its services (`MatchBroker`, the
// game and tournament managers "GM" and "TM" with digits...) and its bots,
// in any mix of cases. Nobody may log in or make an account with one.
bool IsReservedName(const std::string &name);
// The name in lower case (ASCII), as failed logins are counted by.
std::string Lower(std::string s);

// The rating type of a record's RT word: 1 bullet ("Bullet"), 2 blitz
// ("B"), 3 standard ("S"); 0 for a word of no rating ("Unrated", "U").
int RatingTypeOf(const std::string &word);

struct Connection {
    int id = 0;
    int fd = -1;
    std::string address; // the peer's, as logins are limited by
    enum Kind { kUnknown, kIrc, kHttp } kind = kUnknown;
    std::string in;
    bool skippingLine = false; // the rest of an overlong line is dropped
    Clock::time_point opened;  // a login or a request must come within the handshake time
    Clock::time_point lastInput;
    std::string out;
    long long sent = 0;
    bool closing = false; // close once everything is written
    bool dead = false;

    // IRC
    std::string nick;
    std::string password; // held only until the login is judged
    bool hasUser = false;
    bool loginPending = false;    // the password is being checked, or waits its delay
    LoginGate::Entry check{};     // how the gate let the check in (kRefused while it waits its delay)
    Clock::time_point checkDue;   // the end of that delay
    std::string checkName;        // and for which name
    std::deque<std::string> held; // lines that came meanwhile
    int failedLogins = 0;
    Clock::time_point lastFailure;
    bool registered = false;
    std::set<std::string> channels;
    std::map<std::string, ChunkJoin> joins;                       // per service nick
    std::map<std::string, std::deque<std::string>> pendingChunks; // when chunks are interleaved
    std::vector<std::string> received;
    std::string lastPong;
    TokenBucket chatLines{kChatLinesPerSecond, kChatLineBurst};
    TokenBucket chatBytes{kChatBytesPerSecond, kChatByteBurst};
    bool toldChatTooFast = false;
    Clock::time_point lastChatDropped;

    // HTTP
    bool endless = false;
    bool stalled = false; // sent part of its reply and says nothing more
    HttpRecord page;      // an account page waiting for its password verdict
};

struct User {
    std::string nick;
    int uid = -1;
    bool guest = false;
    bool bot = false;
    Connection *connection = nullptr; // null for a bot
    std::set<std::string> buddies;    // a guest's own lists (an account keeps them otherwise)
    std::set<std::string> squelches;
    std::map<int, RatingRecord> ratings; // a bot's, by rating type, while the server runs
};

struct Seek {
    int aid = 0;
    std::string nick;
    int uid = -1;
    std::string variant = "S";
    int tcBase = -1, tcIncrement = -1;
    std::string mrig = "U";
    std::string rtype = "U";
    int low = -1, high = -1;
    int cmask = 0;
};

struct PendingChallenge {
    int cid = 0;       // the server's
    int clientCid = 0; // the challenger's own number
    std::string from, to;
    std::string variant = "S";
    int tcBase = -1, tcIncrement = -1;
    std::string mrig = "WBRC";
    std::string rtype = "U";
    int cmask = 0;
};

struct ServerGame {
    enum Status { kPlaying, kAdjourned, kFinished };

    int gid = 0;
    std::string white, black;
    int uidWhite = -1, uidBlack = -1;
    int tcBase = 0, tcIncrement = 0;
    std::string rtype = "U";
    int cmask = 0;
    CChessModel model;
    std::vector<std::string> moves;
    std::vector<std::pair<int, int>> clocksAfter; // both clocks after each move
    int timeWhite = 0, timeBlack = 0;
    Clock::time_point turnStart;
    int halfMoves = 0, fullMoves = 1;
    int enPassant = -1; // 0x88 square, after every double step
    Status status = kPlaying;
    std::string result = "*";
    std::string resultCode;
    std::set<std::string> observers;
    int drawOfferBy = 0; // 1 white, 2 black
    int takebackBy = 0, takebackPly = -1;
    int adjournBy = 0, abortBy = 0;
    int ratingWhite = 1200, ratingBlack = 1200;
    bool onFile = false; // kept in the accounts file (adjourned, and not ended since)

    int Ply() const { return int(moves.size()); }
    bool WhiteToMove() const { return moves.size() % 2 == 0; }
    int ColourOf(const std::string &nick) const { return nick == white ? 1 : nick == black ? 2 : 0; }
    const std::string &Opponent(const std::string &nick) const { return nick == white ? black : white; }
};

class DevServer::Core {
public:
    explicit Core(Options options);
    ~Core();

    bool Start();
    void Stop();
    // At the end of the loop: the accounts file written, or what it lacks told.
    void KeepAccountsAtStop();
    void Wait();
    bool Running() const { return m_running; }
    int OpenConnections() const { return int(m_connections.size()); }
    std::string Exchange(const std::string &bytes);
    int Port() const { return m_port; }

    std::mutex m_mutex; // guards everything below
    Options m_options;
    AccountStore m_accounts;
    std::unique_ptr<AccountsFile> m_accountsFile;
    std::vector<PatchInfo> m_patches;
    std::vector<HttpRecord> m_http;
    std::vector<std::string> m_events;
    std::map<std::string, std::vector<std::string>> m_linesFrom;
    size_t m_linesFromBytes = 0;
    std::vector<std::string> m_botScript;
    bool m_botAcceptsDraws = true;
    std::map<int, std::unique_ptr<ServerGame>> m_games;

    // DevServer.cpp
    // Reads the accounts file: its accounts, then the adjourned games it
    // keeps (after the bots, whose games come back too). Lines that are
    // neither, and games that cannot be taken up, are logged and kept as
    // they are. Starts the file's writer.
    void ReadAccountsFile();
    void Event(const std::string &text);
    void Wake();
    void After(int ms, std::function<void()> action);
    Connection *FindConnection(const std::string &nick);
    void CloseConnection(Connection &connection);
    void SendRaw(Connection &connection, const std::string &bytes);

    // IrcSide.cpp
    void HandleIrcLine(Connection &connection, const std::string &line);
    void JudgeLogin(Connection &connection);
    // Hands the password of a login judged to the worker, when the gate
    // lets it in (after any delay the login had to wait).
    void CheckPassword(Connection &connection);
    // The logins whose delay is over go to the gate.
    void DueChecks();
    void CompleteLogin(Connection &connection, bool guest);
    // The account's salt, cost and hash for a password check, or a dummy
    // of the same cost for an unknown name.
    void StoredSecret(const std::string &nick, PasswordWorker::Job &job);
    void LoginVerdicts();
    void LoginFailed(Connection &connection, const std::string &nick);
    // Lets a password check of the connection's in, or refuses it (false).
    bool AdmitCheck(Connection &connection, const std::string &nick);
    // Ends the connection's check: its verdict came, or it goes unjudged.
    void EndCheck(Connection &connection);
    Connection *FindConnectionById(int id);
    User *FindUserFolded(const std::string &nick);
    void SendLine(Connection &connection, const std::string &line);
    void Numeric(Connection &connection, int number, const std::string &rest);
    // A chat line from a nick (a user or a bot) to a nick or a channel.
    void Chat(const std::string &from, const std::string &target, const std::string &text, bool notice = false);
    void SendChatLine(Connection &connection, const std::string &from, const std::string &target,
                      const std::string &text, bool notice);
    // Spends a chat line of this many bytes from the connection's allowance;
    // false (and the sender told once) when it is used up.
    bool ChatAllowed(Connection &connection, size_t bytes);
    void UserLeft(Connection &connection);
    void ChattyGreets(const std::string &nick);
    // PDU text from a service to a nick (its connection or its bot).
    void SendPdu(const std::string &nick, const std::string &service, const std::string &text);
    void FlushChunks(Connection &connection);
    User *FindUser(const std::string &nick);

    // Services.cpp
    void HandlePdu(const std::string &nick, const std::string &service, const std::string &text);
    void Broker(const std::string &nick, const WirePdu &pdu, const std::string &tag);
    // A pending challenge withdrawn, by its challenger or by his leaving:
    // logged, told to the player challenged, and forgotten; the next one.
    std::vector<PendingChallenge>::iterator WithdrawChallenge(std::vector<PendingChallenge>::iterator challenge);
    void Lists(const std::string &nick, const WirePdu &pdu, const std::string &tag);
    void Patches(const std::string &nick, const WirePdu &pdu, const std::string &tag);
    void Presence(const std::string &nick, bool online);
    std::set<std::string> *BuddiesOf(const std::string &nick, bool squelch);
    // The rating shown beside a player in a game, seek or challenge of the
    // rating type (RatingTypeOf): that type's rating, the standard one for
    // a game of no rating type (unrated); 0 for a player without ratings.
    int RatingOf(const std::string &nick, int ratingType);
    // The rating and results of a player who is rated: an account's or a
    // bot's; null for a guest or an unknown name, and for a type that is
    // no rating (unrated, none).
    RatingRecord *RatingRecordOf(const std::string &nick, int ratingType);
    bool KnownName(const std::string &name);

    // Games.cpp
    void GamePdu(const std::string &nick, int gid, const WirePdu &pdu);
    ServerGame &StartGame(const std::string &white, const std::string &black, const PendingChallenge &terms);
    void SendGameTo(const std::string &nick, ServerGame &game);
    void ObserveGame(const std::string &nick, int gid);
    void AdjournGamesOf(const std::string &nick);
    // Marks the game adjourned and tells its players and observers (all
    // but `except`); a game between two players who come back (no guest)
    // goes to the accounts file at once.
    void Adjourn(ServerGame &game, const std::string &except = "");
    // Hands the game's line to the accounts file, or takes it out once the
    // game has ended.
    void KeepAdjourned(ServerGame &game);
    void ForgetKept(ServerGame &game);
    // Takes up a game the accounts file kept, adjourned as it was; false
    // (with the reason) when its moves cannot be played or its number is
    // taken.
    bool RestoreGame(const StoredGame &stored, std::string *why);
    // A guest who leaves never comes back under the name (another guest may
    // get it): its games end, a game in play lost on forfeit once begun,
    // the others aborted.
    void EndGamesOfGuest(const std::string &nick);
    void CheckFlags();
    ServerGame *AdjournedBetween(const std::string &a, const std::string &b);
    void ResumeGame(ServerGame &game);
    std::string Fen(const ServerGame &game) const;
    std::string GameNick(int gid) const;
    void GameMove(const std::string &nick, ServerGame &game, const WirePdu &pdu);
    void GameRequest(const std::string &nick, ServerGame &game, const WirePdu &pdu);
    // Plays a coordinate move on the game; false when it is not legal. The
    // move's text as it goes out comes back in `played`.
    bool ApplyMove(ServerGame &game, const std::string &text, std::string &played);
    void EndGame(ServerGame &game, const std::string &code, const std::string &result, const std::string &move,
                 int plyBefore);
    void Rebuild(ServerGame &game, int keep);
    // A game PDU to the players and, when asked, the observers.
    void ToGame(ServerGame &game, const std::string &text, bool observers, const std::string &except = "");
    int Elapsed(const ServerGame &game) const;

    // HttpSide.cpp
    void HandleHttp(Connection &connection);
    void AccountPage(Connection &connection, HttpRecord record);
    void PageVerdict(Connection &connection, const PasswordWorker::Verdict &verdict);
    void ServePatch(Connection &connection, HttpRecord record);
    void ReplyHttp(Connection &connection, HttpRecord record, int status, std::string body,
                   const std::string &contentType);
    void PumpEndless(Connection &connection);

    // Bots.cpp
    void AddBots();
    // Hands the account's new line to the accounts file (when there is
    // one), after every change of what the account holds.
    // Returns the change's number in the file (0 without one).
    long long AccountChanged(const std::string &name);
    // The account pages' answers that wait for their change to be on the
    // disk, sent once it is.
    void ReleaseReplies();
    void BotReceives(const std::string &bot, const std::string &service, const std::string &text);
    void BotMoves(int gid, const std::string &bot);
    void BotPostsSeek(const std::string &bot);
    void BotTakesSeek(int aid);
    void BotChallenges(const std::string &bot, const std::string &nick);
    bool IsBot(const std::string &nick);
    // Whether the bot plays the nick now (or has a game adjourned with it).
    bool BotHasGameWith(const std::string &bot, const std::string &nick, bool adjournedToo);
    void ChattyAnswers(const std::string &from, const std::string &text);
    void BurstTo(const std::string &nick, int lines);

    std::map<std::string, User> m_users; // online, bots included
    LoginGate m_logins;
    struct HeldReply {
        int connection = 0;
        long long change = 0;
        HttpRecord record;
        std::string body;
    };
    std::vector<HeldReply> m_heldReplies;
    std::unique_ptr<PasswordWorker> m_passwords;
    std::vector<Seek> m_seeks;
    std::vector<PendingChallenge> m_challenges;
    int m_nextUid = 1;
    int m_nextGuestUid = 5000;
    int m_nextGid = 1;
    int m_nextCid = 1;
    int m_nextAid = 1;
    long long m_pdusSent = 0;

private:
    void Loop();
    // New connections are taken while below the cap, and not for a moment
    // after the system ran out of files: the listener is not even polled
    // otherwise, so the loop rests until a connection goes.
    bool Accepting(Clock::time_point now) const;
    void AcceptConnections();
    // Takes an accepted socket on, or closes it at once when its address
    // holds its share of the connections already.
    void TakeConnection(int fd, Clock::time_point now);
    void RefuseConnection(int fd, const std::string &address, Clock::time_point now);
    void OutOfFiles(int error, Clock::time_point now);
    // Logs reaching the cap, and going below it again.
    void NoteCap();
    // One read, its bytes handled; false when nothing came (the peer's
    // end, or a failure: the connection is dead then).
    bool ReadConnection(Connection &connection);
    // A connection whose peer went away (a write to it failed) has what
    // it sent before it went read and handled first: a client that
    // closes with the server's lines unread resets its connection, and
    // its last request may still wait here.
    void ReadWhatIsLeft(Connection &connection);
    void WriteConnection(Connection &connection);
    void HandleInput(Connection &connection);
    void TakeLines(Connection &connection, const char *bytes, size_t count);
    void Timers();
    // Cuts connections that take too long to log in or to send a request,
    // and logged-in ones that stopped answering keep-alives.
    void Deadlines();

    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    int m_nextConnection = 1;
    std::vector<std::unique_ptr<Connection>> m_connections;
    ConnectionCap m_cap{0, 0, 0}; // set at Start
    bool m_atCap = false;
    bool m_outOfFiles = false;
    Clock::time_point m_acceptAgain; // after the system ran out of files
    Clock::time_point m_lastRefusalNote;
    int m_refusedSinceNote = 0;
    std::vector<std::pair<Clock::time_point, std::function<void()>>> m_timers;
    Clock::time_point m_lastBusy;
    Clock::time_point m_lastPing;
    std::condition_variable m_stopped;
};

} // namespace devserver
