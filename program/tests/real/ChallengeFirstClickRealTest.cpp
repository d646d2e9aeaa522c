// Two challenges of chapter 1 entered as a player enters them, driven by
// real pointer events on an X server of its own (scratch::RealGame), full
// screen as a first start leaves the game: the main menu's Adventure, the
// chooser's first land, the cut-scene, the farewell story, a click on the
// mill, the offer's Enter. The first click into the miller's drill, on
// "2D Board", chooses the flat board; the player gives the drill up
// (Exit, Yes, the failure text's OK), walks to the Greenwood and enters the
// poachers' game: it opens on the flat board chosen in the drill, and its
// first click, on "Perspective", brings the perspective board back. Every
// challenge used to open on the perspective board whatever the player had
// chosen in another one, and a first click on the bar was reported lost.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// A rectangle of design pixels (1024 x 768).
struct Area {
    int x0, y0, x1, y1;
};

// The main menu's Adventure button and the chooser's first land.
constexpr int kAdventureX = 512, kAdventureY = 382;
constexpr int kChapter1X = 352, kChapter1Y = 292;
// The cut-scene's "Click or press a key to set out." (black until the map
// is loaded).
constexpr Area kSetOutHint{258, 662, 766, 686};
// The middle of the screen, where the offers stand, and the inside of a
// message box there; the view's bar along the bottom.
constexpr Area kMiddle{300, 250, 720, 450};
constexpr Area kBox{320, 345, 700, 425};
constexpr Area kBar{640, 730, 1010, 760};
// On the map as chapter 1 opens (walking to the mill does not scroll it):
// the mill, and the Greenwood's lodge.
constexpr int kMillX = 769, kMillY = 355;
constexpr int kGreenwoodX = 267, kGreenwoodY = 40;
// The offer's Enter.
constexpr int kEnterX = 427, kEnterY = 558;
// The view's bar: the board-kind button ("2D Board" or "Perspective") and Exit.
constexpr int kBoardKindX = 866, kBoardKindY = 745;
constexpr int kExitX = 955, kExitY = 744;
// The give-up question's Yes, and the failure text's OK.
constexpr int kYesX = 451, kYesY = 413;
constexpr int kOkX = 510, kOkY = 422;

std::string ReadAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The board kind every challenge view keeps, as the player's file has it.
std::string BoardKind(const std::filesystem::path &userIni)
{
    static const std::regex key(R"(\[ChessGameView\][^\[]*?ViewMode=([a-z0-9]+))");
    std::smatch found;
    const std::string text = ReadAll(userIni);
    return std::regex_search(text, found, key) ? found[1].str() : std::string();
}

class ChallengeFirstClick : public testing::Test {
protected:
    void SetUp() override
    {
        scratch::RealGame::Options options;
        // No board kind chosen yet; the intro book already read.
        options.userIni =
            "[3dSettings]\r\nmultisample=0\r\n[User]\r\nName=\"Tester\"\r\n[MainChooser]\r\nIntroSeen=1\r\n";
        if (!game_.Start(VC_GAME_PROGRAM, options)) {
            if (game_.Skipped())
                GTEST_SKIP() << "no Xvfb with XTest here";
            FAIL() << "the game did not start";
        }
        userIni_ = game_.Folder() / "run" / "res" / "User.ini";
    }

