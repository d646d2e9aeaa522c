// Pondering and the end of a game, driven over the pipes: the engine thinks
// on the opponent's time about the reply it expects, answers a hit or a
// miss, and holds no search once the game is over or pondering is switched
// off. Whether a search runs is seen through "." (a statistics line comes
// only from a running search), followed by an empty settings line whose echo
// marks the end of the answer.

#include "EngineProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using ostrel::test::EngineProcess;

const std::vector<std::string> kFullStrength = {"QUORLIX", "EL=100"};

// A position out of the opening book: every decision is a search.
const char *const kOutOfBook = "setboard rnbqkbnr/pppppppp/8/8/8/7P/PPPPPPP1/RNBQKBNR w KQkq - 0 1";

// True when a search (a ponder search included) is running now.
bool Searching(EngineProcess &engine)
{
    engine.SendAll({".", "QUORLIX"});
    std::string line;
    bool stat = false;
    while (engine.ReadLine(line, 5000)) {
        if (line.rfind("stat01: ", 0) == 0)
            stat = true;
        if (line.rfind("QUORLIX VE=", 0) == 0)
            break;
    }
    return stat;
}

// Waits until a search (the ponder search after the engine's move) is
// running, asking again as long as the engine says none is; false when none
// starts within the time given.
bool WaitUntilSearching(EngineProcess &engine, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
        if (Searching(engine))
            return true;
    return false;
}

// True when no search runs and none starts on its own: the engine answers
// lines before it starts a search, so the first question is answered once
// it has read everything sent before, and a search it then starts by itself
// shows in the answer to the second.
bool StaysIdle(EngineProcess &engine) { return !Searching(engine) && !Searching(engine); }

bool IsThinkingLine(const std::string &l) { return l.size() > 4 && l[0] == ' ' && l[1] >= '0' && l[1] <= '9'; }

