#pragma once

// The development game server.
//
// A small server of the online protocol for developers and tests: IRC-style
// lines with logins (registered accounts and guests), chat and channels;
// the services that speak PDUs (the match broker for users, games, seeks
// and challenges, the buddy manager, the patch manager, one game manager
// per game, judging moves with the chess library); and, on the same port,
// HTTP for the two account pages, patch downloads and their signatures.
// Three bots live in it: "Rookie" takes every challenge and every seek users
// post and plays legal moves (or a script), "Sofia" keeps a seek posted and
// plays whoever takes it, and "Chatty" answers chat (a private "challenge
// me" makes Rookie challenge the sender). Fault knobs make it misbehave the ways a real
// network and a careless server do.
//
// It listens on 127.0.0.1 only, runs on a thread of its own, and stops by
// itself when nobody has been connected for a while. What it is told and
// does is kept in memory, within bounds, for tests to look at; passwords
// never are. No player can cost the others much: chat, password checks,
// output waiting to be read and open seeks are limited for each, and the
// connections held at once in all and from each address.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

struct Options {
    std::string address = "127.0.0.1";
    int port = 0; // 0: any free port (Port() tells which)
    std::string serverName = "vornal.dev";
    int idleSeconds = 300;         // stop when nobody has been connected this long (0: never)
    int pbkdf2Iterations = 100000; // cost of each password hash
    std::string accountsFile;      // empty: accounts live in memory only
    int pingSeconds = 0;           // keep-alive pings to every client (0: none)
    int botDelayMs = 20;           // how long the bots think
    bool bots = true;
    // Rookie takes the seeks users post, and Sofia (a third bot) keeps a seek
    // of her own posted (the program turns this on).
    bool botsTakeSeeks = false;
    // The private key (PEM) the patches are signed with: "/patches/<file>.sig"
    // serves the detached Ed25519 signature of each (none without a key).
    std::string signingKeyPem;
    bool echoLog = false; // print the event log to standard error
    // This many idle players ("idle0001"...) listed online, who never
    // answer (for benches of long lists).
    int idlePlayers = 0;
    // A connection must log in (or send its whole HTTP request) within
    // this time, and a logged-in one that stops answering keep-alives is
    // cut after three of them.
    int handshakeMs = 20000;
    int passwordThreads = 2; // threads that check passwords
    // Connections held at once: at most this many (0: as many as the
    // open-file limit leaves room for, with 64 files spare; never more),
    // and at most maxConnectionsPerAddress from one address (0: a quarter
    // of them). At the cap new connections wait, unaccepted, until one
    // goes; one over its address's share is closed at once. Read at Start.
    int maxConnections = 0;
    int maxConnectionsPerAddress = 0;
    // Bytes of the lines LinesFrom keeps, over all nicks; none unless a
    // test asks for them.
    size_t recordLinesBytes = 0;

    // Fault knobs.
    bool oneByteWrites = false;    // every byte in a write of its own
    int chunkLimit = 128;          // longest chunk of a PDU sent
    bool interleaveChunks = false; // chunks of PDUs from different services mixed
    bool unknownFields = false;    // every PDU carries fields no client knows
    int malformedEvery = 0;        // a malformed PDU before every n-th PDU (0: none)
    bool nulBytes = false;         // NULs inside and between chat lines
    bool longLines = false;        // a 2,000-byte chat line after every login
    int closeAfterBytes = 0;       // an IRC connection is cut after this many bytes sent (0: never)
    bool endlessHttp = false;      // HTTP replies that never end
    int cutHttpBodyAt = -1;        // downloads end after this many body bytes (-1: whole)
    int stallHttpBodyAt = -1;      // downloads stop, open and silent, after this many body bytes
};

struct HttpRecord {
    std::string method;
    std::string path;
    std::string head; // request line and headers
    std::string body; // kept in memory only; may hold a password
    int status = 0;
};

struct PatchInfo {
    std::string app;
    std::string version;
    std::string versionTag;
    std::string information;
    std::string details;
    bool required = false;
    std::string file;    // served at /patches/<file>
    std::string content; // the file's bytes
};

// The detached Ed25519 signature of data with a PEM private key; false
// without a usable key.
bool SignEd25519(const std::string &privateKeyPem, const std::string &data, std::string *signature);
// A fresh Ed25519 key pair as PEM texts.
bool MakeEd25519Keys(std::string *privatePem, std::string *publicPem);

class DevServer {
public:
    explicit DevServer(Options options = Options());
    ~DevServer();
    DevServer(const DevServer &) = delete;
    DevServer &operator=(const DevServer &) = delete;

    // Listens and starts the server's thread; false when it cannot listen.
    bool Start();
    // Stops the thread and closes every connection.
    void Stop();
    // Waits until the server stops (by Stop or by being idle).
    void Wait();
    bool Running() const;
    int Port() const;

    // Set-up and inspection; all may be called from any thread.
    bool AddAccount(const std::string &name, const std::string &password);
    bool CheckPassword(const std::string &name, const std::string &password);
    void AddPatch(const PatchInfo &patch);
    void SetOptions(const std::function<void(Options &)> &change);
    std::vector<HttpRecord> HttpRequests();
    // The server's event log (logins, games, requests; never a password).
    std::vector<std::string> Events();
    // Lines the server received from a nick's connection (the pass line
    // left out), while the options' record of lines has room.
    std::vector<std::string> LinesFrom(const std::string &nick);
    std::vector<std::string> OnlineNicks();
    // Open connections of any kind, logged in or not.
    int ConnectionCount();
    // Handles bytes as the whole input of one new connection, without a
    // socket, on the caller's thread (for fuzzing; the server need not be
    // started): returns what the server would answer at once; the
    // connection then goes, as if it was closed.
    std::string Exchange(const std::string &bytes);
    // Raw bytes to a nick's connection, as they are (however many wait).
    bool Inject(const std::string &nick, const std::string &bytes);
    // Cuts a nick's connection without a word.
    bool Drop(const std::string &nick);
    void SendPing(const std::string &nick);
    // Chatty sends this many lines to the nick in one write.
    void Burst(const std::string &nick, int lines);
    // What Rookie does next: coordinate moves, "draw" (offer a draw),
    // "takeback" (ask to take back its last move), "resign"; after the
    // script it plays on by itself.
    void SetBotScript(const std::vector<std::string> &tokens);
    void SetBotAcceptsDraws(bool accepts);
    // The game a nick plays, or -1; and a game's moves.
    int GameOf(const std::string &nick);
    std::vector<std::string> GameMoves(int gameId);
    std::string GameResult(int gameId);

private:
    class Core;
    std::unique_ptr<Core> m_core;
};

} // namespace devserver