    double Difference(const Shot &a, const Shot &b, const Area &area)
    {
        int x0, y0, x1, y1;
        if (!game_.ToScreen(area.x0, area.y0, &x0, &y0) || !game_.ToScreen(area.x1, area.y1, &x1, &y1))
            return 0;
        return a.DifferenceIn(b, x0, y0, x1, y1);
    }
    // How many pixels of `area` (every second one) are light, and how many
    // near black.
    void Count(const Shot &shot, const Area &area, int *light, int *black)
    {
        *light = *black = 0;
        for (int y = area.y0; y < area.y1; y += 2)
            for (int x = area.x0; x < area.x1; x += 2) {
                const uint32_t c = game_.DesignPixel(shot, x, y);
                const int r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
                *light += r > 100 && g > 100;
                *black += r < 40 && g < 40 && b < 40;
            }
    }
    // Whether light text stands in `area`, black around it.
    bool HasTextOnBlack(const Shot &shot, const Area &area)
    {
        int light = 0, black = 0;
        Count(shot, area, &light, &black);
        const int all = ((area.x1 - area.x0 + 1) / 2) * ((area.y1 - area.y0 + 1) / 2);
        return light > 20 && black > all / 2;
    }
    // Waits until `area` stays the same for a moment; the screen then.
    Shot SettledIn(const Area &area)
    {
        Shot last = game_.Screen();
        auto since = std::chrono::steady_clock::now();
        scratch::RealGame::WaitFor(
            [&] {
                Shot now = game_.Screen();
                if (Difference(now, last, area) > 0.5) {
                    last = std::move(now);
                    since = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - since >= 400ms;
            },
            10s);
        return last;
    }
    // Waits until `area` differs from `from` (a box or dialog opened or
    // went); false when it never did.
    bool Changes(const Shot &from, const Area &area, std::chrono::milliseconds limit = 20s)
    {
        return scratch::RealGame::WaitFor([&] { return Difference(game_.Screen(), from, area) > 12; }, limit);
    }
    bool Logged(const std::string &line) const { return game_.Log().find(line) != std::string::npos; }
    bool WaitForLog(const std::string &line, std::chrono::milliseconds limit = 60s)
    {
        return scratch::RealGame::WaitFor([&] { return Logged(line); }, limit);
    }
    // Walks to a place, enters its offer, and waits until its view is up.
    void Enter(int placeX, int placeY, const std::string &challenge)
    {
        game_.Click(placeX, placeY);
        ASSERT_TRUE(WaitForLog("adventure: " + challenge + " offered")) << game_.Log();
        SettledIn(kMiddle);
        game_.Click(kEnterX, kEnterY);
        ASSERT_TRUE(WaitForLog("adventure: " + challenge + " started")) << game_.Log();
        // The board and the bar drawn, as the player sees them before his
        // first click.
        SettledIn(kBar);
        SettledIn(kMiddle);
    }
    // One click on the bar's board-kind button; true when the board kind
    // the views keep becomes `wanted`.
    bool ClickBoardKind(const std::string &wanted)
    {
        game_.Click(kBoardKindX, kBoardKindY);
        return scratch::RealGame::WaitFor([&] { return BoardKind(userIni_) == wanted; }, 10s);
    }

    scratch::RealGame game_;
    std::filesystem::path userIni_;
};

} // namespace

TEST_F(ChallengeFirstClick, TheFirstClickOnTheBarChoosesTheBoardAndTheNextChallengeOpensOnIt)
{
    // The main menu, the chooser, chapter 1.
    const Shot menu = SettledIn(kMiddle);
    game_.Click(kAdventureX, kAdventureY);
    ASSERT_TRUE(Changes(menu, kMiddle, 10s)) << "Adventure opened nothing\n" << game_.Log();
    SettledIn(kMiddle);
    game_.Click(kChapter1X, kChapter1Y);
    ASSERT_TRUE(WaitForLog("adventure: chapter 1,", 300s)) << game_.Log();

    // The cut-scene until the map is loaded; a click sets out, and the
    // farewell story at home is told; Return is its Continue.
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return HasTextOnBlack(game_.Screen(), kSetOutHint); }, 120s))
        << "the map never loaded\n"
        << game_.Log();
    const Shot cutscene = SettledIn(kMiddle);
    game_.Click(512, 600);
    ASSERT_TRUE(Changes(cutscene, kMiddle)) << "the click did not set out";
    const Shot farewell = SettledIn(kMiddle);
    game_.Key("Return");
    ASSERT_TRUE(Changes(farewell, kMiddle)) << "Return did not close the story";

    // The miller's drill: it opens on the perspective board (nothing was
    // chosen), and the first click on "2D Board" chooses the flat one.
    ASSERT_NO_FATAL_FAILURE(Enter(kMillX, kMillY, "MillersCount"));
    EXPECT_EQ(BoardKind(userIni_), "pers") << ReadAll(userIni_);
    EXPECT_TRUE(ClickBoardKind("2d")) << "the first click on \"2D Board\" did nothing\n" << ReadAll(userIni_);

    // Given up: Exit, Yes, and the failure text's OK.
    const Shot drill = SettledIn(kBox);
    game_.Click(kExitX, kExitY);
    ASSERT_TRUE(Changes(drill, kBox)) << "Exit asked nothing";
    const Shot question = SettledIn(kBox);
    game_.Click(kYesX, kYesY);
    ASSERT_TRUE(Changes(question, kBar)) << "Yes left the drill open";
    const Shot failure = SettledIn(kBox);
    game_.Click(kOkX, kOkY);
    ASSERT_TRUE(Changes(failure, kBox)) << "the failure text stayed";

    // The poachers' game opens on the flat board the player chose in the
    // drill, and its first click brings the perspective board back.
    ASSERT_NO_FATAL_FAILURE(Enter(kGreenwoodX, kGreenwoodY, "Poachers"));
    EXPECT_EQ(BoardKind(userIni_), "2d") << ReadAll(userIni_);
    EXPECT_TRUE(ClickBoardKind("pers")) << "the first click on \"Perspective\" did nothing (or the game had opened "
                                           "on the perspective board, the drill's choice forgotten)\n"
                                        << ReadAll(userIni_);
    EXPECT_TRUE(game_.Running());
}
