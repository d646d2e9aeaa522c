// Going back through the moves of a game against Pip (Ostrel itself) on the
// flat board, with real X input into the game's window: one click on the
// move list's back button after Pip's answer holds the game (the status
// line says "Going through the moves", Pip plays nothing from the earlier
// position and both clocks stand) until the list goes forward to the end,
// where the player's clock runs again. A Quick Hint left by the back button
// while it searches draws no arrow and leaves no "Finding a hint..."; at the
// end of the list the game goes on and Pip answers the next move.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// The main menu's "Play the Computer"; the bar's "Game" menu and its Quick Hint.
constexpr int kPlayX = 512, kPlayY = 318;
constexpr int kGameMenuX = 45, kGameMenuY = 642;
constexpr int kItemX = 188, kQuickHintY = 314;
// The flat board without the Move Info window (design pixels): its squares'
// centres, the whole board and the halves of either side.
constexpr int kFileAX = 231, kFileDX = 471, kFileGX = 711, kFileHX = 791, kRank1Y = 641, kRank2Y = 561, kRank3Y = 481,
              kRank4Y = 401;
constexpr int kBoardX0 = 191, kBoardY0 = 40, kBoardX1 = 833, kBoardY1 = 681, kBoardMidY = 360;
// The move list at the right: its rows, and its back, forward and end buttons.
constexpr int kListX0 = 870, kListY0 = 216, kListX1 = 996, kListY1 = 440;
constexpr int kBackX = 912, kForwardX = 940, kEndX = 968, kNavY = 462;
// Where the pointer rests after a click: bare wood, no tooltip.
constexpr int kRestX = 930, kRestY = 640;
// The time left on the clocks of the player's panel (left) and Pip's (right).
constexpr int kClockY0 = 128, kClockY1 = 156;
constexpr int kPlayerClockX0 = 80, kPlayerClockX1 = 140, kPipClockX0 = 944, kPipClockX1 = 1004;
// The bar's two status lines: who is to move, and what else is so.
constexpr int kStatusX0 = 12, kStatusX1 = 312;
constexpr int kWhoY0 = 726, kWhoY1 = 746, kWhatY0 = 746, kWhatY1 = 764;

class GoingThroughRealTest : public ::testing::Test {
protected:
    // How wide the white text of a status line is, in screen pixels (0: none).
    int TextWidth(const Shot &shot, int designY0, int designY1)
    {
        int x0, y0, x1, y1;
        if (!game_.ToScreen(kStatusX0, designY0, &x0, &y0) || !game_.ToScreen(kStatusX1, designY1, &x1, &y1))
            return 0;
        int left = x1, right = x0 - 1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = shot.At(x, y);
                if ((c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) > 180 && (c & 0xFF) > 180) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        return right >= left ? right - left + 1 : 0;
    }
    bool Same(const Shot &a, const Shot &b, int x0, int y0, int x1, int y1)
    {
        return game_.DesignDifference(a, b, x0, y0, x1, y1) < 1.0;
    }
    bool SameBoard(const Shot &a, const Shot &b) { return Same(a, b, kBoardX0, kBoardY0, kBoardX1, kBoardY1); }
    bool SameList(const Shot &a, const Shot &b) { return Same(a, b, kListX0, kListY0, kListX1, kListY1); }
    bool SameWhat(const Shot &a, const Shot &b) { return Same(a, b, kStatusX0, kWhatY0, kStatusX1, kWhatY1); }
    // Anything the game shows of its state differs from `shot`: the board,
    // the move list, either clock or the status lines.
    bool AnythingMoved(const Shot &shot)
    {
        const Shot now = game_.Screen();
        return !SameBoard(now, shot) || !SameList(now, shot) ||
               game_.DesignDifference(now, shot, kPlayerClockX0, kClockY0, kPlayerClockX1, kClockY1) > 0 ||
               game_.DesignDifference(now, shot, kPipClockX0, kClockY0, kPipClockX1, kClockY1) > 0 ||
               !Same(now, shot, kStatusX0, kWhoY0, kStatusX1, kWhatY1);
    }
    bool PlayerClockRuns(const Shot &shot, std::chrono::milliseconds limit = 5s)
    {
        return scratch::RealGame::WaitFor(
            [&] {
                return game_.DesignDifference(game_.Screen(), shot, kPlayerClockX0, kClockY0, kPlayerClockX1,
                                              kClockY1) > 0;
            },
            limit);
    }
    // Pip answered the player's move: the game rests with the player to
    // move, and Pip's half of the board differs from `before` (his answer
    // moved a piece from there).
    bool WaitForAnswerTo(const Shot &before, std::chrono::seconds limit = 30s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            const Shot shot = game_.SettledScreen();
            if (Same(shot, start_, kStatusX0, kWhoY0, kStatusX1, kWhoY1) &&
                !Same(shot, before, kBoardX0, kBoardY0, kBoardX1, kBoardMidY))
                return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    // A click on the move list's button at `x`, the pointer then left where
    // it shows nothing; the screen once the board changed and came to rest.
    Shot Navigate(int x, const Shot &before)
    {
        game_.Click(x, kNavY);
        game_.MoveTo(kRestX, kRestY);
        scratch::RealGame::WaitFor([&] { return !SameBoard(game_.Screen(), before); }, 10s);
        return game_.SettledScreen();
    }
    // A piece dragged, the pointer then left where it shows nothing.
    void Drag(int x0, int y0, int x1, int y1)
    {
        game_.Drag(x0, y0, x1, y1);
        game_.MoveTo(kRestX, kRestY);
    }
    std::string Why() { return "\nlog:\n" + game_.Log(); }

    scratch::RealGame game_;
    Shot start_;
};

} // namespace

