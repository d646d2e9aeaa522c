// The advisor against the debug database, whose every text is its own
// message id, conditions and placeholders ("[33 1 2 0 <%s> <%s>]"): the
// explanations show which messages were chosen and what went into them.

#include "coaching/AdviceExplainer.h"
#include "coaching/AdviceMessages.h"
#include "coaching/AdviceRequest.h"
#include "coaching/LanguageDataWriter.h"

#include "AdviceTestUtil.h"
#include "chess/ChessModel.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using advice_test::Board;
using advice_test::Line;
using advice_test::Sq;

char const *const kDebugDatabase = VC_BINARY_DIR "/testdata/AdviceDebug";

std::string N(int id, int c1 = 0, int c2 = 0, int c3 = 0)
{
    return "[" + std::to_string(id) + " " + std::to_string(c1) + " " + std::to_string(c2) + " " + std::to_string(c3);
}

// A message with its values: M(33, {1, 2}, {"a", "b"}) is "[33 1 2 0 <a> <b>]".
std::string M(int id, std::initializer_list<int> conditions, std::initializer_list<std::string> values = {})
{
    int c[3] = {0, 0, 0};
    int i = 0;
    for (int v : conditions)
        c[i++] = v;
    std::string text = N(id, c[0], c[1], c[2]);
    for (std::string const &v : values)
        text += " <" + v + ">";
    return text + "]";
}

std::string SquareName(char const *square) { return M(16, {Sq(square)}); }
std::string OnSquare(char const *square) { return " " + M(17, {1}) + " " + SquareName(square); }
std::string Own(int kind, char const *square = nullptr) { return M(13, {kind}) + (square ? OnSquare(square) : ""); }
std::string Enemy(int kind, int colour, char const *square = nullptr)
{
    return M(14, {kind, colour}) + (square ? OnSquare(square) : "");
}
std::string Plain(int kind, char const *square) { return M(15, {kind}) + OnSquare(square); }
std::string And(std::string const &a, std::string const &b) { return a + " " + M(18, {}) + " " + b; }
std::string Or(std::string const &a, std::string const &b) { return a + " " + M(19, {}) + " " + b; }

struct Explained {
    std::string text;
    std::vector<int> rules;
    std::vector<int> positions;
};

Explained Explain(std::string const &fen, std::string const &moves, char const *book = "", float const *score = nullptr,
                  char const *database = kDebugDatabase)
{
    ChessBoardClass board = Board(fen);
    MoveListClass line = Line(board, moves);
    auto explainer = std::make_unique<AdviceExplainerClass>(database);
    char out[4096];
    if (score)
        explainer->ExplainMoveWithScore(board, line, *score, book, out, sizeof out);
    else
        explainer->ExplainMove(board, line, book, out, sizeof out);
    return {out, explainer->ChosenRules(), explainer->ChosenPositions()};
}

TEST(AdviceExplainer, AQueenMateNamesTheCheckerItsGuardAndTheSquaresItCovers)
{
    Explained e = Explain("7k/8/5K2/8/8/8/8/6Q1 w - - 0 1", "g1g7");
    std::string const queen = Own(2, "g7");
    EXPECT_EQ(e.text, M(0, {}, {"Qg7#"}) + "\n" + M(10, {1, 2}) + " " + M(11, {2, 1}, {Plain(2, "g7")}) + " " +
                          M(23, {2, 2}, {M(14, {1, 1}) + OnSquare("f6")}) + " " + M(25, {2}) + " " +
                          M(29, {2, 2}, {Or(SquareName("h7"), SquareName("g8")), queen}));
    EXPECT_EQ(e.rules, std::vector<int>{2}); // the mate ends the explanation
}

TEST(AdviceExplainer, ADoubleCheckMateSaysNeitherCheckerCanBeTaken)
{
    Explained e = Explain("3qkb2/3p1p2/8/8/4N3/8/8/4R1K1 w - - 0 1", "e4d6");
    std::string const checkers = And(Plain(3, "e1"), Plain(5, "d6"));
    EXPECT_NE(e.text.find(M(11, {2, 2}, {checkers}) + " " + M(20, {2}, {Or(Plain(3, "e1"), Plain(5, "d6"))}) + " " +
                          M(21, {2}) + " " + M(29, {2, 1}, {SquareName("e7"), Own(3, "e1")})),
              std::string::npos)
        << e.text;
}

