// The online client against the development server, over the loopback:
// logins, searches, chat, lists, games against the bot and between two
// clients, observers, adjourned games, accounts and patches over HTTP,
// and the server's fault knobs. Every wait is bounded.

#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineReceiver.h"
#include "online/protocol/OnlineSender.h"
#include "online/protocol/WebRequest.h"
#include "online/protocol/tests/LogCapture.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What a message said, copied before the ring slot is reused.
struct Seen {
    int code = -1;
    int error = 0;
    int id = -1;
    std::string tag;
    int nbr = 0;
    // Stays -1 when the message carried no record. Pump fills at most the one member below that
    // matches this type; the others keep their defaults, so a predicate should look only at the
    // member that belongs to the code it waits for.
    int type = -1;
    GameState game;
    UserData user;
    std::string text; // StringMessage
    ChatMessage chat;
    ActionResponse response;
    Challenge challenge;
    PatchData patch;
    GameData gameData;
};

// One client driven from the test's own thread: its connection moves forward when Pump runs, so
// every waiting method here pumps in a loop. What arrives is appended to `seen` and stays there
// until a test clears it. The pointers Await returns point into that vector, and a later Pump can
// move its storage, so use a result, or copy what is needed from it, before pumping the same
// player again.
class Player {
public:
    // Connecting happens here, before any login, so GetState right after construction already
    // tells whether the server was reached.
    explicit Player(int port) : connection(std::make_unique<COnlineConnection>("127.0.0.1", port)) {}

    COnlineSender &Send() { return connection->Sender(); }

    // One poll, then the whole queue is emptied, so one call may append many messages or none. The
    // casts below rely on GetType naming the record's real class; a new record type that tests
    // want to read needs a member in Seen and a case here.
    void Pump()
    {
        connection->Receiver().Poll();
        while (Message *m = connection->Receiver().PopMessage()) {
            Seen s;
            s.code = m->message_code;
            s.error = m->ErrorCode;
            s.id = m->ID;
            s.tag = m->MessageId;
            s.nbr = m->nbr;
            // A message may come without a record; then the type stays -1 and the header fields
            // are all that is copied.
            if (const Aggregate *data = m->message_data) {
                s.type = data->GetType();
                switch (s.type) {
                case AT_GameState: s.game = *static_cast<const GameState *>(data); break;
                case AT_UserData: s.user = *static_cast<const UserData *>(data); break;
                case AT_StringMessage: s.text = static_cast<const StringMessage *>(data)->s; break;
                case AT_ChatMessage: s.chat = *static_cast<const ChatMessage *>(data); break;
                case AT_ActionResponse: s.response = *static_cast<const ActionResponse *>(data); break;
                case AT_Challenge: s.challenge = *static_cast<const Challenge *>(data); break;
                case AT_PatchData: s.patch = *static_cast<const PatchData *>(data); break;
                case AT_GameData: s.gameData = *static_cast<const GameData *>(data); break;
                default: break;
                }
            }
            seen.push_back(std::move(s));
        }
    }

