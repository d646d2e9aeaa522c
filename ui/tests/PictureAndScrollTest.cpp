// Picture panes and separators; smooth scrolls and scroll texts.

#include "display/LineDX8.h"
#include "display/PictureDX8.h"
#include "display/TextDX8.h"
#include "ui/controls/PicturePane.h"
#include "ui/controls/ScrollText.h"
#include "ui/controls/SmoothScroll.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

// Sets the harness up with the shared skin plus three sections of its own, then writes the picture
// sheet before a test loads anything from it. Own puts a pane on the display, so mouse events and
// ticks reach it, and points it at parent_, which is not added to the display and just records
// what is posted to it.
class PictureAndScrollTest : public ::testing::Test {
protected:
    PictureAndScrollTest()
        : h_(skin::Options("[Pic]\nfilename=Interface\\Test.ini,BtnUp\n[Plain]\nColor=255,255,255\nFont=Font1\n"
                           "[CreditsText]\nface=Courier New\nheight=14\nW=200\nColor=255,255,255\n"))
    {
        skin::WriteSheet(h_);
    }
    template <class T> T *Own(T *pane)
    {
        pane->SetParent(parent_);
        h_.Display()->AddPane(pane);
        owned_.push_back(pane);
        return pane;
    }
    void TearDown() override
    {
        // The panes go before parent_, which they still point to.
        for (CPane *p : owned_)
            delete p;
        delete parent_;
    }

    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    std::vector<CPane *> owned_;
};

} // namespace

