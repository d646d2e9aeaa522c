// A game driven by its service nick: full states, histories, moves both
// ways, results, requests and takebacks, against the game's record.

#include "online/protocol/tests/ClientFixture.h"
#include "online/protocol/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Ranks run from the eighth down to the first, each closed by '|', and then come the FEN fields:
// side to move, castling, en passant square, halfmove clock, move number. The tests expect the ply
// count to follow from the last field and the side: move 1 with White to move is 0, move 2 with
// White to move is 2.
const char *kStart = "rnbqkbnr|pppppppp|8|8|8|8|PPPPPPPP|RNBQKBNR| w KQkq - 0 1";
// The e6 field counts when a history is replayed against this position. The same board with '-' in
// its place is a different position and makes the history fail.
const char *kAfterE4E5 = "rnbqkbnr|pppp1ppp|8|4p3|4P3|8|PPPP1PPP|RNBQKBNR| w KQkq e6 0 2";

// Wraps one record as a private message from game 17's service nick. The closing CRLF makes each
// result a full line, so several can be joined and fed in one go.
std::string Game(const std::string &text) { return ":GM00000017!gm@srv PRIVMSG me :" + text + "\r\n"; }

// Paired tags give White's value first and Black's second. C stays 0 for every position, so a test
// that expects another count shows that it was worked out from the position. The extra text goes
// after P, so a tag given there can be a further one of its kind, such as a third T.
std::string State(const char *role, const char *position, const std::string &extra = "")
{
    return Game(
        std::string("G S GI=17 Variant=S MRIG=") + role +
        " RT=B TC=\"5 3\" UL=\"anna\" UL=\"bert\" UI=1 UI=2 Rating=1500 Rating=1400 T=30000 T=30000 C=0 CM=1280 P=\"" +
        position + "\"" + extra);
}

// Tests feed server lines to the client and then look at three places: the text sent back, the
// messages raised for the view, and the record of game 17. Sent() hands over what was written
// since its last call, so a bare call discards earlier output, while messages pile up until a test
// clears them.
class GameUpdates : public ::testing::Test {
protected:
    void SetUp() override { client.Greet(); }
    // Passing false means a lookup never creates the game, so a test cannot bring into being the
    // record it is checking for. Without such a game the result is null.
    GameState *Record() { return client.connection->FindOrCreateGame(17, false); }
    // Puts the history on one line, each move with its stored clock and a trailing space, as in
    // "e2e4@29000 e7e5@28000 ". It dereferences the record, so game 17 must exist.
    std::string Moves()
    {
        std::string s;
        for (const MoveEntry &e : Record()->history.moves)
            s += std::string(e.move.text) + "@" + std::to_string(e.time) + " ";
        return s;
    }

    ClientOnPair client;
};

} // namespace

TEST_F(GameUpdates, AFullStateStartsAGame)
{
    client.Feed(State("PW", kStart));
    EXPECT_EQ(client.messages, std::vector<std::string>{"GameUpdate ID=17"});
    // Checked before the comparison below, which would also hold if the message and the lookup
    // were both null.
    ASSERT_NE(client.raw[0].message_data, nullptr);
    EXPECT_EQ(client.raw[0].message_data, Record());
    // The join goes to the game's GD channel, whose eight digits match those of the GM nick. It is
    // sent for the first state only.
    EXPECT_EQ(client.Sent(), "join #GD00000017\n");
    GameState &g = *Record();
    EXPECT_EQ(g.gid, 17);
    EXPECT_EQ(g.mrig, MRIG_PlayingWhite);
    EXPECT_EQ(g.rtype, RT_Blitz);
    // Clocks are in hundredths of a second: TC="5 3" is 5 minutes, 5 * 60 * 100 = 30000, plus 3
    // seconds, 3 * 100 = 300.
    EXPECT_EQ(g.tcontrol.base, 30000);
    EXPECT_EQ(g.tcontrol.increment, 300);
    EXPECT_EQ(g.ul_white + "/" + g.ul_black, "anna/bert");
    EXPECT_EQ(g.uid_black, 2);
    EXPECT_EQ(g.rating_white, 1500);
    EXPECT_EQ(g.rating_black, 1400);
    EXPECT_EQ(g.cmask, CM_Rated | CM_Viewable) << "a rated game";
    // No SOP tag was sent, so the state follows from the role and the side to move: we play White
    // and White is to move.
    EXPECT_EQ(g.sop, SOP_Go);
    EXPECT_EQ(g.count, 0);
    EXPECT_EQ(g.history.state, MoveHistory::kUnknown);

    // A second state of the same game joins nothing.
    client.Feed(State("PW", kAfterE4E5, " SOP=W"));
    EXPECT_EQ(client.Sent(), "");
    // The position alone would give SOP_Go here, as White is again to move. The explicit SOP=W
    // wins.
    EXPECT_EQ(Record()->sop, SOP_Wait);
    EXPECT_EQ(Record()->count, 2);
}