    // Waits, at most `ms`, for a message of the code that passes the test,
    // among the messages from the `from`-th on.
    const Seen *Await(int code, const std::function<bool(const Seen &)> &test = {}, int ms = 8000, size_t from = 0)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        // Each message is tested once: the index moves on over what was already refused and
        // continues with whatever Pump appends. The default of 0 also accepts messages that came
        // before the call, so a test waiting for something new clears `seen` or passes the size it
        // had beforehand.
        size_t checked = from;
        for (;;) {
            for (; checked < seen.size(); ++checked)
                if (seen[checked].code == code && (!test || test(seen[checked])))
                    return &seen[checked];
            // The deadline is checked after the scan, so messages already taken in are found even
            // when the time is up, and what the last Pump brought is still looked at. Short limits
            // such as 50 or 100 ms are used where a test expects nullptr.
            if (Clock::now() > deadline)
                return nullptr;
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Pumps until the connection is gone, at most `ms`.
    bool AwaitClosed(int ms = 8000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (connection->GetState() != kNotOperational && Clock::now() < deadline) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The state is read once more, so a close noticed by the very last Pump still counts.
        return connection->GetState() == kNotOperational;
    }

    // Pumps for a while, for tests that expect nothing to come.
    void Idle(int ms)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    bool LogIn(const std::string &nick, const std::string &password, bool guest = false)
    {
        // Sends the login and waits up to 8 seconds for whichever answer stands first in `seen`.
        // The list is searched from its start each round, so an Error left over from earlier would
        // be taken as this login's refusal. False means refused or timed out; a test that cares
        // which checks the error code.
        Send().Login(guest, nick, password);
        const auto deadline = Clock::now() + std::chrono::seconds(8);
        while (Clock::now() < deadline) {
            Pump();
            for (const Seen &s : seen) {
                if (s.code == Message::LoginSuccessful)
                    return true;
                if (s.code == Message::Error)
                    return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Gives the connection's own record, not a copy. Tests keep the pointer across moves and read
    // the current clocks and move count through it, while Seen::game holds the state as it was
    // when that message was taken. After RemoveGame such a pointer must not be used.
    const GameState *Game(int gid) { return connection->FindOrCreateGame(gid, false); }

    std::unique_ptr<COnlineConnection> connection;
    std::vector<Seen> seen;
};

// Each test gets its own server with the accounts anna and bert. Players are locals of the test
// body, so they are destroyed before the server, which is a member of the fixture.
class EndToEnd : public ::testing::Test {
protected:
    // Static because it supplies the constructor's default argument, before any fixture object
    // exists. The derived fixtures start from these options too and change only what they test.
    static devserver::Options QuickServer()
    {
        devserver::Options o;
        // A server stops by itself once idle for this long, as StopsWhenIdle shows with 1 second;
        // 60 is far above the 8-second waits used here.
        o.idleSeconds = 60;
        // Few rounds keep each login and account change short. EndToEndSlowHashes raises the
        // number to 200000 to make the cost visible.
        o.pbkdf2Iterations = 1000;
        o.botDelayMs = 5;
        o.recordLinesBytes = 4u << 20; // what the players sent, for LinesFrom
        return o;
    }

    // Takes the options as a parameter so that derived fixtures can pass their own; the server is
    // built from them once, before SetUp runs.
    explicit EndToEnd(devserver::Options options = QuickServer()) : server(options) {}

    void SetUp() override
    {
        // Accounts go in before Start, so they exist by the time the first client can connect.
        ASSERT_TRUE(server.AddAccount("anna", "anna-pw"));
        ASSERT_TRUE(server.AddAccount("bert", "bert-pw"));
        ASSERT_TRUE(server.Start());
    }

    // The player is connected but not logged in. It is held by pointer so that a test can end the
    // connection in mid-test with reset().
    std::unique_ptr<Player> Connect() { return std::make_unique<Player>(server.Port()); }

    // Anna challenges someone and the game starts; returns its id.
    int StartGame(Player &challenger, const std::string &opponent, int mrig, Player *accepter = nullptr,
                  int base = 30000, int increment = 300, int cmask = CM_Unrated)
    {
        Challenge c;
        // The same number for every challenge. An accepter answers with the cid from the notice it
        // received, not with this one.
        c.cid = 1;
        c.uname_opponent = opponent;
        c.variant = V_Standard;
        c.tcontrol = {base, increment};
        c.mrig = mrig;
        c.cmask = cmask;
        // The mask test binds before the conditional, so this reads (cmask & CM_Rated) ? RT_Bullet
        // : RT_Unrated. With the default CM_Unrated the rating type stays RT_Unrated.
        c.rtype = cmask & CM_Rated ? RT_Bullet : RT_Unrated;
        // Only what comes after the challenge counts: a second game between
        // the same players must not be answered by the first one's messages.
        const size_t mark = challenger.seen.size(), accepterMark = accepter ? accepter->seen.size() : 0;
        challenger.Send().SendChallenge(c, "");
        // The acknowledgement comes first in either case. With no accepter given, the opponent is
        // a bot, which takes the challenge by itself. A step that times out returns -1, and
        // callers assert a positive id.
        if (!challenger.Await(Message::ChallengeAck, {}, 8000, mark))
            return -1;
        if (accepter) {
            // Notifications of this code also tell of buddies going offline, so the record type
            // picks out the challenge.
            const Seen *notice = accepter->Await(
                Message::AsyncNotification, [](const Seen &s) { return s.type == AT_Challenge; }, 8000, accepterMark);
            if (!notice)
                return -1;
            // The acceptance is addressed the other way round: the opponent named is the
            // challenger, taken from the notice's uname. The tag "ChalAcc" is what a reply to this
            // request carries, as the refusal in the resumed-game test shows.
            Challenge accept;
            accept.cid = notice->challenge.cid;
            accept.uname_opponent = notice->challenge.uname;
            accepter->Send().AcceptChallenge(accept, "ChalAcc");
        }
        // The first game update after the mark belongs to the new game, or to the resumed one, and
        // its id is the game's.
        const Seen *state = challenger.Await(Message::GameUpdate, {}, 8000, mark);
        return state ? state->id : -1;
    }

    devserver::DevServer server;
};

bool HasText(const std::vector<std::string> &lines, const std::string &text)
{
    // Looks for the text anywhere within a line, so callers can leave out whatever else the line
    // holds.
    for (const std::string &l : lines)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST_F(EndToEnd, RegisteredAndGuestLogins)
{
    // Made before the first connection so that the checks at the end cover everything logged
    // during the logins, the failed one included.
    LogCapture log;
    auto anna = Connect();
    ASSERT_EQ(anna->connection->GetState(), kConnected);
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    EXPECT_EQ(anna->connection->GetState(), kLoggedIn);
    const Seen *motd = anna->Await(Message::MessageOfTheDay);
    ASSERT_NE(motd, nullptr);
    EXPECT_NE(motd->text.find("Welcome to the Vornal Chess development server."), std::string::npos);
    // #common greets her.
    const Seen *hello = anna->Await(Message::ChatString);
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->chat.from, "Chatty");
    EXPECT_EQ(hello->chat.msg, "Welcome, anna!");

    auto wrong = Connect();
    // LogIn also returns false on a timeout, so the error code is what proves the refusal. The
    // state stays kConnected: a wrong password does not close the connection.
    EXPECT_FALSE(wrong->LogIn("bert", "not-bert"));
    EXPECT_EQ(wrong->seen.back().error, ErrorLoginFailed);
    EXPECT_EQ(wrong->connection->GetState(), kConnected);

    // Two guests ask for the same name: the second is given another one.
    auto first = Connect(), second = Connect();
    ASSERT_TRUE(first->LogIn("guest-1234", ""));
    ASSERT_TRUE(second->LogIn("guest-1234", ""));
    // The name the server granted is kept by the receiver. Its first six characters must still be
    // "guest-", while the whole must differ from the name both asked for.
    EXPECT_EQ(second->connection->Receiver().LoginName().compare(0, 6, "guest-"), 0);
    EXPECT_NE(second->connection->Receiver().LoginName(), "guest-1234");

    // The password went to the server, and nowhere else.
    EXPECT_TRUE(server.CheckPassword("anna", "anna-pw"));
    // "-pw" is part of both account passwords, so one search covers anna's and bert's.
    for (const std::string &e : server.Events())
        EXPECT_EQ(e.find("-pw"), std::string::npos) << e;
    for (const std::string &l : server.LinesFrom("anna"))
        EXPECT_EQ(l.find("anna-pw"), std::string::npos) << l;
    EXPECT_EQ(log.Text().find("-pw"), std::string::npos);
    EXPECT_NE(log.Text().find("<0>Logged in\n"), std::string::npos);
}

TEST_F(EndToEnd, SearchesChatAndLists)
{
    auto anna = Connect(), bert = Connect();
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    ASSERT_TRUE(bert->LogIn("bert", "bert-pw"));

    UserCriteria everyone;
    everyone.rrange = {0, 9999};
    everyone.cmask = CM_OnlineOnly;
    anna->Send().SearchUsers(everyone, 0, 1000, "os");
    // A user search ends with an extra result whose uid is -1 and whose error is ErrorEndOfSearch.
    // The tag "os" given with the request comes back on each result and tells this search from
    // others.
    const Seen *end =
        anna->Await(Message::SearchResult, [](const Seen &s) { return s.tag == "os" && s.user.uid == -1; });
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->error, ErrorEndOfSearch);
    std::vector<std::string> names;
    for (const Seen &s : anna->seen)
        if (s.tag == "os" && s.user.uid != -1)
            names.push_back(s.user.uname + (s.user.computer ? "*" : ""));
    // The star marks computer players. Comparing whole vectors checks the order as well as the
    // names, and that nobody is listed twice.
    EXPECT_EQ(names, (std::vector<std::string>{"Chatty*", "Rookie*", "anna", "bert"}));

    // Chat to the channel reaches bert, not back to anna; private lines too.
    anna->seen.clear();
    bert->seen.clear();
    // Four lines with four different outcomes: one relayed to the channel, one delivered
    // privately, one refused for an unknown nick, one answered by a bot.
    anna->Send().SendChannelText("#common", "hello, all");
    anna->Send().SendUserText("bert", "psst");
    anna->Send().SendUserText("nobody", "hello?");
    anna->Send().SendUserText("Chatty", "hi there");
    // Bots talk in the channel too, so Chatty's lines are passed over.
    const Seen *toChannel = bert->Await(
        Message::ChatString, [](const Seen &s) { return s.chat.to == "#common" && s.chat.from != "Chatty"; });
    ASSERT_NE(toChannel, nullptr);
    EXPECT_EQ(toChannel->chat.from, "anna");
    EXPECT_EQ(toChannel->chat.msg, "hello, all");
    ASSERT_NE(bert->Await(Message::ChatString, [](const Seen &s) { return s.chat.msg == "psst"; }), nullptr);
    const Seen *noSuch = anna->Await(Message::Error);
    ASSERT_NE(noSuch, nullptr);
    EXPECT_EQ(noSuch->error, ErrorUnknownUserId);
    // Chatty answers the last of the four lines, sent after the channel line on the same
    // connection. The 100 ms below then allow for an echo that might still be on its way.
    ASSERT_NE(anna->Await(Message::ChatString, [](const Seen &s) { return s.chat.msg == "You said: hi there"; }),
              nullptr);
    EXPECT_EQ(anna->Await(
                  Message::ChatString, [](const Seen &s) { return s.chat.from == "anna"; }, 100),
              nullptr);

    // A buddy: listed, then seen going offline.
    anna->Send().AddBuddyByName("bert", "");
    ASSERT_NE(anna->Await(Message::ListAddAck, [](const Seen &s) { return s.user.uname == "bert"; }), nullptr);
    anna->Send().GetBuddyList(0, 100, "bs");
    ASSERT_NE(anna->Await(Message::SearchResult, [](const Seen &s) { return s.tag == "bs" && s.user.uname == "bert"; }),
              nullptr);
    // A squelched nick's lines never become messages.
    anna->seen.clear();
    anna->Send().AddSquelchByName("bert", "");
    // Both lists confirm with ListAddAck and the same name. Without the clear above, the buddy's
    // confirmation would satisfy this wait.
    ASSERT_NE(anna->Await(Message::ListAddAck, [](const Seen &s) { return s.user.uname == "bert"; }), nullptr);
    const auto deadline = Clock::now() + std::chrono::seconds(8);
    // The confirmation alone is not enough: the receiver is pumped until its silent refresh is
    // over, and then its set of squelched names must hold bert.
    while (anna->connection->Receiver().SilentRefresh() && Clock::now() < deadline)
        anna->Idle(2);
    EXPECT_FALSE(anna->connection->Receiver().SilentRefresh());
    EXPECT_EQ(anna->connection->Receiver().SquelchNames().count("bert"), 1u);
    anna->seen.clear();
    bert->Send().SendUserText("anna", "can you hear me?");
    // Destroying the player closes the connection right after the line was sent. The notice that
    // he went offline therefore follows the line, and once it is here a line that had not been
    // filtered would be in `seen` already.
    bert.reset();
    const Seen *gone = anna->Await(Message::AsyncNotification, [](const Seen &s) { return s.user.uname == "bert"; });
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(gone->user.online);
    EXPECT_EQ(anna->Await(Message::ChatString, {}, 50), nullptr);
}

TEST_F(EndToEnd, AGameAgainstTheBotWithClocksAndADraw)
{
    auto anna = Connect();
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    // The bot plays these in order, one for each of its turns, so three replies cover anna's three
    // moves below. Set before the challenge so that they are in place when the game begins.
    server.SetBotScript({"e7e5", "b8c6", "g8f6"});
    const int gid = StartGame(*anna, "Rookie", MRIG_WillBeWhite);
    ASSERT_GT(gid, 0);
    const GameState *game = anna->Game(gid);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->mrig, MRIG_PlayingWhite);
    EXPECT_EQ(game->sop, SOP_Go);
    EXPECT_EQ(game->ul_black, "Rookie");
    EXPECT_EQ(game->tcontrol.base, 30000);

    for (const char *text : {"e2e4", "g1f3", "f1c4"}) {
        CoordMove move = MakeCoordMove(text);
        // Taken before the move is sent. Each round adds anna's move and the bot's reply: from 0
        // the wait is for 2 moves, then for 4, then for 6. As the sizes differ, an update from an
        // earlier round cannot satisfy a later wait, though Await searches from the start.
        const int before = int(game->history.moves.size());
        ASSERT_NE(anna->Send().SendMove(gid, game->time_white - 10, move, ""), nullptr) << text;
        // The bot answers; its move comes as G.
        ASSERT_NE(anna->Await(Message::GameUpdate,
                              [&](const Seen &s) { return s.game.history.moves.size() == size_t(before + 2); }),
                  nullptr)
            << text;
        EXPECT_EQ(game->sop, SOP_Go);
    }
    // Server and client must agree: three moves by each side make six half-moves.
    EXPECT_EQ(server.GameMoves(gid).size(), 6u);
    EXPECT_EQ(game->count, 6);
    // The server's clocks: never more than the base and the increments.
    EXPECT_LE(game->time_white, 30000 + 3 * 300);
    // The upper bound above is 30000 + 3 * 300 = 30900, as white has made three moves. The lower
    // bounds are loose, leaving room for a slow machine while still catching a clock that is far
    // out.
    EXPECT_GT(game->time_white, 25000);
    EXPECT_GT(game->time_black, 25000);

    // A draw offer, which the bot takes.
    anna->seen.clear();
    anna->Send().SendGameRequest(gid, R_Draw, game->time_white, "");
    const Seen *end = anna->Await(Message::GameUpdate, [](const Seen &s) { return s.game.sop == SOP_Result; });
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->game.result_code, RC_DrawMutual);
    EXPECT_EQ(end->game.result, "1/2-1/2");
    // The server's own record of the result, which shows that both sides ended the game in the
    // same way.
    EXPECT_EQ(server.GameResult(gid), "1/2-1/2 DM");
}

TEST_F(EndToEnd, TheServerFindsTheMate)
{
    auto anna = Connect();
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    // The bot has white and opens the game. With anna's two replies the moves are f2f3 e7e5 g2g4
    // d8h4, which is mate after four half-moves.
    server.SetBotScript({"f2f3", "g2g4"});
    const int gid = StartGame(*anna, "Rookie", MRIG_WillBeBlack);
    ASSERT_GT(gid, 0);
    const GameState *game = anna->Game(gid);
    // Nothing may be sent for black until white's first move is in. The counts waited for are odd,
    // 1 and 3, because each time it is the bot's move that completes them.
    ASSERT_NE(anna->Await(Message::GameUpdate, [](const Seen &s) { return s.game.count == 1; }), nullptr);
    CoordMove e5 = MakeCoordMove("e7e5");
    ASSERT_NE(anna->Send().SendMove(gid, game->time_black, e5, ""), nullptr);
    ASSERT_NE(anna->Await(Message::GameUpdate, [](const Seen &s) { return s.game.count == 3; }), nullptr);
    CoordMove mate = MakeCoordMove("d8h4");
    // The client sends a plain move and claims nothing; the mate and the result must come from the
    // server.
    ASSERT_NE(anna->Send().SendMove(gid, game->time_black, mate, ""), nullptr);
    const Seen *end = anna->Await(Message::GameUpdate, [](const Seen &s) { return s.game.sop == SOP_Result; });
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->game.result_code, RC_BlackWinsMate);
    EXPECT_EQ(end->game.result, "0-1");
    EXPECT_EQ(end->game.history.moves.size(), 4u);
    EXPECT_EQ(server.GameResult(gid), "0-1 BWM");
}

