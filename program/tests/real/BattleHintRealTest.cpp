// A hint cut short in the adventure's battle, as a player meets it: Chapter
// 2's woodcutters through "--adventure-challenge", on the flat board, with
// real pointer events on an X server of its own (scratch::RealGame). The
// player moves his king, asks the Seer's Lantern for a hint and, while its
// engine searches, rubs the Rune of Second Thought. The takeback used to go
// to the hint's engine, which went quiet: "Finding a hint..." stayed with
// nothing searching, the player's next move reached the halted hint engine
// and the Lantern gave any number of hints. Now the position shown is the
// start again, no hint box comes, the opponent answers the next move, the
// status line says nothing, and the Lantern is not spent.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// Design pixels (1024 x 768).
struct Area {
    int x0, y0, x1, y1;
};
// The flat board, and its four upper ranks (where only black stands).
constexpr Area kBoard{192, 40, 832, 680};
constexpr Area kBlackHalf{192, 40, 832, 360};
// The centre of e1 and of e2.
constexpr int kFileE = 552, kRank1 = 640, kRank2 = 560;
// The bar's Artifacts button; the artifact window with its ring's arrows
// and the button that uses the artifact shown.
constexpr int kArtifactsX = 691, kArtifactsY = 744;
constexpr Area kArtifactWindow{0, 330, 150, 540};
constexpr int kPreviousX = 22, kNextX = 135, kUseX = 79, kRingY = 377;
// The second status line.
constexpr Area kStatus{8, 730, 316, 760};
// A row across a message box's body, over the board's middle.
constexpr int kBoxRowY = 400, kBoxRowX0 = 330, kBoxRowX1 = 700;

// A mean difference of the colour channels over an area that says it
// changed (a pawn's move over half the board is about 1).
constexpr double kChanged = 0.3;

class BattleHint : public testing::Test {
protected:
    double Difference(const Shot &a, const Shot &b, const Area &area)
    {
        return game_.DesignDifference(a, b, area.x0, area.y0, area.x1, area.y1);
    }
    // Waits until `area` differs from `from` (or, with `same`, no longer
    // does); the screen settled then.
    bool WaitForArea(const Shot &from, const Area &area, bool same, std::chrono::milliseconds limit = 20s)
    {
        return scratch::RealGame::WaitFor([&] { return (Difference(game_.Screen(), from, area) > kChanged) != same; },
                                          limit);
    }
    Shot Settled() { return game_.SettledScreen(300ms, 20s, scratch::RealGame::kBlinkTolerance); }
    // A message box stands over the board: its body is dark teal, where
    // the board's squares are wood.
    bool BoxShown(const Shot &shot)
    {
        int teal = 0, all = 0;
        for (int x = kBoxRowX0; x < kBoxRowX1; x += 10, ++all) {
            const uint32_t c = game_.DesignPixel(shot, x, kBoxRowY);
            teal += int(c & 0xff) > int((c >> 16) & 0xff) + 10;
        }
        return teal * 10 >= all * 8;
    }

    scratch::RealGame game_;
};

} // namespace

TEST_F(BattleHint, AHintCutShortByTheTakebackArtifactLeavesNothingBehind)
{
    scratch::RealGame::Options options;
    options.userIni = "[3dSettings]\r\nmultisample=0\r\n[ChessGameView]\r\nViewMode=2d\r\n";
    options.arguments = {"--adventure-challenge", "Adventure\\Chapter2.txt", "Woodcutters", "--adventure-artifacts",
                         "Lantern:3,SecondThought:3"};
    if (!game_.Start(VC_GAME_PROGRAM, options)) {
        if (game_.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] {
        return game_.Log().find("adventure challenge Woodcutters: started") != std::string::npos;
    })) << game_.Log();
    const Shot start = Settled();

    // The artifact window, turned to the Lantern (the Rune comes first).
    game_.Click(kArtifactsX, kArtifactsY);
    ASSERT_TRUE(WaitForArea(start, kArtifactWindow, false, 10s)) << "no artifact window";
    const Shot rune = Settled();
    game_.Click(kNextX, kRingY);
    ASSERT_TRUE(WaitForArea(rune, kArtifactWindow, false, 10s)) << "the ring did not turn";
    const Shot lantern = Settled();

    // Ke2, and the opponent's answer.
    game_.Drag(kFileE, kRank1, kFileE, kRank2);
    ASSERT_TRUE(WaitForArea(start, kBlackHalf, false)) << "the opponent did not answer Ke2";
    Settled();

    // The Lantern, and at once the Rune on the hint's search.
    game_.Click(kUseX, kRingY);
    game_.Click(kPreviousX, kRingY);
    game_.Click(kUseX, kRingY);
    ASSERT_TRUE(WaitForArea(start, kBoard, true)) << "the two moves were not taken back";
    Shot now = Settled();
    EXPECT_FALSE(BoxShown(now)) << "a hint box for the position taken back";

    // Ke2 again: the opponent answers it.
    game_.Drag(kFileE, kRank1, kFileE, kRank2);
    ASSERT_TRUE(WaitForArea(start, kBlackHalf, false)) << "the opponent did not answer Ke2 after the takeback";
    now = Settled();
    EXPECT_FALSE(BoxShown(now)) << "a hint box came late";
    EXPECT_LT(Difference(now, start, kStatus), kChanged)
        << "the status line still says something (\"Finding a hint...\")";

    // The Lantern is still whole: the ring turned to it shows it as before.
    game_.Click(kNextX, kRingY);
    ASSERT_TRUE(WaitForArea(lantern, kArtifactWindow, true, 10s)) << "the Lantern was spent on a hint never shown";
    EXPECT_TRUE(game_.Running()) << game_.Log();
    // Closed before a verdict: the challenge was not played (exit code 2).
    EXPECT_EQ(game_.Stop(), 2) << game_.Log();
}
