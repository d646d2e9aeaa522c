// The chapter map: loading on a test clock, what it tells its parent,
// scrolling by wheel, glide and the screen's edges, overlapping places,
// graphic events, and a map that cannot be built.

#include "adventure/map/MapControl.h"
#include "adventure/map/King.h"
#include "adventure/map/Location.h"
#include "adventure/map/MapPath.h"
#include "adventure/map/tests/MapFixture.h"
#include "display/Anim.h"
#include "display/LineDX8.h"
#include "display/RectDX8.h"
#include "scenario/Location.h"
#include "ui/controls/Slider.h"

#include <gtest/gtest.h>

namespace {

// Runs a CMapControl over a small chapter of four places, with the test in charge of clock, mouse
// and messages. Create builds the map and the king; Load then ticks WM_TIMER until the places and
// the king's animations are in, and tests that look up places or walk routes need both. Panes lie
// in screen coordinates, so tests subtract map_->Offset() to get back to the numbers of the map's
// INI. The map answers through UM_COMMAND messages, which Reports collects and clears. MapPathTest
// and MapControlFailureTest stand outside the fixture, on a harness of their own.
class MapControlTest : public ::testing::Test {
protected:
    MapControlTest()
        : h_(maptest::MapOptions("[HorizProgressSparkle]\nW=200\nH=16\n[CutsceneDlg]\nProgressX=400\n"
                                 "ProgressY=700\n"))
    {
        maptest::WriteChapterMap(h_, extraMap_);
        scenario_ = maptest::Parsed(maptest::kChapter);
    }
    ~MapControlTest() override
    {
        // The map keeps the scenario pointer given to Create (Refresh uses it without being handed
        // it again), so the map goes here, before scenario_ is destroyed as a member.
        delete map_;
        delete parent_;
    }
    CMapControl *Create()
    {
        map_ = new CMapControl(h_.Display());
        map_->SetParent(parent_);
        map_->SetId(6001);
        EXPECT_EQ(map_->Create(scenario_.get()), 1);
        return map_;
    }
    // Ticks 100 ms apart until the map has loaded; the number of ticks.
    int Load()
    {
        int ticks = 0;
        // The clock has to move before a loading tick, because a second one at the same time does
        // nothing. The limit of 1000 turns a map that does not finish into a failed check instead
        // of a hang.
        while (!map_->IsLoaded() && ticks < 1000) {
            h_.Advance(100);
            map_->ReceiveEvent({WM_TIMER, 0, 0});
            ++ticks;
        }
        h_.Pump();
        return ticks;
    }
    // The low 16 bits of lParam tell the kind of report: 0 a graphic event done, 1 a place's event
    // animations done, 2 a click, 3 the king's arrival. The high 16 bits carry the place's index
    // for 1 and 2 and the route value for 3. Clearing afterwards means a call returns what came in
    // since the last one; tests call it once after Load to drop the king's first arrival.
    std::vector<intptr_t> Reports()
    {
        h_.Pump();
        std::vector<intptr_t> out;
        for (const PaneEvent &e : parent_->Received(UM_COMMAND))
            out.push_back(e.lParam);
        parent_->events.clear();
        return out;
    }

    std::string extraMap_;
    PaneHarness h_;
    std::unique_ptr<ScenarioClass> scenario_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CMapControl *map_ = nullptr;
};

} // namespace

