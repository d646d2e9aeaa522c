// The adventure as a player meets it: `--adventure 1` on an X server without
// a window manager, driven by real pointer and key events
// (scratch::RealGame). The map never stands still (water, smoke, fog), so
// every wait here looks at one part of the screen only.

#include "ui/testing/RealGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace std::chrono_literals;

namespace {

using Shot = scratch::RealGame::Shot;

// A rectangle of design pixels (1024 x 768).
struct Area {
    int x0, y0, x1, y1;
};

// The cut-scene's "Click or press a key to set out." (shown once the map is
// loaded; black until then).
constexpr Area kSetOutHint{258, 662, 766, 686};
// The middle of the screen: the farewell story, the file dialog.
constexpr Area kMiddle{300, 250, 720, 450};
// The frame's Options button and the menu it opens above it.
constexpr int kOptionsX = 867, kOptionsY = 744;
constexpr Area kOptionsMenu{780, 600, 960, 680};
constexpr int kSaveRowX = 885, kSaveRowY = 614; // "Save the adventure"
// The file dialog's OK.
constexpr int kSaveOkX = 569, kSaveOkY = 559;
// Where the box "Saving your adventure..." stands.
constexpr Area kSavingBox{310, 340, 715, 430};
// The king at Hearthford, and Millbrook Mill across the fields.
constexpr Area kKingAtHome{347, 421, 377, 489};
constexpr int kMillX = 769, kMillY = 355;

class AdventureGame : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        game_ = std::make_unique<scratch::RealGame>();
        scratch::RealGame::Options options;
        options.userIni = "[3dSettings]\r\nmultisample=0\r\n[User]\r\nName=\"Tester\"\r\n"
                          "[MainChooser]\r\nIntroSeen=1\r\n[ChessGameView]\r\nViewMode=2d\r\n";
        options.arguments = {"--adventure", "1"};
        if (!game_->Start(VC_GAME_PROGRAM, options)) {
            skipped_ = game_->Skipped();
            failed_ = !skipped_;
        }
    }
    static void TearDownTestSuite() { game_.reset(); }
    void SetUp() override
    {
        if (skipped_)
            GTEST_SKIP() << "no Xvfb with XTest here";
        ASSERT_FALSE(failed_) << "the game did not start";
    }

    // The mean colour difference of two screens over a design area.
    static double Difference(const Shot &a, const Shot &b, const Area &area)
    {
        int x0, y0, x1, y1;
        if (!game_->ToScreen(area.x0, area.y0, &x0, &y0) || !game_->ToScreen(area.x1, area.y1, &x1, &y1))
            return 0;
        return a.DifferenceIn(b, x0, y0, x1, y1);
    }
    // Whether light text stands in a dark `area`.
    static bool HasText(const Shot &shot, const Area &area)
    {
        int light = 0;
        for (int y = area.y0; y < area.y1; y += 2)
            for (int x = area.x0; x < area.x1; x += 2) {
                const uint32_t c = game_->DesignPixel(shot, x, y);
                light += ((c >> 16) & 0xff) > 100 && ((c >> 8) & 0xff) > 100;
            }
        return light > 20;
    }
    // Waits until `area` differs from `from` by more than `threshold` (or,
    // when `same`, by less); the screen then.
    static bool WaitForArea(const Shot &from, const Area &area, bool same, Shot *now,
                            std::chrono::milliseconds limit = 20s, double threshold = 12)
    {
        return scratch::RealGame::WaitFor(
            [&] {
                *now = game_->Screen();
                return (Difference(*now, from, area) > threshold) != same;
            },
            limit);
    }
    // Waits until `area` stays the same for `calm`; the screen then.
    static Shot SettledIn(const Area &area, std::chrono::milliseconds calm = 300ms)
    {
        Shot last = game_->Screen();
        auto since = std::chrono::steady_clock::now();
        scratch::RealGame::WaitFor(
            [&] {
                Shot now = game_->Screen();
                if (Difference(now, last, area) > 0.5) {
                    last = std::move(now);
                    since = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - since >= calm;
            },
            10s);
        return last;
    }

    static std::unique_ptr<scratch::RealGame> game_;
    static bool skipped_, failed_;
};

std::unique_ptr<scratch::RealGame> AdventureGame::game_;
bool AdventureGame::skipped_ = false;
bool AdventureGame::failed_ = false;

// Saving through Options: the box "Saving your adventure..." closes by
// itself, and the next click on the map walks the king.
TEST_F(AdventureGame, TheSavingBoxClosesAndTheNextMapClickWalksTheKing)
{
    // The cut-scene, until the map is loaded and it asks for a key.
    ASSERT_TRUE(scratch::RealGame::WaitFor([] { return HasText(game_->Screen(), kSetOutHint); }, 120s))
        << "the map never loaded\n"
        << game_->Log();
    Shot now;
    const Shot cutscene = SettledIn(kMiddle);
    game_->Click(512, 600);

    // The farewell story over the map; Return is its Continue.
    ASSERT_TRUE(WaitForArea(cutscene, kMiddle, false, &now)) << "the click did not set out";
    const Shot farewell = SettledIn(kMiddle);
    game_->Key("Return");
    ASSERT_TRUE(WaitForArea(farewell, kMiddle, false, &now)) << "Return did not close the story";
    const Shot map = SettledIn(kSavingBox, 500ms);

    // Options, "Save the adventure".
    game_->Click(kOptionsX, kOptionsY);
    ASSERT_TRUE(WaitForArea(map, kOptionsMenu, false, &now, 5s)) << "Options opened no menu";
    SettledIn(kOptionsMenu);
    game_->Click(kSaveRowX, kSaveRowY);
    ASSERT_TRUE(WaitForArea(map, kMiddle, false, &now, 5s)) << "no file dialog";
    SettledIn(kMiddle);

    // The suggested name replaced by one typed, then OK.
    for (int i = 0; i < 12; ++i)
        game_->Key("BackSpace");
    for (const char *key : {"j", "o", "u", "r", "n", "e", "y"})
        game_->Key(key);
    game_->Click(kSaveOkX, kSaveOkY);
    const std::filesystem::path saved = game_->Folder() / "run" / "Saved Games" / "journey.vcg";
    ASSERT_TRUE(scratch::RealGame::WaitFor([&] { return std::filesystem::exists(saved); }, 10s)) << "nothing saved\n"
                                                                                                 << game_->Log();

    // The box says so, and goes by itself (two seconds).
    ASSERT_TRUE(WaitForArea(map, kSavingBox, false, &now, 5s)) << "no box while saving";
    EXPECT_TRUE(WaitForArea(map, kSavingBox, true, &now, 8s, 6)) << "the box \"Saving your adventure...\" stayed";

    // The map answers: the king leaves home for the mill (standing, he
    // sways by less than 8).
    const Shot before = game_->Screen();
    game_->Click(kMillX, kMillY);
    EXPECT_TRUE(WaitForArea(before, kKingAtHome, false, &now, 10s, 15))
        << "the click on the mill did not walk the king";
    EXPECT_TRUE(game_->Running());
    EXPECT_EQ(game_->Log().find("[ERROR]"), std::string::npos) << game_->Log();
}

} // namespace