TEST_F(EndToEnd, TakebacksBothWaysAndResigning)
{
    auto anna = Connect();
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    server.SetBotScript({"e7e5"});
    const int gid = StartGame(*anna, "Rookie", MRIG_WillBeWhite);
    ASSERT_GT(gid, 0);
    const GameState *game = anna->Game(gid);
    CoordMove e4 = MakeCoordMove("e2e4");
    ASSERT_NE(anna->Send().SendMove(gid, game->time_white, e4, ""), nullptr);
    ASSERT_NE(anna->Await(Message::GameUpdate, [](const Seen &s) { return s.game.count == 2; }), nullptr);

    // Anna asks to take back both moves; the bot agrees.
    anna->seen.clear();
    // The 0 is the number of half-moves that remain: the update awaited next has a count of 0.
    anna->Send().RequestTakeback(gid, 0, "");
    const Seen *back = anna->Await(Message::GameUpdate, [](const Seen &s) { return s.game.count == 0; });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->game.history.state, MoveHistory::kComplete);
    // The clock goes back with the moves, to the full base time of 30000.
    EXPECT_EQ(back->game.time_white, 30000);
    EXPECT_EQ(back->game.sop, SOP_Go);
    EXPECT_TRUE(server.GameMoves(gid).empty());

    // Now the bot asks to take back; anna says no.
    server.SetBotScript({"d7d5", "takeback"});
    CoordMove d4 = MakeCoordMove("d2d4");
    ASSERT_NE(anna->Send().SendMove(gid, game->time_white, d4, ""), nullptr);
    CoordMove c4 = MakeCoordMove("c2c4");
    // `seen` was cleared before the takeback, so this is not the count of 2 reached earlier with
    // e2e4 and e7e5.
    ASSERT_NE(anna->Await(Message::GameUpdate, [](const Seen &s) { return s.game.count == 2; }), nullptr);
    // This move uses up the bot's next script entry, "takeback", so it sends a request where a
    // move would have come.
    ASSERT_NE(anna->Send().SendMove(gid, game->time_white, c4, ""), nullptr);
    const Seen *asked = anna->Await(Message::TakebackRequest);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->id, gid);
    // Three half-moves have been played: d2d4, d7d5, c2c4. Keeping one, in the same sense as the 0
    // above, would leave d2d4 and give the bot its reply again.
    EXPECT_EQ(asked->nbr, 1);
    anna->Send().DeclineTakeback(gid, "");
    anna->Idle(50);

    // Resigning after the refusal also shows that the declined request did not end or block the
    // game. Anna has white, so black wins.
    anna->Send().SendGameRequest(gid, R_Resign, game->time_white, "");
    const Seen *end = anna->Await(Message::GameUpdate, [](const Seen &s) { return s.game.sop == SOP_Result; });
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->game.result_code, RC_BlackWinsResign);
    EXPECT_EQ(end->game.result, "0-1");
}

