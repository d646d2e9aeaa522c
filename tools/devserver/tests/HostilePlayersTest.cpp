// Players that mean harm, each against a player who only wants to play:
// every case runs its attackers on threads of their own, bounded in count
// and time, and while they run the player gets what a player must: a move
// within a second, a login within two, a ping answered, a seek listed. The
// attackers come from loopback addresses of their own (127.0.0.2...) where
// they would come from elsewhere on a network; one case shares the
// player's address.

#include "tools/devserver/DevServer.h"
#include "tools/devserver/tests/RawClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using devserver::testing::Clock;
using devserver::testing::Count;
using devserver::testing::RawClient;

long MsSince(Clock::time_point start)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The server and everyone on it for one case.
struct Scene {
    explicit Scene(const devserver::Options &options) : server(options) {}

    RawClient &Guest(const std::string &nick, const std::string &from = "")
    {
        auto &client = clients[nick];
        client = std::make_unique<RawClient>(server.Port(), from);
        EXPECT_TRUE(client->Send("NICK " + nick + "\r\nUSER a b c :x\r\n"));
        EXPECT_TRUE(client->AwaitText(" 376 " + nick + " ")) << client->received;
        return *client;
    }
    int EventCount(const std::string &text)
    {
        int n = 0;
        for (const std::string &e : server.Events())
            n += e.find(text) != std::string::npos;
        return n;
    }
    // Waits (at most `ms`) until the condition holds.
    static bool Until(const std::function<bool()> &condition, int ms = 5000)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!condition()) {
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    devserver::DevServer server;
    std::map<std::string, std::unique_ptr<RawClient>> clients;
    std::atomic<bool> stop{false};
    std::atomic<int> attempts{0}; // what the attackers did so far
    int gid = 0;
};

std::string Pdu(const std::string &service, const std::string &text)
{
    return "PRIVMSG " + service + " :" + text + "\r\n";
}

std::string GameNick(int gid)
{
    char nick[16];
    std::snprintf(nick, sizeof nick, "GM%08d", gid);
    return nick;
}

std::string Field(const std::string &text, const std::string &after, const std::string &key)
{
    std::smatch m;
    const std::string rest = text.substr(std::min(text.size(), text.find(after)));
    return std::regex_search(rest, m, std::regex(key + "=(\\d+)")) ? m[1].str() : "";
}

struct Hostile {
    const char *name;
    std::function<void(devserver::Options &)> options;
    std::function<void(Scene &)> before;               // the player's set-up
    int attackers;                                     // threads
    std::function<void(Scene &, int attacker)> attack; // ends by itself, or at `stop`
    int underWay;                                      // attempts before the player goes on
    std::function<void(Scene &)> player;               // what the player must get
};

// ---- chat flood ----------------------------------------------------------------------------------

// white (this player, reading as slowly as the game) plays black; a guest
// sends 5,000 chat lines of 960 bytes to white and to #common.
void StartGame(Scene &s)
{
    RawClient &white = s.Guest("guest-0001");
    RawClient &black = s.Guest("guest-0002");
    s.Guest("guest-0666", "127.0.0.2");
    ASSERT_TRUE(white.Send("JOIN #common\r\n"));
    ASSERT_TRUE(s.clients["guest-0666"]->Send("JOIN #common\r\n"));
    ASSERT_TRUE(white.Send(Pdu("MatchBroker", "M AP Variant=S TC=\"5 3\" MRIG=WBW RT=U CM=1536 MI=s")));
    ASSERT_TRUE(white.AwaitText("M APA")) << white.received;
    const std::string aid = Field(white.received, "M APA", "AI");
    ASSERT_TRUE(black.Send(Pdu("MatchBroker", "M ACTION A=AA AI=" + aid)));
    ASSERT_TRUE(black.AwaitText("Response=AA")) << black.received;
    s.gid = std::atoi(Field(black.received, "Response=AA", "GI").c_str());
    ASSERT_TRUE(white.AwaitText("G S GI=" + std::to_string(s.gid))) << white.received;
    ASSERT_TRUE(white.Send(Pdu(GameNick(s.gid), "G M GI=" + std::to_string(s.gid) + " M=e2e4 C=0")));
    ASSERT_TRUE(black.AwaitText("M=e2e4")) << black.received;
    white.slow = true;
}

