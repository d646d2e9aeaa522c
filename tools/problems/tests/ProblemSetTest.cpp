// The problem set's reading, the rules it is checked by without stockfish,
// the judging rule on given scores, the themes, and the positions taken
// from games.

#include "tools/problems/ProblemSet.h"
#include "tools/problems/Candidates.h"
#include "tools/problems/MateProof.h"
#include "tools/problems/ProblemJudge.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace problems;

namespace {

ChessBoardClass Position(const std::string &fen)
{
    ChessBoardClass board;
    EXPECT_TRUE(ReadPosition(fen, &board, NormalChessBoard)) << fen;
    return board;
}

// The words of pv become the moves, and the first of them is the move being scored: "d1d8 e8d8"
// with value 2 and mate set says that d1d8 mates in 2 after the reply e8d8. Without mate, value is
// in hundredths of a pawn. A negative value is bad for the side to move, also as a mate count.
StockfishOracle::MoveScore Line(const std::string &pv, int value, bool mate = false)
{
    StockfishOracle::MoveScore s;
    s.mate = mate;
    s.value = value;
    size_t at = 0;
    while (at < pv.size()) {
        size_t end = pv.find(' ', at);
        s.pv.push_back(pv.substr(at, end - at));
        // On the last word find gives npos. substr cuts the length down to what is left, but npos
        // + 1 would wrap to 0 and read the text over again without end, so the position is set to
        // the end instead.
        at = end == std::string::npos ? pv.size() : end + 1;
    }
    s.move = s.pv.empty() ? "" : s.pv.front();
    return s;
}

} // namespace

// A line has three outcomes: a record, an error, or neither. Blank and comment lines are the third
// kind, so a missing record alone does not mean a bad line.
TEST(ProblemSetTest, ReadsEpdLinesAndTellsWhatIsWrong)
{
    struct Case {
        const char *line;
        bool record;
        const char *error; // "" when none
    } const cases[] = {
        {"", false, ""},
        {"# a comment", false, ""},
        {"8/8/8/8/8/8/8/K6k w - -", true, ""},
        {"8/8/8/8/8/8/8/K6k w -", false, "fewer than four FEN fields"},
        {"8/8/8/8/8/8/8/K6k w - - id \"open;", false, "a quote is not closed"},
        {"8/8/8/8/8/8/8/K6k w - - id \"x\"", false, "an operation does not end with ';'"},
        {"8/8/8/x7/8/8/8/K6k w - - id \"x\";", false, "the FEN does not read: 8/8/8/x7/8/8/8/K6k w - -"},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(ParseEpdLine(c.line, &error).has_value(), c.record) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
    std::string error;
    // The semicolon inside the quotes must not end the title, the double space before mate must
    // not upset the reading, and mate has no operand, so it is asked for with Has.
    auto r = ParseEpdLine("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - bm Ra8#; title \"a; b\";  mate; difficulty 2;", &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->fen, "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -");
    ASSERT_NE(r->Operation("title"), nullptr);
    EXPECT_EQ(*r->Operation("title"), "a; b");
    EXPECT_EQ(*r->Operation("bm"), "Ra8#");
    EXPECT_TRUE(r->Has("mate"));
    EXPECT_EQ(*r->Operation("difficulty"), "2");
    EXPECT_FALSE(r->Has("id"));

    std::vector<std::string> errors;
    auto records = ParseEpd("# two records\n8/8/8/8/8/8/8/K6k w - -\nnonsense\n8/8/8/8/8/8/8/K6k b - -\n", &errors);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].line, 4);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "line 3: fewer than four FEN fields");
}

