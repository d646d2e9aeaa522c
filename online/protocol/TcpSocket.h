#pragma once

// The online client's one wrapper around a TCP connection.
//
// No buffering, no logging: each operation hands back the result and the
// callers decide what to log. The game server connection reads only after
// CanRead said data waits, so its reads never block; the HTTP client reads
// its own sockets, each read bounded by the receive time-out. Connecting
// and sending are bounded too, so the window thread never hangs on a
// server that stopped answering.

#include <string>

class CTcpSocket {
public:
    // Bounds of every socket opened from now on (milliseconds).
    static void SetTimeouts(int connectMs, int receiveMs, int sendMs);
    static int ConnectTimeoutMs();
    static int ReceiveTimeoutMs();

    CTcpSocket() = default;
    ~CTcpSocket() { Close(); }
    CTcpSocket(const CTcpSocket &) = delete;
    CTcpSocket &operator=(const CTcpSocket &) = delete;

    // Opens a connection to the host and port; false leaves the socket
    // closed.
    bool Connect(const std::string &host, int port);
    // Takes over an open descriptor (a socket pair in tests).
    void Adopt(int fd);
    // Whether data or a close waits; never waits itself.
    bool CanRead() const;
    // At most `capacity` bytes: the count, 0 when the peer closed, -1 on an
    // error or a receive that timed out.
    int Read(char *buffer, int capacity);
    // Sends the bytes; the count sent or -1.
    int Write(const char *bytes, int length);
    int WriteString(const char *text);
    // Closes the handle; harmless when closed.
    bool Close();
    // Ends the connection in order, then closes it, within `limitMs`:
    // `unsent` (what a timed-out write left behind) is offered first,
    // without waiting; then the sending side is shut, so the peer reads all
    // that was sent before the end, and the peer's input is read and
    // dropped until its own end or the limit. Closed at once with input
    // unread, the connection would be reset, and the peer might never read
    // the last request. Harmless when closed.
    bool CloseInOrder(int limitMs, const std::string &unsent = {});

    bool IsOpen() const { return m_fd >= 0; }
    int Handle() const { return m_fd; }
    const std::string &LastError() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};
