// PDU text against records. Every wire text here is written by hand from
// what the server and the client say to each other, never produced by the
// encoder under test, so a fault shared by both directions cannot hide.

#include "online/protocol/Pdu.h"

#include "online/protocol/CompactPosition.h"
#include "online/protocol/PduText.h"
#include "online/protocol/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace {

// The buffer is filled with a byte other than NUL beforehand, so the end of the returned text is
// the one Encode wrote. A failed encoding is reported but does not stop the caller, whose
// comparison then shows how far the text got.
std::string Encoded(const CPdu &pdu, int size = 512)
{
    std::string buffer(size_t(size), '\x7f');
    bool ok = pdu.Encode(buffer.data(), size);
    EXPECT_TRUE(ok);
    return buffer.c_str();
}

// `check` sees the decoded record as const and so can use nothing but its readers. It returns
// void, as the ASSERT macros inside the lambdas require; a failed ASSERT leaves that lambda, and
// the loop goes on with the next text.
struct Golden {
    const char *wire;
    std::function<void(const CPdu &)> check;
};

} // namespace

TEST(PduDecode, GoldenWireTexts)
{
    const Golden cases[] = {
        {"G M M=e2e4 C=1 GI=17 T=29500 T=30000 MI=\"m1\"",
         [](const CPdu &p) {
             // M stands here first as the verb and then as a field key; the blank after the first
             // M separates the two roles.
             EXPECT_EQ(p.pduClass, PC_G);
             EXPECT_EQ(p.verb, GV_M);
             ASSERT_EQ(p.Count(PF_M), 1);
             EXPECT_STREQ(p.Move(0).text, "e2e4");
             EXPECT_EQ(p.Int(PF_C), 1);
             EXPECT_EQ(p.Int(PF_GI), 17);
             // A repeated key fills a list in the order of the text, so index 0 is the first T.
             ASSERT_EQ(p.Count(PF_T), 2);
             EXPECT_EQ(p.Int(PF_T, 0), 29500);
             EXPECT_EQ(p.Int(PF_T, 1), 30000);
             EXPECT_EQ(p.Text(PF_MI), "m1");
             EXPECT_FALSE(p.Has(PF_P));
         }},
        // The verb names the first field.
        {"G V=\"5.1\"",
         [](const CPdu &p) {
             // With "=" straight after it, the word V serves twice: it sets the verb and is then
             // read as the key of the first field. M and R do the same in the next two texts.
             EXPECT_EQ(p.verb, GV_V);
             EXPECT_EQ(p.Text(PF_V), "5.1");
         }},
        {"G M=e2e4",
         [](const CPdu &p) {
             EXPECT_EQ(p.verb, GV_M);
             ASSERT_EQ(p.Count(PF_M), 1);
             EXPECT_STREQ(p.Move(0).text, "e2e4");
         }},
        {"G R=D GI=3",
         [](const CPdu &p) {
             EXPECT_EQ(p.verb, GV_R);
             EXPECT_EQ(p.Int(PF_R), R_Draw);
             EXPECT_EQ(p.Int(PF_GI), 3);
         }},
        {"G V =\"5.1\"", [](const CPdu &p) { EXPECT_EQ(p.Text(PF_V), "5.1"); }},
        // Unknown fields of a simple form are skipped.
        {"M UD EC=N Zone=5 UN=\"anna\"",
         [](const CPdu &p) {
             EXPECT_EQ(p.pduClass, PC_M);
             EXPECT_EQ(p.verb, MV_UD);
             // EC=N is a value like any other: the field is present and holds ErrorNone, which is
             // different from no EC at all.
             EXPECT_TRUE(p.Has(PF_EC));
             EXPECT_EQ(p.Int(PF_EC), ErrorNone);
             EXPECT_EQ(p.Text(PF_UN), "anna");
         }},
        {"M UD Zone=abc Note=\"x, y=z\" Zone_2=-4 UN=\"anna\"",
         [](const CPdu &p) { EXPECT_EQ(p.Text(PF_UN), "anna"); }},
        // Flags are set one by one.
        {"M UD G=1 B=1",
         [](const CPdu &p) {
             EXPECT_TRUE(p.Flag(PF_G));
             EXPECT_TRUE(p.Flag(PF_B));
         }},
        {"M UD B=1 G=1",
         [](const CPdu &p) {
             EXPECT_TRUE(p.Flag(PF_G));
             EXPECT_TRUE(p.Flag(PF_B));
         }},
        {"M UD G=1 B=1 G=0",
         [](const CPdu &p) {
             // G=0 clears the value but leaves the field present, so Has and Flag answer different
             // questions. B keeps its own value, and O, which was not sent, is not present.
             EXPECT_TRUE(p.Has(PF_G));
             EXPECT_FALSE(p.Flag(PF_G));
             EXPECT_TRUE(p.Flag(PF_B));
             EXPECT_FALSE(p.Has(PF_O));
         }},
        {"M UD O=7 Computer=-1", [](const CPdu &p) { EXPECT_TRUE(p.Flag(PF_O) && p.Flag(PF_Computer)); }},
        // Move letters: files to lower case, the promotion letter by rank.
        {"G G M=e7e8q M=e2e1N M=E2E4 M=a2A1r M=h7h8B",
         [](const CPdu &p) {
             ASSERT_EQ(p.Count(PF_M), 5);
             // The case of a promotion letter follows the rank reached and not what was sent:
             // "e7e8q" ends on rank 8 and becomes Q, "e2e1N" ends on rank 1 and becomes n.
             EXPECT_STREQ(p.Move(0).text, "e7e8Q");
             EXPECT_STREQ(p.Move(1).text, "e2e1n");
             EXPECT_STREQ(p.Move(2).text, "e2e4");
             EXPECT_STREQ(p.Move(3).text, "a2a1r");
             EXPECT_STREQ(p.Move(4).text, "h7h8B");
         }},
        // An eleventh move is read and dropped.
        {"G H GI=9 M=a2a3 M=a7a6 M=b2b3 M=b7b6 M=c2c3 M=c7c6 M=d2d3 M=d7d6 M=e2e3 M=e7e6 M=f2f3 C=11",
         [](const CPdu &p) {
             // Surplus moves differ from surplus numbers and texts: f2f3 is dropped without an
             // error and C=11 after it is still read, whereas a fourth UI or a third UL makes the
             // decode fail.
             ASSERT_EQ(p.Count(PF_M), 10);
             EXPECT_STREQ(p.Move(9).text, "e7e6");
             EXPECT_EQ(p.Int(PF_C), 11);
         }},
        // Time controls.
        {"M C TC=\"\"",
         [](const CPdu &p) {
             // An empty time control is valid and present. It gives -1 for both parts, so that it
             // can be told from "0 0", where the base is a real 0.
             EXPECT_TRUE(p.Has(PF_TC));
             EXPECT_EQ(p.GetTimeControl().base, -1);
             EXPECT_EQ(p.GetTimeControl().increment, -1);
         }},
        {"M C TC=\"5 3\"",
         [](const CPdu &p) {
             // The wire carries minutes and seconds, the record hundredths of a second: 5 * 6000 =
             // 30000 and 3 * 100 = 300.
             EXPECT_EQ(p.GetTimeControl().base, 30000);
             EXPECT_EQ(p.GetTimeControl().increment, 300);
         }},
        {"M C TC=\"360 600 and more\"",
         [](const CPdu &p) {
             // These are the largest values taken, as 361 minutes or 601 seconds are refused.
             // Words after the second number are ignored once a blank has ended it; "5 3x" is an
             // error.
             EXPECT_EQ(p.GetTimeControl().base, 2160000);
             EXPECT_EQ(p.GetTimeControl().increment, 60000);
         }},
        {"M C TC=\"0 0\"", [](const CPdu &p) { EXPECT_EQ(p.GetTimeControl().base, 0); }},
        // Integer forms.
        {"G G GI=-0 C=-12 T=12, T=2147483647 S=-2147483648",
         [](const CPdu &p) {
             EXPECT_EQ(p.Int(PF_GI), 0);
             EXPECT_EQ(p.Int(PF_C), -12);
             // The comma straight after the 12 ends the number and is skipped as a separator.
             EXPECT_EQ(p.Int(PF_T, 0), 12);
             // Both ends of the int range must be read exactly; one step further on either side is
             // kPduBadInteger.
             EXPECT_EQ(p.Int(PF_T, 1), 2147483647);
             EXPECT_EQ(p.Int(PF_S), -2147483648);
         }},
        // Separators of every kind, none needed after a keyword.
        {"G\tM,,M=e2e4\r\nC=1\t,GI = 7",
         [](const CPdu &p) {
             // Two commas in a row count as one gap, and blanks may stand on both sides of the
             // equals sign.
             EXPECT_EQ(p.verb, GV_M);
             EXPECT_EQ(p.Int(PF_C), 1);
             EXPECT_EQ(p.Int(PF_GI), 7);
         }},
        {"GS GI=4", [](const CPdu &p) { EXPECT_EQ(p.verb, GV_S); }},
        // Longest words: value tables and field keys.
        {"M UD RT=Unrated RT=U RT=Bullet RT=B RESULTS=3 Result=\"1-0\" Rating=1500",
         [](const CPdu &p) {
             ASSERT_EQ(p.Count(PF_RT), 4);
             // Taking the shorter word U here would leave "nrated" behind and break the rest of
             // the text.
             EXPECT_EQ(p.Int(PF_RT, 0), RT_Unrated);
             EXPECT_EQ(p.Int(PF_RT, 1), RT_Unspecified);
             EXPECT_EQ(p.Int(PF_RT, 2), RT_Bullet);
             EXPECT_EQ(p.Int(PF_RT, 3), RT_Blitz);
             EXPECT_EQ(p.Count(PF_RESULTS), 1);
             EXPECT_EQ(p.Int(PF_RESULTS), 3);
             EXPECT_EQ(p.Text(PF_Result), "1-0");
             EXPECT_EQ(p.Int(PF_Rating), 1500);
         }},
        {"M RESPONSE EC=CreateFailed", [](const CPdu &p) { EXPECT_EQ(p.Int(PF_EC), ErrorCreateFailed); }},
        {"M RESPONSE EC=CF", [](const CPdu &p) { EXPECT_EQ(p.Int(PF_EC), ErrorClientFailed); }},
        {"M RESPONSE EC=C", [](const CPdu &p) { EXPECT_EQ(p.Int(PF_EC), ErrorContext); }},
        {"M RESPONSE EC=CNF A=AA Response=AC",
         [](const CPdu &p) {
             // The same letters are looked up in a table that depends on the key: A= uses the
             // actions and Response= the responses, and their codes differ. AC, for example, is 5
             // as an action and 10 as a response.
             EXPECT_EQ(p.Int(PF_EC), ErrorCriteriaNotFilled);
             EXPECT_EQ(p.Int(PF_A), ACTION_AcceptAdvertisement);
             EXPECT_EQ(p.Int(PF_Response), RESPONSE_AcceptChallenge);
         }},
        {"M APA AI=5", [](const CPdu &p) { EXPECT_EQ(p.verb, MV_APA); }},
        {"M AP AI=5", [](const CPdu &p) { EXPECT_EQ(p.verb, MV_AP); }},
        {"M AS", [](const CPdu &p) { EXPECT_EQ(p.verb, MV_AS); }},
        {"M A AI=5", [](const CPdu &p) { EXPECT_EQ(p.verb, MV_A); }},
        {"G ACTION A=T C=3", [](const CPdu &p) { EXPECT_EQ(p.Int(PF_A), ACTION_Takeback); }},
        {"G RESULT RC=BWM MT=RESULT",
         [](const CPdu &p) {
             EXPECT_EQ(p.verb, GV_RESULT);
             EXPECT_EQ(p.Int(PF_RC), RC_BlackWinsMate);
             // MT takes its values from the verbs of class G. It is read here although the encoder
             // leaves it out.
             EXPECT_EQ(p.Int(PF_MT), GV_RESULT);
         }},
        // A later value of a single field wins.
        {"G S GI=1 GI=2 UN=\"a\" UN=\"b\"",
         [](const CPdu &p) {
             EXPECT_EQ(p.Int(PF_GI), 2);
             EXPECT_EQ(p.Text(PF_UN), "b");
         }},
        // Texts hold anything but a double quote.
        {"I N I=\"line\tone, two=2 \\ \"",
         [](const CPdu &p) {
             // A backslash escapes nothing, so the quote after the blank ends the text, and the
             // tab, the comma and the equals sign stay part of it.
             EXPECT_EQ(p.pduClass, PC_I);
             EXPECT_EQ(p.Text(PF_I), "line\tone, two=2 \\ ");
         }},
        {"B DU UN=\"\"",
         [](const CPdu &p) {
             // Empty and absent are kept apart: Has is true even though the text is "".
             EXPECT_TRUE(p.Has(PF_UN));
             EXPECT_EQ(p.Text(PF_UN), "");
         }},
        // Class D has no verb.
        {"D GI=5",
         [](const CPdu &p) {
             EXPECT_EQ(p.pduClass, PC_D);
             // 0 is also the code of the G verb V, so a verb means something only together with
             // its class.
             EXPECT_EQ(p.verb, 0);
             EXPECT_EQ(p.Int(PF_GI), 5);
         }},
        {"S D UN=\"carl\" EC=EOS", [](const CPdu &p) { EXPECT_EQ(p.Int(PF_EC), ErrorEndOfSearch); }},
        {"T RESPONSE TI=4", [](const CPdu &p) { EXPECT_EQ(p.verb, TV_RESPONSE); }},
        {"P D V=\"1.2\" Required=1 S=99", [](const CPdu &p) { EXPECT_EQ(p.verb, PV_D); }},
        // A position in the program's own form.
        {"G S GI=17 P=\"rnbqkbnr|pppp1ppp|8|4p3|4P3|8|PPPP1PPP|RNBQKBNR| w KQkq e6 0 2\"",
         [](const CPdu &p) {
             ASSERT_TRUE(p.Has(PF_P));
             const PositionRecord &r = p.Position();
             // The "w" of the text becomes side 1.
             EXPECT_EQ(r.side, 1);
             // The board starts with the eighth rank and holds a blank for each empty square.
             // "pppp1ppp" thus gives four pawns, one blank and three pawns, and the bars between
             // the ranks are not stored.
             EXPECT_EQ(std::string(r.board, 16), "rnbqkbnrpppp ppp");
             EXPECT_STREQ(r.enPassant, "e6");
             // All four castling rights of "KQkq" are set, each adding 1.
             EXPECT_EQ(r.whiteKingSide + r.whiteQueenSide + r.blackKingSide + r.blackQueenSide, 4);
             EXPECT_EQ(r.halfMoveClock, 0);
             EXPECT_EQ(r.fullMoveNumber, 2);
         }},
        // Lists up to their capacities.
        {"M GD UL=\"anna\" UL=\"bert\" UI=1 UI=2 UI=3 Rating=1 Rating=2 Rating=3 Rating=4 Rating=5 Rating=6 "
         "Rating=7 Rating=8 Rating=9 Rating=10",
         [](const CPdu &p) {
             // UL, UI and Rating are filled exactly to their capacities of 2, 3 and 10. One value
             // more in any of them is a syntax error in the test of malformed texts.
             EXPECT_EQ(p.Text(PF_UL, 0), "anna");
             EXPECT_EQ(p.Text(PF_UL, 1), "bert");
             EXPECT_EQ(p.Count(PF_UI), 3);
             EXPECT_EQ(p.Count(PF_Rating), 10);
             EXPECT_EQ(p.Int(PF_Rating, 9), 10);
         }},
    };
    // One record serves all the texts on purpose: a field left over from an earlier text would
    // break checks such as Count and Has in a later one.
    CPdu pdu;
    for (const Golden &g : cases) {
        SCOPED_TRACE(g.wire);
        ASSERT_EQ(pdu.Decode(g.wire), kPduDecoded);
        g.check(pdu);
    }
}

