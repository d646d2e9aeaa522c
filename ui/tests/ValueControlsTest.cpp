// Sliders, progress bars, scroll bars and spins: values and their limits,
// paging and dragging, and what each tells its parent.

#include "app/IniFile.h"
#include "display/PictureDX8.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ScrollBar.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Spin.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

// "Tall" and "Dim" share their thumb pictures and size, but only "Tall" has an Opacity key, which
// the alpha test relies on. "Wide" is the same slider laid on its side, and "Unsized" has no width
// so that creating a spin from it fails.
std::string Sections()
{
    std::string thumb = "ThbTopV=Interface\\Thumb.ini,T10\nThbMidV=Interface\\Thumb.ini,T20\n"
                        "ThbBotV=Interface\\Thumb.ini,T10\n";
    return "[Tall]\nX=100\nY=100\nW=16\nH=200\nThbHeight=20\nOpacity=255\n" + thumb + "[Dim]\nX=0\nY=0\nW=16\nH=200\n" +
           thumb +
           "[Wide]\nX=100\nY=100\nW=200\nH=16\nVertical=0\nThbWidth=20\nThbTopH=Interface\\Thumb.ini,W10\n"
           "ThbMidH=Interface\\Thumb.ini,W20\nThbBotH=Interface\\Thumb.ini,W10\n"
           "[Bar]\nX=10\nY=20\n"
           "[SpinField]\nStyle=EditText\n"
           "[DepthSpin]\nW=80\nH=32\nEditText=SpinField\n"
           "[Unsized]\nW=0\nH=20\n";
}

class ValueControlsTest : public ::testing::Test {
protected:
    ValueControlsTest() : h_(skin::Options(Sections()))
    {
        // The thumb's three pieces measure 10, 20 and 10 along the track. That makes a thumb of 40
        // and leaves 200 - 40 = 160 for it to travel, the numbers the slider tests count on.
        skin::WriteSheet(h_);
        h_.WriteSheet("Interface\\Thumb.ini", "Thumb.png",
                      {{"T10", 16, 10}, {"T20", 16, 20}, {"W10", 10, 16}, {"W20", 20, 16}});
    }
    // Gives the pane parent_ as the receiver of its notices and hands it to TearDown for deletion.
    // A test that deletes such a pane itself must also take it out of owned_.
    template <class T> T *Own(T *pane)
    {
        pane->SetParent(parent_);
        h_.Display()->AddPane(pane);
        owned_.push_back(pane);
        return pane;
    }
    CSlider *Slider(const char *section)
    {
        auto *s = Own(new CSlider(h_.Display()));
        EXPECT_EQ(s->LoadFromIni(nullptr, section), 1);
        s->SetId(4);
        return s;
    }
    // Returns the positions reported since the last call. It pumps first because notices are
    // queued, and then clears every recorded event, not just the positions, so other notices must
    // be checked before it is called.
    std::vector<intptr_t> Positions()
    {
        h_.Pump();
        std::vector<intptr_t> out;
        for (const PaneEvent &e : parent_->Received(UM_SET_POSITION))
            out.push_back(e.lParam);
        parent_->events.clear();
        return out;
    }
    // The panes go before parent_, which they point to as their parent.
    void TearDown() override
    {
        for (CPane *p : owned_)
            delete p;
        delete parent_;
    }

    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    std::vector<CPane *> owned_;
};

} // namespace

TEST_F(ValueControlsTest, SliderRangeIsClampedAndPlacesTheThumb)
{
    CSlider *s = Slider("Tall");
    EXPECT_EQ(s->ThumbLength(), 40);
    EXPECT_EQ(s->TrackLength(), 160);
    // The position is held between the limits, and a maximum below the minimum is raised to it:
    // {10, 5, 0} is stored as 10, 10, 10 with the thumb at the start. The offset is the share of
    // 160: 50 of 100 gives 80.
    struct Case {
        int min, position, max;
        int storedMin, storedPosition, storedMax, thumbOffset;
    } cases[] = {
        {0, 50, 100, 0, 50, 100, 80},
        {0, 150, 100, 0, 100, 100, 160},
        {10, 5, 0, 10, 10, 10, 0},
        {-50, -60, 50, -50, -50, 50, 0},
    };
    for (const Case &c : cases) {
        s->SetRange(c.min, c.position, c.max);
        EXPECT_EQ(s->Min(), c.storedMin);
        EXPECT_EQ(s->Position(), c.storedPosition);
        EXPECT_EQ(s->Max(), c.storedMax);
        EXPECT_EQ(s->ThumbPos() - s->TrackStart(), c.thumbOffset);
        EXPECT_EQ(s->ThumbTop()->GetY(), s->ThumbPos());
    }
    // Without the pump a queued notice would go unseen and the check would pass for the wrong
    // reason.
    h_.Pump();
    EXPECT_TRUE(parent_->events.empty()) << "SetRange posts nothing";
}

