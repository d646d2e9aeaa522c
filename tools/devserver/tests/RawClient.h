#pragma once

// A client of the development server that speaks raw lines, for tests that
// mean it harm. It may connect from another loopback address (127.0.0.2...)
// so that a test's attackers and its player come from different places, as
// they would on a network; and it may read as slowly as the game does (one
// small read a frame).

#include "platform/socket/Socket.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace devserver::testing {

using Clock = std::chrono::steady_clock;

// A blocking connection to 127.0.0.1:port from the local address, or -1;
// with a receive buffer of that many bytes when one is given (the system
// lets a client that never reads take megabytes otherwise).
inline int ConnectFrom(const std::string &local, int port, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, local.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    platform::SetSocketTimeouts(fd, 3000, 3000);
    return fd;
}

class RawClient {
public:
    explicit RawClient(int port, const std::string &from = "", int receiveBuffer = 0)
        : m_fd(from.empty() ? platform::TcpConnect("127.0.0.1", port, 3000) : ConnectFrom(from, port, receiveBuffer))
    {}
    ~RawClient() { platform::SocketClose(m_fd); }
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool Open() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    bool Send(const std::string &bytes)
    {
        for (size_t sent = 0; sent < bytes.size();) {
            const long n = platform::SocketWrite(m_fd, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0)
                return false;
            sent += size_t(n);
        }
        return true;
    }
    // Reads until the text came (true), the server closed or the time ran
    // out. A slow reader takes at most 4 KB a frame of 16 ms, as the game.
    bool AwaitText(const std::string &text, int ms = 3000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (received.find(text, m_searched) == std::string::npos) {
            m_searched = received.size() > text.size() ? received.size() - text.size() : 0;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || !platform::WaitReadable(m_fd, int(left)))
                return false;
            char buffer[65536];
            const long n = platform::SocketRead(m_fd, buffer, slow ? 4096 : sizeof buffer);
            if (n <= 0) {
                closed = true;
                return received.find(text) != std::string::npos;
            }
            received.append(buffer, size_t(n));
            if (slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return true;
    }
    bool AwaitClosed(int ms = 3000)
    {
        AwaitText(std::string(1, '\0') + "never", ms);
        return closed;
    }
    // Closes with a reset, as a client that closes with the server's lines
    // unread does.
    void Reset()
    {
        const linger now{1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        platform::SocketClose(m_fd);
        m_fd = -1;
    }
    // Forgets what was read (a new wait looks at what comes next only).
    void Clear()
    {
        received.clear();
        m_searched = 0;
    }

    std::string received;
    bool closed = false;
    bool slow = false;

private:
    int m_fd;
    size_t m_searched = 0;
};

// How often the text occurs in the haystack.
inline int Count(const std::string &haystack, const std::string &text)
{
    int n = 0;
    for (size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + text.size()))
        ++n;
    return n;
}

} // namespace devserver::testing
