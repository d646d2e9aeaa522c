/*
 * Feeds short scripts to the scenario parser and checks either the error code with its full text
 * or the objects the parser built. Parse fills a scenario supplied by the caller and returns code
 * and text, for scripts that may fail; Parsed hands back the scenario itself, for scripts that
 * must be valid. Scripts written here to succeed start from kHome, since a script without a start
 * location ends in an error. A scenario takes one parse only, so each script gets a new one.
 */
#include "scenario/Artifact.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/ScenarioKeywords.h"

#include "scenario/tests/ScenarioTestSupport.h"

#include <climits>
#include <gtest/gtest.h>

using namespace adventure_test;

namespace {

// A scenario that parses: a start location and nothing else.
std::string const kHome = "[Scenario]\nStart=Home\n[Location]\nNickname=Home\n";

struct ErrorCase {
    char const *script;
    int code;
    char const *text;
};

// Every error code, with the text and the line it names.
const ErrorCase kErrors[] = {
    {"[Scenario]\nName Foo\n", 4, "Error detected in line 2. Illegal Syntax: Name Foo"},
    {"Name=Foo\n", 4, "Error detected in line 1. Illegal Syntax: Name"},
    {"; a comment\n\n[Scenario]\nColour=Red\n", 4, "Error detected in line 4. Illegal Syntax: Colour"},
    {"[Scenario]\nNickname=Foo\n", 4, "Error detected in line 2. Illegal Syntax: Nickname"},
    {"[Artifact]\nDescription=Foo\n", 4, "Error detected in line 2. Illegal Syntax: Description"},
    {"[Scenario]\nName =Foo\n", 4, "Error detected in line 2. Illegal Syntax: Name "},
    {"[Location]\nNickname=A\nKing=Yes\n", 4, "Error detected in line 3. Illegal Syntax: King"},
    {"[SignpostChallenge]\nAutoEnter=Maybe\n", 4, "Error detected in line 2. Illegal Syntax: Maybe"},
    {"[Location]\nLink=Castle, Sideways\n", 4, "Error detected in line 2. Illegal Syntax: Sideways"},
    {"[SignpostChallenge]\nReward=Gold\n", 4, "Error detected in line 2. Illegal Syntax: Gold"},
    {"[SignpostChallenge]\nReward=Silver=3\n", 4, "Error detected in line 2. Illegal Syntax: Silver"},
    {"[SignpostChallenge]\nTrigger=NoChallenge=A:B\n", 4, "Error detected in line 2. Illegal Syntax: NoChallenge"},
    {"[SignpostChallenge]\nTrigger=OpenLink\n", 4, "Error detected in line 2. Illegal Syntax: OpenLink"},
    {"[SignpostChallenge]\nTarget=Minutes=3\n", 4, "Error detected in line 2. Illegal Syntax: Minutes"},
    {"[GameChallenge]\nTimeControl=White,Fischer,5,2,7\n", 4, "Error detected in line 2. Illegal Syntax: 7"},
    {"[DrillChallenge]\nColorToMove=White\n", 4, "Error detected in line 2. Illegal Syntax: ColorToMove"},
    {"[DrillChallenge]\nHumanColor=Both\n", 4, "Error detected in line 2. Illegal Syntax: Both"},
    {"[DrillChallenge]\nDrill=Fast\n", 4, "Error detected in line 2. Illegal Syntax: Fast"},
    {"[Scenario]\nLocationsScoring=Par=1,Bonus=2\n", 4, "Error detected in line 2. Illegal Syntax: Bonus"},
    {"[Quest]\nDescription=\"Open\nstill open\n[Location]\nNickname=A\n", 4,
     "Error detected in line 2. Illegal Syntax: \"Open (the closing quote is missing)"},
    {"[Scenario]\nName=\"Never closed\n", 4,
     "Error detected in line 2. Illegal Syntax: \"Never closed (the closing quote is missing)"},
    {"[Scenario Two]\n", 5, "Error detected in line 1. Illegal Section Name: Scenario Two"},
    {"[Locations]\n", 5, "Error detected in line 1. Illegal Section Name: Locations"},
    {"[Location]\nNickname=A\nLink=B\n", 12,
     "Error detected. Location 'A' refers to location 'B', which does not exist"},
    {"[Location]\nNickname=A\nLink=\n", 12, "Error detected. Location 'A' refers to null link"},
    {"[Location]\nNickname=A\n[SignpostChallenge]\nNickname=S\n", 12,
     "Error detected. Challenge 'S' refers to null link"},
    {"[Location]\nNickname=A\n[SignpostChallenge]\nNickname=S\nLocation=Nowhere\n", 12,
     "Error detected. Challenge 'S' refers to location 'Nowhere', which does not exist"},
    {"[Scenario]\nStart=A\n[Location]\nNickname=A\n[SignpostChallenge]\nRetinue=K Q\n", 4,
     "Error detected in line 6. Illegal Syntax: Retinue"},
    {"[SignpostChallenge]\nReward=Retinue=K Q\n", 13, "Error detected in line 2. Illegal Piece Character: K Q"},
    {"[Artifact]\nFriendlyPieces=QX\n", 13, "Error detected in line 2. Illegal Piece Character: QX"},
    {"[Location]\nNickname=A\n[SignpostChallenge]\nNickname=S\nLocation=A\nReward=Artifact=Nope\n", 14,
     "Error detected. Element 'S' refers to an artifact nickname that does not exist: Nope"},
    {"[Location]\nNickname=A\nDefaultChallenge=Nope\n", 15,
     "Error detected. Element 'A' refers to a challenge nickname that does not exist: Nope"},
    {"", 16, "Error detected. No start location specified."},
    {"[Location]\nNickname=A\n", 16, "Error detected. No start location specified."},
    {"[Location]\nDisplayName=Castle\n", 18, "Error detected. Location 'Castle'  has no nickname"},
    {"[Location]\nNickname=A\n[SignpostChallenge]\nLocation=A\n", 18,
     "Error detected. Challenge <no name>  has no nickname"},
    {"[Location]\nNickname=A\n[SignpostChallenge]\nNickname=S\nLocation=A\nTrigger=ActivateChallenge=A\n", 19,
     "Error detected. Challenge 'S' triggers a new challenge with a bad syntax: 'A' 'LocationName:ChallengeName' is "
     "the correct syntax"},
    {"[Location]\nNickname=A\n[SignpostChallenge]\nNickname=S\nLocation=A\nTrigger=ActivateChallenge=B:S\n", 20,
     "Error detected. Challenge 'S' triggers a new challenge in a location that is not found: 'B'"},
    {"[Location]\nNickname=A\n[SignpostChallenge]\nNickname=S\nLocation=A\nTrigger=ActivateChallenge=A:T\n", 21,
     "Error detected. Challenge 'S' triggers a new challenge that is not found: 'T'"},
    {"[Location]\nNickname=A\n[Location]\nNickname=B\n[SignpostChallenge]\nNickname=S\nLocation=A\n"
     "Trigger=ActivateChallenge=B:S\n",
     22,
     "Error detected. Challenge 'S' triggers a mismatched challenge location pair. Location 'B' does not contain "
     "challenge 'S'"},
    {"[Location]\nNickname=A\n[SignpostChallenge]\nNickname=S\nLocation=A\nTrigger=OpenLink=A\n", 23,
     "Error detected. Challenge 'S' triggers a link with a bad syntax: 'A' 'LocationName:LocationName' is the correct "
     "syntax"},
    {"[Location]\nNickname=A\n[SignpostChallenge]\nNickname=S\nLocation=A\nTrigger=CloseLink=A:B\n", 24,
     "Error detected. Challenge 'S' triggers a link in a location that is not found: 'B'"},
    {"[Location]\nNickname=A\n[Location]\nNickname=B\n[SignpostChallenge]\nNickname=S\nLocation=A\n"
     "Trigger=OpenLink=A:B\n",
     25, "Error detected. Challenge 'S' triggers a link between two found locations, but no link found: 'A' and 'B'"},
    {"[Location]\nNickname=A\n[SignpostChallenge]\nNickname=S\nLocation=A\nTrigger=RemoteTrigger=B:1\n", 26,
     "Error detected. Challenge 'S' triggers a remote challenge in a location that is not found: 'B'"},
    {"[Location]\nNickname=A\n[SignpostChallenge]\nNickname=S\nLocation=A\nFailureTrigger=QuestComplete=Q\n", 27,
     "Error detected. Challenge 'S' triggers a quest that is not found: 'Q'"},
    {"[SignpostChallenge]\nTrigger=RemoteTrigger=Tower\n", 28,
     "Error detected in line 2. Illegal remote trigger syntax: Tower"},
    {"[SignpostChallenge]\nTrigger=RemoteTrigger=Tower:12\n", 28,
     "Error detected in line 2. Illegal remote trigger syntax: 12"},
    {"[StoreChallenge]\nExchange=Gold=5\n", 29,
     "Error detected in line 2. Illegal exchange syntax (PlayerGives:PlayerGets is correct): Gold=5"},
    {"[ProblemChallenge]\nForsythe=8/8/8/8/8/8/8/8/K7 w\n", 30,
     "Error detected in line 2. Forsythe Out of Range: 8/8/8/8/8/8/8/8/K7 w"},
    {"[ProblemChallenge]\nForsythe=8/8/3x4/8/8/8/8/8 w\n", 31,
     "Error detected in line 2. Illegal Forsythe Piece Character: x"},
    {"[SignpostChallenge]\nRepeats=3a\n", 32, "Error detected in line 2. Illegal integer: 3a"},
    {"[SignpostChallenge]\nRepeats=99999999999\n", 32, "Error detected in line 2. Illegal integer: 99999999999"},
    {"[SignpostChallenge]\nReward=Gold=-2147483649\n", 32, "Error detected in line 2. Illegal integer: -2147483649"},
    {"[SignpostChallenge]\nIndexedTrigger=10,GraphicEvent=x\n", 32, "Error detected in line 2. Illegal integer: 10"},
    {"[Artifact]\nAutoMulligan=3\n", 32, "Error detected in line 2. Illegal integer: 3"},
    {"[GameChallenge]\nTimeControl=Both,Fast\n", 32, "Error detected in line 2. Illegal integer: Fast"},
    {"[Location]\nLink=Castle, 9999999999\n", 32, "Error detected in line 2. Illegal integer: 9999999999"},
};

} // namespace

