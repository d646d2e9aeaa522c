// The receiver between a socket and the message queue: server bytes, cut
// at every possible place, give the same messages, the same bytes sent
// back and the same log.

#include "online/protocol/tests/ClientFixture.h"
#include "online/protocol/tests/LogCapture.h"

#include "online/protocol/TcpSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Exchange {
    const char *what;
    std::string server;              // bytes from the server, after the greeting
    std::vector<std::string> queued; // messages, summarised
    std::string sent;                // bytes the client sent back
};

// The text goes into the line as it is, so a row that wants its PDU continued in the next chunk
// writes the closing backslash itself.
std::string Chunk(const char *nick, const std::string &text)
{
    return ":" + std::string(nick) + "!svc@srv PRIVMSG me :" + text + "\r\n";
}

// Longer than a line may be. The row that uses it expects 1019 characters kept: the prefix
// ":anna!a@h PRIVMSG me :" takes 22 of them, so 997 of the 2000 z's survive.
const std::string kLongText(2000, 'z');

const std::vector<Exchange> &Exchanges()
{
    static const std::vector<Exchange> cases = {
        {"keep-alive", "PING :srv.example\r\n", {}, "PONG :srv.example\r"},
        {"keep-alive without a token", "PING :\r\nPING\r\n", {}, ""},
        {"chat to a channel",
         ":anna!a@h PRIVMSG #common :hello all\r\n",
         {"ChatString from=anna to=#common msg=hello all"},
         ""},
        {"private notice", ":bert NOTICE   me :psst: here\n", {"ChatString from=bert to=me msg=psst: here"}, ""},
        {"blank lines and bare line ends",
         "\r\n\n\r:anna!a@h PRIVMSG me :x\n\n",
         {"ChatString from=anna to=me msg=x"},
         ""},
        {"a NUL cuts nothing off",
         std::string(":anna!a@h PRIVMSG me :a") + '\0' + "b\r\n" + '\0' + ":bert!b@h PRIVMSG me :c\r\n",
         {"ChatString from=anna to=me msg=ab", "ChatString from=bert to=me msg=c"},
         ""},
        {"an overlong line is cut",
         ":anna!a@h PRIVMSG me :" + kLongText + "\r\n",
         {"ChatString from=anna to=me msg=" + std::string(1019 - 22, 'z')},
         ""},
        {"a line without text", ":anna!a@h PRIVMSG me :\r\n:anna!a@h PRIVMSG me\r\n", {}, ""},
        {"the server's own nick", ":srv NOTICE me :Server notice\r\n", {}, ""},
        {"one PDU in two chunks",
         Chunk("MatchBroker", "M UD UI=42 UN=\"an\\") + Chunk("MatchBroker", "na\" MI=\"os\""),
         {"SearchResult MI=os uid=42 uname=anna"},
         ""},
        {"escapes",
         Chunk("MatchBroker", "M RESPONSE I=\"a\\tb\\\\c\" Response=E"),
         {"Response response=RESPONSE_Error information=a\tb\\c"},
         ""},
        {"chunks of two services interleaved",
         Chunk("MatchBroker", "M UD UI=1 UN=\"x\\") + Chunk("BuddyManager", "B AA UN=\"\\") +
             Chunk("MatchBroker", "y\"") + Chunk("BuddyManager", "carl\""),
         {"SearchResult uid=1 uname=xy", "ListAddAck uname=carl"},
         ""},
        {"a malformed PDU is dropped",
         Chunk("MatchBroker", "M UD GI=x") + Chunk("MatchBroker", "M CA CI=4"),
         {"ChallengeAck cid=4"},
         ""},
        {"unknown fields are skipped",
         Chunk("MatchBroker", "M APA Zone=5 AI=9 Note=\"n\" EC=N"),
         {"AdvertisementPostAck aid=9"},
         ""},
        {"requests of ours come back to nothing",
         Chunk("MatchBroker", "M GS GI=1") + Chunk("PatchManager", "P G"),
         {},
         ""},
        {"no such nick", ":srv 401 me bert :No such nick\r\n", {"Error EC=15 s=bert :No such nick"}, ""},
        {"a refused registered login",
         ":srv 433 me :Nickname is already in use\r\n",
         {"Error EC=9 s=:Nickname is already in use"},
         ""},
        {"other lines", ":anna!a@h JOIN #common\r\n:srv 353 me = #common :anna me\r\nNOTICE AUTH :x\r\n", {}, ""},
        {"a game's nick, a tournament's, and a nick that is neither",
         Chunk("GM00000001", "G R R=D GI=1") + Chunk("TM00000002", "T D TI=2 TD=\"cup\" Index=1") +
             Chunk("GM0000001", "G R R=D GI=1"),
         {"SearchResult nbr=1 tid=2 tflags=TF_SingleElimination tdescription=cup",
          "ChatString from=GM0000001 to=me msg=G R R=D GI=1"},
         ""},
    };
    return cases;
}

} // namespace