TEST_F(MapControlTest, LoadsOneStepPerTickAndPutsTheKingHome)
{
    Create();
    EXPECT_FALSE(map_->IsLoaded());
    ASSERT_NE(map_->ProgressBar(), nullptr);
    EXPECT_EQ(map_->ProgressBar()->X(), 400);
    // Two ticks within 100 ms of each other: the second does nothing.
    h_.Advance(100);
    map_->ReceiveEvent({WM_TIMER, 0, 0});
    map_->ReceiveEvent({WM_TIMER, 0, 0});
    EXPECT_EQ(map_->Locations().size(), 1u);
    int ticks = Load();
    // The tick sent by hand above is the + 1 on the left: 117 together, 116 of them counted by
    // Load.
    EXPECT_EQ(ticks + 1, 4 + CKing::kLoadingTotal + 1) << "four places, 112 king steps, then the end";
    EXPECT_TRUE(map_->IsLoaded());
    EXPECT_EQ(map_->ProgressBar(), nullptr);
    ASSERT_EQ(map_->Locations().size(), 4u);
    EXPECT_TRUE(map_->FindLocation("Keep")->IsVisible());
    EXPECT_FALSE(map_->FindLocation("Tower")->IsVisible()) << "beyond the reach of the start";
    ASSERT_NE(map_->FindLocation(0)->Tooltip(), nullptr) << "the roll-over text";
    // The king stands at the Keep's end of its route, and that is reported
    // as an arrival with route value 0.
    EXPECT_EQ(map_->King()->X() - map_->Offset().x, 120);
    EXPECT_EQ(map_->King()->Y() - map_->Offset().y, 140);
    EXPECT_EQ(Reports(), std::vector<intptr_t>{(0 << 16) | 3});
}

TEST_F(MapControlTest, FpsZeroGivesTheKingOneFramePerSecond)
{
    h_.Display()->AppIni()->SetValue("KingWalks", "fps", "0");
    h_.Display()->AppIni()->SetValue("KingWalks", "speed", "90");
    Create();
    EXPECT_EQ(map_->King()->GetFrameInterval(), 1000);
    EXPECT_EQ(map_->King()->GetSpeed(), 90.0);
}

TEST_F(MapControlTest, NotificationsCarryTheIndexOrTheRouteValue)
{
    Create();
    Load();
    Reports();
    map_->SendKing(0, 1, 0x12345); // only the low 16 bits travel
    map_->King()->JumpToEnd();
    // Pumping after a step delivers its messages before the next step posts more, which fixes the
    // order of the list below.
    h_.Pump();
    map_->FindLocation(2)->ReceiveEvent({WM_LBUTTONUP, 0, 0});
    h_.Pump();
    map_->PlayLocationEvents(1, 1);
    EXPECT_EQ(Reports(), (std::vector<intptr_t>{(0x2345 << 16) | 3, (2 << 16) | 2, (1 << 16) | 1}));
}

TEST_F(MapControlTest, RoutesRunForwardsAndBackwards)
{
    Create();
    Load();
    CKing *king = map_->King();
    PanePoint o = map_->Offset();
    // Empties the queue, so the sizes below count the points of this route alone.
    king->JumpToEnd();
    map_->SendKing(0, 1, 0);
    ASSERT_EQ(king->Queue().size(), 3u);
    EXPECT_EQ(king->Queue()[1].x - o.x, 200);
    EXPECT_EQ(king->Queue()[2].x - o.x, 320);
    EXPECT_EQ(map_->Route()->Count(), 3);
    king->JumpToEnd();
    map_->SendKing(1, 0, 0);
    ASSERT_EQ(king->Queue().size(), 3u);
    EXPECT_EQ(king->Queue()[0].x - o.x, 320) << "Bridge_Keep is Keep_Bridge backwards";
    EXPECT_EQ(king->Queue()[2].x - o.x, 120);
}

TEST_F(MapControlTest, WithoutARouteTheKingWalksStraightBetweenStandingPoints)
{
    Create();
    Load();
    CKing *king = map_->King();
    king->JumpToEnd();
    PanePoint o = map_->Offset();
    map_->SendKing(1, 2, 0); // Bridge to Mill: no section joins them
    ASSERT_EQ(king->Queue().size(), 2u);
    EXPECT_EQ(king->Queue()[0].x - o.x, 320) << "the Bridge stands at the end of Keep_Bridge";
    EXPECT_EQ(king->Queue()[0].y - o.y, 140);
    EXPECT_EQ(king->Queue()[1].x - o.x, 520) << "the Mill has no route: 5 pixels below its middle";
    EXPECT_EQ(king->Queue()[1].y - o.y, 235);
    EXPECT_EQ(map_->SendKing(0, 99, 7), 1) << "an unknown place gives one standing point";
}