TEST_F(ValueControlsTest, ClickingTheTrackPagesAndDraggingTheThumbSlides)
{
    CSlider *s = Slider("Tall");
    // At 50 the thumb covers 180 to 220, so 290 lies below it and 110 above it. A click on the
    // track moves the position by a tenth of this range, to 60 and back to 50.
    s->SetRange(0, 50, 100);
    h_.Click(108, 290); // below the thumb
    EXPECT_EQ(Positions(), (std::vector<intptr_t>{60}));
    h_.Click(108, 110); // above it
    EXPECT_EQ(Positions(), (std::vector<intptr_t>{50}));
    // A full page from 95 would give 105; it stops at the maximum.
    s->SetRange(0, 95, 100);
    h_.Click(108, 295);
    EXPECT_EQ(Positions(), (std::vector<intptr_t>{100}));

    s->SetRange(0, 0, 100);
    h_.LButtonDown(108, 105); // on the thumb, 5 below its top
    EXPECT_TRUE(s->IsDragging());
    // The thumb keeps its distance of 5 from the pointer, so a move of 80 along a track of 160
    // gives exactly 50. One notice is expected, although the button is let go at the same place.
    h_.MouseMove(108, 105 + 80, true);
    h_.LButtonUp(108, 185);
    EXPECT_EQ(Positions(), (std::vector<intptr_t>{50}));
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr);
}

TEST_F(ValueControlsTest, HorizontalSliderReadsTheMouseAcross)
{
    CSlider *s = Slider("Wide");
    EXPECT_EQ(s->TrackLength(), 160);
    s->SetRange(0, 50, 100);
    // On a horizontal slider the piece called bottom lies at the left end: 100 + 80 = 180. The
    // click at 290 is then beyond the thumb and pages up to 60.
    EXPECT_EQ(s->ThumbBottom()->GetX(), 100 + 80) << "the left end leads";
    h_.Click(290, 108);
    EXPECT_EQ(Positions(), (std::vector<intptr_t>{60}));
}

TEST_F(ValueControlsTest, WithoutOpacityTheSliderIsNeverAbove102)
{
    CSlider *s = Slider("Dim");
    s->SetAlpha(255);
    EXPECT_EQ(s->ThumbTop()->GetAlpha(), 102);
}

TEST_F(ValueControlsTest, ProgressBarFillsFromTheBottomAndCannotBeDragged)
{
    auto *bar = Own(new CProgressBar(h_.Display()));
    ASSERT_EQ(bar->LoadFromIni(nullptr, "Tall"), 1);
    // The bar grows upward, so its top stands at the part not yet filled: 75 of 100 is 120 of 160,
    // at 220 on the screen.
    bar->SetRange(0, 25, 100);
    EXPECT_EQ(bar->ThumbPos() - bar->TrackStart(), 120) << "75 % down the track";
    EXPECT_EQ(bar->ThumbBottom()->GetY(), 100 + 200 - 10) << "the fill reaches the bottom";
    EXPECT_EQ(bar->Progress(), 25);
    // Lies 5 below the top of the fill, where a press on a slider would start a drag.
    h_.LButtonDown(108, 225);
    EXPECT_FALSE(bar->IsDragging());
    h_.LButtonUp(108, 225);
}

TEST_F(ValueControlsTest, ScrollBarPassesItsPartsOnAndSwallowsTheWheel)
{
    auto *bar = Own(new CScrollBar(h_.Display()));
    ASSERT_EQ(bar->Create(h_.LoadIni("Bar.ini", "[Bar]\nX=10\nY=20\n"), "Bar"), 0) << "its buttons are not in that INI";
    // The bar that failed is still in owned_; it is deleted and removed here so that TearDown does
    // not delete it again.
    delete owned_.back();
    owned_.pop_back();
    bar = Own(new CScrollBar(h_.Display()));
    ASSERT_EQ(bar->Create(h_.Display()->AppIni(), "Bar"), 1);
    EXPECT_EQ(bar->Width(), 16);
    // The section gives no height, so the bar gets 100 between its two buttons of 16.
    EXPECT_EQ(bar->Height(), 16 + 100 + 16);
    bar->SetSize(16, 200);
    // The bar starts at 20, so the lower button lands at 204, and the slider takes the 168 left
    // between the buttons.
    EXPECT_EQ(bar->DownButton()->Y(), 20 + 200 - 16);
    EXPECT_EQ(bar->Slider()->Height(), 200 - 32);
    // The high word of wParam holds one wheel notch. A result of 1 means the event was used up.
    EXPECT_EQ(bar->ReceiveEvent({WM_MOUSEWHEEL, intptr_t(120) << 16, PackPoint(15, 50)}), 1);
    h_.Click(15, 25); // the up button
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_COMMAND, CScrollBar::kUpId, 1));
    // Stands in for the slider's own notice; the bar must pass it on with id and value unchanged.
    bar->ReceiveEvent({UM_SET_POSITION, CScrollBar::kSliderId, 7});
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_SET_POSITION, CScrollBar::kSliderId, 7));
}

// ---- spin ------------------------------------------------------------------------------------------