TEST(ProblemSetTest, AProblemGoesToTextAndBack)
{
    Problem p;
    p.fen = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -";
    p.solution = "Ra8#";
    p.id = "VC001";
    p.theme = "mate in 1";
    p.difficulty = 1;
    p.source = "games: A - B, game 3, move 23";
    std::string error;
    auto record = ParseEpdLine(p.ToEpd(), &error);
    ASSERT_TRUE(record) << error;
    auto back = Problem::FromRecord(*record, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->ToEpd(), p.ToEpd());

    // These lines are sound EPD, so the record can be dereferenced at once; what they lack is
    // something a problem needs. The first has no bm, the second no id, and the third has a
    // difficulty of 6, which is out of range.
    for (const char *bad : {"8/8/8/8/8/8/8/K6k w - - id \"x\"; theme \"t\"; difficulty 1;",
                            "8/8/8/8/8/8/8/K6k w - - bm Ka2; theme \"t\"; difficulty 1;",
                            "8/8/8/8/8/8/8/K6k w - - bm Ka2; id \"x\"; theme \"t\"; difficulty 6;"}) {
        error.clear();
        EXPECT_FALSE(Problem::FromRecord(*ParseEpdLine(bad, nullptr), &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// An empty why means the solution is accepted. Check and mate signs are part of the game's
// notation, and a promotion has no equals sign. A text that fits a legal move but is spelled
// otherwise gets the right spelling in the answer; one that fits none is called not legal.
TEST(ProblemSetTest, TheSolutionMustBeALegalMoveWrittenAsTheGameWritesIt)
{
    struct Case {
        const char *fen;
        const char *solution;
        const char *why;
    } const cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "Ra8#", ""},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "Ra8", "the solution Ra8 is written Ra8# by the game"},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "Rb2", "the solution Rb2 is not a legal move"},
        {"8/2q1P1k1/8/8/8/8/8/4K3 w - -", "e8N+", ""},
        {"8/2q1P1k1/8/8/8/8/8/4K3 w - -", "e8=N+", "the solution e8=N+ is written e8N+ by the game"},
        {"r5k1/5ppp/8/8/8/8/5PPP/6K1 b - -", "Ra1#", ""},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 b - -", "Kf8", ""},
        {"R5k1/5ppp/8/8/8/8/5PPP/6K1 b - -", "Kh8", "the side to move has no move"},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "O-O", "the solution O-O is not a legal move"},
        // A second queen: both reach b4, so the rank tells them apart.
        {"8/4Q3/8/8/4Q2p/2k4K/7P/8 w - -", "Q7b4#", ""},
        {"8/4Q3/8/8/4Q2p/2k4K/7P/8 w - -", "Qb4#", "the solution Qb4# is not a legal move"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CheckProblemRules(Position(c.fen), c.solution), c.why) << c.fen << " " << c.solution;
    }
    // The rook on a8 attacks the king on g8 along an open rank, so black would have left its king
    // in check. Ra7 is a move the rook could make, which shows that the refusal comes from the
    // position and not from the solution.
    EXPECT_EQ(CheckProblemRules(Position("R5k1/5ppp/8/8/8/8/5PPP/6K1 w - -"), "Ra7"), "not a legal position")
        << "white to move while black is in check";
    EXPECT_EQ(ShortAlgebraic(Position("8/2q1P1k1/8/8/8/8/8/4K3 w - -"), "e7e8n"), "e8N+");
    EXPECT_EQ(ShortAlgebraic(Position("8/2q1P1k1/8/8/8/8/8/4K3 w - -"), "e7e7"), "");
}