TEST_F(EndToEnd, AnObserverJoinsMidGameAndTakesTheHistory)
{
    auto anna = Connect(), bert = Connect(), guest = Connect();
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    ASSERT_TRUE(bert->LogIn("bert", "bert-pw"));
    ASSERT_TRUE(guest->LogIn("", "", true));
    const int gid = StartGame(*anna, "bert", MRIG_WillBeWhite, bert.get());
    ASSERT_GT(gid, 0);
    // StartGame waited for anna's update only. Bert's must be in too, because his own record of
    // the game is looked up and dereferenced in the loop below.
    ASSERT_NE(bert->Await(Message::GameUpdate), nullptr);

    // Seven half-moves, double steps among them, between two clients.
    const char *moves[] = {"e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4"};
    for (int i = 0; i < 7; ++i) {
        // Anna has white and makes the moves with an even index, bert those with an odd one, and
        // each sends the clock of their own side.
        Player &mover = i % 2 == 0 ? *anna : *bert;
        Player &other = i % 2 == 0 ? *bert : *anna;
        CoordMove move = MakeCoordMove(moves[i]);
        const GameState *mine = mover.Game(gid);
        ASSERT_NE(mover.Send().SendMove(gid, i % 2 == 0 ? mine->time_white : mine->time_black, move, ""), nullptr)
            << moves[i];
        // Waiting on the other side brings the record of whoever moves next up to date before that
        // player reads a clock from it.
        ASSERT_NE(other.Await(Message::GameUpdate, [&](const Seen &s) { return s.game.count == i + 1; }), nullptr)
            << moves[i];
    }

    guest->Send().JoinGameChannels(gid);
    // The guest joined after seven half-moves, so the first update must already hold the whole
    // game, with the history complete and the last move f3d4.
    const Seen *watched = guest->Await(Message::GameUpdate);
    ASSERT_NE(watched, nullptr);
    EXPECT_EQ(watched->game.mrig, MRIG_Observing);
    EXPECT_EQ(watched->game.history.state, MoveHistory::kComplete);
    ASSERT_EQ(watched->game.history.moves.size(), 7u);
    EXPECT_STREQ(watched->game.last_move.text, "f3d4");
    EXPECT_EQ(watched->game.count, 7);

    // The next move reaches the observer too.
    CoordMove nf6 = MakeCoordMove("g8f6");
    ASSERT_NE(bert->Send().SendMove(gid, bert->Game(gid)->time_black, nf6, ""), nullptr);
    const Seen *next = guest->Await(Message::GameUpdate, [](const Seen &s) { return s.game.count == 8; });
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next->game.last_move.text, "g8f6");
    EXPECT_EQ(next->game.history.moves.size(), 8u);
    // Observers are never asked about draws.
    anna->Send().SendGameRequest(gid, R_Draw, anna->Game(gid)->time_white, "");
    // Bert is awaited first, so the 100 ms for the guest begin once the offer has gone out.
    ASSERT_NE(bert->Await(Message::DrawOffer), nullptr);
    EXPECT_EQ(guest->Await(Message::DrawOffer, {}, 100), nullptr);
}

