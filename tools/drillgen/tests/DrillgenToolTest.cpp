// drillgen run as a program: its lines, its cache files and its checks.

#include "app/IniFile.h"
#include "tools/drillgen/DrillChecker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Runs drillgen through a shell and judges it from outside, by its exit status, its standard
// output and the cache file it leaves. One helper takes the argument string and returns lines and
// status; the tests parse those lines or read the cache back through CIniFile. The cache test
// needs its order: write, verify, then spoil one entry at a time and verify again.
struct ToolRun {
    int exitCode = -1;
    std::vector<std::string> lines; // standard output
};

ToolRun Drillgen(std::string const &arguments)
{
    std::string command = std::string(VC_BINARY_DIR) + "/tools/drillgen/drillgen " + arguments + " 2>/dev/null";
    ToolRun run;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    // fgets hands over at most 511 characters at a time, so a longer line would arrive as several
    // entries.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        run.lines.push_back(line);
    }
    int status = pclose(pipe);
    // WEXITSTATUS means something only after a normal exit; any other end leaves -1, a status no
    // test expects.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string TempPath(char const *name) { return ::testing::TempDir() + "/drillgen_" + name; }

} // namespace

TEST(DrillgenTool, PrintsCheckedDrillsThatReplayFromTheirSeed)
{
    ToolRun run = Drillgen("--kind 9 --colour 2 --piece 5 --count 3 --seed 12 --check");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 3u);
    for (std::string const &line : run.lines) {
        DrillRecord record;
        std::string error;
        ASSERT_TRUE(ParseDrillRecord(line, record, error)) << line;
        EXPECT_EQ(record.kind, 9);
        EXPECT_EQ(record.colour, 2);
        EXPECT_EQ(record.piece, 5);
        EXPECT_TRUE(CheckDrillRecord(record).ok) << line;
    }
    EXPECT_NE(run.lines[0], run.lines[1]);
    // This run leaves out --check, so it also shows that checking does not change what is printed.
    EXPECT_EQ(Drillgen("--kind 9 --colour 2 --piece 5 --count 3 --seed 12").lines, run.lines);
}

TEST(DrillgenTool, WritesAWholeCacheThatVerifies)
{
    std::string path = TempPath("cache.ini");
    ASSERT_EQ(
        Drillgen("--cache " + path + " --kinds 2,7,15 --colours 1,2 --pieces 0,3 --per-section 2 --seed 4").exitCode,
        0);
    CIniFile ini;
    ASSERT_TRUE(ini.Load(nullptr, path.c_str(), "", 1));
    // Three kinds, two colours and two pieces make 12 sections, of which four are sampled. Entries
    // are numbered from 1, so with two per section "2" exists and "3" does not.
    for (char const *section :
         {"MakeMateIn1DrillClass_white_randpiece", "MakeMateIn1DrillClass_black_rook",
          "MakeEasierFindHungPieceDrillClass_black_randpiece", "MakeKQRRAvertMateDrillClass_white_rook"}) {
        EXPECT_EQ(ini.GetInt(section, "count", 0), 2) << section;
        EXPECT_NE(ini.GetValue(section, "2"), nullptr) << section;
        EXPECT_EQ(ini.GetValue(section, "3"), nullptr) << section;
    }
    EXPECT_EQ(Drillgen("--verify " + path).exitCode, 0);

    // A broken entry, and one filed under another combination, fail the check.
    ini.SetValue("MakeMateIn1DrillClass_white_randpiece", "1", "2,1,0,8/8/8/8/8/8/8/8 w - -,0,1,0");
    ASSERT_TRUE(ini.Save(nullptr, path.c_str()));
    EXPECT_EQ(Drillgen("--verify " + path).exitCode, 1);
    // The copied entry was verified in its own section, and it overwrites the broken one, so only
    // its place can make this check fail.
    ini.SetValue("MakeMateIn1DrillClass_white_randpiece", "1", ini.GetValue("MakeMateIn1DrillClass_black_rook", "1"));
    ASSERT_TRUE(ini.Save(nullptr, path.c_str()));
    EXPECT_EQ(Drillgen("--verify " + path).exitCode, 1);
    std::remove(path.c_str());
}

TEST(DrillgenTool, RefusesBadArguments)
{
    for (char const *arguments : {"", "--kind 16", "--kind 2 --colour 3", "--kind 2 --piece 6", "--kind x",
                                  "--kind 2 --count 0", "--cache", "--kind 2 --frobnicate"})
        EXPECT_EQ(Drillgen(arguments).exitCode, 64) << arguments;
    EXPECT_EQ(Drillgen("--verify " + TempPath("missing.ini")).exitCode, 3);
    // The arguments are valid here, so running out of steps has its own status, apart from the 64
    // of a refused command line.
    EXPECT_EQ(Drillgen("--kind 2 --max-steps 3").exitCode, 2); // nothing within the budget
}
