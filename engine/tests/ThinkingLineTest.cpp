// Thinking lines as the adapter words them (short algebraic variations with
// disambiguation, the score and the cut at eleven moves), the learning
// lines, and the game logs "oldmoves" and "losses" after short games.

#include "EngineProcess.h"
#include "EngineTestSupport.h"

#include "engine/Clock.h"
#include "engine/GameLog.h"
#include "engine/GameRecord.h"
#include "engine/Learn.h"
#include "engine/Output.h"
#include "engine/Protocol.h"
#include "engine/Setup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace ostrel;
using ostrel::test::EngineProcess;
using ostrel::test::MakeEngs;
using ostrel::test::SetupFen;

// Squares are numbered with 16 to a rank and a8 at 0, as SetupFen fills the board: "g1" gives ('8'
// - '1') * 16 + 6 = 118. Two characters are read, so Sq(uci + 2) takes the target square out of
// "g1f3".
constexpr int Sq(const char *s) { return ('8' - s[1]) * 16 + (s[0] - 'a'); }

// A variation entry: "g1f3", with the moved type and the info byte.
PvRecord Entry(const char *uci, int type, int info = 0)
{
    // The text supplies just the two squares. A promotion, or a capture on an empty square, has to
    // be put into `info` by the caller.
    return PvRecord{static_cast<std::uint8_t>(Sq(uci)), static_cast<std::uint8_t>(Sq(uci + 2)),
                    static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(info)};
}

struct LineCase {
    const char *Name;
    const char *Fen;
    std::vector<PvRecord> Pv;
    // In the engine's units, 26 to a pawn: 26 is expected as 100 and -13 as -50, while 9998 has to
    // appear unscaled.
    int Score;
    const char *Expected; // the line without its line end
};

// In these rows the low bits of the info byte hold the captured type plus one (Rook + 1 with bxa8,
// Pawn + 1 with exd6, whose target square is empty). 0x08 goes with the check sign, 0x80 with
// castling and 0xC0 with a promotion, to a queen unless 0x10 is added for the knight. Both
// castling entries carry a plain 0x80, yet the second is expected with a plus: that sign goes with
// the closing record, whose first byte is 0xFF.
const LineCase kLines[] = {
    {"KnightsOnTwoFilesGetTheFile",
     "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1",
     {Entry("b1d2", Knight)},
     26,
     " 5. 100    0 1234  Nbd2"},
    {"KnightsOnOneFileGetTheRank",
     "4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1",
     {Entry("g1f3", Knight)},
     0,
     " 5.   0    0 1234  N1f3"},
    {"APinnedKnightDoesNotCount",
     "4k3/8/8/b7/8/2N5/8/4K1N1 w - - 0 1",
     {Entry("g1e2", Knight)},
     -13,
     " 5. -50    0 1234  Ne2"},
    {"APinnedRookLeavingItsLineDoesNotCount",
     "4k3/4r3/8/8/4R3/8/8/R3K3 w - - 0 1",
     {Entry("a1a4", Rook)},
     0,
     " 5.   0    0 1234  Ra4"},
    {"APinnedRookMovingAlongItsLineCounts",
     "4k3/4r3/8/R7/4R3/8/8/4K3 w - - 0 1",
     {Entry("a5e5", Rook)},
     0,
     " 5.   0    0 1234  Rae5"},
    {"BishopsOfOppositeSquareColoursNeedNothing",
     "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1",
     {Entry("c1e3", Bishop), Entry("e8d7", King), Entry("e3f4", Bishop)},
     0,
     " 5.   0    0 1234  Be3 Kd7 Bf4"},
    {"CaptureCheckPromotionCastlingAndMate",
     "r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1",
     {Entry("b7a8", Pawn, 0xC0 | 0x08 | (Rook + 1)), Entry("e8g8", King, 0x80), Entry("e1c1", King, 0x80),
      PvRecord{0xFF, 0, 0, 0}},
     9998,
     " 5. 9998    0 1234  bxa8=Q+ O-O O-O-O+"},
    {"EnPassantAndUnderPromotion",
     "4k3/8/8/3pP3/8/8/6p1/4K3 w - d6 0 1",
     {Entry("e5d6", Pawn, Pawn + 1), Entry("g2g1", Pawn, 0xC0 | 0x10)},
     0,
     " 5.   0    0 1234  exd6 g1=N"},
};

class ThinkingLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ThinkingLine, IsWrittenInShortAlgebraicNotation)
{
    const LineCase &c = GetParam();
    auto e = MakeEngs();
    ASSERT_TRUE(e);
    SetupFen(*e, c.Fen);
    PrepareVariationBoard(*e);
    PlyFrame *root = RootFrame(*e);
    // No search runs here: the variation is planted in the root frame, where the printer picks it
    // up. PvCount counts the 0xFF record too.
    std::copy(c.Pv.begin(), c.Pv.end(), root->PvBuffer);
    root->PvCount = static_cast<std::uint8_t>(c.Pv.size());
    e->Game.BestScore = c.Score;
    e->ContemptUnits = 0;
    // These values make up the fixed head of the expected line: iteration 4 is shown as 5, and the
    // node count as 1234. ThinkStart is taken last, right before printing, so that the elapsed
    // time still reads 0.
    e->Iteration = 4;
    e->Game.NodeCount = 1234;
    e->Game.ThinkStart = NowMs();
    char line[512];
    PrintThinkingLine(*e, '.', line, sizeof line);
    EXPECT_EQ(std::string(line), std::string(c.Expected) + "\n");
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique,
// which binds the Name of a new row.
INSTANTIATE_TEST_SUITE_P(Engine, ThinkingLine, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<LineCase> &i) { return std::string(i.param.Name); });

TEST(ThinkingLineLength, ALongVariationShowsElevenMoves)
{
    auto e = MakeEngs();
    ASSERT_TRUE(e);
    SetupFen(*e, "4k1n1/8/8/8/8/8/8/4K1N1 w - - 0 1");
    PrepareVariationBoard(*e);
    PlyFrame *root = RootFrame(*e);
    // Both knights go out and back, so the position repeats after every four plies and the cycle
    // can fill 20 entries with playable moves. With one knight a side no move needs a file or rank
    // to tell it apart.
    const char *cycle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < 20; ++i)
        root->PvBuffer[i] = Entry(cycle[i % 4], Knight);
    root->PvCount = 20;
    e->Game.BestScore = 0;
    e->Game.ThinkStart = NowMs();
    char line[512];
    PrintThinkingLine(*e, '+', line, sizeof line);
    std::string text(line);
    // Each printed move contributes exactly one 'N', so counting the letter counts the moves: 11
    // out of the 20 stored.
    EXPECT_EQ(std::count(text.begin(), text.end(), 'N'), 11) << text;
    EXPECT_NE(text.find("  Nf3 Nf6 Ng1 Ng8 Nf3"), std::string::npos) << text;
}

// ---- The learning lines --------------------------------------------------------------

std::string Captured(int fd)
{
    std::string text;
    // The writer left the file offset at its end, so without the rewind the first read would
    // return nothing.
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<std::size_t>(n));
    return text;
}

