/*
 * Judges challenges of several kinds against hand-made progress records and compares the numeric
 * result. A table row builds a fresh challenge and a fresh record, a lambda changes the record,
 * and Evaluate turns the two into a number, of which 2 to 11 count as passed. Further tests check
 * that judging leaves the record unchanged, that a start position without a king on either side is
 * refused, and that a record filled from a played game carries its move, time and colour.
 */
#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/ChallengeProgress.h"

#include "scenario/tests/ScenarioTestSupport.h"
#include <cstring>
#include <functional>

#include <gtest/gtest.h>
#include <memory>

using adventure_test::Board;

namespace {

// Plays a coordinate move on the record's board, as a view does.
void Play(ChallengeProgressClass &record, char const *fen, char const *move)
{
    // The parsed text only serves to find the move. What is played is the generator's matching
    // entry, copied into lastMove first so that MakeMove works on the record's own move object. An
    // illegal move fails the test and leaves the board at the start position.
    record.board = Board(fen);
    ChessMoveClass wanted;
    ChessNotateClass::ConvSimpleStringToMove(move, wanted);
    MoveListClass moves;
    MoveGeneratorClass generator;
    generator.Generate(record.board, record.board.GetColorToMove(), moves, 1, 1, 1, -1, 0);
    for (int i = 0; i < moves.GetNumMoves(); ++i) {
        if (moves.GetExistingMove(i)->MoveMatches(wanted, 0)) {
            record.lastMove = *moves.GetExistingMove(i);
            record.board.MakeMove(record.lastMove);
            return;
        }
    }
    ADD_FAILURE() << move << " is not legal in " << fen;
}

// challenge is a factory rather than an object, so a row owns nothing until the test runs it.
// record changes a default record, which means that fields a row leaves out keep their defaults.
struct JudgeCase {
    char const *what;
    std::function<std::unique_ptr<ChallengeClass>()> challenge;
    std::function<void(ChallengeProgressClass &)> record;
    int result;
};

// setUp is captured by value, so the returned factory can outlive the call and run more than once.
template <class T> std::function<std::unique_ptr<ChallengeClass>()> Make(std::function<void(T &)> setUp = {})
{
    return [setUp] {
        auto challenge = std::make_unique<T>();
        // A default-constructed std::function is empty and throws when called, so a plain
        // Make<T>() has to skip this step.
        if (setUp)
            setUp(*challenge);
        return std::unique_ptr<ChallengeClass>(std::move(challenge));
    };
}

// 0 means no goal: a finished challenge then gives 2, whereas a goal of 30 gives 7 when reached
// and 15 when missed.
auto Points(int points)
{
    return Make<SignpostChallengeClass>([points](auto &c) { c.target.points = points; });
}
// The limit itself is still allowed: with 60, a time of 60 gives 0 and 61 gives 13. With 0 there
// is no limit, so 6100 also gives 0.
auto Seconds(int seconds)
{
    return Make<SignpostChallengeClass>([seconds](auto &c) { c.target.seconds = seconds; });
}

// The lambda keeps the pointer and not the text, so solution must live until the factory runs.
// String literals do.
auto Problem(char const *solution)
{
    return Make<ProblemChallengeClass>([solution](auto &c) { c.solution.Assign(solution, 99); });
}

// Without a target the challenge keeps the targetBoard it was constructed with, as the queens rows
// do.
auto Puzzle(int kind, char const *target = nullptr)
{
    return Make<PuzzleChallengeClass>([kind, target](auto &c) {
        c.puzzleKind = kind;
        if (target)
            c.targetBoard = Board(target, true);
    });
}

auto Game(std::function<void(GameChallengeClass &)> setUp = {}) { return Make<GameChallengeClass>(setUp); }

// Black's king on g8 is shut in by its own pawns on f7, g7 and h7, so d1d8 is mate. d1d7 is just
// as legal but solves nothing, which makes it the wrong move.
char const *const kBackRank = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w";

// Several rows meet two conditions at once to fix which one wins. For example, a reached points
// goal comes before giving up, and giving up before a time excess.
const JudgeCase kCases[] = {
    {"nothing decided yet", Points(0), [](auto &) {}, 0},
    {"finished without a goal", Points(0), [](auto &r) { r.attempted = 1; }, 2},
    {"points goal reached before the end", Points(30), [](auto &r) { r.score = 30; }, 7},
    {"finished one point short", Points(30),
     [](auto &r) {
         r.score = 29;
         r.attempted = 1;
     },
     15},
    {"seconds at the limit", Seconds(60), [](auto &r) { r.timeUsed = 60; }, 0},
    {"seconds over the limit", Seconds(60), [](auto &r) { r.timeUsed = 61; }, 13},
    {"no seconds limit", Seconds(0), [](auto &r) { r.timeUsed = 6100; }, 0},
    {"moves over the limit", Make<SignpostChallengeClass>([](auto &c) { c.target.moves = 10; }),
     [](auto &r) { r.moveCount = 11; }, 14},
    {"given up beats a time excess", Seconds(60),
     [](auto &r) {
         // 100 seconds would give 13 by itself, so the 12 shows that giving up is looked at first.
         r.abandoned = 1;
         r.timeUsed = 100;
     },
     12},
    {"a reached points goal beats giving up", Points(5),
     [](auto &r) {
         r.abandoned = 1;
         r.score = 5;
     },
     7},
    {"drill passed", Make<DrillChallengeClass>(), [](auto &r) { r.attempted = 1; }, 9},
    {"drill given up", Make<DrillChallengeClass>(), [](auto &r) { r.abandoned = 1; }, 12},
    {"tutorial scores without a goal", Make<TutorialChallengeClass>(), [](auto &r) { r.score = 1; }, 8},
    {"tutorial ends without a goal", Make<TutorialChallengeClass>(), [](auto &r) { r.attempted = 1; }, 8},
    {"tutorial ends short of its goal", Make<TutorialChallengeClass>([](auto &c) { c.target.points = 10; }),
     [](auto &r) {
         r.attempted = 1;
         r.score = 5;
     },
     15},
    {"problem solved", Problem("Rd8#"), [](auto &r) { Play(r, kBackRank, "d1d8"), r.attempted = 1; }, 3},
    {"problem solved without marks", Problem("Rd8"), [](auto &r) { Play(r, kBackRank, "d1d8"), r.attempted = 1; }, 3},
    {"problem, wrong move", Problem("Rd8#"), [](auto &r) { Play(r, kBackRank, "d1d7"), r.attempted = 1; }, 16},
    {"problem finished without a move", Problem("Rd8#"),
     [](auto &r) {
         // lastMove stays as constructed. Finishing without a move must count as a wrong move even
         // though the board is set up.
         r.board = Board(kBackRank);
         r.attempted = 1;
     },
     16},
    {"problem not finished", Problem("Rd8#"), [](auto &r) { Play(r, kBackRank, "d1d8"); }, 0},
    {"board matches", Puzzle(MatchBoardPuzzle, "8/8/8/3N4/8/8/8/8 w"),
     [](auto &r) {
         r.board = Board("8/8/8/3N4/8/8/8/8 w", true);
         r.attempted = 1;
     },
     4},
    {"board differs", Puzzle(MatchBoardPuzzle, "8/8/8/3N4/8/8/8/8 w"),
     [](auto &r) {
         r.board = Board("8/8/8/4N3/8/8/8/8 w", true);
         r.attempted = 1;
     },
     17},
    {"eight queens placed", Puzzle(MaxQueensPuzzle),
     [](auto &r) {
         // The queens stand on a8, e7, h6, f5, c4, g3, b2 and d1, so no two share a rank, file or
         // diagonal.
         r.board = Board("Q7/4Q3/7Q/5Q2/2Q5/6Q1/1Q6/3Q4 w", true);
         r.attempted = 1;
     },
     5},
    {"seven queens placed", Puzzle(MaxQueensPuzzle),
     [](auto &r) {
         r.board = Board("Q7/4Q3/7Q/5Q2/2Q5/6Q1/1Q6/8 w", true);
         r.attempted = 1;
     },
     18},
    {"no answer chosen", Make<MultipleChoiceChallengeClass>(), [](auto &r) { r.attempted = 1; }, 20},
    {"fifty-move draw", Game(), [](auto &r) { r.fiftyMoves = 1, r.repetition = 1; }, 22},
    {"repetition draw", Game(), [](auto &r) { r.repetition = 1; }, 23},
    {"game points goal while play goes on", Game([](auto &c) { c.target.points = 3; }),
     [](auto &r) {
         r.board = Board("4k3/8/8/8/8/8/8/4K3 w");
         r.score = 3;
     },
     7},
    {"opponent reduced to the target retinue", Game([](auto &c) {
         // Kind 1 is the king, so the target is a lone king. Black is also mated in this position,
         // and the result of 11 instead of 10 shows that the retinue target comes before mate.
         for (int kind = 1; kind < 7; ++kind)
             c.target.enemyRetinue[kind] = kind == 1;
     }),
     [](auto &r) { r.board = Board("7k/6Q1/6K1/8/8/8/8/8 b"); }, 11},
    {"opponent mated", Game(), [](auto &r) { r.board = Board("7k/6Q1/6K1/8/8/8/8/8 b"); }, 10},
    {"player mated, by the record's colour", Game(),
     [](auto &r) {
         // Black is the side that is mated here. Colour 2 makes Black the player, which turns the
         // 10 of the row before into 24.
         r.board = Board("7k/6Q1/6K1/8/8/8/8/8 b");
         r.playerColour = 2;
     },
     24},
    {"player mated, by the challenge's colour", Game([](auto &c) { c.humanColor = 2; }),
     [](auto &r) { r.board = Board("7k/6Q1/6K1/8/8/8/8/8 b"); }, 24},
    {"stalemate", Game(), [](auto &r) { r.board = Board("7k/5Q2/6K1/8/8/8/8/8 b"); }, 21},
    {"moves remain", Game(), [](auto &r) { r.board = Board("4k3/8/8/8/8/8/8/4K3 w"); }, 0},
    {"the view ended the game with moves left", Game(),
     [](auto &r) {
         // Two bare kings are not judged a draw. The same board gives 0 while play goes on and 1
         // once attempted is set.
         r.board = Board("4k3/8/8/8/8/8/8/4K3 w");
         r.attempted = 1;
     },
     1},
    {"a position without a black king is not judged", Game(),
     [](auto &r) {
         // With no black king there is neither mate nor stalemate to look for, so only attempted
         // decides.
         r.board = Board("8/8/8/8/8/8/8/4K2R b");
         r.attempted = 1;
     },
     1},
};

} // namespace

