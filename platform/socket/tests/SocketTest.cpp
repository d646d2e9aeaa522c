// The socket layer on the loopback: connect, bounded waits, closes seen
// as closes, no SIGPIPE, close-on-exec.

#include "platform/socket/Socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <string>
#include <thread>

using namespace platform;

TEST(Socket, ConnectReadWriteAndClose)
{
    int listener = TcpListen("127.0.0.1", 0);
    ASSERT_GE(listener, 0);
    int port = LocalPort(listener);
    ASSERT_GT(port, 0);
    EXPECT_EQ(TcpAccept(listener), -1); // nobody waits yet

    std::string error;
    int client = TcpConnect("127.0.0.1", port, 2000, &error);
    ASSERT_GE(client, 0) << error;
    EXPECT_NE(::fcntl(client, F_GETFD) & FD_CLOEXEC, 0);
    ASSERT_TRUE(WaitReadable(listener, 2000));
    int server = TcpAccept(listener);
    ASSERT_GE(server, 0);
    EXPECT_NE(::fcntl(server, F_GETFD) & FD_CLOEXEC, 0);

    EXPECT_FALSE(WaitReadable(client, 0)); // idle: answers at once
    EXPECT_EQ(SocketWrite(server, "hello\n", 6), 6);
    ASSERT_TRUE(WaitReadable(client, 2000));
    char buffer[16];
    EXPECT_EQ(SocketRead(client, buffer, sizeof buffer), 6);
    EXPECT_EQ(SocketWrite(client, "", 0), 0);

    // A close is readable and reads as 0; writing to it fails without a signal.
    SocketClose(server);
    ASSERT_TRUE(WaitReadable(client, 2000));
    EXPECT_EQ(SocketRead(client, buffer, sizeof buffer), 0);
    long result = 0;
    for (int i = 0; i < 20 && result >= 0; ++i)
        result = SocketWrite(client, "x", 1);
    EXPECT_EQ(result, -1);
    SocketClose(client);
    SocketClose(listener);

    // Closed descriptors read as not readable, never block.
    EXPECT_FALSE(WaitReadable(-1, 0));
    EXPECT_EQ(SocketRead(-1, buffer, 1), -1);
}

TEST(Socket, FailuresComeBackQuickly)
{
    std::string error;
    // Nobody listens: refused at once.
    int listener = TcpListen("127.0.0.1", 0);
    int port = LocalPort(listener);
    SocketClose(listener);
    EXPECT_EQ(TcpConnect("127.0.0.1", port, 2000, &error), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(TcpConnect("no-such-host.invalid", 80, 2000, &error), -1);
    EXPECT_EQ(TcpConnect("127.0.0.1", 0, 2000, &error), -1);
    EXPECT_EQ(TcpListen("not an address", 0), -1);
}

TEST(Socket, ReceiveTimeOutBoundsAWait)
{
    int fds[2];
    ASSERT_TRUE(SocketPair(fds));
    SetSocketTimeouts(fds[0], 50, 50);
    char c;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SocketRead(fds[0], &c, 1), -1);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::seconds(5));
    SocketClose(fds[0]);
    SocketClose(fds[1]);
}

// An end in order reads what the peer sent and never read back, so the
// peer sees the end after all that was sent, not a reset; and it waits for
// the peer's own end at most its limit.
TEST(Socket, AnEndInOrderIsNoResetAndWaitsForThePeerAtMostItsLimit)
{
    int fds[2];
    ASSERT_TRUE(SocketPair(fds));
    ASSERT_EQ(SocketWrite(fds[1], "unread\n", 7), 7);
    ASSERT_EQ(SocketWrite(fds[0], "last\n", 5), 5);
    // The peer neither reads nor ends meanwhile.
    auto ended = std::async(std::launch::async, [&] { SocketEndAndClose(fds[0], 50); });
    const bool inTime = ended.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    EXPECT_TRUE(inTime) << "the end waited past its limit";
    char buffer[16];
    EXPECT_EQ(SocketRead(fds[1], buffer, sizeof buffer), 5);
    errno = 0;
    EXPECT_EQ(SocketRead(fds[1], buffer, sizeof buffer), 0) << "a reset: " << std::strerror(errno);
    SocketClose(fds[1]);
}