TEST(AdviceExplainer, ADiscoveredMateNamesThePinnedPieceThatCouldBlock)
{
    Explained e = Explain("R1N3k1/6pp/4n3/8/2B5/8/8/6K1 w - - 0 1", "c8d6");
    EXPECT_NE(e.text.find(M(11, {2, 1}, {Plain(3, "a8")}) + " " + M(22, {2}) + " " +
                          M(27, {2, 5, 1}, {Enemy(5, 2, "e6")}) + " " +
                          M(29, {2, 2}, {Or(SquareName("h8"), SquareName("f8")), Own(3, "a8")}) + " " +
                          M(29, {2, 1}, {SquareName("f7"), Own(5, "d6")})),
              std::string::npos)
        << e.text;
}

TEST(AdviceExplainer, TheBookTextIsAllThatFollowsTheOpeningSentence)
{
    std::string const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    Explained e = Explain(start, "e2e4 e7e5", "King's Pawn Opening: the most popular first move.");
    EXPECT_EQ(e.text, M(0, {}, {"e4"}) + "\nKing's Pawn Opening: the most popular first move.");
    // A book text longer than the book's limit is cut.
    std::string longBook(1200, 'b');
    EXPECT_EQ(Explain(start, "e2e4", longBook.c_str()).text, M(0, {}, {"e4"}) + "\n" + std::string(1000, 'b'));
}

TEST(AdviceExplainer, AQuietMoveGetsTheGeneralRemark)
{
    // White's rook against bishop and pawn: neither equal nor simply ahead.
    Explained e = Explain("4k3/4bp2/8/8/8/8/8/R3K3 w - - 0 1", "e1f1");
    EXPECT_EQ(e.text, M(0, {}, {"Kf1"}) + "\n" + M(107, {}));
    EXPECT_EQ(e.positions, std::vector<int>{1});
}

// A king move in a pawn ending that sets the kings face to face is told as
// the opposition (one square between: 1; three or five: 2), never as a
// general remark; with a piece on the board, or kings not on one file or
// rank, it is not.
TEST(AdviceExplainer, AKingThatFacesTheOtherInAPawnEndingTakesTheOpposition)
{
    struct Case {
        char const *fen;
        char const *move;
        int opposition; // 0: the rule is silent
    } const cases[] = {
        {"4k3/8/3K4/4P3/8/8/8/8 w - - 0 1", "d6e6", 1},  // Ke6: e6 against e8
        {"8/8/3k4/8/4K3/4P3/8/8 b - - 0 1", "d6e6", 1},  // the defender's Ke6
        {"4k3/8/8/8/3K4/4P3/8/8 w - - 0 1", "d4e4", 2},  // e4 against e8: distant
        {"8/4k3/8/8/4K3/4P3/8/8 w - - 0 1", "e4f5", 0},  // f5 and e7 share no line
        {"4k3/8/3K4/4P3/8/8/8/7R w - - 0 1", "d6e6", 0}, // a rook: no pawn ending
    };
    for (Case const &c : cases) {
        Explained e = Explain(c.fen, c.move);
        auto const at = std::find(e.rules.begin(), e.rules.end(), 30);
        EXPECT_EQ(at != e.rules.end(), c.opposition != 0) << c.fen << " " << c.move << "\n" << e.text;
        if (c.opposition && at != e.rules.end()) {
            int const position = e.positions[static_cast<size_t>(at - e.rules.begin())];
            EXPECT_NE(e.text.find(N(118, position, c.opposition)), std::string::npos) << e.text;
            EXPECT_EQ(std::find(e.rules.begin(), e.rules.end(), 32), e.rules.end()) << "no general remark";
        }
    }
}

// A piece that escapes to a square only a piece that cannot take there
// attacks stands safely there: a rook beside a knight pinned to its king,
// a knight beside a king it is guarded from.
TEST(AdviceExplainer, AnEscapeSquareAttackedOnlyByAPinnedPieceIsSafe)
{
    struct Case {
        char const *fen;
        char const *line;
        int opponent;
    } const cases[] = {
        {"4k3/pp6/2n5/1B6/3r4/8/5PPP/3R2K1 w - - 0 1", "d1d4", 2},
        {"8/8/2p2k2/7p/1npP1pP1/2K4P/5P2/1N6 b - - 0 1", "b4d3", 1},
    };
    for (Case const &c : cases) {
        Explained e = Explain(c.fen, c.line);
        ASSERT_NE(std::find(e.rules.begin(), e.rules.end(), 9), e.rules.end()) << e.text;
        EXPECT_NE(e.text.find(N(50, c.opponent)), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find(N(51, c.opponent)), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find(N(113)), std::string::npos) << e.text;
    }
}

// A king's step that leaves a knight attacked twice names the two pieces
// that attack it, not the king.
TEST(AdviceExplainer, TwoAttackersTheMoveUncoveredAreTheOnesNamed)
{
    Explained e = Explain("8/1R3k2/3r2p1/P1p1p3/3q1p1P/3nN1P1/7K/8 b - - 0 1", "f7f8");
    EXPECT_NE(e.text.find(M(35, {1}, {Enemy(5, 1, "e3"), Own(6, "f4"), Own(2, "d4")})), std::string::npos) << e.text;
}

