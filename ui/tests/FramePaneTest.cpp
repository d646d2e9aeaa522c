// The frame pane: nine-slice geometry, alpha, fade, slide, dragging with
// its screen limits, resizing and the remembered position.

#include "ui/FramePane.h"
#include "app/IniFile.h"
#include "display/PictureDX8.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

namespace {

// A frame sheet whose parts have sizes that tell them apart.
const std::vector<PaneHarness::SheetImage> kFrameParts = {
    {"FrameTL", 20, 30}, {"FrameTC", 10, 30}, {"FrameTR", 24, 30}, {"FrameML", 8, 10},
    {"FrameMR", 8, 10},  {"FrameBL", 20, 12}, {"FrameBC", 10, 12}, {"FrameBR", 24, 12},
};

// Writes the INI section of a frame of 300 x 200 at (100, 50) whose parts point into the test
// sheet. Without sides the ML and MR entries are left out. The text in extra goes last as it
// stands, so it must bring its own line ends.
std::string FrameSection(const std::string &name, const std::string &extra, bool withSides = true)
{
    std::string s = "[" + name + "]\nX=100\nY=50\nW=300\nH=200\n";
    for (const char *part : {"TL", "TC", "TR", "BL", "BC", "BR"})
        s += std::string("Img") + part + "=Interface\\Skin\\Frame.ini,Frame" + part + "\n";
    if (withSides)
        s += "ImgML=Interface\\Skin\\Frame.ini,FrameML\nImgMR=Interface\\Skin\\Frame.ini,FrameMR\n";
    return s + extra;
}

// Puts three frames in the application INI: Win with all its parts and a fill of opacity 200,
// NoSides without side parts, and NoFill with its middle set to None. User text is appended, so
// what the harness has there by default stays.
PaneHarness::Options FrameOptions(const std::string &user = "")
{
    PaneHarness::Options o;
    o.appIni = FrameSection("Win", "BgColor=10,20,30,200\n") + FrameSection("NoSides", "", false) +
               FrameSection("NoFill", "ImgMC=None\n");
    if (!user.empty())
        o.userIni += user;
    return o;
}

class FramePaneTest : public ::testing::Test {
protected:
    // The sheet is written here, before any test calls Load, because the sections name its images
    // and the frame reads their sizes from it.
    explicit FramePaneTest(const std::string &user = "") : h_(FrameOptions(user))
    {
        h_.WriteSheet("Interface\\Skin\\Frame.ini", "Frame.png", kFrameParts);
    }
    // The fixture keeps one frame and deletes that one in TearDown. A test that loads a second
    // must delete the first and reset frame_.
    CFramePane *Load(const char *section)
    {
        frame_ = new CFramePane(h_.Display());
        frame_->LoadFromIni(section);
        h_.Display()->AddPane(frame_);
        return frame_;
    }
    void TearDown() override { delete frame_; }

    PaneHarness h_;
    CFramePane *frame_ = nullptr;
};

} // namespace

TEST_F(FramePaneTest, NinePartsSurroundTheFill)
{
    CFramePane *f = Load("Win");
    EXPECT_EQ(f->X(), 100);
    EXPECT_EQ(f->Width(), 300);
    EXPECT_EQ(f->TitleHeight(), 30);
    EXPECT_EQ(f->LeftWidth(), 8);
    EXPECT_EQ(f->BottomHeight(), 12);
    EXPECT_EQ(f->FrameOpacity(), 200);
    ASSERT_NE(f->Part("ImgTR"), nullptr);
    EXPECT_EQ(f->Part("ImgTR")->GetX(), 100 + 300 - 24);
    EXPECT_EQ(f->Part("ImgTC")->GetX(), 120);
    // 256 pixels: the top middle part fills what the corners of 20 and 24 leave of 300. Its own
    // image is 10 wide.
    EXPECT_EQ(f->Part("ImgTC")->GetWidth(), 300 - 24 - 20) << "stretched between the corners";
    EXPECT_EQ(f->Part("ImgBL")->GetY(), 50 + 200 - 12);
    EXPECT_EQ(f->Part("ImgBR")->GetX(), 376);
    EXPECT_EQ(f->Part("ImgMR")->GetX(), 100 + 300 - 8);
    // The strips lie between the top and bottom parts: from 50 + 30 = 80 down to 250 - 12 = 238.
    // The right one starts at 400 - 8 = 392.
    const DisplayRect &left = f->LeftStrip(), &right = f->RightStrip();
    EXPECT_EQ(left.left, 100);
    EXPECT_EQ(left.top, 80);
    EXPECT_EQ(left.bottom, 50 + 200 - 12);
    EXPECT_EQ(right.left, 392);
    ASSERT_NE(f->Background(), nullptr);
    // The fill lies inside the sides, 100 + 8 = 108, and is 300 - 8 - 8 = 284 wide, so it does not
    // show through under the side parts.
    EXPECT_EQ(f->Background()->GetX(), 108);
    EXPECT_EQ(f->Background()->GetWidth(), 284);
    EXPECT_EQ(f->Background()->GetHeight(), 200 - 30 - 12);
}