TEST_F(GoingThroughRealTest, BackInTheMoveListHoldsTheGameAndEndsAHintUntilTheEndIsShownAgain)
{
    scratch::RealGame::Options options;
    // Pip has a minute for the game: out of his book he answers in a second
    // or two, so a search he was wrongly left to would show soon.
    options.userIni = "[User]\nName=Player\n[3dSettings]\nmultisample=1\n"
                      "[SinglePlayerGameView]\nViewMode=2d\nTCType=3\nTCFischer=5,3,1,0\n"
                      "WhitePlayer=\"Player\",Avatar9,Grandmaster,0\nBlackPlayer=\"Pip\",Avatar1,Pip,1\n";
    if (!game_.Start(VC_GAME_PROGRAM, options)) {
        if (game_.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    ASSERT_TRUE(
        scratch::RealGame::WaitFor([&] { return game_.DesignPixel(game_.Screen(), kPlayX, kPlayY - 20) != 0; }));
    const Shot menu = game_.SettledScreen();
    game_.Click(kPlayX, kPlayY);
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return !SameBoard(game_.Screen(), menu); }, 20s))
        << "no game came" << Why();
    // The view comes in before its bar has written the status line.
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] {
        start_ = game_.SettledScreen();
        return TextWidth(start_, kWhoY0, kWhoY1) > 20;
    })) << "the status line does not say who is to move"
        << Why();
    // "Player to move" measures the status font: "Going through the moves"
    // is more than half as wide again, every other notice is narrower.
    const int playerToMove = TextWidth(start_, kWhoY0, kWhoY1);
    ASSERT_EQ(TextWidth(start_, kWhatY0, kWhatY1), 0) << "a fresh game says only who is to move";

    // 1.h4 and 2.Rh3: a game out of every opening book, so that a hint
    // asked there searches (a book move would answer at once).
    Drag(kFileHX, kRank2Y, kFileHX, kRank4Y);
    ASSERT_TRUE(WaitForAnswerTo(start_)) << "1.h4 was not answered" << Why();
    const Shot first = game_.SettledScreen();
    ASSERT_FALSE(SameBoard(first, start_)) << "1.h4 was not played";
    Drag(kFileHX, kRank1Y, kFileHX, kRank3Y);
    ASSERT_TRUE(WaitForAnswerTo(first)) << "2.Rh3 was not answered" << Why();
    const Shot answered = game_.SettledScreen();

    // One step back: the position after 2.Rh3, Pip's answer grey in the list.
    const Shot held = Navigate(kBackX, answered);
    EXPECT_FALSE(SameBoard(held, answered)) << "Pip's answer is still shown";
    EXPECT_FALSE(SameBoard(held, first)) << "2.Rh3 is not shown";
    const int what = TextWidth(held, kWhatY0, kWhatY1);
    EXPECT_GT(what * 2, playerToMove * 3) << "the status line does not say \"Going through the moves\" (" << what
                                          << " against " << playerToMove << " pixels of \"Player to move\")";
    // Nothing goes on: Pip plays no move from here, the list keeps its
    // moves, and neither clock counts.
    EXPECT_FALSE(scratch::RealGame::WaitFor([&] { return AnythingMoved(held); }, 4s))
        << "the game went on behind the end of its moves" << Why();

    // Forward to the end: the game as it was, and the player's clock runs.
    const Shot again = Navigate(kForwardX, held);
    EXPECT_TRUE(SameBoard(again, answered)) << "forward did not show Pip's answer";
    EXPECT_TRUE(SameList(again, answered)) << "the move list changed";
    EXPECT_EQ(TextWidth(again, kWhatY0, kWhatY1), 0) << "at the end the status line still holds the game";
    EXPECT_TRUE(PlayerClockRuns(again)) << "at the end of the moves the player's clock stands";

    // Quick Hint, and back as soon as the search shows ("Finding a
    // hint...", a second or so before its arrow would come).
    game_.Click(kGameMenuX, kGameMenuY);
    game_.SettledScreen(300ms, 20s, scratch::RealGame::kBlinkTolerance);
    game_.Click(kItemX, kQuickHintY);
    game_.MoveTo(kRestX, kRestY);
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return TextWidth(game_.Screen(), kWhatY0, kWhatY1) > 0; }, 10s))
        << "Quick Hint did not search" << Why();
    const Shot hintHeld = Navigate(kBackX, again);
    EXPECT_TRUE(SameBoard(hintHeld, held)) << "the board is not the position after 2.Rh3 (a hint arrow?)";
    EXPECT_TRUE(SameWhat(hintHeld, held)) << "the status line does not say \"Going through the moves\"";
    EXPECT_FALSE(scratch::RealGame::WaitFor([&] { return AnythingMoved(hintHeld); }, 4s))
        << "the hint went on (an arrow, \"Finding a hint...\") or the game did" << Why();

    // The end of the list: the game goes on without the hint.
    const Shot end = Navigate(kEndX, hintHeld);
    EXPECT_TRUE(PlayerClockRuns(end)) << "at the end of the moves the player's clock stands";
    const Shot going = game_.SettledScreen(300ms, 20s, scratch::RealGame::kBlinkTolerance);
    EXPECT_TRUE(SameBoard(going, answered)) << "the board is not the game's end (a hint arrow?)";
    EXPECT_TRUE(SameList(going, answered)) << "the move list changed";
    EXPECT_EQ(TextWidth(going, kWhatY0, kWhatY1), 0) << "the status line still says something (a hint search?)";

    // The player's third move: d2-d4, or a2-a3 where Pip stands in the way
    // (a knight on d4 or d3, a bishop on a3), or g2-g3.
    bool played = false;
    for (int fileX : {kFileDX, kFileAX, kFileGX}) {
        const int toY = fileX == kFileDX ? kRank4Y : kRank3Y;
        Drag(fileX, kRank2Y, fileX, toY);
        // A refused move differs only until the screen has caught up with
        // the drag (a frame late under load): the board at rest decides.
        played = scratch::RealGame::WaitFor([&] { return !SameBoard(game_.Screen(), going); }, 3s) &&
                 !SameBoard(game_.SettledScreen(), going);
        if (played)
            break;
    }
    ASSERT_TRUE(played) << "no third move was played" << Why();
    ASSERT_TRUE(WaitForAnswerTo(going)) << "the third move was not answered" << Why();
    EXPECT_TRUE(game_.Running());
}
