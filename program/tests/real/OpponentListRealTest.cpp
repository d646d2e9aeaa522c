// The New Game dialog's opponent list through the real window (real X
// pointer and wheel, scratch::RealGame): wheeled to its end, the list shows
// its last name at the bottom with the thumb at the end of the track, so
// neither the down arrow nor a click on the track below the thumb's place
// scrolls it any further.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Design positions, from the layouts of res/Interface: the black player's
// panel's edit button (drawn once the view stands); "Game" at the foot of
// the bar and its "New Game..." item; the new-game dialog (630 x 340,
// centred at 197, 214) with the black opponent's drop list at (426, 110),
// 146 wide, that opens to 8 rows of 22 with its scroll bar (16 wide, 5
// from its right edge; arrows 16 high) beside them.
constexpr int kEditX = 968, kEditY = 50;
constexpr int kGameMenuX = 45, kGameMenuY = 642;
constexpr int kNewGameItemX = 188, kNewGameItemY = 644;
constexpr int kListX = 197 + 426, kListY = 214 + 110, kListW = 146, kListH = 8 * 22;
constexpr int kBarX = kListX + kListW - 16 - 5;
constexpr int kDownArrowX = kBarX + 8, kDownArrowY = kListY + kListH - 8;
// Where the thumb stands when the list is at its end: just above the arrow.
constexpr int kTrackEndY = kListY + kListH - 16 - 4;
// The rows, left of the bar (the drawn cursor stays on the bar).
constexpr int kRowsX0 = kListX + 2, kRowsX1 = kBarX - 2, kRowsY0 = kListY + 2, kRowsY1 = kListY + kListH - 2;

using Shot = scratch::RealGame::Shot;

} // namespace

TEST(OpponentListReal, WheeledToItsEndTheListGoesNoFurther)
{
    scratch::RealGame game;
    scratch::RealGame::Options options;
    options.arguments = {"--launch", "5603"};
    if (!game.Start(VC_GAME_PROGRAM, options)) {
        if (game.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return game.DesignPixel(game.Screen(), kEditX, kEditY) != 0; }, 30s));
    game.SettledScreen(500ms);
    // The dialog's edit field blinks its caret.
    auto settled = [&](std::chrono::milliseconds calm) {
        return game.SettledScreen(calm, 20s, scratch::RealGame::kBlinkTolerance);
    };
    auto rowsDiffer = [&](const Shot &a, const Shot &b) {
        return game.DesignDifference(a, b, kRowsX0, kRowsY0, kRowsX1, kRowsY1);
    };

    game.Click(kGameMenuX, kGameMenuY);
    settled(400ms);
    game.Click(kNewGameItemX, kNewGameItemY);
    settled(400ms);
    game.Click(kListX + kListW / 2, kListY + 11);
    const Shot opened = settled(300ms);

    // The wheel, turned towards the player far more notches than there are
    // names, then the pointer onto the down arrow.
    game.MoveTo(kListX + kListW / 3, kListY + kListH / 2);
    for (int notch = 0; notch < 40; ++notch) {
        game.Press(5);
        game.Release(5);
    }
    game.MoveTo(kDownArrowX, kDownArrowY);
    const Shot atEnd = settled(300ms);
    ASSERT_GT(rowsDiffer(opened, atEnd), 1.0) << "the wheel did not scroll the list";

    for (int press = 0; press < 3; ++press)
        game.Click(kDownArrowX, kDownArrowY);
    const Shot afterArrow = settled(300ms);
    EXPECT_LT(rowsDiffer(atEnd, afterArrow), 0.2) << "the down arrow scrolled past the last name";

    // On the thumb when it stands at the end; below it, a page further.
    game.Click(kDownArrowX, kTrackEndY);
    const Shot afterTrack = settled(300ms);
    EXPECT_LT(rowsDiffer(atEnd, afterTrack), 0.2) << "the thumb was not at the end of its track";
    EXPECT_EQ(game.Log().find("[ERROR]"), std::string::npos) << game.Log();
}