// What the attack tables alone would claim, and the exchange played out
// with legal moves refutes: a pawn "won" whose taker opens the line for a
// bishop behind it to take back, and a bishop "rescued" that a queen could
// never have taken because a rook stood behind her on the back rank. And
// threats one reply parries: a fork whose pawn is simply taken, a check
// fork answered by a king's step that guards the rook, a queen forked by a
// queen she takes, a skewered king stepping beside the knight behind it,
// a rook whose capture of a pawn would leave the knight it guards, and a
// queen "pinning" a bishop to a rook the bishop steps back to guard.
TEST(AdviceExplainer, NoGainOrRescueThatTheExchangeRefutes)
{
    struct Case {
        char const *fen;
        char const *line;
        int silent; // the rule that must not speak
    } const cases[] = {
        {"8/8/p2k1pB1/K3p2p/P3P1bP/8/1P6/8 b - - 0 1", "f6f5 e4f5", 7},
        {"2rR1rk1/6p1/p3pb1p/8/4p3/4P3/P4PPP/3Q1RK1 b - - 0 1", "f8d8 d1g4", 10},
        {"r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 1", "d7d5 c4d5", 12},
        {"6k1/8/8/4RN1P/2q5/6K1/8/8 b - - 0 1", "c4c3 g3f4", 12},
        {"5r2/p3n1pk/3Rp2p/4p1B1/7P/Pq3b2/4QPP1/4R1K1 w - - 0 1", "e2d3 b3d3", 12},
        {"8/r7/3n2pp/3k4/6P1/7P/4R1K1/8 w - - 0 1", "e2d2 d5e5", 14},
        {"r5kr/pq3p2/1p2pPp1/2b1P2P/6Qn/1BN4P/P6K/1RB2R2 b - - 0 1", "h8h5 g4e4", 7},
        {"6k1/6p1/4p3/1p1q3p/bP6/R1B4P/2r2PP1/4RNK1 b - - 0 1", "d5d3 c3b2", 13},
    };
    for (Case const &c : cases) {
        Explained e = Explain(c.fen, c.line);
        EXPECT_EQ(std::find(e.rules.begin(), e.rules.end(), c.silent), e.rules.end()) << c.fen << "\n" << e.text;
    }
}

TEST(AdviceExplainer, ACaptureAndItsRecaptureInTwoMoves)
{
    // The d5 pawn also guarded c4, which the black pieces lose as an outpost.
    Explained e = Explain("4k3/1p6/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5 c6d5");
    EXPECT_EQ(e.text, M(0, {}, {"exd5"}) + "\n" +
                          M(88, {1, 2}, {Enemy(6, 2, "d5"), Own(6), "cxd5", M(103, {2, 2, 2}, {M(2, {6, 2})})}) + "\n" +
                          M(97, {22}, {SquareName("c4"), M(96, {1})}));
}

TEST(AdviceExplainer, TheEnginesScoreSpeaksWhenItDiffersFromTheMaterial)
{
    // Material ends level, but the engine sees more: its verdict is used.
    float const score = 1.25f;
    Explained e = Explain("4k3/1p6/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5 c6d5", "", &score);
    EXPECT_NE(e.text.find(M(103, {2, 1, 3})), std::string::npos) << e.text;
    float const agreeing = -2.2f;
    e = Explain("4k3/1p6/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5 c6d5", "", &agreeing);
    EXPECT_NE(e.text.find(M(103, {2, 2, 2}, {M(2, {6, 2})})), std::string::npos) << e.text;
}

TEST(AdviceExplainer, AForkOfKingAndRookIsAForkNotTwoAttacks)
{
    Explained e = Explain("r3k3/8/8/3N4/8/8/8/4K3 w - - 0 1", "d5c7");
    EXPECT_EQ(e.text, M(0, {}, {"Nc7+"}) + "\n" + M(43, {1, 2, 2}, {And(Enemy(3, 2, "a8"), Enemy(1, 2, "e8"))}) + " " +
                          M(44, {2, 2}, {Own(5, "c7")}));
    EXPECT_EQ(e.rules, std::vector<int>{12});
}

