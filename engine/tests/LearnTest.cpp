// Position learning: candidates from falling scores, merging into the
// table, the learn file's round trip, and injection at any table size.

#include "EngineProcess.h"
#include "EngineTestSupport.h"

#include "engine/Hash.h"
#include "engine/Learn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using namespace ostrel;
using ostrel::test::MakeEngs;
using ostrel::test::SetupFen;

// Tests how a falling root score becomes a learned record and how that record later reaches the
// hash table. Scores go into the engine's IterationScores, RecordLearnCandidate notes a drop,
// LearnUpdate merges the candidates into LearnTable and reports events, and PrepareHashTable
// places a matching record in the root's entry. Candidates are kept outside the engine, so they
// are cleared after each update. The file tests write raw 12-byte records, then load and save them
// directly or through an engine process.
const char *const kPosition = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
const char *const kOther = "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15";

// Gives each test an engine with an empty learn table, set to kPosition at game ply 10, well
// before the ply after which nothing is learned. A test calls Iterations to note candidates and
// then Update to merge them.
class LearnFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        e_ = MakeEngs();
        ASSERT_TRUE(e_);
        ClearLearnTable(*e_);
        SetupFen(*e_, kPosition);
        e_->GamePly = 10;
    }
    // Scores of iterations from `first` on, recording as the root search does.
    void Iterations(int first, std::vector<int> scores)
    {
        e_->ModeFlags.fetch_and(~static_cast<std::uint32_t>(MdLearnRecorded));
        for (std::size_t k = 0; k < scores.size(); ++k) {
            int n = first + static_cast<int>(k);
            // Cleared anew for each iteration so that one run can note a candidate several times;
            // the relearning test counts on this for iterations 6, 7 and 8. The complement leaves
            // the other mode bits as they are.
            e_->ModeFlags.fetch_and(~static_cast<std::uint32_t>(MdLearnRecorded));
            e_->Game.IterationScores[n] = scores[k];
            // The scores of earlier iterations must be there to compare with, so iterations 2 and
            // 3 only fill in the history.
            if (n >= 4)
                RecordLearnCandidate(*e_, n);
        }
    }
    int Update(LearnEvent *events)
    {
        int n = LearnUpdate(*e_, events, 8);
        // Without this the next Update in the same test, or a later test, would meet the old
        // candidates again.
        ClearLearnCandidates();
        return n;
    }
    ostrel::test::EngsPtr e_;
};

TEST_F(LearnFixture, AFallingScoreIsLearnedWithDepthAndNegatedScore)
{
    // The scores land in iterations 2 to 6, so iteration 6 stands at 10, which is 20 below the 30
    // of iteration 4.
    Iterations(2, {40, 35, 30, 20, 10});
    LearnEvent events[8];
    ASSERT_EQ(Update(events), 1);
    EXPECT_FALSE(events[0].Updated);
    EXPECT_EQ(events[0].Depth, 8) << "iteration 6 + 2";
    EXPECT_EQ(events[0].SlotScore, 10);
    EXPECT_EQ(events[0].RunCount, 1);
    ASSERT_EQ(e_->LearnCount, 1);
    EXPECT_EQ(e_->LearnTable[0].Depth, 8);
    // The event shows the score as searched, while the table keeps it negated: 10 becomes -10.
    EXPECT_EQ(e_->LearnTable[0].Score, -10);
}

TEST_F(LearnFixture, SteadyHighOrLateScoresAreNotLearned)
{
    LearnEvent events[8];
    Iterations(2, {30, 30, 28, 27, 26}); // never half a pawn down
    EXPECT_EQ(Update(events), 0);
    // Iteration 6 is 40 below iteration 4, a larger drop than the one learned above, so it is the
    // height of the score that prevents learning.
    Iterations(2, {200, 150, 100, 80, 60}); // still above two pawns
    EXPECT_EQ(Update(events), 0);
    e_->GamePly = 71;
    // These are the scores learned in the first test, so only the game ply can make the
    // difference.
    Iterations(2, {40, 35, 30, 20, 10});
    EXPECT_EQ(Update(events), 0) << "past ply 70";
}