// Each text has one fault, and the code returned tells which stage stopped: the verb, a quoted
// text, the shape of a field, a move, position or time control, an integer, or a keyword.
TEST(PduDecode, MalformedTextsByErrorCode)
{
    struct Bad {
        const char *wire;
        int error;
    };
    // "Speed=5" fails although "Zone=5" is skipped elsewhere: Speed begins with the known key S,
    // which leaves "peed=5" where "=" is needed. Zone begins with no known key and is passed over
    // as an unknown field. "G S=1" is refused although S is both a verb of G and a field key, so
    // writing verb and first field as one word does not work for every such word.
    const Bad cases[] = {
        {"M UD=3", kPduBadVerb},
        {"XYZ", kPduBadVerb},
        {"", kPduBadVerb},
        {"G 5", kPduBadVerb},
        {"I R=D", kPduBadVerb},
        {"B R=D", kPduBadVerb},
        {"G S=1", kPduBadVerb},
        {"M ZZ GI=1", kPduBadVerb},
        {"D =1", kPduBadVerb},
        {"G V=5.1", kPduBadText},
        {"M UD UN=anna", kPduBadText},
        {"M UD UN=\"anna", kPduBadText},
        {"M UD Speed=5", kPduFieldSyntax},
        {"M UD Results=1", kPduFieldSyntax},
        {"M UD Id=4", kPduFieldSyntax},
        {"M UD GI", kPduFieldSyntax},
        {"M UD GI 5", kPduFieldSyntax},
        {"M UD Zone", kPduFieldSyntax},
        {"M UD Zone=", kPduFieldSyntax},
        {"M UD Zone=+1", kPduFieldSyntax},
        {"M UD 5=5", kPduFieldSyntax},
        {"M UD \"x\"", kPduFieldSyntax},
        {"M UD UI=1 UI=2 UI=3 UI=4", kPduFieldSyntax},
        {"M UD UL=\"a\" UL=\"b\" UL=\"c\"", kPduFieldSyntax},
        {"M UD Rating=1 Rating=2 Rating=3 Rating=4 Rating=5 Rating=6 Rating=7 Rating=8 Rating=9 Rating=10 Rating=11",
         kPduFieldSyntax},
        {"M UD I=\"say \"hi\"\"", kPduFieldSyntax}, // the text ends at the second quote
        {"G G M=e2e4q", kPduBadValue},
        {"G G M=e7e8K", kPduBadValue},
        {"G G M=e7e8QQ", kPduBadValue},
        {"G G M=e2e", kPduBadValue},
        {"G G M=e2i4", kPduBadValue},
        {"G G M=e9e4", kPduBadValue},
        {"G G M=\"e2e4\"", kPduBadValue},
        {"G G M=", kPduBadValue},
        {"G G M=2e4", kPduBadValue},
        {"M C TC=\"361 0\"", kPduBadValue},
        {"M C TC=\"5 601\"", kPduBadValue},
        {"M C TC=\"-1 0\"", kPduBadValue},
        {"M C TC=\"5\"", kPduBadValue},
        {"M C TC=\"5 3x\"", kPduBadValue},
        {"M C TC=5", kPduBadValue},
        {"G S P=\"rubbish\"", kPduBadValue},
        {"G S P=\"K6kp/8/8/8/8/8/8/8 w - - 0 1\"", kPduBadValue},
        {"G S P=\"K6k/8/8/8/8/8/8/8/8 w - - 0 1\"", kPduBadValue},
        {"G S P=K6k/8/8/8/8/8/8/8", kPduBadValue},
        {"G S GI=-", kPduBadInteger},
        {"G S GI=--1", kPduBadInteger},
        {"G S GI=+5", kPduBadInteger},
        {"G S GI=12x", kPduBadInteger},
        {"G S GI=1.5", kPduBadInteger},
        {"G S GI=", kPduBadInteger},
        {"G S GI=2147483648", kPduBadInteger},
        {"G S GI=-2147483649", kPduBadInteger},
        {"G S GI=99999999999999999999999", kPduBadInteger},
        {"G S T=4294967296", kPduBadInteger},
        {"M UD O=yes", kPduBadInteger},
        {"M UD RT=bullet", kPduBadKeyword},
        {"M UD EC=Q", kPduBadKeyword},
        {"G R R=U", kPduBadKeyword},
        {"G R R=", kPduBadKeyword},
        {"M UD US=\"I\"", kPduBadKeyword},
    };
    // The same record goes through every failure, so a failed decode must not upset the next one.
    CPdu pdu;
    for (const Bad &b : cases)
        EXPECT_EQ(pdu.Decode(b.wire), b.error) << b.wire;

    // What was read before the fault stays, with its marks.
    EXPECT_EQ(pdu.Decode("M UD UN=\"anna\" UI=4 GI=x"), kPduBadInteger);
    EXPECT_EQ(pdu.Text(PF_UN), "anna");
    EXPECT_EQ(pdu.Int(PF_UI), 4);
    // The faulty field itself is not marked. A caller that reads on after an error can therefore
    // still tell which values arrived.
    EXPECT_FALSE(pdu.Has(PF_GI));
    // And the next decode starts clean.
    EXPECT_EQ(pdu.Decode("M UD"), kPduDecoded);
    EXPECT_FALSE(pdu.Has(PF_UN));
    EXPECT_EQ(pdu.Count(PF_UI), 0);
}

