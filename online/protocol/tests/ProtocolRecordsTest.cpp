// Received PDUs into records (the rules for a seek's ratings, the order of
// user labels, profile entries) and the records' text in the debug log.

#include "online/protocol/ProtocolDump.h"
#include "online/protocol/RecordFill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These tests decode wire text into a CPdu, hand it to one of the Fill functions and compare the
// resulting record field by field. A second group builds records by hand and compares the text
// CProtocolDump makes of them, character for character. The two halves meet in the record types,
// whose unset values matter to both: a filler leaves them where the wire has nothing usable, and
// the dump often omits the lines for such fields. Decoded and Dump keep each check independent,
// since they start from a new CPdu or a new CProtocolDump on every call.
CPdu Decoded(const char *wire)
{
    CPdu pdu;
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // After a failure the pdu is still returned, so later mismatches in the same test may just
    // follow from this one; the streamed wire text shows which input failed.
    EXPECT_EQ(pdu.Decode(wire), kPduDecoded) << wire;
    return pdu;
}

std::string Dump(const Aggregate &record, const char *indent = "> ")
{
    // Output accumulates over calls on one dumper, so a new one per record keeps the expected text
    // down to a single record.
    CProtocolDump dump(indent);
    dump.DumpAggregate(record);
    return dump.Output();
}

} // namespace

// Ratings carry no names on the wire, so their number and order decide their meaning. One is the
// advertiser's, two ascending are a range, two equal are the advertiser's alone, three are
// advertiser, low, high, and four repeat the advertiser's before the range. A combination that
// breaks its pattern leaves the three fields at -1 instead of being filled in part.
TEST(RecordFill, SeekRatingsByTheirCount)
{
    struct Case {
        const char *ratings;
        int advertiser, low, high;
    };
    // The rejected rows pin the edges: 1800 before 1400 is no range, a -1 as low bound also
    // discards the valid 1500 before it, four ratings need the first two equal (1500, 1400 fails),
    // and five match no pattern.
    const Case cases[] = {
        {"Rating=1500 Rating=1400 Rating=1800", 1500, 1400, 1800},
        {"Rating=1500 Rating=1500 Rating=1400 Rating=1800", 1500, 1400, 1800},
        {"Rating=1500 Rating=1500", 1500, -1, -1},
        {"Rating=1400 Rating=1800", -1, 1400, 1800},
        {"Rating=1800 Rating=1400", -1, -1, -1},
        {"Rating=1500", 1500, -1, -1},
        {"Rating=1500 Rating=1800 Rating=1400", -1, -1, -1},
        {"Rating=1500 Rating=-1 Rating=1800", -1, -1, -1},
        {"Rating=1500 Rating=1400 Rating=1400 Rating=1800", -1, -1, -1},
        {"Rating=1500 Rating=1500 Rating=-1 Rating=1800", -1, -1, -1},
        {"Rating=-1 Rating=1800", -1, -1, -1},
        {"Rating=1 Rating=2 Rating=3 Rating=4 Rating=5", -1, -1, -1},
        {"", -1, -1, -1},
    };
    for (const Case &c : cases) {
        // The joined string dies at the end of this statement while pdu is read on the next line,
        // so Decode must not leave pointers into its input.
        CPdu pdu = Decoded((std::string("M A AI=9 UI=3 UN=\"bert\" ") + c.ratings).c_str());
        Advertisement seek;
        FillAdvertisement(pdu, seek);
        EXPECT_EQ(seek.rating_advertiser, c.advertiser) << c.ratings;
        EXPECT_EQ(seek.rrange.low, c.low) << c.ratings;
        EXPECT_EQ(seek.rrange.high, c.high) << c.ratings;
        // The id and name must survive even in rows whose ratings are rejected.
        EXPECT_EQ(seek.aid, 9);
        EXPECT_EQ(seek.uname, "bert");
    }
}