TEST_F(LearnFixture, RelearningKeepsTheDeeperResult)
{
    LearnEvent events[8];
    Iterations(4, {30, 20, 10, 0, -10}); // noted at 6, 7 and 8: the slot keeps iteration 8
    ASSERT_EQ(Update(events), 1);
    EXPECT_EQ(e_->LearnTable[0].Depth, 10);
    Iterations(2, {40, 35, 30, 20, 10}); // iteration 6: shallower, no change
    EXPECT_EQ(Update(events), 0);
    EXPECT_EQ(e_->LearnTable[0].Depth, 10);
    // Iterations 5 and 6 still hold 20 and 10 from the run before, so 7 and 8 show no drop. The
    // last one noted is iteration 11 with -10, which gives depth 11 + 2 = 13 and score 10.
    Iterations(7, {30, 20, 10, 0, -10}); // iteration 11: deeper, replaces
    ASSERT_EQ(Update(events), 1);
    EXPECT_TRUE(events[0].Updated);
    EXPECT_EQ(e_->LearnCount, 1);
    EXPECT_EQ(e_->LearnTable[0].Depth, 13);
    EXPECT_EQ(e_->LearnTable[0].Score, 10);
}

TEST_F(LearnFixture, AFullTableReplacesTheShallowestNearestTheEnd)
{
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char dir[] = "/tmp/ostrel-learn-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string path = std::string(dir) + "/tolmara.lrn";
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < kLearnCapacity + 5; ++i) {
            // Two equally shallow records show which one gives way: the new one, of depth 8, must
            // take place 1500 and leave place 100 alone.
            const int depth = (i == 100 || i == 1500) ? 3 : 20;
            // The index in the first two bytes keeps the records distinct. Depth is in bytes 8 and
            // 9 and score in bytes 10 and 11, low byte first.
            unsigned char r[12] = {static_cast<unsigned char>(i),
                                   static_cast<unsigned char>(i >> 8),
                                   1,
                                   0,
                                   static_cast<unsigned char>(i),
                                   2,
                                   0,
                                   0,
                                   static_cast<unsigned char>(depth),
                                   0,
                                   5,
                                   0};
            out.write(reinterpret_cast<const char *>(r), 12);
        }
        out.write("\x01\x02\x03", 3); // a partial record at the end
    }
    // The inner block has closed the stream by now, so all of the file is on disk before it is
    // read.
    LoadLearnFile(*e_, path.c_str());
    ASSERT_EQ(e_->LearnCount, kLearnCapacity) << "only the first 2000 records";
    Iterations(2, {40, 35, 30, 20, 10});
    LearnEvent events[8];
    ASSERT_EQ(Update(events), 1);
    EXPECT_EQ(e_->LearnCount, kLearnCapacity);
    EXPECT_EQ(e_->LearnTable[1500].Depth, 8);
    EXPECT_EQ(e_->LearnTable[100].Depth, 3);

    // Round trip: what is saved reads back the same.
    SaveLearnFile(*e_, path.c_str());
    std::vector<LearnRecord> saved(e_->LearnTable, e_->LearnTable + e_->LearnCount);
    ClearLearnTable(*e_);
    LoadLearnFile(*e_, path.c_str());
    ASSERT_EQ(e_->LearnCount, kLearnCapacity);
    for (int i = 0; i < kLearnCapacity; ++i) {
        const LearnRecord &a = saved[i], &b = e_->LearnTable[i];
        ASSERT_TRUE(a.IndexWord == b.IndexWord && a.CheckWord == b.CheckWord && a.Depth == b.Depth &&
                    a.Score == b.Score)
            << i;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg return the size. The file shrinks from 2005 * 12 + 3 = 24063
    // bytes to 24000, so saving does not leave old bytes behind.
    EXPECT_EQ(static_cast<long>(in.tellg()), 12L * kLearnCapacity);

    // An empty table leaves the file alone.
    ClearLearnTable(*e_);
    SaveLearnFile(*e_, path.c_str());
    std::ifstream again(path, std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<long>(again.tellg()), 12L * kLearnCapacity);
    std::remove(path.c_str());
    rmdir(dir);
}