TEST_F(PictureAndScrollTest, PictureIsHitOnlyWhereItIsNotClear)
{
    auto *below = Own(new CRecordingPane(h_.Display()));
    below->SetPaneSize(1024, 768);
    auto *picture = Own(new CPicturePane(h_.Display(), 100, 100, 110, 110, 1, 3));
    ASSERT_EQ(picture->LoadFromIni(nullptr, "Pic", "filename"), 1);
    // On layer 1 the picture lies over the full-screen pane, so only its own hit test can let a
    // click through to below: (101, 101) is pixel (1, 1), inside the 3 pixel clear corner, while
    // (150, 110) is pixel (50, 10), in the solid part.
    h_.Root()->SetPaneLayer(picture, 1);
    EXPECT_EQ(picture->Width(), 100) << "the pane takes the picture's size";
    EXPECT_EQ(picture->Name(), "filename");
    EXPECT_FALSE(picture->HitTest(101, 101)) << "a clear corner";
    EXPECT_TRUE(picture->HitTest(150, 110));
    h_.LButtonDown(101, 101);
    EXPECT_EQ(below->Received(WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(PictureAndScrollTest, ADraggablePictureFollowsTheMouse)
{
    auto *picture = Own(new CPicturePane(h_.Display(), 0, 0, 10, 10, 0, 3));
    ASSERT_EQ(picture->LoadFromIni(nullptr, "Pic", "filename"), 1);
    h_.LButtonDown(10, 10);
    h_.MouseMove(15, 12, true);
    h_.LButtonUp(15, 12);
    EXPECT_EQ(picture->X(), 0) << "not draggable";
    // The move from (10, 10) to (15, 12) shifts the pane by (5, 2), and the picture element must
    // go along with it. The release must also give up the capture.
    picture->SetDraggable(1);
    h_.LButtonDown(10, 10);
    h_.MouseMove(15, 12, true);
    h_.LButtonUp(15, 12);
    EXPECT_EQ(picture->X(), 5);
    EXPECT_EQ(picture->Y(), 2);
    EXPECT_EQ(picture->Picture()->GetX(), 5);
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr);
}

TEST_F(PictureAndScrollTest, SeparatorPairsPutTheLightLineWhereTheFlagsSay)
{
    // Each separator starts at (10, 20). End points are inclusive, so 100 wide ends at 10 + 100 -
    // 1 = 109 and 50 high at 69. Without a flag the light line lies one pixel below or to the
    // right of the dark one; the matching flag swaps them. With both sizes above 1, four pairs
    // make a box of 8 lines, the first pair being the top edge.
    struct Case {
        int w, h, flags;
        int lines;
        int lightX, lightY, darkX, darkY, endX, endY; // first pair: light start, dark start, light end
    } cases[] = {
        {100, 1, CSeparator::kLightTop, 2, 10, 20, 10, 21, 109, 20},
        {100, 1, 0, 2, 10, 21, 10, 20, 109, 21},
        {1, 50, 0, 2, 11, 20, 10, 20, 11, 69},
        {1, 50, CSeparator::kLightLeft, 2, 10, 20, 11, 20, 10, 69},
        {60, 40, 0, 8, 10, 21, 10, 20, 69, 21},
    };
    for (const Case &c : cases) {
        CSeparator separator(h_.Display());
        ASSERT_EQ(separator.Setup(10, 20, c.w, c.h, 0xFFFFFF, 0x000000, c.flags), 1);
        ASSERT_EQ(int(separator.Elements().size()), c.lines);
        auto *light = static_cast<CLineDX8 *>(separator.Elements()[0]);
        auto *dark = static_cast<CLineDX8 *>(separator.Elements()[1]);
        EXPECT_EQ(light->Color(), 0xFFFFFFu);
        EXPECT_EQ(light->GetX(), c.lightX) << c.w << "x" << c.h;
        EXPECT_EQ(light->GetY(), c.lightY) << c.w << "x" << c.h;
        EXPECT_EQ(dark->GetX(), c.darkX) << c.w << "x" << c.h;
        EXPECT_EQ(dark->GetY(), c.darkY) << c.w << "x" << c.h;
        EXPECT_EQ(light->GetEndPoint().x, c.endX) << c.w << "x" << c.h;
        EXPECT_EQ(light->GetEndPoint().y, c.endY) << c.w << "x" << c.h;
    }
    EXPECT_EQ(CSeparator::FlagsOf("NW"), CSeparator::kLightTop | CSeparator::kLightLeft);
    EXPECT_EQ(CSeparator::FlagsOf("e"), 0);
}

// ---- smooth scroll -------------------------------------------------------------------------------

TEST_F(PictureAndScrollTest, SmoothScrollRisesAndStartsAgainAfterTheLastLine)
{
    auto *scroll = Own(new CSmoothScroll(h_.Display(), 100, 100, 300, 200, 0, 14));
    scroll->SetId(14);
    ASSERT_EQ(scroll->LoadFromIni("Title\nOne\nTwo\n\nNext heading\nPlayer line", nullptr, "Plain"), 1);
    EXPECT_EQ(scroll->GetLineCount(), 6);
    EXPECT_EQ(scroll->LineHeight(), 15);
    EXPECT_EQ(scroll->LineElement(0)->GetAlpha(), 128) << "headings are half transparent";
    EXPECT_EQ(scroll->LineElement(4)->GetAlpha(), 128);
    EXPECT_EQ(scroll->LineElement(5)->GetAlpha(), 254) << "the player's line is marked";
    EXPECT_EQ(scroll->LineElement(1)->GetWidth(), 200);

    // 41 ms is just over the 40 ms step, so each tick moves one pixel. After 15 ticks in all the
    // pane has risen by one line height of 15, so Y is back at 100 instead of 85 and the top line
    // is 1.
    h_.Advance(41);
    h_.Tick();
    EXPECT_EQ(scroll->Y(), 99) << "one pixel every 40 ms";
    for (int i = 0; i < 14; ++i) {
        h_.Advance(41);
        h_.Tick();
    }
    EXPECT_EQ(scroll->Y(), 100) << "back where the cycle began";
    EXPECT_EQ(scroll->GetTopLine(), 1);
    // From the last line, index 5, another 15 steps wrap the top line round to 0.
    scroll->SetTopLine(5);
    for (int i = 0; i < 15; ++i) {
        h_.Advance(41);
        h_.Tick();
    }
    EXPECT_EQ(scroll->GetTopLine(), 0);
    EXPECT_EQ(scroll->LineElement(0)->GetY(), 100) << "the first line placed back at the top";
}

TEST_F(PictureAndScrollTest, SmoothScrollWheelJumpsWholeLinesAndARightClickAsksToClose)
{
    auto *scroll = Own(new CSmoothScroll(h_.Display(), 100, 100, 300, 200, 0, 14));
    scroll->SetId(14);
    scroll->LoadFromIni("a\nb\nc", nullptr, "Plain");
    // Five lines down from 0 would pass the end of three lines, so the top line stops at 2; nine
    // up stops at 0.
    h_.Wheel(150, 150, -5);
    EXPECT_EQ(scroll->GetTopLine(), 2) << "clamped at the last line";
    h_.Wheel(150, 150, 9);
    EXPECT_EQ(scroll->GetTopLine(), 0);
    h_.RButtonUp(150, 150);
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_COMMAND, 14, 1));
    auto *one = Own(new CSmoothScroll(h_.Display(), 0, 0, 10, 10, 0, 0));
    one->LoadFromIni("no line feed", nullptr, "Plain");
    EXPECT_EQ(one->GetLineCount(), 1);
}