// Covers one failure in each direction and expects exactly one line for each, in the order of the
// calls.
TEST(PduDecode, FailuresAreLogged)
{
    // Opened before the first decode, because entries made while the log is closed are lost.
    LogCapture log;
    CPdu pdu;
    EXPECT_EQ(pdu.Decode("M UD GI=x"), kPduBadInteger);
    pdu.Clear();
    pdu.pduClass = PC_G;
    pdu.verb = GV_R;
    // R_Unspecified has no word in the request table, which makes it a simple way to force an
    // encode error.
    pdu.SetRequest(R_Unspecified);
    char buffer[512];
    EXPECT_FALSE(pdu.Encode(buffer, sizeof buffer));
    // Read while the log is still open, so each entry must have reached the file by the time the
    // call that made it returns.
    EXPECT_EQ(log.Text(), "<!>Pdu decode error\n<!>Pdu encode error\n");
}

// The order of the output belongs to the encoder and not to the order of the setter calls. One
// record is reused through Clear, which must remove the fields of the step before.
TEST(PduEncode, GoldenTexts)
{
    CPdu pdu;
    // The move of the example, fields set in another order than they go out.
    pdu.pduClass = PC_G;
    pdu.verb = GV_M;
    pdu.SetMessageId("m1");
    // Within one key the order of the calls does count: 29500 was added first and goes out first.
    pdu.AddTime(29500);
    pdu.AddTime(30000);
    pdu.SetGameId(17);
    pdu.AddMove(MakeCoordMove("e2e4"));
    // SetCount fills the field C of the text; it has nothing to do with Count(), which tells how
    // many values a field holds.
    pdu.SetCount(1);
    EXPECT_EQ(Encoded(pdu), "G M M=e2e4 C=1 GI=17 T=29500 T=30000 MI=\"m1\"");

    // Every form, in the fixed order.
    pdu.Clear();
    pdu.pduClass = PC_M;
    pdu.verb = MV_AP;
    // The flags travel as one decimal number: the two bits 262144 and 256 add up to CM=262400.
    pdu.SetInt(PF_CM, CM_Rated | CM_OnlineOnly);
    pdu.AddInt(PF_Rating, 1400);
    pdu.AddInt(PF_Rating, 1800);
    pdu.AddInt(PF_RT, RT_Blitz);
    pdu.SetInt(PF_MRIG, MRIG_WillBeRandomColor);
    // Goes out as TC="5 3": 30000 / 6000 = 5 minutes and 300 / 100 = 3 seconds.
    pdu.SetTimeControl(30000, 300);
    pdu.SetInt(PF_Variant, V_Standard);
    // -1 is written like any other number. Only the time control treats a negative base as nothing
    // to send.
    pdu.SetInt(PF_AI, -1);
    // Any value but 0 sets a flag, so 5 goes out as G=1.
    pdu.SetInt(PF_G, 5);
    // An empty text is still sent, as UN="", and so arrives as present.
    pdu.SetText(PF_UN, "");
    EXPECT_EQ(Encoded(pdu), "M AP TC=\"5 3\" AI=-1 CM=262400 Rating=1400 Rating=1800 MRIG=WBRC RT=B Variant=S "
                            "UN=\"\" G=1");

    // TC without a base time is left out; minutes and seconds are whole.
    pdu.Clear();
    pdu.pduClass = PC_M;
    pdu.verb = MV_GS;
    // Zero is sent as well: what decides is whether the field was set, not its value.
    pdu.SetInt(PF_Index, 0);
    pdu.SetInt(PF_C, 100);
    pdu.SetFields({{PF_TC, -1, -1}, {PF_GS, GS_Adjourned}});
    EXPECT_EQ(Encoded(pdu), "M GS C=100 GS=A Index=0");
    // Parts of a unit are cut off, not rounded: 6050 / 6000 gives 1 minute and 150 / 100 gives 1
    // second. The 50 hundredths left over from each are lost on the wire.
    pdu.SetTimeControl(6050, 150);
    EXPECT_EQ(Encoded(pdu), "M GS TC=\"1 1\" C=100 GS=A Index=0");

    // Class D carries no verb; MT is never written; lists keep their order.
    pdu.Clear();
    pdu.pduClass = PC_D;
    // Set here to show that it is left out: the expected text has no MT.
    pdu.SetInt(PF_MT, GV_S);
    pdu.AddInt(PF_TR, 1);
    for (int v : {9, 8, 7, 6})
        pdu.AddInt(PF_RESULTS, v);
    pdu.SetInt(PF_TR, 2); // a list set anew holds this value alone
    pdu.AddInt(PF_TR, 3);
    pdu.SetText(PF_EM, "x");
    pdu.AddText(PF_UL, "w");
    pdu.AddText(PF_UL, "b");
    // UL holds two texts. The third is dropped silently and Encode still succeeds, so a caller
    // gets no sign of it.
    pdu.AddText(PF_UL, "dropped");
    EXPECT_EQ(Encoded(pdu), "D UL=\"w\" UL=\"b\" EM=\"x\" RESULTS=9 RESULTS=8 RESULTS=7 RESULTS=6 TR=2 TR=3");

    // A position goes out as quoted text, from text or from a record.
    pdu.Clear();
    pdu.pduClass = PC_G;
    pdu.verb = GV_S;
    // Text given this way goes out unchanged, with its slashes. The record further down is written
    // with bars instead, including one after the last rank.
    pdu.SetPositionText("K6k/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(Encoded(pdu), "G S P=\"K6k/8/8/8/8/8/8/8 w - - 0 1\"");
    // A new position is the starting position, as the text expected below shows after one move.
    CCompactPosition position;
    CoordMove e4 = MakeCoordMove("e2e4");
    ASSERT_TRUE(position.PlayMove(e4));
    PositionRecord record;
    position.ToRecord(record);
    // Replaces the text set above; the class and verb stay from before, so just the position
    // changes in the output.
    pdu.SetPosition(record);
    // After e2e4 it is Black's turn, e3 is the en passant square, and the move number is still 1,
    // as it rises only after Black's move.
    EXPECT_EQ(Encoded(pdu), "G S P=\"rnbqkbnr|pppppppp|8|8|4P3|8|PPPP1PPP|RNBQKBNR| b KQkq e3 0 1\"");
}

