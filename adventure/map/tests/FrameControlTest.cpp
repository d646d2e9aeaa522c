// The adventure frame: building, the counts, the artifact ring with hidden
// artifacts, the panel's commands and the hit test through clear pixels.

#include "adventure/map/FrameControl.h"
#include "adventure/map/Location.h"
#include "adventure/map/tests/MapFixture.h"
#include "display/PictureDX8.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonPanel.h"

#include <gtest/gtest.h>

namespace {

// Checks the adventure frame against a small layout and painted sheets made on the spot, without
// the game's own art. The fixture writes the files and parses the scenario, Make builds the frame
// from them, and Hold sets what the player owns. Tests then change the inventory or send commands
// and look at the frame's pictures, texts and buttons. Inventory changes made after Make need a
// Refresh before the frame shows them.
const char *kArtifacts = R"([Scenario]
Start=Home
[Location]
Nickname=Home
[Artifact]
Nickname=Crystal Ball
ShortDescription=a Crystal Ball
[Artifact]
Nickname=Cloak
Hidden=Yes
[Artifact]
Nickname=Horn
ShortDescription=the Horn
)";

// The harness is declared first because parent_ is built from its display, and as members are
// destroyed in reverse order it also goes last. The frame and its parent are raw pointers so that
// a test can delete the frame early.
class FrameControlTest : public ::testing::Test {
protected:
    // Sets up the panel's pieces and its one button, 7003, then the sheets and the layout. The
    // layout names just two pictures, QueenBig and Gold, so the tests can also see what happens to
    // one that is missing.
    FrameControlTest()
        : h_(maptest::MapOptions("[App]\nartifacts=Art\\Art.ini\n[StrategicPanel]\nleftPanel=Art\\Frame.txt,L\n"
                                 "rightPanel=Art\\Frame.txt,R\nstretchPanel=Art\\Frame.txt,M\nButton0=7003,Opt\n"
                                 "[Opt]\nW=40\nH=20\n[FrameArtifact]\nW=20\nH=20\n"))
    {
        // Frame pieces with a clear top half: only the lower half is painted.
        h_.WriteSheet("Art\\Frame.txt", "Frame.png",
                      {{"L", 40, 46, 0xFF204040},
                       {"M", 8, 46, 0xFF204040},
                       {"R", 20, 46, 0xFF204040},
                       {"Left", 300, 100, 0xFF806020},
                       {"Right", 200, 100, 0xFF806020},
                       {"Icon", 30, 30},
                       {"Clear", 60, 60, 0x00000000}});
        h_.WriteSheet("Art\\Small.txt", "Small.png", {{"Ball", 24, 24, 0xFF4080FF}, {"Any", 24, 24, 0xFF808080}});
        // Crystal Ball has a section here, with an underscore for the space; Horn has none and is
        // left to Default.
        h_.WriteFile("Art\\Art.ini", "[Crystal_Ball]\nSmallImg=Small.txt,Ball\n[Default]\nSmallImg=Small.txt,Any\n");
        h_.LoadIni("Art\\Layout.ini",
                   "[AdventureFrame]\nLeftFrame=Frame.txt,Left\nRightFrame=Frame.txt,Right\n"
                   "QueenBig=Frame.txt,Icon\nGold=\\Art\\Frame.txt,Icon\n[QueenBig]\nx=20\ny=10\n[Gold]\nx=5\ny=6\n"
                   "[QueenCount]\nx=50\ny=40\n[GoldCount]\nx=10\ny=50\n[ArtifactPosition]\nx=100\ny=50\n"
                   "[LeftArrow]\nX=60\nY=10\nW=16\nH=16\n[RightArrow]\nX=140\nY=10\nW=16\nH=16\n"
                   "[TextFont]\nface=Courier New\nheight=14\n");
        scenario_ = maptest::Parsed(kArtifacts);
    }
    // Frame before parent, and both while the harness still has its display. A test that deletes
    // the frame itself must set frame_ to null.
    ~FrameControlTest() override
    {
        delete frame_;
        delete parent_;
    }
    // Call Hold before this when the choice of the first artifact matters, since Create already
    // searches the inventory.
    CFrameControl *Make()
    {
        frame_ = new CFrameControl(h_.Display(), scenario_.get());
        frame_->SetParent(parent_);
        EXPECT_EQ(frame_->Create(h_.Display()->LoadIni("Art\\Layout.ini", h_.ResFolder().c_str(), 0), "AdventureFrame"),
                  1);
        return frame_;
    }
    void Hold(int artifact, int count) { scenario_->GetPlayerInventory().artifacts[artifact] = count; }