class MillRouteTest : public MapControlTest {
protected:
    // Pt3 is an end mark with Pt4 behind it, so the same section gives two points when read
    // forwards and one when read from its far end.
    MillRouteTest() { maptest::WriteChapterMap(h_, "[Keep_Mill]\nPt1=111,133\nPt2=400,220\nPt3=-1,-1\nPt4=9,9\n"); }
};

TEST_F(MillRouteTest, TheFirstSectionOfAPlaceGivesItsStandingPointAndMinusOneEndsARoute)
{
    Create();
    Load();
    CKing *king = map_->King();
    PanePoint o = map_->Offset();
    king->JumpToEnd();
    map_->SendKing(0, 2, 0); // Keep to Mill
    ASSERT_EQ(king->Queue().size(), 2u) << "Pt3 is -1,-1: the route ends there";
    king->JumpToEnd();
    map_->SendKing(2, 0, 0); // backwards: from Pt4, which Pt3 ends at once
    ASSERT_EQ(king->Queue().size(), 1u);
    king->JumpToEnd();
    map_->SendKing(0, 3, 0); // Keep to Tower: no section joins them
    EXPECT_EQ(king->Queue()[0].x - o.x, 111) << "the section the INI finds first for Keep_ (the last made)";
    PanePoint end;
    ASSERT_EQ(map_->FindRouteEnd("Mill", &end), 1);
    // The end mark does not count here: Pt4 = 9,9 is taken, although a walk along the section
    // stops at Pt2 = 400,220.
    EXPECT_EQ(end.x - o.x, 9) << "the last point of a section ending in _Mill";
}

TEST_F(MapControlTest, SavingAnEditedRouteWritesItForwards)
{
    Create();
    Load();
    map_->SendKing(1, 0, 0); // Bridge to Keep: read backwards
    CMapPath *route = map_->Route();
    PanePoint o = map_->Offset();
    // HitTest works in screen coordinates, hence the offset; 200,150 is the route's middle point
    // and becomes 205,145.
    ASSERT_TRUE(route->HitTest({200 + o.x, 150 + o.y}));
    route->MoveSelected(5, -5);
    // Saving uses the direction walked: the points go out as Bridge_Keep in the order 320, 205,
    // 120, and Keep_Bridge is removed so that the INI does not hold two versions of one route.
    ASSERT_EQ(map_->SavePath(), 1);
    CIniFile *ini = map_->MapIni();
    EXPECT_EQ(ini->GetValue("Keep_Bridge", "Pt1"), nullptr) << "the section named the other way is gone";
    EXPECT_STREQ(ini->GetString("Bridge_Keep", "pt1", ""), "320,140");
    EXPECT_STREQ(ini->GetString("Bridge_Keep", "pt2", ""), "205,145");
    EXPECT_STREQ(ini->GetString("Bridge_Keep", "pt3", ""), "120,140");
}