// Encode must return false for each of these rather than send something the other side would read
// differently. A double quote inside a name, for instance, would end the text early and turn the
// rest into a field of its own.
TEST(PduEncode, RefusesWhatCannotTravel)
{
    struct Case {
        const char *what;
        std::function<void(CPdu &)> fill;
    };
    // Variant codes end at 10, so 11 has no word. GV_M does not occur among the verbs of class M,
    // and class codes end at 7. The text with a NUL is built with an explicit length of 10,
    // because the plain constructor would stop at the NUL and leave a harmless "anna".
    const Case cases[] = {
        {"an unsendable request", [](CPdu &p) { p.SetRequest(R_Unspecified); }},
        {"a keyword code without a word", [](CPdu &p) { p.SetInt(PF_Variant, 11); }},
        {"a verb of another class", [](CPdu &p) { p.pduClass = PC_M; }},
        {"a class without a letter", [](CPdu &p) { p.pduClass = 8; }},
        {"a text with a double quote", [](CPdu &p) { p.SetUserName("anna\" GI=\"5"); }},
        {"a text with a NUL", [](CPdu &p) { p.SetUserName(std::string("anna\0 GI=5", 10)); }},
        {"a malformed move", [](CPdu &p) { p.AddMove(MakeCoordMove("e2 e4")); }},
        {"a move with a blank", [](CPdu &p) { p.AddMove(MakeCoordMove("e2e4 ")); }},
        {"a position with a quote", [](CPdu &p) { p.SetPositionText("8/8\" GI=\"1"); }},
    };
    for (const Case &c : cases) {
        CPdu pdu;
        pdu.pduClass = PC_G;
        pdu.verb = GV_M;
        // Runs after the class and verb are set, so that a case can replace them; the cases about
        // the verb and the class depend on that.
        c.fill(pdu);
        char buffer[512];
        // Filled with a visible character and no NUL, so a terminator found afterwards was put
        // there by Encode.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_FALSE(pdu.Encode(buffer, sizeof buffer)) << c.what;
        // True unless the buffer holds both a double quote and "GI=", which would mean that part
        // of the refused value had been written out.
        EXPECT_EQ(std::strchr(buffer, '"') == nullptr || std::strstr(buffer, "GI=") == nullptr, true) << c.what;
        // Even after a refusal the buffer must hold a terminated text, so that it can be printed
        // or measured.
        EXPECT_LT(std::strlen(buffer), sizeof buffer) << c.what;
    }

    // No room: the text stops where the room ends, room being size - 5.
    CPdu pdu;
    pdu.pduClass = PC_G;
    pdu.verb = GV_M;
    pdu.AddMove(MakeCoordMove("e2e4"));
    pdu.SetCount(1);
    pdu.SetGameId(17);
    // 20 - 5 leaves room for 15 characters, which is exactly the length of "G M M=e2e4 C=1 " with
    // its last blank. GI=17 no longer fits.
    char buffer[20];
    EXPECT_FALSE(pdu.Encode(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "G M M=e2e4 C=1 ");
    char exact[23]; // "G M M=e2e4 C=1 GI=17" is 20 characters: room 18 is too little
    EXPECT_FALSE(pdu.Encode(exact, sizeof exact));
    // 25 - 5 = 20 is just enough for the 20 characters; the limit itself is allowed.
    char enough[25];
    EXPECT_TRUE(pdu.Encode(enough, sizeof enough));
    EXPECT_STREQ(enough, "G M M=e2e4 C=1 GI=17");
}

// The list calls take pairs of a field code and a value or a pointer. A code that is repeated
// stands for the next value of that field, both when setting and when getting.
TEST(Pdu, FieldListsInAndOut)
{
    CPdu pdu;
    PositionRecord record;
    CCompactPosition().ToRecord(record);
    // The result counts the entries gone through, not the values stored: 14 is returned although
    // the third UL, RESULTS, Email and the GI with a text have no effect.
    int processed = pdu.SetFields({{PF_GI, 7},
                                   {PF_UN, "anna"},
                                   {PF_O, 3},
                                   {PF_TC, 30000, 0},
                                   {PF_M, MakeCoordMove("e2e4")},
                                   {PF_P, record},
                                   {PF_T, 100},
                                   {PF_T, 200},
                                   {PF_UL, "w"},
                                   {PF_UL, "b"},
                                   {PF_UL, "c"},      // the list is full: dropped
                                   {PF_RESULTS, 1},   // not set this way
                                   {PF_Email, "a@b"}, //
                                   {PF_GI, "text"}}); // wrong kind: passed over
    EXPECT_EQ(processed, 14);
    // The last entry offers a text for GI; the 7 from the first entry must survive it.
    EXPECT_EQ(pdu.Int(PF_GI), 7);
    EXPECT_TRUE(pdu.Flag(PF_O));
    EXPECT_EQ(pdu.Count(PF_UL), 2);
    EXPECT_FALSE(pdu.Has(PF_RESULTS));
    EXPECT_FALSE(pdu.Has(PF_Email));

    // -5 marks a variable that must not be written to.
    int gid = 0, t0 = 0, t1 = 0, t2 = -5;
    bool online = false;
    std::string name, white, black;
    TimeControl tc;
    CoordMove move;
    PositionRecord back;
    // The first T gives 100 and the second 200, and the two UL entries give "w" and "b". Every
    // field asked for is present, hence true.
    EXPECT_TRUE(pdu.GetFields({{PF_GI, &gid},
                               {PF_UN, &name},
                               {PF_O, &online},
                               {PF_TC, &tc},
                               {PF_M, &move},
                               {PF_P, &back},
                               {PF_T, &t0},
                               {PF_T, &t1},
                               {PF_UL, &white},
                               {PF_UL, &black}}));
    EXPECT_EQ(gid, 7);
    EXPECT_EQ(name, "anna");
    EXPECT_TRUE(online);
    EXPECT_EQ(tc.base, 30000);
    EXPECT_STREQ(move.text, "e2e4");
    // Compares the whole record byte by byte with the one put in, so a new member of
    // PositionRecord is covered without a change here.
    EXPECT_EQ(std::memcmp(&back, &record, sizeof back), 0);
    EXPECT_EQ(t0 + t1, 300);
    EXPECT_EQ(white + black, "wb");

    // GetFields stops at the first absent field, CopyFields goes on.
    EXPECT_FALSE(pdu.GetFields({{PF_T, &t0}, {PF_T, &t1}, {PF_T, &t2}, {PF_GI, &gid}}));
    EXPECT_EQ(t2, -5);
    int ci = -1;
    // Reset so that the 7 expected below can come only from CopyFields, which must reach GI in
    // spite of the missing CI and the missing third T.
    gid = 0;
    pdu.CopyFields({{PF_CI, &ci}, {PF_T, &t0}, {PF_T, &t1}, {PF_T, &t2}, {PF_GI, &gid}});
    EXPECT_EQ(ci, -1);
    EXPECT_EQ(t2, -5);
    EXPECT_EQ(gid, 7);

    // Groups of results and the lists copied whole, six entries at most.
    ASSERT_EQ(pdu.Decode("M ED RT=B RT=S RT=U RT=B RT=S RT=U RT=AR RESULTS=1 RESULTS=2 RESULTS=3 RESULTS=4 "
                         "RESULTS=5 RESULTS=6 RESULTS=7 RESULTS=8 RESULTS=9 TR=1 TR=2 TR=3"),
              kPduDecoded);
    Results r1, r2, r3;
    // Each Results takes four RESULTS values in a row. Nine values give 1 to 4 and 5 to 8, and the
    // single 9 left over cannot fill r3, so the call returns false with r1 and r2 already filled.
    EXPECT_FALSE(pdu.GetFields({{PF_RESULTS, &r1}, {PF_RESULTS, &r2}, {PF_RESULTS, &r3}}));
    // 1 + 2 + 3 + 4 = 10, so the first group went wholly into r1.
    EXPECT_EQ(r1.played + r1.won + r1.lost + r1.drawn, 10);
    // The last value of the second group, 5 to 8, lands in `drawn`.
    EXPECT_EQ(r2.drawn, 8);
    int types[6] = {};
    // Seven RT values arrived and six are copied, the last being the U at index 5; AR is left out.
    EXPECT_EQ(pdu.CopyLists(PF_RT, types), 6);
    EXPECT_EQ(types[5], RT_Unspecified);
    Results results[6];
    // Counts whole groups only: nine values make two, and the ninth is ignored.
    EXPECT_EQ(pdu.CopyLists(PF_RESULTS, results), 2);
    TournamentResults tresults[6];
    // The three TR values yield one record, and `won` takes the second of them.
    EXPECT_EQ(pdu.CopyLists(PF_TR, tresults), 1);
    EXPECT_EQ(tresults[0].won, 2);

    // At most fifty codes are read.
    CPdu many;
    // Ten T values, which fill that list exactly, and forty C values make fifty entries; GI is the
    // fifty-first and must not be read. With auto and braces this is an initializer_list, the same
    // kind of argument that the braced calls above pass.
    auto fifty = {PduValue(PF_T, 1),  PduValue(PF_T, 1), PduValue(PF_T, 1), PduValue(PF_T, 1), PduValue(PF_T, 1),
                  PduValue(PF_T, 1),  PduValue(PF_T, 1), PduValue(PF_T, 1), PduValue(PF_T, 1), PduValue(PF_T, 1),
                  PduValue(PF_C, 1),  PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1),
                  PduValue(PF_C, 1),  PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1),
                  PduValue(PF_C, 1),  PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1),
                  PduValue(PF_C, 1),  PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1),
                  PduValue(PF_C, 1),  PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1),
                  PduValue(PF_C, 1),  PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1),
                  PduValue(PF_C, 1),  PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1),
                  PduValue(PF_C, 1),  PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1), PduValue(PF_C, 1),
                  PduValue(PF_GI, 51)};
    EXPECT_EQ(many.SetFields(fifty), 50);
    EXPECT_FALSE(many.Has(PF_GI));
}