TEST_F(GameUpdates, AHistoryIsTakenOnlyWhenItReplaysToThePosition)
{
    // Each move brings two clocks, White's and Black's after it. The history keeps the clock of
    // the side that moved: 29000 from the first pair for e2e4, 28000 from the second pair for
    // e7e5.
    const std::string history = Game("G H GI=17 M=e2e4 M=e7e5 T=29000 T=30000 T=29000 T=28000");
    // The history comes before its state and is held until the state arrives, because only the
    // state's position can confirm it.
    client.Feed(history + State("PB", kAfterE4E5));
    EXPECT_EQ(Moves(), "e2e4@29000 e7e5@28000 ");
    EXPECT_EQ(Record()->history.state, MoveHistory::kComplete);
    EXPECT_STREQ(Record()->last_move.text, "e7e5");
    EXPECT_EQ(Record()->sop, SOP_Wait);

    // The same history against another position is dropped.
    client.Feed(history + State("PB", "rnbqkbnr|pppp1ppp|8|4p3|4P3|8|PPPP1PPP|RNBQKBNR| w KQkq - 0 2"));
    EXPECT_EQ(Moves(), "");
    EXPECT_EQ(Record()->history.state, MoveHistory::kUnknown);
    EXPECT_TRUE(Record()->last_move.IsEmpty());

    // A chunk whose clocks do not pair with its moves spoils the history.
    client.Feed(Game("G H GI=17 M=e2e4 T=29000") +
                State("PB", "rnbqkbnr|pppppppp|8|8|4P3|8|PPPP1PPP|RNBQKBNR| b KQkq e3 0 1"));
    EXPECT_EQ(Moves(), "");
    // The state itself is still taken without its history: move 1 with Black to move gives a count
    // of 1.
    EXPECT_EQ(Record()->count, 1);
}

TEST_F(GameUpdates, MovesBothWaysWithTheirClocks)
{
    client.Feed(State("PW", kStart));
    // Discards the join, so that the next check sees only the move.
    client.Sent();
    CoordMove move = MakeCoordMove("e2e4");
    // 29500 is our clock before the increment. With the 300 of TC="5 3" it goes out, and into the
    // history, as 29800.
    ASSERT_EQ(client.Sender().SendMove(17, 29500, move, ""), Record());
    // White's clock gets the increment; C is the count before the move.
    EXPECT_EQ(client.Sent(), "privmsg GM00000017 :G M M=e2e4 C=0 GI=17 T=29800 T=30000\n");
    // The move is in the record at once, but the state stays SOP_MoveSent until the server's echo
    // turns it into SOP_Wait.
    EXPECT_EQ(Record()->sop, SOP_MoveSent);
    EXPECT_EQ(Record()->count, 1);
    EXPECT_EQ(Moves(), "e2e4@29800 ");

    // The echo of our own move takes only the clocks.
    client.Feed(Game("G W GI=17 M=e2e4 C=0 T=29750 T=30000"));
    EXPECT_EQ(Moves(), "e2e4@29800 ");
    EXPECT_EQ(Record()->sop, SOP_Wait);
    EXPECT_EQ(Record()->time_white, 29750);

    // The opponent's move.
    client.Feed(Game("G G GI=17 M=e7e5 C=1 T=29750 T=29100"));
    EXPECT_EQ(Moves(), "e2e4@29800 e7e5@29100 ");
    EXPECT_EQ(Record()->sop, SOP_Go);
    EXPECT_EQ(Record()->count, 2);
    EXPECT_STREQ(Record()->last_move.text, "e7e5");
    // One each for the state, the echo and the opponent's move. Sending a move ourselves raises
    // none.
    EXPECT_EQ(client.messages.size(), 3u);

    // A move the position refuses sends nothing and changes nothing.
    CoordMove bad = MakeCoordMove("e4e5");
    EXPECT_EQ(client.Sender().SendMove(17, 29000, bad, ""), nullptr);
    EXPECT_EQ(client.Sent(), "");
    EXPECT_EQ(Record()->count, 2);
    EXPECT_EQ(Record()->time_white, 29750);
    // Nor does a move in a game we do not have.
    EXPECT_EQ(client.Sender().SendMove(18, 29000, move, ""), nullptr);
}