// Codes 2 and 3 and the model limits 7 to 11 need more than a short script and have tests of their
// own below.
TEST(ScenarioParserTest, EveryErrorCodeWithItsText)
{
    for (ErrorCase const &c : kErrors) {
        ScenarioClass scenario;
        ParseResult result = Parse(scenario, c.script);
        // Both are compared because rows share codes: 4 covers unknown keys as well as bad values
        // and missing closing quotes, and only the text tells them apart.
        EXPECT_EQ(result.code, c.code) << c.script;
        EXPECT_EQ(result.text, c.text) << c.script;
    }
}

TEST(ScenarioParserTest, FreshScenarioAndOpenFailure)
{
    ScenarioClass scenario;
    ASSERT_EQ(Parse(scenario, kHome).code, 0);
    ParseResult again = Parse(scenario, kHome);
    EXPECT_EQ(again.code, 2);
    EXPECT_EQ(again.text, "Error detected in line 0. Scenario instance is not fresh.");

    ScenarioClass other;
    CByteStream closed;
    // Makes the stream fail on opening, so the parser reports the file name without any script
    // being supplied.
    closed.SetRefuseOpen(true);
    ScenarioParserClass parser;
    EXPECT_EQ(parser.Parse(&other, &closed, "Chapter1.txt"), 3);
    EXPECT_STREQ(parser.GetErrorText(), "Error detected in line 0. Unable to open file: Chapter1.txt");
    // Only the first error is kept.
    EXPECT_EQ(parser.Parse(&other, &closed, "Chapter2.txt"), 2);
    // The failed open already used up the scenario: the second call on it gives 2 and not another
    // 3, and GetErrorText now describes that second call.
    EXPECT_STREQ(parser.GetErrorText(), "Error detected in line 0. Scenario instance is not fresh.");
}