// Random records of every field, encoded, decoded and encoded again.
TEST(Pdu, GeneratedRecordsRoundTrip)
{
    // The fixed seed gives the same records on every run, so a failing round can be repeated.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1. n must not be 0, as the remainder by zero is undefined; callers check for
    // empty tables first.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Holds separators, equals signs and backslashes, which quoted text must carry unchanged. The
    // double quote is missing because the encoder refuses it.
    const std::string alphabet = "abcXYZ09 _-=,\t\n\r\\/|:;#@!'";
    // Lengths run from 0 to 11, so empty texts occur too.
    auto randomText = [&] {
        std::string s;
        for (int n = pick(12); n > 0; --n)
            s += alphabet[size_t(pick(int(alphabet.size())))];
        return s;
    };
    // Mixes -1, small numbers, any 32-bit value and large negative ones, so that short and long
    // digit strings and both signs turn up.
    auto randomInt = [&] {
        switch (pick(4)) {
        case 0: return -1;
        case 1: return pick(100);
        case 2: return int(rng());
        default: return -pick(1 << 30);
        }
    };
    // Written as the decoder leaves them, with capital promotion letters on rank 8 and small ones
    // on rank 1. Otherwise the comparison of moves below would fail on the change of case alone.
    const char *moves[] = {"e2e4", "a7a8Q", "h2h1n", "b1c3", "g7g8R", "c2c1b"};
    const char *positions[] = {"K6k/8/8/8/8/8/8/8 w - - 0 1",
                               "rnbqkbnr|pppp1ppp|8|4p3|4P3|8|PPPP1PPP|RNBQKBNR| w KQkq e6 0 2"};

    CPdu out, in, again;
    for (int round = 0; round < 2000; ++round) {
        out.Clear();
        out.pduClass = pick(8);
        KeywordTable verbs = VerbTableFor(out.pduClass);
        // Class D has no verbs; its verb has to be 0, and pick must not be called with the size of
        // an empty table.
        out.verb = verbs.empty() ? 0 : verbs[size_t(pick(int(verbs.size())))].code;
        for (int code = 1; code <= kPduFieldCount; ++code) {
            // MT is skipped because it is not written and so could not come back. Every other
            // field is used about one time in three.
            if (code == PF_MT || pick(3) != 0)
                continue;
            const PduFieldInfo &info = *FieldInfo(code);
            const PduField field = PduField(code);
            // Stays within the capacity, since a value too many would be dropped and the record
            // would not be what the loop meant to build.
            int n = info.capacity == 1 ? 1 : 1 + pick(info.capacity);
            for (int i = 0; i < n; ++i) {
                switch (info.form) {
                case FieldForm::Integer:
                    // A list must be filled with AddInt: SetInt would throw away the earlier
                    // values and keep the last.
                    if (info.capacity > 1)
                        out.AddInt(field, randomInt());
                    else
                        out.SetInt(field, randomInt());
                    break;
                case FieldForm::Flag: out.SetInt(field, pick(2)); break;
                case FieldForm::Keyword: {
                    // Taken from the field's own table, so there is a word for it. This `code`
                    // hides the field code of the outer loop within the case.
                    int code = info.values[size_t(pick(int(info.values.size())))].code;
                    if (info.capacity > 1)
                        out.AddInt(field, code);
                    else
                        out.SetInt(field, code);
                    break;
                }
                case FieldForm::Text:
                    if (info.capacity > 1)
                        out.AddText(field, randomText());
                    else
                        out.SetText(field, randomText());
                    break;
                case FieldForm::Move: out.AddMove(MakeCoordMove(moves[pick(6)])); break;
                case FieldForm::Position: out.SetPositionText(positions[pick(2)]); break;
                // Whole minutes up to 360 and whole seconds up to 600: within the limits of the
                // decoder, and with nothing to cut off, so both parts must come back exactly.
                case FieldForm::TimeControl: out.SetTimeControl(pick(361) * 6000, pick(601) * 100); break;
                }
            }
        }
        static char text[8192], second[8192];
        ASSERT_TRUE(out.Encode(text, sizeof text)) << round;
        ASSERT_EQ(in.Decode(text), kPduDecoded) << text;
        EXPECT_EQ(in.pduClass, out.pduClass);
        EXPECT_EQ(in.verb, out.verb);
        for (int code = 1; code <= kPduFieldCount; ++code) {
            const PduField field = PduField(code);
            if (code == PF_MT)
                continue;
            // Also compares fields that were not set, whose count must be 0 on both sides. It is
            // an ASSERT because the loop below indexes both records by this count.
            ASSERT_EQ(in.Count(field), out.Count(field)) << FieldInfo(code)->key << " in " << text;
            for (int i = 0; i < in.Count(field); ++i) {
                switch (FieldInfo(code)->form) {
                case FieldForm::Text: EXPECT_EQ(in.Text(field, i), out.Text(field, i)); break;
                case FieldForm::Move: EXPECT_EQ(in.Move(i), out.Move(i)); break;
                case FieldForm::TimeControl:
                    EXPECT_EQ(in.GetTimeControl().base, out.GetTimeControl().base);
                    EXPECT_EQ(in.GetTimeControl().increment, out.GetTimeControl().increment);
                    break;
                case FieldForm::Position: break; // compared through the second encoding
                // Integers, flags and keywords are all read through Int.
                default: EXPECT_EQ(in.Int(field, i), out.Int(field, i)) << FieldInfo(code)->key; break;
                }
            }
        }
        ASSERT_TRUE(in.Encode(second, sizeof second));
        // With no position the second text must equal the first to the last byte, as the order of
        // fields is fixed. A position may have been given with slashes and come back with bars, so
        // there the decoded records are compared instead.
        if (!out.Has(PF_P)) {
            EXPECT_STREQ(second, text);
        } else {
            ASSERT_EQ(again.Decode(second), kPduDecoded);
            EXPECT_EQ(std::memcmp(&again.Position(), &in.Position(), sizeof(PositionRecord)), 0);
        }
    }
}

