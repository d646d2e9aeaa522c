// The development server against clients that mean it harm: each hostile
// input of the table is sent on a connection of its own and answered or
// cut as it should be, and a player logging in meanwhile is served at once.
// The clients here speak raw lines; they share nothing with the game.

#include "tools/devserver/DevServer.h"
#include "tools/devserver/tests/RawClient.h"

#include "platform/socket/Socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using devserver::testing::Clock;
using devserver::testing::RawClient;

devserver::Options HostileServer()
{
    devserver::Options o;
    o.idleSeconds = 60;
    o.pbkdf2Iterations = 2000;
    o.bots = false;
    o.handshakeMs = 400;
    return o;
}

bool HasEvent(devserver::DevServer &server, const std::string &text)
{
    for (const std::string &e : server.Events())
        if (e.find(text) != std::string::npos)
            return true;
    return false;
}

struct Hostile {
    const char *name;
    std::string bytes; // what the hostile client sends
    std::string reply; // what it must be answered (empty: nothing asked)
    bool cut;          // whether the server must close it
    std::string event; // a line of the server's log that must appear
};

std::string Repeat(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string NickChurn()
{
    std::string out;
    for (int i = 0; i < 3000; ++i)
        out += "NICK churn" + std::to_string(i) + "\r\n";
    return out;
}

const std::string kGuessAnna = "PASS wrong\r\nNICK anna\r\nUSER a b c :x\r\n";

class HostileClients : public ::testing::TestWithParam<Hostile> {};

} // namespace

