// What a player chooses and types, through the real window (real X pointer
// and keys, scratch::RealGame): the player panels' drop-down lists over
// their own controls, the choice kept in User.ini the moment it is made and
// offered by New Game..., and a name field whose prompt the first key
// replaces.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace std::chrono_literals;

namespace {

// Design positions, from the layouts of res/Interface: the black player's
// panel stands at the right edge (x 864) at the top; in its edit form the
// opponent groups at (10, 114), the clock kinds at (10, 134), the first
// clock value at (10, 156) and the opponents at (10, 178), each list's
// rows 22 high from its top when open.
constexpr int kPanelX = 864;
constexpr int kEditX = kPanelX + 104, kEditY = 50;
constexpr int kListX = kPanelX + 40;
constexpr int kGroupsY = 114, kKindsY = 134, kRow = 22;
// "Game" at the foot of the bar, its "New Game..." item beside it; the
// new-game dialog (630 x 340, centred) with its OK at (366, 290).
constexpr int kGameMenuX = 45, kGameMenuY = 642;
constexpr int kNewGameDialogItemX = 188, kNewGameDialogItemY = 644;
constexpr int kNewGameOkX = 197 + 366 + 40, kNewGameOkY = 214 + 290 + 12;
// The opponent editor (at 202, 136): its name field at (116, 66), 240 x 22,
// and Save at (376, 436).
constexpr int kNameX = 202 + 116 + 60, kNameY = 136 + 66 + 11;
constexpr int kSaveX = 202 + 376 + 30, kSaveY = 136 + 436 + 10;

std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayerChoicesRealTest : public testing::Test {
protected:
    void Start(std::vector<std::string> arguments)
    {
        game_ = std::make_unique<scratch::RealGame>();
        scratch::RealGame::Options options;
        options.arguments = std::move(arguments);
        if (!game_->Start(VC_GAME_PROGRAM, options)) {
            if (game_->Skipped())
                GTEST_SKIP() << "no Xvfb with XTest here";
            FAIL() << "the game did not start";
        }
        // The view stands once the black panel's edit button is drawn.
        EXPECT_TRUE(
            scratch::RealGame::WaitFor([&] { return game_->DesignPixel(game_->Screen(), kEditX, kEditY) != 0; }, 30s));
        game_->SettledScreen(500ms, 20s, scratch::RealGame::kBlinkTolerance);
    }
    std::string UserIni() const { return ReadFile(game_->Folder() / "run" / "res" / "User.ini"); }
    // The line of User.ini that starts with `key` ("" when none does).
    std::string Line(const std::string &key) const
    {
        const std::string text = UserIni();
        const size_t at = text.find("\n" + key);
        return at == std::string::npos ? "" : text.substr(at + 1, text.find_first_of("\r\n", at + 1) - at - 1);
    }
    bool UserIniHas(const std::string &text, std::chrono::milliseconds limit = 10s) const
    {
        return scratch::RealGame::WaitFor([&] { return UserIni().find(text) != std::string::npos; }, limit);
    }
    // A click, then the screen left to show what it did.
    void ClickAndSettle(int x, int y)
    {
        game_->Click(x, y);
        game_->SettledScreen(200ms, 20s, scratch::RealGame::kBlinkTolerance);
    }
    void TearDown() override
    {
        if (game_ && game_->Running()) {
            EXPECT_EQ(game_->Log().find("[ERROR]"), std::string::npos) << game_->Log();
        }
    }

    std::unique_ptr<scratch::RealGame> game_;
};

TEST_F(PlayerChoicesRealTest, APanelsChoiceIsKeptAtOnceAndNewGameOffersIt)
{
    Start({"--launch", "5603"});
    if (IsSkipped() || HasFatalFailure())
        return;
    ClickAndSettle(kEditX, kEditY); // the black panel's edit form
    // "Game in" is the clock kinds' third row: it lies over the clock value
    // and the opponent list, and the open list takes the click.
    ClickAndSettle(kListX, kKindsY + 9);
    ClickAndSettle(kListX, kKindsY + 2 * kRow + 11);
    EXPECT_TRUE(UserIniHas("TCType=2")) << "the clock kind was not written when chosen\n" << UserIni();
    // The first opponent group, whose first opponent is Pip.
    ClickAndSettle(kListX, kGroupsY + 9);
    ClickAndSettle(kListX, kGroupsY + 11);
    std::string blackLine;
    EXPECT_TRUE(scratch::RealGame::WaitFor(
        [&] {
            blackLine = Line("BlackPlayer=");
            return blackLine.find("Pip") != std::string::npos;
        },
        10s))
        << "the opponent was not written when chosen: " << blackLine;

    // Game, New Game..., OK with the panels still open: the dialog offered
    // what they show, so OK keeps it.
    ClickAndSettle(kGameMenuX, kGameMenuY);
    game_->SettledScreen(400ms, 20s, scratch::RealGame::kBlinkTolerance);
    ClickAndSettle(kNewGameDialogItemX, kNewGameDialogItemY);
    ClickAndSettle(kNewGameOkX, kNewGameOkY);
    game_->SettledScreen(400ms, 20s, scratch::RealGame::kBlinkTolerance);
    const std::string after = UserIni();
    EXPECT_NE(after.find("TCType=2"), std::string::npos) << after;
    EXPECT_NE(after.find(blackLine), std::string::npos) << "New Game... put back an older set-up\n" << after;
    EXPECT_TRUE(game_->Running());
}

TEST_F(PlayerChoicesRealTest, TheOpponentEditorsNamePromptGivesWayToTheFirstKey)
{
    Start({"--launch", "5603", "--menu", "6011"});
    if (IsSkipped() || HasFatalFailure())
        return;
    // A click into "Enter name" and typing: the typed name alone.
    ClickAndSettle(kNameX, kNameY);
    for (const char *key : {"t", "o", "m"})
        game_->Key(key);
    // Ctrl+A selects it all; typing replaces it.
    game_->Key("Control_L+a");
    for (const char *key : {"a", "n", "n"})
        game_->Key(key);
    game_->SettledScreen(200ms, 20s, scratch::RealGame::kBlinkTolerance);
    ClickAndSettle(kSaveX, kSaveY);
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return Line("Names=").find("ann") != std::string::npos; }, 10s))
        << "the opponent was not saved as \"ann\"\n"
        << UserIni();
    const std::string saved = UserIni();
    EXPECT_EQ(saved.find("Enter name"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("tom"), std::string::npos) << saved;
}

} // namespace