// Repeated UL, UI and Rating fields are told apart by position alone, and which position means
// what differs between record types. Swapping them would still decode without an error, which is
// why names, ids and ratings are each checked.
TEST(RecordFill, LabelsAndIdsInTheirOrder)
{
    // A challenge names the challenged user first, the challenger second.
    Challenge challenge;
    FillChallenge(Decoded("M C CI=12 UL=\"anna\" UL=\"bert\" UI=1 UI=2 Rating=1710 Variant=S TC=\"15 0\" MRIG=PW "
                          "RT=S CM=256"),
                  challenge);
    EXPECT_EQ(challenge.cid, 12);
    EXPECT_EQ(challenge.uname, "bert");
    EXPECT_EQ(challenge.uid, 2);
    EXPECT_EQ(challenge.uname_opponent, "anna");
    EXPECT_EQ(challenge.uid_opponent, 1);
    EXPECT_EQ(challenge.rating_challenger, 1710);
    // Times are held in hundredths of a second: 15 minutes * 60 * 100 = 90000.
    EXPECT_EQ(challenge.tcontrol.base, 90000);
    EXPECT_EQ(challenge.mrig, MRIG_PlayingWhite);
    EXPECT_EQ(challenge.cmask, CM_Rated);

    // A game names White first.
    GameData game;
    FillGameData(Decoded("M GD GI=88 GS=A UL=\"anna\" UL=\"bert\" UI=1 UI=2 Rating=1500 Rating=1450 Result=\"*\""),
                 game);
    EXPECT_EQ(game.gid, 88);
    EXPECT_EQ(game.gstatus, GS_Adjourned);
    EXPECT_EQ(game.ulabel_white, "anna");
    EXPECT_EQ(game.ulabel_black, "bert");
    EXPECT_EQ(game.uid_white, 1);
    EXPECT_EQ(game.uid_black, 2);
    EXPECT_EQ(game.rating_white, 1500);
    EXPECT_EQ(game.rating_black, 1450);
    EXPECT_EQ(game.result, "*");
    // The message has no TC, so the base stays at -1, the unset value, and not 0, which would be a
    // real time.
    EXPECT_EQ(game.tcontrol.base, -1);

    // With one label only the first is filled.
    GameData half;
    FillGameData(Decoded("M GD UL=\"anna\" UI=1"), half);
    EXPECT_EQ(half.ulabel_white, "anna");
    EXPECT_EQ(half.ulabel_black, "");
    EXPECT_EQ(half.uid_black, -1);
}

// The n-th RT owns the n-th Rating and the n-th group of four RESULTS, read as played, won, lost,
// drawn. Blitz gets 10, 6, 3, 1 and Standard gets 4, 2, 2, 0.
TEST(RecordFill, ProfileEntriesFollowTheirRatingTypes)
{
    UserExtendedData profile;
    FillUserExtendedData(Decoded("M ED PP=\"Slav player\" Avatar=\"Avatar3\" Email=\"a@b.c\" RT=B RT=S Rating=1500 "
                                 "Rating=1600 RESULTS=10 RESULTS=6 RESULTS=3 RESULTS=1 RESULTS=4 RESULTS=2 "
                                 "RESULTS=2 RESULTS=0 TR=1 TR=0"),
                         profile);
    EXPECT_EQ(profile.pprofile, "Slav player");
    EXPECT_EQ(profile.email, "a@b.c");
    EXPECT_EQ(profile.EntriesInUse(), 2);
    EXPECT_EQ(profile.results[0].rtype, RT_Blitz);
    EXPECT_EQ(profile.results[0].played, 10);
    EXPECT_EQ(profile.results[0].drawn, 1);
    EXPECT_EQ(profile.results[1].rtype, RT_Standard);
    EXPECT_EQ(profile.results[1].won, 2);
    EXPECT_EQ(profile.tresults[0].rtype, RT_Blitz);
    EXPECT_EQ(profile.tresults[0].played, 1);
    // The tournament entry carries its rating type even where its played count is 0.
    EXPECT_EQ(profile.tresults[1].rtype, RT_Standard);
    EXPECT_EQ(profile.tresults[1].played, 0);
    // Slots past the two received types must stay zero, since a zero rating type marks an entry as
    // unused.
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(profile.rtypes[i], 0);
        EXPECT_EQ(profile.ratings[i], 0);
        EXPECT_EQ(profile.results[i].played, 0);
    }
}

