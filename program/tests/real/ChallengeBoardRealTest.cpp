// A problem for Black, played as a player plays it: the view opens on the
// perspective board turned so that Black stands at the bottom, the first
// click on "2D Board" brings the flat board (turned too) and is kept as the
// board kind of every challenge, and the solution dragged on the turned
// flat board passes. Real pointer events on an X server of its own
// (scratch::RealGame). The first click on the button once did nothing,
// every challenge opened on the perspective board whatever the player had
// chosen, and a problem for Black was shown with White at the bottom.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace std::chrono_literals;

namespace {

// The bar's "2D Board" button (design pixels).
constexpr int kBoardStyleX = 866, kBoardStyleY = 745;
// The flat board of the problem view: h1's corner when Black is at the
// bottom, and a square's side.
constexpr int kFlatLeft = 288, kFlatTop = 124, kFlatSquare = 56;

std::string ReadAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The centre of a square on the flat board turned for Black.
void TurnedSquare(const char *square, int *x, int *y)
{
    *x = kFlatLeft + ('h' - square[0]) * kFlatSquare + kFlatSquare / 2;
    *y = kFlatTop + (square[1] - '1') * kFlatSquare + kFlatSquare / 2;
}

} // namespace

TEST(ChallengeBoardReal, AProblemForBlackIsTurnedAndTheFirstClickChoosesTheFlatBoardForGood)
{
    scratch::RealGame game;
    scratch::RealGame::Options options;
    options.userIni = "[3dSettings]\r\nmultisample=0\r\n";
    options.arguments = {"--adventure-challenge", "Adventure\\Chapter8.txt", "BellRinger", "--adventure-hold", "300"};
    if (!game.Start(VC_GAME_PROGRAM, options)) {
        if (game.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] {
        return game.Log().find("adventure challenge BellRinger: started") != std::string::npos;
    })) << game.Log();
    game.SettledScreen();
    const std::filesystem::path userIni = game.Folder() / "run" / "res" / "User.ini";
    // The perspective board, turned: the view says so in the player's file.
    EXPECT_NE(ReadAll(userIni).find("WhiteOnTop=1"), std::string::npos) << ReadAll(userIni);

    // The first click of the player.
    game.Click(kBoardStyleX, kBoardStyleY);
    EXPECT_TRUE(scratch::RealGame::WaitFor(
        [&] {
            return ReadAll(userIni).find("[ChessGameView]\r\nViewMode=2d") != std::string::npos ||
                   ReadAll(userIni).find("[ChessGameView]\nViewMode=2d") != std::string::npos;
        },
        10s))
        << ReadAll(userIni);
    game.SettledScreen();

    // Rd2 on the flat board with Black at the bottom.
    int x = 0, y = 0;
    TurnedSquare("d8", &x, &y);
    game.MoveTo(x, y);
    game.Press();
    TurnedSquare("d5", &x, &y);
    game.MoveTo(x, y);
    TurnedSquare("d2", &x, &y);
    game.MoveTo(x, y);
    game.Release();
    EXPECT_TRUE(scratch::RealGame::WaitFor(
        [&] { return game.Log().find("adventure challenge BellRinger: passed") != std::string::npos; }, 20s))
        << game.Log();
}
