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

namespace {

// The answers a lesson gives to moves, against stockfish's scores.
class StockfishAnswersTest : public StockfishClaimsTest {};

// A wait for a move in `fen` (white's pieces move): the named moves lead to
// label 20 unless a mark stands before them, anything else to label 15,
// whose answer is `fallback`.
std::string Lesson(const std::string &fen, const std::vector<std::string> &moves, const std::string &fallback,
                   const std::string &anyMark = "")
{
    std::string text = "SETUPBOARD,\"" + fen + "\"\nTEXT,\"Play.\"\nLABEL,\"11\"\n";
    for (const std::string &m : moves)
        text += m + "\n";
    text += anyMark + "INPUT,MOVE,ANYMOVE,\"15\"\nWAIT\nLABEL,\"15\"\nTEXT,\"" + fallback +
            "\"\nINPUT,BUTTON,\"Next\",\"30\"\nWAIT\nLABEL,\"16\"\nTEXT,\"Good, but not this lesson.\"\n"
            "INPUT,BUTTON,\"Next\",\"30\"\nWAIT\nLABEL,\"20\"\nTEXT,\"Right.\"\nINPUT,BUTTON,\"Next\",\"30\"\n"
            "WAIT\nLABEL,\"30\"\n";
    return text;
}

// The lessons as they were shipped, each with the fault the check finds.
TEST_F(StockfishAnswersTest, TheShippedFaultsAreFound)
{
    struct Case {
        const char *what;
        std::string lesson;
        const char *expected; // a part of the error
    } const cases[] = {
        {"the idle knight guarded the bishop: Nc2 and Nb5 lose it",
         Lesson("2r2rk1/pp2bppp/3p1n2/4p3/2B1P3/N7/PP3PPP/3R1RK1", {"INPUT,MOVE,a3c2,\"20\"", "INPUT,MOVE,a3b5,\"20\""},
                "Let us stick to the knight.", "; verify: aside\n"),
         "the lesson accepts a3c2"},
        {"Nh6 saves f7 as well as Qf6",
         Lesson("r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR",
                {"INPUT,MOVE,g7g6,\"20\"", "INPUT,MOVE,d8e7,\"20\"", "INPUT,MOVE,d8f6,\"20\""},
                "That does not save f7."),
         "g8h6"},
        {"Rd1 wins the bishop as Qxd5 does",
         Lesson("3r2k1/5ppp/8/3b4/8/1Q6/5PPP/4R1K1", {"INPUT,MOVE,b3d5,\"20\""}, "Not that move."), "e1d1"},
    };
    for (const Case &c : cases) {
        std::string errors = Errors(c.lesson);
        EXPECT_NE(errors.find(c.expected), std::string::npos) << c.what << "\n" << errors;
    }
}

TEST_F(StockfishAnswersTest, FairAnswersPassAndMarksAreHonoured)
{
    // The back-rank mate: the only mate accepted, every other move is worse.
    const std::string backRank = "6k1/5ppp/8/8/8/8/5PPP/4R1K1";
    EXPECT_EQ(Errors(Lesson(backRank, {"INPUT,MOVE,e1e8,\"20\""}, "Not mate.")), "");
    // A move marked wrong must be worse: the mate is not; the move accepted
    // in its place keeps a win, and that is enough.
    std::string wrongMate =
        Errors(Lesson(backRank, {"; verify: wrong\nINPUT,MOVE,e1e8,\"20\"", "INPUT,MOVE,e1e2,\"20\""}, "Not mate."));
    EXPECT_NE(wrongMate.find("answered as a failure, but as good as"), std::string::npos) << wrongMate;
    EXPECT_EQ(wrongMate.find("the lesson accepts e1e2"), std::string::npos) << "a rook up, e2 keeps the win";
    // An opening move: every other move is about as good, so the fallback
    // answer is an aside, and then it must not call the move wrong.
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
    EXPECT_NE(Errors(Lesson(start, {"INPUT,MOVE,e2e4,\"20\""}, "Not that move.")).find("answered as a failure"),
              std::string::npos);
    EXPECT_EQ(Errors(Lesson(start, {"INPUT,MOVE,e2e4,\"20\""}, "Here we practise e4.", "; verify: aside\n")), "");
    std::string calledWrong =
        Errors(Lesson(start, {"INPUT,MOVE,e2e4,\"20\""}, "Not that move: play e4.", "; verify: aside\n"));
    EXPECT_NE(calledWrong.find("a move rejected for the lesson's sake is answered \"not that\""), std::string::npos)
        << calledWrong;
    // A named move marked aside gets its own answer, not checked by stockfish.
    EXPECT_EQ(Errors(Lesson(start, {"INPUT,MOVE,e2e4,\"20\"", "; verify: aside\nINPUT,MOVE,d2d4,\"16\""},
                            "Here we practise e4.", "; verify: aside\n")),
              "");
    // A mark anywhere else is an error.
    EXPECT_NE(
        Errors(std::string(kBackRank) + "; verify: aside\nTEXT,\"a\"\n").find("belongs right before an INPUT,MOVE"),
        std::string::npos);
}

} // namespace