TEST(RecordFill, OtherReplies)
{
    UserData user;
    FillUserData(Decoded("M UD UI=42 UN=\"anna\" US=I O=1 Adjourned=1 RT=B RT=S Rating=1500 Rating=1700 G=1 B=1 "
                         "Squelch=0 Computer=1 Avatar=\"ignored\""),
                 user);
    EXPECT_EQ(user.uid, 42);
    EXPECT_EQ(user.ustatus, US_Idle);
    // Two types and two ratings arrive but UserData has room for one pair, and the first is taken:
    // Blitz with 1500.
    EXPECT_EQ(user.rtype, RT_Blitz);
    EXPECT_EQ(user.rating, 1500);
    EXPECT_TRUE(user.online && user.adjourned && user.guest && user.buddy && user.computer);
    EXPECT_FALSE(user.squelch);
    // The avatar in this message is dropped, whereas the list entry below keeps its own.
    EXPECT_EQ(user.avatar, "");

    // The same user as a squelch-list entry and as a buddy-list entry.
    const char *entry = "S D UI=7 UN=\"carl\" Avatar=\"Avatar2\" B=1 O=1 US=P";
    UserData squelched, buddy;
    // The entry text is identical in both calls, so the squelch flag can come from the last
    // argument alone.
    FillListEntry(Decoded(entry), squelched, true);
    FillListEntry(Decoded(entry), buddy, false);
    EXPECT_TRUE(squelched.squelch);
    EXPECT_FALSE(buddy.squelch);
    EXPECT_EQ(buddy.avatar, "Avatar2");
    EXPECT_TRUE(buddy.buddy && buddy.online);
    EXPECT_EQ(buddy.ustatus, US_Unspecified);

    ActionResponse response;
    FillActionResponse(Decoded("M RESPONSE Response=AC UN=\"bert\" UI=2 GI=88 CI=12 AI=3 TI=5 I=\"ok\""), response);
    EXPECT_EQ(response.response, RESPONSE_AcceptChallenge);
    EXPECT_EQ(response.gid, 88);
    EXPECT_EQ(response.cid, 12);
    EXPECT_EQ(response.aid, 3);
    // TI=5 is on the wire, yet this filler leaves tid unset. The tournament filler below does the
    // reverse: it takes TI and leaves gid at -1 despite GI=88.
    EXPECT_EQ(response.tid, -1);
    EXPECT_EQ(response.information, "ok");
    ActionResponse tournament;
    FillTournamentResponse(Decoded("T RESPONSE TI=5 GI=88 Response=JT"), tournament);
    EXPECT_EQ(tournament.tid, 5);
    EXPECT_EQ(tournament.gid, -1);
    EXPECT_EQ(tournament.response, RESPONSE_JoinTournament);

    TournamentData data;
    FillTournamentData(Decoded("T D TI=4 TD=\"Friday blitz\" TC=\"3 2\" Variant=S TP=16"), data);
    EXPECT_EQ(data.tdescription, "Friday blitz");
    // The increment uses the same unit as the base: 2 seconds * 100 = 200.
    EXPECT_EQ(data.tcontrol.increment, 200);
    EXPECT_EQ(data.tplayers, 16);

    PatchData patch;
    FillPatchData(Decoded("P D V=\"1.10.0.1\" VT=\"b\" AN=\"VornalChess\" I=\"Fixes\" Required=1 S=123456 "
                          "D=\"http://host/p.exe\" Details=\"notes\""),
                  patch);
    EXPECT_EQ(patch.version, "1.10.0.1");
    EXPECT_TRUE(patch.required);
    EXPECT_EQ(patch.size, 123456);
    EXPECT_EQ(patch.download, "http://host/p.exe");
}

