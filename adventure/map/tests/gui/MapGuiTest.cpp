// Chapter 1's map on the real device under Xvfb, its pixels probed: a
// place and its highlighted picture, the fog lifted after a visit, the
// king at the end of a walk standing on the road; and the program's
// --adventure-map switch with a dumped frame.
//
// VC_MAP_LOOK=<folder> also saves the frames the tests look at there.

#include "adventure/map/King.h"
#include "adventure/map/Location.h"
#include "adventure/map/MapControl.h"
#include "adventure/map/MapTestScreen.h"
#include "adventure/map/StoreDialog.h"
#include "app/AppLog.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/PngWriter.h"
#include "platform/Window.h"
#include "platform/process/ChildProcess.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "ui/RootPane.h"
#include "ui/testing/GameWindow.h"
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

class MapGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        root_ = scratch::MakeTempGameFolder("map");
        RootPaneServices services;
        services.tickCount = [this] { return now_; };
        services.cursorInClient = [this](int *x, int *y) {
            *x = cursor_.x, *y = cursor_.y;
            return true;
        };
        ASSERT_NO_FATAL_FAILURE(scratch::OpenGameWindow(root_, "[3dSettings]\nmultisample=0\n[User]\nName=Tester\n",
                                                        "map", pump_, window_, display_, services));
        screen_ = CMapTestScreen::Start(display_.get(), "1");
        ASSERT_NE(screen_, nullptr) << Log();
        map_ = screen_->Map();
        for (int i = 0; i < 400 && !map_->IsLoaded(); ++i)
            Tick(100);
        ASSERT_TRUE(map_->IsLoaded());
        // The fog over the places in sight fades away.
        for (int i = 0; i < 60; ++i)
            Tick(60);
    }
    void TearDown() override
    {
        screen_.reset();
        scratch::CloseGameWindow(root_, window_, display_);
    }
    std::string Log() const { return scratch::ReadFile(root_ / "log.txt"); }
    // One tick `ms` after the last, its notifications delivered.
    void Tick(uint32_t ms)
    {
        now_ += ms;
        PaneEvent tick{WM_TIMER, intptr_t(now_), 0};
        screen_->ReceiveEvent(tick);
        while (display_->Queue().Size())
            display_->Queue().Dispatch();
    }
    void Mouse(int message, PanePoint p)
    {
        cursor_ = p;
        PaneEvent event{message, 0, PackPoint(p.x, p.y)};
        display_->ReceiveEvent(&event);
        while (display_->Queue().Size())
            display_->Queue().Dispatch();
    }
    void Frame(const char *look = nullptr)
    {
        display_->Render();
        ASSERT_TRUE(display_->Device()->Device()->ReadBackBuffer(rgba_, &width_, &height_));
        if (const char *folder = std::getenv("VC_MAP_LOOK"); folder && look)
            platform::WritePng(std::string(folder) + "/" + look + ".png", rgba_, width_, height_, true);
    }
    Colour At(int x, int y) const
    {
        const uint8_t *p = &rgba_[(size_t(y) * width_ + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // A point of the place's own picture (not its clear corners), in its
    // upper half, where the king does not stand.
    PanePoint PointOn(CLocation *place)
    {
        for (int y = place->Y() + 4; y < place->Y() + place->Height() / 2; ++y)
            for (int x = place->X() + place->Width() / 3; x < place->Right(); ++x)
                if (place->HitTest(x, y))
                    return {x, y};
        ADD_FAILURE() << "no painted pixel on " << place->Name();
        return {};
    }

    fs::path root_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    std::unique_ptr<CMapTestScreen> screen_;
    CMapControl *map_ = nullptr;
    std::vector<uint8_t> rgba_;
    int width_ = 0, height_ = 0;
    uint32_t now_ = 1000;
    PanePoint cursor_{512, 384};
};

} // namespace

TEST_F(MapGuiTest, APlaceShowsItsHighlightedPictureUnderThePointer)
{
    CLocation *home = map_->FindLocation("Hearthford");
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->IsVisible());
    // How bright the place's own pixels are on the screen, on average.
    auto brightness = [&] {
        long sum = 0, count = 0;
        for (int y = home->Y(); y < home->Bottom(); ++y)
            for (int x = home->X(); x < home->Right(); ++x)
                if (home->HitTest(x, y)) {
                    sum += At(x, y).Sum();
                    ++count;
                }
        return count ? sum / count : 0;
    };
    Frame("map_start");
    long plain = brightness();
    PanePoint pointer{-1, -1};
    for (int y = home->Y(); y < home->Bottom() && pointer.x < 0; ++y)
        for (int x = home->X(); x < home->Right() && pointer.x < 0; ++x)
            if (home->HitTest(x, y))
                pointer = {x, y};
    Mouse(WM_MOUSEMOVE, pointer);
    EXPECT_TRUE(home->IsHovered());
    Frame("map_hover");
    EXPECT_GT(brightness(), plain + 12) << "the highlighted picture is brighter";
    Mouse(WM_MOUSEMOVE, {pointer.x, 20});
    EXPECT_FALSE(home->IsHovered());
    Frame();
    EXPECT_LT(std::abs(brightness() - plain), 4) << "and goes when the pointer does";
}