    PaneHarness h_;
    std::unique_ptr<ScenarioClass> scenario_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CFrameControl *frame_ = nullptr;
};

} // namespace

// The left piece is 100 high and stands 40 above the bottom, so its top is 768 - 100 - 40 = 628.
// The right piece starts at 1024 - 200 = 824, which puts the gold picture at 829, the left arrow
// at 884 and the artifact at 924.
TEST_F(FrameControlTest, PiecesStandOnTheBottomAboveThePanel)
{
    Make();
    CPictureDX8 *left = frame_->PictureAt(CFrameControl::kLeftFrame);
    CPictureDX8 *right = frame_->PictureAt(CFrameControl::kRightFrame);
    ASSERT_NE(left, nullptr);
    const int a = 46 - 6;
    EXPECT_EQ(left->GetY(), 768 - 100 - a);
    EXPECT_EQ(frame_->Y(), left->GetY());
    EXPECT_EQ(right->GetX(), 1024 - 200);
    EXPECT_EQ(frame_->PictureAt(CFrameControl::kQueenBig)->GetX(), 20) << "a screen x";
    EXPECT_EQ(frame_->PictureAt(CFrameControl::kQueenBig)->GetY(), left->GetY() + 10) << "y from the frame's top";
    EXPECT_EQ(frame_->PictureAt(CFrameControl::kGold)->GetX(), right->GetX() + 5) << "from the right piece";
    EXPECT_EQ(frame_->LeftArrow()->X(), right->GetX() + 60);
    EXPECT_EQ(frame_->ArtifactPosition().x, right->GetX() + 100);
    EXPECT_EQ(frame_->PictureAt(CFrameControl::kRookBig), nullptr) << "a missing picture is left out";
    EXPECT_EQ(frame_->StrategicPanel()->Id(), CFrameControl::kStrategicPanelId);
}

TEST_F(FrameControlTest, WithoutItsPanelNothingIsPlaced)
{
    // The section must go before Create, which reads it. The left picture is loaded all the same
    // but keeps y 0, so Create fails after loading and before placing.
    h_.Display()->AppIni()->DeleteSection("StrategicPanel");
    frame_ = new CFrameControl(h_.Display(), scenario_.get());
    EXPECT_EQ(frame_->Create(h_.Display()->LoadIni("Art\\Layout.ini", h_.ResFolder().c_str(), 0), "AdventureFrame"), 0);
    EXPECT_EQ(frame_->StrategicPanel(), nullptr);
    EXPECT_EQ(frame_->PictureAt(CFrameControl::kLeftFrame)->GetY(), 0) << "not placed";
    EXPECT_EQ(frame_->ArtifactButton(), nullptr);
}

// The scenario has Crystal Ball at 0, the hidden Cloak at 1 and Horn at 2. From 2 the left arrow
// passes over 1 and stops at 0.
TEST_F(FrameControlTest, TheArtifactRingSkipsWhatIsNotHeldOrHidden)
{
    Hold(0, 1);
    Hold(2, 3);
    Make();
    EXPECT_EQ(frame_->GetArtifactIndex(), 2) << "the search starts after index 0";
    EXPECT_STREQ(frame_->CountText(CFrameControl::kArtifactCount), "3");
    ASSERT_NE(frame_->ArtifactButton(), nullptr);
    // The last value is the notice: 1 is a click and moves the ring, 0 further down is a mere
    // press.
    frame_->ReceiveEvent({UM_COMMAND, CFrameControl::kLeftArrowId, 1});
    EXPECT_EQ(frame_->GetArtifactIndex(), 0);
    EXPECT_EQ(frame_->ArtifactButton()->Width(), 24) << "Crystal Ball takes the section Crystal_Ball";
    frame_->ReceiveEvent({UM_COMMAND, CFrameControl::kRightArrowId, 0});
    EXPECT_EQ(frame_->GetArtifactIndex(), 0) << "a press without a click does nothing";
    // The last Crystal Ball used: Refresh moves on to the Horn.
    Hold(0, 0);
    frame_->Refresh();
    EXPECT_EQ(frame_->GetArtifactIndex(), 2);
    // Nothing held: the slot empties.
    Hold(2, 0);
    frame_->Refresh();
    EXPECT_EQ(frame_->ArtifactButton(), nullptr);
    EXPECT_STREQ(frame_->CountText(CFrameControl::kArtifactCount), "");
}

