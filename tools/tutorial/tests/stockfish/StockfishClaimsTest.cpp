// The stockfish claims of a lesson, against the real engine.

#include "tools/tutorial/ScriptVerify.h"
#include "tools/tutorial/UciEngine.h"

#include <gtest/gtest.h>

namespace {

class StockfishClaimsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string program = UciEngine::FindProgram();
        if (program.empty())
            GTEST_SKIP() << "no stockfish (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(engine_.Start(program));
    }
    std::string Errors(const std::string &text)
    {
        std::string out;
        for (const VerifyMessage &m : VerifyScript(std::make_shared<TutorialScript>(text), &engine_))
            out += std::to_string(m.fileLine) + ": " + m.text + "\n";
        return out;
    }
    UciEngine engine_;
};

// The back-rank mate: Re8 mates at once; Rd7 does not.
const char *const kBackRank = "SETUPBOARD,\"6k1/5ppp/8/8/8/8/5PPP/4R1K1\"\n";

TEST_F(StockfishClaimsTest, TrueClaimsPass)
{
    EXPECT_EQ(Errors(std::string(kBackRank) + "; verify: mate 1 e1e8\n; verify: best e1e8\n; verify: wins e1e8\n"
                                              "TEXT,\"Re8 mates.\"\n"),
              "");
}

TEST_F(StockfishClaimsTest, FalseClaimsFailWithWhatStockfishSaw)
{
    std::string errors = Errors(std::string(kBackRank) + "; verify: mate 2 e1e8\nTEXT,\"a\"\n; verify: best e1e2\n"
                                                         "TEXT,\"b\"\nSETUPBOARD,\"4k3/8/8/8/8/8/8/4K3\"\n"
                                                         "; verify: wins e1d2\nTEXT,\"c\"\n");
    EXPECT_NE(errors.find("2: mate e1e8: stockfish scores the move mate 1"), std::string::npos) << errors;
    EXPECT_NE(errors.find("4: best e1e2: stockfish prefers e1e8"), std::string::npos) << errors;
    EXPECT_NE(errors.find("7: wins e1d2: stockfish scores the move"), std::string::npos) << errors;
}

} // namespace