// Exact text is compared, so field order, spacing and the choice of omitted fields are all part of
// the contract. The header line comes without the indent; the field lines start with it, copied as
// given.
TEST(ProtocolDump, RecordsAgainstGoldenText)
{
    UserData user;
    user.uid = 42;
    user.uname = "anna";
    user.online = true;
    EXPECT_EQ(Dump(user, "    >  > "), "AggregateType is UserData;\n"
                                       "    >  > uid = 42\n"
                                       "    >  > uname = anna\n"
                                       "    >  > online = true\n");

    // A default record still prints tflags, because its default value has a name of its own.
    EXPECT_EQ(Dump(TournamentData()), "AggregateType is TournamentData;\n"
                                      "> tflags = TF_SingleElimination\n");

    GameData game;
    // With a positive base the pair is printed in minutes and seconds: 30000 / 6000 = 5 and 300 /
    // 100 = 3. The rating set below produces no line here.
    game.tcontrol = {30000, 300};
    game.rating_white = 1500;
    game.gstatus = GS_Finished;
    game.ulabel_black = "bert";
    EXPECT_EQ(Dump(game), "AggregateType is GameData;\n"
                          "> tcontrol = {5,3}\n"
                          "> ulabel_black = bert\n"
                          "> gstatus = GS_Finished\n");
    game = GameData();
    // A base of 0 switches to the raw numbers, so the increment appears as 300 and not as 3.
    game.tcontrol = {0, 300};
    EXPECT_EQ(Dump(game), "AggregateType is GameData;\n"
                          "> tcontrol = {0,300}\n");

    Advertisement seek;
    seek.aid = 9;
    seek.rating_advertiser = 1500;
    seek.variant = 42;
    seek.mrig = MRIG_WillBeRandomColor;
    seek.rtype = RT_Unrated;
    // One set bound is enough for the range to be printed, with the unset one shown as -1.
    seek.rrange = {1400, -1};
    // Known bits are joined with a plus sign; 0x8000 has no name and leaves no trace beside them.
    seek.cmask = CM_Rated | CM_OnlineOnly | 0x8000;
    EXPECT_EQ(Dump(seek), "AggregateType is Advertisement;\n"
                          "> aid = 9\n"
                          "> rating_advertiser = 1500\n"
                          "> variant = ???\n"
                          "> mrig = MRIG_WillBeRandomColor\n"
                          "> rtype = RT_Unrated\n"
                          "> rrange = {1400,-1}\n"
                          "> cmask = CM_Rated+CM_OnlineOnly\n");
    seek = Advertisement();
    // With nothing but an unnamed bit the mask is still nonzero, so the line appears, ending right
    // after the equals sign without a trailing space.
    seek.cmask = 0x8000;
    EXPECT_EQ(Dump(seek), "AggregateType is Advertisement;\n"
                          "> cmask =\n");

    Challenge challenge;
    challenge.cid = 3;
    challenge.uname = "bert";
    challenge.uname_opponent = "anna";
    // A negative base is printed raw as well, and the set increment alone keeps the line from
    // being omitted.
    challenge.tcontrol = {-1, 200};
    EXPECT_EQ(Dump(challenge), "AggregateType is Challenge;\n"
                               "> cid = 3\n"
                               "> uname = bert\n"
                               "> uname_opponent = anna\n"
                               "> tcontrol = {-1,200}\n");

    ActionResponse response;
    response.action = ACTION_DeclineChallenge;
    response.response = RESPONSE_Error;
    response.information = "busy";
    EXPECT_EQ(Dump(response), "AggregateType is ActionResponse;\n"
                              "> action = ACTION_DeclineChallenge\n"
                              "> response = RESPONSE_Error\n"
                              "> information = busy\n");

    PatchData patch;
    // index, count and size are printed at 0 although nothing set them, unlike the empty version
    // and download strings, which are left out.
    patch.required = true;
    patch.vtag = "b";
    EXPECT_EQ(Dump(patch), "AggregateType is PatchData;\n"
                           "> index = 0\n"
                           "> count = 0\n"
                           "> vtag = b\n"
                           "> required = true\n"
                           "> size = 0\n");

    UserCriteria users;
    users.ustatus = US_Away;
    users.gid_observing = 8;
    EXPECT_EQ(Dump(users), "AggregateType is UserCriteria;\n"
                           "> ustatus = US_Away\n"
                           "> gid_observing = 8\n");
    GameCriteria games;
    games.gs = GS_Adjourned;
    games.uname = "anna";
    EXPECT_EQ(Dump(games), "AggregateType is GameCriteria;\n"
                           "> gs = GS_Adjourned\n"
                           "> uname = anna\n");

    StringMessage text;
    text.s = "Welcome";
    EXPECT_EQ(Dump(text), "AggregateType is StringMessage;\n> s = Welcome\n");
    ChatMessage chat;
    chat.from = "anna";
    chat.to = "#common";
    chat.msg = "hi all";
    // A chat message goes on one line with no spaces around the equals signs, unlike the
    // field-per-line form of other records.
    EXPECT_EQ(Dump(chat), "AggregateType is ChatMessage;\n> from=anna to=#common msg=hi all\n");
    GameState state;
    // Setting gid adds nothing: for this record the dump is the header alone.
    state.gid = 17;
    EXPECT_EQ(Dump(state), "AggregateType is GameState;\n");
}