TEST(MapPathTest, DeletingTheMiddlePointLeavesOneLine)
{
    PaneHarness h;
    CMapPath route(h.Display());
    route.AddPoint({10, 10});
    route.AddPoint({50, 10});
    route.AddPoint({90, 40});
    ASSERT_TRUE(route.HitTest({51, 11}));
    EXPECT_EQ(route.Marker(1)->GetX(), 48);
    route.DeleteSelected();
    ASSERT_EQ(route.Count(), 2);
    EXPECT_EQ(route.Selected(), -1);
    ASSERT_NE(route.LineTo(1), nullptr);
    EXPECT_EQ(route.LineTo(1)->GetX(), 10);
    EXPECT_EQ(route.LineTo(1)->GetEndPoint().x, 90);
    // Picking nothing unpicks; moving a picked point drags both its lines.
    EXPECT_FALSE(route.HitTest({300, 300}));
    route.AddPoint({90, 80});
    ASSERT_TRUE(route.HitTest({90, 40}));
    route.MoveSelected(0, 10);
    EXPECT_EQ(route.LineTo(1)->GetEndPoint().y, 50);
    EXPECT_EQ(route.LineTo(2)->GetY(), 50);
    route.DeleteSelected();
    // Deleting drops the selection, so the first point has to be picked before it can go. 90,80
    // then moves up to first place and must lose its line.
    route.HitTest({10, 10});
    route.DeleteSelected();
    ASSERT_EQ(route.Count(), 1);
    EXPECT_EQ(route.LineTo(0), nullptr) << "the first point has no line";
}

TEST_F(MapControlTest, ScrollingStopsAtTheBorders)
{
    Create();
    Load();
    map_->MoveBy(5000, 5000);
    EXPECT_EQ(map_->Offset().x, 0);
    EXPECT_EQ(map_->Offset().y, 0);
    PanePoint keep{map_->FindLocation(0)->X(), map_->FindLocation(0)->Y()};
    map_->MoveBy(-5000, -5000);
    // The offset runs from screen size minus map size up to 0: -1024 to 0 across and -768 to 0
    // down. Larger moves are cut at those ends.
    EXPECT_EQ(map_->Offset().x, 1024 - 2048);
    EXPECT_EQ(map_->Offset().y, 768 - 1536);
    EXPECT_EQ(map_->FindLocation(0)->X(), keep.x - 1024) << "the places move with the map";
    map_->MoveBy(-10, 0);
    EXPECT_EQ(map_->Offset().x, -1024);
    // The wheel: a sixth of the delta, sideways with Ctrl.
    map_->ReceiveEvent({WM_MOUSEWHEEL, platform::MakeLParam(0, 120), PackPoint(500, 500)});
    EXPECT_EQ(map_->Offset().y, -768 + 20);
    // 8 in the low word is the Ctrl flag and 60 in the high word the delta: 60 / 6 = 10 pixels
    // sideways.
    map_->ReceiveEvent({WM_MOUSEWHEEL, platform::MakeLParam(8, 60), PackPoint(500, 500)});
    EXPECT_EQ(map_->Offset().x, -1024 + 10);
}

class SmallMapTest : public MapControlTest {
protected:
    SmallMapTest() { maptest::WriteChapterMap(h_, "[Description]\nbackWidth=1024\nbackHeight=768\n"); }
};

TEST_F(SmallMapTest, AMapNoLargerThanTheScreenNeverScrolls)
{
    Create();
    EXPECT_EQ(map_->ScrollLimits().x, 0);
    EXPECT_EQ(map_->ScrollLimits().y, 0);
    map_->MoveBy(-40, 30);
    EXPECT_EQ(map_->Offset().x, 0);
    EXPECT_EQ(map_->Offset().y, 0);
}

TEST_F(MapControlTest, AClickOnOpenLandGlidesItToTheMiddle)
{
    Create();
    Load();
    map_->MoveBy(-300, -300);
    PanePoint start = map_->Offset();
    maptest::WriteAnim(h_, "Maps\\Ev.txt", 3, 10, 10, false);
    map_->ReceiveEvent({WM_LBUTTONDOWN, 0, PackPoint(900, 700)});
    map_->ReceiveEvent({WM_LBUTTONUP, 0, PackPoint(900, 700)});
    EXPECT_EQ(map_->PendingScroll().x, 512 - 900);
    EXPECT_EQ(map_->PendingScroll().y, 384 - 700);
    PanePoint last = start;
    int ticks = 0;
    // The clock stands still here: the glide goes by ticks, unlike loading, which waits for time
    // to pass. 19 steps of 20 make 380, and the last 8 pixels need a twentieth.
    while (map_->PendingScroll().x || map_->PendingScroll().y) {
        map_->ReceiveEvent({WM_TIMER, 0, 0});
        PanePoint now = map_->Offset();
        ASSERT_LE(std::abs(now.x - last.x), 20);
        ASSERT_LE(std::abs(now.y - last.y), 20);
        last = now;
        ++ticks;
    }
    EXPECT_EQ(ticks, 20) << "388 pixels in steps of at most 20";
    EXPECT_EQ(map_->Offset().x, start.x - 388);
    EXPECT_EQ(map_->Offset().y, start.y - 316);
}

