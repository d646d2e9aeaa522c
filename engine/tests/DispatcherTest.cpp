// The command dispatcher fed lines directly (no search is started: the main
// loop is not running), with its output captured through a pipe.

#include "engine/CommandLoop.h"
#include "engine/EndgameDB.h"
#include "engine/Game.h"
#include "engine/GameRecord.h"
#include "engine/Output.h"
#include "engine/Protocol.h"
#include "engine/Settings.h"
#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using namespace ostrel;

// Feeds command lines straight into the parser and checks the engine state and the text they leave
// behind. Each test gets a fresh engine with a new game, whose output goes into a pipe that the
// test itself reads. A line has been handled by the time Run returns, so state can be checked on
// the next statement. Reading the output also empties the pipe, so a later check sees just what
// was printed since the previous one.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = ostrel::test::MakeEngs(1 << 12);
        InitEngine(*e);
        NewGame(*e);
        ASSERT_EQ(pipe(fds), 0);
        // With a blocking read end, Output would hang on an empty pipe; this way read fails at
        // once and the loop ends, giving "" when nothing was printed.
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        SetOutputFd(fds[1]);
    }
    void TearDown() override
    {
        // Detached before the close, so the engine's output never points at a closed descriptor.
        SetOutputFd(-1);
        close(fds[0]);
        close(fds[1]);
    }
    std::string Output()
    {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }
    void Run(const char *line) { ParseCommand(*e, line); }

    ostrel::test::EngsPtr e;
    int fds[2] = {-1, -1};
};

TEST_F(Dispatcher, NumbersAndClocks)
{
    Run("level 40 5 0");
    EXPECT_EQ(e->LevelMoves, 40);
    // Clocks count hundredths of a second: 5 minutes are 300 s, so 30000; 2:30 below is 150 s, so
    // 15000.
    EXPECT_EQ(e->EngineClock, 30000);
    EXPECT_EQ(e->OpponentClock, 30000);
    Run("level 0 2:30 5");
    EXPECT_EQ(e->EngineClock, 15000);
    EXPECT_EQ(e->LevelIncrement, 500);
    Run("level 0 99999999999 99999999999"); // clamped, never wrapped
    EXPECT_GT(e->LevelBase, 0);
    EXPECT_GT(e->LevelIncrement, 0);
    Run("time -5");
    EXPECT_EQ(e->EngineClock, -5);
    Run("otim 1234");
    EXPECT_EQ(e->OpponentClock, 1234);
    Run("time 99999999999999999999");
    EXPECT_EQ(e->EngineClock, 2147483647);
    Run("tdelay=1");
    EXPECT_EQ(e->Game.ThinkDelay, 1);
    Run("tdelay 300");
    // The delay keeps its low 8 bits, so 300 becomes 44; the mate depth below keeps 16, so 70000
    // becomes 4464.
    EXPECT_EQ(e->Game.ThinkDelay, 300 & 0xFF);
    Run("matenx 70000");
    EXPECT_EQ(e->MateDepth, 70000 & 0xFFFF);
    Run("matenx 0");
    Run("rating 2400 2700");
    EXPECT_EQ(e->ContemptUnits, -4);
    EXPECT_EQ(Output(), "");
}

TEST_F(Dispatcher, PrefixMatchingAndCase)
{
    Run("NEWGAME"); // taken as "new"
    EXPECT_TRUE(e->GameFlags & GfIdle);
    Run("go");
    EXPECT_FALSE(e->GameFlags & GfIdle);
    EXPECT_TRUE(e->GameFlags & GfEngineToMove);
    Run("Force");
    EXPECT_FALSE(e->GameFlags & GfEngineToMove);
    EXPECT_TRUE(e->ModeFlags & MdForce);
    Run("\t  hint"); // after "new": no hint
    EXPECT_EQ(Output(), "");
}

TEST_F(Dispatcher, MovesCastleAndPromote)
{
    Run("force");
    for (const char *m : {"e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "g8f6", "c6b7", "e7e6", "g1f3", "f8e7", "f1e2"})
        Run(m);
    Run("e8g8");
    // The high hex digit is the row counted from rank 8, the low one the file from a: 0x05 is f8,
    // 0x75 is f1. 0x20 marks a black piece, 0x10 a white one.
    EXPECT_EQ(e->GameBoard[0x05], 0x20 | Rook); // the rook came to f8
    Run("e1g1");
    EXPECT_EQ(e->GameBoard[0x75], 0x10 | Rook);
    Run("f6e4");
    Run("b7a8n");
    EXPECT_EQ(e->GameBoard[0x00], 0x10 | Knight);
    Run("undo");
    EXPECT_EQ(e->GameBoard[0x11], 0x10 | Pawn);
    // Without a promotion letter the pawn becomes a queen.
    Run("b7a8");
    EXPECT_EQ(e->GameBoard[0x00], 0x10 | Queen);
    Run("remove");
    Run("remove");
    // Fifteen plies stand after the second promotion; each "remove" takes back two, where "undo"
    // took one, leaving 11.
    EXPECT_EQ(e->GamePly, 11);
    EXPECT_EQ(Output(), "");
    Run("e2e5");
    EXPECT_EQ(Output(), "Illegal move: e2e5\n");
}

TEST_F(Dispatcher, NameIsCut)
{
    Run(("name " + std::string(300, 'n')).c_str());
    EXPECT_EQ(std::string(g_protocol.OpponentName).size(), 147u);
}

TEST_F(Dispatcher, SettingsEchoKeepsTheText)
{
    Run("QUORLIX DE");
    EXPECT_EQ(Output(), "QUORLIX VE=1.6  DE\n\n");
}

// "result" ends the game and closes the open databases; the line saying so
// goes through the engine's one output path, as every line does.
TEST_F(Dispatcher, ResultClosesTheDatabasesThroughTheOneOutputPath)
{
    const std::string saved = EndgameFolder;
    EndgameFolder = std::string(VC_BINARY_DIR) + "/game/engine/EndTB/";
    for (const char *fen : {"8/8/4k3/8/8/3K4/8/5Q2 w - - 0 1", "8/8/4k3/8/8/3K4/8/5R2 w - - 0 1"}) {
        ostrel::test::SetupRoot(*e, fen);
        e->Cur = FrameAt(*e, 1); // probed one ply down, as the search does
        ASSERT_EQ(ProbeEndgameDB(*e), 1) << fen;
    }
    // Clears the idle flag, so finding it set below is the work of "result".
    Run("go");
    Run("result 1-0 {White mates}");
    const std::string out = Output();
    EXPECT_EQ(out.rfind("CloseDBF ", 0), 0u) << out;
    EXPECT_TRUE(e->GameFlags & GfIdle) << "nothing is searched after the result";
    Run("result 1-0 {White mates}");
    EXPECT_EQ(Output(), "") << "nothing left open";
    EndgameFolder = saved;
}

} // namespace