// Entries stand between one pair of braces, separated by a comma line. Each shows its type, its
// rating if set, then its results and tournament results.
TEST(ProtocolDump, ProfileEntries)
{
    UserExtendedData profile;
    profile.pprofile = "Slav player";
    // The address must not reach the log, so the expected text has no email line.
    profile.email = "never@dumped";
    profile.rtypes[0] = RT_Blitz;
    profile.ratings[0] = 1500;
    profile.results[0] = {RT_Blitz, 10, 6, 3, 1};
    profile.tresults[0] = {RT_Blitz, 1, 0};
    profile.rtypes[1] = RT_Standard;
    // An unset rating drops its line, while zero counts in the results are still printed.
    profile.ratings[1] = -1;
    profile.results[1] = {RT_Standard, 0, 0, 0, 0};
    profile.tresults[1] = {RT_Standard, 0, 0};
    profile.rtypes[3] = RT_Bullet; // after an unused entry: not in use
    EXPECT_EQ(Dump(profile), "AggregateType is UserExtendedData;\n"
                             "> pprofile = Slav player\n"
                             "> {\n"
                             "> rtypes[] = RT_Blitz\n"
                             "> ratings[] = 1500\n"
                             "> results[] =;\n"
                             "> rtype = RT_Blitz\n"
                             "> played = 10\n"
                             "> won = 6\n"
                             "> lost = 3\n"
                             "> drawn = 1\n"
                             "> tournament_results[] =;\n"
                             "> rtype = RT_Blitz\n"
                             "> played = 1\n"
                             "> won = 0\n"
                             "> ,\n"
                             "> rtypes[] = RT_Standard\n"
                             "> results[] =;\n"
                             "> rtype = RT_Standard\n"
                             "> played = 0\n"
                             "> won = 0\n"
                             "> lost = 0\n"
                             "> drawn = 0\n"
                             "> tournament_results[] =;\n"
                             "> rtype = RT_Standard\n"
                             "> played = 0\n"
                             "> won = 0\n"
                             "> }\n");

    // Filling each slot closes the gap at index 2, so the dump must now reach the end of the array
    // and stop there.
    for (int i = 0; i < 6; ++i)
        profile.rtypes[i] = RT_AllRatings;
    std::string all = Dump(profile);
    size_t entries = 0;
    // Searching from at + 1 steps past the previous hit. The plural name with its brackets keeps
    // the rtype lines inside the results from being counted.
    for (size_t at = all.find("rtypes[] = RT_AllRatings"); at != std::string::npos;
         at = all.find("rtypes[] = RT_AllRatings", at + 1))
        ++entries;
    EXPECT_EQ(entries, 6u);

    UserExtendedData empty;
    // The braces are written even with no entry between them.
    EXPECT_EQ(Dump(empty), "AggregateType is UserExtendedData;\n> {\n> }\n");
}

// The single-line writers skip unset values themselves: of the nine calls, ErrorNone, id -1, the
// two {-1,-1} pairs and the zero mask write nothing, leaving four lines in call order. No header
// appears, as that comes from DumpAggregate.
TEST(ProtocolDump, LineWriters)
{
    CProtocolDump dump("    > ");
    dump.WriteErrorCode(ErrorNone);
    dump.WriteId(-1);
    dump.WriteErrorCode(ErrorEndOfSearch);
    dump.WriteId(17);
    dump.WriteTimeControl({-1, -1});
    dump.WriteRatingRange({-1, -1});
    dump.WriteCriteriaMask(0);
    dump.WriteTournamentFlags(3);
    dump.WriteTimeControl({6000, 0});
    EXPECT_EQ(dump.Output(), "    > ErrorCode = ErrorEndOfSearch\n"
                             "    > ID = 17\n"
                             "    > TournamentFlags = ???\n"
                             "    > TimeControl = {1,0}\n");
    EXPECT_STREQ(MessageCodeName(Message::Error), "Error");
    EXPECT_STREQ(MessageCodeName(Message::IrcNumberedResponse), "IrcNumberedResponse");
    // Codes without a name, negative ones included, must give a printable string, here with four
    // question marks where unnamed field values get three.
    EXPECT_STREQ(MessageCodeName(18), "????");
    EXPECT_STREQ(MessageCodeName(-1), "????");
}