void FloodChat(Scene &s, int)
{
    RawClient &flooder = *s.clients["guest-0666"];
    const std::string text(960, 'x');
    for (int i = 0; i < 5000 && !s.stop; i += 100) {
        std::string lines;
        for (int j = i; j < i + 100; ++j)
            lines += "PRIVMSG " + std::string(j % 2 ? "#common" : "guest-0001") + " :" + text + "\r\n";
        if (!flooder.Send(lines))
            return;
        s.attempts += 100;
    }
}

void MoveArrives(Scene &s)
{
    RawClient &white = *s.clients["guest-0001"], &black = *s.clients["guest-0002"];
    const auto sent = Clock::now();
    ASSERT_TRUE(black.Send(Pdu(GameNick(s.gid), "G M GI=" + std::to_string(s.gid) + " M=e7e5 C=1")));
    EXPECT_TRUE(white.AwaitText("M=e7e5", 1000)) << "after " << MsSince(sent) << " ms";
    EXPECT_LT(Count(white.received, ":guest-0666!"), 40) << "the flood reached the player";
    RawClient &flooder = *s.clients["guest-0666"];
    EXPECT_TRUE(flooder.AwaitText(":Moderator!")) << "the flooder is told";
    flooder.AwaitText("never", 300);
    EXPECT_EQ(Count(flooder.received, ":Moderator!"), 1) << "once";
}

// ---- password guessing ---------------------------------------------------------------------------

// Logins with wrong passwords, three a connection, at `name` (a name of
// its own for each one when empty), as fast as the server answers.
std::function<void(Scene &, int)> Guess(const std::string &from, const std::string &name)
{
    return [from, name](Scene &s, int attacker) {
        const auto end = Clock::now() + std::chrono::seconds(5);
        for (int n = 0; !s.stop && Clock::now() < end && n < 400; ++n) {
            RawClient guesser(s.server.Port(), from);
            for (int g = 0; g < 3 && !s.stop; ++g) {
                const std::string nick = name.empty() ? "nobody" + std::to_string(attacker * 1000 + n) : name;
                if (!guesser.Send("PASS guess" + std::to_string(g) + "\r\nNICK " + nick + "\r\nUSER a b c :x\r\n"))
                    break;
                ++s.attempts;
                if (!guesser.AwaitText(" 464 ", 1000) || guesser.closed)
                    break;
                guesser.Clear();
            }
        }
    };
}

// One login a connection, with a name of its own, and gone at once.
std::function<void(Scene &, int)> Churn(const std::string &from)
{
    return [from](Scene &s, int attacker) {
        const auto end = Clock::now() + std::chrono::seconds(5);
        for (int n = 0; !s.stop && Clock::now() < end && n < 3000; ++n) {
            RawClient churner(s.server.Port(), from);
            if (!churner.Open())
                continue;
            churner.Send("PASS x\r\nNICK r" + std::to_string(attacker * 10000 + n) + "\r\nUSER a b c :x\r\n");
            ++s.attempts;
        }
    };
}

void BertLogsInWithinTwoSeconds(Scene &s)
{
    RawClient bert(s.server.Port());
    const auto sent = Clock::now();
    ASSERT_TRUE(bert.Send("PASS bert-pw\r\nNICK bert\r\nUSER a b c :Bert\r\n"));
    EXPECT_TRUE(bert.AwaitText(" 376 bert ", 2000)) << "after " << MsSince(sent) << " ms: " << bert.received;
}