TEST(AdviceExplainer, APawnAttackingAGuardedKnightWeighsTheirValues)
{
    // The pawn the knight attacked runs forward and attacks the knight in
    // turn; the passed pawn's push is too cheap a remark to follow.
    Explained e = Explain("4k3/2p5/3n4/8/4P3/8/8/4K3 w - - 0 1", "e4e5");
    std::string const knight = Enemy(5, 2, "d6");
    EXPECT_EQ(e.text, M(0, {}, {"e5"}) + "\n" + M(31, {1}, {knight}) + " " +
                          M(32, {2}, {knight, M(3, {3}), Own(6, "e5"), M(3, {1})}) + "\n" +
                          M(48, {22, 2}, {Own(6, "e4"), SquareName("e4"), Own(6), knight}) + " " +
                          M(50, {2}, {Own(6), SquareName("e5"), SquareName("e5")}));
    EXPECT_EQ(e.rules, (std::vector<int>{7, 9}));
    EXPECT_EQ(e.positions, (std::vector<int>{1, 22}));
}

TEST(AdviceExplainer, CheapRulesFallSilentOnceTheExplanationIsExpensive)
{
    // The knight leaves the rim with a capture: the capture (cost 7) is
    // said, the better knight (only while the cost is at most 3) is not.
    ChessBoardClass board = Board("4k3/8/8/1p6/8/N7/8/4K3 w - - 0 1");
    MoveListClass line = Line(board, "a3b5 e8d7");
    auto explainer = std::make_unique<AdviceExplainerClass>(kDebugDatabase);
    char out[4096];
    explainer->ExplainMove(board, line, "", out, sizeof out);
    EXPECT_EQ(explainer->ChosenRules(), std::vector<int>{15});
    // Asked on its own, the improvement rule holds: it is the budget that
    // keeps it out (the explainer is left as the explanation ended).
    ChessMoveClass made = *line.GetExistingMove(0);
    board.MakeMove(made);
    EXPECT_NE(explainer->Rule(25)->Applies(*explainer), 0);
}

TEST(AdviceExplainer, PositionCodesFollowThePlaceOfEachSentence)
{
    struct Case {
        int n;
        std::vector<int> codes;
    };
    const Case cases[] = {{1, {1}}, {2, {1, 22}}, {3, {1, 29, 99}}, {4, {1, 29, 39, 99}}, {5, {1, 29, 39, 39, 99}}};
    for (Case const &c : cases)
        for (int j = 1; j <= c.n; ++j)
            EXPECT_EQ(AdviceExplainerClass::PositionCode(j, c.n), c.codes[j - 1]) << j << " of " << c.n;
}

TEST(AdviceExplainer, ThreeAndFourSentencesGetTheirPlaces)
{
    // bxc5 saves the b4 pawn, attacks the knight, takes a pawn, makes a
    // passed pawn and leaves d4 isolated.
    Explained e = Explain("4k3/8/3n4/2p5/1P1p4/8/8/4K3 w - - 0 1", "b4c5 e8d7");
    EXPECT_EQ(e.rules, (std::vector<int>{7, 9, 15, 21, 22})) << e.text;
    EXPECT_EQ(e.positions, (std::vector<int>{1, 29, 39, 39, 99}));
    EXPECT_EQ(std::count(e.text.begin(), e.text.end(), '\n'), static_cast<long>(e.rules.size()));
}

TEST(AdviceExplainer, TheBoardIsTheSamePositionAfterwards)
{
    char const *fens[] = {"r3k2r/pppqbppp/2n1bn2/3pp3/3PP3/2N1BN2/PPPQBPPP/R3K2R w KQkq - 0 1",
                          "7k/8/5K2/8/8/8/8/6Q1 w - - 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"};
    char const *lines[] = {"e1g1 e8c8", "g1g7", "e5d6 e8d8"};
    for (int i = 0; i < 3; ++i) {
        ChessBoardClass board = Board(fens[i]);
        char before[ChessNotateClass::kForsytheSize], after[ChessNotateClass::kForsytheSize];
        ChessNotateClass::GenerateForsytheString(board, before);
        MoveListClass line = Line(board, lines[i]);
        auto explainer = std::make_unique<AdviceExplainerClass>(kDebugDatabase);
        char out[4096];
        explainer->ExplainMoveWithScore(board, line, 0.5f, "", out, sizeof out);
        ChessNotateClass::GenerateForsytheString(board, after);
        EXPECT_STREQ(before, after) << lines[i];
        char why[128];
        EXPECT_EQ(board.CheckConsistency(why, sizeof why), 1) << why;
        EXPECT_EQ(std::string(out).rfind("[0 0 0 0 <", 0), 0u) << out;
    }
}