TEST_F(MapGuiTest, TheFogLiftsAfterAVisit)
{
    CLocation *inn = map_->FindLocation("Crossroads");
    ASSERT_NE(inn, nullptr);
    ASSERT_FALSE(inn->IsVisible()) << "too far from home at the start";
    ASSERT_NE(inn->Fog(), nullptr);
    DisplayRect r = inn->FogRect();
    PanePoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ASSERT_TRUE(p.x > 0 && p.y > 0 && p.x < 1024 && p.y < 700) << "in sight";
    Frame("fog_before");
    Colour fogged = At(p.x, p.y);
    EXPECT_GT(fogged.Sum(), 3 * 180) << "white mist over the place";
    ASSERT_TRUE(screen_->Travel(1)); // to the mill, from where the inn is in sight
    for (int i = 0; i < 2000 && screen_->Destination() >= 0; ++i) {
        Tick(41);
        if (i % 10 == 0)
            Frame(); // the king walks as he is drawn
    }
    ASSERT_EQ(screen_->Destination(), -1) << "arrived";
    EXPECT_TRUE(inn->IsVisible());
    for (int i = 0; i < 60; ++i)
        Tick(60);
    EXPECT_EQ(inn->Fog(), nullptr);
    Frame("fog_after");
    EXPECT_LT(At(p.x, p.y).Sum(), fogged.Sum() - 90) << "the land and the inn show through";
}

TEST_F(MapGuiTest, TheKingEndsHisWalkOnTheRoad)
{
    CKing *king = map_->King();
    const char *section = "Hearthford_Millbrook";
    CIniFile *ini = map_->MapIni();
    int n = ini->CountKeys(section);
    ASSERT_GT(n, 2);
    std::string last = "Pt" + std::to_string(n);
    PanePoint end{ini->GetIntN(section, last.c_str(), 0, 0) + map_->Offset().x,
                  ini->GetIntN(section, last.c_str(), 1, 0) + map_->Offset().y};
    // The land alone under the route's end: the places and the king hidden.
    for (CLocation *place : map_->Locations())
        place->Show(0);
    king->Show(0);
    Frame("land_only");
    Colour ground = At(end.x, end.y);
    EXPECT_GT(ground.r, ground.g) << "the route ends on the road, not on grass";
    EXPECT_GT(ground.r, ground.b + 25);
    map_->Refresh(0);
    king->Show(1);
    Frame();
    Colour body = At(end.x, end.y - 20);
    ASSERT_TRUE(screen_->Travel(1));
    int ticks = 0;
    while (screen_->Destination() >= 0 && ticks < 3000) {
        Tick(41);
        ++ticks;
        if (ticks % 10 == 0)
            Frame(); // the king updates as he is drawn
    }
    EXPECT_EQ(king->X(), end.x);
    EXPECT_EQ(king->Y(), end.y);
    EXPECT_EQ(king->GetState(), CKing::kIdle);
    Frame("king_arrived");
    Colour now = At(end.x, end.y - 20);
    EXPECT_GT(std::abs(now.Sum() - body.Sum()), 50) << "the king stands there now";
}