class SpinTest : public ValueControlsTest {
protected:
    // The spin takes the focus here because Type and h_.Char send their characters to whichever
    // pane has it.
    CSpin *Make()
    {
        auto *spin = Own(new CSpin(h_.Display()));
        EXPECT_EQ(spin->Create(h_.Display()->AppIni(), 9, "DepthSpin"), 1);
        spin->MoveTo(300, 300);
        h_.Root()->SetFocus(spin);
        return spin;
    }
    // Like Positions, but for the values a spin reports through UM_COMMAND; it clears the events
    // too.
    std::vector<intptr_t> Values()
    {
        h_.Pump();
        std::vector<intptr_t> out;
        for (const PaneEvent &e : parent_->Received(UM_COMMAND))
            out.push_back(e.lParam);
        parent_->events.clear();
        return out;
    }
    void Type(const std::string &text)
    {
        for (char c : text)
            h_.Char(c);
    }
};

TEST_F(SpinTest, ButtonsStepWithinTheRangeAndAlwaysTellTheParent)
{
    CSpin *spin = Make();
    spin->SetRange(1, 3);
    spin->SetValue(2);
    // From 2 the steps give 3, 3 and 2. The list holds just these three, so SetRange and SetValue
    // told the parent nothing.
    spin->ReceiveEvent({UM_COMMAND, CSpin::kUpId, 1});
    spin->ReceiveEvent({UM_COMMAND, CSpin::kUpId, 1});
    spin->ReceiveEvent({UM_COMMAND, CSpin::kDownId, 1});
    EXPECT_EQ(Values(), (std::vector<intptr_t>{3, 3, 2})) << "at the maximum the value stays and is told again";
    EXPECT_EQ(spin->Field()->GetText(), "2");
    spin->SetRange(0, 0);
    spin->SetValue(500);
    EXPECT_EQ(spin->GetValue(), 500) << "no range when min equals max";
    EXPECT_EQ(CSpin(h_.Display()).Create(h_.Display()->AppIni(), 1, "Unsized"), 0);
}

TEST_F(SpinTest, TypingIsFreeUntilEnterOrTheFocusLeaves)
{
    CSpin *spin = Make();
    spin->SetRange(10, 20);
    spin->SetValue(10);
    // Two backspaces remove the "10". An empty field reads as -1.
    h_.Char(platform::VK_BACK);
    h_.Char(platform::VK_BACK);
    EXPECT_TRUE(spin->IsEmpty());
    EXPECT_EQ(spin->GetValue(), -1);
    Type("1"); // a prefix of 15: out of range for now, and no complaint
    h_.Pump();
    EXPECT_EQ(h_.Root()->MessageBoxPane(), nullptr);
    Type("5");
    // Only 15 is reported; neither the emptied field nor the lone "1" reached the parent.
    EXPECT_EQ(Values(), (std::vector<intptr_t>{15})) << "a whole number in range is taken at once";

    spin->Field()->SetText("3");
    h_.Char('\r');
    h_.Pump();
    EXPECT_NE(h_.Root()->MessageBoxPane(), nullptr) << "Enter checks it";
    EXPECT_EQ(spin->Field()->GetText(), "10") << "and puts the minimum back";
    // Takes the first box down, so that the one expected after the focus change cannot be mistaken
    // for it.
    h_.Root()->ShowMessageBox(nullptr, nullptr, nullptr, 0, -1);

    spin->Field()->SetText("25");
    h_.Root()->SetFocus(nullptr); // the field loses the focus
    h_.Pump();
    EXPECT_NE(h_.Root()->MessageBoxPane(), nullptr);
    h_.Root()->ShowMessageBox(nullptr, nullptr, nullptr, 0, -1);
}

TEST_F(SpinTest, AnythingOfDigitsDotsAndMinusesPassesAsANumber)
{
    CSpin *spin = Make();
    // Equal limits switch the range check off, and leaving integer mode allows fractions, so only
    // the characters decide.
    spin->SetRange(0, 0);
    spin->SetIntegerMode(0);
    struct Case {
        const char *typed;
        float value;
    } cases[] = {{"-", 0.0f}, {"1.2.3", 1.2f}, {"7", 7.0f}};
    // Reading stops at the first character that no longer fits: "1.2.3" gives 1.2, and a lone "-"
    // gives 0.
    for (const Case &c : cases) {
        spin->Field()->SetText(c.typed);
        EXPECT_EQ(spin->Validate(), 1) << c.typed;
        EXPECT_FLOAT_EQ(spin->Value(), c.value) << c.typed;
    }
    spin->Field()->SetText("x");
    EXPECT_EQ(spin->Validate(), 0);
    h_.Root()->ShowMessageBox(nullptr, nullptr, nullptr, 0, -1);
}

// The two limits fill %g or %.1f in order. Other conversions stay as written, so a pattern cannot
// make the formatter read arguments that were not given, and "%%" becomes "%". A third %g finds no
// value left and also stays.
TEST(SpinText, OnlyNumberConversionsAreFilled)
{
    struct Case {
        const char *pattern, *text;
    } cases[] = {
        {"From %g to %g.", "From 1 to 20."},
        {"%.1f..%.1f", "1.0..20.0"},
        {"%s %d %n 100%%", "%s %d %n 100%"},
        {"%g %g %g", "1 20 %g"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CSpin::FormatRange(c.pattern, 1, 20), c.text) << c.pattern;
}
