// The engine's generator against the shared perft table, run in the mode
// that yields all four promotions with no hash move, killers or countermove.

#include "chess/tests/PerftTable.h"
#include "engine/MoveGen.h"
#include "engine/tests/TestPosition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ostrel {
namespace {

struct EngsDeleter {
    void operator()(engs *e) const { DeleteEngs(e); }
};

class EnginePerft : public ::testing::TestWithParam<PerftCase> {};

TEST_P(EnginePerft, MatchesKnownCount)
{
    const PerftCase &c = GetParam();
    std::unique_ptr<engs, EngsDeleter> e(NewEngs(1024));
    ASSERT_TRUE(e);
    int ep = test::SetupFen(*e, c.fen);
    EXPECT_EQ(Perft(*e, c.depth, ep), c.nodes) << c.fen << " depth " << c.depth;
}

INSTANTIATE_TEST_SUITE_P(SharedTable, EnginePerft, ::testing::ValuesIn(kPerftTable),
                         [](const ::testing::TestParamInfo<PerftCase> &info) {
                             return "Row" + std::to_string(info.index);
                         });

} // namespace
} // namespace ostrel