TEST(ScenarioParserTest, ModelLimitsAreTheArraysLessOne)
{
    struct Limit {
        char const *section;
        int allowed;
        int code;
        char const *text;
    };
    // The allowed count must parse and one more must fail. Home, from kHome, already takes one
    // location, which is why 98 are added to reach 99, while the other kinds start at zero.
    const Limit limits[] = {
        {"[SignpostChallenge]\nLocation=Home\nNickname=C%d\n", 399, 7, "Error detected. Too many challenges."},
        {"[Location]\nNickname=L%d\n", 98, 8, "Error detected. Too many locations."}, // Home is the 99th
        {"[Artifact]\nNickname=A%d\n", 19, 9, "Error detected. Too many artifacts."},
        {"[Quest]\nNickname=Q%d\n", 19, 10, "Error detected. Too many quests."},
    };
    for (Limit const &limit : limits) {
        // Both sides of the boundary are tried: 399 challenges succeed and 400 give code 7, so a
        // limit off by one in either direction is noticed.
        for (int count : {limit.allowed, limit.allowed + 1}) {
            std::string script = kHome;
            // The longest section, with its number filled in, is under 60 characters, so snprintf
            // does not cut a script short.
            char section[128];
            for (int i = 0; i < count; ++i) {
                std::snprintf(section, sizeof section, limit.section, i);
                script += section;
            }
            ScenarioClass scenario;
            ParseResult result = Parse(scenario, script);
            if (count == limit.allowed) {
                EXPECT_EQ(result.code, 0) << limit.section << result.text;
            } else {
                EXPECT_EQ(result.code, limit.code) << limit.section;
                EXPECT_EQ(result.text, limit.text);
            }
        }
    }

    // Graphic events: all 100 slots hold a name, the 101st distinct name fails.
    for (int count : {100, 101}) {
        std::string script = kHome + "[SignpostChallenge]\nNickname=S\nLocation=Home\n";
        for (int i = 0; i < count; ++i)
            script +=
                "Trigger=GraphicEvent=Event" + std::to_string(i) + ", GraphicEvent=EVENT" + std::to_string(i) + "\n";
        ScenarioClass scenario;
        ParseResult result = Parse(scenario, script);
        EXPECT_EQ(result.code, count == 100 ? 0 : 11);
        if (count == 100)
            EXPECT_EQ(scenario.GetGraphicEventCount(), 100);
        else
            EXPECT_EQ(result.text, "Error detected. Too many graphic events.");
    }
}