TEST_F(MapControlTest, DraggingTheLandScrollsAndIsNoClick)
{
    Create();
    Load();
    map_->MoveBy(-300, -300);
    PanePoint start = map_->Offset();
    map_->ReceiveEvent({WM_LBUTTONDOWN, 0, PackPoint(900, 700)});
    // The land follows the pointer at once, 40 left and 10 up. Because of this move the release
    // counts as the end of a drag, and no glide is set up.
    map_->ReceiveEvent({WM_MOUSEMOVE, 0, PackPoint(860, 690)});
    map_->ReceiveEvent({WM_LBUTTONUP, 0, PackPoint(860, 690)});
    EXPECT_EQ(map_->Offset().x, start.x - 40);
    EXPECT_EQ(map_->Offset().y, start.y - 10);
    EXPECT_EQ(map_->PendingScroll().x, 0);
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr);
}

TEST_F(MapControlTest, ScreenEdgesScrollAndPickTheCursor)
{
    Create();
    Load();
    // The cursor numbers go clockwise from 1 at the top edge to 8 at the top-left corner, 0 being
    // no edge. The map moves away from the edge touched: at the left edge it shifts to the right,
    // dx = 15.
    struct Case {
        int x, y, cursor, dx, dy;
    } cases[] = {
        {500, 1, 1, 0, 15},       {1022, 1, 2, -15, 15}, {1022, 400, 3, -15, 0},
        {1022, 766, 4, -15, -15}, {500, 766, 5, 0, -15}, {1, 766, 6, 15, -15},
        {1, 400, 7, 15, 0},       {1, 1, 8, 15, 15},     {500, 400, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Whatever the offset was, x lands between -1024 and -600 here and between -724 and -300
        // after the next line, where y is between -568 and -200. A step of 15 is then not cut by
        // the borders.
        map_->MoveBy(-600, -400); // room on every side
        map_->MoveBy(300, 200);
        PanePoint before = map_->Offset();
        h_.SetSystemCursor(c.x, c.y);
        map_->UpdateScrollCursor();
        EXPECT_EQ(map_->ScrollCursor(), c.cursor) << c.x << "," << c.y;
        EXPECT_EQ(map_->Offset().x - before.x, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(map_->Offset().y - before.y, c.dy) << c.x << "," << c.y;
    }
}

TEST_F(MapControlTest, TheLowerOfTwoOverlappingPlacesTakesTheMouse)
{
    Create();
    Load();
    Reports();
    CLocation *mill = map_->FindLocation("Mill"), *tower = map_->FindLocation("Tower");
    mill->Show(1);
    tower->Show(1);
    PanePoint o = map_->Offset();
    map_->ReceiveEvent({WM_LBUTTONUP, 0, PackPoint(530 + o.x, 225 + o.y)}); // both pictures are there
    EXPECT_EQ(Reports(), std::vector<intptr_t>{(3 << 16) | 2}) << "Tower, lower down, is drawn over the Mill";
    tower->Show(0);
    map_->ReceiveEvent({WM_LBUTTONUP, 0, PackPoint(530 + o.x, 225 + o.y)});
    EXPECT_EQ(Reports(), std::vector<intptr_t>{(2 << 16) | 2});
}

TEST_F(MapControlTest, RefreshShowsWhatTheScenarioShowsAndResetBringsBackTheFog)
{
    Create();
    Load();
    CLocation *tower = map_->FindLocation("Tower");
    // 60 updates 60 ms apart are more than the 51 steps the fade from 255 takes.
    for (int i = 0; i < 60; ++i) {
        tower->Show(1); // as if revealed, its fog fades away
        h_.Advance(60);
        tower->Update();
    }
    ASSERT_EQ(tower->Fog(), nullptr);
    map_->SetNoFog(1);
    map_->Refresh(1);
    EXPECT_FALSE(tower->IsVisible()) << "reset clears the no-fog switch";
    EXPECT_NE(tower->Fog(), nullptr);
    // Tower was beyond reach from the start; entering places 1 and 2 changes that in the scenario,
    // and the map learns of it at the next Refresh.
    scenario_->EnterLocation(1);
    scenario_->EnterLocation(2);
    EXPECT_EQ(map_->Refresh(0), 4);
    EXPECT_TRUE(tower->IsVisible());
}

TEST_F(MapControlTest, GraphicEventsReportWhenDoneAndALoopingOneCountsAfterOnePass)
{
    maptest::WriteAnim(h_, "Maps\\Once.txt", 3, 10, 10, false);
    maptest::WriteAnim(h_, "Maps\\Loop.txt", 3, 10, 10, true);
    maptest::WriteChapterMap(h_, "[Once]\nfilename=Once.txt\nx=50\ny=60\n[Loop]\nfilename=Loop.txt\n[NoFile]\n"
                                 "x=1\n");
    Create();
    Load();
    Reports();
    // NoFile has a section without a filename, and Missing has no section: both must return 0 and
    // leave nothing pending, or a caller would wait for a report that does not come.
    EXPECT_EQ(map_->PlayGraphicEvent("NoFile", 1), 0);
    EXPECT_EQ(map_->PlayGraphicEvent("Missing", 1), 0);
    EXPECT_FALSE(map_->IsGraphicEventPending());
    ASSERT_EQ(map_->PlayGraphicEvent("Loop", 1), 1);
    EXPECT_TRUE(map_->IsGraphicEventPending());
    for (int i = 0; i < 10 && map_->IsGraphicEventPending(); ++i) {
        h_.Advance(100);
        map_->ReceiveEvent({WM_TIMER, 0, 0});
    }
    EXPECT_FALSE(map_->IsGraphicEventPending()) << "a looping event is done after one full play";
    EXPECT_EQ(Reports(), std::vector<intptr_t>{0});
    // Replayed after a restore: its last frame at once, and no report.
    ASSERT_EQ(map_->PlayGraphicEvent("Once", 0), 1);
    CAnim *once = map_->GraphicEvents().back();
    EXPECT_EQ(once->GetFrame(), 2);
    EXPECT_EQ(once->GetX(), 50 + map_->Offset().x);
    EXPECT_FALSE(map_->IsGraphicEventPending());
    h_.Advance(500);
    map_->ReceiveEvent({WM_TIMER, 0, 0});
    EXPECT_TRUE(Reports().empty());
}

TEST(MapControlFailureTest, AMapWithoutItsIniShowsNothingAndSaysSo)
{
    PaneHarness h(maptest::MapOptions());
    auto scenario = maptest::Parsed(maptest::kChapter);
    CRecordingPane parent(h.Display());
    CMapControl map(h.Display());
    map.SetParent(&parent);
    EXPECT_EQ(map.Create(scenario.get()), 0);
    EXPECT_NE(h.Log().find("CMapControl::Create - failed to load script file"), std::string::npos);
    EXPECT_EQ(map.King(), nullptr);
    // Timer, clicks and drawing go on reaching a map whose Create failed; without king or places
    // they must do nothing, and not even a click may be reported.
    for (int i = 0; i < 20; ++i) {
        h.Advance(100);
        map.ReceiveEvent({WM_TIMER, 0, 0});
        map.ReceiveEvent({WM_LBUTTONUP, 0, PackPoint(10, 10)});
        map.Draw(DisplayRect{});
    }
    EXPECT_FALSE(map.IsLoaded());
    EXPECT_EQ(map.SendKing(0, 1, 0), 0);
    EXPECT_EQ(map.PlayGraphicEvent("Any", 1), 0);
    map.UpdateScrollCursor();
    h.Pump();
    EXPECT_TRUE(parent.events.empty());
    // No map file named at all.
    auto nameless = maptest::Parsed("[Scenario]\nStart=A\n[Location]\nNickname=A\n");
    CMapControl other(h.Display());
    EXPECT_EQ(other.Create(nameless.get()), 0);
    EXPECT_NE(h.Log().find("failed to find map ini file name"), std::string::npos);
}

TEST_F(MapControlTest, TheMapFollowsTheWalkingKingAndGlidesThePlaceHeReachesIntoView)
{
    // Slow enough that the walk lasts while the map scrolls after him: Keep to Mill is about 411
    // pixels, over 10 seconds at 40 pixels a second.
    h_.Display()->AppIni()->SetValue("KingWalks", "speed", "40");
    Create();
    Load();
    map_->SetViewBottom(600); // a frame along the bottom
    CKing *king = map_->King();
    king->JumpToEnd();
    // The king stands at the Keep, far outside the screen.
    map_->MoveBy(-5000, -5000);
    ASSERT_LT(king->X(), 0);
    map_->SendKing(0, 2, 5);
    bool inZone = false;
    int ticks = 0;
    // The queue is checked as well as the state, since he takes his first point at an update and
    // is still idle right after SendKing.
    for (; ticks < 1000 && (king->GetState() == CKing::kWalking || !king->Queue().empty()); ++ticks) {
        h_.Advance(40);
        // The king moves before the map's tick, so the zone is tested after the map has had its
        // chance to follow.
        king->Update();
        map_->ReceiveEvent({WM_TIMER, 0, 0});
        const bool now = king->X() >= CMapControl::kFollowMarginX && king->X() <= 1024 - CMapControl::kFollowMarginX &&
                         king->Y() >= CMapControl::kFollowMarginTop &&
                         king->Y() <= 600 - CMapControl::kFollowMarginBottom;
        ASSERT_TRUE(now || !inZone) << "once caught up the king stays in the middle, tick " << ticks;
        inZone = inZone || now;
    }
    ASSERT_LT(ticks, 1000);
    EXPECT_TRUE(inZone) << "the map caught up with the king while he walked";
    // The place reached glides whole into the part above the frame.
    map_->MoveBy(-5000, -5000);
    map_->ShowLocation(2);
    EXPECT_TRUE(map_->PendingScroll().x || map_->PendingScroll().y);
    for (int i = 0; i < 200 && (map_->PendingScroll().x || map_->PendingScroll().y); ++i)
        map_->ReceiveEvent({WM_TIMER, 0, 0});
    CLocation *mill = map_->FindLocation(2);
    EXPECT_GE(mill->Y(), CMapControl::kViewMargin);
    EXPECT_LE(mill->Bottom(), 600 - CMapControl::kViewMargin);
    EXPECT_GE(mill->X(), CMapControl::kViewMargin);
    EXPECT_LE(mill->Right(), 1024 - CMapControl::kViewMargin);
    // A place in sight stays where it is.
    map_->ShowLocation(2);
    EXPECT_EQ(map_->PendingScroll().x, 0);
    EXPECT_EQ(map_->PendingScroll().y, 0);
    // At the map's edge the limits win: the Keep near the top-left corner
    // asks for a scroll the map cannot make.
    map_->MoveBy(5000, 5000);
    // With the offset at 0, showing -50 would take a positive offset, which the borders do not
    // allow.
    EXPECT_EQ(map_->ScrollToShow({-50, -50, 10, 10}).x, 0);
    EXPECT_EQ(map_->ScrollToShow({-50, -50, 10, 10}).y, 0);
}
