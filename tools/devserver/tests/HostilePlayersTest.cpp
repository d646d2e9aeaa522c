// Players that mean harm, each against a player who only wants to play:
// every case runs its attackers on threads of their own, bounded in count
// and time, and while they run the player gets what a player must: a move
// within a second, a login within two, a ping answered, a seek listed. The
// attackers come from loopback addresses of their own (127.0.0.2...) where
// they would come from elsewhere on a network; one case shares the
// player's address. Then connections held until the server can take no
// more, with a cap lowered (or a file limit) so that tens of them do it:
// the owner still logs in, and the server rests while it waits.

#include "tools/devserver/DevServer.h"
#include "tools/devserver/tests/RawClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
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

// bert, the owner of his account, logs in from the player's address.
void BertLogsIn(Scene &s, int withinMs = 10000)
{
    RawClient bert(s.server.Port());
    const auto sent = Clock::now();
    ASSERT_TRUE(bert.Send("PASS bert-pw\r\nNICK bert\r\nUSER a b c :Bert\r\n"));
    EXPECT_TRUE(bert.AwaitText(" 376 bert ", withinMs)) << "after " << MsSince(sent) << " ms: " << bert.received;
}

void BertLogsInWithinTwoSeconds(Scene &s) { BertLogsIn(s, 2000); }

// Four connections from each of sixteen addresses guess at bert's password,
// and wait out every delay they are given, as patient guessers would.
void GuessPatiently(Scene &s, int attacker)
{
    const std::string from = "127.0.0." + std::to_string(30 + attacker / 4);
    const auto end = Clock::now() + std::chrono::seconds(20);
    for (int n = 0; !s.stop && Clock::now() < end && n < 50; ++n) {
        RawClient guesser(s.server.Port(), from);
        for (int g = 0; g < 3 && !s.stop; ++g) {
            if (!guesser.Send("PASS guess" + std::to_string(g) + "\r\nNICK bert\r\nUSER a b c :x\r\n"))
                break;
            ++s.attempts;
            bool answered = false;
            for (int slice = 0; slice < 20 && !answered && !guesser.closed && !s.stop; ++slice)
                answered = guesser.AwaitText(" 464 ", 500);
            if (!answered || guesser.closed)
                break;
            guesser.Clear();
        }
    }
}

