// The engine link against the real engine: the handshake decides whether
// the engine takes a personality.

#include "enginelink/tests/EngineLinkTestSupport.h"

#include "enginelink/Personality.h"

#include <cstdlib>

namespace {

using namespace enginelink_test;

// A quiet middlegame position the opening book does not know.
const char *const kPosition = "setboard r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NB1N2/PP3PPP/R1BQR1K1 w - - 0 11\n";

class RealEngineTest : public RealEngineFixture {
protected:
    // Runs one decision at fixed depth 3 with the engine's challenge
    // answered by `answer(challenge)`; returns the deepest iteration the
    // engine reported before its move.
    int DeepestIteration(std::uint32_t (*answer)(std::uint32_t))
    {
        CWinboard link;
        WakeUps wake;
        link.SetNotify(wake.Notify());
        EXPECT_EQ(link.Start(nullptr, nullptr, 8000, engine.c_str()), 1) << engine;
        link.ProtocolVersion();
        std::vector<std::string> lines;
        EXPECT_TRUE(LinesUntil(link, wake, "QUORLIX.*SK=", lines));
        std::uint32_t challenge = 0;
        EXPECT_TRUE(CWinboard::ReadChallenge(lines.empty() ? "" : lines.back().c_str(), &challenge));
        link.SetTimeDelay();
        link.NewGame();
        CPersonality p;
        p.fixedDepth = 3;
        link.SetPersonality(&p, answer(challenge));
        link.SetPonder(0);
        link.SetLearning(0);
        link.SetPost(1);
        link.SendRaw(kPosition);
        link.Go();
        lines.clear();
        EXPECT_TRUE(LinesUntil(link, wake, R"(\.\.\. )", lines, 60000));
        int deepest = 0;
        for (const std::string &line : lines)
            deepest = std::max(deepest, std::atoi(line.c_str()));
        return deepest;
    }
};

TEST_F(RealEngineTest, TheAnsweredChallengeUnlocksThePersonality)
{
    // Answered: the engine searches the three plies asked for and stops.
    EXPECT_EQ(DeepestIteration([](std::uint32_t c) { return c; }), 3);
    // A wrong answer (the challenge of another run): the engine keeps its
    // own settings, which search far less.
    EXPECT_LT(DeepestIteration([](std::uint32_t c) { return c ^ 0x5A5A5Au; }), 3);
}

} // namespace