TEST_F(MapGuiTest, TheStoreOpensAtItsPlace)
{
    screen_->OpenStore();
    ASSERT_NE(screen_->Store(), nullptr);
    for (int i = 0; i < 40; ++i) {
        Tick(50);
        Frame(); // the dialog fades in as it is drawn
    }
    Frame("store");
    EXPECT_EQ(screen_->Scenario()->GetCurrentLocation()->GetNickname(), std::string("Tollmarket"));
    EXPECT_GE(screen_->Store()->VendorSlots(), 4);
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
    auto *item = screen_->Store()->ItemButton(CStoreDialog::kFirstItemId);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->CurrentPicture(), nullptr) << "the ware's picture";
}

TEST(MapSwitchTest, TheProgramShowsAChaptersMapAndItsFrame)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
    const fs::path dir = scratch::MakeGameFolder("mapswitch", "run");
    scratch::LinkAllGameData(dir / "run" / "res");
    const std::vector<std::string> args = {"--adventure-map",         "1", "--frames", "1000", "--dump-frame",
                                           (dir / "map.png").string()};
    EXPECT_EQ(scratch::RunGame(scratch::GameChildOptions(VC_GAME_PROGRAM, dir, args, ""), std::chrono::seconds(120)),
              0);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadPng((dir / "map.png").string(), rgba, &w, &h));
    ASSERT_EQ(w, 1024);
    // The frame's brass at the bottom left, land above it.
    int bright = 0;
    for (int x = 0; x < 1024; x += 8)
        bright += rgba[(size_t(300) * w + x) * 4 + 1] > 60;
    EXPECT_GT(bright, 100) << "the land is drawn";
    const std::string text = scratch::ReadFile(dir / "log.txt");
    EXPECT_EQ(text.find("[ERROR]"), std::string::npos) << text;
    fs::remove_all(dir);
}

// The map's ambient animations (smoke, banners, birds, the standing king)
// change a few small parts of the picture at a time: only those parts are
// drawn again, and the back buffer then holds exactly the picture a whole
// frame draws.
TEST_F(MapGuiTest, AFrameDrawnInPartsIsTheWholeFrame)
{
    Frame();
    const long screen = long(width_) * height_;
    int parts = 0, compared = 0;
    long drawn = 0;
    for (int i = 0; i < 300 && compared < 4; ++i) {
        Tick(40);
        display_->Render();
        if (display_->LastFrameSkipped() || display_->LastDrawnArea() >= screen)
            continue;
        ++parts;
        drawn += display_->LastDrawnArea();
        std::vector<uint8_t> shown;
        int w = 0, h = 0;
        ASSERT_TRUE(display_->Device()->Device()->ReadBackBuffer(shown, &w, &h));
        const platform::FrameRecord before = display_->PresentedFrame();
        // The same frame again, drawn whole.
        display_->SetDrawChangesOnly(false);
        display_->SetSkipUnchangedFrames(false);
        Frame();
        display_->SetSkipUnchangedFrames(true);
        display_->SetDrawChangesOnly(true);
        if (!(display_->PresentedFrame() == before))
            continue; // something moved in between: not the same frame
        ++compared;
        size_t apart = 0;
        for (size_t p = 0; p + 3 < shown.size() && shown.size() == rgba_.size(); p += 4)
            apart += shown[p] != rgba_[p] || shown[p + 1] != rgba_[p + 1] || shown[p + 2] != rgba_[p + 2];
        EXPECT_EQ(shown.size(), rgba_.size());
        EXPECT_EQ(apart, 0u) << "frame " << i;
    }
    EXPECT_GT(compared, 0) << "the map's animations drew parts of frames";
    ASSERT_GT(parts, 0);
    EXPECT_LT(drawn / parts, screen / 8) << "a frame of the resting map draws a small part of the screen";
}
