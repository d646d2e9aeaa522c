// The bench's node count is the search's signature: any change to move
// ordering, pruning, extensions or evaluation changes it. When a change is
// meant, run "Ostrel bench 5" and put its total here.

#include "engine/Bench.h"
#include "engine/CommandLoop.h"
#include "engine/Game.h"
#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSignatureDepth = 5;
constexpr std::uint64_t kSignatureNodes = 530658;

TEST(BenchSignature, TotalNodesMatchTheCommittedFigure)
{
    auto e = ostrel::test::MakeEngs(1u << 20);
    ostrel::InitEngine(*e);
    e->StrengthRating = 2800;
    e->Game.ThinkDelay = 0;
    std::uint64_t total = 0;
    for (int i = 0; i < ostrel::kBenchPositionCount; ++i)
        total += ostrel::BenchSearch(*e, ostrel::kBenchPositions[i], kSignatureDepth);
    EXPECT_EQ(total, kSignatureNodes) << "the search changed: if meant, update kSignatureNodes";
}

} // namespace
