// A place of the map: its pictures and their check, hover, clicks, the
// event animations' report, and the fog's number, drift and fade.

#include "adventure/map/Location.h"
#include "adventure/map/FrameControl.h"
#include "adventure/map/tests/MapFixture.h"
#include "display/PictureDX8.h"
#include "ui/TextPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/PicturePane.h"

#include <gtest/gtest.h>

namespace {

// Builds one CLocation from INI text on a test harness and checks its pictures, hit testing,
// reports and fog. A test hands its text to Make, then drives the pane with ReceiveEvent, Update
// and a clock it sets itself. Reports are posted, so h_.Pump() has to run before parent_ shows
// them. The picture sheets are written in the constructor, ahead of Make, because Load looks them
// up. NoFogLocationTest reuses this setup with a different user INI.
class LocationTest : public ::testing::Test {
protected:
    // The extra text has to be in the options before h_ is built, hence the lambda in the
    // initializer: a derived fixture's constructor body would run too late to change them.
    explicit LocationTest(const std::string &userIni = "")
        : h_([&] {
              auto o = maptest::MapOptions();
              if (!userIni.empty())
                  o.userIni += userIni;
              return o;
          }())
    {
        // A picture with clear corners: a 4-pixel clear frame round the body.
        h_.WriteSheet("Maps\\Loc.txt", "Loc.png",
                      {{"House", 40, 30, 0xFF808080, 0x00000000, 4},
                       {"HouseHi", 40, 30, 0xFFFFFFFF},
                       {"Roof", 20, 10, 0xFF4040A0}});
        h_.WriteSheet("Maps\\Fog.txt", "Fog.png", {{"Fog", 16, 16, 0xFFFFFFFF}});
    }
    ~LocationTest() override
    {
        delete location_;
        delete parent_;
    }
    CLocation *Make(const std::string &section)
    {
        CIniFile *ini = h_.LoadIni("Maps\\Map.ini", section);
        location_ = new CLocation(h_.Display(), "Home");
        location_->SetParent(parent_);
        location_->SetId(7);
        location_->Load(ini);
        return location_;
    }

    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CLocation *location_ = nullptr;
};

const char *kHome = "[Home]\nX=100\nY=200\nImgUp=Up,RoofUp\nImgHover=Hi\nanimsA=Smoke\nRL=90\nRT=190\nRR=150\n"
                    "RB=240\n[Up]\nimage=Maps\\Loc.txt,House\n[RoofUp]\nimage=Maps\\Loc.txt,Roof\nx=10\ny=-8\n"
                    "[Hi]\nimage=Maps\\Loc.txt,HouseHi\n[Smoke]\nfilename=Smoke.txt\nx=5\ny=-20\n";

} // namespace

TEST_F(LocationTest, PicturesMakeItsSizeAndLayers)
{
    maptest::WriteAnim(h_, "Maps\\Smoke.txt", 3, 8, 8, true);
    Make(kHome);
    ASSERT_EQ(location_->UpPictures().size(), 2u);
    ASSERT_EQ(location_->HoverPictures().size(), 1u);
    EXPECT_EQ(location_->X(), 100);
    EXPECT_EQ(location_->Width(), 40);
    EXPECT_EQ(location_->Height(), 30) << "a picture above the origin does not add to the size";
    // 200 + 30 for House; the Roof gives 200 - 8 + 10 = 202.
    EXPECT_EQ(location_->UpPictures()[0]->Layer(), 230) << "a picture's layer is its bottom edge";
    EXPECT_EQ(location_->UpPictures()[1]->Layer(), 202);
    EXPECT_EQ(location_->Layer(), 200);
    EXPECT_EQ(location_->AmbientAnims().Count(), 1u);
    EXPECT_EQ(location_->AmbientAnims().At(0)->GetX(), 105) << "animations stand from the origin";
}

