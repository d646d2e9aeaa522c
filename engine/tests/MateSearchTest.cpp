// The mate finder behind "matenx", driven over the pipes: mates in one, two
// and three for either colour, the score it reports, and no "mates" line
// before the mate stands on the board.

#include "EngineProcess.h"

#include "engine/Bench.h"
#include "engine/CommandLoop.h"
#include "engine/Game.h"
#include "engine/Search.h"
#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ostrel::test::EngineProcess;

struct MateCase {
    const char *Name;
    const char *Fen;
    int Depth;          // "matenx" argument
    const char *Move;   // the first move of the mate
    int Score;          // the final thinking line's score
    const char *Result; // the game-end line after the move, or null
};

const MateCase kMates[] = {
    {"MateInOne", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 3, "a1a8", 10000, "1-0 \\{White mates\\}"},
    {"MateInTwo", "r5k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - - 0 1", 3, "e2e8", 9999, nullptr},
    {"MateInThreeForBlack", "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, "f8c5", 9998, nullptr},
    {"DepthAboveTheFramesIsClamped", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 65535, "a1a8", 10000,
     "1-0 \\{White mates\\}"},
};

class MateFinder : public ::testing::TestWithParam<MateCase> {};

TEST_P(MateFinder, FindsTheMateAndReportsItOnlyWhenItStands)
{
    const MateCase &c = GetParam();
    EngineProcess engine({"QUORLIX", "EL=100"});
    engine.SendAll(
        {"new", "easy", "post", std::string("setboard ") + c.Fen, "matenx " + std::to_string(c.Depth), "go"});
    std::string line, last;
    bool moved = false;
    while (engine.ReadLine(line, 20000)) {
        ASSERT_EQ(line.find("mates"), std::string::npos) << "before the move: " << line;
        if (line.find(". ... ") != std::string::npos) {
            moved = true;
            break;
        }
        if (line.size() > 3 && line[2] == '.')
            last = line;
    }
    ASSERT_TRUE(moved);
    EXPECT_EQ(line.substr(line.size() - 4), c.Move);
    // The final line of the search: marker ".", the mate score unchanged, a
    // variation that ends in the mate marker.
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(std::stoi(last.substr(3, 6)), c.Score) << last;
    EXPECT_EQ(last.substr(last.size() - 2), "++") << last;
    if (c.Result) {
        EXPECT_TRUE(engine.WaitFor(std::string("^") + c.Result + "$", 3000));
    } else {
        EXPECT_FALSE(engine.WaitFor("mates|wins", 800)) << "the mate is still to come";
    }
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

INSTANTIATE_TEST_SUITE_P(Engine, MateFinder, ::testing::ValuesIn(kMates),
                         [](const ::testing::TestParamInfo<MateCase> &i) { return std::string(i.param.Name); });

// A stalemating move (Qb6 here) is no mate: without a mate the finder
// reports none and the engine still plays a move.
TEST(MateFinderStalemate, StalemateIsNotAMate)
{
    EngineProcess engine({"QUORLIX", "EL=100"});
    engine.SendAll({"new", "easy", "post", "setboard k7/8/8/8/8/8/8/K5Q1 w - - 0 1", "matenx 1", "go"});
    std::string line;
    ASSERT_TRUE(engine.WaitFor("\\. \\.\\.\\. ", 20000, &line));
    for (const std::string &l : engine.Lines())
        EXPECT_EQ(l.find("++"), std::string::npos) << l;
    EXPECT_FALSE(engine.WaitFor("mates", 800));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// ---- The finder called directly ----------------------------------------------------

ostrel::test::EngsPtr FinderEngine()
{
    ostrel::test::EngsPtr e = ostrel::test::MakeEngs(1 << 16);
    ostrel::InitEngine(*e);
    e->StrengthRating = 2800;
    e->Game.ThinkDelay = 0;
    return e;
}

// Pass k finds mates in k + 1 moves and no longer ones, the table's help
// notwithstanding: a mate stored deeper in one pass is not taken where it
// does not fit, so the first mate reported is the shortest. The lengths
// were checked against a plain full-width search without a table.
TEST(MateFinderCore, ReportsTheShortestMateWithinReach)
{
    struct Row {
        const char *Fen;
        int Depth; // "matenx"
        int Moves; // mate in, 0 = none within Depth + 1 moves
    };
    const Row rows[] = {
        {"r5k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - - 0 1", 4, 2},
        {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 4, 3},
        {"8/8/8/8/8/4k3/8/R3K2R w - - 0 1", 4, 4},
        {"8/8/8/8/8/4k3/8/R3K2R w - - 0 1", 2, 0},
        {"8/8/8/3k4/8/8/8/R3K2R w - - 0 1", 4, 5},
        {"8/8/8/3k4/8/8/8/R3K2R w - - 0 1", 3, 0},
        {"8/8/8/8/4k3/8/1R6/R5K1 w - - 0 1", 4, 0},
        {"7k/8/8/6K1/8/8/8/R7 w - - 0 1", 1, 2}, // Kg6 first: a quiet move, then mate
        // Here the table holds longer mates that a shorter line reaches
        // again: taken there, they would report a mate in 6 (and one in 7
        // where none lies within 5).
        {"R7/8/K7/8/8/8/3k4/6R1 w - - 0 1", 4, 5},
        {"8/8/6k1/8/6K1/Q5p1/8/8 w - - 0 1", 4, 0},
    };
    auto e = FinderEngine();
    for (const Row &r : rows) {
        ostrel::BenchSearch(*e, r.Fen, 0, r.Depth);
        const int score = e->Game.BestScore;
        EXPECT_EQ(score > ostrel::MateBound ? 10001 - score : 0, r.Moves) << r.Fen << " matenx " << r.Depth;
    }
}

// The finder keeps its scores in moves from each node in the table while it
// runs; afterwards a normal search stores them by ply again, and searches
// as an engine that never ran the finder does.
TEST(MateFinderCore, LeavesTheTableToTheNormalSearch)
{
    const char *fen = "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15";
    auto fresh = FinderEngine();
    const std::uint64_t expected = ostrel::BenchSearch(*fresh, fen, 5);
    auto used = FinderEngine();
    ostrel::BenchSearch(*used, "8/8/8/8/8/4k3/8/R3K2R w - - 0 1", 0, 4);
    EXPECT_FALSE(used->MateScoresInMoves);
    EXPECT_EQ(ostrel::BenchSearch(*used, fen, 5), expected);
}

} // namespace