TEST(ScenarioParserTest, LinesTextsAndComments)
{
    // The second [Scenario] section continues the first, so Start from kHome still holds. A
    // semicolon makes a comment only at the beginning of a line, and a quote opens a text only at
    // the beginning of a value.
    auto s = Parsed(kHome + "[Scenario]\n"
                            "; Name=Comment\n"
                            "Name= Foo ; note\n"
                            "   \tMap=Map.ini   \r\n"
                            "Description=\"Line one\n"
                            "\n"
                            "; a comment inside\n"
                            "   line two\"\n"
                            "[Location]\n"
                            "Nickname=Other\n"
                            "Description=\"\"\n"
                            "FlavorText=\"quoted\"\n"
                            "RollOverText=plain \"text\"\n"
                            "NoEntryDescription=\"\n"
                            "alone\"\n");
    EXPECT_STREQ(s->GetName(), "Foo ; note");
    EXPECT_STREQ(s->GetMapFile(), "Map.ini");
    // Lines of a quoted text are trimmed and joined with one blank; the empty line and the comment
    // line between them add nothing.
    EXPECT_STREQ(s->GetDescription(), "Line one line two");
    LocationClass const &other = *s->FindLocation("OTHER");
    EXPECT_STREQ(other.description.Get(), "");
    EXPECT_STREQ(other.flavorText.Get(), "quoted");
    EXPECT_STREQ(other.rollOverText.Get(), "plain \"text\"");
    // The opening quote stands alone on its line, and no blank is put before the first word.
    EXPECT_STREQ(other.noEntryDescription.Get(), "alone");
    // Never given, so null, unlike description, whose "" leaves a text that is present and empty.
    EXPECT_EQ(other.noEntryFlavorText.Get(), nullptr);
}

