// Transposition table: repetition marks, ply-corrected mate scores, bound
// cut-offs and the replacement rule; keys and buckets.

#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using test::GenMove;

GenMove Find(engs &e, int from, int to)
{
    for (const GenMove &m : test::LegalMoves(e))
        if (m.From == from && m.To == to)
            return m;
    ADD_FAILURE() << "move not found " << from << "-" << to;
    return {};
}

// Plays from-to as the search does and probes the new node.
bool PlayAndProbe(engs &e, int from, int to, int depth)
{
    GenMove m = Find(e, from, to);
    test::Descend(e, m);
    e.Cur->Depth = depth;
    e.Cur->Best = NoScore;
    e.Cur->Bound = (e.Cur - 2)->Bound;
    return HashProbe(e);
}

class EngineHash : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = test::MakeEngs(1024);
        test::SetupRoot(*e, "4k3/8/8/8/8/8/8/R3K1N1 w - - 0 1");
        e->MarkCount = 0;
        e->EngineClock = 30000;
        PrepareHashTable(*e);
        test::EnterFullWidth(*e);
    }
    test::EngsPtr e;
};

TEST_F(EngineHash, MovingBackAndForthMeetsTheRootMark)
{
    EXPECT_FALSE(PlayAndProbe(*e, 0x76, 0x55, 3)); // Ng1-f3
    EXPECT_TRUE(e->MoveFlags & MfEntryReserved);
    EXPECT_FALSE(PlayAndProbe(*e, 0x04, 0x03, 2)); // Ke8-d8
    EXPECT_FALSE(PlayAndProbe(*e, 0x55, 0x76, 1)); // Nf3-g1
    ASSERT_TRUE(PlayAndProbe(*e, 0x03, 0x04, 0));  // Kd8-e8: the root again
    EXPECT_EQ(e->Cur->Best, 0);
}

TEST_F(EngineHash, GameHistoryPositionsAreMarked)
{
    // The position after Ng1-f3 was already reached in the game.
    test::SetupRoot(*e, "4k3/8/8/8/8/8/8/R3K1N1 w - - 0 1");
    e->GameBoard[0x76] = 0;
    e->GameBoard[0x55] = White | Knight;
    e->GameFlags = GfBlackToMove;
    e->QuietPlies = 0;
    ComputeGameKey(*e);
    e->GameBoard[0x55] = 0;
    e->GameBoard[0x76] = White | Knight;
    e->GameFlags = 0;
    e->QuietPlies = 1;
    ComputeGameKey(*e);
    e->MarkCount = 2;
    PrepareHashTable(*e);
    test::EnterFullWidth(*e);
    ASSERT_TRUE(PlayAndProbe(*e, 0x76, 0x55, 3));
    EXPECT_EQ(e->Cur->Best, 0);
}

TEST_F(EngineHash, SidesToMoveUseDifferentBuckets)
{
    uint32_t index, check;
    ComputeSearchKey(*e, index, check);
    unsigned white = TableIndex(*e, index, true), black = TableIndex(*e, index, false);
    EXPECT_EQ(white, black + 8);
    EXPECT_EQ(e->HashMask & 8u, 0u);
    EXPECT_EQ(e->HashMask, 1024u - 9);
}

TEST_F(EngineHash, ShortClockUsesPartOfTheTable)
{
    e->LevelIncrement = 0;
    e->EngineClock = 5000; // below 60 s
    PrepareHashTable(*e);
    EXPECT_EQ(e->HashEntriesNow, 512u);
    e->EngineClock = 4000; // below 48 s
    PrepareHashTable(*e);
    EXPECT_EQ(e->HashEntriesNow, 256u);
    e->LevelIncrement = 5;
    PrepareHashTable(*e);
    EXPECT_EQ(e->HashEntriesNow, 1024u);
}

TEST_F(EngineHash, MateScoresAreCorrectedByPly)
{
    // Reach the same position at ply 2 (Ra1-a2 Ke8-d8) and at ply 4
    // (Ra1-a3 Ke8-e7 Ra3-a2 Ke7-d8).
    ASSERT_FALSE(PlayAndProbe(*e, 0x70, 0x60, 5));
    ASSERT_FALSE(PlayAndProbe(*e, 0x04, 0x03, 4));
    ASSERT_TRUE(e->MoveFlags & MfEntryReserved);
    PlyFrame *node = e->Cur;
    ASSERT_EQ(node->Ply, 2);
    node->Best = 9990; // the side to move here mates
    (node - 2)->Bound = -10001;
    (node - 1)->Bound = -10001;
    HashStore(*e);
    test::Ascend(*e);
    test::Ascend(*e);

    ASSERT_FALSE(PlayAndProbe(*e, 0x70, 0x50, 5));
    ASSERT_FALSE(PlayAndProbe(*e, 0x04, 0x14, 4));
    ASSERT_FALSE(PlayAndProbe(*e, 0x50, 0x60, 3));
    ASSERT_TRUE(PlayAndProbe(*e, 0x14, 0x03, 2)) << "exact entry of depth 4 settles a depth-2 node";
    ASSERT_EQ(e->Cur->Ply, 4);
    EXPECT_EQ(e->Cur->Best, 9990 + 2 - 4);
}