TEST(AdviceExplainer, TheEnginesLineIsCutAtItsFirstIllegalMove)
{
    std::string const fen = "4k3/1p6/2p5/3p4/4P3/8/8/4K3 w - - 0 1";
    // An illegal first move: nothing to explain.
    EXPECT_EQ(Explain(fen, "e4e6 c6d5").text, "");
    // An illegal reply: the capture stands alone and no exchange is told.
    Explained e = Explain(fen, "e4d5 a1h8");
    EXPECT_EQ(e.text.find("[88"), std::string::npos) << e.text;
    EXPECT_EQ(std::find(e.rules.begin(), e.rules.end(), 15), e.rules.end());
    // A "mate" that is no legal move does not make a forced mate.
    Explained mate = Explain("7k/8/5K2/8/8/8/8/6Q1 w - - 0 1", "g1g2 h8h7 g2h8");
    EXPECT_EQ(std::find(mate.rules.begin(), mate.rules.end(), 3), mate.rules.end());
}

TEST(AdviceExplainer, AForcedMateForEitherSide)
{
    // White mates in two: 1.Qb7 Kg8 (the only move) 2.Qg7#.
    Explained win = Explain("7k/8/5K2/8/8/8/8/1Q6 w - - 0 1", "b1b7 h8g8 b7g7");
    EXPECT_EQ(win.rules, std::vector<int>{3});
    EXPECT_EQ(win.text, M(0, {}, {"Qb7"}) + "\n" + M(73, {2}, {M(6, {2}), "Qb7", "Kg8 Qg7#"}));
    // A line that ends in mate only because its defence was poor: after
    // 1.Ra8 h6 there is no mate next move. No mate is claimed, only an
    // attack.
    Explained attack = Explain("3r2k1/5ppp/8/8/8/8/R7/R5K1 w - - 0 1", "a2a8 d8a8 a1a8");
    EXPECT_EQ(attack.rules, std::vector<int>{3});
    EXPECT_EQ(attack.text, M(0, {}, {"Ra8"}) + "\n" + M(121, {2}, {"Ra8", "Rxa8 Rxa8#"}));
    // The line ends with the opponent mating next move, whatever the mover
    // does (Kg1 is the only move).
    Explained lost = Explain("r5k1/8/8/8/8/8/1r6/7K w - - 0 1", "h1g1 a8a1");
    EXPECT_EQ(lost.text, M(0, {}, {"Kg1"}) + "\n" + M(75, {2}, {"Kg1", "Ra1#"}));
    // ... or later.
    Explained later = Explain("r5k1/8/8/8/8/1r6/8/7K w - - 0 1", "h1g2 a8a2 g2f1 b3b1");
    EXPECT_EQ(later.text, M(0, {}, {"Kg2"}) + "\n" + M(74, {2}, {M(6, {2}), "Kg2", "Ra2+ Kf1 Rb1#"}));
}

TEST(AdviceExplainer, AMoveThatLosesIsToldAsSuchAndNothingElse)
{
    // a3 allows Re1# where h3 would not: the warning alone.
    Explained mate = Explain("4r1k1/8/8/8/8/8/P4PPP/6K1 w - - 0 1", "a2a3 e8e1");
    EXPECT_EQ(mate.text, M(119, {}, {"a3", "Re1#"}));
    EXPECT_TRUE(mate.rules.empty());
    // The queen takes a rook the c-pawn guards: the line answers cxd5.
    Explained queen = Explain("6k1/5ppp/2p5/3r4/8/1n6/5PPP/3Q2K1 w - - 0 1", "d1d5 c6d5");
    EXPECT_EQ(queen.text.rfind("[120 0 0 0 <Qxd5> <cxd5> <", 0), 0u) << queen.text;
    // The knight leaves the bishop to the rook; a plain exchange and a
    // sacrifice whose line mates are no loss.
    EXPECT_EQ(Explain("2r2rk1/pp2bppp/3p1n2/4p3/2B1P3/N7/PP3PPP/3R1RK1 w - - 0 1", "a3c2 c8c4").text.rfind("[120 ", 0),
              0u);
    EXPECT_EQ(Explain("4k3/pp3ppp/2n5/1B6/8/8/PP3PPP/4K3 w - - 0 1", "b5c6 b7c6").text.find("[120"), std::string::npos);
    EXPECT_EQ(Explain("3r2k1/5ppp/8/3b4/8/1Q6/5PPP/4R1K1 w - - 0 1", "b3d5 d8d5 e1e8").text.find("[120"),
              std::string::npos);
}