// Feeds each row in two pieces, split at each position in turn, so that a prefix, a line end, an
// escape or a PDU is broken somewhere inside. The result must not depend on how the bytes were
// grouped into reads.
TEST(Receiver, ServerBytesCutAnywhere)
{
    for (const Exchange &e : Exchanges()) {
        SCOPED_TRACE(e.what);
        // The bound is inclusive: cut 0 and cut size() leave one piece empty, which covers the
        // uncut case. The 19 bytes of the first row thus give 20 rounds.
        for (size_t cut = 0; cut <= e.server.size(); ++cut) {
            // A new client for each cut, because the receiver carries half lines and half PDUs
            // from one read to the next.
            ClientOnPair client;
            client.Greet();
            client.Feed(e.server.substr(0, cut));
            client.Feed(e.server.substr(cut));
            ASSERT_EQ(client.messages, e.queued) << "cut at " << cut;
            ASSERT_EQ(client.Sent(), e.sent) << "cut at " << cut;
        }
    }
}

// Follows one registered login from the three login lines to the requests the client then sends by
// itself. Sent() gives only what arrived since the last call, so each check covers one step.
TEST(Receiver, LoginDialogue)
{
    LogCapture log;
    ClientOnPair client;
    client.Sender().Login(false, "anna", "s3cret-pw");
    EXPECT_EQ(client.Sent(), "pass s3cret-pw\nnick anna\nuser a b c :anna\n");

    // Before the greeting ends, services and chat count for nothing.
    client.Feed(":MatchBroker!m@s PRIVMSG anna :M CA CI=1\r\n:bert!b@h PRIVMSG anna :hi\r\n");
    // The PDU and the chat line are discarded, not held back: neither turns up among the two
    // messages counted after the login.
    EXPECT_TRUE(client.messages.empty());
    client.Feed(":irc.srv 375 anna :- irc.srv Message of the day\r\n:irc.srv 372 anna :- Welcome\r\n"
                ":irc.srv 372 anna :- Play nicely\r\n:irc.srv 376 anna :End of /MOTD\r\n");
    EXPECT_EQ(client.connection->GetState(), kLoggedIn);
    EXPECT_EQ(client.Receiver().ServerName(), "irc.srv");
    ASSERT_EQ(client.messages.size(), 2u);
    EXPECT_EQ(client.messages[0], "LoginSuccessful s=anna");
    // The texts of the two 372 lines are joined with a blank, their leading colon and dash kept;
    // the 375 heading is left out.
    EXPECT_EQ(client.messages[1], "MessageOfTheDay s=:- Welcome :- Play nicely");
    // Nobody called for these two lines: once logged in, the client joins the common channel and
    // fetches its squelch list, up to 1000 names from index 0.
    EXPECT_EQ(client.Sent(), "join #common\nprivmsg BuddyManager :S G C=1000 Index=0\n");

    std::string text = log.Text();
    // The password must not reach the log. The search for "pass " goes further: the whole line is
    // left out, while the nick and user lines are logged as sent.
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_EQ(text.find("pass "), std::string::npos);
    EXPECT_NE(text.find("Raw OUT >nick anna\n"), std::string::npos);
    EXPECT_NE(text.find("Raw OUT >user a b c :anna\n"), std::string::npos);
    EXPECT_NE(text.find("<0>Logged in\n"), std::string::npos);
    EXPECT_NE(text.find("Received Message> message_code = LoginSuccessful\n"
                        "    > message_data, AggregateType is StringMessage;\n    >  > s = anna\n"),
              std::string::npos);
}