TEST_F(GameUpdates, AsBlackTheIncrementGoesToBlacksClock)
{
    client.Feed(State("PB", "rnbqkbnr|pppppppp|8|8|4P3|8|PPPP1PPP|RNBQKBNR| b KQkq e3 0 1"));
    client.Sent();
    // The promotion letter makes no sense for a pawn going to c5. SendMove strips it from the
    // caller's own move, so the text is checked after the call.
    CoordMove move = MakeCoordMove("c7c5q");
    ASSERT_NE(client.Sender().SendMove(17, 30000, move, ""), nullptr);
    EXPECT_STREQ(move.text, "c7c5");
    // The increment lands on the second clock, 30000 + 300 = 30300, and White's goes out
    // unchanged.
    EXPECT_EQ(client.Sent(), "privmsg GM00000017 :G M M=c7c5 C=1 GI=17 T=30000 T=30300\n");
    EXPECT_EQ(Record()->time_black, 30300);
    EXPECT_EQ(Moves(), "c7c5@30300 ");
}

// An update that cannot be applied is answered with a request, R=R, that carries the record's
// count and clocks. The view hears nothing and the history keeps its two moves.
TEST_F(GameUpdates, WhatDoesNotFitAsksForTheStateAgain)
{
    client.Feed(Game("G H GI=17 M=e2e4 M=e7e5 T=29000 T=30000 T=29000 T=28000") + State("PW", kAfterE4E5));
    client.Sent();
    client.messages.clear();
    struct Case {
        const char *what;
        std::string pdu;
        const char *refresh; // the line sent
    };
    // The cases share one record and their order matters. The first clock of a G G record is taken
    // even when its move is not, so the requests show 28000, 28000, 27500 and 27400 in turn, while
    // the second stays at 30000. The last two cases leave 27400 standing: one has no clocks, and
    // the result's T=1 T=2 is not used.
    const Case cases[] = {
        {"a count one behind", "G G GI=17 M=g8f6 C=1 T=28000 T=27000",
         "privmsg GM00000017 :G R C=2 GI=17 T=28000 T=30000 R=R\n"},
        {"no count", "G G GI=17 M=g8f6 T=28000 T=27000", "privmsg GM00000017 :G R C=2 GI=17 T=28000 T=30000 R=R\n"},
        {"no move", "G G GI=17 C=2 T=27500 T=27000", "privmsg GM00000017 :G R C=2 GI=17 T=27500 T=30000 R=R\n"},
        {"a refused move", "G G GI=17 M=e5e4 C=2 T=27400 T=27000",
         "privmsg GM00000017 :G R C=2 GI=17 T=27400 T=30000 R=R\n"},
        {"no clocks", "G G GI=17 M=g8f6 C=2", "privmsg GM00000017 :G R C=2 GI=17 T=27400 T=30000 R=R\n"},
        {"a result without its text", "G RESULT GI=17 T=1 T=2 RC=WWR",
         "privmsg GM00000017 :G R C=2 GI=17 T=27400 T=30000 R=R\n"},
    };
    for (const Case &c : cases) {
        client.Feed(Game(c.pdu));
        EXPECT_EQ(client.Sent(), c.refresh) << c.what;
        EXPECT_TRUE(client.messages.empty()) << c.what;
        EXPECT_EQ(Record()->history.moves.size(), 2u) << c.what;
    }
    // Updates of games we have no record of are ignored.
    client.Feed(":GM00000018!gm@srv PRIVMSG me :G G GI=18 M=e2e4 C=0 T=1 T=2\r\n");
    EXPECT_EQ(client.Sent(), "");
    EXPECT_TRUE(client.messages.empty());
}