TEST(JudgingTest, EveryResultFromKindTargetAndRecord)
{
    for (JudgeCase const &c : kCases) {
        std::unique_ptr<ChallengeClass> challenge = c.challenge();
        ChallengeProgressClass record;
        c.record(record);
        EXPECT_EQ(challenge->Evaluate(record), c.result) << c.what;
    }

    // Multiple choice: the chosen answer decides.
    MultipleChoiceChallengeClass question;
    ChoiceClass *right = question.choices.Append(new ChoiceClass);
    // The second answer keeps its default, which must mean wrong.
    right->right = 1;
    ChoiceClass *wrong = question.choices.Append(new ChoiceClass);
    ChallengeProgressClass record;
    record.attempted = 1;
    record.chosenAnswer = right;
    EXPECT_EQ(question.Evaluate(record), ChallengeRightAnswer);
    record.chosenAnswer = wrong;
    EXPECT_EQ(question.Evaluate(record), ChallengeWrongAnswer);
    // 0 is undecided and 1 is an end without a verdict, so neither passes. 12 to 24 are the
    // failures and draws.
    for (int result = 0; result <= 24; ++result)
        EXPECT_EQ(IsChallengePassed(result), result >= 2 && result <= 11) << result;
}

TEST(JudgingTest, JudgingLeavesTheRecordAsItWas)
{
    ProblemChallengeClass problem;
    problem.solution.Assign("Rd8#", 9);
    ChallengeProgressClass record;
    Play(record, kBackRank, "d1d8");
    record.attempted = 1;
    // Judging a problem takes the last move back from the board, so the copy is needed to show
    // that the position, the side to move and the move are restored.
    ChallengeProgressClass before = record;
    EXPECT_EQ(problem.Evaluate(record), ChallengeProblemSolved);
    EXPECT_EQ(BoardPiecesMatch(record.board, before.board), 1);
    EXPECT_EQ(record.board.GetColorToMove(), before.board.GetColorToMove());
    // Compares all 16 bytes, so a change behind the end of the string would show too.
    EXPECT_EQ(std::memcmp(record.lastMove.GetNotationString(), before.lastMove.GetNotationString(), 16), 0);
    char why[128];
    EXPECT_EQ(record.board.CheckConsistency(why, sizeof why), 1) << why;

    // A move that was never made on a board has no undo record: it cannot be taken back, so it is wrong.
    ChallengeProgressClass unmade;
    // The board already stands as it would after Rd8, and the squares below are d1 and d8, as rows
    // count down from the eighth rank. The move thus looks right and fails only because it was
    // never played.
    unmade.board = Board("3R2k1/5ppp/8/8/8/8/5PPP/6K1 b");
    unmade.lastMove.SetFromSquare(chess::MakeSquare(7, 3));
    unmade.lastMove.SetToSquare(chess::MakeSquare(0, 3));
    unmade.attempted = 1;
    EXPECT_EQ(problem.Evaluate(unmade), ChallengeWrongMove);
}

