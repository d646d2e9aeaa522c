// The generator against known results, and the engine's probe reading the
// files it writes.

#include "tools/egtb/Generator.h"
#include "engine/EndgameDB.h"
#include "engine/Engs.h"
#include "engine/tests/TestPosition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

using namespace ostrel;

struct EngsDeleter {
    void operator()(engs *e) const { DeleteEngs(e); }
};

egtb::Generator &Shared()
{
    static egtb::Generator gen;
    return gen;
}

// The folder of the files the tests write, removed at exit.
struct TempFolder {
    std::filesystem::path Path;
    ~TempFolder()
    {
        std::error_code ec;
        if (!Path.empty())
            std::filesystem::remove_all(Path, ec);
    }
} g_tempFolder;

std::string Folder()
{
    static std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("vc_egtb_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        g_tempFolder.Path = dir;
        for (const char *name : {"qkk", "rkk", "pkk"}) {
            const egtb::Table *t = Shared().Get(name);
            EXPECT_TRUE(t);
            EXPECT_TRUE(egtb::Generator::Write(*t, (dir / (std::string(name) + ".dbc")).string()));
        }
        return dir.string() + "/";
    }();
    return folder;
}

TEST(EndgameGenerator, LongestMatesOfTheOneManEndings)
{
    EXPECT_EQ(Shared().Get("qkk")->LongestWin, 10);
    EXPECT_EQ(Shared().Get("rkk")->LongestWin, 16);
    EXPECT_FALSE(Shared().Get("xkk"));
}

TEST(EndgameGenerator, EveryEntryAgreesWithItsMoves)
{
    for (const char *name : {"qkk", "rkk", "pkk"}) {
        std::string fault;
        EXPECT_TRUE(Shared().Verify(name, &fault)) << fault;
    }
    // Both results occur in the pawn ending.
    const egtb::Table *t = Shared().Get("pkk");
    int wins = 0, draws = 0;
    for (int16_t v : t->Values[0])
        (v > 0 ? wins : draws)++;
    EXPECT_GT(wins, 0);
    EXPECT_GT(draws, 0);
}

class EndgameProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        EndgameFolder = Folder();
        e.reset(NewEngs(1024));
        ASSERT_TRUE(e);
    }
    int Probe(const char *fen, int ply = 1)
    {
        test::SetupFen(*e, fen);
        InitFrames(*e);
        e->Cur = FrameAt(*e, ply);
        (e->Cur - 1)->Flags = 0;
        return ProbeEndgameDB(*e);
    }
    std::unique_ptr<engs, EngsDeleter> e;
};

TEST_F(EndgameProbe, MateDistancesBecomeScores)
{
    // White to move mates in one: Ra8#? King b6, rook h1, black king b8.
    ASSERT_EQ(Probe("1k6/8/1K6/8/8/8/8/7R w - - 0 1"), 1);
    EXPECT_EQ(e->Cur->Best, EndgameScore(1, 1));
    // Black to move in the same ending: it loses.
    ASSERT_EQ(Probe("1k6/8/1K6/8/8/8/8/7R b - - 0 1"), 1);
    EXPECT_LT(e->Cur->Best, -MateBound);
    // The same with colours swapped uses the same file, not mirrored.
    ASSERT_EQ(Probe("7r/8/8/8/8/1k6/8/1K6 b - - 0 1"), 1);
    EXPECT_EQ(e->Cur->Best, EndgameScore(1, 1));
}

TEST_F(EndgameProbe, DrawsWithoutAFile)
{
    EndgameFolder = "/nonexistent/";
    ASSERT_EQ(Probe("8/8/4k3/8/8/3K4/8/8 w - - 0 1"), 1);
    EXPECT_EQ(e->Cur->Best, 0);
    ASSERT_EQ(Probe("8/8/4k3/8/8/3K4/8/5B2 w - - 0 1"), 1);
    EXPECT_EQ(e->Cur->Best, 0);
    ASSERT_EQ(Probe("8/8/4k3/8/8/3K4/8/5N2 b - - 0 1"), 1);
    EXPECT_EQ(e->Cur->Best, 0);
    // A database that is not there: not covered.
    EXPECT_EQ(Probe("8/8/4k3/8/8/3K4/8/5Q2 w - - 0 1"), 0);
    // More than two men: not covered.
    EXPECT_EQ(Probe("8/8/4k3/8/8/3K4/8/4RRR1 w - - 0 1"), 0);
}

TEST_F(EndgameProbe, PawnEndingsAndTheEnPassantChance)
{
    // King and pawn: the pawn on the seventh with its king beside wins.
    ASSERT_EQ(Probe("8/1KP5/8/8/8/8/8/6k1 w - - 0 1"), 1);
    EXPECT_GT(e->Cur->Best, MateBound);
    // A lone pawn far from its king against a king in front: a draw.
    ASSERT_EQ(Probe("8/8/8/8/4k3/8/4P3/K7 b - - 0 1"), 1);
    EXPECT_EQ(e->Cur->Best, 0);
    // A pawn each with an en-passant chance is left to the search.
    EXPECT_EQ(Probe("4k3/3p4/8/4P3/8/8/8/4K3 w - - 0 1"), 0);
}

TEST_F(EndgameProbe, CorruptFileIsNotCoveredAndReportedOnce)
{
    std::string dir = Folder() + "corrupt/";
    std::filesystem::create_directories(dir);
    {
        std::FILE *f = std::fopen((dir + "qkk.dbc").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("short", f);
        std::fclose(f);
    }
    EndgameFolder = dir;
    static int reports = 0;
    reports = 0;
    EndgameReport = [](const char *) { ++reports; };
    EXPECT_EQ(Probe("8/8/4k3/8/8/3K4/8/5Q2 w - - 0 1"), 0);
    EXPECT_EQ(Probe("8/8/4k3/8/8/3K4/8/6Q1 b - - 0 1"), 0);
    EXPECT_EQ(reports, 1);
    EndgameReport = nullptr;
}

TEST(EndgameIndexing, FirstPieceRotatedIntoTheCorner)
{
    // A rook on h8 (row 0, file 7) indexes like one on a8 after the
    // rotation that brings it there, and the king follows.
    EgEntry a[2] = {{7, 7, 0, Rook, 0}, {15, 7, 1, King, 0}};
    EgEntry b[2] = {{0, 0, 0, Rook, 0}, {1, 1, 0, King, 0}};
    EXPECT_EQ(EndgameIndex(a, 2), EndgameIndex(b, 2));
    EXPECT_EQ(EndgameIndexCount("rkk"), 10u * 64 * 64);
    EXPECT_EQ(EndgameIndexCount("pkk"), 24u * 64 * 64);
}

} // namespace