// Decide gets the best line first. 320 against 10 leads by 310 and passes; 320 against 140 leads
// by 180, under the two pawns asked for; 900 against 400 leads by 500 and still fails, because 400
// wins by itself. For mates the length counts: a mate in 2 may stand beside one in 3, but not
// beside another in 2.
TEST(ProblemJudgeTest, OneWinningMoveMakesAProblem)
{
    struct Case {
        const char *what;
        StockfishOracle::MoveScore best, other;
        bool problem;
        const char *why;
    } const cases[] = {
        {"mate in one, nothing else mates", Line("a1a8", 1, true), Line("g1f1", 0), true, ""},
        {"mate in two, another mates in three", Line("d1d8 e8d8", 2, true), Line("d1d7", 3, true), true, ""},
        {"two mates in two", Line("d1d8", 2, true), Line("d1d7", 2, true), false, "another move (d1d7) mates in 2 too"},
        {"mate in four", Line("d1d8", 4, true), Line("d1d7", 20), false, "a mate in 4, longer than the problems go"},
        {"three pawns ahead of a level move", Line("c3d5", 320), Line("a2a3", 10), true, ""},
        {"ahead, but by too little", Line("c3d5", 320), Line("a2a3", 140), false,
         "the lead over a2a3 is under two pawns"},
        {"another move wins too", Line("c3d5", 900), Line("a2a3", 400), false, "another move (a2a3) wins as well"},
        {"nothing wins", Line("c3d5", 120), Line("a2a3", -300), false, "no move wins"},
        {"the side to move is mated", Line("g1h1", -1, true), Line("g1f1", -1, true), false, "no move wins"},
        {"a material win beside a mate", Line("c3d5", 900), Line("d1d8", 3, true), false, "another move mates"},
    };
    for (const Case &c : cases) {
        Judgement j = ProblemJudge::Decide({c.best, c.other});
        EXPECT_EQ(j.problem, c.problem) << c.what;
        EXPECT_EQ(j.why, c.why) << c.what;
        if (j.problem) {
            EXPECT_EQ(j.move, c.best.move) << c.what;
        }
    }
    EXPECT_EQ(ProblemJudge::Decide({Line("g1h1", 0)}).why, "only one legal move");
    EXPECT_EQ(ProblemJudge::Decide({}).why, "stockfish gave no line");
}

