/*
 * Wraps one descriptor of the platform socket layer, with -1 standing for closed. Connect and
 * Adopt both drop the connection held before and put the shared time-outs on the new one, so a
 * later SetTimeouts does not reach a socket already open.
 */
#include "online/protocol/TcpSocket.h"

#include "platform/socket/Socket.h"

#include <atomic>
#include <cstring>

namespace {

// Atomic because web requests read them on threads of their own.
std::atomic<int> g_connectMs{10000};
std::atomic<int> g_receiveMs{15000};
std::atomic<int> g_sendMs{5000};

} // namespace

void CTcpSocket::SetTimeouts(int connectMs, int receiveMs, int sendMs)
{
    g_connectMs = connectMs;
    g_receiveMs = receiveMs;
    g_sendMs = sendMs;
}

int CTcpSocket::ConnectTimeoutMs() { return g_connectMs; }
int CTcpSocket::ReceiveTimeoutMs() { return g_receiveMs; }

bool CTcpSocket::Connect(const std::string &host, int port)
{
    Close();
    m_fd = platform::TcpConnect(host, port, g_connectMs, &m_error);
    if (m_fd < 0)
        return false;
    platform::SetSocketTimeouts(m_fd, g_receiveMs, g_sendMs);
    return true;
}

void CTcpSocket::Adopt(int fd)
{
    Close();
    m_fd = fd;
    if (m_fd >= 0)
        platform::SetSocketTimeouts(m_fd, g_receiveMs, g_sendMs);
}

bool CTcpSocket::CanRead() const { return platform::WaitReadable(m_fd, 0); }

int CTcpSocket::Read(char *buffer, int capacity)
{
    // Zero is refused too, as a count of 0 would look like the peer's close.
    if (capacity <= 0)
        return -1;
    return int(platform::SocketRead(m_fd, buffer, size_t(capacity)));
}

int CTcpSocket::Write(const char *bytes, int length)
{
    if (length < 0)
        return -1;
    return int(platform::SocketWrite(m_fd, bytes, size_t(length)));
}

int CTcpSocket::WriteString(const char *text) { return Write(text, int(std::strlen(text))); }

bool CTcpSocket::Close()
{
    platform::SocketClose(m_fd);
    m_fd = -1;
    return true;
}

bool CTcpSocket::CloseInOrder(int limitMs, const std::string &unsent)
{
    if (m_fd < 0)
        return true;
    if (!unsent.empty()) {
        // Without this, a full send buffer could hold up the close beyond limitMs; whatever does
        // not fit is dropped.
        platform::SetNonBlocking(m_fd, true);
        platform::SocketWrite(m_fd, unsent.data(), unsent.size());
    }
    platform::SocketEndAndClose(m_fd, limitMs);
    m_fd = -1;
    return true;
}
