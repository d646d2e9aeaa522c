/*
 * Saves scenarios to bytes, loads them back and checks both the exact file layout and the code
 * that a damaged file gives. Most tests follow one path: build a scenario from a script or the
 * test chapter, turn it into bytes with Saved, find a chunk by its tag, change or cut the bytes,
 * and load the result into a fresh scenario. Offsets are worked out from the tags, so a change to
 * the saved format shows up here as a wrong offset or code. The last test damages a played chapter
 * at each byte position in turn.
 */
#include "app/AppLog.h"
#include "scenario/Artifact.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/ScenarioDump.h"

#include "scenario/tests/ScenarioTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace adventure_test;

using SavedAdventureTest = LoggedTest;

namespace {

using Bytes = std::vector<uint8_t>;

// occurrence counts from 0 and goes down only on a match, because && skips the decrement
// otherwise. The search compares raw bytes and knows nothing of chunks, so a text that contains
// the tag would match as well. When nothing is found the test is marked failed and 0 is returned,
// so the caller carries on at the start of the file.
size_t Find(Bytes const &bytes, char const *tag, int occurrence = 0, size_t from = 0)
{
    for (size_t i = from; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], tag, 4) == 0 && occurrence-- == 0)
            return i;
    ADD_FAILURE() << "no " << tag;
    return 0;
}