// A move that loses material by force is told as such, and only that,
// whether the engine gave its line (with its score) or the game has the
// move alone: with no score, or with the score 0 the game passes when the
// engine gave no line. The piece named is the one lost for good, not one
// taken and paid for.
TEST(AdviceExplainer, AMoveThatLosesMaterialIsToldSoWithOrWithoutTheEnginesLine)
{
    struct Case {
        char const *what;
        char const *fen;
        char const *line; // the engine's, the move first
        char const *move;
        char const *reply;
        int kind;
        char const *square; // where the piece lost is taken
    } const cases[] = {
        {"the queen takes a rook the c-pawn guards", "6k1/5ppp/2p5/3r4/8/1n6/5PPP/3Q2K1 w - - 0 1", "d1d5 c6d5", "Qxd5",
         "cxd5", 2, "d5"},
        {"castling leaves the bishop to an exchange on g5",
         "r1bq1rk1/pp1nbppp/2p1p3/3n2B1/2BP4/2N1PN2/PP3PPP/2RQK2R w K - 0 1", "e1g1 e7g5", "O-O", "Bxg5", 4, "g5"},
        {"the knight leaves the bishop to the rook", "2r2rk1/pp2bppp/3p1n2/4p3/2B1P3/N7/PP3PPP/3R1RK1 w - - 0 1",
         "a3c2 c8c4", "Nc2", "Rxc4", 4, "c4"},
        {"the king steps onto a skewer", "r1b4r/pp3k2/n2p2pp/q1p5/2Pb1P1B/P1N5/1P4PP/2RQKB1R w K - 0 1", "e1e2 c8g4",
         "Ke2", "Bg4+", 2, "d1"},
        {"the rook steps where a knight's check forks it", "r7/pb1k1p2/1p2pr2/6p1/1PN3p1/P1R3P1/4P2P/4K1R1 b - - 0 1",
         "f6g6 c4e5", "Rg6", "Ne5+", 3, "g6"},
        {"the knight unmasks the queens and is lost after their exchange",
         "r1b1kb1r/pp1n1ppp/3p3n/q2pP3/2p2P2/2NB1N2/PPPQ2PP/R1B1K2R w KQkq - 0 1", "c3e4 a5d2", "Ne4", "Qxd2+", 5,
         "e4"},
        {"the rook goes to the seventh where a bishop's check takes it",
         "6k1/1p3ppp/3b1n2/8/8/5N1P/1P4P1/R5K1 w - - 0 1", "a1a7 d6c5 g1h1 c5a7", "Ra7", "Bc5+", 3, "a7"},
        {"the bishop goes where a queen's check takes it, and the knight it takes back hung already",
         "r4rk1/pp3ppp/4q3/8/5n2/6P1/PP2B2P/R2Q1RK1 w - - 0 1", "e2b5 e6b6 g1h1 b6b5", "Bb5", "Qb6+", 4, "b5"},
    };
    float const engineScore = -4.0f, noLine = 0.0f;
    for (Case const &c : cases) {
        std::string const warning = M(120, {}, {c.move, c.reply, Own(c.kind, c.square)});
        std::string const alone(c.line, 4);
        for (Explained const &e :
             {Explain(c.fen, c.line, "", &engineScore), Explain(c.fen, alone), Explain(c.fen, alone, "", &noLine)}) {
            EXPECT_EQ(e.text, warning) << c.what;
            EXPECT_TRUE(e.rules.empty()) << c.what;
        }
    }
    // Bc4 loses the bishop to bxc4, or to Qh4+ and Qxc4; that dxc6 then
    // takes a bishop that hung already pays for nothing. The engine's line
    // names its check, with or without its score.
    char const *const bishop = "rn2kbnr/p4pp1/2b5/1p1Pp1qp/8/1B2PP2/PP5P/RNBQK1NR w KQkq - 0 1";
    char const *const check = "b3c4 g5h4 e1d2 h4c4 d5c6 b8c6";
    for (Explained const &e : {Explain(bishop, check, "", &engineScore), Explain(bishop, check)})
        EXPECT_EQ(e.text, M(120, {}, {"Bc4", "Qh4+", Own(4, "c4")}));
    for (Explained const &e : {Explain(bishop, "b3c4"), Explain(bishop, "b3c4", "", &noLine)})
        EXPECT_EQ(e.text, M(120, {}, {"Bc4", "bxc4", Own(4, "c4")}));
}

// No loss is told of a move that keeps its material, or loses no more than
// every other move would, fed alone with or without the score 0; nor of
// one whose loss the engine's line and score say is paid for.
TEST(AdviceExplainer, NoLossIsToldOfAMoveThatKeepsWhatItCanKeep)
{
    struct Case {
        char const *what;
        char const *fen;
        char const *move;
    } const cases[] = {
        {"a quiet rook move", "2r2rk1/pp2bppp/3p1n2/4p3/2B1P3/N7/PP3PPP/3R1RK1 w - - 0 1", "f1e1"},
        {"a plain exchange", "4k3/pp3ppp/2n5/1B6/8/8/PP3PPP/4K3 w - - 0 1", "b5c6"},
        {"the queen given for a mate on the back rank", "3r2k1/5ppp/8/3b4/8/1Q6/5PPP/4R1K1 w - - 0 1", "b3d5"},
        {"a fork with check", "r3k3/ppp2ppp/8/3N4/8/8/PPP2PPP/4K3 w - - 0 1", "d5c7"},
        {"a pawn forks two pieces, and only one can be saved", "7k/8/2p5/3p4/2N1B3/8/8/K7 w - - 0 1", "e4f3"},
    };
    float const noLine = 0.0f;
    for (Case const &c : cases)
        for (Explained const &e : {Explain(c.fen, c.move), Explain(c.fen, c.move, "", &noLine)})
            EXPECT_EQ(e.text.find("[120"), std::string::npos) << c.what << "\n" << e.text;
    float const pays = 1.0f;
    Explained const sacrifice =
        Explain("r1b1k2r/pp3pbp/n2ppnp1/q1pP2B1/2P1PP2/P1N5/1P4PP/R2QKBNR w KQkq - 0 1", "d1h5 f6h5", "", &pays);
    EXPECT_EQ(sacrifice.text.find("[120"), std::string::npos) << sacrifice.text;
}