// These readers share one rule: on success the cursor moves past the token and the separators
// after it, on failure it stays where it was.
TEST(PduText, TokenReaders)
{
    struct Int {
        const char *text;
        bool ok;
        int value;
        const char *rest;
    };
    // A number has to end at a separator or at the end of the text, so "12x" is refused as a whole
    // and not read as 12. A plus sign, a second minus and a value outside the int range are
    // refused as well.
    const Int ints[] = {
        {"-0", true, 0, ""},
        {"-12 x", true, -12, "x"},
        {"12,", true, 12, ""},
        {"12\t\r\n, y", true, 12, "y"},
        {"-", false, 0, "-"},
        {"--1", false, 0, "--1"},
        {"+5", false, 0, "+5"},
        {"12x", false, 0, "12x"},
        {"2147483647", true, 2147483647, ""},
        {"-2147483648", true, -2147483647 - 1, ""},
        {"2147483648", false, 0, "2147483648"},
        {"", false, 0, ""},
    };
    for (const Int &c : ints) {
        const char *cursor = c.text;
        int value = 99;
        EXPECT_EQ(ParseInt(&cursor, &value), c.ok) << c.text;
        // Nothing is expected of `value` after a failure, so it is compared only on success.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }

    // An identifier may begin with an underscore and contain digits. The span ends at the last
    // character of the word, while the cursor goes on past the blanks and the comma.
    const char *cursor = "_a1_b2 , rest";
    std::string_view span;
    EXPECT_TRUE(ParseIdentifierSpan(&cursor, &span));
    EXPECT_EQ(span, "_a1_b2");
    EXPECT_STREQ(cursor, "rest");
    cursor = "1abc";
    // A digit cannot begin an identifier, even with letters after it.
    EXPECT_FALSE(ParseIdentifier(&cursor));

    cursor = "\"\" next";
    EXPECT_TRUE(ParseQuotedSpan(&cursor, &span));
    // The span leaves out the quotes; the cursor has passed both of them and the blank.
    EXPECT_EQ(span, "");
    EXPECT_STREQ(cursor, "next");
    cursor = "\"open";
    EXPECT_FALSE(ParseQuotedToken(&cursor));
    // Without a closing quote nothing is consumed, not even the opening one.
    EXPECT_STREQ(cursor, "\"open");

    int base = 0, increment = 0;
    EXPECT_TRUE(ParseTimeControl("", &base, &increment));
    // The empty text is accepted and gives -1 for both parts, hence the sum of -2.
    EXPECT_EQ(base + increment, -2);
    EXPECT_TRUE(ParseTimeControl("5 3", &base, &increment));
    EXPECT_EQ(base, 30000);
    EXPECT_EQ(increment, 300);
}
