// The hint is the engine's best move: a hint run of the real engine,
// started as a game view starts it, is checked against stockfish at a fixed
// depth. Whoever the opponent is, the hint thinks at full strength.

#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "enginelink/EngineGame.h"
#include "enginelink/Personality.h"
#include "enginelink/Winboard.h"
#include "enginelink/tests/EngineLinkTestSupport.h"
#include "tools/tutorial/UciEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The stockfish depth the hint is judged at, and how much worse than
// stockfish's best it may be, in centipawns.
constexpr int kJudgeDepth = 14;
constexpr int kMarginCp = 30;

// A game from a set-up position against the weakest opponent one can make:
// the hint must not think as that opponent does.
class HintHost : public IEngineGameHost {
public:
    explicit HintHost(const char *fen)
    {
        ChessBoardClass board;
        int error = 0;
        const char *where = nullptr;
        ChessNotateClass::ConvertForsytheStringToBoard(fen, board, error, where);
        EXPECT_EQ(error, ForsytheOK) << fen;
        model.Reset(board);
        weakling.strength = 0;
        weakling.fixedDepth = 1;
    }
    CChessModel &EngineModel() override { return model; }
    void EnginePlayers(PlayerSetup *white, PlayerSetup *black) override
    {
        const bool whiteToMove = model.GetBoard().IsWhiteTurn();
        PlayerSetup person, computer;
        person.name = "Player";
        computer.name = "Pip";
        computer.isComputer = 1;
        *white = whiteToMove ? person : computer;
        *black = whiteToMove ? computer : person;
    }
    const CPersonality *EnginePersonality(const std::string &) override { return &weakling; }
    EngineGamePolicy EnginePolicy() override { return {}; }
    bool EngineMoveAwaited() override { return false; }
    bool EngineMayStart() override { return false; }
    void OnEngineMove(const ChessMoveClass &) override { ADD_FAILURE() << "a hint run plays no move"; }
    void OnEngineHint(const ChessMoveClass &move) override { hint = CWinboard::MoveText(move); }
    void OnEngineLost(EngineLoss, int) override { lost = true; }

    CChessModel model;
    CPersonality weakling;
    std::string hint;
    bool lost = false;
};

class HintStrengthTest : public enginelink_test::RealEngineFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RealEngineFixture::SetUp());
        const std::string program = UciEngine::FindProgram();
        ASSERT_FALSE(program.empty()) << "stockfish is not installed";
        ASSERT_TRUE(stockfish.Start(program));
    }

    // The hint the game would show for the position.
    std::string Hint(const char *fen)
    {
        HintHost host(fen);
        CEngineGame game(&host);
        game.Configure(nullptr, nullptr, 8000, engine, 0);
        EXPECT_EQ(game.RequestHint(), 1);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (host.hint.empty() && !host.lost && std::chrono::steady_clock::now() < end) {
            game.PumpLines();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(host.lost);
        return host.hint;
    }

    UciEngine stockfish;
};

TEST_F(HintStrengthTest, TheHintIsStockfishsBestWithinAMarginOrKeepsTheMate)
{
    struct Case {
        const char *what;
        const char *fen;
    };
    const Case cases[] = {
        {"mate in one by a double check", "r2qkb1r/3p1p2/8/8/4N3/8/8/4R1K1 w - - 0 1"},
        {"mate in two by a quiet rook move", "7k/8/8/8/8/8/R7/1R4K1 w - - 0 1"},
        {"black's knight forks king and queen", "6k1/5ppp/8/8/3n4/8/5PPP/2Q3K1 b - - 0 1"},
        {"a quiet middlegame", "r1b2rk1/ppq2ppp/2n1pn2/3p4/1bPP4/2NBPN2/PP3PPP/R1BQ1RK1 w - - 0 9"},
        {"a quiet ending", "8/5pk1/6p1/3R4/r7/6P1/5PK1/8 w - - 0 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string hint = Hint(c.fen);
        ASSERT_FALSE(hint.empty()) << "no hint";
        const UciEngine::Score best = stockfish.Search(c.fen, kJudgeDepth);
        const UciEngine::Score played = stockfish.Search(c.fen, kJudgeDepth, hint);
        ASSERT_TRUE(best.valid && played.valid);
        if (best.mate && best.value > 0) {
            EXPECT_TRUE(played.mate && played.value > 0)
                << hint << " lets the mate go; stockfish mates in " << best.value << " by " << best.bestMove;
        } else {
            EXPECT_FALSE(played.mate && played.value < 0) << hint << " walks into a mate";
            if (!played.mate) {
                EXPECT_LE(best.value - played.value, kMarginCp)
                    << hint << " scores " << played.value << ", stockfish's " << best.bestMove << " " << best.value;
            }
        }
    }
}

} // namespace