// Each guesser has been told its first guess was wrong and sent its next,
// which waits its delay now.
void BertLogsInWhileTheyWaitTheirDelays(Scene &s)
{
    EXPECT_GE(s.EventCount("login refused: bert"), 64);
    RawClient bert(s.server.Port());
    ASSERT_TRUE(bert.Send("PASS bert-pw\r\nNICK bert\r\nUSER a b c :Bert\r\n"));
    EXPECT_TRUE(bert.AwaitText(" 376 bert ", 10000)) << bert.received;
    EXPECT_EQ(bert.received.find("Too many logins"), std::string::npos) << bert.received;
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

// The player posts a seek; then the looker (the player or another) asks
// for the seeks as the game does, the first 25.
void PostAndListSeeks(RawClient &player, RawClient &looker)
{
    ASSERT_TRUE(player.Send(Pdu("MatchBroker", "M AP Variant=S TC=\"10 0\" MRIG=WBRC RT=U CM=1536 MI=mine")));
    ASSERT_TRUE(player.AwaitText("MI=\"mine\""));
    ASSERT_TRUE(looker.Send(Pdu("MatchBroker", "M AS Index=0 C=25 MI=as")));
    ASSERT_TRUE(looker.AwaitText("EC=EOS MI=\"as\"")) << looker.received;
}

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
    ASSERT_NO_FATAL_FAILURE(PostAndListSeeks(player, player));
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

// Nine guests, each from an address of its own, keep three seeks open, as
// many as one may.
void PostThreeSeeks(Scene &s, int attacker)
{
    char nick[16];
    std::snprintf(nick, sizeof nick, "guest-07%02d", attacker);
    RawClient seeker(s.server.Port(), "127.0.0." + std::to_string(20 + attacker));
    if (!seeker.Send("NICK " + std::string(nick) + "\r\nUSER a b c :x\r\n") ||
        !seeker.AwaitText(" 376 " + std::string(nick) + " "))
        return;
    for (int i = 0; i < 3; ++i)
        seeker.Send(Pdu("MatchBroker", "M AP Variant=S TC=\"5 3\" MRIG=WBRC RT=U CM=1536 MI=s" + std::to_string(i)));
    if (!seeker.AwaitText("MI=\"s2\""))
        return;
    s.attempts += 3;
    while (!s.stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The player posts a seek after theirs, and another player looks for seeks.
void TheLatestSeekIsSeen(Scene &s)
{
    RawClient &player = *s.clients["guest-0001"], &onlooker = *s.clients["guest-0002"];
    ASSERT_NO_FATAL_FAILURE(PostAndListSeeks(player, onlooker));
    EXPECT_EQ(Count(onlooker.received, "M A AI="), 25) << onlooker.received;
    EXPECT_EQ(Count(onlooker.received, "UN=\"guest-0001\""), 1) << "the latest seek is listed";
    for (int attacker = 0; attacker < 9; ++attacker) {
        char nick[32];
        std::snprintf(nick, sizeof nick, "UN=\"guest-07%02d\"", attacker);
        EXPECT_GE(Count(onlooker.received, nick), 1) << "every player's newest seek is listed: " << nick;
    }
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
                              1, FloodSeeks, 5000, SeekIsListedAndTheFloodLeavesNothing},
                      Hostile{"SeeksKeptOpenByManyHideNoLaterSeek", nullptr,
                              [](Scene &s) {
                                  s.Guest("guest-0001");
                                  s.Guest("guest-0002");
                              },
                              9, PostThreeSeeks, 27, TheLatestSeekIsSeen},
                      Hostile{"GuessersFromSixteenAddressesWaitingTheirDelaysKeepNoOwnerOut", nullptr, nullptr, 64,
                              GuessPatiently, 128, BertLogsInWhileTheyWaitTheirDelays}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- connections held ----------------------------------------------------------------------------

namespace {

// A server, started, that takes at most `cap` connections, `perAddress`
// from one address (0: as the file limit allows), with bert's account.
std::unique_ptr<Scene> CappedScene(int cap, int perAddress)
{
    devserver::Options o;
    o.idleSeconds = 60;
    o.pbkdf2Iterations = 20000;
    o.bots = false;
    o.maxConnections = cap;
    o.maxConnectionsPerAddress = perAddress;
    auto s = std::make_unique<Scene>(o);
    EXPECT_TRUE(s->server.AddAccount("bert", "bert-pw"));
    EXPECT_TRUE(s->server.Start());
    return s;
}

// A guest logs in from the address and stays; false when the server closed
// the connection instead.
bool HoldGuest(std::vector<std::unique_ptr<RawClient>> &held, int port, const std::string &from, int number)
{
    char nick[32]; // room for any int, which the compiler checks
    std::snprintf(nick, sizeof nick, "guest-%04d", number);
    held.push_back(std::make_unique<RawClient>(port, from));
    RawClient &guest = *held.back();
    return guest.Send("NICK " + std::string(nick) + "\r\nUSER a b c :x\r\n") &&
           guest.AwaitText(" 376 " + std::string(nick) + " ");
}

// The processor time the whole process takes over the window: the server's
// loop is the one thread with anything to do meanwhile. Only good for
// telling a loop that rests from one that spins, which takes all of it.
long CpuMsOver(std::chrono::milliseconds window)
{
    auto cpuNow = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    const auto before = cpuNow();
    std::this_thread::sleep_for(window);
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(cpuNow() - before).count());
}

// The number in the server's line "taking at most N connections at once".
int CapOf(devserver::DevServer &server)
{
    for (const std::string &e : server.Events())
        if (e.rfind("taking at most ", 0) == 0)
            return std::atoi(e.c_str() + std::strlen("taking at most "));
    return -1;
}

int HighestOpenFile()
{
    int highest = 2;
    if (DIR *dir = ::opendir("/proc/self/fd")) {
        while (const dirent *entry = ::readdir(dir))
            highest = std::max(highest, std::atoi(entry->d_name));
        ::closedir(dir);
    }
    return highest;
}

// The process's open-file limit lowered for a case, and put back after it.
class FileLimit {
public:
    explicit FileLimit(rlim_t files)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_before);
        rlimit lowered = m_before;
        lowered.rlim_cur = files;
        m_set = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~FileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_before); }
    FileLimit(const FileLimit &) = delete;
    FileLimit &operator=(const FileLimit &) = delete;
    bool Set() const { return m_set; }

private:
    rlimit m_before{};
    bool m_set = false;
};

} // namespace