TEST_F(EndToEnd, APlayerDropsAndTheGameIsResumedByAChallenge)
{
    auto anna = Connect(), bert = Connect();
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    ASSERT_TRUE(bert->LogIn("bert", "bert-pw"));
    const int gid = StartGame(*anna, "bert", MRIG_WillBeWhite, bert.get());
    ASSERT_GT(gid, 0);
    CoordMove e4 = MakeCoordMove("e2e4");
    ASSERT_NE(anna->Send().SendMove(gid, 30000, e4, ""), nullptr);
    // Dropping bert only after he has the move makes sure that e2e4 is part of the adjourned game,
    // which must still hold one move when it is resumed.
    ASSERT_NE(bert->Await(Message::GameUpdate, [](const Seen &s) { return s.game.count == 1; }), nullptr);

    server.Drop("bert");
    // An adjourned game arrives with SOP_Result just like a finished one; the result code tells
    // them apart.
    const Seen *adjourned = anna->Await(Message::GameUpdate, [](const Seen &s) { return s.game.sop == SOP_Result; });
    ASSERT_NE(adjourned, nullptr);
    EXPECT_EQ(adjourned->game.result_code, RC_Adjourned);
    EXPECT_EQ(adjourned->game.result, "Adjourned");
    EXPECT_TRUE(bert->AwaitClosed());

    // The adjourned game is listed for anna.
    GameCriteria mine;
    mine.gs = GS_Adjourned;
    mine.uname = "anna";
    mine.cmask = CM_WhiteOnly | CM_BlackOnly | CM_Adjourned;
    anna->Send().SearchGames(mine, 0, 100, "sv");
    const Seen *listed =
        anna->Await(Message::SearchResult, [&](const Seen &s) { return s.tag == "sv" && s.id == gid; });
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->gameData.gstatus, GS_Adjourned);
    EXPECT_EQ(listed->gameData.ulabel_black, "bert");
    // A game search ends with a result whose id is -1, as a user search ends with a uid of -1.
    ASSERT_NE(anna->Await(Message::SearchResult, [](const Seen &s) { return s.tag == "sv" && s.id == -1; }), nullptr);

    // Bert comes back; a challenge between them resumes the same game.
    anna->connection->RemoveGame(gid);
    // A new Player starts with an empty `seen`, so the first game update it receives belongs to
    // the resumed game.
    auto again = Connect();
    ASSERT_TRUE(again->LogIn("bert", "bert-pw"));
    // The challenge is an ordinary one. What shows that the old game was resumed is the id, equal
    // to the earlier one, together with the single move still in its history.
    ASSERT_EQ(StartGame(*anna, "bert", MRIG_WillBeWhite, again.get()), gid);
    const Seen *resumed = again->Await(Message::GameUpdate);
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->id, gid);
    EXPECT_EQ(resumed->game.mrig, MRIG_PlayingBlack);
    EXPECT_EQ(resumed->game.history.state, MoveHistory::kComplete);
    ASSERT_EQ(resumed->game.history.moves.size(), 1u);
    EXPECT_EQ(resumed->game.sop, SOP_Go);

    // A challenge whose challenger drops goes with him: the player
    // challenged is told as of one withdrawn, and accepting it is refused.
    Challenge c;
    c.cid = 7;
    c.uname_opponent = "bert";
    c.variant = V_Standard;
    c.tcontrol = {30000, 300};
    // This player has already had one challenge notice, for the resumed game. The mark keeps the
    // waits below from finding that one.
    const size_t mark = again->seen.size();
    anna->Send().SendChallenge(c, "");
    const Seen *notice = again->Await(
        Message::AsyncNotification, [](const Seen &s) { return s.type == AT_Challenge; }, 8000, mark);
    ASSERT_NE(notice, nullptr);
    // A copy, because `notice` points into `seen`, which grows during the waits that follow.
    const Challenge challenge = notice->challenge;
    server.Drop("anna");
    const Seen *gone = again->Await(
        Message::Response,
        [&](const Seen &s) { return s.type == AT_ActionResponse && s.response.response == RESPONSE_CancelChallenge; },
        8000, mark);
    ASSERT_NE(gone, nullptr) << "the challenge withdrawn as anna left";
    EXPECT_EQ(gone->response.cid, challenge.cid);
    EXPECT_EQ(gone->response.uname, "anna");
    EXPECT_TRUE(HasText(server.Events(), "challenge " + std::to_string(challenge.cid) + " withdrawn"));
    Challenge accept;
    accept.cid = challenge.cid;
    accept.uname_opponent = "anna";
    // The challenge is gone by now, yet accepting it must still get an answer: a response under
    // the tag of this request, not silence.
    again->Send().AcceptChallenge(accept, "ChalAcc");
    const Seen *refused = again->Await(
        Message::Response,
        [](const Seen &s) { return s.tag == "ChalAcc" && s.response.response == RESPONSE_Unspecified; }, 8000, mark);
    EXPECT_NE(refused, nullptr) << "its acceptance refused";
}