// The record written at one table size is met by the root probe of the same
// position at any other size, and not written while learning is off.
TEST(LearnInjection, ARecordFindsItsPositionAtEveryTableSize)
{
    for (unsigned entries : {1024u, 65536u, 1u << 20}) {
        auto e = MakeEngs(entries);
        ASSERT_TRUE(e);
        ClearLearnTable(*e);
        SetupFen(*e, kPosition);
        e->GamePly = 10;
        // The drop from iteration 4 to iteration 6 is enough to note a candidate; the iterations
        // between and before stay unset.
        e->Game.IterationScores[4] = 30;
        e->Game.IterationScores[6] = 10;
        RecordLearnCandidate(*e, 6);
        LearnEvent events[4];
        ASSERT_EQ(LearnUpdate(*e, events, 4), 1);
        ClearLearnCandidates();
        // A low clock makes PrepareHashTable use only part of the table, and the loop would then
        // not test the size it names.
        e->EngineClock = 100000; // a full table
        const bool saved = LearnOn;
        // Learning on comes first, so the second pass also shows that the record placed by the
        // first does not survive PrepareHashTable.
        for (bool on : {true, false}) {
            LearnOn = on;
            PrepareHashTable(*e);
            // The root's KeyIndex is read after PrepareHashTable, since the slot depends on the
            // table size and the position.
            const TableEntry &t = e->Table[RootFrame(*e)->KeyIndex];
            // The whole condition is compared with the setting: with learning off, one differing
            // field is enough. The record's depth of 8 appears here as 5.
            EXPECT_EQ(t.Score == -10 && t.Depth == 5 && (t.Mark & MarkExact) == MarkExact, on) << entries;
        }
        // Another position's root slot holds nothing learned.
        LearnOn = true;
        SetupFen(*e, kOther);
        PrepareHashTable(*e);
        EXPECT_NE(e->Table[RootFrame(*e)->KeyIndex].Mark & MarkExact, MarkExact);
        LearnOn = saved;
    }
}

} // namespace

namespace {

// The learn file over the pipes: read at start, written at "quit" only.
TEST(LearnFileOverPipes, WrittenAtQuitAndNotWhenTheHostIsGone)
{
    char tmpl[] = "/tmp/ostrel-learnfile-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string dir = tmpl, path = dir + "/tolmara.lrn";
    auto writeFile = [&path]() {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 3; ++i) {
            const unsigned char r[12] = {
                static_cast<unsigned char>(0x11 * (i + 1)), 2, 3, 4, 5, 6, 7, 8, 9, 0, 0xF6, 0xFF};
            out.write(reinterpret_cast<const char *>(r), 12);
        }
        out.write("xyz", 3); // a partial record, dropped when the table is written
    };
    auto size = [&path]() {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        // For a file that cannot be opened tellg gives -1, which matches neither expected size.
        return static_cast<long>(in.tellg());
    };
    writeFile();
    {
        ostrel::test::EngineProcess engine({}, {{"OSTREL_NO_HOST_WATCH", "1"}}, dir);
        engine.CloseInput(); // the host is gone: exit 1, nothing written
        EXPECT_EQ(engine.WaitExit(5000), 1);
    }
    // Still 3 * 12 + 3 = 39 bytes: a rewrite would have dropped the partial record and left 36, so
    // the size alone shows that nothing was written.
    EXPECT_EQ(size(), 39);
    {
        ostrel::test::EngineProcess engine({}, {{"OSTREL_NO_HOST_WATCH", "1"}}, dir);
        engine.SendAll({"learnoff", "quit"}); // learning off still keeps the file
        EXPECT_EQ(engine.WaitExit(5000), 0);
    }
    EXPECT_EQ(size(), 36);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 36u);
    // Byte 24 starts the third record, 0x11 * 3 = 0x33, and byte 34 is the low byte of its score,
    // -10.
    EXPECT_EQ(static_cast<unsigned char>(bytes[24]), 0x33);
    EXPECT_EQ(static_cast<unsigned char>(bytes[34]), 0xF6);
    std::system(("rm -rf '" + dir + "'").c_str());
}

} // namespace
