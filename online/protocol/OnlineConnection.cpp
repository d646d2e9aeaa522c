/*
 * Keeps one TCP connection to the game server, the bytes still to be written, and the records and
 * positions found by game id. Send appends to the backlog and SendUnsent writes what the socket
 * takes, so bytes leave in the order given. Opening raises the generation, by which the receiver
 * notices that the stream under it was replaced.
 */
#include "online/protocol/OnlineConnection.h"

#include "online/protocol/OnlineLog.h"
#include "online/protocol/OnlineReceiver.h"
#include "online/protocol/OnlineSender.h"

#include <algorithm>
#include <cerrno>

COnlineConnection::COnlineConnection(const std::string &host, int port) : m_host(host), m_port(port)
{
    // Both sides must exist before Open, which calls into the receiver.
    m_sender = std::make_unique<COnlineSender>(*this);
    m_receiver = std::make_unique<COnlineReceiver>(*this);
    Open();
}

COnlineConnection::COnlineConnection(int connectedFd)
{
    m_sender = std::make_unique<COnlineSender>(*this);
    m_receiver = std::make_unique<COnlineReceiver>(*this);
    m_socket = std::make_unique<CTcpSocket>();
    m_socket->Adopt(connectedFd);
    m_state = m_socket->IsOpen() ? kConnected : kNotOperational;
}

COnlineConnection::~COnlineConnection()
{
    // The receiver refers to this connection and looks up its games, so it goes before them.
    m_receiver.reset();
    m_sender.reset();
    m_games.clear();
    m_positions.clear();
    Disconnect();
}

void COnlineConnection::Open()
{
    // The count rises before ResetStream, which copies it.
    ++m_generation;
    m_receiver->ResetStream();
    m_socket = std::make_unique<CTcpSocket>();
    if (m_socket->Connect(m_host, m_port)) {
        m_state = kConnected;
        OnlineLog("<0>Connected to server\n");
    } else {
        OnlineLog("<0>Unable to connect to server %s port %d\n", m_host.c_str(), m_port);
    }
}

bool COnlineConnection::Send(const std::string &bytes)
{
    if (!m_socket || !m_socket->IsOpen())
        return false;
    if (m_unsent.size() + bytes.size() > kMaxUnsent) {
        OnlineLog("<!>The server takes no more of what is sent (%zu bytes waiting); connection closed\n",
                  m_unsent.size());
        CloseAtOnce();
        return false;
    }
    m_unsent += bytes;
    SendUnsent();
    // A failed write has dropped the socket by now. True means the bytes were written or are kept,
    // not that the server has them.
    return m_socket != nullptr;
}

void COnlineConnection::SendUnsent()
{
    if (m_unsent.empty() || !m_socket || !m_socket->IsOpen())
        return;
    // Cleared so that an old error is not taken for one of this write.
    errno = 0;
    const int sent = m_socket->Write(m_unsent.data(), int(m_unsent.size()));
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        OnlineLog("<!>Writing to the server failed; connection closed\n");
        CloseAtOnce();
        return;
    }
    // A write that would block returns a negative count, which erases nothing; a partial write
    // keeps its tail for next time.
    m_unsent.erase(0, size_t(std::max(sent, 0)));
}

void COnlineConnection::Disconnect()
{
    if (!m_socket)
        return;
    m_socket->CloseInOrder(kEndLimitMs, m_unsent);
    m_unsent.clear();
    m_socket.reset();
    m_state = kNotOperational;
}

void COnlineConnection::CloseAtOnce()
{
    m_unsent.clear();
    m_socket.reset();
    m_state = kNotOperational;
}

bool COnlineConnection::Reconnect()
{
    m_state = kNotOperational;
    // The old connection carries nothing more: the server refused its name
    // and answered all it was sent.
    CloseAtOnce();
    // Open sets the state on success alone, so a failed connect leaves it not operational. Games
    // and positions survive a reconnect.
    Open();
    return m_state == kConnected;
}

GameState *COnlineConnection::FindOrCreateGame(int gameId, bool create)
{
    auto found = m_games.find(gameId);
    if (found != m_games.end())
        return found->second.get();
    if (!create)
        return nullptr;
    // The record is held by pointer, so its address stays the same while other games come and go,
    // until RemoveGame deletes it.
    return m_games.emplace(gameId, std::make_unique<GameState>()).first->second.get();
}

CCompactPosition *COnlineConnection::FindOrCreatePosition(int gameId, bool create)
{
    auto found = m_positions.find(gameId);
    if (found != m_positions.end())
        return found->second.get();
    if (!create)
        return nullptr;
    return m_positions.emplace(gameId, std::make_unique<CCompactPosition>()).first->second.get();
}

void COnlineConnection::RemoveGame(int gameId)
{
    m_games.erase(gameId);
    m_positions.erase(gameId);
}