TEST_F(EndToEnd, AccountsAndPatchesOverHttp)
{
    // The addresses used below carry no port, while the server listens on one known only at run
    // time. The variable takes it to the client, and is removed at the end so that later tests in
    // this process do not inherit it.
    setenv("VORNAL_HTTP_PORT", std::to_string(server.Port()).c_str(), 1);
    const std::string web = "http://127.0.0.1";
    auto anna = Connect();
    std::string error;
    EXPECT_TRUE(
        anna->Send().CreateAccount(error, web, "carl", "carl pass", "Carl", "", "c@example.org", "Hi", "Avatar4"));
    // The address ends in a slash here, and the request must reach the page all the same: the
    // error is the server's answer about the nickname.
    EXPECT_FALSE(anna->Send().CreateAccount(error, web + "/", "carl", "other", "", "", "", "", ""));
    EXPECT_EQ(error, "Nickname in use\n");
    EXPECT_TRUE(anna->Send().EditAccount(error, web, "carl", "carl pass", "carl-new", "", "", "Now a regular"));
    // The old password was replaced by the edit just before, so it no longer opens the account.
    // The login after this uses the new one over the game connection, which shows that pages and
    // logins share the accounts.
    EXPECT_FALSE(anna->Send().EditAccount(error, web, "carl", "carl pass", "x", "", "", ""));
    EXPECT_TRUE(anna->LogIn("carl", "carl-new"));

    std::vector<devserver::HttpRecord> requests = server.HttpRequests();
    // Two creations and two edits; the refused ones are recorded as well. Index 2 is therefore the
    // first edit.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "POST /createuser.php");
    // In the form's encoding the space in "carl pass" travels as a plus sign.
    EXPECT_NE(requests[0].body.find("NICKNAME=carl&PASSWORD=carl+pass&FIRSTNAME=Carl"), std::string::npos);
    EXPECT_EQ(requests[2].path, "/edituser.php");
    for (const std::string &e : server.Events())
        EXPECT_EQ(e.find("carl pass"), std::string::npos) << e;

    // A patch: offered by the patch manager, downloaded whole.
    devserver::PatchInfo patch;
    patch.app = "VornalChess";
    patch.version = "1.10.0.5";
    patch.file = "vc-1.10.0.5.bin";
    patch.information = "Sharper bot";
    for (int i = 0; i < 50000; ++i)
        patch.content += char('a' + i % 26);
    server.AddPatch(patch);
    anna->Send().RequestPatches("1.10.0.0", "", "VornalChess", 0, 10, "PATCHAPP");
    const Seen *offered = anna->Await(Message::SearchResult, [](const Seen &s) { return s.tag == "PATCHAPP"; });
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->patch.version, "1.10.0.5");
    EXPECT_EQ(offered->patch.size, 50000);
    // Copied out because `offered` points into `seen`, which is cleared further down.
    const std::string url = offered->patch.download;
    EXPECT_EQ(url, "http://127.0.0.1/patches/vc-1.10.0.5.bin");
    // An array, not a pointer to a literal: mkdtemp writes the real name over the X's, and that
    // name is used again for the clean-up.
    char folder[] = "/tmp/vc_patch_XXXXXX";
    const std::string file = std::string(mkdtemp(folder)) + "/patch.bin";
    long long bytes = 0;
    int blocks = 0;
    // A callback that returns true suspends the download. This one counts the calls and returns
    // false each time, so the file comes down whole.
    bool done = anna->Send().HttpDownload(error, url, file, bytes, [&](long long) { return ++blocks < 0; });
    EXPECT_TRUE(done) << error;
    EXPECT_EQ(bytes, 50000);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), patch.content);
    // Nothing newer than what one has.
    anna->seen.clear();
    anna->Send().RequestPatches("1.10.0.5", "", "VornalChess", 0, 10, "PATCHP");
    const Seen *none = anna->Await(Message::SearchResult, [](const Seen &s) { return s.tag == "PATCHP"; });
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->error, ErrorEndOfSearch);
    // A cut body and a missing file both fail.
    server.SetOptions([](devserver::Options &o) { o.cutHttpBodyAt = 1000; });
    EXPECT_FALSE(anna->Send().HttpDownload(error, url, file, bytes, nullptr));
    EXPECT_EQ(error, "Download incomplete\n");
    // The complete file from the first download had the same path, so neither it nor the 1000
    // bytes of the cut one may be left.
    EXPECT_FALSE(std::filesystem::exists(file));
    server.SetOptions([](devserver::Options &o) { o.cutHttpBodyAt = -1; });
    EXPECT_FALSE(anna->Send().HttpDownload(error, "http://127.0.0.1/patches/none.bin", file, bytes, nullptr));
    EXPECT_EQ(error, "Server answered 404\n");
    // A reply without end is cut off: a download at the size its offer
    // announced, its partial file removed.
    server.SetOptions([](devserver::Options &o) { o.endlessHttp = true; });
    // A backstop: should the size limit not work, the callback suspends the endless download after
    // 50 calls. The test then fails on the error text instead of running on.
    int suspended = 0;
    EXPECT_FALSE(anna->Send().HttpDownload(
        error, url, file, bytes, [&](long long) { return ++suspended > 50; }, 50000));
    EXPECT_EQ(error, "Download larger than announced\n");
    EXPECT_LE(bytes, 50000);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Closed unfinished (Cancel): the partial file goes too.
    server.SetOptions([](devserver::Options &o) { o.endlessHttp = false; });
    EXPECT_FALSE(anna->Send().HttpDownload(
        error, url, file, bytes, [](long long) { return true; }, 50000));
    EXPECT_EQ(error, "Suspended\n");
    // Suspending keeps the partial file on disk; it is CloseDownload that removes it.
    EXPECT_TRUE(std::filesystem::exists(file));
    anna->Send().CloseDownload();
    EXPECT_FALSE(std::filesystem::exists(file));
    // A length past the announced size fails before a byte is written.
    EXPECT_FALSE(anna->Send().HttpDownload(error, url, file, bytes, nullptr, 40000));
    // The file has 50000 bytes and the announced size is 40000. With no bytes counted and no file
    // left, the refusal came before the body was stored.
    EXPECT_EQ(error, "Download larger than announced\n");
    EXPECT_EQ(bytes, 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    server.SetOptions([](devserver::Options &o) { o.endlessHttp = true; });
    // The account pages have a limit of their own for a reply without end, with a different error.
    EXPECT_FALSE(anna->Send().CreateAccount(error, web, "dora", "pw", "", "", "", "", ""));
    EXPECT_EQ(error, "HTML response too long\n");
    std::filesystem::remove_all(folder);
    unsetenv("VORNAL_HTTP_PORT");
}

TEST_F(EndToEnd, KeepAlivesAndTheServerGoingAway)
{
    LogCapture log;
    auto anna = Connect();
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    server.SendPing("anna");
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // The client answers a ping while it is being pumped, hence Idle in the loop. The proof is
    // taken from the server's events, not from the client.
    while (!HasText(server.Events(), "pong from anna: :vornal.dev") && Clock::now() < deadline)
        anna->Idle(5);
    EXPECT_TRUE(HasText(server.Events(), "pong from anna: :vornal.dev"));

    server.Stop();
    EXPECT_TRUE(anna->AwaitClosed());
    EXPECT_NE(log.Text().find("<0>Connection terminated by server\n"), std::string::npos);
    // Nothing listens any more: connecting fails at once.
    Player late(server.Port());
    // The server has stopped but its port number is still known. The failure must show right after
    // construction, without any pumping.
    EXPECT_EQ(late.connection->GetState(), kNotOperational);
    EXPECT_NE(log.Text().find("<0>Unable to connect to server 127.0.0.1 port"), std::string::npos);
}