TEST(ScenarioParserTest, ValuesOfEachSyntax)
{
    // References may run ahead of their targets: Castle names the challenge dragon and a trigger
    // names quest Q before either is declared, which works because names are resolved after the
    // whole script is read.
    auto s = Parsed(kHome + "[Location]\n"
                            "Nickname=Castle\n"
                            "Link=Home, Closed, 3, Open\n"
                            "Link=Home,,Closed\n"
                            "DefaultChallenge=dragon\n"
                            "[Artifact]\n"
                            "Nickname=Ring\n"
                            "Hidden=Maybe\n"
                            "AutoMulligan=x2\n"
                            "EnemyPieces=qqn\n"
                            "Piece=Knight\n"
                            "[Scenario]\n"
                            "BaseScore=99999999999\n"
                            "ChallengesScoring=Par=-3,UnderPar=2\n"
                            "[GameChallenge]\n"
                            "Nickname=Dragon\n"
                            "Location=Castle\n"
                            "AutoEnter=No\n"
                            "FinalBoss=yes\n"
                            "Repeats=-4\n"
                            "TimeControl=3,Both,Fischer,5,2\n"
                            "TimeControl=Black,SecondsPerMove,30\n"
                            "Variant=NoEnemyMove\n"
                            "Reward=Retinue=KQRRp,Gold=7,Artifact=Ring,Artifact=RING\n"
                            "EntryCost=Gold=10,,Retinue=P\n"
                            "Target=Seconds=60,EnemyRetinue=KQ\n"
                            "SuccessTrigger=ActivateChallenge=Castle:Dragon, GraphicEvent=Fireworks\n"
                            "IndexedTrigger=3\n"
                            "IndexedTrigger= 4 ,QuestVisible=Q,QuestInvisible=Q\n"
                            "[Quest]\n"
                            "Nickname=Q\n"
                            "[TutorialChallenge]\n"
                            "Nickname=T\n"
                            "Location=Home\n"
                            "TutorialFile=a.txt\n"
                            "TutorialFile=b.txt\n"
                            "[DrillChallenge]\n"
                            "Nickname=D\n"
                            "Location=Home\n"
                            "Drill=kqrravertmatedrill\n"
                            "TimePenalty=1x5\n"
                            "MovingPiece=Bishop\n"
                            "HumanColor=Black\n"
                            "[PuzzleChallenge]\n"
                            "Nickname=P\n"
                            "Location=Home\n"
                            "Puzzle=MinKnightsPuzzle\n"
                            "TargetBoard=NNNNNNNN/NNNNNNNN/NNNNNNNN/8/8/8/8/8 w\n");

    LocationClass const &castle = *s->FindLocation("castle");
    LinkClass const *first = castle.links.Get(0);
    // Closed and then Open are both given for this link, and the later word wins.
    EXPECT_EQ(first->open, 1);
    EXPECT_EQ(first->distance, 3);
    EXPECT_EQ(castle.links.Get(1)->open, 1); // the list ended at the empty field
    EXPECT_EQ(castle.links.Get(1)->id, 1);
    EXPECT_EQ(castle.GetDefaultChallenge(), s->FindChallenge("Dragon"));

    ArtifactClass const &ring = *s->FindArtifact("Ring");
    // Hidden takes Maybe as no without an error, whereas AutoEnter=Maybe fails with code 4.
    EXPECT_EQ(ring.hidden, 0);
    // Characters other than digits are skipped, so x2 reads as 2; TimePenalty=1x5 becomes 15 the
    // same way.
    EXPECT_EQ(ring.autoMulligan, 2);
    // Once a piece list is given, kinds it leaves out, such as the rook, drop to 0, and qqn in
    // small letters gives 2 queens and 1 knight. friendlyPieces was never given and keeps -1.
    EXPECT_EQ(ring.enemyPieces[chess::kQueen], 2);
    EXPECT_EQ(ring.enemyPieces[chess::kKnight], 1);
    EXPECT_EQ(ring.enemyPieces[chess::kRook], 0);
    EXPECT_EQ(ring.friendlyPieces[chess::kRook], -1);
    EXPECT_EQ(ring.piece, chess::kKnight);

    // BaseScore is held at the largest int when the value is too big; the same digits given to
    // Repeats are an error, code 32.
    EXPECT_EQ(s->GetBaseScore(), INT_MAX);
    EXPECT_EQ(s->GetScoringRule(ScenarioClass::ChallengesScoring).par, -3);
    EXPECT_EQ(s->GetScoringRule(ScenarioClass::ChallengesScoring).underPar, 2);

    // The cast is unchecked and right only because the script declares Dragon under
    // [GameChallenge]; changing its section there means changing the type here.
    auto const &dragon = static_cast<GameChallengeClass const &>(*s->FindChallenge("Dragon"));
    EXPECT_EQ(dragon.autoEnter, 0);
    EXPECT_EQ(dragon.finalBoss, 1);
    EXPECT_EQ(dragon.repeats, -4);
    EXPECT_EQ(dragon.GetTimeControlType(1), 3);
    EXPECT_EQ(dragon.GetTimeControlValue1(1), 5);
    EXPECT_EQ(dragon.GetTimeControlValue2(1), 2);
    // Both gave the two sides type 3 with values 5 and 2. The Black line then replaced type and
    // first value for side 2; it gives one number, so the second value, 2, is left over from the
    // earlier line.
    EXPECT_EQ(dragon.GetTimeControlType(2), 5);
    EXPECT_EQ(dragon.GetTimeControlValue1(2), 30);
    EXPECT_EQ(dragon.GetTimeControlValue2(2), 2);
    EXPECT_EQ(dragon.variant, 1);
    // Indexed by piece kind, with entry 0 unused. KQRRp gives one king, one queen, two rooks and
    // one pawn, and the small p counts like a capital.
    int const reward[7] = {0, 1, 1, 2, 0, 0, 1};
    for (int kind = 1; kind < 7; ++kind)
        EXPECT_EQ(dragon.reward.retinue[kind], reward[kind]) << kind;
    EXPECT_EQ(dragon.reward.gold, 7);
    // Ring and RING name the same artifact, so the two mentions add up.
    EXPECT_EQ(dragon.reward.artifacts[ring.GetIndex()], 2);
    EXPECT_EQ(dragon.entryCost.gold, 10);
    EXPECT_EQ(dragon.entryCost.retinue[chess::kPawn], 0);
    EXPECT_EQ(dragon.target.seconds, 60);
    EXPECT_EQ(dragon.target.enemyRetinue[chess::kQueen], 1);
    EXPECT_EQ(dragon.target.enemyRetinue[chess::kPawn], 0);
    EXPECT_EQ(dragon.successTriggers.newChallenges.GetCount(), 1);
    EXPECT_EQ(dragon.successTriggers.graphicEvents.GetCount(), 1);
    // An index given without triggers still gets an entry, which is empty; an index never
    // mentioned, like 5, gives null. The assertion guards the dereference that follows.
    ASSERT_NE(dragon.GetIndexedTrigger(3), nullptr);
    EXPECT_TRUE(dragon.GetIndexedTrigger(3)->IsEmpty());
    ASSERT_NE(dragon.GetIndexedTrigger(4), nullptr);
    // QuestVisible and QuestInvisible for the same quest are kept as two entries and do not
    // cancel.
    EXPECT_EQ(dragon.GetIndexedTrigger(4)->quests.GetCount(), 2);
    EXPECT_EQ(dragon.GetIndexedTrigger(5), nullptr);

    // A second TutorialFile does not replace the first: the names are joined by a blank.
    EXPECT_STREQ(static_cast<TutorialChallengeClass const &>(*s->FindChallenge("T")).GetTutorialFile(), "a.txt b.txt");
    auto const &drill = static_cast<DrillChallengeClass const &>(*s->FindChallenge("D"));
    EXPECT_EQ(drill.drillKind, KQRRAvertMateDrill);
    EXPECT_EQ(drill.timePenalty, 15);
    EXPECT_EQ(drill.movingPiece, chess::kBishop);
    EXPECT_EQ(drill.humanColor, chess::kBlack);
    auto const &puzzle = static_cast<PuzzleChallengeClass const &>(*s->FindChallenge("P"));
    EXPECT_EQ(puzzle.puzzleKind, 7);
    EXPECT_EQ(puzzle.targetBoard.CountSpecificPieceKind(chess::kKnight, chess::kWhite), 24);
}

