#include "common/Handshake.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Handshake, ChallengesStayInRangeAndVary)
{
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 1000; ++i) {
        std::uint32_t c = vc::DrawHandshakeChallenge();
        EXPECT_GE(c, vc::kHandshakeChallengeMin);
        EXPECT_LE(c, vc::kHandshakeChallengeMax);
        EXPECT_GE(static_cast<std::int32_t>(c), 1); // prints the same signed or unsigned
        seen.insert(c);
    }
    EXPECT_GT(seen.size(), 990u);
}

TEST(Handshake, AnswerMatchesOnlyItsOwnChallenge)
{
    const std::uint32_t challenges[] = {1u, 2u, 12345u, 0x40000000u, 0x7FFFFFFFu};
    for (std::uint32_t c : challenges) {
        std::uint32_t a = vc::HandshakeAnswer(c);
        EXPECT_TRUE(vc::HandshakeMatches(c, a)) << c;
        EXPECT_FALSE(vc::HandshakeMatches(c, a + 1)) << c;
        EXPECT_FALSE(vc::HandshakeMatches(c, a ^ 0x80000000u)) << c;
        EXPECT_FALSE(vc::HandshakeMatches(c + 1, a)) << c;
    }
    // No challenge drawn yet, or one out of range: nothing matches.
    EXPECT_FALSE(vc::HandshakeMatches(0, vc::HandshakeAnswer(0)));
    EXPECT_FALSE(vc::HandshakeMatches(0x80000000u, vc::HandshakeAnswer(0x80000000u)));
}

TEST(Handshake, RuleIsFixed)
{
    // Both programs must agree; pin a value so an edit to the rule is a
    // conscious one on both sides.
    EXPECT_EQ(vc::HandshakeAnswer(1), 1558049984u);
    EXPECT_EQ(vc::HandshakeAnswer(123456789), 131299636u);
}

} // namespace