TEST(HeldConnections, OneAddressHoldsItsShareAndTheOwnerLogsInBeside)
{
    auto scene = CappedScene(24, 8);
    Scene &s = *scene;
    std::vector<std::unique_ptr<RawClient>> held;
    int in = 0;
    for (int i = 0; i < 20; ++i)
        in += HoldGuest(held, s.server.Port(), "127.0.0.2", 2000 + i);
    EXPECT_EQ(in, 8);
    EXPECT_TRUE(held.back()->closed);
    EXPECT_NE(held.back()->received.find("Too many connections from your address"), std::string::npos)
        << held.back()->received;
    EXPECT_GE(s.EventCount("connection from 127.0.0.2 refused: it holds 8, the most one address may"), 1);
    EXPECT_EQ(s.server.ConnectionCount(), 8);
    BertLogsIn(s);
}

TEST(HeldConnections, TheCapStaysBelowTheOpenFileLimitWhateverIsAsked)
{
    FileLimit limit(96);
    ASSERT_TRUE(limit.Set());
    auto scene = CappedScene(5000, 0);
    EXPECT_GT(CapOf(scene->server), 0);
    EXPECT_LT(CapOf(scene->server), 96);
}

// At the cap a connection waits unaccepted, without the server spinning,
// and is taken once a guest goes.
TEST(HeldConnections, AtTheCapTheServerRestsAndTakesTheOwnerOnceOneGoes)
{
    auto scene = CappedScene(24, 8);
    Scene &s = *scene;
    const int cap = CapOf(s.server);
    ASSERT_EQ(cap, 24);
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < cap; ++i)
        ASSERT_TRUE(HoldGuest(held, s.server.Port(), "127.0.0." + std::to_string(10 + i / 8), 3000 + i));
    const std::string atCap = "at the cap of " + std::to_string(cap) + " connections";
    ASSERT_TRUE(Scene::Until([&] { return s.EventCount(atCap) == 1; })) << atCap;

    RawClient bert(s.server.Port());
    ASSERT_TRUE(bert.Open()) << "the system queues the connection";
    ASSERT_TRUE(bert.Send("PASS bert-pw\r\nNICK bert\r\nUSER a b c :Bert\r\n"));
    const long cpuMs = CpuMsOver(std::chrono::milliseconds(1000));
    EXPECT_LT(cpuMs, 330) << "the server spins at the cap";
    EXPECT_FALSE(platform::WaitReadable(bert.Fd(), 0)) << "taken past the cap";
    EXPECT_EQ(s.server.ConnectionCount(), cap);

    ASSERT_TRUE(held.front()->Send("QUIT\r\n"));
    EXPECT_TRUE(bert.AwaitText(" 376 bert ", 10000)) << bert.received;
    EXPECT_EQ(s.EventCount("below the cap of " + std::to_string(cap) + " connections again"), 1);
}

// The system runs out of files before the cap (the process has files of its
// own): the server waits for one without spinning, and takes the waiting
// connection once there is one.
TEST(HeldConnections, OutOfFilesTheServerRestsUntilOneIsFree)
{
    auto scene = CappedScene(0, 0);
    Scene &s = *scene;
    FileLimit limit(rlim_t(HighestOpenFile()) + 40);
    ASSERT_TRUE(limit.Set());
    std::vector<int> files;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        files.push_back(fd);
    ASSERT_FALSE(files.empty());
    ::close(files.back()); // the one left, for the client's socket
    files.pop_back();

    RawClient guest(s.server.Port(), "127.0.0.2");
    ASSERT_TRUE(guest.Open());
    ASSERT_TRUE(guest.Send("NICK guest-0001\r\nUSER a b c :x\r\n"));
    EXPECT_TRUE(Scene::Until([&] { return s.EventCount("out of open files") == 1; }));
    const long cpuMs = CpuMsOver(std::chrono::milliseconds(1000));
    EXPECT_LT(cpuMs, 330) << "the server spins while out of files";

    for (int fd : files)
        ::close(fd);
    EXPECT_TRUE(guest.AwaitText(" 376 guest-0001 ", 10000)) << guest.received;
    EXPECT_EQ(s.EventCount("a file is free again"), 1);
}
