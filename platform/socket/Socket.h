#pragma once

// TCP sockets on POSIX: the one place in the tree that opens them.
//
// Every descriptor made here is close-on-exec (no engine or patcher
// started later inherits a connection), writes never raise SIGPIPE (a peer
// that went away is a failed write, not the end of the program), and every
// wait has a bound: a connect gives up after its time-out, and reads and
// writes wait at most the time-outs set on the socket. Descriptors are
// plain ints, -1 for none; results follow the system calls (a count, 0 when
// the peer closed, -1 on failure).

#include <cstddef>
#include <string>

namespace platform {

// Resolves the host (IPv4) and connects within the time-out. Returns the
// connected, blocking socket or -1; `error` (when given) says why.
int TcpConnect(const std::string &host, int port, int timeoutMs, std::string *error = nullptr);

// A listening socket on the address ("127.0.0.1") and port (0: any free
// port; LocalPort tells which). -1 on failure.
int TcpListen(const std::string &address, int port, int backlog = 16);
// The port a socket is bound to, or -1.
int LocalPort(int fd);
// Accepts one waiting connection (close-on-exec), or -1 when none waits.
int TcpAccept(int listenFd);

// Waits until the socket has data or a close to read (true), or the time
// runs out (false). 0 only looks. A closed or broken descriptor reads as
// false.
bool WaitReadable(int fd, int timeoutMs);
bool WaitWritable(int fd, int timeoutMs);

// One receive: the byte count, 0 when the peer closed, -1 on failure or
// when the receive time-out ran out.
long SocketRead(int fd, void *buffer, size_t capacity);
// Sends all bytes unless the peer goes away or the send time-out runs out;
// the count sent (possibly short), or -1 when nothing could be sent.
long SocketWrite(int fd, const void *data, size_t length);

// Bounds on blocking receives and sends (0: wait without a bound).
void SetSocketTimeouts(int fd, int receiveMs, int sendMs);
void SetNonBlocking(int fd, bool on);
// Sends small writes at once (no coalescing), as a test server wants.
void SetNoDelay(int fd);
void SocketClose(int fd);
// Ends a connection in order and closes it, within `limitMs` in all: the
// sending side is shut, so the peer reads everything sent and then the end,
// and what the peer still sends is read and dropped until its own end or
// the limit. Closed at once with input unread, the socket would be reset,
// and a reset can take the last bytes sent with it, on either side.
void SocketEndAndClose(int fd, int limitMs);

// A connected pair of stream sockets (for tests), close-on-exec.
bool SocketPair(int fds[2]);

} // namespace platform