// Values no record can hold are refused where they are read: the record,
// the game's clocks and the panels fed from them keep their last good
// state, and nothing of the hostile record goes back to the server.
TEST_F(GameUpdates, OutOfRangeValuesAreRefusedWhole)
{
    LogCapture log;
    // Sets the values that the loop expects after every case: both clocks 30000, count 2, White's
    // rating 1500 and SOP_Wait.
    client.Feed(State("PB", kAfterE4E5, " SOP=W"));
    client.Sent();
    client.messages.clear();
    // Builds a line from a service other than the game's own nick, for the records about seeks,
    // challenges, users and games.
    auto service = [](const char *nick, const std::string &text) {
        return ":" + std::string(nick) + "!svc@srv PRIVMSG me :" + text + "\r\n";
    };
    struct Case {
        const char *what;
        std::string line;
        const char *logged; // the log's words for it
    };
    // Some values fit in 32 bits and fail only the range check, such as Rating=2147483647. Others
    // cannot be read as a time control at all and give a decode error. One bad value refuses the
    // whole record: T=1 T=2 beside the bad rating are in range, yet the clocks stay at 30000.
    const Case cases[] = {
        {"the lowest clock", Game("G G GI=17 M=g1f3 C=2 T=-2147483648 T=30000"), "T out of range"},
        {"a negative clock", Game("G W GI=17 C=2 T=29000 T=-1"), "T out of range"},
        {"a clock of years", Game("G W GI=17 C=2 T=29000 T=2000000000"), "T out of range"},
        {"a state with a negative clock", State("PB", kAfterE4E5, " T=-5"), "T out of range"},
        {"a negative count", Game("G G GI=17 M=g1f3 C=-1 T=29000 T=30000"), "C out of range"},
        {"a rating of ten digits", Game("G RESULT GI=17 T=1 T=2 Result=\"1-0\" Rating=2147483647"),
         "Rating out of range"},
        {"a negative game id", ":GM00000017!gm@srv PRIVMSG me :G S GI=-17 MRIG=PW\r\n", "GI out of range"},
        {"a seek's rating range", service("MatchBroker", "M A AI=3 UN=\"x\" Rating=1500 Rating=-2147483648 Rating=3"),
         "Rating out of range"},
        {"a user's rating", service("MatchBroker", "M UD UI=4 UN=\"x\" Rating=-7"), "Rating out of range"},
        {"a negative index", service("MatchBroker", "M GD GI=5 Index=-1"), "Index out of range"},
        {"a seek's time control past 32 bits", service("MatchBroker", "M A AI=3 TC=\"99999999999999999999 0\""),
         "Pdu decode error"},
        {"a challenge's time control of words", service("MatchBroker", "M C CI=3 TC=\"abc def\""), "Pdu decode error"},
        {"a negative time control", service("MatchBroker", "M C CI=3 TC=\"-5 0\""), "Pdu decode error"},
    };
    for (const Case &c : cases) {
        // The log keeps growing and several cases expect the same words, so the search starts
        // where this case began. Otherwise an earlier "T out of range" would satisfy a later case.
        const size_t before = log.Text().size();
        client.Feed(c.line);
        EXPECT_TRUE(client.messages.empty()) << c.what;
        EXPECT_EQ(client.Sent(), "") << c.what;
        EXPECT_NE(log.Text().find(c.logged, before), std::string::npos) << c.what;
        EXPECT_EQ(Record()->time_white, 30000) << c.what;
        EXPECT_EQ(Record()->time_black, 30000) << c.what;
        EXPECT_EQ(Record()->count, 2) << c.what;
        EXPECT_EQ(Record()->rating_white, 1500) << c.what;
        EXPECT_EQ(Record()->sop, SOP_Wait) << c.what;
    }
    // A state that would start a game without saying where the pieces
    // stand, or which side is ours, starts nothing.
    const std::string noPosition = "G S GI=18 MRIG=PW T=30000 T=30000";
    const std::string noRole = "G S GI=18 T=1 T=1 P=\"" + std::string(kStart) + "\"";
    for (const std::string &state : {noPosition, noRole}) {
        client.Feed(":GM00000018!gm@srv PRIVMSG me :" + state + "\r\n");
        EXPECT_TRUE(client.messages.empty()) << state;
        // The lookup with false shows that the refused state left no half-filled record behind.
        EXPECT_EQ(client.connection->FindOrCreateGame(18, false), nullptr) << state;
        EXPECT_EQ(client.Sent(), "") << "no channel joined";
    }
    EXPECT_NE(log.Text().find("<!>State of game 18 without its position or role dropped"), std::string::npos);

    // The bounds themselves are taken.
    client.Feed(Game("G G GI=17 M=g1f3 C=2 T=0 T=200000000"));
    ASSERT_EQ(client.messages.size(), 1u);
    EXPECT_EQ(Record()->time_black, 200000000);
    EXPECT_EQ(Record()->count, 3);

    // A game begun without its clocks has them whole, not empty.
    client.Feed(":GM00000018!gm@srv PRIVMSG me :G S GI=18 MRIG=PW TC=\"5 3\" P=\"" + std::string(kStart) + "\"\r\n");
    const GameState *unclocked = client.connection->FindOrCreateGame(18, false);
    ASSERT_NE(unclocked, nullptr);
    EXPECT_EQ(unclocked->time_white, 30000);
    EXPECT_EQ(unclocked->time_black, 30000);
    EXPECT_NE(log.Text().find("<!>State of game 18 without its clocks"), std::string::npos);
}

