// What a player earned stays with the account across restarts: buddies,
// squelches, ratings and results, and the games adjourned, reach the
// accounts file by themselves, while the server runs (a server that dies
// keeps them), and a server started on the file has them; a file from
// before they were kept loads, and a line that is no account, or a game
// that cannot be taken up, is kept as it was; a file that cannot be
// written is told with the reason and stays as it was.

#include "tools/devserver/Accounts.h"
#include "tools/devserver/AccountsFile.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/tests/RawClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

using devserver::testing::Clock;
using devserver::testing::RawClient;

class AccountsKept : public ::testing::Test {
protected:
    AccountsKept()
    {
        char pattern[] = "/tmp/vc_kept_XXXXXX";
        folder_ = mkdtemp(pattern);
        path_ = folder_ + "/accounts.txt";
    }
    ~AccountsKept() override { std::filesystem::remove_all(folder_); }

    devserver::Options Options() const
    {
        devserver::Options o;
        o.idleSeconds = 60;
        o.pbkdf2Iterations = 2000;
        o.bots = false;
        o.accountsFile = path_;
        o.chunkLimit = 900; // every reply in one line
        return o;
    }
    std::string File() const
    {
        std::ifstream in(path_);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Waits (a few seconds at most) until the file holds every text.
    bool FileHolds(const std::vector<std::string> &texts) const { return FileHolds(path_, texts); }
    static bool FileHolds(const std::string &path, const std::vector<std::string> &texts)
    {
        const auto end = Clock::now() + std::chrono::seconds(5);
        for (;;) {
            std::ifstream in(path);
            const std::string all((std::istreambuf_iterator<char>(in)), {});
            bool every = true;
            for (const std::string &t : texts)
                every = every && all.find(t) != std::string::npos;
            if (every)
                return true;
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    static void LogIn(RawClient &client, const std::string &nick, const std::string &password)
    {
        ASSERT_TRUE(client.Send("PASS " + password + "\r\nNICK " + nick + "\r\nUSER a b c :x\r\n"));
        ASSERT_TRUE(client.AwaitText(" 376 " + nick + " ")) << client.received;
    }
    static std::string Field(const std::string &text, const std::string &after, const std::string &key)
    {
        std::smatch m;
        const std::string rest = text.substr(std::min(text.size(), text.find(after)));
        return std::regex_search(rest, m, std::regex(key + "=(\\d+)")) ? m[1].str() : "";
    }

    // `white` challenges `black`, who takes it: the new game's number.
    static std::string NewGame(int port, const std::string &white, const std::string &black)
    {
        RawClient w(port), b(port);
        LogIn(w, white, white + "-pw");
        LogIn(b, black, black + "-pw");
        w.Send("PRIVMSG MatchBroker :M C CI=1 UN=\"" + black + "\" Variant=S TC=\"5 3\" MRIG=WBW RT=U CM=512\r\n");
        if (!b.AwaitText("M C "))
            return "no challenge: " + b.received;
        b.Send("PRIVMSG MatchBroker :M ACTION A=AC CI=" + Field(b.received, "M C ", "CI") + " UN=\"" + white +
               "\"\r\n");
        return w.AwaitText("Response=AC") ? Field(w.received, "Response=AC", "GI") : "no game: " + w.received;
    }

    std::string folder_, path_;
};

} // namespace

TEST_F(AccountsKept, BuddiesSquelchesRatingsAndResultsSurviveARestart)
{
    auto first = std::make_unique<devserver::DevServer>(Options());
    for (const char *name : {"anna", "bert", "carl"})
        ASSERT_TRUE(first->AddAccount(name, std::string(name) + "-pw"));
    ASSERT_TRUE(first->Start());
    RawClient anna(first->Port()), bert(first->Port());
    LogIn(anna, "anna", "anna-pw");
    LogIn(bert, "bert", "bert-pw");
    ASSERT_TRUE(anna.Send("PRIVMSG BuddyManager :B A UN=\"bert\" MI=b\r\n"));
    ASSERT_TRUE(anna.AwaitText("B AA"));
    ASSERT_TRUE(anna.Send("PRIVMSG BuddyManager :S A UN=\"carl\" MI=s\r\n"));
    ASSERT_TRUE(anna.AwaitText("S AA"));

    // A rated standard game that anna resigns.
    ASSERT_TRUE(anna.Send("PRIVMSG MatchBroker :M C CI=1 UN=\"bert\" Variant=S TC=\"5 3\" MRIG=WBW RT=S CM=256\r\n"));
    ASSERT_TRUE(bert.AwaitText("M C ")) << bert.received;
    const std::string cid = Field(bert.received, "M C ", "CI");
    ASSERT_TRUE(bert.Send("PRIVMSG MatchBroker :M ACTION A=AC CI=" + cid + " UN=\"anna\"\r\n"));
    ASSERT_TRUE(anna.AwaitText("Response=AC")) << anna.received;
    const int gid = std::atoi(Field(anna.received, "Response=AC", "GI").c_str());
    char service[16];
    std::snprintf(service, sizeof service, "GM%08d", gid);
    ASSERT_TRUE(anna.Send("PRIVMSG " + std::string(service) + " :G R GI=" + std::to_string(gid) + " R=Resign\r\n"));
    ASSERT_TRUE(anna.AwaitText("RESULT")) << anna.received;
    EXPECT_EQ(first->GameResult(gid), "0-1 BWR");

    // On the disk while the server runs: a server that died now keeps them.
    const std::string bertHex = "62657274", carlHex = "6361726c";
    EXPECT_TRUE(FileHolds({"R3=1184,1,0,1,0 B=" + bertHex + " S=" + carlHex, "R3=1216,1,1,0,0"})) << File();

    // A second server on the file, the first never stopped.
    devserver::Options o = Options();
    devserver::DevServer second(o);
    ASSERT_TRUE(second.Start());
    RawClient again(second.Port());
    LogIn(again, "anna", "anna-pw");
    ASSERT_TRUE(again.Send("PRIVMSG BuddyManager :B G MI=bl\r\n"));
    ASSERT_TRUE(again.AwaitText("EC=EOS MI=\"bl\"")) << again.received;
    EXPECT_NE(again.received.find("B D UI=2 UN=\"bert\""), std::string::npos) << again.received;
    ASSERT_TRUE(again.Send("PRIVMSG BuddyManager :S G MI=sl\r\n"));
    ASSERT_TRUE(again.AwaitText("EC=EOS MI=\"sl\"")) << again.received;
    EXPECT_NE(again.received.find("S D UI=3 UN=\"carl\""), std::string::npos) << again.received;
    ASSERT_TRUE(again.Send("PRIVMSG MatchBroker :M UGED UN=\"anna\" MI=p\r\n"));
    ASSERT_TRUE(again.AwaitText("MI=\"p\"")) << again.received;
    const std::string results = "RESULTS=1 RESULTS=0 RESULTS=1 RESULTS=0";
    EXPECT_NE(again.received.find("Rating=1200 Rating=1200 Rating=1184"), std::string::npos) << again.received;
    EXPECT_NE(again.received.find(results), std::string::npos) << again.received;
    first.reset();
}

TEST_F(AccountsKept, AnOldFileLoadsAndALineThatIsNoAccountIsKept)
{
    std::string salt, hash;
    ASSERT_TRUE(devserver::AccountStore::MakeSecret("dora-pw", 2000, &salt, &hash));
    {
        std::ofstream out(path_);
        // An account as files were written before ratings and lists were kept.
        out << "646f7261 " << salt << " 2000 " << hash << " 7 446f7261. . 6440782e. . .\n";
        out << "something that is no account\n";
    }
    devserver::DevServer server(Options());
    EXPECT_TRUE(server.CheckPassword("dora", "dora-pw"));
    ASSERT_TRUE(server.AddAccount("emil", "emil-pw"));
    ASSERT_TRUE(server.Start());
    RawClient dora(server.Port());
    LogIn(dora, "dora", "dora-pw");
    ASSERT_TRUE(dora.Send("PRIVMSG MatchBroker :M UGED UN=\"dora\" MI=p\r\n"));
    ASSERT_TRUE(dora.AwaitText("MI=\"p\"")) << dora.received;
    EXPECT_NE(dora.received.find("Email=\"d@x.\""), std::string::npos) << dora.received;
    EXPECT_NE(dora.received.find("Rating=1200 Rating=1200 Rating=1200"), std::string::npos) << dora.received;
    server.Stop();

    bool told = false;
    for (const std::string &e : server.Events())
        told = told || e.find("line 2 is not an account, kept as it is") != std::string::npos;
    EXPECT_TRUE(told);
    const std::string all = File();
    EXPECT_NE(all.find("something that is no account\n"), std::string::npos) << all;
    EXPECT_NE(all.find("646f7261 " + salt), std::string::npos) << all;
    EXPECT_NE(all.find("656d696c "), std::string::npos) << "emil" << all;
    EXPECT_EQ(all.find("emil-pw"), std::string::npos);
}

// A game adjourned between two accounts is written to the file as it is
// adjourned, while the server runs: a second server on the file (the first
// never stopped, as after a crash) lists it among the adjourned games, and
// a challenge between the two players resumes it with its moves and the
// clocks as they stood. Once it ends the file no longer holds it.
TEST_F(AccountsKept, AnAdjournedGameIsWrittenAsItIsAdjournedAndResumedByAServerOnTheFile)
{
    auto first = std::make_unique<devserver::DevServer>(Options());
    for (const char *name : {"anna", "bert"})
        ASSERT_TRUE(first->AddAccount(name, std::string(name) + "-pw"));
    ASSERT_TRUE(first->Start());
    auto anna = std::make_unique<RawClient>(first->Port());
    RawClient bert(first->Port());
    LogIn(*anna, "anna", "anna-pw");
    LogIn(bert, "bert", "bert-pw");
    ASSERT_TRUE(anna->Send("PRIVMSG MatchBroker :M C CI=1 UN=\"bert\" Variant=S TC=\"5 3\" MRIG=WBW RT=U CM=512\r\n"));
    ASSERT_TRUE(bert.AwaitText("M C ")) << bert.received;
    ASSERT_TRUE(
        bert.Send("PRIVMSG MatchBroker :M ACTION A=AC CI=" + Field(bert.received, "M C ", "CI") + " UN=\"anna\"\r\n"));
    ASSERT_TRUE(anna->AwaitText("Response=AC")) << anna->received;
    const std::string gid = Field(anna->received, "Response=AC", "GI");
    char service[16];
    std::snprintf(service, sizeof service, "GM%08d", std::atoi(gid.c_str()));
    const std::string to = "PRIVMSG " + std::string(service) + " :G ";
    ASSERT_TRUE(anna->Send(to + "M GI=" + gid + " M=e2e4 C=0 T=30000\r\n"));
    ASSERT_TRUE(bert.AwaitText("M=e2e4")) << bert.received;
    ASSERT_TRUE(bert.Send(to + "M GI=" + gid + " M=e7e5 C=1 T=30000\r\n"));
    ASSERT_TRUE(anna->AwaitText("M=e7e5")) << anna->received;

    // anna goes: the game is adjourned, and bert told the clocks.
    anna.reset();
    ASSERT_TRUE(bert.AwaitText("RC=A")) << bert.received;
    std::smatch clocks;
    const std::string told = bert.received.substr(bert.received.find("G RESULT"));
    ASSERT_TRUE(std::regex_search(told, clocks, std::regex("T=(\\d+) T=(\\d+)"))) << told;
    const int white = std::stoi(clocks[1]), black = std::stoi(clocks[2]);
    EXPECT_TRUE(FileHolds({"game " + gid + " 616e6e61 62657274 ", " M=e2e4,e7e5 T="})) << File();

    devserver::DevServer second(Options());
    ASSERT_TRUE(second.Start());
    RawClient anna2(second.Port()), bert2(second.Port());
    LogIn(anna2, "anna", "anna-pw");
    LogIn(bert2, "bert", "bert-pw");
    ASSERT_TRUE(anna2.Send("PRIVMSG MatchBroker :M GS GS=A UN=\"anna\" C=100 MI=adj Index=0\r\n"));
    ASSERT_TRUE(anna2.AwaitText("EC=EOS MI=\"adj\"")) << anna2.received;
    EXPECT_NE(anna2.received.find("M GD GI=" + gid + " GS=A "), std::string::npos) << anna2.received;
    // bert's form says a rated standard minute; the game was an unrated 5+3.
    ASSERT_TRUE(bert2.Send("PRIVMSG MatchBroker :M C CI=1 UN=\"anna\" Variant=S TC=\"1 0\" MRIG=WBB RT=S CM=256\r\n"));
    ASSERT_TRUE(anna2.AwaitText("M C ")) << anna2.received;
    // The challenge resumes the game: anna is shown its own terms, not bert's.
    const std::string notice = anna2.received.substr(anna2.received.find("M C "));
    EXPECT_NE(notice.find("TC=\"5 3\" MRIG=WBB CM=131584 RT=U"), std::string::npos)
        << "viewable, unrated, bert Black: " << notice;
    ASSERT_TRUE(anna2.Send("PRIVMSG MatchBroker :M ACTION A=AC CI=" + Field(anna2.received, "M C ", "CI") +
                           " UN=\"bert\"\r\n"));
    ASSERT_TRUE(anna2.AwaitText(" C=2 ")) << anna2.received;
    const std::string resumed = anna2.received.substr(anna2.received.find("Response=AC"));
    EXPECT_NE(resumed.find("G H GI=" + gid + " M=e2e4 M=e7e5 "), std::string::npos) << resumed;
    ASSERT_TRUE(std::regex_search(resumed, clocks, std::regex("G S GI=" + gid + " .* T=(\\d+) T=(\\d+) C=2 ")))
        << resumed;
    // White, to move, may have spent a moment since the resumption.
    EXPECT_LE(std::stoi(clocks[1]), white);
    EXPECT_GT(std::stoi(clocks[1]), white - 100);
    EXPECT_EQ(std::stoi(clocks[2]), black);
    ASSERT_TRUE(anna2.Send(to + "M GI=" + gid + " M=g1f3 C=2 T=30000\r\n"));
    ASSERT_TRUE(bert2.AwaitText("M=g1f3")) << "the game goes on from its position: " << bert2.received;

    ASSERT_TRUE(anna2.Send(to + "R GI=" + gid + " R=Resign\r\n"));
    ASSERT_TRUE(anna2.AwaitText("RC=BWR")) << anna2.received;
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (File().find("game " + gid + " ") != std::string::npos && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(File().find("game " + gid + " "), std::string::npos) << "an ended game is not kept: " << File();
    first.reset();
}

// A kept game that cannot be taken up is named in the log with the reason
// and kept in the file as it was, its number its own (a new game takes
// another); the accounts and the other games load.
TEST_F(AccountsKept, AGameRecordThatCannotBeTakenUpIsToldAndKeptAndTheRestLoads)
{
    std::string salt, hash;
    ASSERT_TRUE(devserver::AccountStore::MakeSecret("dora-pw", 2000, &salt, &hash));
    const std::string dora = "646f7261 " + salt + " 2000 " + hash + " 7 . . . . .";
    // dora against emil (an account the file no longer holds), d2d4 played.
    const std::string good = "game 8 646f7261 656d696c 7 9 1200 1200 6000 0 55. 0 5800 6000 M=d2d4 T=5900,6000";
    const std::string head = "game 9 646f7261 656d696c 7 9 1200 1200 6000 0 55. 0 5800 6000";
    struct Row {
        const char *name;
        std::string line;
        const char *why;
        int nextGame; // the number a new game takes
    } rows[] = {
        {"cut short", "game 9 646f7261 656d696c 7 9 1200", "fields missing", 10},
        {"no number", "game 9 646f7261 656d696c 7 9 1200 1200 6000 0 55. 0 58OO 6000", "\"58OO\" is no number", 10},
        {"a clock below zero", "game 9 646f7261 656d696c 7 9 1200 1200 6000 0 55. 0 5800 -1", "a clock below zero", 10},
        {"a clock below zero after a move", head + " M=d2d4 T=-1,6000", "a clock below zero after move 1", 10},
        {"clocks missing", head + " M=e2e4,e7e5 T=5900,6000", "2 clocks for 2 moves", 10},
        {"a move not legal", head + " M=e2e4,e7e4 T=5900,6000,5900,6000", "move 2 \"e7e4\" is not legal", 10},
        {"a game that is over", head + " M=f2f3,e7e5,g2g4,d8h4 T=1,2,3,4,5,6,7,8", "its moves end the game", 10},
        {"a number kept twice", "game 8 646f7261 656d696c 7 9 1200 1200 0 0 55. 0 0 0", "game 8 is kept twice", 9},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        {
            std::ofstream out(path_);
            out << dora << '\n' << good << '\n' << row.line << '\n';
        }
        {
            devserver::DevServer server(Options());
            ASSERT_TRUE(server.AddAccount("fred", "fred-pw")); // the file is written again
            EXPECT_TRUE(server.CheckPassword("dora", "dora-pw"));
            EXPECT_EQ(server.GameResult(8), "* A") << "the good game is taken up";
            EXPECT_EQ(server.GameMoves(8), std::vector<std::string>{"d2d4"});
            EXPECT_EQ(server.GameResult(9), "");
            const std::string told =
                path_ + " line 3 is an adjourned game that cannot be taken up (" + row.why + "), kept as it is";
            bool logged = false;
            for (const std::string &e : server.Events())
                logged = logged || e == told;
            EXPECT_TRUE(logged) << told;
            ASSERT_TRUE(server.Start());
            EXPECT_EQ(NewGame(server.Port(), "dora", "fred"), std::to_string(row.nextGame));
        }
        const std::string all = File();
        EXPECT_NE(all.find(row.line + "\n"), std::string::npos) << all;
        EXPECT_NE(all.find(good + "\n"), std::string::npos) << all;
        EXPECT_NE(all.find(dora + "\n"), std::string::npos) << all;
        EXPECT_NE(all.find("66726564 "), std::string::npos) << "fred " << all;
    }
}

// A file that cannot be written says why in the log, and leaves the old
// file as it was with nothing half-written beside it.
TEST_F(AccountsKept, AFileThatCannotBeWrittenSaysWhyAndLeavesNothingBesideIt)
{
    std::filesystem::create_directory(folder_ + "/taken");
    const struct Row {
        const char *name;
        std::string path;
        const char *why;
    } rows[] = {
        {"a folder in its place", folder_ + "/taken", "Is a directory"},
        {"in no folder", folder_ + "/gone/accounts.txt", "No such file or directory"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        devserver::AccountsFile file(row.path, {});
        file.Put("anna", "616e6e61 . 2000 . 1 . . . . .");
        file.Flush();
        EXPECT_EQ(file.TakeErrors(), std::vector<std::string>{"cannot write " + row.path + ": " + row.why});
        EXPECT_FALSE(std::filesystem::exists(row.path + ".new"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_ + "/taken"));

    // A write that failed is tried again after a while, with no change
    // since: the file is there once its folder is.
    const std::string later = folder_ + "/later/accounts.txt";
    devserver::AccountsFile file(later, {}, {}, std::chrono::milliseconds(20));
    file.Put("anna", "616e6e61 . 2000 . 1 . . . . .");
    file.Flush();
    EXPECT_EQ(file.TakeErrors().size(), 1u);
    std::filesystem::create_directory(folder_ + "/later");
    EXPECT_TRUE(FileHolds(later, {"616e6e61 "}));
}

// An adjourned game the file could not take when it was adjourned (a
// folder read-only for a while) is written when the server stops, or, when
// even then the file cannot be written, named in the log.
TEST_F(AccountsKept, AnAdjournedGameNotWrittenIsWrittenAtTheStopOrNamedInItsLog)
{
    for (const bool mended : {true, false}) {
        SCOPED_TRACE(mended ? "writable again before the stop" : "still not writable at the stop");
        std::filesystem::remove_all(path_);
        std::filesystem::remove_all(path_ + ".new");
        devserver::DevServer server(Options());
        for (const char *name : {"anna", "bert"})
            ASSERT_TRUE(server.AddAccount(name, std::string(name) + "-pw"));
        ASSERT_TRUE(FileHolds({"616e6e61 ", "62657274 "})) << File();
        // The new file cannot be made: a folder with something in it in its place.
        std::filesystem::create_directories(path_ + ".new/held");
        ASSERT_TRUE(server.Start());
        const std::string gid = NewGame(server.Port(), "anna", "bert"); // both leave: adjourned
        ASSERT_EQ(gid.find_first_not_of("0123456789"), std::string::npos) << gid;
        auto logged = [&](const std::string &text) {
            for (const std::string &e : server.Events())
                if (e.find(text) != std::string::npos)
                    return true;
            return false;
        };
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (!logged("cannot write " + path_) && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(logged("cannot write " + path_ + ": Is a directory"));
        EXPECT_EQ(File().find("game " + gid + " "), std::string::npos);
        if (mended)
            std::filesystem::remove_all(path_ + ".new");
        server.Stop();
        EXPECT_EQ(File().find("game " + gid + " ") != std::string::npos, mended) << File();
        EXPECT_EQ(logged("stopping with " + path_ + " not written: not on disk are adjourned game " + gid), !mended);
    }
}
