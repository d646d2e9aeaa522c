// The search driver and the tree search, called directly on the test's
// thread.

#include "engine/Search.h"
#include "engine/Bench.h"
#include "engine/Clock.h"
#include "engine/CommandLoop.h"
#include "engine/Game.h"
#include "engine/GameRecord.h"
#include "engine/Settings.h"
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

// While the engine ponders, the opponent is to move in the game position:
// the engine's own value rows still go to the engine's pieces, and the
// expected reply is played for good, a piece it takes leaving the lists.
TEST(Pondering, ExpectedReplyIsPlayedForGoodWithTheEnginesValues)
{
    struct Row {
        const char *Fen; // black to move; the engine plays white
        const char *Reply;
        int LastOfficer, LastPiece; // white's, after the reply
        int Survivor, SurvivorType; // a white piece that moved down into the freed place
    };
    // White's indices: 16 king, 17 queen, 18 bishop, 19 knight, 20 pawn.
    const Row rows[] = {
        {"4k3/8/8/2q5/8/4B3/3N4/4K2Q b - - 0 1", "c5e3", 18, 18, 18, Knight},  // a bishop
        {"4k3/8/8/8/1q6/4B3/3N4/4K2Q b - - 0 1", "b4d2", 18, 18, 18, Bishop},  // the last officer
        {"4k3/8/8/1q6/8/4B3/3NP3/4K2Q b - - 0 1", "b5e2", 19, 19, 19, Knight}, // a pawn
        {"4k3/8/8/1q6/8/4B3/3NP3/4K2Q b - - 0 1", "b5d3", 19, 20, 20, Pawn},   // no capture
        {"4k3/8/8/8/8/4B3/3NPPqP/4K2Q b - - 0 1", "g2h1", 18, 21, 17, Bishop}, // the queen
    };
    for (const Row &r : rows) {
        auto e = Engine();
        TrustHandshake();
        ParseEngineSettings(*e, " DE");
        ParseEngineSettings(*e, " CQ=12 OQ=7 CB=4 OB=2");
        NewGame(*e);
        SetBoard(*e, r.Fen);
        ASSERT_FALSE(e->GameFlags & GfPositionInvalid) << r.Fen;
        InitFrames(*e);
        BuildPieceLists(*e);
        EXPECT_EQ(EngineColour(*e), White);
        for (int i = White + 1; i <= e->LastPiece[0]; ++i) {
            if (e->PieceType[i] == Queen) {
                EXPECT_EQ(e->PieceValue[i], 12 * 26) << r.Fen << ": the engine's queen";
            } else if (e->PieceType[i] == Bishop) {
                EXPECT_EQ(e->PieceValue[i], 4 * 26) << r.Fen << ": the engine's bishop";
            }
        }
        EXPECT_EQ(e->PieceValue[Black + 1], 7 * 26) << r.Fen << ": the opponent's queen";
        e->Game.HintMove = Word(r.Reply);
        ASSERT_TRUE(PlayPonderMove(*e)) << r.Fen;
        EXPECT_EQ(e->SideToMove, White);
        EXPECT_EQ(e->LastOfficer[0], r.LastOfficer) << r.Fen;
        EXPECT_EQ(e->LastPiece[0], r.LastPiece) << r.Fen;
        EXPECT_EQ(e->PieceType[r.Survivor], r.SurvivorType) << r.Fen;
        for (int i = White; i <= e->LastPiece[0]; ++i)
            EXPECT_NE(e->PieceSquare[i], NotOnBoard) << r.Fen << ": index " << i << " is listed but gone";
        const char *why = nullptr;
        EXPECT_TRUE(CheckPosition(*e, &why)) << r.Fen << ": " << (why ? why : "");
    }
    TrustHandshake();
    ParseEngineSettings(*Engine(), " DE");
}

} // namespace