TEST_F(FramePaneTest, WithoutSidesTheFillCoversTheWholeWidthAndNoneMeansNoFill)
{
    CFramePane *f = Load("NoSides");
    EXPECT_EQ(f->LeftWidth(), 0);
    EXPECT_EQ(f->LeftStrip().right - f->LeftStrip().left, 0);
    ASSERT_NE(f->Background(), nullptr);
    EXPECT_EQ(f->Background()->GetWidth(), 300);
    // Load overwrites frame_, so the first frame has to go before the second is made.
    delete f;
    frame_ = nullptr;
    EXPECT_EQ(Load("NoFill")->Background(), nullptr);
}

TEST_F(FramePaneTest, AlphaScalesPartsByOpacityAndCaptionStaysAt150)
{
    CFramePane *f = Load("Win");
    f->SetCaption("Options");
    ASSERT_NE(f->GetCaption(), nullptr);
    f->SetAlpha(128);
    // The opacity of 200 set by BgColor applies to the picture parts as well as to the fill. An
    // alpha of 128 is about half, so both come to 100, while the caption keeps its own 150.
    EXPECT_EQ(f->Part("ImgTL")->GetAlpha(), 100);
    EXPECT_EQ(f->Background()->GetAlpha(), 100);
    EXPECT_EQ(f->GetCaption()->GetAlpha(), 150);
}

TEST_F(FramePaneTest, FadesInOverItsFirstFrames)
{
    CFramePane *f = Load("Win");
    int frames = 0;
    // The bound of 100 ends the loop if the fade never reaches 255, so the test fails instead of
    // hanging.
    while (f->FadeAlpha() < 255 && frames < 100) {
        h_.Tick();
        ++frames;
    }
    // A steady step of 10 from 0 stands at 250 after 25 frames and needs one more, cut short at
    // 255.
    EXPECT_EQ(frames, 26);
}

TEST_F(FramePaneTest, CaptionIsRightAlignedFortyPixelsFromTheEdge)
{
    CFramePane *f = Load("Win");
    f->SetCaption("Title");
    CTextDX8 *caption = f->GetCaption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetX() + caption->GetWidth(), f->X() + f->Width() - 40);
    EXPECT_EQ(caption->GetY(), f->Y() + 9);
    // The caption is a display element of its own, so the frame has to carry it along when it
    // moves.
    f->MoveBy(5, 7);
    EXPECT_EQ(caption->GetY(), f->Y() + 9);
}

TEST_F(FramePaneTest, SlideStepsAreCutAtTheTarget)
{
    CFramePane *f = Load("Win");
    f->MoveTo(0, 0);
    // Towards x = 10 in steps of 3: 3, 6, 9, and then 12 is cut to 10. The slide ends there, which
    // is why the loop stops after four of its six rounds.
    f->StartSlide(10, 0, 3, 0, 10);
    std::vector<int> xs;
    for (int i = 0; i < 6 && f->IsSliding(); ++i) {
        h_.Advance(11);
        h_.Tick();
        xs.push_back(f->X());
    }
    EXPECT_EQ(xs, (std::vector<int>{3, 6, 9, 10}));
}

