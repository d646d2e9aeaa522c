// A placement puzzle played by hand through "--adventure-challenge" (no
// list of squares): the developer starts one challenge and plays it with the
// mouse. Real pointer events on an X server of its own (scratch::RealGame)
// pick the palette's pieces, set them on the flat board and hand the board
// in; the program ends with the puzzle's verdict. Before the main menu was
// put away under the challenge, the first click into the palette brought
// the menu to the front and the puzzle could not be played.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The flat board (design pixels): a8's corner, and a square's side.
constexpr int kBoardLeft = 192, kBoardTop = 40, kSquare = 80;
// The palette at its first place: its white and black columns, a piece's
// row (king 0 ... pawn 5), and its accept button.
constexpr int kWhiteColumnX = 45, kBlackColumnX = 113;
constexpr int kFirstRowY = 123, kRowStep = 60;
constexpr int kAcceptX = 43, kAcceptY = 609;

struct ByHand {
    const char *name;
    const char *script;
    const char *challenge;
    // "a8" sets the palette's tool on a8; "Qa8" (white) or "kg8" (black)
    // takes that piece from the palette first.
    std::vector<std::string> steps;
};

const ByHand kCases[] = {
    // One piece allowed: the palette already holds it, the player clicks it anyway.
    {"QueensDance", "Adventure\\Chapter1.txt", "StoneRing", {"Qa8", "e7", "h6", "f5", "c4", "g3", "b2", "d1"}},
    // A board to match: a piece of each colour and kind from the palette.
    {"BoardToMatch",
     "Adventure\\Chapter3.txt",
     "CockleBeds",
     {"kg8", "pf7", "g7", "h7", "Rd8", "Kg1", "Pf2", "g2", "h2"}},
};

void PrintTo(const ByHand &c, std::ostream *os) { *os << c.name; }

class ChallengeByHand : public testing::TestWithParam<ByHand> {};

} // namespace

TEST_P(ChallengeByHand, ThePaletteAndTheBoardTakeTheClicksUntilTheVerdictEndsTheProgram)
{
    const ByHand &c = GetParam();
    scratch::RealGame game;
    scratch::RealGame::Options options;
    options.userIni = "[3dSettings]\r\nmultisample=0\r\n[PuzzleView]\r\nViewMode=2d\r\n";
    options.arguments = {"--adventure-challenge", c.script, c.challenge, "--adventure-hold", "300"};
    if (!game.Start(VC_GAME_PROGRAM, options)) {
        if (game.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    const std::string started = std::string("adventure challenge ") + c.challenge + ": started";
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return game.Log().find(started) != std::string::npos; }))
        << game.Log();
    // The board is drawn before the first click goes in.
    game.SettledScreen();

    for (const std::string &step : c.steps) {
        const std::string square = step.size() == 3 ? step.substr(1) : step;
        if (step.size() == 3) {
            const int row = int(std::string("KQRBNP").find(char(std::toupper(static_cast<unsigned char>(step[0])))));
            ASSERT_GE(row, 0) << step;
            game.Click(std::isupper(static_cast<unsigned char>(step[0])) ? kWhiteColumnX : kBlackColumnX,
                       kFirstRowY + row * kRowStep);
        }
        game.Click(kBoardLeft + (square[0] - 'a') * kSquare + kSquare / 2,
                   kBoardTop + ('8' - square[1]) * kSquare + kSquare / 2);
    }
    game.Click(kAcceptX, kAcceptY);

    const std::string passed = std::string("adventure challenge ") + c.challenge + ": passed";
    EXPECT_TRUE(scratch::RealGame::WaitFor([&] { return !game.Running(); }, 20s)) << game.Log();
    EXPECT_NE(game.Log().find(passed), std::string::npos) << game.Log();
    EXPECT_EQ(game.Stop(), 0) << game.Log();
}

INSTANTIATE_TEST_SUITE_P(Puzzles, ChallengeByHand, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ByHand> &info) { return std::string(info.param.name); });