TEST_F(LocationTest, BrokenPictureEntriesAreLoggedAndSkipped)
{
    h_.WriteSheet("Maps\\Wide.txt", "Wide.png", {{"Pad", 250, 4}, {"Tall", 20, 300}});
    // Four names, two pictures: NoImage has no picture name after the sheet and Missing names a
    // sheet that was not written, while Tall is reported but kept, and Up is in order.
    Make("[Home]\nX=0\nY=0\nImgUp=NoImage,Missing,Tall,Up\n[NoImage]\nimage=Maps\\Loc.txt\n[Missing]\n"
         "image=Maps\\Gone.txt,House\n[Tall]\nimage=Maps\\Wide.txt,Tall\n[Up]\nimage=Maps\\Loc.txt,House\n");
    std::string log = h_.Log();
    EXPECT_NE(log.find("CLocation: failed to load Home"), std::string::npos);
    EXPECT_NE(log.find("error using Maps\\Loc.txt NoImage <imageName>"), std::string::npos);
    EXPECT_NE(log.find("error using Maps\\Gone.txt"), std::string::npos);
    // Tall reaches r = 270 and b = 299 in its sheet; both pass 256, and the
    // line named is that of r.
    EXPECT_NE(log.find("CLocation value >= 256"), std::string::npos);
    EXPECT_NE(log.find("Wide.txt(11) : error <- file with error"), std::string::npos) << log;
    EXPECT_EQ(location_->UpPictures().size(), 2u) << "the large picture is still made";
}

TEST_F(LocationTest, OnlyTheBottomPassingTheLimitNamesKeyB)
{
    h_.WriteSheet("Maps\\Tall.txt", "Tall.png", {{"Tall", 20, 300}});
    Make("[Home]\nImgUp=Tall\n[Tall]\nimage=Maps\\Tall.txt,Tall\n");
    EXPECT_NE(h_.Log().find("Tall.txt(7) : error <- file with error"), std::string::npos) << h_.Log();
}

TEST_F(LocationTest, HoverTakesTheCaptureAndTheStatusLine)
{
    Make(kHome);
    // Outside the body (a clear corner) is no hit.
    EXPECT_FALSE(location_->HitTest(101, 201));
    // 20,15 from the origin lies in the opaque body; the miss above was at 1,1, inside the 4-pixel
    // clear frame and left of the Roof, which starts at x = 110.
    EXPECT_TRUE(location_->HitTest(120, 215));
    location_->ReceiveEvent({WM_MOUSEMOVE, 0, PackPoint(120, 215)});
    EXPECT_TRUE(location_->IsHovered());
    EXPECT_EQ(h_.Display()->GetCapturePane(), location_);
    location_->ReceiveEvent({WM_MOUSEMOVE, 0, PackPoint(500, 500)});
    EXPECT_FALSE(location_->IsHovered());
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr) << "leaving lets go of the mouse";
    location_->Show(0);
    EXPECT_FALSE(location_->HitTest(120, 215)) << "a hidden place is never hit";
}

TEST_F(LocationTest, ClicksAndEventAnimationsAreReported)
{
    maptest::WriteAnim(h_, "Maps\\Spark.txt", 3, 8, 8, false);
    // kHome opens with its own [Home], so the section stands in the text twice, and the test needs
    // the keys of both to be read as one: animsE from the first, the position and pictures from
    // the second.
    Make(std::string("[Home]\nanimsE=Spark\n") + kHome + "[Spark]\nfilename=Spark.txt\n");
    location_->ReceiveEvent({WM_LBUTTONUP, 0, PackPoint(120, 215)});
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_COMMAND, 7, CLocation::kReportClicked));
    parent_->events.clear();
    location_->PlayEventAnims(1);
    EXPECT_TRUE(location_->AreEventAnimsRunning());
    h_.Run(100);
    h_.Pump();
    EXPECT_TRUE(parent_->events.empty()) << "still playing";
    // The loop has a fixed length instead of stopping at the end of the animation, so the single
    // report below also rules out a repeat in the later updates.
    for (int i = 0; i < 10; ++i) {
        h_.Advance(100);
        location_->Update();
    }
    h_.Pump();
    EXPECT_EQ(parent_->Received(UM_COMMAND).size(), 1u);
    EXPECT_TRUE(parent_->Got(UM_COMMAND, 7, CLocation::kReportEventsDone));
    EXPECT_FALSE(location_->AreEventAnimsRunning());
}