TEST_F(GameUpdates, ResultsAndTheirTexts)
{
    // With no Result tag, the text is made from the code: BWR reads "White resigns". A Result tag,
    // as in the next state, replaces that text.
    client.Feed(State("PB", kStart, " RC=BWR"));
    EXPECT_EQ(Record()->result, "White resigns");
    EXPECT_EQ(Record()->result_code, RC_BlackWinsResign);
    EXPECT_EQ(Record()->sop, SOP_Result);
    client.Feed(State("PB", kStart, " RC=BWR Result=\"0-1\""));
    EXPECT_EQ(Record()->result, "0-1");

    // An observer at the end: MRIG R becomes observing, unless SOP says otherwise.
    client.Feed(State("R", kStart, " RC=DM"));
    EXPECT_EQ(Record()->mrig, MRIG_Observing);
    EXPECT_EQ(Record()->sop, SOP_Result);
    EXPECT_EQ(Record()->result, "Drawn by mutual agreement");
    // RC=A alone would make this SOP_Result, like the state before it. SOP=G overrides that, but
    // the result text is still set.
    client.Feed(State("R", kStart, " RC=A SOP=G"));
    EXPECT_EQ(Record()->sop, SOP_Go);
    EXPECT_EQ(Record()->result, "Adjourned");

    // The final move comes with the result while we wait for it.
    client.Feed(State("PW", "rnbqkbnr|pppp1ppp|8|4p3|6P1|5P2|PPPPP2P|RNBQKBNR| b KQkq g3 0 2", " SOP=W"));
    EXPECT_EQ(Record()->count, 3);
    // C=3 matches the count, so the move is played before the game is closed. The clocks and new
    // ratings of the same record are taken too.
    client.Feed(Game("G RESULT GI=17 M=d8h4 C=3 T=100 T=200 Result=\"0-1\" RC=BWM Rating=1490 Rating=1410"));
    EXPECT_EQ(Record()->sop, SOP_Result);
    EXPECT_STREQ(Record()->last_move.text, "d8h4");
    EXPECT_EQ(Record()->result_code, RC_BlackWinsMate);
    EXPECT_EQ(Record()->rating_white, 1490);
    EXPECT_EQ(Record()->time_black, 200);
    EXPECT_EQ(Record()->count, 4);
}

