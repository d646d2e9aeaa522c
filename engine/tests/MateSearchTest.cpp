// The mate finder behind "matenx", driven over the pipes: mates in one, two
// and three for either colour, the score it reports, and no "mates" line
// before the mate stands on the board.

#include "EngineProcess.h"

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

} // namespace
