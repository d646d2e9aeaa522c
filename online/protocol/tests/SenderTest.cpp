// Every request as the line it becomes on the wire (written by hand), the
// cutting of long PDUs into chunks, and the lines that carry chat.

#include "online/protocol/LineEscaper.h"
#include "online/protocol/tests/ClientFixture.h"
#include "online/protocol/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// One request and the exact bytes it must put on the socket. An empty wire string means that the
// request is refused and nothing is sent.
struct WireRequest {
    const char *what;
    std::function<void(COnlineSender &)> send;
    const char *wire;
};

// The base for both user searches. With the range at 0 to 9999 and no rating type set, the line
// carries neither Rating nor RT.
UserCriteria OnlineUsers()
{
    UserCriteria c;
    c.rrange = {0, 9999};
    c.cmask = CM_OnlineOnly;
    return c;
}

} // namespace

// Compares the whole output of each request. An empty MI is left out, while the user and game
// searches still send an empty UN. Chat text is treated more mildly than names: a CR LF inside it
// becomes two blanks, but a name with a blank or a line end stops the whole line.
TEST(Sender, EveryRequestOnTheWire)
{
    const WireRequest requests[] = {
        {"user search", [](COnlineSender &s) { s.SearchUsers(OnlineUsers(), 0, 1000, "os"); },
         "privmsg MatchBroker :M US C=1000 CM=262144 GI=-1 UI=-1 US=U UN=\"\" MI=\"os\" Index=0\n"},
        {"user search by rating",
         [](COnlineSender &s) {
             // Starts from the same criteria, so the differences on the wire come from the fields
             // set here: two Rating fields for 1200 and 1800, RT=B and US=I.
             UserCriteria c = OnlineUsers();
             c.rtype = RT_Blitz;
             c.rrange = {1200, 1800};
             c.ustatus = US_Idle;
             s.SearchUsers(c, 5, 10, "");
         },
         "privmsg MatchBroker :M US C=10 CM=262144 GI=-1 Rating=1200 Rating=1800 UI=-1 RT=B US=I UN=\"\" Index=5\n"},
        {"profile", [](COnlineSender &s) { s.GetUserExtendedData("anna", "edl"); },
         "privmsg MatchBroker :M UGED UN=\"anna\" MI=\"edl\"\n"},
        {"buddies", [](COnlineSender &s) { s.GetBuddyList(0, 100, "bs"); },
         "privmsg BuddyManager :B G C=100 MI=\"bs\" Index=0\n"},
        {"add a buddy", [](COnlineSender &s) { s.AddBuddyByName("carl", ""); },
         "privmsg BuddyManager :B A UN=\"carl\"\n"},
        {"remove a buddy", [](COnlineSender &s) { s.RemoveBuddyByName("carl", ""); },
         "privmsg BuddyManager :B R UN=\"carl\"\n"},
        {"squelches", [](COnlineSender &s) { s.GetSquelchList(0, 100, "ss"); },
         "privmsg BuddyManager :S G C=100 MI=\"ss\" Index=0\n"},
        {"squelch someone", [](COnlineSender &s) { s.AddSquelchByName("dave", ""); },
         "privmsg BuddyManager :S A UN=\"dave\"\nprivmsg BuddyManager :S G C=1000 Index=0\n"},
        {"unsquelch", [](COnlineSender &s) { s.RemoveSquelchByName("dave", ""); },
         "privmsg BuddyManager :S R UN=\"dave\"\nprivmsg BuddyManager :S G C=1000 Index=0\n"},
        {"adjourned games",
         [](COnlineSender &s) {
             GameCriteria c;
             c.gs = GS_Adjourned;
             c.uname = "anna";
             c.rrange = {0, 10000};
             // The flags are combined into one number, here 200704 = 131072 + 65536 + 4096.
             c.cmask = CM_WhiteOnly | CM_BlackOnly | CM_Adjourned;
             s.SearchGames(c, 0, 100, "sv");
         },
         "privmsg MatchBroker :M GS C=100 CM=200704 GI=-1 UI=-1 Variant=U UN=\"anna\" MI=\"sv\" GS=A Index=0\n"},
        {"games by time control",
         [](COnlineSender &s) {
             GameCriteria c;
             c.gs = GS_Playing;
             // Goes out as "5 0": the first figure is divided by 6000 and the second by 100, as
             // the seek below shows, where 300 becomes 3.
             c.tcontrol = {30000, 0};
             c.rtype = RT_Standard;
             c.rrange = {1000, 2000};
             s.SearchGames(c, 0, 100, "pl");
         },
         "privmsg MatchBroker :M GS TC=\"5 0\" C=100 CM=0 GI=-1 Rating=1000 Rating=2000 UI=-1 RT=S Variant=U "
         "UN=\"\" MI=\"pl\" GS=P Index=0\n"},
        {"post a seek",
         [](COnlineSender &s) {
             Advertisement a;
             a.aid = 2;
             a.variant = V_Standard;
             a.tcontrol = {30000, 300};
             a.mrig = MRIG_WillBeRandomColor;
             a.rtype = RT_Blitz;
             a.rrange = {1400, 1800};
             a.cmask = CM_Rated;
             a.rating_advertiser = 1600; // not sent
             s.PostAdvertisement(a, "");
         },
         "privmsg MatchBroker :M AP TC=\"5 3\" AI=2 CM=256 Rating=1400 Rating=1800 MRIG=WBRC RT=B Variant=S\n"},
        {"cancel a seek", [](COnlineSender &s) { s.CancelAdvertisement(7, ""); },
         "privmsg MatchBroker :M ACTION AI=7 A=CA\n"},
        {"seek search", [](COnlineSender &s) { s.SearchAdvertisements(Advertisement(), 0, 25, ""); },
         "privmsg MatchBroker :M AS AI=-1 C=25 CM=0 UI=-1 MRIG=U Variant=U Index=0\n"},
        {"challenge",
         [](COnlineSender &s) {
             Challenge c;
             c.cid = 1;
             // The challenger's own name does not go out; UN carries the opponent's.
             c.uname = "anna";
             c.uname_opponent = "bert";
             c.variant = V_Standard;
             c.tcontrol = {30000, 300};
             c.mrig = MRIG_WillBeWhite;
             c.cmask = CM_WhiteOnly | CM_Viewable | CM_Rated;
             // Spelled out in full on the wire, since RT=B already stands for Blitz.
             c.rtype = RT_Bullet;
             s.SendChallenge(c, "");
         },
         "privmsg MatchBroker :M C TC=\"5 3\" CI=1 CM=66816 MRIG=WBW RT=Bullet Variant=S UN=\"bert\"\n"},
        {"withdraw a challenge", [](COnlineSender &s) { s.CancelChallenge(3, ""); },
         "privmsg MatchBroker :M ACTION CI=3 A=CC\n"},
        {"accept a challenge",
         [](COnlineSender &s) {
             Challenge c;
             c.cid = 12;
             c.uname_opponent = "bert";
             s.AcceptChallenge(c, "ChalAcc");
         },
         "privmsg MatchBroker :M ACTION CI=12 UN=\"bert\" MI=\"ChalAcc\" A=AC\n"},
        {"decline a challenge", [](COnlineSender &s) { s.DeclineChallenge("bert", 12, "busy, sorry", ""); },
         "privmsg MatchBroker :M ACTION CI=12 I=\"busy, sorry\" UN=\"bert\" A=DC\n"},
        {"accept a seek", [](COnlineSender &s) { s.AcceptAdvertisement("carl", 9, ""); },
         "privmsg MatchBroker :M ACTION AI=9 UN=\"carl\" A=AA\n"},
        {"patches", [](COnlineSender &s) { s.RequestPatches("1.10.0.0", "", "VornalChess", 0, 10, "PATCHAPP"); },
         "privmsg PatchManager :P G C=10 V=\"1.10.0.0\" VT=\"\" AN=\"VornalChess\" MI=\"PATCHAPP\" Index=0\n"},
        {"game channels", [](COnlineSender &s) { s.JoinGameChannels(17); },
         "join #GA00000017\njoin #GD00000017\njoin #GW00000017\n"},
        {"leave game channels", [](COnlineSender &s) { s.PartGameChannels(17); },
         "part #GA00000017\npart #GD00000017\npart #GW00000017\n"},
        {"chat", [](COnlineSender &s) { s.SendChannelText("#common", "hello: all"); }, "privmsg #common :hello: all\n"},
        {"private chat cannot add lines", [](COnlineSender &s) { s.SendUserText("anna", "hi\r\nQUIT :bye"); },
         "privmsg anna :hi  QUIT :bye\n"},
        {"no chat to a name with a blank", [](COnlineSender &s) { s.SendUserText("an na", "hi"); }, ""},
        {"no chat to a name with a line end", [](COnlineSender &s) { s.SendUserText("anna\nQUIT", "hi"); }, ""},
        {"no chat to an overlong name", [](COnlineSender &s) { s.SendUserText(std::string(118, 'a'), "hi"); }, ""},
        {"a raw line", [](COnlineSender &s) { s.SendRawLine("part #GD00000017\n"); }, "part #GD00000017\n"},
        {"no raw line with a line inside", [](COnlineSender &s) { s.SendRawLine("part #a\nquit\n"); }, ""},
        {"a name from the server cannot add fields",
         [](COnlineSender &s) {
             Challenge c;
             c.cid = 1;
             // Put in as it is, the quote would close UN and the rest would read as a second CI
             // field. The request is dropped as a whole, not escaped.
             c.uname_opponent = "bert\" CI=\"99";
             s.AcceptChallenge(c, "");
         },
         ""},
    };
    for (const WireRequest &r : requests) {
        // A new client keeps the bytes of one row out of the next. It is not greeted, so the lines
        // a login triggers do not mix with the request.
        ClientOnPair client;
        r.send(client.Sender());
        EXPECT_EQ(client.Sent(), r.wire) << r.what;
    }
}