TEST_F(GameUpdates, RequestsFromTheOtherSide)
{
    client.Feed(Game("G H GI=17 M=e2e4 M=e7e5 T=29000 T=30000 T=29000 T=28000") + State("PW", kAfterE4E5));
    client.messages.clear();
    // Eight records, four messages. A takeback to ply 2 asks for nothing, as the count is already
    // 2, and C=-1 is out of range. R=A and A=OS raise no message, and a decline may come with or
    // without a ply.
    client.Feed(Game("G R GI=17 R=D") + Game("G R GI=17 R=T C=1") + Game("G R GI=17 R=T C=2") +
                Game("G R GI=17 R=T C=-1") + Game("G R GI=17 R=A") + Game("G ACTION GI=17 A=DT C=1") +
                Game("G ACTION GI=17 A=DT") + Game("G ACTION GI=17 A=OS"));
    EXPECT_EQ(client.messages, (std::vector<std::string>{"DrawOffer ID=17", "TakebackRequest ID=17 nbr=1",
                                                         "TakebackDecline ID=17 nbr=1", "TakebackDecline ID=17"}));

    // Observers are not asked.
    client.Feed(State("O", kAfterE4E5));
    client.messages.clear();
    client.Feed(Game("G R GI=17 R=D"));
    EXPECT_TRUE(client.messages.empty());
}

TEST_F(GameUpdates, ATakebackCutsTheHistoryAndSetsTheClocks)
{
    // Five moves with ten clocks. After g1f3 the pair is 27000 and 28000, which is what a takeback
    // to ply 3 must restore.
    client.Feed(Game("G H GI=17 M=e2e4 M=e7e5 M=g1f3 M=b8c6 M=f1c4 T=29000 T=30000 T=29000 T=28000 T=27000 T=28000 "
                     "T=27000 T=26000 T=25000 T=26000") +
                State("PB", "r1bqkbnr|pppp1ppp|2n5|4p3|2B1P3|5N2|PPPP1PPP|RNBQK2R| b KQkq - 3 3"));
    ASSERT_EQ(Record()->history.moves.size(), 5u);
    // C is the number of plies to keep: 3 of the 5 remain, so b8c6 and f1c4 are undone.
    client.Feed(Game("G ACTION GI=17 A=T C=3"));
    EXPECT_EQ(Moves(), "e2e4@29000 e7e5@28000 g1f3@27000 ");
    EXPECT_EQ(Record()->time_white, 27000); // entry 2, White's move
    EXPECT_EQ(Record()->time_black, 28000); // entry 1
    EXPECT_STREQ(Record()->last_move.text, "g1f3");
    // With three plies played Black is to move, and we are Black.
    EXPECT_EQ(Record()->sop, SOP_Go);
    EXPECT_EQ(Record()->count, 3);
    // The board is 64 squares from a8 to h1 with a space for an empty one. The length is given
    // because the string must cover just those 64 characters.
    EXPECT_EQ(std::string(Record()->position.board, 64), "rnbqkbnr"
                                                         "pppp ppp"
                                                         "        "
                                                         "    p   "
                                                         "    P   "
                                                         "     N  "
                                                         "PPPP PPP"
                                                         "RNBQKB R");

    // Takebacks the history cannot give are ignored.
    client.messages.clear();
    // C=3 is where the game already stands, C=-2 is no ply, and the last one names no ply at all.
    client.Feed(Game("G ACTION GI=17 A=T C=3") + Game("G ACTION GI=17 A=T C=-2") + Game("G ACTION GI=17 A=T"));
    EXPECT_TRUE(client.messages.empty());
    // Back to the start: both clocks get the base time.
    client.Feed(Game("G ACTION GI=17 A=T C=0"));
    EXPECT_EQ(Moves(), "");
    EXPECT_EQ(Record()->time_white, 30000);
    EXPECT_EQ(Record()->time_black, 30000);

    // A takeback request asks only for plies the history holds.
    client.Sent();
    // With an empty history even ply 0 is not a step back, so nothing is sent.
    client.Sender().RequestTakeback(17, 0, "");
    EXPECT_EQ(client.Sent(), "");
    // The record is at count 0, so here the G W move is new and is added, unlike the echo of a
    // move already played. The history now holds one ply: asking for ply 1 sends nothing, asking
    // for ply 0 does.
    client.Feed(Game("G W GI=17 M=e2e4 C=0 T=29000 T=30000"));
    client.Sender().RequestTakeback(17, 1, "");
    EXPECT_EQ(client.Sent(), "");
    client.Sender().RequestTakeback(17, 0, "");
    client.Sender().DeclineTakeback(17, "");
    EXPECT_EQ(client.Sent(), "privmsg GM00000017 :G R C=0 GI=17 R=T\nprivmsg GM00000017 :G R GI=17 R=DT\n");
}