TEST(Receiver, LoginNames)
{
    struct Case {
        const char *nick;
        bool asGuest;
        bool guest;
        bool passLine;
    };
    // guest-1234 has the guest form and counts as a guest without being asked for; with two or
    // five digits it is a registered name. In the last row the guest flag wins over anna, and a
    // made-up guest name replaces it.
    const Case cases[] = {
        {"guest-1234", false, true, false}, {"guest-12", false, false, true}, {"guest-12345", false, false, true},
        {"anna", false, false, true},       {"", true, true, false},          {"anna", true, true, false},
    };
    for (const Case &c : cases) {
        ClientOnPair client;
        client.Sender().Login(c.asGuest, c.nick, "pw");
        std::string sent = client.Sent();
        EXPECT_EQ(client.Receiver().IsGuestLogin(), c.guest) << c.nick;
        EXPECT_EQ(sent.compare(0, 5, "pass ") == 0, c.passLine) << c.nick;
        const std::string &name = client.Receiver().LoginName();
        if (c.guest) {
            EXPECT_EQ(name.size(), 10u);
            EXPECT_EQ(name.compare(0, 6, "guest-"), 0);
        }
        // The name the receiver remembers must be the one sent, since for a guest it may be chosen
        // inside Login().
        EXPECT_NE(sent.find("nick " + name + "\n"), std::string::npos);
    }

    // Names and passwords that cannot stand in a line are not sent at all.
    for (const std::string &nick : {std::string("an na"), std::string("anna\r\nQUIT"), std::string(243, 'a')}) {
        // A line end inside a name would end the nick line early and make the rest, here QUIT, a
        // command of its own. The third name is refused for its 243 characters.
        ClientOnPair client;
        client.Sender().Login(false, nick, "pw");
        EXPECT_EQ(client.Sent(), "") << nick;
        // The server has sent nothing: the error is queued on the client's own side and comes out
        // like any other message, with the same EC=9 as a nick the server refuses.
        client.Pump();
        ASSERT_EQ(client.messages.size(), 1u);
        EXPECT_EQ(client.messages[0], "Error EC=9 s=Login name or password not allowed");
    }
    ClientOnPair client;
    client.Sender().Login(false, "anna", "pw\nQUIT");
    EXPECT_EQ(client.Sent(), "");
}

// Follows the squelch list through its first load and one refresh. Chat from a listed nick is
// dropped in the receiver, and a change to the list makes the client fetch it again without
// showing the entries.
TEST(Receiver, SquelchedNicksAndTheSilentRefresh)
{
    ClientOnPair client;
    client.Greet();
    // Makes one entry of a list reply, class S for the squelch list and B for the buddy list. The
    // id is the same for each name, as only the names matter here.
    auto entry = [](const char *cls, const char *name) {
        return Chunk("BuddyManager", std::string(cls) + " D UN=\"" + name + "\" UI=3");
    };
    // The list asked for after the greeting.
    client.Feed(entry("S", "carl") + Chunk("BuddyManager", "S D EC=EOS"));
    ASSERT_EQ(client.messages.size(), 2u);
    EXPECT_EQ(client.messages[0], "SearchResult uid=3 uname=carl squelch=true");
    EXPECT_EQ(client.messages[1], "SearchResult EC=8 squelch=true");
    client.Feed(":carl!c@h PRIVMSG #common :spam\r\n:dave!d@h PRIVMSG #common :hi\r\n");
    ASSERT_EQ(client.messages.size(), 3u);
    EXPECT_EQ(client.messages[2], "ChatString from=dave to=#common msg=hi");

    // Squelching dave asks for the list again, silently; carl is no longer on it.
    client.Sender().AddSquelchByName("dave", "");
    // Adding a name sends the change first and the new fetch second, so the list that comes back
    // can already contain dave.
    EXPECT_EQ(client.Sent(), "privmsg BuddyManager :S A UN=\"dave\"\nprivmsg BuddyManager :S G C=1000 Index=0\n");
    EXPECT_TRUE(client.Receiver().SilentRefresh());
    // The stored names are cleared as soon as the fetch is sent, and the coming entries fill the
    // set afresh. That is how carl drops off the list.
    EXPECT_TRUE(client.Receiver().SquelchNames().empty());
    // Four chunks, two messages: the acknowledgement is still shown, the S entry and the S end
    // mark are swallowed, and the end mark closes the silent phase before erin's buddy entry
    // comes.
    client.Feed(Chunk("BuddyManager", "S AA UN=\"dave\" EC=N") + entry("S", "dave") +
                Chunk("BuddyManager", "S D EC=EOS") + entry("B", "erin"));
    EXPECT_FALSE(client.Receiver().SilentRefresh());
    ASSERT_EQ(client.messages.size(), 5u);
    EXPECT_EQ(client.messages[3], "ListAddAck uname=dave");
    EXPECT_EQ(client.messages[4], "SearchResult uid=3 uname=erin");
    client.Feed(":dave!d@h PRIVMSG #common :now quiet\r\n:carl!c@h PRIVMSG #common :back\r\n");
    ASSERT_EQ(client.messages.size(), 6u);
    EXPECT_EQ(client.messages[5], "ChatString from=carl to=#common msg=back");
}