TEST(LearnLines, ANewAndAnUpdatedPositionArePrinted)
{
    auto e = MakeEngs();
    ASSERT_TRUE(e);
    ClearLearnTable(*e);
    SetupFen(*e, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    e->GamePly = 6;
    // A writable array, because mkstemp puts the real name in place of the X's; unlink needs that
    // result later.
    char name[] = "/tmp/ostrel-out-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    SetOutputFd(fd);
    e->Game.IterationScores[4] = 30;
    e->Game.IterationScores[6] = 10;
    RecordLearnCandidate(*e, 6);
    AfterOwnSearch(*e);
    // Drops the first candidate so that the second search reports its own. The position is
    // unchanged, hence the update wording and a count that stays at 1.
    ClearLearnCandidates();
    e->Game.IterationScores[7] = 30;
    e->Game.IterationScores[9] = 5;
    RecordLearnCandidate(*e, 9);
    AfterOwnSearch(*e);
    SetOutputFd(-1);
    // The comparison is exact, so "numlear" in the first report and "numlearn" in the second both
    // have to stay as spelled. It is an EXPECT, so a mismatch still reaches the clean-up below.
    EXPECT_EQ(Captured(fd), "pos learned\nLearnUpdate LIterct 6 Liter[Li] 10\nnumlear 1\n"
                            "learned pos updated\nLearnUpdate LIterct 11 Liter[Li] 5\nnumlearn 1\n");
    close(fd);
    unlink(name);
    ClearLearnTable(*e);
}

// ---- Game logs ---------------------------------------------------------------------------

TEST(GameLogScores, PawnsWithTwoDecimals)
{
    // Units are divided by 26 and cut, not rounded, to two decimals: -9999 / 26 is -384.576...,
    // which must read -384.57.
    struct {
        int Units;
        const char *Text;
    } cases[] = {{-13, "-0.50"}, {26, "1.00"}, {0, "0.00"}, {39, "1.50"}, {10001, "384.65"}, {-9999, "-384.57"}};
    for (auto &c : cases) {
        char out[16];
        FormatPawns(c.Units, out);
        EXPECT_STREQ(out, c.Text) << c.Units;
    }
}

// A record written directly: black moved first, ten plies to a line, the
// promotion letter in place of the blank.
TEST(GameLogRecord, BlackFirstTenPliesALineAndPromotionLetters)
{
    auto e = MakeEngs();
    ASSERT_TRUE(e);
    NewGame(*e);
    SetBoard(*e, "4k3/P7/8/8/8/8/7p/4K1N1 b - - 0 1");
    const char *moves[] = {"h2g1", "e1f2", "e8d7", "a7a8", "g1h3", "f2e3",
                           "d7c6", "a8b8", "h3g5", "e3d4", "c6d6", "b8b6"};
    for (const char *m : moves) {
        const int from = Sq(m), to = Sq(m + 2);
        // Comparing pointers singles out the first move, which promotes to a knight; a7a8 passes 0
        // and is logged as a queen.
        ASSERT_GE(InputMove(*e, MoveWord(from, to), m == moves[0] ? 'n' : 0), 0) << m;
    }
    e->Game.SearchedSide = Black;
    std::strcpy(e->Game.ResultText, "0-1");
    std::FILE *f = std::tmpfile();
    ASSERT_TRUE(f);
    WriteGameRecord(*e, f, "Tester");
    std::rewind(f);
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f))
        text += buf;
    std::fclose(f);
    EXPECT_NE(text.find("[White \"Tester\"]\n[Black \"Drovenx\"]\n[Result \"0-1\"]\n"), std::string::npos) << text;
    // Ten plies fill the first line, so move 6 is split: e3d4 ends that line and c6d6 opens the
    // next without a number.
    EXPECT_NE(text.find("\n\n1.. h2g1N  2 e1f2  e8d7   3 a7a8Q g1h3   4 f2e3  d7c6   5 a8b8  h3g5   6 e3d4 \n"
                        " c6d6   7 b8b6   0-1\n\n"),
              std::string::npos)
        << text;
    // Nothing for a game without moves.
    NewGame(*e);
    std::FILE *g = std::tmpfile();
    WriteGameRecord(*e, g, "Tester");
    EXPECT_EQ(std::ftell(g), 0L);
    std::fclose(g);
}

