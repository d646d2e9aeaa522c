// The chain of lands as a player meets it, driven by real pointer events on
// an X server of its own (scratch::RealGame): with the land before chapter N
// completed (User.ini as completing it writes it: [LandCompleted] N-1,
// [LandEnabled] N and CurrentScenario), the main menu's Adventure opens the
// chooser, a chapter not yet open takes no click, and chapter N's button
// starts chapter N. N is the last chapter of the game's [Chapters].

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// The main menu's Adventure button, and the middle of a chapter's button in
// the chooser (two columns of four, res/Interface/Screens.ini).
constexpr int kAdventureX = 512, kAdventureY = 382;
int ChapterX(int chapter) { return chapter % 2 ? 352 : 672; }
int ChapterY(int chapter) { return 292 + (chapter - 1) / 2 * 64; }

// The chapters the game has: the N= keys of res/Interface/Chapters.ini.
std::set<int> ChaptersOfTheGame()
{
    std::ifstream in(std::filesystem::path(VC_SOURCE_DIR) / "res" / "Interface" / "Chapters.ini");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::set<int> out;
    const std::regex key(R"((?:^|\n)([1-8])=)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
        out.insert(std::stoi((*it)[1]));
    return out;
}

} // namespace

TEST(ChapterChain, TheChapterAfterACompletedLandOpensInTheChooserAndStarts)
{
    const std::set<int> chapters = ChaptersOfTheGame();
    ASSERT_TRUE(chapters.count(1)) << "chapter 1 is always there";
    if (chapters.size() < 2)
        GTEST_SKIP() << "the game has chapter 1 only";
    const int next = *chapters.rbegin();
    // A chapter of the game that stays shut: neither 1, nor the one opened,
    // nor the one won.
    int shut = 0;
    for (int c : chapters)
        if (c != 1 && c != next && c != next - 1)
            shut = c;

    scratch::RealGame game;
    scratch::RealGame::Options options;
    const std::string won = std::to_string(next - 1), opened = std::to_string(next);
    options.userIni = "[3dSettings]\r\nmultisample=0\r\n[User]\r\nName=\"Tester\"\r\n[MainChooser]\r\nIntroSeen=1\r\n"
                      "[LandCompleted]\r\n" +
                      won + "=1\r\n[LandEnabled]\r\n" + opened + "=1\r\nCurrentScenario=" + opened + "\r\n";
    if (!game.Start(VC_GAME_PROGRAM, options)) {
        if (game.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    // Settled: a blinking caret is no change.
    auto settled = [&] { return game.SettledScreen(600ms, 20s, 0.3); };
    auto differs = [&](const Shot &a, const Shot &b) { return game.DesignDifference(a, b, 0, 0, 1024, 768) > 2; };

    // The main menu, then the chooser.
    const Shot menu = settled();
    game.Click(kAdventureX, kAdventureY);
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return differs(game.Screen(), menu); }, 10s))
        << "Adventure opened nothing\n"
        << game.Log();
    const Shot chooser = settled();

    // A chapter not yet open takes no click.
    if (shut) {
        game.Click(ChapterX(shut), ChapterY(shut));
        game.MoveTo(512, 700); // off the buttons: their hover lights go
        const Shot after = settled();
        EXPECT_FALSE(differs(after, chooser)) << "chapter " << shut << " is shut, yet the click did something";
        EXPECT_EQ(game.Log().find("adventure: chapter"), std::string::npos) << game.Log();
    }

    // The chapter after the land won starts.
    game.Click(ChapterX(next), ChapterY(next));
    // A chapter is logged once its map and frame are built: seconds here, but
    // minutes in the sanitizer build on a loaded machine.
    const std::string started = "adventure: chapter " + opened + ",";
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return game.Log().find(started) != std::string::npos; }, 300s))
        << "chapter " << next << " did not start\n"
        << game.Log();
    EXPECT_NE(game.Log().find("Chapter" + opened + "\\Map.ini"), std::string::npos) << game.Log();
    EXPECT_TRUE(game.Running());
    EXPECT_EQ(game.Log().find("[ERROR]"), std::string::npos) << game.Log();
}