TEST_F(LocationTest, WithoutEventAnimationsTheReportComesAtOnceAndOnTheNextTick)
{
    Make(kHome);
    location_->PlayEventAnims(1);
    h_.Pump();
    EXPECT_EQ(parent_->Received(UM_COMMAND).size(), 1u);
    location_->Update();
    h_.Pump();
    EXPECT_EQ(parent_->Received(UM_COMMAND).size(), 2u) << "an empty list counts as looping and played once";
    // A further update must leave the count at 2, or an idle place would go on reporting tick
    // after tick.
    location_->Update();
    h_.Pump();
    EXPECT_EQ(parent_->Received(UM_COMMAND).size(), 2u);
}

TEST_F(LocationTest, FogNumberComesFromTheClockAndTheRectangle)
{
    h_.SetTime(1001);
    Make("[Home]\nRL=250\nRT=10\nRR=350\nRB=90\n");
    // 250 / 100 is 2 in whole numbers; 1001 + 2 = 1003, and 1003 mod 4 = 3.
    EXPECT_EQ(location_->FogNumber(), 3) << "(1001 + 250 / 100) mod 4";
    ASSERT_NE(location_->Fog(), nullptr);
    EXPECT_EQ(location_->Fog()->X(), 250);
    EXPECT_EQ(location_->Fog()->Width(), 100) << "stretched over the rectangle";
    EXPECT_EQ(location_->Fog()->Layer(), 1);
    // Worked out anew, this time would give (1000 + 2) mod 4 = 2, so a 3 below shows that the old
    // number was kept.
    h_.SetTime(1000);
    location_->CreateFog(nullptr);
    EXPECT_EQ(location_->FogNumber(), 3) << "without an INI the number stays";
}

TEST_F(LocationTest, FogDriftsWithinTenPixelsAndFadesOnceShown)
{
    h_.SetTime(2000); // even: drifts left and down
    Make("[Home]\nRL=100\nRT=100\nRR=160\nRB=140\n");
    location_->Show(0);
    // 200 updates 260 ms apart cover 52 seconds, in which the fog must stay in the rectangle
    // widened by 10: 90 to 170 across, 90 to 150 down. The place is hidden meanwhile so that no
    // fading mixes in.
    for (int i = 0; i < 200; ++i) {
        h_.Advance(260);
        location_->Update();
        ASSERT_GE(location_->Fog()->X(), 90);
        ASSERT_LE(location_->Fog()->Right(), 170);
        ASSERT_GE(location_->Fog()->Y(), 90);
        ASSERT_LE(location_->Fog()->Bottom(), 150);
    }
    EXPECT_EQ(location_->Fog()->GetAlpha(), 255) << "a hidden place keeps its fog";
    location_->Show(1);
    int steps = 0;
    // 50 steps bring 255 down to 5 and the 51st removes the pane, which makes Fog() null. The
    // bound of 100 ends the loop if that does not happen.
    while (location_->Fog() && steps < 100) {
        h_.Advance(51);
        location_->Update();
        ++steps;
    }
    EXPECT_EQ(location_->Fog(), nullptr);
    EXPECT_EQ(steps, 51) << "50 fading steps of 5 from 255, then it goes";
}

TEST_F(LocationTest, MovingMovesTheFogRectangleToo)
{
    Make(kHome);
    location_->MoveBy(-30, 12);
    // RL 90 - 30 = 60 and RB 240 + 12 = 252; the fog pane starts at RT, so its y is 190 + 12 =
    // 202.
    EXPECT_EQ(location_->FogRect().left, 60);
    EXPECT_EQ(location_->FogRect().bottom, 252);
    EXPECT_EQ(location_->UpPictures()[0]->X(), 70);
    EXPECT_EQ(location_->Fog()->Y(), 202);
}

class NoFogLocationTest : public LocationTest {
protected:
    NoFogLocationTest() : LocationTest("[TestFeatures]\nNoFog=1\n") {}
};

TEST_F(NoFogLocationTest, AnUnrevealedPlaceShowsOnTheFirstTickAndItsFogFades)
{
    Make(kHome);
    location_->Show(0);
    EXPECT_EQ(location_->GetNoFog(), 1);
    h_.Advance(60);
    // Nothing calls Show(1) here: this one update both reveals the place and takes the first
    // fading step.
    location_->Update();
    EXPECT_TRUE(location_->IsVisible());
    EXPECT_LT(location_->Fog()->GetAlpha(), 255);
}
