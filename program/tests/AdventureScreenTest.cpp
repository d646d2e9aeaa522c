// The adventure screen in the program, started as a developer starts it
// ("--adventure CHAPTER|SAVED"): chapter 1 opens behind its cut-scene with
// nothing wrong in the log, and a saved adventure that is not there is
// reported.

#include "platform/PngWriter.h"
#include "ui/testing/ScratchGameFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs the game program as a child process in a scratch folder and judges it from outside, by its
// exit code, log.txt, a dumped frame and the statistics report. SetUp builds the folder that Run
// starts the program in, and TearDown deletes it. Run comes first in a test, since the log and the
// frame exist only after it.
class AdventureScreen : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        dir_ = scratch::MakeGameFolder("advscreen", "run");
        const fs::path res = dir_ / "run" / "res";
        scratch::LinkAllGameData(res);
        // The temporary stream closes at the end of this statement, so the settings are on disk
        // before Run starts the program.
        std::ofstream(res / "User.ini") << "[User]\nName=\"Tester\"\n[TestFeatures]\nScenarioStats=1\n";
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when dir_ is still empty.
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    static std::string Read(const fs::path &path) { return scratch::ReadFile(path); }
    std::string Log() const { return Read(dir_ / "log.txt"); }
    int Run(std::vector<std::string> args) const
    {
        return scratch::RunGame(scratch::GameChildOptions(VC_GAME_PROGRAM, dir_, std::move(args), "ok"), 120s);
    }

    fs::path dir_;
};

} // namespace

TEST_F(AdventureScreen, ChapterOneOpensBehindItsCutscene)
{
    const fs::path frame = dir_ / "frame.png";
    ASSERT_EQ(Run({"--adventure", "1", "--frames", "40", "--dump-frame", frame.string()}), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("adventure started: 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(platform::ReadPng(frame.string(), rgba, &width, &height));
    ASSERT_EQ(width, 1024);
    // Adds red, green and blue of one pixel, four bytes each, row by row: (40, 700) at width 1024
    // starts at byte (700 * 1024 + 40) * 4 = 2867360. The limit 3 * 40 = 120 is an average of 40
    // per channel.
    auto sum = [&](int x, int y) {
        const uint8_t *p = &rgba[(size_t(y) * width + x) * 4];
        return p[0] + p[1] + p[2];
    };
    EXPECT_LT(sum(40, 700), 3 * 40) << "the cut-scene's dark page";
    EXPECT_GT(sum(512, 200), 3 * 40) << "the chapter's picture";
    // Leaving at the end of the run tore the adventure down: one report.
    EXPECT_NE(Read(dir_ / "run" / "ScenarioStats.TXT").find("The Vale of Hearthford"), std::string::npos);
}

TEST_F(AdventureScreen, ASavedAdventureThatIsNotThereIsReported)
{
    const fs::path frame = dir_ / "frame.png";
    // A missing save still ends with code 0, so only the log tells the failure.
    ASSERT_EQ(Run({"--adventure", "Nowhere.vcg", "--frames", "30", "--dump-frame", frame.string()}), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("the saved adventure cannot be opened: Nowhere.vcg"), std::string::npos) << log;
    EXPECT_EQ(log.find("adventure ended"), std::string::npos) << "the box waits for the player";
}