// A PDU is logged twice, as its text and as the line that carries it, while chat and channel lines
// are logged once. The whole log is compared, so the spelling counts as well: RAW for a PDU's
// line, Raw for the others.
TEST(Sender, LogsWhatGoesOut)
{
    LogCapture log;
    ClientOnPair client;
    client.Sender().GetBuddyList(0, 100, "bs");
    client.Sender().SendUserText("anna", "hi");
    client.Sender().JoinGameChannels(3);
    EXPECT_EQ(log.Text(), "PDU OUT >B G C=100 MI=\"bs\" Index=0\n"
                          "RAW OUT >privmsg BuddyManager :B G C=100 MI=\"bs\" Index=0\n"
                          "Raw OUT >privmsg anna :hi\n"
                          "Raw OUT >join #GA00000003\nRaw OUT >join #GD00000003\nRaw OUT >join #GW00000003\n");
}

// Cuts texts with one escaper and joins them with another. A chunk is closed once it holds at
// least 126 characters and text still follows; the mark comes on top. A full chunk is thus 127
// long, or 128 when an escape pair straddles the edge.
TEST(LineEscaper, ChunksOf128AtMost)
{
    struct Case {
        std::string text;
        std::vector<size_t> lengths; // of each chunk, continuation mark included
    };
    const std::string a125(125, 'a');
    // 126 characters fit without a mark; with 127, the first chunk takes 126 and the mark, leaving
    // 1. For 400, three chunks carry 378 and the last has 22. Empty text still yields one chunk,
    // of length 0.
    const Case cases[] = {
        {"", {0}},
        {a125, {125}},
        {a125 + "b", {126}},
        {a125 + "bc", {127, 1}},
        {a125 + "bcd", {127, 2}},
        {a125 + "\tb", {128, 1}}, // the escape pair stays whole: 125 + 2 + mark
        {std::string(124, 'a') + "\t", {126}},
        {std::string(124, 'a') + "\tb", {127, 1}},
        {std::string(400, 'x'), {127, 127, 127, 22}},
    };
    for (const Case &c : cases) {
        CLineEscaper out;
        out.SetText(c.text);
        std::vector<size_t> lengths;
        std::string chunk;
        CLineEscaper in;
        bool more = true;
        while (more) {
            more = out.NextChunk(chunk);
            lengths.push_back(chunk.size());
            EXPECT_LE(chunk.size(), size_t(CLineEscaper::kLimit));
            // Both sides have to agree after each chunk: AddChunk() can tell only from the closing
            // mark whether more is coming, while NextChunk() knows what text is left.
            EXPECT_EQ(in.AddChunk(chunk), more) << chunk;
        }
        EXPECT_EQ(lengths, c.lengths) << c.text.size();
        std::string joined;
        in.TakeText(joined);
        EXPECT_EQ(joined, c.text);
    }

    // Every control the line cannot carry is escaped, and comes back.
    CLineEscaper out, in;
    out.SetText("a\tb\nc\rd\\e");
    std::string chunk;
    EXPECT_FALSE(out.NextChunk(chunk));
    EXPECT_EQ(chunk, "a\\tb\\nc\\rd\\\\e");
    EXPECT_FALSE(in.AddChunk(chunk));
    std::string joined;
    in.TakeText(joined);
    EXPECT_EQ(joined, "a\tb\nc\rd\\e");

    // A chunk ending in two backslashes is complete; in three, it goes on.
    EXPECT_FALSE(in.AddChunk("x\\\\"));
    // Taking the text also leaves the escaper ready for the next one, which the steps after this
    // rely on.
    in.TakeText(joined);
    EXPECT_EQ(joined, "x\\");
    EXPECT_TRUE(in.AddChunk("y\\\\\\"));
    // The pair of a backslash and q is no known escape and comes through unchanged, backslash
    // included.
    EXPECT_FALSE(in.AddChunk("z\\q"));
    in.TakeText(joined);
    EXPECT_EQ(joined, "y\\z\\q");
}