// Copied with memcpy because numbers can lie at odd offsets behind texts. The four bytes from at
// on must be inside the vector.
int32_t IntAt(Bytes const &bytes, size_t at)
{
    int32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

// Overwrites four bytes in place, so the offsets of everything behind them stay valid.
void SetInt(Bytes &bytes, size_t at, int32_t value) { std::memcpy(&bytes[at], &value, 4); }

// The offset after the text chunk whose tag is at `at`.
size_t TextEnd(Bytes const &bytes, size_t at) { return at + 13 + std::max(IntAt(bytes, at + 8), 0); }

// size must not be greater than bytes.size().
Bytes Prefix(Bytes const &bytes, size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

// A new scenario for each load, since a filled one is refused with kNotFreshFailure.
int LoadCode(Bytes const &bytes)
{
    ScenarioClass scenario;
    return Load(scenario, bytes);
}

// The test chapter part-way through: graphic events played, a quest shown,
// an artifact used, the player elsewhere.
std::unique_ptr<ScenarioClass> PlayedChapter()
{
    auto s = TestChapter();
    s->AcceptChallenge();
    s->FinishChallenge(1);
    // Popping takes the events off the pending state, so the saved chapter contains played ones.
    while (s->PopPendingGraphicEvent()) {
    }
    // The count is set by hand so that UseArtifact has something to use.
    s->GetPlayerInventory().artifacts[1] = 2;
    s->UseArtifact(1);
    s->EnterLocation(s->FindLocation("Forest")->GetIndex());
    return s;
}

} // namespace

TEST_F(SavedAdventureTest, SaveLoadSaveIsByteForByte)
{
    for (auto const &scenario : {TestChapter(), PlayedChapter()}) {
        Bytes first = Saved(*scenario);
        ScenarioClass loaded;
        ASSERT_EQ(Load(loaded, first), 0);
        // The dump shows that the loaded objects match, and the byte comparison below that saving
        // them again adds, drops or reorders nothing.
        EXPECT_EQ(DumpScenario(loaded), DumpScenario(*scenario));
        EXPECT_EQ(Saved(loaded), first);
        EXPECT_EQ(loaded.GetVersion(), 103);
    }

    // The loop's scenarios are gone by now, so this loads another copy to look at single fields.
    auto s = TestChapter();
    ScenarioClass loaded;
    ASSERT_EQ(Load(loaded, Saved(*s)), 0);
    LocationClass const &village = *loaded.FindLocation("Village");
    EXPECT_STREQ(village.noEntryDescription.Get(), ""); // empty stays empty
    EXPECT_EQ(village.flavorText.Get(), nullptr);       // absent stays absent
    // The board of a multiple-choice challenge is not saved.
    EXPECT_EQ(static_cast<BoardChallengeClass *>(loaded.FindChallenge("Sphinx"))->board.CountPiecesOfColor(1), 0);
    // Loading into a filled scenario is refused.
    EXPECT_EQ(Load(loaded, Saved(*s)), kNotFreshFailure);
}

TEST_F(SavedAdventureTest, ChunksAsWritten)
{
    auto s = Parsed("[Scenario]\nStart=A\nName=Hello\nDescription=\"\"\n[Location]\nNickname=A\n"
                    "[Artifact]\nNickname=Plain\n[Artifact]\nNickname=Aimed\nSquares=8/8/8/8/8/8/8/P7 w\n"
                    "[MultipleChoiceChallenge]\nNickname=M\nLocation=A\nRightChoice=Yes\nWrongChoice=Not at all\n"
                    "IndexedTrigger=7,GraphicEvent=Seven\nIndexedTrigger=0\n");
    Bytes bytes = Saved(*s);

    // Texts: 5 characters, empty, absent.
    size_t name = Find(bytes, "NAME");
    // The size counts everything after the tag, itself included: 4 for the size, 4 for the length,
    // 5 characters and a closing zero make 14, and with the tag 18.
    EXPECT_EQ(IntAt(bytes, name + 4), 14);
    EXPECT_EQ(IntAt(bytes, name + 8), 5);
    EXPECT_EQ(std::string(bytes.begin() + name + 12, bytes.begin() + name + 17), "Hello");
    EXPECT_EQ(bytes[name + 17], 0);
    EXPECT_EQ(TextEnd(bytes, name) - name, 18u);
    size_t map = Find(bytes, "MAPF");
    EXPECT_EQ(map, name + 18);
    EXPECT_EQ(IntAt(bytes, map + 4), 9);
    EXPECT_EQ(IntAt(bytes, map + 8), 0);
    size_t description = Find(bytes, "DESC");
    EXPECT_EQ(IntAt(bytes, description + 4), 9);
    // An absent text has length -1 but still writes the closing zero, so it takes 13 bytes like an
    // empty one. Only the length tells the two apart.
    EXPECT_EQ(IntAt(bytes, description + 8), -1);
    EXPECT_EQ(bytes[description + 12], 0);

    // Indexed trigger sets in number order, ended by -1.
    // "RTGS", 0, an empty TRIG (68 bytes), 7, a TRIG with one graphic event (68 + 12), -1.
    size_t sets = Find(bytes, "RTGS");
    // RTGS has no size field, so the first set number follows the tag directly. The script gives
    // set 7 before set 0. In the file the numbers stand at offsets 4, 76 and 160 from the tag.
    EXPECT_EQ(IntAt(bytes, sets + 4), 0);
    EXPECT_EQ(std::string(bytes.begin() + sets + 8, bytes.begin() + sets + 12), "TRIG");
    EXPECT_EQ(IntAt(bytes, sets + 8 + 68), 7);
    EXPECT_EQ(IntAt(bytes, sets + 8 + 68 + 4 + 68 + 12), -1);

    // An artifact without squares writes -1 and no board; with squares the size counts the board.
    ArtifactClass const &plain = *s->FindArtifact("Plain");
    ArtifactClass const &aimed = *s->FindArtifact("Aimed");
    EXPECT_EQ(aimed.Size() - plain.Size(), 158 - 4); // nicknames of equal length
    // The flags are reached backwards from the next chunk's tag, because the texts in front of
    // them vary in length.
    size_t secondArtifact = Find(bytes, "ARTF", 1);
    EXPECT_EQ(IntAt(bytes, secondArtifact - 1 - 4), -1);           // the first one's board flag, then its Piece byte
    EXPECT_EQ(IntAt(bytes, Find(bytes, "AQST") - 1 - 158 - 4), 1); // the second one's flag, its board, Piece

    // Answers of different lengths: the list's size uses the first one's.
    size_t answers = Find(bytes, "BUTL");
    // 12 + 2 * 24 = 60, although "Not at all" is seven characters longer than "Yes". The size
    // therefore does not lead to the end of the list.
    EXPECT_EQ(IntAt(bytes, answers + 4), 12 + 2 * (9 + 3 + 12));
    EXPECT_EQ(IntAt(bytes, answers + 8), 2);
}

TEST_F(SavedAdventureTest, OlderVersionsLoadWithTheirDefaults)
{
    ScenarioClass v102, v101;
    ASSERT_EQ(Load(v102, ReadBytes(DataPath("TestChapter102.vcg"))), 0);
    ASSERT_EQ(Load(v101, ReadBytes(DataPath("TestChapter101.vcg"))), 0);
    for (ScenarioClass const *s : {&v101, &v102}) {
        // Both files must come out with the same rules and player state, whichever version they
        // were written in.
        EXPECT_EQ(s->GetScoringRule(ScenarioClass::ArtifactsScoring).underPar, 0);
        EXPECT_EQ(s->GetScoringRule(ScenarioClass::ChallengesScoring).overPar, 2);
        EXPECT_EQ(s->GetPlayerState().artifactsUsed, 0);
        EXPECT_EQ(s->GetPlayerState().challengesEntered, 2);
        EXPECT_EQ(s->GetPlayerInventory().gold, 20);
    }
    EXPECT_EQ(v102.GetVersion(), 102);
    EXPECT_STREQ(v102.FirstPlayedGraphicEvent(), "Sunrise");
    // Version 101 yields no played events, while the 102 file above yields Sunrise.
    EXPECT_EQ(v101.FirstPlayedGraphicEvent(), nullptr);

    // Saving writes the current version.
    Bytes saved = Saved(v101);
    EXPECT_EQ(IntAt(saved, 8), 103);
    // The version is the number at offset 8. 100 and 104 lie just outside the range that loads,
    // 101 to 103.
    for (int version : {100, 104}) {
        SetInt(saved, 8, version);
        EXPECT_EQ(LoadCode(saved), kVersionFailure);
    }
}

TEST_F(SavedAdventureTest, FailureCodesNameReasonAndPlace)
{
    // The three challenges and five quests give the failures a position other than 0 to report.
    auto s = Parsed("[Scenario]\nStart=A\n[Location]\nNickname=A\nDefaultChallenge=C0\n"
                    "[SignpostChallenge]\nNickname=C0\nLocation=A\n[SignpostChallenge]\nNickname=C1\nLocation=A\n"
                    "[SignpostChallenge]\nNickname=C2\nLocation=A\n"
                    "[Quest]\nNickname=Q0\n[Quest]\nNickname=Q1\n[Quest]\nNickname=Q2\n[Quest]\nNickname=Q3\n"
                    "[Quest]\nNickname=Q4\nDescription=Last\n");
    Bytes bytes = Saved(*s);

    Bytes wrongTag = bytes;
    wrongTag[Find(bytes, "NAME") + 3] = 'X';
    // A code is a sum: the reason in the millions, 10000 when a text failed, the part of the file
    // in the hundreds, and the position in its list in the units. Here the text of part 100 has a
    // wrong tag.
    EXPECT_EQ(LoadCode(wrongTag), 4000000 + 10000 + 100);

    // Cut inside the third challenge's hint text.
    size_t hint = Find(bytes, "HINT", 2);
    // Six bytes keep the tag and half of the size field. 300 stands for the challenges and 2 for
    // the third one.
    EXPECT_EQ(LoadCode(Prefix(bytes, hint + 6)), 7000000 + 10000 + 300 + 2);
    // A quest whose visible flag is missing, at position 4.
    size_t quest = Find(bytes, "QEST", 4);
    // The flag follows the quest's description, so the search for DESC starts at the quest's own
    // tag. Two of the flag's four bytes are kept.
    size_t visible = TextEnd(bytes, Find(bytes, "DESC", 0, quest));
    EXPECT_EQ(LoadCode(Prefix(bytes, visible + 2)), 12000000 + 600 + 4);

    struct Mutation {
        char const *what;
        char const *tag;
        int occurrence;
        size_t offset; // from the tag
        int32_t value;
        int code;
    };
    // Offset 8 is the first number behind a tag and size; RTGS has no size, hence 4. The scenario
    // has one location and three challenges, so 1 and 3 are the first indices outside. A length of
    // 1000000 only exceeds the file and is a text failure, while 0x7fffffff is over the limit for
    // any text and is a capacity failure.
    const Mutation mutations[] = {
        {"400 challenges", "ACHL", 0, 8, 400, kCapacityFailure + 300},
        {"a negative count", "ALOC", 0, 8, -1, kCapacityFailure + 400},
        {"101 graphic events", "GREV", 0, 8, 101, kCapacityFailure + kGraphicEventLevel},
        {"a text longer than the file", "NAME", 0, 8, 1000000, kTextFailure + 10000 + 100},
        {"a text longer than any text", "NAME", 0, 8, 0x7fffffff, kCapacityFailure + 10000 + 100},
        {"a save type of 12", "CHAL", 1, 8, 12, kSaveTypeFailure + 301},
        {"a link list beyond the file", "LLST", 0, 8, 0x7ffffff0, kListFailure + 400},
        {"trigger entries beyond the file", "LKTG", 0, 8, 5000, kLinkTriggerLevel + 300},
        {"an indexed set numbered 10", "RTGS", 0, 4, 10, kTriggerNumberFailure + 300},
        {"a current location outside", "PLYR", 0, 8 + 132 + 88, 1, kIndexFailure + 700},
        {"no current location", "PLYR", 0, 8 + 132 + 88, -1, kIndexFailure + 700},
        {"a current challenge outside", "PLYR", 0, 8 + 132 + 88 + 4, 3, kIndexFailure + 700},
        {"a challenge at a location outside", "LLNK", 0, 8, 5, kIndexFailure + 300},
    };
    for (Mutation const &m : mutations) {
        // Each row starts from the undamaged bytes, so its code comes from one change alone.
        Bytes changed = bytes;
        SetInt(changed, Find(bytes, m.tag, m.occurrence) + m.offset, m.value);
        EXPECT_EQ(LoadCode(changed), m.code) << m.what;
    }
}

TEST_F(SavedAdventureTest, BoardsAreCheckedAndRebuilt)
{
    auto s = Parsed("[Scenario]\nStart=A\n[Location]\nNickname=A\n"
                    "[ProblemChallenge]\nNickname=P\nLocation=A\n"
                    "Forsythe=rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n");
    Bytes bytes = Saved(*s);
    ScenarioClass loaded;
    ASSERT_EQ(Load(loaded, bytes), 0);
    ChessBoardClass const &board = static_cast<ProblemChallengeClass *>(loaded.GetChallenge(0))->board;
    // The position names e3, the square passed over, but the board keeps the square of the pawn
    // itself, e4.
    EXPECT_EQ(board.GetEnPassantPawn(), chess::MakeSquare(4, 4));
    EXPECT_EQ(board.IsCastleMoveOK(chess::kBlack, 0), 1);
    char why[128];
    EXPECT_EQ(board.CheckConsistency(why, sizeof why), 1) << why;

    size_t bord = Find(bytes, "BORD");
    // The tag, the size and the board kind take 12 bytes. Then come 64 squares of two bytes, piece
    // kind and colour, and 16 bytes after those 128 the side to move, followed by the en passant
    // square.
    size_t squares = bord + 12;
    struct Change {
        char const *what;
        size_t offset;
        uint8_t value;
    };
    // Square 20 is row 2, column 4, which is e6. All of these changes must give the same code, so
    // only the row's name tells which check let one through.
    const Change changes[] = {
        {"piece kind 7", squares, 7},
        {"colour 3", squares + 1, 3},
        {"a coloured empty square", squares + 2 * 20 + 1, 1}, // e6 is empty
        {"en passant on an empty square", squares + 128 + 16 + 1, chess::MakeSquare(4, 0)},
        {"en passant off the board", squares + 128 + 16 + 1, 0x08},
        {"colour to move 9", squares + 128 + 16, 9},
        {"board kind 2", bord + 8, 2},
    };
    for (Change const &c : changes) {
        Bytes changed = bytes;
        changed[c.offset] = c.value;
        EXPECT_EQ(LoadCode(changed), kBoardFailure + kBoardLevel + 300) << c.what;
    }
    // Seventeen pawns of one colour do not fit a normal board.
    Bytes crowded = bytes;
    // Squares 16 to 31 are the empty sixth and fifth ranks. Sixteen more black pawns join the
    // eight already there; each square is valid by itself, so only the count of pieces can refuse
    // the board.
    for (int i = 16; i < 32; ++i) {
        crowded[squares + 2 * i] = chess::kPawn;
        crowded[squares + 2 * i + 1] = chess::kBlack;
    }
    EXPECT_EQ(LoadCode(crowded), kBoardFailure + kBoardLevel + 300);
}

TEST_F(SavedAdventureTest, TravelStateIsWorkedOutAgainAfterLoading)
{
    auto s = TestChapter();
    // Predecessors that go round in a circle, as a damaged file could say.
    LocationClass *forest = s->FindLocation("Forest");
    LocationClass *lake = s->FindLocation("Lake");
    forest->predecessor = lake;
    lake->predecessor = forest;
    // A wrong distance goes into the file along with the circle. After loading it must be 100
    // again, worked out from the links and not read back.
    forest->distance = 5;
    ScenarioClass loaded;
    ASSERT_EQ(Load(loaded, Saved(*s)), 0);
    EXPECT_EQ(loaded.FindLocation("Forest")->GetPredecessor(), loaded.FindLocation("Village"));
    EXPECT_EQ(loaded.FindLocation("Forest")->GetDistance(), 100);
    loaded.RevealPathTo(loaded.FindLocation("Lake")->GetIndex());
    EXPECT_EQ(loaded.FindLocation("Lake")->IsVisible(), 1);

    // Walking a chain never loops, even on predecessors set by hand.
    forest->predecessor = lake;
    lake->predecessor = forest;
    // This scenario was not reloaded, so Lake and Forest still point at each other and the walk
    // itself has to stop.
    s->RevealPathTo(lake->GetIndex());
    EXPECT_EQ(forest->IsVisible(), 1);
}

TEST_F(SavedAdventureTest, FailedSaveReportsIt)
{
    auto s = TestChapter();
    CByteStream full;
    // The limit is reached in the middle of the file, which gives 3. A stream that does not open
    // at all gives 2.
    full.SetWriteLimit(1000);
    EXPECT_EQ(s->SaveGame(full, "x.vcg"), 3);
    CByteStream closed;
    closed.SetRefuseOpen(true);
    EXPECT_EQ(s->SaveGame(closed, "x.vcg"), 2);
    EXPECT_NE(Log().find("failed to save the adventure"), std::string::npos);

    ScenarioClass empty;
    EXPECT_EQ(empty.LoadGame(closed, "missing.vcg"), kCannotOpenFailure);
    EXPECT_NE(Log().find("missing.vcg"), std::string::npos);
}

TEST_F(SavedAdventureTest, EveryCutAndCountMutationEndsInACode)
{
    // Sends the log to nowhere, since the loops below cause thousands of failed loads.
    CAppLog::SetLogFileName("/dev/null");
    Bytes bytes = Saved(*PlayedChapter());
    // Every cut fails with a code.
    for (size_t size = 0; size < bytes.size(); ++size)
        ASSERT_NE(LoadCode(Prefix(bytes, size)), 0) << size;
    // Every four bytes read as a count or a length, made absurd: a code or a
    // scenario that loads, never a crash or a hang.
    const int32_t values[] = {-2, 0x7fffffff, 1000};
    int failures = 0;
    // Goes forward one byte at a time because counts can start at any offset. Each position is
    // loaded three times, once per value.
    for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
        for (int32_t value : values) {
            Bytes changed = bytes;
            SetInt(changed, at, value);
            ScenarioClass scenario;
            // A code other than 0 ends the case, and a scenario that failed to load is not played.
            if (Load(scenario, changed)) {
                ++failures;
                continue;
            }
            // What loads plays on without trouble.
            scenario.AcceptChallenge();
            scenario.FinishChallenge(1);
            Saved(scenario);
        }
    }
    // Guards the loop itself: with no failure at all the changes would not have reached any count
    // or length.
    EXPECT_GT(failures, 0);
}