TEST(JudgingTest, GameStartPositionNeedsOneKingEach)
{
    GameChallengeClass game;
    // White has no pieces on this board; its king and rooks come from the retinue.
    game.board = Board("rnbqkbnr/pppppppp/8/8/8/8/8/8 w");
    InventoryClass retinue;
    retinue.retinue[chess::kKing] = 1;
    retinue.retinue[chess::kRook] = 2;
    ChessBoardClass start;
    char const *reason = nullptr;
    ASSERT_EQ(game.SetUpBoard(start, retinue, &reason), 1);
    EXPECT_EQ(start.CountSpecificPieceKind(chess::kRook, chess::kWhite), 2);
    EXPECT_EQ(start.GetColorToMove(), chess::kWhite);

    // Black's king is gone from e8. A refusal sets the reason and also leaves start without the
    // black pieces of the earlier successful call.
    game.board = Board("rnbq1bnr/pppppppp/8/8/8/8/8/8 w");
    EXPECT_EQ(game.SetUpBoard(start, retinue, &reason), 0);
    EXPECT_STREQ(reason, GameChallengeClass::kKingsReason);
    EXPECT_EQ(start.CountPiecesOfColor(chess::kBlack), 0);
    game.board = Board("rnbqkbnr/pppppppp/8/8/8/8/8/8 w");
    retinue.retinue[chess::kKing] = 0;
    // Cleared so that the reason of the previous refusal cannot satisfy the check below.
    reason = nullptr;
    EXPECT_EQ(game.SetUpBoard(start, retinue, &reason), 0);
    EXPECT_NE(reason, nullptr);

    // A study plays its board as it stands.
    StudyChallengeClass study;
    study.board = Board("4k3/8/8/8/8/8/4P3/4K3 w");
    // colorToMove overrides the side to move in the position, which says White. The retinue has no
    // king at this point, yet the study is accepted because it does not draw on it.
    study.colorToMove = chess::kBlack;
    EXPECT_EQ(study.SetUpBoard(start, retinue, &reason), 1);
    EXPECT_EQ(start.GetColorToMove(), chess::kBlack);
    study.board = Board("4k3/8/8/8/8/8/4P3/8 w");
    EXPECT_EQ(study.SetUpBoard(start, retinue, &reason), 0);
}

