// Every kind of drill with both kings, cross-checked by stockfish (label
// "stockfish"; skipped where the program is not installed).

#include "tools/drillgen/StockfishOracle.h"
#include "tools/drillgen/tests/DrillRuns.h"

#include "chess/ChessNotate.h"
#include "coaching/DrillFactory.h"

namespace {

// Puts drills before stockfish as a second opinion. A drill's board becomes a FEN string and its
// answer a coordinate move, and the oracle gets both with the kind; an empty reply means
// agreement, other text names the objection. The fixture finds and starts the program before each
// test. One test feeds it generated drills, the other hand-written positions with known verdicts.
std::string Coordinate(MadeDrill const &drill)
{
    char from[3], to[3];
    ChessNotateClass::SquareName(static_cast<unsigned char>(drill.from), from);
    ChessNotateClass::SquareName(static_cast<unsigned char>(drill.to), to);
    std::string move = std::string(from) + to;
    // Setting bit 0x20 makes an ASCII letter lower case, as coordinate notation wants it: 'Q'
    // (0x51) becomes 'q' (0x71), as in e7e8q.
    if (drill.promotion)
        move += static_cast<char>(ChessNotateClass::PieceChar(static_cast<unsigned char>(drill.promotion)) | 0x20);
    return move;
}

std::string Fen(MadeDrill const &drill)
{
    // The buffer ends with this call; the std::string return type copies the text out first.
    char text[ChessNotateClass::kForsytheSize];
    return ChessNotateClass::GenerateForsytheString(drill.board, text);
}

class StockfishCrossCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string program = StockfishOracle::FindProgram();
        // A skip in SetUp keeps the test body from running. A program that is found but does not
        // start is a failure instead.
        if (program.empty())
            GTEST_SKIP() << "stockfish is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(oracle.Start(program)) << program;
    }
    StockfishOracle oracle;
};

} // namespace

TEST_F(StockfishCrossCheck, AgreesOnEveryKindWithKings)
{
    for (int kind = drill::kFirstKind; kind <= drill::kLastKind; ++kind) {
        if (kind == drill::kFindHungPiece || kind == drill::kEasierFindHungPiece || kind == drill::kTour)
            continue;
        for (int colour : {1, 2}) {
            std::unique_ptr<DrillClass> generator = CreateDrillGenerator(kind);
            // The colour stays below 10, so each kind and colour has its own seed: kind 9, colour
            // 2 gives 592.
            for (MadeDrill const &drill : MakeDrills(*generator, colour, 0, 500 + kind * 10 + colour, 4))
                EXPECT_EQ(oracle.CrossCheck(kind, Fen(drill), Coordinate(drill)), "") << drill.entry;
        }
    }
}

TEST_F(StockfishCrossCheck, SeesTheFaultsOfBrokenDrills)
{
    // The first two cases form a pair: with rooks on a1 and b1 both a1a8 and b1b8 mate, so the
    // answer is not unique; without the b1 rook the same answer passes.
    struct Case {
        int kind;
        char const *fen;
        char const *answer;
        char const *verdict;
    } const cases[] = {
        {2, "6k1/5ppp/8/8/8/8/8/RR4K1 w - - 0 1", "a1a8", "2 moves mate at once"},
        {2, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", ""},
        {1, "3R4/8/k2K4/7R/8/8/8/8 w - - 0 1", "d8a8", "2 moves mate in two"},
        {14, "1K6/8/k7/3R4/8/8/8/8 w - - 0 1", "b8c7", ""},
        // Mates in two behind a sacrifice, which stockfish's scoring of all
        // moves at once can miss: confirmed by a search after the answer.
        {1, "1R6/3k4/3B4/4R3/8/6K1/8/4Q3 w - - 0 1", "e1c3", ""},
        {5, "3r4/8/5Q2/8/6q1/4N3/4k2K/4nr2 b - - 0 1", "d8h8", ""},
        {1, "1R6/3k4/3B4/4R3/8/6K1/8/4Q3 w - - 0 1", "b8b6", "stockfish mates in two with e1c3"},
        {8, "1q6/7N/8/8/r7/5k1K/8/8 w - - 0 1", "h7g5", ""}, // stockfish does not judge checks
        {15, "8/8/q7/8/1K6/3kr3/8/3r4 w - - 0 1", "b4b3", "stockfish saves with b4c5"},
        {7, "8/8/8/4r3/3Qn3/4n3/3r4/8 w - - 0 1", "d4e5", ""}, // no kings: left to our checker
    };
    // Verdicts are compared as whole strings, so rewording one in the oracle means changing it
    // here too.
    for (Case const &c : cases)
        EXPECT_EQ(oracle.CrossCheck(c.kind, c.fen, c.answer), c.verdict) << c.fen;
}