TEST_F(EngineHash, MatedEntryEndsTheParentsList)
{
    ASSERT_FALSE(PlayAndProbe(*e, 0x70, 0x60, 5));
    ASSERT_FALSE(PlayAndProbe(*e, 0x04, 0x03, 4));
    PlyFrame *node = e->Cur;
    node->Best = NoScore + node->Ply; // mated at this node
    (node - 2)->Bound = -10001;
    (node - 1)->Bound = -10001;
    HashStore(*e);
    (node - 1)->Code = GenCapture;
    e->MoveFlags = MfFullWidth;
    node->Depth = 0;
    ASSERT_TRUE(HashProbe(*e));
    EXPECT_EQ(node->Best, NoScore + node->Ply);
    EXPECT_EQ((node - 1)->Code, GenStop);
}

TEST_F(EngineHash, BoundsCutOnlyOnTheirSide)
{
    ASSERT_FALSE(PlayAndProbe(*e, 0x70, 0x60, 5));
    ASSERT_FALSE(PlayAndProbe(*e, 0x04, 0x03, 4));
    PlyFrame *node = e->Cur;
    // Lower bound: best 50 reached the node's upper bound -(parent bound).
    node->Best = 50;
    (node - 2)->Bound = -100;
    (node - 1)->Bound = -40;
    HashStore(*e);
    e->MoveFlags = MfFullWidth;
    (node - 1)->Bound = -60; // upper bound 60: a lower bound of 50 does not cut
    EXPECT_FALSE(HashProbe(*e));
    EXPECT_TRUE(e->MoveFlags & MfEntryReserved);
    // The probe marked it again; store the same bound and probe with an
    // upper bound below the score.
    HashStore(*e);
    e->MoveFlags = MfFullWidth;
    (node - 1)->Bound = -30;
    ASSERT_TRUE(HashProbe(*e));
    EXPECT_EQ(node->Best, 50);
}

TEST_F(EngineHash, ReplacementTakesTheShallowestUnmarkedEntry)
{
    ASSERT_FALSE(PlayAndProbe(*e, 0x70, 0x60, 5));
    PlyFrame *node = e->Cur;
    // Free the reservation and fill the bucket with deeper entries.
    TableEntry *bucket = e->Table + node->KeyIndex;
    for (int i = 0; i < 8; ++i) {
        bucket[i].CheckWord = 0x1000 + i;
        bucket[i].Depth = 6;
        bucket[i].Mark = MarkExact;
    }
    e->MoveFlags = MfFullWidth;
    EXPECT_FALSE(HashProbe(*e));
    EXPECT_FALSE(e->MoveFlags & MfEntryReserved) << "every entry is deeper than the node";
    bucket[5].Depth = 3;
    bucket[6].Depth = 3;
    EXPECT_FALSE(HashProbe(*e));
    EXPECT_TRUE(e->MoveFlags & MfEntryReserved);
    EXPECT_EQ(bucket[5].Mark, MarkPath) << "first of the shallowest";
    EXPECT_EQ(bucket[5].Depth, DepthReserved);
    EXPECT_EQ(bucket[6].CheckWord, 0x1006u);
    // A bucket of marked entries is never replaced.
    for (int i = 0; i < 8; ++i) {
        bucket[i].CheckWord = 0x2000 + i;
        bucket[i].Depth = -10;
        bucket[i].Mark = MarkPath;
    }
    e->MoveFlags = MfFullWidth;
    EXPECT_FALSE(HashProbe(*e));
    EXPECT_FALSE(e->MoveFlags & MfEntryReserved);
}

TEST_F(EngineHash, ProbeOffersTheStoredMoveFirst)
{
    ASSERT_FALSE(PlayAndProbe(*e, 0x70, 0x60, 5));
    PlyFrame *node = e->Cur;
    node->Best = 10;
    node->BestFrom = 0x04;
    node->BestTo = 0x05;
    (node - 2)->Bound = -100;
    (node - 1)->Bound = -100;
    HashStore(*e);
    e->MoveFlags = MfFullWidth;
    node->Depth = 9; // deeper than stored: no cut, but the move
    node->HashFrom = node->HashTo = NoSquare;
    e->HashMovePending = 0;
    EXPECT_FALSE(HashProbe(*e));
    EXPECT_EQ(e->HashMovePending, 1);
    EXPECT_EQ(node->HashFrom, 0x04);
    EXPECT_EQ(node->HashTo, 0x05);
    StartMoves(*e);
    EXPECT_EQ(NextMove(*e), GenHashMove);
    EXPECT_EQ(e->FromSquare, 0x04);
    EXPECT_EQ(e->ToSquare, 0x05);
}

} // namespace
} // namespace ostrel