TEST(ScenarioParserTest, TriggerResolutionChecksLocationOfActivatedChallenge)
{
    // The script is left open after the last Location=, so the two halves of the test differ in
    // that word alone while the trigger keeps asking for Castle:Dragon.
    std::string script = kHome + "[Location]\nNickname=Castle\n[Location]\nNickname=Cave\n"
                                 "[SignpostChallenge]\nNickname=S\nLocation=Home\n"
                                 "SuccessTrigger=ActivateChallenge=Castle:Dragon, GraphicEvent=Fireworks\n"
                                 "[GameChallenge]\nNickname=Dragon\nLocation=";
    auto good = Parsed(script + "Castle\n");
    ChallengeClass const &s = *good->FindChallenge("S");
    EXPECT_EQ(s.successTriggers.newChallenges.Get(0)->challenge, good->FindChallenge("Dragon"));
    EXPECT_EQ(s.successTriggers.graphicEvents.Get(0)->eventIndex, 0);

    ScenarioClass bad;
    // Castle and Dragon both exist, so neither 20 nor 21 applies; the pair fails because Dragon
    // now belongs to Cave.
    EXPECT_EQ(Parse(bad, script + "Cave\n").code, 22);
}

TEST(ScenarioParserTest, KeywordTableKeepsItsOrder)
{
    // A keyword is identified by its place in the table, so inserting or moving one shifts others.
    // These fixed numbers notice that; the round trip at the end cannot, since it compares the
    // table with itself.
    EXPECT_EQ(ScenarioParserClass::FindKeyword("Scenario"), 0);
    EXPECT_EQ(ScenarioParserClass::FindKeyword("nochallenge"), 54);
    EXPECT_EQ(ScenarioParserClass::FindKeyword("LOCATIONSSCORING"), 98);
    EXPECT_EQ(ScenarioParserClass::FindKeyword("StoreChallenge"), 155);
    // 157 is the answer for an unknown word. The match must be complete: neither the first part of
    // StoreChallenge nor a keyword with a blank in front is accepted.
    EXPECT_EQ(ScenarioParserClass::FindKeyword("Store"), 157);
    EXPECT_EQ(ScenarioParserClass::FindKeyword(" Scenario"), 157);
    // Each name must lead back to the index it came from, which would fail if two entries had the
    // same spelling, whatever the case.
    for (int i = 0; i < kKeywordCount; ++i)
        EXPECT_EQ(ScenarioParserClass::FindKeyword(ScenarioKeywordName(i)), i);
}

TEST(ScenarioParserTest, TestChapterParsesAndStartsAtTheVillage)
{
    auto s = TestChapter();
    // The counts belong to the script behind TestChapter and have to change with it.
    EXPECT_EQ(s->GetLocationCount(), 5);
    EXPECT_EQ(s->GetChallengeCount(), 9);
    EXPECT_EQ(s->GetArtifactCount(), 2);
    EXPECT_EQ(s->GetQuestCount(), 2);
    // No further call is made after TestChapter: the scenario it returns already stands at the
    // Village, with Welcome as the challenge there.
    EXPECT_EQ(s->GetCurrentLocation(), s->FindLocation("Village"));
    EXPECT_EQ(s->GetLocationChallenge(), s->FindChallenge("Welcome"));
    EXPECT_STREQ(s->GetDescription(), "A small land for the tests, which spans two lines");
}
