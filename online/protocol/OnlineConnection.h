#pragma once

// One connection to the online game server.
//
// The online view makes one when it connects and deletes it when it
// reconnects or leaves. The connection opens the TCP socket, owns the
// request side (COnlineSender) and the receive side (COnlineReceiver), and
// keeps, per game id, the game's record (GameState) and its position.
// Nothing is sent here: logging in is the receiver's work.
//
// States: 0 not operational, 1 connected and not logged in, 2 logged in
// (the server ended its greeting).

#include "online/protocol/CompactPosition.h"
#include "online/protocol/ProtocolRecords.h"
#include "online/protocol/TcpSocket.h"

#include <map>
#include <memory>
#include <string>

class COnlineSender;
class COnlineReceiver;

enum OnlineConnectionState : int {
    kNotOperational = 0,
    kConnected = 1,
    kLoggedIn = 2,
};

class COnlineConnection {
public:
    // A server can make the client keep this many games at once; states
    // for further games are dropped with a log line.
    static constexpr size_t kMaxGames = 64;

    // Connects at once; the state says whether it worked.
    COnlineConnection(const std::string &host, int port);
    // A connection over a socket that is already open (tests).
    explicit COnlineConnection(int connectedFd);
    ~COnlineConnection();
    COnlineConnection(const COnlineConnection &) = delete;
    COnlineConnection &operator=(const COnlineConnection &) = delete;

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    // The socket, or null after Disconnect.
    CTcpSocket *GetSocket() { return m_socket.get(); }
    // Writes to the socket when there is one; false otherwise. Bytes a
    // timed-out write left behind are kept and go first on the next Send or
    // poll, so a slow server never sees half a line glued to the next one.
    // A backlog over kMaxUnsent closes the connection.
    bool Send(const std::string &bytes);
    // Writes what an earlier Send left behind, if anything.
    void SendUnsent();
    static constexpr size_t kMaxUnsent = 8u << 20;

    // Ends the connection in order and drops the socket (state 0); nothing
    // without one. What is still to go is offered first; then the server is
    // told the end and what it still sends is read, until its own end or
    // kEndLimitMs: closed with the server's lines unread, the socket would
    // be reset, and the last request (an adjournment as the program quits)
    // might never be read.
    void Disconnect();
    static constexpr int kEndLimitMs = 500;
    // Drops the socket at once and connects anew to the same host and port.
    // The receiver forgets every byte of the old connection.
    bool Reconnect();
    // Counts connects, so the receiver can tell the bytes of an old one.
    unsigned Generation() const { return m_generation; }

    GameState *FindOrCreateGame(int gameId, bool create);
    CCompactPosition *FindOrCreatePosition(int gameId, bool create);
    void RemoveGame(int gameId);
    size_t GameCount() const { return m_games.size(); }

    COnlineSender &Sender() { return *m_sender; }
    COnlineReceiver &Receiver() { return *m_receiver; }
    const std::string &Host() const { return m_host; }
    int Port() const { return m_port; }

private:
    void Open();
    // Drops the socket without ending the connection in order, where
    // nothing more would reach the server (a failed write, a full backlog)
    // or nothing more is meant for it (a refused name).
    void CloseAtOnce();

    int m_state = kNotOperational;
    std::string m_host;
    int m_port = 0;
    unsigned m_generation = 0;
    std::unique_ptr<CTcpSocket> m_socket;
    std::string m_unsent;
    std::map<int, std::unique_ptr<GameState>> m_games;
    std::map<int, std::unique_ptr<CCompactPosition>> m_positions;
    std::unique_ptr<COnlineSender> m_sender;
    std::unique_ptr<COnlineReceiver> m_receiver;
};
