/*
 * Checks that a generator's draws depend on its own seed alone, whatever other generators or the
 * library's RandomClass draw in between, and that they fall in 0 to n - 1, or are 0 when n is not
 * positive.
 */
#include "coaching/DrillRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Draw(DrillRandomClass &random, int count, int n)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(random.Random(n));
    return out;
}

} // namespace

TEST(DrillRandom, SameSeedSameNumbersWhateverElseDraws)
{
    DrillRandomClass a, b, other;
    a.Seed(42);
    b.Seed(42);
    other.Seed(42);
    std::vector<int> first = Draw(a, 50, 64);
    Draw(other, 1000, 7); // another generator drawing in between changes nothing
    RandomClass library;
    library.Seed(1);
    library.Random(10);
    EXPECT_EQ(Draw(b, 50, 64), first);
    a.Seed(43);
    EXPECT_NE(Draw(a, 50, 64), first);
}

TEST(DrillRandom, StaysInRangeAndCoversIt)
{
    DrillRandomClass random;
    random.Seed(7);
    EXPECT_EQ(random.Random(0), 0);
    EXPECT_EQ(random.Random(-3), 0);
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 6000; ++i) {
        int v = random.Random(6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++seen[v];
    }
    // 6000 draws over 6 values average 1000 apiece, so 800 leaves room for chance; the fixed seed
    // makes the result repeatable.
    for (int count : seen)
        EXPECT_GT(count, 800);
}

TEST(DrillRandom, UnseededSourceSeedsItself)
{
    DrillRandomClass random;
    int v = random.Random(100);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 100);
}
