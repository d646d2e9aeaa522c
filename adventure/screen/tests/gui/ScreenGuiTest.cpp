// The adventure screen on chapter 1 with the real device under Xvfb, its
// pixels probed: the cut-scene over the loading map, the map with the frame
// once it is closed, an offer on arrival, and the high scores with a land
// won.
//
// VC_SCREEN_LOOK=<folder> also saves the frames the tests look at there.

#include "adventure/map/FrameControl.h"
#include "adventure/map/MapControl.h"
#include "adventure/map/StoreDialog.h"
#include "adventure/screen/AcceptDlg.h"
#include "adventure/screen/CutsceneDlg.h"
#include "adventure/screen/ScenarioView.h"
#include "adventure/screen/ScoresDlg.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/PngWriter.h"
#include "platform/Window.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/testing/GameWindow.h"
#include "ui/testing/InjectedInput.h"
#include "ui/testing/ScratchGameFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

struct Colour {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

// Each test gets its own scratch game folder, window and display from SetUp. The helpers then go
// in order: Open makes the view, LoadMap waits for its map, Frame draws and keeps the pixels, and
// At reads them.
class ScreenGuiTest : public ::testing::Test, protected scratch::InjectedInput {
protected:
    void SetUp() override
    {
        // GoogleTest still calls TearDown after a skip, so everything below may be null or empty
        // there.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        root_ = scratch::MakeTempGameFolder("screen");
        // The wrapper is needed because a fatal assertion inside OpenGameWindow returns from that
        // function alone. The settings name the player and mark land 1 as completed, which the
        // high score test relies on.
        ASSERT_NO_FATAL_FAILURE(scratch::OpenGameWindow(
            root_, "[3dSettings]\nmultisample=0\n[User]\nName=\"Tester\"\n[LandCompleted]\n1=1\n", "screen", pump_,
            window_, display_, ClockServices()));
        // Clicks and ticks go to this display, so it has to exist first.
        InjectInto(display_.get());
        parent_ = std::make_unique<CPane>(display_.get());
    }
    void TearDown() override
    {
        // The view is null when a test never called Open. Otherwise the display lets go of it
        // before it is deleted, and both happen while the parent pane and the display are still
        // alive.
        if (view_) {
            display_->RemovePane(view_);
            delete view_;
        }
        parent_.reset();
        scratch::CloseGameWindow(root_, window_, display_);
    }
    void Open()
    {
        // The script's path comes from the game's own settings, key 1 of [Chapters], joined to the
        // base folder.
        const std::string script =
            display_->AppBaseDirectory() + "\\" + display_->AppIni()->GetString("Chapters", "1", "");
        view_ = static_cast<CScenarioView *>(CScenarioView::Make(display_.get(), parent_.get(), script.c_str(), 1, ""));
        ASSERT_NE(view_, nullptr);
        // A missing map prints the log, which is where the reason would be found.
        ASSERT_NE(view_->Map(), nullptr) << Log();
    }
    void LoadMap()
    {
        // The wait is bounded at 400 ticks of 100, so a map that never loads fails the assertion
        // below and doesn't hang the suite.
        for (int i = 0; i < 400 && !view_->Map()->IsLoaded(); ++i)
            Tick(100);
        ASSERT_TRUE(view_->Map()->IsLoaded());
        Tick(20);
    }
    std::string Log() const { return scratch::ReadFile(root_ / "log.txt"); }
    // Draws one frame and copies it into rgba_, where At finds it. The picture is saved only when
    // the caller names it and VC_SCREEN_LOOK is set.
    void Frame(const char *look = nullptr)
    {
        display_->Render();
        ASSERT_TRUE(display_->Device()->Device()->ReadBackBuffer(rgba_, &width_, &height_));
        if (const char *folder = std::getenv("VC_SCREEN_LOOK"); folder && look)
            platform::WritePng(std::string(folder) + "/" + look + ".png", rgba_, width_, height_, true);
    }
    // Reads the last frame taken, so Frame must have run and the point must lie inside it. Rows
    // are packed with four bytes a pixel: at a width of 1024, At(40, 700) starts at byte (700 *
    // 1024 + 40) * 4 = 2867360.
    Colour At(int x, int y) const
    {
        const uint8_t *p = &rgba_[(size_t(y) * width_ + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The king walks as he is drawn.
    void WalkTo(int index)
    {
        // Sends the view the map's own command, with the location in the upper 16 bits and 2 in
        // the lower: location 5 gives 5 * 65536 + 2 = 327682.
        view_->ReceiveEvent({UM_COMMAND, CScenarioView::kMapId, intptr_t((index << 16) | 2)});
        for (int i = 0; i < 3000 && view_->CurrentLocation() != index; ++i) {
            Tick(41);
            // Ticks alone would not move him, so every fourth one is followed by a drawn frame.
            if (i % 4 == 0)
                Frame();
        }
        ASSERT_EQ(view_->CurrentLocation(), index);
    }

    fs::path root_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    std::unique_ptr<CPane> parent_;
    // Owned by the fixture although it is a plain pointer: TearDown deletes it.
    CScenarioView *view_ = nullptr;
    std::vector<uint8_t> rgba_;
    int width_ = 0, height_ = 0;
};

} // namespace

TEST_F(ScreenGuiTest, TheCutsceneCoversTheLoadingMapThenTheMapAndFrameShow)
{
    Open();
    ASSERT_NE(view_->CutsceneDialog(), nullptr);
    Tick(100);
    Frame("cutscene_loading");
    // The chapter's picture in the middle of a dark page.
    EXPECT_LT(At(40, 700).Sum(), 3 * 40);
    // The limit of 120 on the sum is an average of 40 a channel: the page must stay below it and
    // the picture must rise above it.
    EXPECT_GT(At(512, 200).Sum(), 3 * 40);
    // The hint stays hidden until the map is loaded, so it is checked on both sides of LoadMap.
    EXPECT_FALSE(view_->CutsceneDialog()->GetControl(CCutsceneDlg::kHintId)->IsVisible());
    LoadMap();
    EXPECT_TRUE(view_->CutsceneDialog()->GetControl(CCutsceneDlg::kHintId)->IsVisible());
    Frame("cutscene_ready");
    auto *text = view_->CutsceneDialog()->GetControlAs<CDlgTextPane>(CCutsceneDlg::kTextId);
    EXPECT_EQ(text->FullText(), CDisplay::GetString(IDS_INTRO_TITLE));
    // With the map ready, one click closes the cut-scene and the dialog pointer goes back to null.
    Click(512, 400);
    EXPECT_EQ(view_->CutsceneDialog(), nullptr);
    for (int i = 0; i < 40; ++i)
        Tick(60);
    Frame("map_and_frame");
    // The land, and the frame's painted border along the bottom.
    EXPECT_GT(At(40, 700).Sum(), 3 * 20);
    // Two distant points must differ, which a screen filled with one colour would fail.
    EXPECT_NE(At(512, 300).Sum(), At(40, 700).Sum());
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
}

TEST_F(ScreenGuiTest, TheFarewellThenAnOfferAboveTheFrameAndTheChallengesOwnView)
{
    Open();
    LoadMap();
    Click(512, 400);
    // The chapter opens with the farewell at home, told at once.
    for (int i = 0; i < 20; ++i)
        Tick(40);
    Frame("farewell");
    CAcceptDlg *story = view_->AcceptDialog();
    ASSERT_NE(story, nullptr);
    // The farewell and the miller's offer use the same dialog class; the id tells a notice from an
    // offer that can be accepted.
    EXPECT_EQ(story->Id(), CScenarioView::kNoticeId);
    // The notice may reach at most 40 pixels below the frame's top edge.
    EXPECT_LE(story->Bottom(), view_->Frame()->Y() + 40);
    story->ReceiveEvent({UM_COMMAND, 1, 1});
    Pump();
    // The gold is there once the notice has been answered and the queue pumped.
    EXPECT_EQ(view_->Scenario()->GetPlayerInventory().gold, 60);

    // The miller's offer, and the drill it starts.
    view_->ShowQuestLog(1);
    LocationClass *mill = view_->Scenario()->FindLocation("Millbrook");
    ASSERT_NE(mill, nullptr);
    // The walk ends on arrival, and the ticks after it give the offer time to come up.
    WalkTo(mill->GetIndex());
    for (int i = 0; i < 20; ++i)
        Tick(40);
    Frame("offer");
    CAcceptDlg *offer = view_->AcceptDialog();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->Id(), CScenarioView::kAcceptId);
    offer->ReceiveEvent({UM_COMMAND, 1, 1});
    Pump();
    // Accepting the offer puts the drill in as the running view, with the map's view still alive
    // beneath it.
    CPane *drill = view_->RunningView();
    ASSERT_NE(drill, nullptr) << Log();
    EXPECT_EQ(drill->Id(), CScenarioView::kDrillViewId);
    for (int i = 0; i < 30; ++i)
        Tick(40);
    Frame("drill");
    // Given up: back on the map, the failure told.
    display_->Queue().Post(view_, CScenarioView::kDrillViewId, 0, 0);
    // The message is only queued by Post; pumping delivers it, and the running view is gone
    // afterwards.
    Pump();
    EXPECT_EQ(view_->RunningView(), nullptr);
    Tick(40);
    Frame("after_drill");
    EXPECT_NE(CRootPane::Of(display_.get())->MessageBoxPane(), nullptr);
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
}

TEST_F(ScreenGuiTest, TheMarketOpensOverTheMapAndAPawnIsBought)
{
    Open();
    LoadMap();
    Click(512, 400);
    ASSERT_NE(view_->AcceptDialog(), nullptr);
    view_->AcceptDialog()->ReceiveEvent({UM_COMMAND, 1, 1}); // the farewell: 60 crowns, four pawns
    Pump();
    // The links are opened first and the distances then worked out again from where the king
    // stands, so that the walk to the market uses the opened roads.
    view_->Scenario()->OpenAllLinks();
    LocationClass *market = view_->Scenario()->FindLocation("Tollmarket");
    ASSERT_NE(market, nullptr);
    view_->Scenario()->ComputeDistancesFrom(view_->CurrentLocation());
    WalkTo(market->GetIndex());
    ASSERT_NE(view_->AcceptDialog(), nullptr);
    // The same dialog serves here too, so the offer mode is what shows that a store is being
    // offered.
    EXPECT_EQ(view_->OfferMode(), CScenarioView::kStoreOffered);
    view_->AcceptDialog()->ReceiveEvent({UM_COMMAND, 1, 1});
    Pump();
    CStoreDialog *store = view_->StoreDialog();
    ASSERT_NE(store, nullptr);
    EXPECT_LE(store->Y() + store->Height(), view_->Frame()->Y())
        << "the store stands above the frame, which stays seen";
    EXPECT_GE(store->Y(), 0);
    // A pawn from the shelf, then Buy.
    InventoryClass &inventory = view_->Scenario()->GetPlayerInventory();
    // Both counts are copied before buying, since the inventory is held by reference and changes
    // with the purchase.
    const int gold = inventory.gold, pawns = inventory.retinue[6];
    int pawnId = 0;
    // Looks for the shelf button of a plain pawn: side 0, item 6, neither decoration nor exchange.
    // The id stays 0 if there is none, which the assertion below catches.
    for (const CDialog::ControlNode &node : store->Controls())
        if (auto *item = dynamic_cast<CStoreItemButton *>(node.control);
            item && item->side == 0 && item->item == 6 && !item->decoration && !item->exchange)
            pawnId = item->Id();
    ASSERT_NE(pawnId, 0);
    // The first command picks the item by its button's id, and the second, with id 1, buys it.
    store->ReceiveEvent({UM_COMMAND, pawnId, 1});
    store->ReceiveEvent({UM_COMMAND, 1, 1});
    for (int i = 0; i < 20; ++i)
        Tick(40);
    Frame("store");
    EXPECT_EQ(inventory.retinue[6], pawns + 1);
    // The price isn't fixed here; the gold just has to go down.
    EXPECT_LT(inventory.gold, gold);
    // The frame under the store counts the new pawn at once.
    EXPECT_TRUE(view_->Frame()->IsVisible());
    EXPECT_STREQ(view_->Frame()->CountText(CFrameControl::kPawnCount), std::to_string(pawns + 1).c_str());
    // Leaving settles the store; the frame counts the new pawn.
    store->ReceiveEvent({UM_COMMAND, 2, 1});
    Pump();
    EXPECT_EQ(view_->StoreDialog(), nullptr);
    EXPECT_EQ(view_->RunningView(), nullptr);
    EXPECT_STREQ(view_->Frame()->CountText(CFrameControl::kPawnCount), std::to_string(pawns + 1).c_str());
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
}

TEST_F(ScreenGuiTest, TheHighScoresShowTheTableAndTheBannerOfALandWon)
{
    // The table is written before the dialog is made, so that it is there to be read. Commas part
    // the fields, so the one inside the second name is written as %2C.
    std::ofstream(root_ / "res" / "ChapterScores.ini")
        << "[Scores]\nLines=2\nLine1=\"Tester\",03/14/26,1,412\nLine2=\"Ann%2C Queen\",01/02/26,1,388\n";
    // No scenario view is opened in this test, so the dialog stands on the bare parent pane.
    auto *dialog = static_cast<CScoresDlg *>(CScoresDlg::Make(display_.get(), parent_.get(), 5090));
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 30; ++i)
        Tick(40);
    Frame("scores");
    // The chooser is hidden meanwhile: the dialog's backdrop fills the
    // screen around it, where the bare clear colour showed before.
    for (const Colour &c : {At(6, 6), At(1018, 400)}) // the clear colour is 0, 0, 64
        EXPECT_GT(c.r, 20) << c.r << "," << c.g << "," << c.b;
    // One avatar for the one land the settings mark as completed.
    EXPECT_EQ(dialog->AvatarCount(), 1);
    EXPECT_EQ(dialog->Entries().size(), 2u);
    // TearDown knows nothing of this dialog, so the test removes and deletes it while the display
    // still lives.
    display_->RemovePane(dialog);
    delete dialog;
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
}
