// The bounded mate proof the advisor names a forced mate by: a mate proved,
// an escape found, and a proof cut short by its limit, which is no answer.

#include "coaching/MateProof.h"

#include "AdviceTestUtil.h"

#include <gtest/gtest.h>

namespace {

using advice_test::Board;
using advice_test::Line;
using mateproof::Verdict;

TEST(MateProof, ABoundedProofSaysMateEscapeOrUnknown)
{
    struct Case {
        char const *what;
        char const *fen;
        char const *line; // tried first, may be empty
        int moves;
        long maxPositions;
        Verdict verdict;
    } const cases[] = {
        {"Qb7 leaves the king one square, and Qg7 mates", "7k/8/5K2/8/8/8/8/1Q6 w - - 0 1", "b1b7 h8g8 b7g7", 2, 0,
         Verdict::kMates},
        {"the same within a few positions, the line tried first", "7k/8/5K2/8/8/8/8/1Q6 w - - 0 1", "b1b7 h8g8 b7g7", 2,
         3, Verdict::kMates},
        {"the back rank holds after Ra8 h6", "3r2k1/5ppp/8/8/8/8/R7/R5K1 w - - 0 1", "a2a8 d8a8 a1a8", 2, 0,
         Verdict::kEscapes},
        {"a proof cut short says nothing", "3r2k1/5ppp/8/8/8/8/R7/R5K1 w - - 0 1", "", 3, 20, Verdict::kUnknown},
    };
    for (Case const &c : cases) {
        ChessBoardClass board = Board(c.fen);
        MoveListClass const line = Line(board, c.line);
        EXPECT_EQ(mateproof::ProveMate(board, c.moves, {&line, 0, c.maxPositions}), c.verdict) << c.what;
    }
}

} // namespace
