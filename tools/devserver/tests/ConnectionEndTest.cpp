// How a connection ends loses nothing the client sent before it: a client
// that closes with the server's lines unread resets its connection, and
// what it sent last is still read and handled.

#include "tools/devserver/DevServer.h"
#include "tools/devserver/tests/RawClient.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using devserver::testing::Clock;
using devserver::testing::RawClient;

// More lines than the server takes in one read, each answered, and the
// request last: the server has answers to write to the connection before
// it has read the request, and the write fails on the reset.
TEST(ConnectionEnd, TheLastRequestBeforeAResetIsHandled)
{
    devserver::Options o;
    o.idleSeconds = 60;
    o.bots = false;
    o.recordLinesBytes = 1u << 20;
    devserver::DevServer server(o);
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    ASSERT_TRUE(client.Send("NICK guest-0042\r\nUSER a b c :g\r\n"));
    ASSERT_TRUE(client.AwaitText(" 376 guest-0042 ")) << client.received;

    std::string lines;
    int pings = 0;
    for (; lines.size() < 32768; ++pings)
        lines += "PING :" + std::to_string(pings) + std::string(100, '.') + "\r\n";
    lines += "PING :the last request\r\n";
    // The server's loop waits for its lock meanwhile: the lines and the
    // reset after them are all there when it looks at the connection again.
    server.SetOptions([&](devserver::Options &) {
        ASSERT_TRUE(client.Send(lines));
        client.Reset();
    });

    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (server.ConnectionCount() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(server.ConnectionCount(), 0) << "the connection was closed";
    int filler = 0;
    bool last = false;
    for (const std::string &line : server.LinesFrom("guest-0042")) {
        filler += line.compare(0, 6, "PING :") == 0 && line.find("...") != std::string::npos;
        last = last || line == "PING :the last request";
    }
    EXPECT_EQ(filler, pings);
    EXPECT_TRUE(last) << "the request after them";
}

} // namespace
