/*
 * Wraps the POSIX socket calls so that waits go through poll and an interrupted call is repeated.
 * Connecting, accepting, the public wait functions and the orderly close share one poll helper,
 * Wait. The functions keep no state between calls: a descriptor returned here belongs to the
 * caller, who ends it with SocketClose or SocketEndAndClose. Failures come back as -1 or false,
 * and TcpConnect also gives a text.
 */
#include "platform/socket/Socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform {

namespace {

// True means that poll reported something, which may be an error or a hang-up and not the event
// asked for; the caller's next call on the socket tells which. The negative check is needed
// because poll ignores negative descriptors and would simply sleep through the time-out.
bool Wait(int fd, short events, int timeoutMs)
{
    if (fd < 0)
        return false;
    pollfd p{fd, events, 0};
    for (;;) {
        int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || (p.revents & POLLNVAL))
            return false;
        return true;
    }
}

void SetError(std::string *error, const std::string &text)
{
    if (error)
        *error = text;
}

} // namespace

int TcpConnect(const std::string &host, int port, int timeoutMs, std::string *error)
{
    // Checked before the narrowing to 16 bits below, which would wrap: 65616 would quietly become
    // port 80.
    if (port <= 0 || port > 65535) {
        SetError(error, "bad port");
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0 || !found) {
        SetError(error, std::string("cannot resolve ") + host + ": " + ::gai_strerror(rc));
        return -1;
    }
    sockaddr_in address{};
    // The first address is copied out so that the list can be freed at once. The AF_INET hint is
    // what makes sockaddr_in the right size. No service was passed to the lookup, so the port is
    // filled in by hand.
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);
    address.sin_port = htons(uint16_t(port));

    // A non-blocking connect returns at once with EINPROGRESS, which leaves the waiting to poll
    // and its time-out. A blocking one would wait as long as the system likes.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return -1;
    }
    int rc = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    if (rc != 0 && errno == EINPROGRESS) {
        if (!Wait(fd, POLLOUT, timeoutMs)) {
            SetError(error, "connect timed out");
            ::close(fd);
            return -1;
        }
        // Writable only means that the attempt is over. SO_ERROR tells how: 0 for connected,
        // otherwise an error such as ECONNREFUSED, put into errno so that the failure branch below
        // serves both an immediate and a late refusal.
        int soError = 0;
        socklen_t length = sizeof soError;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
        rc = soError == 0 ? 0 : -1;
        errno = soError;
    }
    if (rc != 0) {
        SetError(error, std::strerror(errno));
        ::close(fd);
        return -1;
    }
    // Back to blocking, because the time-outs of SetSocketTimeouts have no effect on a
    // non-blocking socket.
    SetNonBlocking(fd, false);
    return fd;
}

int TcpListen(const std::string &address, int port, int backlog)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return -1;
    // Lets a restarted listener bind its port while old connections on it are still in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    // Only a numeric IPv4 address passes inet_pton; names are not looked up. The steps run in
    // order and stop at the first failure, and the socket is closed whichever one fails.
    if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int LocalPort(int fd)
{
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) != 0)
        return -1;
    return ntohs(a.sin_port);
}

int TcpAccept(int listenFd)
{
    // The listener is blocking, so accept would hang with nobody waiting; a poll of 0 ms answers
    // first.
    if (!Wait(listenFd, POLLIN, 0))
        return -1;
    // accept4 sets close-on-exec in the same step, leaving no moment in which a fork on another
    // thread could pass the connection on.
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    return fd;
}

bool WaitReadable(int fd, int timeoutMs) { return Wait(fd, POLLIN, timeoutMs); }

bool WaitWritable(int fd, int timeoutMs) { return Wait(fd, POLLOUT, timeoutMs); }

long SocketRead(int fd, void *buffer, size_t capacity)
{
    if (fd < 0)
        return -1;
    for (;;) {
        ssize_t n = ::recv(fd, buffer, capacity, 0);
        if (n < 0 && errno == EINTR)
            continue;
        return long(n);
    }
}

long SocketWrite(int fd, const void *data, size_t length)
{
    if (fd < 0)
        return -1;
    const char *p = static_cast<const char *>(data);
    size_t sent = 0;
    // send may take only part of the data, so the loop goes on from what was sent. With 10 bytes
    // to send, 4 taken and then a time-out, the result is 4; with none taken it is -1. A length of
    // 0 skips the loop and returns 0.
    while (sent < length) {
        ssize_t n = ::send(fd, p + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking socket, or the send time-out: nothing more goes.
            break;
        }
        // Bytes already sent are reported before the failure is; a broken connection then shows at
        // the next call.
        if (n <= 0)
            return sent > 0 ? long(sent) : -1;
        sent += size_t(n);
    }
    return sent > 0 || length == 0 ? long(sent) : -1;
}

void SetSocketTimeouts(int fd, int receiveMs, int sendMs)
{
    // Split because tv_usec must stay below one million: 1500 ms becomes 1 s and 500,000 µs.
    timeval r{receiveMs / 1000, (receiveMs % 1000) * 1000};
    timeval s{sendMs / 1000, (sendMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &r, sizeof r);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &s, sizeof s);
}

void SetNonBlocking(int fd, bool on)
{
    // The present flags are read first so that only O_NONBLOCK changes.
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

void SetNoDelay(int fd)
{
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void SocketClose(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

void SocketEndAndClose(int fd, int limitMs)
{
    if (fd < 0)
        return;
    // A socket that is no longer connected (reset, never connected) has
    // nothing to end: it is closed at once.
    if (::shutdown(fd, SHUT_WR) == 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(limitMs, 0));
        char unread[4096];
        for (;;) {
            // Worked out anew in each round against one fixed deadline, so a peer that keeps
            // sending cannot stretch the limit. Less than a whole millisecond left counts as 0 and
            // ends the loop.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0 || !Wait(fd, POLLIN, int(left)))
                break;
            // MSG_DONTWAIT keeps a blocking socket from hanging here if the reported data turns
            // out not to be there.
            const ssize_t n = ::recv(fd, unread, sizeof unread, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n <= 0)
                break; // the peer's end, or the connection failed
        }
    }
    ::close(fd);
}

bool SocketPair(int fds[2]) { return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0; }

} // namespace platform