// Two Cloaks are held, yet the Cloak is hidden, so the search goes round without a find and the
// index stays 0. The slot is empty because the Crystal Ball at 0 is not held.
TEST_F(FrameControlTest, HoldingOnlyAHiddenArtifactLeavesTheIndexWhereItWas)
{
    Hold(1, 2);
    Make();
    EXPECT_EQ(frame_->GetArtifactIndex(), 0) << "the search came back to its start";
    frame_->SelectArtifact(0);
    EXPECT_EQ(frame_->GetArtifactIndex(), 0);
    EXPECT_EQ(frame_->ArtifactButton(), nullptr) << "none of index 0 is held";
}

// Slot 2 of the retinue feeds the queen's count and slot 6 the pawns'. The values are written
// straight into the inventory, so the texts follow at Refresh.
TEST_F(FrameControlTest, CountsComeFromTheInventory)
{
    Make();
    InventoryClass &inv = scenario_->GetPlayerInventory();
    inv.retinue[2] = 1;
    inv.retinue[6] = 7;
    inv.gold = 250;
    frame_->Refresh();
    EXPECT_STREQ(frame_->CountText(CFrameControl::kQueenCount), "1");
    EXPECT_STREQ(frame_->CountText(CFrameControl::kPawnCount), "7");
    EXPECT_STREQ(frame_->CountText(CFrameControl::kGoldCount), "250");
}

TEST_F(FrameControlTest, ClearPixelsLetTheMouseThroughAndPanelCommandsGoUp)
{
    h_.WriteSheet("Art\\Half.txt", "Half.png", {{"Left", 300, 100, 0xFF806020}});
    Make();
    CPictureDX8 *left = frame_->PictureAt(CFrameControl::kLeftFrame);
    // Row 50 of 100 is where the painted lower half begins. At x 600 neither piece reaches: the
    // left one ends at 300 and the right one starts at 824. Row 760 lies in the 46 pixel panel at
    // the bottom.
    int y = left->GetY() + 50;
    EXPECT_TRUE(frame_->HitTest(10, y)) << "a painted pixel of the left piece";
    EXPECT_FALSE(frame_->HitTest(600, y)) << "the open middle";
    EXPECT_TRUE(frame_->HitTest(600, 760)) << "the strategic panel";
    frame_->Show(0);
    EXPECT_FALSE(frame_->HitTest(10, y));
    frame_->Show(1);
    frame_->ReceiveEvent({UM_COMMAND, 7003, 1});
    frame_->ReceiveEvent({UM_COMMAND, CFrameControl::kStrategicPanelId, 7003});
    // Commands to the parent are posted, so they arrive once the queue is pumped; looking before
    // that would find nothing.
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_COMMAND, 7003, 1));
    EXPECT_TRUE(parent_->Got(UM_COMMAND, CFrameControl::kStrategicPanelId, 7003));
    frame_->SetAlpha(255);
    EXPECT_EQ(frame_->StrategicPanel()->GetAlpha(), 255) << "the pane's own alpha";
}

TEST_F(FrameControlTest, APlaceWritesItsHoverTextOnTheStatusLine)
{
    Make();
    // The place is never given the frame; it finds it through the display, so the frame has to be
    // registered before the mouse moves.
    CFrameControl::Register(h_.Display(), frame_);
    h_.WriteSheet("Art\\Loc.txt", "Loc.png", {{"Up", 40, 30, 0xFF808080}});
    CLocation place(h_.Display(), "Home");
    place.Load(h_.LoadIni("Art\\Map.ini", "[Home]\nX=100\nY=100\nImgUp=U\n[U]\nimage=Art\\Loc.txt,Up\n"));
    // The place covers x 100 to 140 and y 100 to 130, so 110, 110 is over it and 400, 400 later is
    // off it, which clears the line.
    place.ReceiveEvent({WM_MOUSEMOVE, 0, PackPoint(110, 110)});
    CTextPane *status = frame_->StrategicPanel()->StatusLine(0);
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->TextElement(), nullptr);
    EXPECT_EQ(status->TextElement()->Text(),
              CDisplay::GetString(IDS_ADVENTURE_TRAVELHERE) ? CDisplay::GetString(IDS_ADVENTURE_TRAVELHERE) : "");
    place.ReceiveEvent({WM_MOUSEMOVE, 0, PackPoint(400, 400)});
    EXPECT_EQ(status->TextElement()->Text(), "");
    // Deleted while the display still lives, to see that the registration goes with it. The null
    // keeps the fixture from deleting the frame twice.
    delete frame_;
    frame_ = nullptr;
    EXPECT_EQ(CFrameControl::Of(h_.Display()), nullptr) << "a frame that goes takes itself off the hub";
}
