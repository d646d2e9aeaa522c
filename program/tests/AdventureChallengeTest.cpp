// Challenges of chapter 1 played through "--adventure-challenge", the
// program started as a developer starts it: a game against a stand-in
// engine with both sides' moves given (an exact game and verdict), against
// Ostrel with a second Ostrel playing for the player, a problem and a
// puzzle answered from the list, and the ways a challenge cannot be played
// at all.

#include "platform/process/ChildProcess.h"
#include "ui/testing/ScratchGameFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char *kChapter = "Adventure\\Chapter1.txt";

class AdventureChallenge : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        dir_ = scratch::MakeGameFolder("challenge", "run");
        // The whole of the game's data, and the engine beside the program.
        const fs::path res = dir_ / "run" / "res";
        scratch::LinkAllGameData(res);
        fs::create_directory_symlink(fs::path(VC_GAME_PROGRAM).parent_path() / "engine", dir_ / "run" / "engine");
        std::ofstream(res / "User.ini") << "[ChessGameView]\nViewMode=2d\n";
    }
    void TearDown() override
    {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

    // The application INI with another engine program.
    void UseEngine(const std::string &path) const
    {
        const fs::path ini = dir_ / "run" / "res" / "VornalChess.ini";
        std::string text = Read(ini);
        const std::string key = "Engine=engine\\Ostrel";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, key.size(), "Engine=" + path);
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
    }

    static std::string Read(const fs::path &path) { return scratch::ReadFile(path); }
    std::string Log() const { return Read(dir_ / "log.txt"); }

    int Run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {},
            std::chrono::milliseconds limit = 120s) const
    {
        platform::ChildOptions options = scratch::GameChildOptions(VC_GAME_PROGRAM, dir_, std::move(args), "ok");
        options.setEnvironment.emplace_back("OSTREL_SEED", "7");
        for (auto &pair : env)
            options.setEnvironment.push_back(pair);
        return scratch::RunGame(options, limit);
    }

    fs::path dir_;
};

} // namespace

