// The move list on the flat board through the real window (real X pointer
// and wheel, scratch::RealGame): a game of 41 moves loaded from a file with
// Game → Load, its end shown with ⏭ and then wheeled. The thumb stands at
// the end of its track exactly while the last move stands at the bottom of
// the list: after ⏭, after the wheel turned back to the end, and not after
// three notches up, which move the thumb with the rows.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// The Game of the Century: 41 moves, the last "41. Kc1 Rc2#".
constexpr const char *kGame = R"([Event "Rosenwald Memorial"]
[Site "New York"]
[Date "1956.10.17"]
[White "Donald Byrne"]
[Black "Robert James Fischer"]
[Result "0-1"]

1. Nf3 Nf6 2. c4 g6 3. Nc3 Bg7 4. d4 O-O 5. Bf4 d5 6. Qb3 dxc4 7. Qxc4 c6
8. e4 Nbd7 9. Rd1 Nb6 10. Qc5 Bg4 11. Bg5 Na4 12. Qa3 Nxc3 13. bxc3 Nxe4
14. Bxe7 Qb6 15. Bc4 Nxc3 16. Bc5 Rfe8+ 17. Kf1 Be6 18. Bxb6 Bxc4+ 19. Kg1 Ne2+
20. Kf1 Nxd4+ 21. Kg1 Ne2+ 22. Kf1 Nc3+ 23. Kg1 axb6 24. Qb4 Ra4 25. Qxb6 Nxd1
26. h3 Rxa2 27. Kh2 Nxf2 28. Re1 Rxe1 29. Qd8+ Bf8 30. Nxe1 Bd5 31. Nf3 Ne4
32. Qb8 b5 33. h4 h5 34. Ne5 Kg7 35. Kg1 Bc5+ 36. Kf1 Ng3+ 37. Ke1 Bb4+
38. Kd1 Bb3+ 39. Kc1 Ne2+ 40. Kb1 Nc3+ 41. Kc1 Rc2# 0-1
)";

// Design positions, from the layouts of res/Interface: the main menu's
// "Play the Computer"; the bar's board-style button (the flat board from the
// perspective one); "Game" and its "Load" item; the Load dialog's first
// file row, below ".." (the list of "Saved Games" at 266, 212 shows its
// rows of 22 from 14 below its top).
constexpr int kPlayX = 512, kPlayY = 318;
constexpr int kBoardStyleX = 867, kBarY = 744;
constexpr int kGameMenuX = 45, kGameMenuY = 642;
constexpr int kLoadItemX = 189, kLoadItemY = 583;
constexpr int kFileRowX = 400, kFileRowY = 212 + 14 + 22 + 11;
// The move list window (864, 184): its rows (the list at 6, 32, 134 x 226,
// twelve rows of 18), its slider's track (138, 48, 16 x 194) and its ⏭
// button (92, 266, 23 x 23).
constexpr int kRowsX0 = 872, kRowsY0 = 218, kRowsX1 = 998, kRowsY1 = 440;
constexpr int kTrackX0 = 1003, kTrackY0 = 232, kTrackX1 = 1017, kTrackY1 = 426;
constexpr int kEndX = 967, kEndY = 461;
// The thumb (18 high) at either end of the track.
constexpr int kThumb = 18;

} // namespace

TEST(MoveListReal, TheThumbIsAtItsEndExactlyWhenTheLastMoveIsAtTheBottom)
{
    scratch::RealGame game;
    if (!game.Start(VC_GAME_PROGRAM)) {
        if (game.Skipped())
            GTEST_SKIP() << "no Xvfb with XTest here";
        FAIL() << "the game did not start";
    }
    {
        const std::filesystem::path saved = game.Folder() / "run" / "Saved Games";
        std::filesystem::create_directories(saved);
        std::ofstream(saved / "Famous.pgn", std::ios::binary) << kGame;
    }
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return game.DesignPixel(game.Screen(), kPlayX, kPlayY - 20) != 0; }));
    // The player panels' clocks count their seconds.
    auto settled = [&](std::chrono::milliseconds calm = 400ms) {
        return game.SettledScreen(calm, 20s, scratch::RealGame::kBlinkTolerance);
    };
    const Shot menu = settled();
    game.Click(kPlayX, kPlayY);
    ASSERT_TRUE(scratch::RealGame::WaitFor(
        [&] { return game.DesignDifference(game.Screen(), menu, 200, 150, 820, 600) > 10; }, 20s))
        << "no game came";
    settled();
    game.Click(kBoardStyleX, kBarY);
    settled(600ms);

    game.Click(kGameMenuX, kGameMenuY);
    settled();
    game.MoveTo(kLoadItemX, kLoadItemY);
    settled();
    game.Click(kLoadItemX, kLoadItemY);
    settled();
    game.Click(kFileRowX, kFileRowY);
    game.Click(kFileRowX, kFileRowY);
    const Shot loaded = settled(600ms);

    auto rows = [&](const Shot &a, const Shot &b) {
        return game.DesignDifference(a, b, kRowsX0, kRowsY0, kRowsX1, kRowsY1);
    };
    auto trackTop = [&](const Shot &a, const Shot &b) {
        return game.DesignDifference(a, b, kTrackX0, kTrackY0, kTrackX1, kTrackY0 + kThumb);
    };
    auto trackBottom = [&](const Shot &a, const Shot &b) {
        return game.DesignDifference(a, b, kTrackX0, kTrackY1 - kThumb, kTrackX1, kTrackY1);
    };

    // ⏭: the last move at the bottom, the thumb gone from the top of the
    // track to its end.
    game.Click(kEndX, kEndY);
    game.MoveTo(kRowsX0 + 40, kRowsY0 + 100);
    const Shot atEnd = settled();
    ASSERT_GT(rows(loaded, atEnd), 1.0) << "⏭ did not scroll the moves";
    EXPECT_GT(trackTop(loaded, atEnd), 5.0) << "the thumb stayed at the top";
    EXPECT_GT(trackBottom(loaded, atEnd), 5.0) << "the thumb did not reach the end of its track";

    // Three notches up: the rows and the thumb leave the end together.
    for (int notch = 0; notch < 3; ++notch) {
        game.Press(4);
        game.Release(4);
    }
    const Shot up = settled();
    EXPECT_GT(rows(atEnd, up), 1.0) << "the wheel did not scroll the moves";
    EXPECT_LT(trackBottom(loaded, up), 1.0) << "the thumb stayed at the end with the last move gone";

    // Far more notches down than there are rows: back at the end, no further.
    for (int notch = 0; notch < 40; ++notch) {
        game.Press(5);
        game.Release(5);
    }
    const Shot down = settled();
    EXPECT_LT(rows(atEnd, down), 0.2) << "the wheel scrolled past the last move";
    EXPECT_LT(game.DesignDifference(atEnd, down, kTrackX0, kTrackY0, kTrackX1, kTrackY1), 0.2)
        << "the thumb is not where ⏭ put it";
    EXPECT_EQ(game.Log().find("[ERROR]"), std::string::npos) << game.Log();
}