// Fills the ring while nobody takes from it. Lines that no longer fit wait as lines and become
// messages once Pump() makes room, so nothing is lost or reordered.
TEST(Receiver, AFullQueueKeepsLinesWaitingInOrder)
{
    LogCapture log;
    ClientOnPair client;
    client.Greet();
    auto entry = [](int i) { return Chunk("MatchBroker", "M UD UI=" + std::to_string(100 + i)); };
    // Writes straight to the socket, since Feed() would also take the messages off the queue. The
    // ASSERT inside leaves only this lambda, not the test.
    auto write = [&](const std::string &bytes) {
        ASSERT_EQ(platform::SocketWrite(client.server, bytes.data(), bytes.size()), long(bytes.size()));
    };
    // 31 records wait; nobody takes them.
    std::string first;
    for (int i = 0; i < 31; ++i)
        first += entry(i);
    write(first);
    client.Receiver().Poll();
    ASSERT_EQ(client.Receiver().WaitingCount(), 31);
    // One read brings 38 more, the end of a search and a keep-alive: more
    // than the ring holds.
    std::string burst;
    for (int i = 31; i < 69; ++i)
        burst += entry(i);
    burst += Chunk("MatchBroker", "M UD EC=EOS MI=\"os\"");
    burst += "PING :still-there\r\n";
    // The burst has to fit in a single read. Spread over several, reading could stop between them
    // and no line would need to be deferred.
    ASSERT_LT(burst.size(), size_t(COnlineReceiver::kReadSize));
    write(burst);
    // Polling again with a full ring must change nothing: no line is lost, doubled or squeezed in.
    for (int i = 0; i < 20; ++i)
        client.Receiver().Poll();
    // The records are 31, then 38, then the end of the search, 70 in all. With 8 waiting as lines,
    // 62 are in the ring, two short of its size.
    EXPECT_EQ(client.Receiver().WaitingCount(), COnlineReceiver::kRingSize - 2);
    EXPECT_EQ(client.Receiver().DeferredLines(), 8u);
    // The PING is last in the burst, behind the deferred lines, and is answered even so: a
    // keep-alive needs no place in the queue.
    EXPECT_EQ(client.Sent(), "PONG :still-there\r");

    client.Pump();
    ASSERT_EQ(client.messages.size(), 70u);
    for (int i = 0; i < 69; ++i)
        EXPECT_EQ(client.messages[size_t(i)], "SearchResult uid=" + std::to_string(100 + i));
    // Were the end mark to overtake a deferred record, the search would seem finished with results
    // still to come.
    EXPECT_EQ(client.messages[69], "SearchResult EC=8 MI=os");
    EXPECT_EQ(log.Text().find("Full queue"), std::string::npos);
}