TEST_F(AdventureChallenge, APoachersGameAgainstAStandInEndsInTheChallengesVerdict)
{
    UseEngine(VC_PLAYING_ENGINE);
    const fs::path lines = dir_ / "engine_lines.txt";
    // The player brings a queen: she takes the three poachers one by one
    // while their captain runs from the corner of the board.
    const int code = Run({"--adventure-challenge", kChapter, "Poachers", "--adventure-retinue", "Q",
                          "--adventure-moves", "d1h5,h5h7,h7g7,g7f7"},
                         {{"STANDIN_MOVES", "e8d8,d8c8,c8b8"}, {"STANDIN_LOG", lines.string()}});
    EXPECT_EQ(code, 0) << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("adventure challenge Poachers: started at Greenwood from 4k3/5ppp/8/8/8/8/8/3QK3 w"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("adventure challenge Poachers: passed (verdict 11: "), std::string::npos) << log;
    EXPECT_NE(log.find("adventure challenge Poachers: the moves: Qh5 Kd8 Qxh7 Kc8 Qxg7 Kb8 Qxf7\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
    // The engine heard the three moves it answered; the last one ended the
    // challenge, and the engine with it.
    const std::string heard = Read(lines);
    for (const char *move : {"d1h5", "h5h7", "h7g7"})
        EXPECT_NE(heard.find(std::string(move) + "\n"), std::string::npos) << move << " in\n" << heard;
    EXPECT_EQ(heard.find("g7f7"), std::string::npos) << heard;
}

TEST_F(AdventureChallenge, ArtifactsAreUsedFromTheListAndTheLogSaysWhichTookEffect)
{
    UseEngine(VC_PLAYING_ENGINE);
    // The hammer cannot strike the king (it waits for a better square and is
    // put away), then knocks the toll keeper's rook off; the engine answers.
    const fs::path lines = dir_ / "engine_lines.txt";
    Run({"--adventure-challenge", kChapter, "TollKeeper", "--adventure-artifacts", "Hammer:2", "--adventure-use",
         "Hammer@e8,Hammer@a8", "--frames", "150"},
        {{"STANDIN_MOVES", "e8d8"}, {"STANDIN_LOG", lines.string()}});
    const std::string log = Log();
    const size_t refused = log.find("adventure challenge TollKeeper: the Hammer was not used");
    const size_t used = log.find("adventure challenge TollKeeper: the Hammer was used");
    ASSERT_NE(refused, std::string::npos) << log;
    ASSERT_NE(used, std::string::npos) << log;
    EXPECT_LT(refused, used);
    // The engine was given the edited position, without the rook.
    EXPECT_NE(Read(lines).find("4kb2/4pppp/8/8/8/8/"), std::string::npos) << Read(lines);
}

TEST_F(AdventureChallenge, AGameAgainstOstrelWithOstrelPlayingForThePlayer)
{
    const int code =
        Run({"--adventure-challenge", kChapter, "Poachers", "--adventure-retinue", "QRR", "--adventure-autoplay"}, {},
            300s);
    const std::string log = Log();
    EXPECT_EQ(code, 0) << log;
    const size_t at = log.find("adventure challenge Poachers: passed (verdict ");
    ASSERT_NE(at, std::string::npos) << log;
    const int verdict =
        std::atoi(log.c_str() + at + std::string("adventure challenge Poachers: passed (verdict ").size());
    EXPECT_TRUE(verdict == 10 || verdict == 11) << "a mate or the poachers all taken: " << verdict;
}

// A problem takes the first move of the list as its answer; a puzzle's
// squares are clicked with the palette's one piece, then handed in.
TEST_F(AdventureChallenge, ProblemsAndPuzzlesAreAnsweredFromTheList)
{
    struct Row {
        const char *challenge;
        const char *moves;
        int code;
        const char *logged;
    } rows[] = {
        {"FirstPage", "b2b8", 0, "FirstPage: passed (verdict 3: "},
        {"FirstPage", "b2b7", 1, "FirstPage: failed (verdict 16: "},
        {"FirstPage", "b2a4", 1, "FirstPage: failed (verdict 16: "},
        {"StoneRing", "a8,e7,h6,f5,c4,g3,b2,d1", 0, "StoneRing: passed (verdict 5: "},
        {"StoneRing", "a8,e7,h6,f5,c4,g3,b2", 1, "StoneRing: failed (verdict 18: "},
        {"StoneRing", "a8,b7,h6,f5,c4,g3,e2,d1", 1, "StoneRing: failed (verdict 18: "},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.challenge) + " " + r.moves);
        fs::remove(dir_ / "log.txt");
        EXPECT_EQ(Run({"--adventure-challenge", kChapter, r.challenge, "--adventure-moves", r.moves, "--adventure-hold",
                       "0"}),
                  r.code);
        const std::string log = Log();
        EXPECT_NE(log.find(std::string("adventure challenge ") + r.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
    }
}

TEST_F(AdventureChallenge, WhatCannotBePlayedEndsWithCodeTwoAndSaysWhy)
{
    struct Row {
        std::vector<std::string> args;
        const char *logged;
    } rows[] = {
        {{"--adventure-challenge", kChapter, "NoSuchChallenge"}, "has no challenge NoSuchChallenge"},
        {{"--adventure-challenge", "Adventure\\Missing.txt", "Poachers"}, "does not parse"},
        {{"--adventure-challenge", kChapter, "Farewell"}, "have no view to play them in"},
        {{"--adventure-challenge", kChapter, "Poachers", "--adventure-artifacts", "Nothing"}, "no artifact Nothing"},
        {{"--adventure-challenge", kChapter, "Poachers", "--adventure-autoplay", "--adventure-player", "Nobody"},
         "Nobody is no factory opponent to play for the player"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.logged);
        fs::remove(dir_ / "log.txt");
        EXPECT_EQ(Run(r.args), 2);
        EXPECT_NE(Log().find(r.logged), std::string::npos) << Log();
    }
}