TEST(ChallengeProgressTest, GameRecordAtTheFirstPly)
{
    CChessModel model;
    model.Reset();
    HistoryMoveClass move;
    ChessNotateClass::ConvSimpleStringToMove("e2e4", move);
    move.SetMoveTime(3400);
    ASSERT_EQ(model.AddMove(move), 1);

    ChallengeProgressClass record;
    record.FillFromGame(model, 0, 0, 1);
    EXPECT_EQ(record.lastMove.GetFromSquare(), chess::MakeSquare(6, 4));
    EXPECT_EQ(record.lastMove.GetToSquare(), chess::MakeSquare(4, 4));
    // The move time of 3400 comes out as 3, so the record counts in whole thousands of the move's
    // unit.
    EXPECT_EQ(record.timeUsed, 3);
    EXPECT_EQ(record.moveCount, 1);
    EXPECT_EQ(record.playerColour, chess::kWhite);
    EXPECT_EQ(record.fiftyMoves, 1);
    EXPECT_EQ(record.attempted, 0);
    EXPECT_EQ(record.board.GetColorToMove(), chess::kBlack);
    EXPECT_EQ(record.board.GetPiece(chess::MakeSquare(4, 4)), chess::kPawn);

    // The second argument picks the player's colour, 0 for White and 1 for Black. Filling a used
    // record again replaces the old colour.
    record.FillFromGame(model, 1, 0, 0);
    EXPECT_EQ(record.playerColour, chess::kBlack);
}