// A flood of chat never holds up a game: the chat waits apart, reading
// goes on past it, and the move behind it is handed out first.
TEST(Receiver, AMoveBehindAChatFloodIsTakenFirst)
{
    LogCapture log;
    ClientOnPair client;
    client.Greet();
    const std::string kStart = "rnbqkbnr|pppppppp|8|8|8|8|PPPPPPPP|RNBQKBNR| w KQkq - 0 1";
    // After a prefix of 33 characters, the four-digit number and this text make 977, within the
    // 1019 kept of a line. With line ends, the 150 lines come to 146,850 bytes.
    const std::string line(940, 'w');
    std::string flood;
    for (int i = 0; i < 150; ++i)
        flood += ":guest-0001!g@h PRIVMSG #common :" + std::to_string(1000 + i) + line + "\r\n";
    // Two PDUs for game 17, its start position and then the move e2e4. They sit behind the whole
    // flood, so a reader that stopped at a backlog of chat would not reach them.
    const std::string state = ":GM00000017!gm@srv PRIVMSG me :G S GI=17 MRIG=PB T=30000 T=30000 C=0 P=\"" + kStart +
                              "\"\r\n:GM00000017!gm@srv PRIVMSG me :G G GI=17 M=e2e4 C=0 T=29000 T=30000\r\n";
    // Written from a second thread because this much may not fit in the socket's buffers: the
    // write then waits for the client to read, which the main thread does below.
    std::thread writer([&] {
        const std::string bytes = flood + state;
        EXPECT_EQ(platform::SocketWrite(client.server, bytes.data(), bytes.size()), long(bytes.size()));
    });
    // Everything is read though nobody takes a message meanwhile.
    for (int round = 0; round < 2000 && client.Receiver().WaitingCount() < 2; ++round) {
        // WaitingCount() covers records but not chat, so it reaches 2 only when both updates are
        // in.
        client.Receiver().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Joined before the ASSERT, which may leave the test: destroying a thread that is still
    // joinable ends the process.
    writer.join();
    ASSERT_EQ(client.Receiver().WaitingCount(), 2);
    EXPECT_EQ(client.Receiver().WaitingChatLines(), 150u);

    client.Pump();
    ASSERT_EQ(client.messages.size(), 152u);
    EXPECT_EQ(client.messages[0], "GameUpdate ID=17");
    EXPECT_EQ(client.messages[1], "GameUpdate ID=17");
    EXPECT_EQ(client.connection->FindOrCreateGame(17, false)->count, 1);
    for (size_t i = 0; i < 150; ++i) {
        const std::string start = "ChatString from=guest-0001 to=#common msg=" + std::to_string(1000 + i) + "w";
        EXPECT_EQ(client.messages[i + 2].compare(0, start.size(), start), 0) << i;
    }

    // Chat past the queue's room is dropped, with one line for the run.
    std::string more;
    for (size_t i = 0; i < COnlineReceiver::kMaxChatLines + 40; ++i)
        more += ":guest-0001!g@h PRIVMSG #common :x\r\n";
    std::thread second(
        [&] { EXPECT_EQ(platform::SocketWrite(client.server, more.data(), more.size()), long(more.size())); });
    for (int round = 0; round < 2000 && client.Receiver().DroppedChatLines() < 40; ++round) {
        client.Receiver().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    second.join();
    EXPECT_EQ(client.Receiver().WaitingChatLines(), COnlineReceiver::kMaxChatLines);
    EXPECT_EQ(client.Receiver().DroppedChatLines(), 40u);
    client.Pump();
    // This line finds room again and is delivered as usual. The summary is looked for only after
    // it, when the run of dropped lines is over.
    client.Feed(":anna!a@h PRIVMSG me :after the flood\r\n");
    EXPECT_EQ(client.messages.back(), "ChatString from=anna to=me msg=after the flood");
    EXPECT_NE(log.Text().find("<!>40 chat lines dropped\n"), std::string::npos);
}

// Records go first, yet never starve the chat: one waiting chat line goes
// out after every few records.
TEST(Receiver, RecordsGoFirstWithoutStarvingChat)
{
    ClientOnPair client;
    client.Greet();
    std::string bytes;
    for (int i = 0; i < 3; ++i)
        bytes += ":anna!a@h PRIVMSG me :c" + std::to_string(i) + "\r\n";
    for (int i = 0; i < 20; ++i)
        bytes += Chunk("MatchBroker", "M UD UI=" + std::to_string(i));
    ASSERT_EQ(platform::SocketWrite(client.server, bytes.data(), bytes.size()), long(bytes.size()));
    // 20 is the number of records alone; the three chat lines came before them on the wire and
    // have been read by then.
    for (int round = 0; round < 200 && client.Receiver().WaitingCount() < 20; ++round)
        client.Receiver().Poll();
    std::string order;
    // Pops one by one instead of using Pump(), to see the order in which the receiver itself
    // picks. A null pointer means that nothing is left.
    while (Message *m = client.Receiver().PopMessage())
        order += m->message_code == Message::ChatString ? 'c' : 'r';
    // A chat line goes out after eight records in a row, twice; the third follows after only four,
    // because no record is left: 8 + 8 + 4 make the 20.
    EXPECT_EQ(order, "rrrrrrrrcrrrrrrrrcrrrrc");
}

TEST(Receiver, ServerInputIsBounded)
{
    LogCapture log;
    ClientOnPair client;
    client.Sender().Login(false, "me", "pw");
    // A message of the day that never ends is kept to its cap.
    std::string motd;
    for (int i = 0; i < 40; ++i)
        motd += ":srv 372 me :" + std::string(900, 'm') + "\r\n";
    client.Feed(":srv 375 me :-\r\n" + motd + ":srv 376 me :End\r\n");
    ASSERT_GE(client.raw.size(), 2u);
    // The allowance of 32 covers what the summary puts before the text: "MessageOfTheDay s=" is 18
    // characters.
    EXPECT_LE(client.messages[1].size(), COnlineReceiver::kMaxMotd + 32);
    EXPECT_NE(log.Text().find("<!>Message of the day too long"), std::string::npos);

    // A PDU that never ends is cut and dropped; the next one still counts.
    std::string chunks;
    // Each chunk adds 109 characters once its continuation mark is gone, so 200 of them make
    // 21,800; the limit of 16,384 is passed at the 151st.
    for (int i = 0; i < 200; ++i)
        chunks += Chunk("MatchBroker", "M UD UN=\"" + std::string(100, 'x') + "\\");
    // Without a mark, this chunk ends the oversized PDU. The receiver has to skip up to here, or
    // it would take the leftover pieces for PDUs of their own.
    chunks += Chunk("MatchBroker", "\"");
    chunks += Chunk("MatchBroker", "M CA CI=5");
    client.messages.clear();
    client.Feed(chunks);
    EXPECT_EQ(client.messages, std::vector<std::string>{"ChallengeAck cid=5"});
    EXPECT_NE(log.Text().find("<!>PDU from MatchBroker longer than 16384 characters dropped"), std::string::npos);
}

TEST(Receiver, TheServerClosing)
{
    LogCapture log;
    ClientOnPair client;
    client.Greet();
    client.Feed(":anna!a@h PRIVMSG me :last words\r\n");
    platform::SocketClose(client.server);
    // The system may give the closed descriptor's number out again, so the fixture must not keep
    // hold of it.
    client.server = -1;
    client.Pump();
    // At the end of the stream the connection drops its socket by itself, and GetSocket() returns
    // null from then on.
    EXPECT_EQ(client.connection->GetState(), kNotOperational);
    EXPECT_EQ(client.connection->GetSocket(), nullptr);
    EXPECT_EQ(client.messages, std::vector<std::string>{"ChatString from=anna to=me msg=last words"});
    EXPECT_NE(log.Text().find("<0>Connection terminated by server\n"), std::string::npos);
    // Without a socket nothing is sent and nothing breaks.
    client.Sender().SendChannelText("#common", "anyone?");
    client.Sender().GetBuddyList(0, 100, "bs");
    EXPECT_EQ(client.Receiver().Poll(), 0);
}

// A server too slow for what the client sends: a write that times out
// keeps the rest of its line, which goes before anything sent later, so
// the server never sees half a line glued to the next one; a backlog past
// its bound closes the connection instead of growing.
TEST(Receiver, ASlowServerGetsWholeLinesInOrder)
{
    // The time-outs are set on the class, not on one socket, so the destructor puts the third back
    // to 5000 however the test is left.
    struct ShortSendTimeout {
        ShortSendTimeout() { CTcpSocket::SetTimeouts(10000, 15000, 50); }
        ~ShortSendTimeout() { CTcpSocket::SetTimeouts(10000, 15000, 5000); }
    } timeouts;
    LogCapture log;
    {
        ClientOnPair client;
        const std::string first = "privmsg bert :" + std::string(1 << 20, 'x') + "\n";
        const std::string second = "privmsg bert :after\n";
        // Nobody reads yet: the first write stops part way, after its time-out.
        EXPECT_TRUE(client.connection->Send(first));
        // Send() also returns true for a line it has only queued. Written directly, this one would
        // land in the middle of the first.
        EXPECT_TRUE(client.connection->Send(second));
        // Only the server thread touches this string until it is joined, so it needs no lock; the
        // flag is atomic because both threads use it meanwhile.
        std::string seen;
        std::atomic<bool> done{false};
        std::thread server([&] {
            char buffer[65536];
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (seen.size() < first.size() + second.size() && std::chrono::steady_clock::now() < end) {
                if (!platform::WaitReadable(client.server, 20))
                    continue;
                const long n = platform::SocketRead(client.server, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                seen.append(buffer, size_t(n));
            }
            // Reached on each way out of the loop, the deadline and a closed socket included;
            // otherwise the main thread would loop for ever.
            done = true;
        });
        while (!done) {
            client.connection->SendUnsent();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        server.join();
        // Compared inside EXPECT_TRUE, with the sizes as the message, because EXPECT_EQ would
        // print megabytes of text on failure.
        EXPECT_TRUE(seen == first + second) << seen.size() << " bytes of " << first.size() + second.size();
        EXPECT_EQ(client.connection->GetState(), kConnected);
    }
    {
        ClientOnPair client;
        const std::string line = "privmsg bert :" + std::string(1 << 20, 'x') + "\n";
        int sends = 0;
        // The count goes up only for a line that was accepted. Nobody reads here, so the backlog
        // grows by about 1 MiB a turn until Send() returns false; 20 merely stops the loop.
        while (client.connection->Send(line) && ++sends < 20) {
        }
        EXPECT_LT(sends, 20);
        EXPECT_EQ(client.connection->GetSocket(), nullptr);
        EXPECT_NE(log.Text().find("The server takes no more of what is sent"), std::string::npos);
    }
}

// Leaving with the server's lines unread, the client ends its connection
// in order: the server reads the last request and then the end. Closed at
// once, the connection would be reset, and a server that writes to it
// before it reads again loses the request.
TEST(Receiver, TheServerReadsTheLastRequestAndThenAnOrderlyEnd)
{
    // A real TCP connection, because the reset in question is TCP's doing. Port 0 lets the system
    // pick a free port.
    const int listener = platform::TcpListen("127.0.0.1", 0);
    ASSERT_GE(listener, 0);
    auto connection = std::make_unique<COnlineConnection>("127.0.0.1", platform::LocalPort(listener));
    ASSERT_EQ(connection->GetState(), kConnected);
    ASSERT_TRUE(platform::WaitReadable(listener, 2000));
    const int server = platform::TcpAccept(listener);
    ASSERT_GE(server, 0);
    const std::string update = ":GM00000007!svc@srv PRIVMSG me :G U GID=7 TW=29900 TB=30000\r\n";
    ASSERT_EQ(platform::SocketWrite(server, update.data(), update.size()), long(update.size()));
    // Waits for the update without reading it. Closing a TCP socket with unread data in it is what
    // provokes the reset, so without this wait the test might prove nothing.
    ASSERT_TRUE(platform::WaitReadable(connection->GetSocket()->Handle(), 2000)) << "the update came, unread";
    const std::string request = "PRIVMSG GM00000007 :G R=Adjourn GID=7 C=12\r\n";
    ASSERT_TRUE(connection->Send(request));

    // The server reads until the client's end and then closes, as the
    // development server does.
    std::string read;
    // Starts at neither 0, an orderly end, nor a negative value, an error, so a loop that merely
    // times out fails the check too.
    long end = 1;
    int endError = 0;
    std::thread serverSide([&] {
        char buffer[4096];
        while (platform::WaitReadable(server, 5000)) {
            const long n = platform::SocketRead(server, buffer, sizeof buffer);
            if (n <= 0) {
                end = n;
                // errno belongs to this thread and later calls may overwrite it, so it is kept for
                // the message at the end.
                endError = errno;
                break;
            }
            read.append(buffer, size_t(n));
        }
        platform::SocketClose(server);
    });
    // The server already runs on its own thread, so it can read and close while the destructor is
    // at work.
    connection.reset();
    serverSide.join();
    platform::SocketClose(listener);
    EXPECT_EQ(read, request);
    EXPECT_EQ(end, 0) << "the connection was reset: " << std::strerror(endError);
}

// Interleaves two connections to show that half lines, half PDUs and queues belong to each client
// and not to the process.
TEST(Receiver, TwoClientsInOneProcess)
{
    ClientOnPair a, b;
    a.Greet("anna");
    b.Greet("bert");
    auto write = [](int fd, const std::string &bytes) {
        ASSERT_EQ(platform::SocketWrite(fd, bytes.data(), bytes.size()), long(bytes.size()));
    };
    // Each gets half a line, then a's PDU starts before b's whole PDU comes.
    write(a.server, ":x!x@h PRIVMSG anna :for a");
    write(b.server, ":y!y@h PRIVMSG bert :for b");
    a.Pump();
    b.Pump();
    a.Feed("nna\r\n:MatchBroker!m@s PRIVMSG anna :M CA \\\r\n");
    b.Feed("ert\r\n:MatchBroker!m@s PRIVMSG bert :M CA CI=9\r\n");
    // "M CA " and "CI=7" join into one PDU. With a shared buffer, b's chunk in between would have
    // been glued to a's first one.
    a.Feed(":MatchBroker!m@s PRIVMSG anna :CI=7\r\n");
    // a's chat came while its PDU was still open, so it went out before the record. The
    // parentheses round the vector keep the macro from splitting at its commas.
    EXPECT_EQ(a.messages, (std::vector<std::string>{"ChatString from=x to=anna msg=for anna", "ChallengeAck cid=7"}));
    // b's chat line and PDU came in one read: the record goes first.
    EXPECT_EQ(b.messages, (std::vector<std::string>{"ChallengeAck cid=9", "ChatString from=y to=bert msg=for bert"}));
}

// A refused guest name makes the client connect anew and try another; the
// rest of what the old connection sent is never handled.
TEST(Receiver, GuestNameRetriesOnAFreshConnection)
{
    int listener = platform::TcpListen("127.0.0.1", 0);
    ASSERT_GE(listener, 0);
    COnlineConnection connection("127.0.0.1", platform::LocalPort(listener));
    ASSERT_EQ(connection.GetState(), kConnected);
    ASSERT_TRUE(platform::WaitReadable(listener, 5000));
    int server = platform::TcpAccept(listener);
    connection.Sender().Login(true, "", "");

    // Reads the login lines, up to the end of the "user" line.
    auto readAll = [](int fd) {
        std::string out;
        char buffer[512];
        // back() is reached only once "user " has been found, so the string is not empty then. The
        // line end is waited for too, as a read may stop inside the line.
        while (!(out.find("user ") != std::string::npos && out.back() == '\n') && platform::WaitReadable(fd, 5000)) {
            long n = platform::SocketRead(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, size_t(n));
        }
        return out;
    };
    std::string first = readAll(server);
    EXPECT_EQ(first.find("pass"), std::string::npos);
    std::vector<std::string> names{connection.Receiver().LoginName()};
    std::vector<Message> seen;

    for (int refusal = 1; refusal <= 6; ++refusal) {
        std::string reply = ":srv 433 * " + names.back() + " :Nickname is already in use\r\n";
        // These two lines would complete the login and deliver a chat message if the client went
        // on with the old connection's bytes.
        if (refusal <= 5)
            reply += ":srv 376 x :End\r\n:anna!a@h PRIVMSG x :stale\r\n";
        ASSERT_EQ(platform::SocketWrite(server, reply.data(), reply.size()), long(reply.size()));
        // The client reconnects inside Poll(), before the test accepts: for a listening socket the
        // system completes the connection on its own.
        for (int i = 0; i < 50; ++i) {
            connection.Receiver().Poll();
            while (Message *m = connection.Receiver().PopMessage())
                seen.push_back(*m);
        }
        if (refusal <= 5) {
            // The old connection is gone; a new one carries a new guest name.
            ASSERT_TRUE(platform::WaitReadable(listener, 5000)) << refusal;
            platform::SocketClose(server);
            server = platform::TcpAccept(listener);
            std::string login = readAll(server);
            // Kept for the next round, whose refusal has to carry the guest name now in use.
            names.push_back(connection.Receiver().LoginName());
            EXPECT_NE(login.find("nick " + names.back() + "\n"), std::string::npos) << login;
            EXPECT_TRUE(seen.empty()) << Summary(seen.front());
            EXPECT_EQ(connection.GetState(), kConnected);
        }
    }
    // The sixth refusal in a row is an error; nothing of the stale lines counted.
    ASSERT_EQ(seen.size(), 1u);
    // This is the only message of the six rounds, so the five retries happened without telling the
    // caller.
    EXPECT_EQ(seen[0].message_code, Message::Error);
    EXPECT_EQ(seen[0].ErrorCode, ErrorLoginFailed);
    platform::SocketClose(server);
    platform::SocketClose(listener);
}