TEST(AdviceExplainer, PhraseHelpersJoinListsAndFallBackToDigits)
{
    auto e = std::make_unique<AdviceExplainerClass>(kDebugDatabase);
    EXPECT_EQ(e->Number(3), M(3, {3}));
    EXPECT_EQ(e->Number(50), "50 " + M(4, {}));
    EXPECT_EQ(e->Number(300), "300 " + M(4, {}));

    PieceOnSquareListClass three;
    three.Add(3, Sq("a1"));
    three.Add(5, Sq("b1"));
    three.Add(6, Sq("c2"));
    EXPECT_EQ(e->SquareList(three, 1),
              SquareName("a1") + ", " + SquareName("b1") + ", " + M(18, {}) + " " + SquareName("c2"));

    int counts[7] = {0, 0, 0, -1, 0, 0, 2};
    EXPECT_EQ(e->Counts(counts, 1), And(M(2, {3, 1}), M(2, {6, 2})));
    EXPECT_EQ(e->MaterialDifference(Board("4k3/pp6/8/8/8/8/8/R3K3 w - - 0 1"), 1), ""); // a rook for two pawns
    EXPECT_EQ(e->MaterialDifference(Board("4k3/8/8/8/8/8/PP6/R3K3 w - - 0 1"), 1), And(M(2, {3, 1}), M(2, {6, 2})));
    EXPECT_EQ(e->MaterialDifference(Board("4k3/8/8/8/8/8/PP6/R3K3 w - - 0 1"), 2),
              And(M(2, {3, 1}), M(2, {6, 2}))); // the sign says who, the words say what

    EXPECT_EQ(e->Line(Sq("e1"), Sq("e8")), M(8, {5}));
    EXPECT_EQ(e->Line(Sq("a3"), Sq("h3")), M(7, {3}));
    EXPECT_EQ(e->Line(Sq("c1"), Sq("h6")), M(9, {Sq("c1"), 2}));
    EXPECT_EQ(e->Line(Sq("a8"), Sq("h1")), M(9, {Sq("a8"), 1}));
    EXPECT_EQ(e->Line(Sq("a1"), Sq("b3")), M(117, {}));
}

TEST(AdviceExplainer, WithoutADatabaseOnlyLineFeedsBookTextAndDigitsRemain)
{
    Explained quiet = Explain("4k3/4bp2/8/8/8/8/8/R3K3 w - - 0 1", "e1f1", "", nullptr, "NoSuchDatabase");
    EXPECT_EQ(quiet.text, "\n");
    Explained book = Explain("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "d2d4", "Queen's Pawn",
                             nullptr, "NoSuchDatabase");
    EXPECT_EQ(book.text, "\nQueen's Pawn");
}

TEST(AdviceExplainer, HostileTextsInTheDatabaseAreFilledNeverFormatted)
{
    namespace fs = std::filesystem;
    fs::path path = fs::temp_directory_path() / ("vc_hostile_" + std::to_string(::getpid()));
    LanguageDataWriter writer;
    writer.AddCell(advice::kOpening, 0, 0, 0, {"%n%n%x %s %99$s %% %5 %d %s %"});
    writer.AddCell(advice::kGeneralRemark, 0, 0, 0, {std::string(599, 'w') + "%s%s%s%s"});
    ASSERT_TRUE(writer.WriteFile(path.string() + ".DAT"));

    ChessBoardClass board = Board("4k3/4bp2/8/8/8/8/8/R3K3 w - - 0 1");
    MoveListClass line = Line(board, "e1f1");
    auto explainer = std::make_unique<AdviceExplainerClass>(path.string().c_str());
    char out[4096];
    explainer->ExplainMove(board, line, "", out, sizeof out);
    EXPECT_EQ(std::string(out), "%n%n%x Kf1 9$s %    %\n" + std::string(599, 'w'));

    char small[40];
    std::memset(small, '#', sizeof small);
    explainer->ExplainMove(board, line, "", small, sizeof small);
    EXPECT_EQ(std::strlen(small), sizeof small - 1);
    fs::remove(path.string() + ".DAT");
}