TEST_F(FramePaneTest, DraggingTheTitleMovesTheFrameWithinTheScreen)
{
    CFramePane *f = Load("Win");
    struct Case {
        // The press is at (110, 60), 10 pixels inside the frame's corner. Moving to (150, 70) is
        // 40 right and 10 down, so the frame goes to (140, 60). The right limit is 1024 - 300 + 10
        // = 734.
        int toX, toY, x, y;
    } cases[] = {
        {150, 70, 140, 60},     // moved by the mouse's movement
        {2000, 60, 734, 50},    // 10 pixels past the right edge at most
        {-500, -500, -10, -10}, // and past the left and top
        {110, 2000, 100, 578},  // and the bottom
    };
    for (const Case &c : cases) {
        f->MoveTo(100, 50);
        h_.LButtonDown(110, 60);
        // The frame captures the mouse on the press, so it still gets the moves once the pointer
        // has left it. The release must give the capture back.
        EXPECT_EQ(h_.Display()->GetCapturePane(), f);
        h_.MouseMove(c.toX, c.toY, true);
        h_.LButtonUp(c.toX, c.toY);
        EXPECT_EQ(f->X(), c.x) << c.toX;
        EXPECT_EQ(f->Y(), c.y) << c.toY;
        EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr);
    }
}

TEST_F(FramePaneTest, APressBelowTheTitleDoesNotDragUnlessResizable)
{
    CFramePane *f = Load("Win");
    h_.LButtonDown(200, 150);
    EXPECT_EQ(f->IsDragging(), 0);
    h_.LButtonUp(200, 150);

    f->SetResizable(1);
    // The bottom part covers the rows from 238 to 250, so 245 lies in it. Pulling 20 down makes
    // the height 220 and the fill 220 - 30 - 12 = 178.
    h_.LButtonDown(200, 245); // the bottom row
    h_.MouseMove(200, 265, true);
    h_.LButtonUp(200, 265);
    EXPECT_EQ(f->Height(), 220);
    EXPECT_EQ(f->Part("ImgBL")->GetY(), 50 + 220 - 12);
    EXPECT_EQ(f->Background()->GetHeight(), 178);
    EXPECT_EQ(f->Y(), 50) << "resizing does not move";
}

TEST_F(FramePaneTest, AFrameWiderThanTheScreenIsHeldAtTheRightLimit)
{
    CFramePane *f = Load("Win");
    f->SetPaneSize(1100, 200);
    f->MoveTo(0, 50);
    h_.LButtonDown(10, 60);
    h_.MouseMove(0, 60, true);
    h_.LButtonUp(0, 60);
    // The result is -66. The frame cannot keep both limits, as the left one would hold it at -10;
    // the right one wins, which lets the player reach the frame's right end.
    EXPECT_EQ(f->X(), 1024 - 1100 + 10);
}

TEST_F(FramePaneTest, SavedPositionsRoundTripThroughTheUserIni)
{
    CFramePane *f = Load("Win");
    CIniFile *user = h_.Display()->GetUserIni();
    ASSERT_NE(user, nullptr);
    struct Case {
        const char *value;
        int found, x, y, visible;
    } cases[] = {
        {"12,34", 1, 12, 34, 1},         // two numbers: the default visibility stays
        {"12,34,0", 1, 12, 34, 0},       // three: visibility too
        {"77", 0, 100, 50, 1},           // one number is not a position
        {"5000,-300,1", 1, 734, -10, 1}, // off the screen: brought back within reach
    };
    for (const Case &c : cases) {
        // Each case starts from the same place and visible, so a value that is refused, such as
        // "77", can be seen to leave the frame alone.
        f->MoveTo(100, 50);
        f->Show(1);
        user->SetValue("Windows", "Win", c.value);
        EXPECT_EQ(f->RestorePosition("Windows", "Win", nullptr, 1, 1), c.found) << c.value;
        EXPECT_EQ(f->X(), c.x) << c.value;
        EXPECT_EQ(f->Y(), c.y) << c.value;
        EXPECT_EQ(f->IsVisible(), c.visible) << c.value;
    }
    f->MoveTo(40, 60);
    f->SaveSettings("Windows", "Win", nullptr);
    // Written as x, y and visibility, the same form that the three-number case above reads back.
    EXPECT_STREQ(user->GetValue("Windows", "Win"), "40,60,1");
    EXPECT_EQ(f->RestorePosition(nullptr, "Win", nullptr, 1, 1), 0);
}