TEST(DevServer, StopsWhenIdle)
{
    devserver::Options o;
    // No client connects and the bots are off, so one second without use should end the server.
    // The ten seconds allowed below leave room for a slow machine.
    o.idleSeconds = 1;
    o.bots = false;
    devserver::DevServer server(o);
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(server.Running());
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (server.Running() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(server.Running());
}

// The fault knobs: the same conversation must come through intact.
struct Knobs {
    const char *name;
    // Changes options that already hold QuickServer's values, so each case names only its own
    // faults.
    std::function<void(devserver::Options &)> set;
};

class EndToEndKnobs : public EndToEnd, public ::testing::WithParamInterface<Knobs> {
protected:
    // Static, as it runs while the base class is still being constructed. That works because
    // GoogleTest's GetParam is static too and the parameter is set before the fixture is made.
    static devserver::Options WithKnob()
    {
        devserver::Options o = QuickServer();
        GetParam().set(o);
        return o;
    }
    EndToEndKnobs() : EndToEnd(WithKnob()) {}
};

TEST_P(EndToEndKnobs, LoginSearchChatAndAGameComeThrough)
{
    auto anna = Connect(), bert = Connect();
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    ASSERT_TRUE(bert->LogIn("bert", "bert-pw"));
    UserCriteria everyone;
    everyone.cmask = CM_OnlineOnly;
    anna->Send().SearchUsers(everyone, 0, 1000, "os");
    // The end marker must arrive in spite of the fault; the results before it are then counted.
    ASSERT_NE(anna->Await(Message::SearchResult, [](const Seen &s) { return s.tag == "os" && s.user.uid == -1; }),
              nullptr);
    int users = 0;
    for (const Seen &s : anna->seen)
        users += s.tag == "os" && s.user.uid != -1;
    // Exactly the two bots, anna and bert: a record lost to the fault or delivered twice changes
    // the sum.
    EXPECT_EQ(users, 4);

    bert->Send().SendUserText("anna", "a line from bert");
    const Seen *line = anna->Await(Message::ChatString, [](const Seen &s) { return s.chat.from == "bert"; });
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->chat.msg, "a line from bert");

    const int gid = StartGame(*anna, "Rookie", MRIG_WillBeWhite);
    ASSERT_GT(gid, 0);
    CoordMove e4 = MakeCoordMove("e2e4");
    ASSERT_NE(anna->Send().SendMove(gid, 30000, e4, ""), nullptr);
    // No script was set, so the bot's move is its own choice. The test checks that there is one,
    // bringing the count to 2.
    ASSERT_NE(anna->Await(Message::GameUpdate, [](const Seen &s) { return s.game.count == 2; }), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Faults, EndToEndKnobs,
                         ::testing::Values(Knobs{"OneByteWrites",
                                                 [](devserver::Options &o) { o.oneByteWrites = true; }},
                                           Knobs{"InterleavedSmallChunks",
                                                 [](devserver::Options &o) {
                                                     // The two options work together: messages are split
                                                     // into pieces of at most 16 and the pieces of
                                                     // different ones are mixed.
                                                     o.interleaveChunks = true;
                                                     o.chunkLimit = 16;
                                                 }},
                                           Knobs{"UnknownFieldsAndMalformedPdus",
                                                 [](devserver::Options &o) {
                                                     o.unknownFields = true;
                                                     o.malformedEvery = 3;
                                                 }},
                                           Knobs{"NulsAndLongLines",
                                                 [](devserver::Options &o) {
                                                     o.nulBytes = true;
                                                     o.longLines = true;
                                                 }}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EndToEnd, BurstsAndAbruptCloses)
{
    LogCapture log;
    auto anna = Connect();
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    anna->seen.clear();
    server.Burst("anna", 300);
    const Seen *last = anna->Await(Message::ChatString, [](const Seen &s) { return s.chat.msg == "line 299"; });
    ASSERT_NE(last, nullptr);
    int lines = 0;
    for (const Seen &s : anna->seen)
        lines += s.code == Message::ChatString && s.chat.msg.compare(0, 5, "line ") == 0;
    EXPECT_EQ(lines, 300);

    // Cut in the middle of a line.
    server.Inject("anna", ":Chatty!u@x PRIVMSG anna :half a li");
    anna->Idle(20);
    server.Drop("anna");
    EXPECT_TRUE(anna->AwaitClosed());
    EXPECT_EQ(anna->Await(
                  Message::ChatString, [](const Seen &s) { return s.chat.msg == "half a li"; }, 10),
              nullptr);
}

// Megabytes of chat hold back nobody's game: the server refuses lines over
// the protocol's limit, and a client reads what its socket has each frame,
// skipping the rest of an overlong line as fast as it comes.
TEST_F(EndToEnd, MegabytesOfChatDelayNoMove)
{
    auto anna = Connect(), bert = Connect();
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    ASSERT_TRUE(bert->LogIn("bert", "bert-pw"));
    const int gid = StartGame(*anna, "bert", MRIG_WillBeWhite, bert.get());
    ASSERT_GT(gid, 0);

    // A frame every 16 ms, as the window polls; the wait for a message is
    // bounded by two seconds from the moment it was sent.
    auto frames = [](Player &player, const std::function<bool(const Seen &)> &test) {
        // Polls once per round, so two seconds allow at most 2000 / 16 = 125 polls. Five megabytes
        // must then be taken at some 42 KB per poll or more. The scan starts at the beginning of
        // `seen`, so callers clear it first.
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        for (size_t checked = 0; Clock::now() < deadline;) {
            player.Pump();
            for (; checked < player.seen.size(); ++checked)
                if (test(player.seen[checked]))
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return false;
    };

    // 1 << 20 is 1048576 characters, far over the limit for one line.
    const std::string megabyte(1 << 20, 'x');
    bert->seen.clear();
    for (int i = 0; i < 5; ++i)
        anna->Send().SendUserText("bert", megabyte);
    CoordMove e4 = MakeCoordMove("e2e4");
    ASSERT_NE(anna->Send().SendMove(gid, 30000, e4, ""), nullptr);
    // The move was sent behind the five long lines on the same connection, so the server has to
    // get past all of them before bert can see it.
    EXPECT_TRUE(frames(*bert, [](const Seen &s) { return s.code == Message::GameUpdate && s.game.count == 1; }));
    // (The bots chat meanwhile; only anna's lines count.)
    for (const Seen &s : bert->seen)
        EXPECT_FALSE(s.code == Message::ChatString && s.chat.msg.find("xxxxxxxx") != std::string::npos)
            << "an overlong line was relayed: " << s.chat.msg.size() << " bytes";
    // The refusal is checked in the server's events too, so a line that merely went missing would
    // not pass.
    EXPECT_TRUE(HasText(server.Events(), "sent a line over 1019 bytes, refused"));
    // Anna stays in the game.
    EXPECT_NE(anna->Await(Message::GameUpdate, {}, 100), nullptr);
    EXPECT_EQ(anna->connection->GetState(), kLoggedIn);

    // Five megabytes straight from a server that does not keep the limit:
    // the private line behind them arrives within two seconds, and each
    // overlong line is shown cut.
    bert->seen.clear();
    std::string flood;
    for (int i = 0; i < 5; ++i)
        flood += ":anna!u@x PRIVMSG bert :" + megabyte + "\r\n";
    ASSERT_TRUE(server.Inject("bert", flood + ":anna!u@x PRIVMSG bert :after the flood\r\n"));
    EXPECT_TRUE(frames(*bert, [](const Seen &s) { return s.chat.msg == "after the flood"; }));
    // The limit counts the whole line, prefix included. The prefix ":anna!u@x PRIVMSG bert :" has
    // 24 characters, so kMaxLine - 24 characters of text are left to show.
    const std::string shown = megabyte.substr(0, COnlineReceiver::kMaxLine - std::strlen(":anna!u@x PRIVMSG bert :"));
    int cut = 0;
    for (const Seen &s : bert->seen)
        cut += s.code == Message::ChatString && s.chat.msg == shown;
    // Each of the five lines appears once, cut. The rest of a line must not turn up as further
    // messages.
    EXPECT_EQ(cut, 5);
}

// The account pages hash their passwords on the server's workers, as the
// logins do: a game's moves keep flowing while eight web clients keep the
// pages busy making accounts. (With the hashes on the server's loop each
// move waited behind several of them.)
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMoveBoundMs = 1500;
#else
// The limit for the slowest of the six moves. Builds with AddressSanitizer run slower and get five
// times as much.
constexpr long kMoveBoundMs = 300;
#endif

class EndToEndSlowHashes : public EndToEnd {
protected:
    static devserver::Options SlowHashes()
    {
        devserver::Options o = QuickServer();
        // 200 times the rounds of QuickServer, so that a hash done in the way of the game would
        // show clearly in the times measured.
        o.pbkdf2Iterations = 200000;
        o.bots = false;
        return o;
    }
    EndToEndSlowHashes() : EndToEnd(SlowHashes()) {}
};

TEST_F(EndToEndSlowHashes, MovesFlowWhileAccountPagesHash)
{
    auto anna = Connect(), bert = Connect();
    ASSERT_TRUE(anna->LogIn("anna", "anna-pw"));
    ASSERT_TRUE(bert->LogIn("bert", "bert-pw"));
    const int gid = StartGame(*anna, "bert", MRIG_WillBeWhite, bert.get());
    ASSERT_GT(gid, 0);

    // Shared by the eight web threads and the test, hence atomic. The players stay on the test's
    // thread.
    std::atomic<bool> stop{false};
    std::atomic<int> made{0};
    std::vector<std::thread> web;
    for (int i = 0; i < 8; ++i)
        web.emplace_back([&, i] {
            for (int n = 0; !stop; ++n) {
                std::string error;
                // Thread number and running number together, such as page3x17, make each nick
                // unique, so no request fails because the name is taken.
                const std::string nick = "page" + std::to_string(i) + "x" + std::to_string(n);
                // Calls the form function directly and hands it the port, so the environment
                // variable is not needed here. Only accounts really made are counted.
                if (PostAccountForm(error, "http://127.0.0.1/createuser.php", {{"NICKNAME", nick}, {"PASSWORD", "pw"}},
                                    server.Port()))
                    ++made;
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the pages' hashes are under way

    const char *moves[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"};
    long worst = 0;
    for (int ply = 0; ply < 6; ++ply) {
        Player &mover = ply % 2 ? *bert : *anna, &other = ply % 2 ? *anna : *bert;
        CoordMove move = MakeCoordMove(moves[ply]);
        // Counts can repeat messages already seen by this player, so the search starts at what
        // arrives after the move is sent.
        const size_t mark = other.seen.size();
        const auto sent = Clock::now();
        ASSERT_NE(mover.Send().SendMove(gid, 30000, move, ""), nullptr);
        const Seen *update = other.Await(
            Message::GameUpdate, [&](const Seen &s) { return s.game.count == ply + 1; }, 8000, mark);
        ASSERT_NE(update, nullptr) << moves[ply];
        // Keeps the slowest move instead of an average, since a single long wait is what a player
        // would notice. The time includes the receiving client's polling.
        worst =
            std::max(worst, long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count()));
    }
    // Each thread looks at the flag between requests, so join waits for the request under way to
    // finish.
    stop = true;
    for (std::thread &t : web)
        t.join();
    EXPECT_LT(worst, kMoveBoundMs) << "a move waited behind the account pages";
    // Without accounts made in the meantime the bound above would prove nothing, as there would
    // have been no load.
    EXPECT_GT(made.load(), 0) << "the pages made accounts meanwhile";
    EXPECT_TRUE(HasText(server.Events(), "account made: page"));
}

// Accounts reach the disk the moment they change: a server killed without
// a word (its file read by the next one while it still runs) loses none.
TEST(EndToEndAccounts, AccountsAndProfileEditsAreOnDiskAtOnce)
{
    char folder[] = "/tmp/vc_accounts_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    devserver::Options o;
    o.idleSeconds = 60;
    o.pbkdf2Iterations = 1000;
    o.bots = false;
    o.accountsFile = std::string(folder) + "/accounts.txt";
    devserver::DevServer server(o);
    ASSERT_TRUE(server.Start());
    setenv("VORNAL_HTTP_PORT", std::to_string(server.Port()).c_str(), 1);
    // This player does not log in; it is here for its Sender, which the account calls need.
    Player anna(server.Port());
    std::string error;
    ASSERT_TRUE(anna.Send().CreateAccount(error, "http://127.0.0.1", "carl", "carl-pw", "Carl", "", "c@example.org",
                                          "Hi", "Avatar4"))
        << error;
    ASSERT_TRUE(
        anna.Send().EditAccount(error, "http://127.0.0.1", "carl", "carl-pw", "carl-new", "", "", "Plays the Dutch"))
        << error;

    // What the running server wrote, read by another.
    devserver::Options next = o;
    // Same options, so the same accounts file. The passwords are asked for before Start, so the
    // file must have been read during construction.
    devserver::DevServer reader(next);
    EXPECT_TRUE(reader.CheckPassword("carl", "carl-new"));
    // The old password must fail as well: this shows that the edit reached the disk, not just the
    // creation before it.
    EXPECT_FALSE(reader.CheckPassword("carl", "carl-pw"));
    ASSERT_TRUE(reader.Start());
    Player carl(reader.Port());
    ASSERT_TRUE(carl.LogIn("carl", "carl-new"));
    // No temporary file is left beside it.
    EXPECT_FALSE(std::filesystem::exists(o.accountsFile + ".new"));
    unsetenv("VORNAL_HTTP_PORT");
    // Both servers stop before the folder goes, so neither is still running on a file that is
    // being removed.
    reader.Stop();
    server.Stop();
    std::filesystem::remove_all(folder);
}
