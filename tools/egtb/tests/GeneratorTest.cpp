// The generator against known results, and the engine's probe reading the
// files it writes.

#include "tools/egtb/Generator.h"
#include "engine/EndgameDB.h"
#include "engine/Engs.h"
#include "engine/tests/TestPosition.h"
#include "tools/egtb/SetBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>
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

// The full set is made in the background while the engine plays: a file
// missing at one decision is used from the next once it is there.
TEST_F(EndgameProbe, AFileMadeLaterIsUsedFromTheNextDecision)
{
    const std::filesystem::path dir = std::filesystem::path(Folder()) / "later";
    std::filesystem::create_directories(dir);
    EndgameFolder = dir.string() + "/";
    const char *fen = "1k6/8/1K6/8/8/8/8/7R w - - 0 1";
    EXPECT_EQ(Probe(fen), 0);
    std::filesystem::copy_file(std::filesystem::path(Folder()) / "rkk.dbc", dir / "rkk.dbc");
    EXPECT_EQ(Probe(fen), 0) << "looked for once per decision";
    RetryMissingDatabases();
    ASSERT_EQ(Probe(fen), 1);
    EXPECT_EQ(e->Cur->Best, EndgameScore(1, 1));
}

// A header whose bias puts the values where no ending can be (found by
// fuzzing: the score left the search's range) marks the file damaged.
TEST_F(EndgameProbe, AValueNoEndingCanHaveIsADamagedFile)
{
    std::string dir = Folder() + "farvalue/";
    std::filesystem::create_directories(dir);
    {
        // Both widths 0, first bias -29952: every value is -29952.
        const unsigned char header[16] = {0, 0, 0, 0, 0x00, 0x8B};
        std::FILE *f = std::fopen((dir + "qkk.dbc").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(header, 1, sizeof header, f);
        std::fclose(f);
    }
    EndgameFolder = dir;
    static int reports = 0;
    reports = 0;
    EndgameReport = [](const char *) { ++reports; };
    EXPECT_EQ(Probe("8/8/4k3/8/8/3K4/8/5Q2 w - - 0 1"), 0);
    EXPECT_EQ(Probe("8/8/4k3/8/8/3K4/8/5Q2 b - - 0 1"), 0);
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

// ---- The tool ------------------------------------------------------------------

std::string Slurp(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A scratch folder of its own for each test that runs the tool.
struct Scratch {
    std::filesystem::path Dir;
    explicit Scratch(const char *name)
    {
        Dir = std::filesystem::temp_directory_path() /
              (std::string("vc_egtb_") + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

// Starts the egtb program in `dir` with its output in files there.
pid_t StartTool(const std::filesystem::path &dir, const std::vector<std::string> &args)
{
    const std::string program = std::string(VC_BINARY_DIR) + "/tools/egtb/egtb";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

int WaitTool(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(EgtbTool, UsageAndOptions)
{
    struct Row {
        std::vector<std::string> Args;
        int Code;
        const char *Out; // text on standard output, or null
        const char *Err; // text on standard error, or null
    };
    const Row rows[] = {
        {{"--help"}, 0, "usage: egtb <folder>", nullptr},
        {{"-h"}, 0, "usage: egtb <folder>", nullptr},
        {{"tables", "--help"}, 0, "usage: egtb <folder>", nullptr},
        {{}, 2, nullptr, "no folder given"},
        {{"--frobnicate"}, 2, nullptr, "unknown option --frobnicate"},
        {{"tables", "-x"}, 2, nullptr, "unknown option -x"},
        {{"tables", "--jobs"}, 2, nullptr, "--jobs needs a number"},
        {{"tables", "--jobs", "0"}, 2, nullptr, "--jobs needs a number"},
        {{"tables", "--jobs", "two"}, 2, nullptr, "--jobs needs a number"},
        {{"tables", "--men", "3"}, 2, nullptr, "--men needs a number (1 or 2)"},
        {{"--jobs", "2"}, 2, nullptr, "no folder given"},
    };
    for (const Row &r : rows) {
        Scratch scratch("usage");
        const int code = WaitTool(StartTool(scratch.Dir, r.Args));
        std::string line;
        for (const std::string &a : r.Args)
            line += a + " ";
        EXPECT_EQ(code, r.Code) << line;
        const std::string out = Slurp(scratch.Dir / "out.txt"), err = Slurp(scratch.Dir / "err.txt");
        if (r.Out) {
            EXPECT_NE(out.find(r.Out), std::string::npos) << line << "\n" << out;
        } else {
            EXPECT_EQ(out, "") << line;
        }
        if (r.Err) {
            EXPECT_NE(err.find(r.Err), std::string::npos) << line << "\n" << err;
            EXPECT_NE(err.find("usage: egtb <folder>"), std::string::npos) << line;
        }
        // Nothing was made, least of all a folder named after an option.
        for (const auto &entry : std::filesystem::directory_iterator(scratch.Dir))
            EXPECT_TRUE(entry.path().filename() == "out.txt" || entry.path().filename() == "err.txt")
                << line << ": " << entry.path();
    }
}

// A serial and a parallel run write the same bytes: each level of the
// retrograde analysis is final whatever order the threads take it in.
TEST(EgtbTool, SerialAndParallelRunsWriteTheSameFiles)
{
    Scratch serial("serial"), parallel("parallel");
    const std::vector<std::string> names = {"qkk", "rkk", "pkk", "nknk"};
    for (auto [dir, jobs] : {std::pair{&serial.Dir, 1}, std::pair{&parallel.Dir, 4}}) {
        egtb::BuildOptions o;
        o.Folder = dir->string() + "/";
        o.Names = names;
        o.Jobs = jobs;
        const egtb::BuildResult r = egtb::BuildSet(o);
        EXPECT_EQ(r.Written, int(names.size())) << jobs;
        EXPECT_EQ(r.Failed, 0) << jobs;
    }
    for (const std::string &name : names) {
        const std::string a = Slurp(serial.Dir / (name + ".dbc")), b = Slurp(parallel.Dir / (name + ".dbc"));
        EXPECT_GT(a.size(), 16u) << name;
        EXPECT_TRUE(a == b) << name << " differs between one thread and four";
    }
    // And the same as the tables made one by one.
    EXPECT_TRUE(Slurp(serial.Dir / "rkk.dbc") == Slurp(std::filesystem::path(Folder()) / "rkk.dbc"));
}

// A write cut short leaves nothing under the final name; a run killed or
// stopped part-way leaves only whole files, and goes on where it stopped.
TEST(EgtbTool, AnInterruptedGenerationLeavesNoFileUnderAFinalName)
{
    Scratch scratch("interrupted");
    const std::string path = (scratch.Dir / "rkk.dbc").string();
    ASSERT_FALSE(egtb::Generator::Write(*Shared().Get("rkk"), path, 1000));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    ASSERT_EQ(WaitTool(StartTool(scratch.Dir, {".", "qkk", "rkk"})), 0);
    for (int signal : {SIGKILL, SIGTERM}) {
        pid_t pid = StartTool(scratch.Dir, {".", "--jobs", "1", "qkk", "rkk", "nknk"});
        // Stopped while the large table is being made.
        for (int i = 0; i < 400 && Slurp(scratch.Dir / "err.txt").find("nknk started") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        kill(pid, signal);
        WaitTool(pid);
        EXPECT_FALSE(std::filesystem::exists(scratch.Dir / "nknk.dbc")) << signal;
        for (const char *name : {"qkk", "rkk"}) {
            egtb::Table t;
            std::string why;
            EXPECT_TRUE(egtb::Generator::Read(name, (scratch.Dir / (std::string(name) + ".dbc")).string(), t, &why))
                << signal << ": " << why;
        }
        if (signal == SIGTERM) {
            EXPECT_FALSE(std::filesystem::exists(scratch.Dir / "nknk.dbc.tmp")) << "stopped, it cleans up";
        }
    }
    // A new run keeps the whole files and makes the rest.
    EXPECT_EQ(WaitTool(StartTool(scratch.Dir, {".", "--jobs", "2", "qkk", "rkk", "nknk"})), 0);
    const std::string err = Slurp(scratch.Dir / "err.txt");
    EXPECT_NE(err.find("2 of 3 files present"), std::string::npos) << err;
    EXPECT_NE(err.find("nknk written"), std::string::npos) << err;
}

} // namespace