TEST_P(HostileClients, AreAnsweredOrCutAndOthersAreServed)
{
    const Hostile &h = GetParam();
    devserver::DevServer server(HostileServer());
    ASSERT_TRUE(server.AddAccount("anna", "anna-pw"));
    ASSERT_TRUE(server.AddAccount("bert", "bert-pw"));
    ASSERT_TRUE(server.Start());

    RawClient hostile(server.Port());
    ASSERT_TRUE(hostile.Open());
    if (!h.bytes.empty()) {
        ASSERT_TRUE(hostile.Send(h.bytes));
    }
    if (!h.reply.empty()) {
        EXPECT_TRUE(hostile.AwaitText(h.reply)) << hostile.received.substr(0, 400);
    }
    if (h.cut) {
        EXPECT_TRUE(hostile.AwaitClosed());
    }

    // Another player is served all the while.
    RawClient player(server.Port());
    ASSERT_TRUE(player.Send("PASS bert-pw\r\nNICK bert\r\nUSER a b c :Bert\r\n"));
    EXPECT_TRUE(player.AwaitText(" 376 bert ")) << player.received;
    if (!h.event.empty()) {
        EXPECT_TRUE(HasEvent(server, h.event)) << h.event;
    }
    if (!h.cut) {
        EXPECT_FALSE(hostile.closed);
        // The same connection still logs in.
        ASSERT_TRUE(hostile.Send("NICK guest-0042\r\nUSER a b c :g\r\n"));
        EXPECT_TRUE(hostile.AwaitText(" 376 guest-0042 ")) << hostile.received.substr(0, 400);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Server, HostileClients,
    ::testing::Values(Hostile{"AnOverlongLineIsRefusedWhole", "PRIVMSG #common :" + std::string(5000, 'x') + "\r\n",
                              ":Input line was too long", false, "sent a line over 1019 bytes, refused"},
                      Hostile{"ThreeWrongPasswordsCutTheConnection", Repeat(kGuessAnna, 3), "Too many failed logins",
                              true, "too many failed logins on connection"},
                      Hostile{"SixtyGuessesInOneWriteAreCutUnjudged", Repeat(kGuessAnna, 60), "", true,
                              "sent too much while logging in"},
                      Hostile{"NickChurnBeforeLoggingInIsNotKept", NickChurn(), "", false, ""},
                      Hostile{"AServiceNameIsRefused", "NICK MatchBroker\r\nUSER a b c :x\r\n", " 432 ", false, ""},
                      Hostile{"AServiceNameInOtherCaseIsRefused", "NICK matchBROKER\r\nUSER a b c :x\r\n", " 432 ",
                              false, ""},
                      Hostile{"AGameManagerNameIsRefused", "NICK gm00000017\r\nUSER a b c :x\r\n", " 432 ", false, ""},
                      Hostile{"ABotNameIsRefused", "NICK rookie\r\nUSER a b c :x\r\n", " 432 ", false, ""},
                      Hostile{"SilenceIsCut", "", "", true, "did not log in in time"},
                      Hostile{"ALoginSentByteByByteTooSlowlyIsCut", "NI", "", true, "did not log in in time"},
                      Hostile{"AnHttpRequestThatNeverEndsIsCut", "GET /patches/x HTTP/1.1\r\nHost: a\r\n", "", true,
                              "did not finish its request in time"}),
    [](const auto &info) { return std::string(info.param.name); });

// A player's name is taken in any mix of cases, on the game side and on the
// account pages; a clock longer than a day is refused, not overflowed.
TEST(HostileClientsServer, NamesIgnoreCaseAndHugeClocksAreRefused)
{
    devserver::DevServer server(HostileServer());
    ASSERT_TRUE(server.AddAccount("anna", "anna-pw"));
    EXPECT_FALSE(server.AddAccount("ANNA", "other"));
    ASSERT_TRUE(server.Start());

    RawClient anna(server.Port());
    ASSERT_TRUE(anna.Send("PASS anna-pw\r\nNICK anna\r\nUSER a b c :Anna\r\n"));
    ASSERT_TRUE(anna.AwaitText(" 376 anna "));
    RawClient other(server.Port());
    ASSERT_TRUE(other.Send("PASS anna-pw\r\nNICK Anna\r\nUSER a b c :x\r\n"));
    EXPECT_TRUE(other.AwaitText(" 433 ")) << other.received;

    RawClient web(server.Port());
    const std::string body = "NICKNAME=ANNA&PASSWORD=pw&CREATE=1";
    ASSERT_TRUE(web.Send("POST /createuser.php HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\n\r\n" + body));
    EXPECT_TRUE(web.AwaitText("Nickname in use")) << web.received;
    RawClient reserved(server.Port());
    const std::string service = "NICKNAME=patchmanager&PASSWORD=pw&CREATE=1";
    ASSERT_TRUE(reserved.Send("POST /createuser.php HTTP/1.1\r\nHost: a\r\nContent-Length: " +
                              std::to_string(service.size()) + "\r\n\r\n" + service));
    EXPECT_TRUE(reserved.AwaitText("Nickname not allowed")) << reserved.received;

    // Time controls out of bounds or that do not read are refused, never
    // taken as untimed.
    for (const std::string tc : {"357914 0", "99999999999999999999 0", "abc def", "5", "5 3 x"}) {
        anna.Clear();
        ASSERT_TRUE(anna.Send("PRIVMSG MatchBroker :M AP Variant=S TC=\"" + tc + "\" MRIG=WBRC RT=U MI=big\r\n"));
        EXPECT_TRUE(anna.AwaitText("APA")) << anna.received;
        EXPECT_NE(anna.received.find("EC=RF"), std::string::npos) << tc << ": " << anna.received;
        EXPECT_TRUE(HasEvent(server, "refused: time control " + tc)) << tc;
    }
    ASSERT_TRUE(anna.Send("PRIVMSG MatchBroker :M AP Variant=S TC=\"5 3\" MRIG=WBRC RT=U MI=fine\r\n"));
    EXPECT_TRUE(anna.AwaitText("EC=N"));
}

// A login is served at once while eight clients guess passwords without
// pause from another address: their checks wait their growing delays and
// their turns behind the player's. The
// bound is loose for a loaded machine; bench_lobby measures the real time.
// Under AddressSanitizer every password hash costs several times as much,
// so there only the reply's own deadline holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kLoginBoundMs = 5000;
#else
constexpr long kLoginBoundMs = 1000;
#endif

TEST(HostileClientsServer, ALoginIsServedWhileEightClientsGuessPasswords)
{
    devserver::Options o = HostileServer();
    o.pbkdf2Iterations = 20000;
    o.handshakeMs = 20000;
    devserver::DevServer server(o);
    ASSERT_TRUE(server.AddAccount("anna", "anna-pw"));
    ASSERT_TRUE(server.AddAccount("bert", "bert-pw"));
    ASSERT_TRUE(server.Start());

    std::atomic<bool> stop{false};
    std::atomic<int> guesses{0};
    std::vector<std::thread> guessers;
    for (int i = 0; i < 8; ++i)
        guessers.emplace_back([&, i] {
            const std::string name = i % 2 ? "anna" : "nobody" + std::to_string(i);
            const auto end = Clock::now() + std::chrono::seconds(4);
            while (!stop && Clock::now() < end) {
                RawClient guesser(server.Port(), "127.0.0.2");
                for (int g = 0; g < 3 && !stop; ++g) {
                    guesser.Send("PASS guess" + std::to_string(g) + "\r\nNICK " + name + "\r\nUSER a b c :x\r\n");
                    ++guesses;
                    if (!guesser.AwaitText(" 464 ", 300) || guesser.closed)
                        break;
                    guesser.Clear();
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RawClient bert(server.Port());
    const auto sent = Clock::now();
    ASSERT_TRUE(bert.Send("PASS bert-pw\r\nNICK bert\r\nUSER a b c :Bert\r\n"));
    ASSERT_TRUE(bert.AwaitText(" 376 bert ", 5000)) << bert.received;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    stop = true;
    for (std::thread &t : guessers)
        t.join();
    EXPECT_GT(guesses.load(), 8);
    EXPECT_LT(took, kLoginBoundMs) << "the login waited behind the guesses";
}

// A thousand players connecting at once are all taken within a moment.
TEST(HostileClientsServer, AThousandConnectionsAreAcceptedAtOnce)
{
    devserver::Options o = HostileServer();
    o.handshakeMs = 20000;
    devserver::DevServer server(o);
    ASSERT_TRUE(server.Start());
    std::vector<int> clients;
    const auto start = Clock::now();
    for (int i = 0; i < 1000; ++i) {
        const int fd = platform::TcpConnect("127.0.0.1", server.Port(), 3000);
        ASSERT_GE(fd, 0) << "connection " << i;
        clients.push_back(fd);
    }
    while (server.ConnectionCount() < 1000 && Clock::now() - start < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_EQ(server.ConnectionCount(), 1000);
    EXPECT_LT(took, 5000);
    for (int fd : clients)
        platform::SocketClose(fd);
}