// Owns a temporary directory that serves as the engine's log folder. Declare it before the
// EngineProcess, so that the process is gone before the directory is removed.
class LogFolder {
public:
    LogFolder()
    {
        char tmpl[] = "/tmp/ostrel-logs-XXXXXX";
        if (mkdtemp(tmpl))
            dir_ = tmpl;
    }
    ~LogFolder() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    const std::string &Path() const { return dir_; }
    std::string Read(const char *name) const
    {
        // A file that is missing reads as an empty string, so tests must also look for content.
        std::ifstream in(dir_ + "/" + name);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const char *name) const { return access((dir_ + "/" + name).c_str(), F_OK) == 0; }

private:
    std::string dir_;
};

// A regular expression, not literal text, since the day of the run goes into the record.
const char *const kDate = "\\[Date \"[0-9]{2}/[0-9]{2}/[0-9]{2}\"\\]\n";

TEST(GameLogFiles, AGameEndedByNewGoesToOldMoves)
{
    LogFolder folder;
    {
        EngineProcess engine({}, {{"OSTREL_NO_HOST_WATCH", "1"}}, folder.Path());
        engine.SendAll({"new", "name Tester", "rating 2100 1950", "level 40 5 0", "force", "e2e4", "e7e5", "g1f3",
                        "b8c6", "f1b5", "a7a6", "new", "quit"});
        EXPECT_EQ(engine.WaitExit(5000), 0);
    }
    EXPECT_FALSE(folder.Exists("losses"));
    // The whole file has to match, so a second record would fail the test. "level 40 5 0" comes
    // back as 30000, five minutes in hundredths of a second. With no search made, the score fields
    // show 10001 and -9999 units, that is 384.65 and -384.57.
    const std::string expected = std::string("\\[Event \"\\?\"\\]\n\\[Site \"ICC\"\\]\n") + kDate +
                                 "\\[Round \"\\?\"\\]\n\\[White \"Drovenx\"\\]\n\\[Black \"Tester\"\\]\n"
                                 "\\[Result \"1/2-1/2\"\\]\n\\[OppRating 1950\\]\n\\[CompRating 2100\\]\n"
                                 "\\[Level 40 30000 0\\]\n\\[score 0\\.00\\]\n\\[wscore 0:384\\.65\\]\n"
                                 "\\[bestscore 0:-384\\.57\\]\n\\[bkscore 384\\.65\\]\n\n"
                                 "  1 e2e4  e7e5   2 g1f3  b8c6   3 f1b5  a7a6   1/2-1/2\n\n";
    const std::string text = folder.Read("oldmoves");
    EXPECT_TRUE(std::regex_match(text, std::regex(expected))) << text;
}

TEST(GameLogFiles, AGameJudgedLostGoesToBothLogsFromTheOpponentsSide)
{
    LogFolder folder;
    {
        EngineProcess engine({"QUORLIX", "EL=100", "FD=3"}, {{"OSTREL_NO_HOST_WATCH", "1"}}, folder.Path());
        engine.SendAll(
            {"new", "easy", "name Tester", "setboard 4k3/8/8/8/8/8/3QPPPP/4K3 w - - 0 1", "force", "e2e4", "go"});
        // Quitting before this reply appears could end the process before its search has judged
        // the game.
        EXPECT_TRUE(engine.WaitFor("^1\\. \\.\\.\\. ", 10000));
        engine.Send("quit");
        EXPECT_EQ(engine.WaitExit(5000), 0);
    }
    const std::string lost = folder.Read("losses");
    // Two missing files would also compare equal; the searches below prove that a record was
    // written.
    EXPECT_EQ(lost, folder.Read("oldmoves")) << "the same record in both";
    EXPECT_NE(lost.find("[White \"Tester\"]\n[Black \"Drovenx\"]\n[Result \"1-0\"]\n"), std::string::npos) << lost;
    // The exact score depends on the search, so just its minus sign and its form are checked.
    EXPECT_TRUE(std::regex_search(lost, std::regex("\\[wscore 1:-[0-9]+\\.[0-9]{2}\\]\n"))) << lost;
    EXPECT_NE(lost.find("\n\n  1 e2e4   1-0\n\n"), std::string::npos) << lost;
}

} // namespace