// Plays the engine's first move, then answers with the expected reply (a
// ponder hit) or with another move; the engine must answer either.
void AnswerAfterPonder(bool hit)
{
    EngineProcess engine(kFullStrength);
    engine.SendAll({"new", "hard", "level 0 1 0", kOutOfBook, "go"});
    std::string hint;
    ASSERT_TRUE(engine.WaitFor("^Hint: ", 10000, &hint));
    ASSERT_TRUE(engine.WaitFor("^1\\. \\.\\.\\. ", 10000));
    ASSERT_TRUE(WaitUntilSearching(engine, 10000)) << "the ponder search is under way";
    std::string expected = hint.substr(6);
    std::string reply = hit ? expected : (expected != "a7a6" ? "a7a6" : "h7h6");
    engine.Send(reply);
    EXPECT_TRUE(engine.WaitFor("^2\\. \\.\\.\\. [a-h][1-8][a-h][1-8]$", 15000));
    for (const std::string &l : engine.Lines())
        EXPECT_EQ(l.rfind("Illegal move", 0), std::string::npos) << l;
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// The expected reply comes once with the engine's move; the ponder search
// on it does not repeat it, and "hint" is answered with one line.
TEST(PonderingOverPipes, TheHintIsToldOnceAndThenOnlyWhenAsked)
{
    EngineProcess engine(kFullStrength);
    engine.SendAll({"new", "hard", "level 0 1 0", kOutOfBook, "go"});
    std::string hint;
    ASSERT_TRUE(engine.WaitFor("^Hint: ", 10000, &hint));
    ASSERT_TRUE(engine.WaitFor("^1\\. \\.\\.\\. ", 10000));
    ASSERT_TRUE(WaitUntilSearching(engine, 10000)) << "the ponder search is under way";
    engine.SendAll({"hint", "QUORLIX"});
    ASSERT_TRUE(engine.WaitFor("^QUORLIX VE=", 5000));
    int hints = 0;
    for (const std::string &l : engine.Lines())
        if (l.rfind("Hint: ", 0) == 0) {
            ++hints;
            EXPECT_EQ(l, hint);
        }
    EXPECT_EQ(hints, 2) << "one with the move, one for the question";
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(PonderingOverPipes, PonderHitIsAnswered) { AnswerAfterPonder(true); }
TEST(PonderingOverPipes, OtherReplyStopsThePonderSearchAndIsAnswered) { AnswerAfterPonder(false); }

// ---- A ponder hit judges the position as a search of it would ----------------

// Black to move has one legal move, Kg8 (the knight on f7 checks and the
// pawn on e6 shields it from the queen). After it white can trade queens on
// d5. The engine (white) values its own queen at one pawn and black's at
// twenty: the trade wins nineteen pawns, while the same rows the other way
// round would forbid it.
const char *const kBeforeReply = "7k/5Npp/4p3/3q4/8/8/5PPP/3Q2K1 b - - 0 1";
const char *const kAfterReply = "6k1/5Npp/4p3/3q4/8/8/5PPP/3Q2K1 w - - 0 1";
const std::vector<std::string> kOwnQueenCheap = {"QUORLIX", "EL=100", "FD=3", "CQ=1", "OQ=20"};

struct Decision {
    std::string Move;      // "d1d5"
    std::string LastLine;  // the thinking line of the last iteration
    int Score = 0;         // its score
    bool Searched = false; // a search began (its first iteration's lines came)
};

int ScoreOf(const std::string &thinking) { return std::stoi(thinking.substr(3, 6)); }

// Reads up to the engine's move, noting the last iteration's line.
bool ReadDecision(EngineProcess &engine, Decision &d)
{
    std::string line;
    while (engine.ReadLine(line, 20000)) {
        if (line.find(". ... ") != std::string::npos) {
            d.Move = line.substr(line.rfind(' ') + 1);
            return true;
        }
        if (IsThinkingLine(line)) {
            d.Searched = d.Searched || line.rfind(" 1", 0) == 0;
            if (line[2] == '.') {
                d.LastLine = line;
                d.Score = ScoreOf(line);
            }
        }
    }
    return false;
}

Decision NormalSearch(const std::vector<std::string> &personality)
{
    EngineProcess engine(personality);
    engine.SendAll({"new", "post", std::string("setboard ") + kAfterReply, "go"});
    Decision d;
    EXPECT_TRUE(ReadDecision(engine, d));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
    return d;
}

TEST(PonderingOverPipes, PonderHitMatchesASearchOfThePosition)
{
    EngineProcess engine(kOwnQueenCheap);
    engine.SendAll({"new", "hard", "post", std::string("setboard ") + kBeforeReply, "playother"});
    ASSERT_TRUE(engine.WaitFor("^Hint: h8g8$", 10000));
    // The ponder search of the position after Kg8 runs to its depth and waits.
    std::string last;
    ASSERT_TRUE(engine.WaitFor("^ 3\\. ", 20000, &last));
    ASSERT_TRUE(Searching(engine)) << "waiting for the reply";
    engine.Send("h8g8");
    Decision pondered;
    pondered.LastLine = last;
    pondered.Score = ScoreOf(last);
    ASSERT_TRUE(ReadDecision(engine, pondered));
    EXPECT_FALSE(pondered.Searched) << "the search was done: the hit is answered without a new one";
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);

    const Decision searched = NormalSearch(kOwnQueenCheap);
    EXPECT_EQ(pondered.Move, "d1d5");
    EXPECT_EQ(pondered.Move, searched.Move);
    EXPECT_EQ(pondered.Score, searched.Score) << pondered.LastLine << "\n" << searched.LastLine;

    // The rows exchanged (what a ponder search judged with before) give
    // another move and score, so the comparison can tell them apart.
    const Decision swapped = NormalSearch({"QUORLIX", "EL=100", "FD=3", "CQ=20", "OQ=1"});
    EXPECT_NE(swapped.Move, searched.Move);
    EXPECT_NE(swapped.Score, searched.Score);
}

// ---- No search once the game is over or pondering is off ----------------------

// Plays the engine's first move with pondering on and waits for the ponder
// search to start.
void StartPondering(EngineProcess &engine)
{
    engine.SendAll({"new", "hard", "level 0 1 0", kOutOfBook, "go"});
    ASSERT_TRUE(engine.WaitFor("^1\\. \\.\\.\\. ", 10000));
    ASSERT_TRUE(WaitUntilSearching(engine, 10000));
}

TEST(PonderingOverPipes, ResultStopsThePonderSearchForGood)
{
    EngineProcess engine(kFullStrength);
    StartPondering(engine);
    engine.Send("result 1-0 {Black resigns}");
    EXPECT_TRUE(StaysIdle(engine)) << "nothing starts again after the result";
    // A new game plays again.
    engine.SendAll({"new", kOutOfBook, "go"});
    EXPECT_TRUE(engine.WaitFor("^1\\. \\.\\.\\. [a-h][1-8][a-h][1-8]$", 10000));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

TEST(PonderingOverPipes, EasyStopsThePonderSearchWithoutAMove)
{
    EngineProcess engine(kFullStrength);
    StartPondering(engine);
    engine.Send("easy");
    EXPECT_FALSE(Searching(engine));
    // The opponent's move is answered by a search of its own.
    engine.Send("a7a6");
    EXPECT_TRUE(engine.WaitFor("^2\\. \\.\\.\\. [a-h][1-8][a-h][1-8]$", 10000));
    EXPECT_TRUE(StaysIdle(engine)) << "no pondering after easy";
    int moves = 0;
    for (const std::string &l : engine.Lines())
        moves += l.find(". ... ") != std::string::npos;
    EXPECT_EQ(moves, 2) << "no move is played for the stopped ponder search";
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

// The engine's own move ends the game: after capturing the last black piece
// only the kings are left. Black still has moves, yet nothing is pondered.
TEST(PonderingOverPipes, NoSearchAfterTheEngineEndedTheGame)
{
    EngineProcess engine(kFullStrength);
    engine.SendAll({"new", "hard", "setboard 8/8/8/8/8/8/3b4/4K2k w - - 0 1", "go"});
    ASSERT_TRUE(engine.WaitFor("^1/2-1/2 \\{Draw by insufficient material\\}$", 10000));
    EXPECT_TRUE(StaysIdle(engine));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(5000), 0);
}

} // namespace
