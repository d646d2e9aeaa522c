// The search driver and the tree search, called directly on the test's
// thread.

#include "engine/Search.h"
#include "engine/Bench.h"
#include "engine/Clock.h"
#include "engine/CommandLoop.h"
#include "engine/Game.h"
#include "engine/GameRecord.h"
#include "engine/Setup.h"
#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;

ostrel::test::EngsPtr Engine()
{
    ostrel::test::EngsPtr e = ostrel::test::MakeEngs(1 << 16);
    InitEngine(*e);
    e->StrengthRating = 2800;
    e->Game.ThinkDelay = 0;
    return e;
}

int Word(const char *m) { return MoveWord(('8' - m[1]) * 16 + (m[0] - 'a'), ('8' - m[3]) * 16 + (m[2] - 'a')); }

TEST(Search, FindsMatesInOne)
{
    struct Row {
        const char *Fen;
        const char *Move;
    };
    const Row rows[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8"},
        {"r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1"},
        {"6nb/5Ppk/6pp/8/8/8/8/K7 w - - 0 1", "f7f8"},
    };
    for (const Row &r : rows) {
        auto e = Engine();
        BenchSearch(*e, r.Fen, 4);
        int info = 0;
        EXPECT_EQ(RootBestMove(*e, &info), Word(r.Move)) << r.Fen;
        EXPECT_EQ(e->Game.BestScore.load(), 10000) << r.Fen;
    }
}

TEST(Search, FewMenWithoutDatabaseFilesAreSearched)
{
    // A lone knight is a draw without any file; a rook ending with its file
    // missing is searched as usual and the mate is found.
    auto e = Engine();
    BenchSearch(*e, "8/8/8/4k3/8/8/8/4KN2 w - - 0 1", 3);
    EXPECT_EQ(e->Game.BestScore.load(), 0);
    BenchSearch(*e, "6k1/8/6K1/8/8/8/8/R7 w - - 0 1", 3);
    EXPECT_EQ(RootBestMove(*e), Word("a1a8"));
    EXPECT_EQ(e->Game.BestScore.load(), 10000);
}

TEST(Search, UnderPromotionIsChosenWhenOnlyItMates)
{
    auto e = Engine();
    BenchSearch(*e, "6nb/5Ppk/6pp/8/8/8/8/K7 w - - 0 1", 3);
    int info = 0;
    ASSERT_EQ(RootBestMove(*e, &info), Word("f7f8"));
    EXPECT_EQ(info & 0xF0, 0xD0) << "a knight promotion";
}

TEST(Search, SingleLegalMoveEndsEarly)
{
    auto e = Engine();
    NewGame(*e);
    SetBoard(*e, "7k/R7/8/8/8/8/8/7K b - - 0 1"); // only Kg8
    ASSERT_FALSE(e->GameFlags & GfPositionInvalid);
    int moves[RootCapacity];
    ASSERT_EQ(GameLegalMoves(*e, moves, RootCapacity), 1);
    e->GameFlags &= ~static_cast<std::uint32_t>(GfIdle);
    e->GameFlags |= GfEngineToMove;
    e->LevelMoves = 0;
    e->EngineClock = 360000; // an hour: only the single-move rule ends it
    e->Game.ThinkStart = NowMs();
    Think(*e);
    EXPECT_LE(e->Iteration.load(), 3);
    EXPECT_EQ(RootBestMove(*e), moves[0] & GmSquares);
}

TEST(Search, RepeatableAtFixedDepth)
{
    auto a = Engine();
    auto b = Engine();
    for (int i = 0; i < 4; ++i) {
        const char *fen = kBenchPositions[i * 5];
        std::uint64_t na = BenchSearch(*a, fen, 5);
        std::uint64_t nb = BenchSearch(*b, fen, 5);
        EXPECT_EQ(na, nb) << fen;
        EXPECT_EQ(RootBestMove(*a), RootBestMove(*b)) << fen;
        // Again in the same block, after another search.
        EXPECT_EQ(BenchSearch(*a, fen, 5), na) << fen;
    }
}

} // namespace