void BertWasHereBefore(Scene &s)
{
    RawClient bert(s.server.Port());
    ASSERT_TRUE(bert.Send("PASS bert-pw\r\nNICK bert\r\nUSER a b c :Bert\r\nQUIT\r\n"));
    ASSERT_TRUE(bert.AwaitText(" 376 bert ")) << bert.received;
    ASSERT_TRUE(bert.AwaitClosed());
    ASSERT_TRUE(Scene::Until([&] { return s.server.OnlineNicks().empty(); }));
}

// ---- players that never read ---------------------------------------------------------------------

// Each logs in, asks for the list of a thousand players over and over and
// reads none of it.
void NeverRead(Scene &s, int attacker)
{
    const std::string nick = "guest-1" + std::to_string(100 + attacker);
    RawClient reader(s.server.Port(), "127.0.0.4", 4096);
    if (!reader.Send("NICK " + nick + "\r\nUSER a b c :x\r\n") || !reader.AwaitText(" 376 " + nick + " "))
        return;
    std::string asks;
    for (int i = 0; i < 60; ++i)
        asks += Pdu("MatchBroker", "M US C=1000 MI=u");
    reader.Send(asks);
    ++s.attempts;
    while (!s.stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void NonReadersAreCutAndAPingIsAnswered(Scene &s)
{
    RawClient &bystander = *s.clients["guest-0001"];
    EXPECT_TRUE(Scene::Until([&] { return s.EventCount("reads nothing of what it is sent, cut") == 30; }, 20000))
        << s.EventCount("reads nothing of what it is sent, cut") << " cut";
    bystander.Clear();
    const auto sent = Clock::now();
    ASSERT_TRUE(bystander.Send("PING :still-there\r\n"));
    EXPECT_TRUE(bystander.AwaitText("PONG :still-there", 2000)) << "after " << MsSince(sent) << " ms";
}

// ---- seek flood ----------------------------------------------------------------------------------

void FloodSeeks(Scene &s, int)
{
    RawClient &flooder = *s.clients["guest-0666"];
    std::string seeks;
    for (int i = 0; i < 5000; ++i)
        seeks += Pdu("MatchBroker", "M AP Variant=S TC=\"5 3\" MRIG=WBRC RT=U CM=1536");
    flooder.Send(seeks);
    s.attempts += 5000;
}

void SeekIsListedAndTheFloodLeavesNothing(Scene &s)
{
    RawClient &player = *s.clients["guest-0001"];
    RawClient &flooder = *s.clients["guest-0666"];
    ASSERT_TRUE(Scene::Until([&] { return s.EventCount("refused: 3 open already") > 4000; }, 10000));
    ASSERT_TRUE(player.Send(Pdu("MatchBroker", "M AP Variant=S TC=\"10 0\" MRIG=WBRC RT=U CM=1536 MI=mine")));
    ASSERT_TRUE(player.AwaitText("MI=\"mine\""));
    ASSERT_TRUE(player.Send(Pdu("MatchBroker", "M AS C=25 MI=as")));
    ASSERT_TRUE(player.AwaitText("EC=EOS MI=\"as\"")) << player.received;
    EXPECT_EQ(Count(player.received, "UN=\"guest-0666\""), 3) << player.received;
    EXPECT_EQ(Count(player.received, "UN=\"guest-0001\""), 1) << "the player's seek is listed";

    // Rookie takes one of the flooder's seeks, not three.
    ASSERT_TRUE(
        Scene::Until([&] { return s.EventCount(": guest-0666 - Rookie") + s.EventCount(": Rookie - guest-0666"); }));
    EXPECT_TRUE(Scene::Until([&] { return s.EventCount(": a game with guest-0666 already") == 2; }));
    EXPECT_EQ(s.EventCount(": guest-0666 - Rookie") + s.EventCount(": Rookie - guest-0666"), 1);

    // The flooder leaves: its game ends, and a guest given the name later
    // inherits nothing.
    flooder.Send("QUIT\r\n");
    ASSERT_TRUE(Scene::Until([&] { return s.EventCount("ends: guest guest-0666 left") == 1; }));
    RawClient &heir = s.Guest("guest-0666");
    ASSERT_TRUE(heir.Send(Pdu("MatchBroker", "M GS GS=A UN=\"guest-0666\" MI=sv")));
    ASSERT_TRUE(heir.AwaitText("EC=EOS MI=\"sv\"")) << heir.received;
    EXPECT_EQ(Count(heir.received, "M GD GI="), 0) << heir.received;
    ASSERT_TRUE(heir.Send(Pdu("MatchBroker", "M GS GS=P UN=\"guest-0666\" MI=pl")));
    ASSERT_TRUE(heir.AwaitText("EC=EOS MI=\"pl\"")) << heir.received;
    EXPECT_EQ(Count(heir.received, "M GD GI="), 0) << heir.received;
}

void PrintTo(const Hostile &h, std::ostream *out) { *out << h.name; }

class HostilePlayers : public ::testing::TestWithParam<Hostile> {};

} // namespace

TEST_P(HostilePlayers, LeaveThePlayerHisGame)
{
    const Hostile &h = GetParam();
    devserver::Options o;
    o.idleSeconds = 60;
    o.pbkdf2Iterations = 20000;
    o.bots = false;
    o.chunkLimit = 900;
    if (h.options)
        h.options(o);
    Scene s(o);
    ASSERT_TRUE(s.server.AddAccount("anna", "anna-pw"));
    ASSERT_TRUE(s.server.AddAccount("bert", "bert-pw"));
    ASSERT_TRUE(s.server.Start());
    if (h.before) {
        h.before(s);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::vector<std::thread> attackers;
    for (int i = 0; i < h.attackers; ++i)
        attackers.emplace_back([&, i] { h.attack(s, i); });
    EXPECT_TRUE(Scene::Until([&] { return s.attempts >= h.underWay; }, 10000)) << s.attempts << " attempts";
    h.player(s);
    s.stop = true;
    for (std::thread &t : attackers)
        t.join();
}

INSTANTIATE_TEST_SUITE_P(
    Server, HostilePlayers,
    ::testing::Values(Hostile{"AChatFloodHoldsUpNoMove", nullptr, StartGame, 1, FloodChat, 1000, MoveArrives},
                      Hostile{"GuessingAtTheAccountKeepsNoOwnerOut", nullptr, nullptr, 8, Guess("127.0.0.2", "bert"),
                              30, BertLogsInWithinTwoSeconds},
                      Hostile{"GuessingAtManyNamesKeepsNoOwnerOut", nullptr, nullptr, 8, Guess("127.0.0.2", ""), 60,
                              BertLogsInWithinTwoSeconds},
                      Hostile{"ChurningLoginsBlockNoOwner", nullptr, nullptr, 4, Churn("127.0.0.3"), 2000,
                              BertLogsInWithinTwoSeconds},
                      Hostile{"ChurningFromThePlayersOwnAddressBlocksNoOneWhoWasHereBefore", nullptr, BertWasHereBefore,
                              4, Churn("127.0.0.1"), 2000, BertLogsInWithinTwoSeconds},
                      Hostile{"PlayersThatNeverReadAreCutAndNobodyWaits",
                              [](devserver::Options &o) {
                                  o.bots = true; // with a thousand idle players
                                  o.idlePlayers = 1000;
                              },
                              [](Scene &s) { s.Guest("guest-0001"); }, 30, NeverRead, 30,
                              NonReadersAreCutAndAPingIsAnswered},
                      Hostile{"ASeekFloodCrowdsOutNoSeek",
                              [](devserver::Options &o) {
                                  o.bots = true;
                                  o.botsTakeSeeks = true;
                                  o.botDelayMs = 100;
                              },
                              [](Scene &s) {
                                  s.Guest("guest-0001");
                                  s.Guest("guest-0666", "127.0.0.2");
                              },
                              1, FloodSeeks, 5000, SeekIsListedAndTheFloodLeavesNothing}),
    [](const auto &info) { return std::string(info.param.name); });