// ---- The view's call

std::string ExplainFromEngine(CChessModel &game, char const *engineLine, char const *engineMove, int *bookPly = nullptr,
                              int *result = nullptr)
{
    ChessMoveClass move;
    ChessNotateClass::ConvSimpleStringToMove(engineMove, move);
    char out[4096] = "stale";
    int shown = WriteAdviceFromEngine(
        game, engineLine, move,
        [&](CChessModel &lineGame, int ply) {
            if (bookPly)
                *bookPly = ply;
            EXPECT_GE(lineGame.GetMoveCount(), ply);
            return std::string("Book comment.");
        },
        out, sizeof out, kDebugDatabase);
    if (result)
        *result = shown;
    return out;
}

TEST(AdviceRequest, ReadsTheEnginesThinkingLineIntoAVariationAndScore)
{
    CChessModel game;
    game.Reset();
    ChessMoveClass played;
    ASSERT_TRUE(game.MakeMoveFromString(ShortAlgebraicNotation, "e4", played));
    game.AddMove(HistoryMoveClass(played));

    CChessModel lineGame;
    MoveListClass variation;
    float score = 0;
    ChessMoveClass engineMove;
    ChessNotateClass::ConvSimpleStringToMove("g8f6", engineMove);
    ASSERT_EQ(ReadAdviceVariation(game, "  9  -35  120  45678 1. ... e5 Nf3 Toolong12 Nc6 zz Bb5\r Bxc6", engineMove,
                                  lineGame, variation, score),
              1);
    EXPECT_FLOAT_EQ(score, -0.35f);
    ASSERT_EQ(variation.GetNumMoves(), 4); // e5 Nf3 Nc6 Bb5: the rest lies past the carriage return
    EXPECT_EQ(variation.GetExistingMove(0)->GetToSquare(), Sq("e5"));
    EXPECT_EQ(variation.GetExistingMove(3)->GetToSquare(), Sq("b5"));
    EXPECT_EQ(lineGame.GetMoveCount(), 5);
    EXPECT_EQ(game.GetMoveCount(), 1); // the game itself is untouched
    EXPECT_EQ(game.GetMoveCurrent(), 1);

    // Without a usable move the engine's own move is the advice.
    ASSERT_EQ(ReadAdviceVariation(game, "9 20 100 500 Qh9 xx", engineMove, lineGame, variation, score), 1);
    ASSERT_EQ(variation.GetNumMoves(), 1);
    EXPECT_EQ(variation.GetExistingMove(0)->GetToSquare(), Sq("f6"));
}

TEST(AdviceRequest, ExplainsWithTheBookOnlyFromTheStandardStart)
{
    CChessModel game;
    game.Reset();
    int bookPly = -1, shown = -1;
    std::string text = ExplainFromEngine(game, "5 30 100 2000 e4 e5", "e2e4", &bookPly, &shown);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(bookPly, 1);
    EXPECT_EQ(text, M(0, {}, {"e4"}) + "\nBook comment.");

    CChessModel setUp;
    setUp.Reset(Board("4k3/4bp2/8/8/8/8/8/R3K3 w - - 0 1"));
    bookPly = -1;
    text = ExplainFromEngine(setUp, "5 30 100 2000 Kf1", "e1f1", &bookPly, &shown);
    EXPECT_EQ(bookPly, -1);
    EXPECT_EQ(text, M(0, {}, {"Kf1"}) + "\n" + M(107, {}));
}

// The game's own way when the engine printed no line: the engine's move
// alone, scored 0. A move that loses is still told as such.
TEST(AdviceRequest, AnEnginesMoveWithoutALineThatLosesIsToldSo)
{
    CChessModel game;
    game.Reset(Board("6k1/5ppp/2p5/3r4/8/1n6/5PPP/3Q2K1 w - - 0 1"));
    int shown = -1;
    EXPECT_EQ(ExplainFromEngine(game, "", "d1d5", nullptr, &shown), M(120, {}, {"Qxd5", "cxd5", Own(2, "d5")}));
    EXPECT_EQ(shown, 1);
}

TEST(AdviceRequest, AnIllegalEngineMoveShowsNothing)
{
    CChessModel game;
    game.Reset();
    int shown = -1;
    EXPECT_EQ(ExplainFromEngine(game, "5 30 100 2000 Ke2", "e1e2", nullptr, &shown), "");
    EXPECT_EQ(shown, 0);
}

} // namespace