// A queued update names its game; a game removed before the view takes the
// message leaves it without a record, never with a dangling one.
TEST_F(GameUpdates, AMessageNeverPointsAtARemovedGame)
{
    // Written straight to the server's end of the pair, not through Feed, so the update stays
    // queued until the test itself pops it.
    ASSERT_EQ(platform::SocketWrite(client.server, State("PW", kStart).data(), State("PW", kStart).size()),
              long(State("PW", kStart).size()));
    for (int i = 0; i < 5; ++i)
        client.Receiver().Poll();
    ASSERT_EQ(client.Receiver().WaitingCount(), 1);
    // Removed while its update is still waiting. The id survives in the message, so the view can
    // still tell which game was meant.
    client.connection->RemoveGame(17);
    Message *m = client.Receiver().PopMessage();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->message_code, Message::GameUpdate);
    EXPECT_EQ(m->ID, 17);
    EXPECT_EQ(m->message_data, nullptr);
    client.connection->RemoveGame(17); // absent: nothing happens
}

TEST_F(GameUpdates, AServerCannotMakeUsKeepEndlessGames)
{
    LogCapture log;
    std::string states;
    // Starts three games more than fit. The first one dropped is 100 + kMaxGames; the log text
    // below names 164, so it holds only while the limit is 64.
    for (int id = 100; id < 100 + int(COnlineConnection::kMaxGames) + 3; ++id) {
        char nick[16];
        std::snprintf(nick, sizeof nick, "GM%08d", id);
        states +=
            ":" + std::string(nick) + " PRIVMSG me :G S GI=" + std::to_string(id) + " MRIG=O P=\"" + kStart + "\"\r\n";
    }
    client.Feed(states);
    EXPECT_EQ(client.connection->GameCount(), COnlineConnection::kMaxGames);
    // A dropped state raises no message, so the view never hears of a game without a record.
    EXPECT_EQ(client.messages.size(), COnlineConnection::kMaxGames);
    EXPECT_NE(log.Text().find("<!>Too many games, state of game 164 dropped"), std::string::npos);
}

TEST_F(GameUpdates, HistoriesWithoutStatesAreBounded)
{
    LogCapture log;
    std::string histories;
    // A history waits for its state, and none follows here, so they pile up to the limit. The
    // first one over it is 200 + kMaxPendingHistories, named as 208 in the log text, which ties
    // the test to a limit of 8.
    for (int id = 200; id < 200 + int(COnlineReceiver::kMaxPendingHistories) + 2; ++id) {
        char nick[16];
        std::snprintf(nick, sizeof nick, "GM%08d", id);
        histories += ":" + std::string(nick) + " PRIVMSG me :G H GI=" + std::to_string(id) + " M=e2e4 T=1 T=2\r\n";
    }
    client.Feed(histories);
    EXPECT_NE(log.Text().find("<!>Too many histories being received, history of game 208 dropped"), std::string::npos);
    EXPECT_TRUE(client.messages.empty());
}

TEST_F(GameUpdates, AHistoryThatNeverEndsIsDropped)
{
    LogCapture log;
    std::string endless;
    // Each chunk adds two moves, hence the step of 2. The loop runs until the total is at least
    // two moves past the limit.
    for (int i = 0; i < int(COnlineReceiver::kMaxHistoryMoves) + 2; i += 2)
        endless += Game("G H GI=17 M=g1f3 M=g8f6 T=1 T=2 T=3 T=4");
    client.Feed(endless + State("PW", kStart));
    EXPECT_NE(log.Text().find("<!>History of game 17 too long"), std::string::npos);
    // The state after the dropped history is still taken, so the game exists with no moves.
    EXPECT_EQ(Record()->history.moves.size(), 0u);
}