// Checks the cutting through the sender: a PDU too long for one chunk becomes two complete chat
// lines, each with its own prefix, and joins again to the same text.
TEST(Sender, ALongPduGoesOutInChunks)
{
    ClientOnPair client;
    // 140 characters of text with a TAB right where the first chunk ends.
    std::string reason(96, 'r');
    reason += '\t';
    reason += std::string(40, 's');
    client.Sender().DeclineChallenge("bert", 12, reason, "");
    std::string sent = client.Sent();
    // "M ACTION CI=12 I=\"" is 18 characters, so the TAB is the 115th; both
    // chunk lines go to the broker, the first ending with the mark.
    size_t split = sent.find('\n');
    ASSERT_NE(split, std::string::npos);
    std::string first = sent.substr(0, split), second = sent.substr(split + 1);
    EXPECT_EQ(first.compare(0, 22, "privmsg MatchBroker :M"), 0);
    // By the chunk rule, this line holds the 18 characters before the text, 96 r's, the tab as two
    // characters and 10 s's, 126 in all, and then the mark.
    EXPECT_EQ(first.back(), '\\');
    EXPECT_EQ(second.compare(0, 21, "privmsg MatchBroker :"), 0);
    CLineEscaper in;
    EXPECT_TRUE(in.AddChunk(first.substr(21)));
    // The prefix "privmsg MatchBroker :" is 21 characters and this piece still has its line feed,
    // so 22 come off its size. The false result says that two chunks were enough.
    EXPECT_FALSE(in.AddChunk(second.substr(21, second.size() - 22)));
    std::string joined;
    in.TakeText(joined);
    EXPECT_EQ(joined, "M ACTION CI=12 I=\"" + reason + "\" UN=\"bert\" A=DC");
}