// ---- scroll text ---------------------------------------------------------------------------------

TEST_F(PictureAndScrollTest, ScrollTextNeverShowsPastItsLastLine)
{
    auto *text = Own(new CScrollText(h_.Display(), DisplayRect{100, 100, 300, 160}, 0));
    ASSERT_EQ(text->Create("", nullptr, "Plain"), 1);
    EXPECT_EQ(text->LineCount(), 0);
    // LastLine is inclusive, so -1 makes the run of shown lines empty.
    EXPECT_EQ(text->LastLine(), -1) << "no lines: nothing to show";
    text->SetText("one <br> two <br> three <br> four <br> five <br> six");
    ASSERT_EQ(text->LineCount(), 6);
    ASSERT_TRUE(text->ButtonsShown());
    const int visible = text->VisibleLines();
    ASSERT_LT(visible, 6);
    // Ten steps are more than six lines can take, so both ends are tested: with four lines
    // visible, say, the first line would stop at 2 and the last at 5.
    for (int i = 0; i < 10; ++i)
        text->ScrollDown();
    EXPECT_EQ(text->LastLine(), 5);
    EXPECT_EQ(text->FirstLine(), 6 - visible);
    for (int i = 0; i < 10; ++i)
        text->ScrollUp();
    EXPECT_EQ(text->FirstLine(), 0);
    EXPECT_EQ(text->LastLine(), visible - 1);
    h_.Tick(); // draws every shown line without reading past them

    text->SetText("short <br> text");
    EXPECT_EQ(text->LineCount(), 2);
    EXPECT_FALSE(text->ButtonsShown());
    EXPECT_EQ(text->LastLine(), 1);
}

TEST_F(PictureAndScrollTest, ScrollTextBreaksAtMarkupInsideWords)
{
    auto *text = Own(new CScrollText(h_.Display(), DisplayRect{0, 0, 400, 300}, 0));
    ASSERT_EQ(text->Create("a<br>b c", nullptr, "Plain"), 1);
    ASSERT_EQ(text->LineCount(), 2);
    // The markup ends the word a at once, so no space follows it; the words of the last line each
    // keep one behind them, hence "b c ".
    EXPECT_EQ(text->Line(0), "a");
    EXPECT_EQ(text->Line(1), "b c ");
    for (int i = 0; i < 200; ++i)
        text->AddText(" word");
    text->AddLineBreak();
    EXPECT_GT(text->LineCount(), 2) << "laid out when asked, once for all the pieces";
}