// Classify gets the position as well as the judged line. In the fork the knight checks from d6 and
// also attacks b7, where it takes the queen two plies later. In the skewer the king steps off the
// fifth rank and the rook takes the queen behind it on h5.
TEST(ProblemJudgeTest, ThemesAndDifficulties)
{
    struct Case {
        const char *what;
        const char *fen;
        StockfishOracle::MoveScore best;
        const char *theme;
        int difficulty;
    } const cases[] = {
        {"back-rank mate", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", Line("a1a8", 1, true), "mate in 1", 1},
        // A quiet first move makes a mate in two harder than a check.
        {"quiet mate in two", "7k/8/5K2/8/8/8/8/6R1 w - -", Line("f6f7 h8h7 g1h1", 2, true), "mate in 2", 3},
        {"checking mate in two", "6k1/5ppp/8/8/8/8/1Q3PPP/R5K1 w - -", Line("b2b8 g8h8 b8a8", 2, true), "mate in 2", 2},
        {"knight fork of king and queen", "4k3/1q6/8/8/4N3/8/8/4K3 w - -", Line("e4d6 e8d7 d6b7", 400), "fork", 2},
        {"promotion", "8/1P3k2/8/8/8/8/5K2/r7 w - -", Line("b7b8q a1b1", 700), "promotion", 3},
        {"the queen lost to a skewer", "8/8/8/3k3q/8/8/8/R3K3 w - -", Line("a1a5 d5d6 a5h5 d6e6", 500),
         "wins the queen", 2},
    };
    for (const Case &c : cases) {
        Judgement j = ProblemJudge::Decide({c.best, Line("a1a1", -900)});
        // The mate length is taken from the case, with 0 for a win of material, so the theme check
        // does not hang on what Decide filled in.
        j.mateIn = c.best.mate ? c.best.value : 0;
        Theme t = ProblemJudge::Classify(Position(c.fen), j);
        EXPECT_EQ(t.name, c.theme) << c.what;
        EXPECT_EQ(t.difficulty, c.difficulty) << c.what;
    }
}

// Every first move that mates, found by trying every move of both sides:
// positions where stockfish at depth 18 named one mate and there were more.
TEST(MateProofTest, FindsEveryFirstMoveThatMates)
{
    struct Case {
        const char *what;
        const char *fen;
        // A limit, not an exact length: the last case asks for 2 and also lists e7e8q and e7e8r,
        // which mate at once. The present bridge warden is asked with 2 and with 3 and must give
        // the same single move.
        int moves;
        std::vector<std::string> mating;
    } const cases[] = {
        {"the old bridge warden: five mates in two",
         "4r2k/4P1R1/4N2K/8/6N1/8/5PP1/8 w",
         2,
         {"g7h7", "e6f8", "e6f4", "g4e5", "g4f6"}},
        {"the bridge warden now: one", "4r2k/1b2P1R1/7K/8/4N3/8/5PP1/8 w", 2, {"g7h7"}},
        {"and no other even in three", "4r2k/1b2P1R1/7K/8/4N3/8/5PP1/8 w", 3, {"g7h7"}},
        {"a pool problem with three mates in three", "8/4R3/7k/7P/2pp1KP1/2P5/1P6/8 w", 3, {"f4g3", "f4f5", "g4g5"}},
        {"mate in one on the back rank", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w", 1, {"a1a8"}},
        {"black mates too", "6k1/8/8/8/8/8/r4PPP/6K1 b", 1, {"a2a1"}},
        {"one mate among stalemates", "k7/8/1QK5/8/8/8/8/8 w", 1, {"b6b7"}},
        {"promotions mate at once, a quiet king move in two", "7k/4P3/6K1/8/8/8/8/8 w", 2, {"g6h6", "e7e8q", "e7e8r"}},
    };
    for (const Case &c : cases) {
        ChessBoardClass position = Position(c.fen);
        // The order in which moves are found does not matter here, so both lists are sorted before
        // they are compared.
        std::vector<std::string> found = MatingFirstMoves(position, c.moves), wanted = c.mating;
        std::sort(found.begin(), found.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(found, wanted) << c.what;
        EXPECT_EQ(ForcesMate(position, c.moves), !wanted.empty()) << c.what;
        // The board has been through both searches by now, so its FEN is compared with that of a
        // freshly read one. A move tried and not taken back would show here.
        EXPECT_EQ(FenOf(position), FenOf(Position(c.fen))) << c.what << ": the position is the same again";
    }
}

TEST(CandidatesTest, PositionsOfTheGamesWithoutForcedOnes)
{
    // 3. Qh5 checks nothing; 4. Qxf7+ is check and mate: the positions
    // after it are over or in check.
    const std::string pgn = "[Event \"?\"]\n[White \"Anna\"]\n[Black \"Ben\"]\n[Result \"1-0\"]\n\n"
                            "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n\n"
                            "[Event \"?\"]\n[White \"?\"]\n[Black \"?\"]\n[Result \"*\"]\n\n1. d4 d5 2. c4 dxc4 *\n";
    std::vector<std::string> errors;
    std::vector<Candidate> all = CandidatesFromPgn(pgn, "two", &errors);
    EXPECT_TRUE(errors.empty());
    // Game 1: 7 positions before its moves; the mate at the end is left
    // out. Game 2: 4 positions and the one after dxc4.
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all[0].source, "two: Anna - Ben, game 1, move 1");
    EXPECT_EQ(all[1].source, "two: Anna - Ben, game 1, move 1...");
    EXPECT_EQ(all[6].source, "two: Anna - Ben, game 1, move 4");
    EXPECT_EQ(all[6].fen, "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -");
    EXPECT_EQ(all[7].source, "two, game 2, move 1");
    EXPECT_EQ(all[11].game, 2);
    // Squares are row * 16 + column with row 0 at the eighth rank, so c4 is row 4, column 2, which
    // makes 66.
    EXPECT_EQ(all[11].lastCaptureSquare, 4 * 16 + 2); // c4
    // Both moves start on e2 and differ in where they land: c4, where black has just taken, makes
    // a recapture, and e4 does not. At index 10 the last move was c2-c4, which took nothing, so
    // the same e2c4 is no recapture there.
    EXPECT_TRUE(IsPlainRecapture(all[11], "e2c4"));
    EXPECT_FALSE(IsPlainRecapture(all[11], "e2e4"));
    EXPECT_FALSE(IsPlainRecapture(all[10], "e2c4")) << "nothing was taken before";

    EXPECT_FALSE(WorthAsking(Position("4k3/8/8/8/8/8/8/4K2R b - -"))) << "few moves";
    EXPECT_FALSE(WorthAsking(Position("4k3/8/8/8/8/8/8/R3K2r w - -"))) << "in check";
    EXPECT_FALSE(WorthAsking(Position("8/8/8/8/8/8/8/QQQQK3 w - -"))) << "no black king";
}

// The count is of squares whose contents differ, not of pieces moved. A rook going from a1 to b1
// changes two squares, the one it left and the one it reached; a black rook in place of the white
// one changes one.
TEST(ProblemSetTest, NearDuplicatesAreAFewSquaresApart)
{
    ChessBoardClass a = Position("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -");
    EXPECT_EQ(SquaresApart(a, a), 0);
    EXPECT_EQ(SquaresApart(a, Position("6k1/5ppp/8/8/8/8/5PPP/1R4K1 w - -")), 2);
    EXPECT_EQ(SquaresApart(a, Position("6k1/5ppp/8/8/8/8/5PPP/r5K1 w - -")), 1) << "colour counts";
    EXPECT_GT(SquaresApart(a, Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -")), kNearDuplicateSquares);
}

// The puzzle operation picks the rule, so the same five queens pass as MinQueensPuzzle and fail as
// MinRooksPuzzle. A board to match is held to its own notes: it needs a title, mate must be true
// on the board, and moves, played from the starting position, must lead to the given FEN. Without
// the pawn on h7 the king has a square to go to, so that mate no longer holds.
TEST(ProblemSetTest, PuzzleBoardsAreHeldToTheirNotes)
{
    struct Case {
        const char *line;
        const char *why;
    } const cases[] = {
        {"Q7/4Q3/7Q/5Q2/2Q5/6Q1/1Q6/3Q4 w - - puzzle MaxQueensPuzzle;", ""},
        {"Q7/4Q3/7Q/5Q2/2Q5/6Q1/1Q6/8 w - - puzzle MaxQueensPuzzle;", "the arrangement does not solve the puzzle"},
        {"QQ6/5Q2/8/8/Q7/4Q3/8/8 w - - puzzle MinQueensPuzzle;", ""},
        {"QQ6/5Q2/8/8/Q7/4Q3/8/8 w - - puzzle MinRooksPuzzle;", "the arrangement does not solve the puzzle"},
        {"Q7/4Q3/7Q/5Q2/2Q5/6Q1/1Q6/3Q4 w - - puzzle SomePuzzle;", "no puzzle kind"},
        {"3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - puzzle MatchBoardPuzzle; title \"Back rank\"; mate;", ""},
        {"3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - puzzle MatchBoardPuzzle; mate;", "a board to match needs a title"},
        {"3R2k1/5pp1/8/8/8/8/5PPP/6K1 b - - puzzle MatchBoardPuzzle; title \"x\"; mate;",
         "said to be checkmate, but it is not"},
        {"3R2k1/5ppp/8/8/8/8/5PPP/6K1 w - - puzzle MatchBoardPuzzle; title \"x\";", "not a legal position"},
        {"rnbqkbnr/pppp1ppp/4p3/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - puzzle MatchBoardPuzzle; title \"French\"; "
         "moves \"e4 e6\";",
         ""},
        {"rnbqkbnr/pppp1ppp/4p3/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - puzzle MatchBoardPuzzle; title \"French\"; "
         "moves \"e4 e5\";",
         "the moves lead to rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"},
        {"rnbqkbnr/pppp1ppp/4p3/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - puzzle MatchBoardPuzzle; title \"French\"; "
         "moves \"e4 e4\";",
         "the move e4 is not legal there"},
    };
    for (const Case &c : cases) {
        std::string error;
        auto record = ParseEpdLine(c.line, &error);
        ASSERT_TRUE(record) << c.line << ": " << error;
        EXPECT_EQ(CheckPuzzleBoard(*record), c.why) << c.line;
    }
}
