// Text panes: markup, wrapping (and its edge cases), scrolling by wheel,
// drag and owner, following the end, offsets and shadows.

#include "display/TextDX8.h"
#include "ui/DlgTextPane.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

namespace {

class TextPaneTest : public ::testing::Test {
protected:
    // A static text of the given size in the fixed-pitch Font1.
    CDlgTextPane *Make(int w, int h, const char *text = "")
    {
        // Overwrites pane_ without freeing it, so a test that calls Make twice deletes the first
        // pane in between. The display wants corners, hence 100 + w and 100 + h.
        pane_ = new CDlgTextPane(h_.Display(), 100, 100, 100 + w, 100 + h, 0, 33);
        pane_->SetParent(parent_);
        EXPECT_NE(pane_->LoadFromIniAndWrap(text, nullptr, "StaticText", 0), nullptr);
        h_.Display()->AddPane(pane_);
        return pane_;
    }
    // The width of one character of Font1.
    int Advance()
    {
        // Measures ten characters in a box 1000 wide, so that they stay on one line, and divides
        // by ten. Needs a pane that Make has already loaded, since the font comes with the style.
        int w = 0, hgt = 0;
        pane_->MeasureBox("MMMMMMMMMM", 1000, &w, &hgt);
        return w / 10;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < pane_->LineCount(); ++i)
            out.push_back(pane_->Line(i));
        return out;
    }
    // Delivers the queued notices, then returns the line number in the newest UM_SCROLLED, or -1
    // if there has been none. Older notices are not cleared, so a result can stem from an earlier
    // step of the same test.
    int LastScrolled()
    {
        h_.Pump();
        auto scrolled = parent_->Received(UM_SCROLLED);
        return scrolled.empty() ? -1 : int(scrolled.back().lParam);
    }
    void TearDown() override
    {
        delete pane_;
        delete parent_;
    }

    // Declared before parent_, whose initializer needs the display, and therefore destroyed after
    // TearDown has deleted both panes.
    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CDlgTextPane *pane_ = nullptr;
};

} // namespace

// A tag counts only when it is complete: "<b" and "a<br" come back unchanged, as does the unknown
// "<x>". Null gives an empty string.
TEST(TextMarkup, BrInAnyCaseIsALineBreakAndNothingElseIsMarkup)
{
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"a<BR>b<x>c", "a\r\nb<x>c"}, {"<br><bR>", "\r\n\r\n"}, {"<b", "<b"}, {"", ""}, {"a<br", "a<br"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CDlgTextPane::ConvertMarkup(c.in), c.out) << c.in;
    EXPECT_EQ(CDlgTextPane::ConvertMarkup(nullptr), "");
}

TEST_F(TextPaneTest, WordsWrapAtThePaneWidthAndBreaksStay)
{
    // This first pane serves only to measure a character; its width does not matter.
    Make(1, 200);
    int a = Advance();
    delete pane_;
    // Room for ten characters.
    Make(10 * a, 200, "one two three four five<br>six");
    // Spaces stay at the end of their line and need no room: "three four" fills all ten characters
    // and its space still belongs to it. "one two three" would need thirteen, so it breaks before
    // "three". The break stays in the text as "\r\n".
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one two ", "three four ", "five\r\n", "six"}));
    // The list of starts has one entry beyond the last line, equal to the length of the text, so
    // the end of each line can be read as the start of the next.
    EXPECT_EQ(pane_->LineStarts().back(), int(pane_->FullText().size()));
}

TEST_F(TextPaneTest, AWordLongerThanALineIsBrokenSoWrappingAdvances)
{
    Make(1, 200);
    int a = Advance();
    delete pane_;
    Make(4 * a, 400, "abcdefghij xy");
    // The ten letters are cut at four, four and two. "ij xy" would need five characters, so "xy"
    // gets its own line.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"abcd", "efgh", "ij ", "xy"}));

    // A pane narrower than one character still ends: one character a line.
    delete pane_;
    Make(2, 400, "abc");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_GE(pane_->LineHeight(), 1);
}

TEST_F(TextPaneTest, EmptyTextIsOneEmptyLineShownFromLineZero)
{
    Make(200, 100, "");
    EXPECT_EQ(pane_->LineCount(), 1);
    pane_->SetScrollPos(5);
    EXPECT_EQ(pane_->FirstLine(), 0);
    // A result of 0, not -1, shows that the parent is told the clamped position, not the 5 that
    // was asked for.
    EXPECT_EQ(LastScrolled(), 0);
}

TEST_F(TextPaneTest, ScrollPositionIsClampedToTheLines)
{
    Make(1, 1);
    int a = Advance();
    int lineHeight = pane_->LineHeight();
    delete pane_;
    // Two words such as "l0 l1" need five characters and the pane has room for four. With eight
    // lines and three shown, the highest first line is 8 - 3 = 5.
    Make(4 * a, 3 * lineHeight, "l0 l1 l2 l3 l4 l5 l6 l7"); // one word a line, three shown
    ASSERT_EQ(pane_->LineCount(), 8);
    ASSERT_EQ(pane_->VisibleLines(), 3);
    struct Case {
        int ask, first;
        const char *shown;
    } cases[] = {
        // Never past the last line at the bottom.
        {0, 0, "l0 l1 l2 "}, {2, 2, "l2 l3 l4 "}, {5, 5, "l5 l6 l7"},
        {7, 5, "l5 l6 l7"},  {50, 5, "l5 l6 l7"}, {-3, 0, "l0 l1 l2 "},
    };
    for (const Case &c : cases) {
        pane_->SetScrollPos(c.ask);
        EXPECT_EQ(pane_->FirstLine(), c.first) << c.ask;
        EXPECT_EQ(pane_->TextElement()->Text(), c.shown) << c.ask;
        // The notice carries the line really shown: asking for 50 reports 5, and asking for -3
        // reports 0.
        EXPECT_EQ(LastScrolled(), c.first) << c.ask;
    }
}

TEST_F(TextPaneTest, TextThatFitsIgnoresScrollingWheelAndDrag)
{
    Make(400, 200, "short");
    pane_->SetScrollPos(3);
    EXPECT_EQ(pane_->FirstLine(), 0);
    h_.Wheel(150, 150, -2);
    h_.LButtonDown(150, 150);
    h_.MouseMove(150, 100, true);
    h_.LButtonUp(150, 100);
    EXPECT_EQ(pane_->FirstLine(), 0);
}

TEST_F(TextPaneTest, WheelAndDragScrollByWholeLines)
{
    Make(1, 1);
    int a = Advance();
    int lh = pane_->LineHeight();
    delete pane_;
    Make(4 * a, 3 * lh, "l0 l1 l2 l3 l4 l5 l6 l7");
    h_.Wheel(110, 110, -2); // toward the user: two lines on
    EXPECT_EQ(pane_->FirstLine(), 2);
    h_.Wheel(110, 110, 1);
    EXPECT_EQ(pane_->FirstLine(), 1);

    // Dragging down shows earlier lines; less than a line does nothing and
    // the remembered point stays, so small moves add up.
    pane_->SetScrollPos(5);
    h_.LButtonDown(110, 110);
    // Half a line leaves the remembered point at 110. The next move is therefore a whole line from
    // it and goes from 5 to 4, and the last one is two lines further and goes to 2.
    h_.MouseMove(110, 110 + lh / 2, true);
    EXPECT_EQ(pane_->FirstLine(), 5);
    h_.MouseMove(110, 110 + lh, true);
    EXPECT_EQ(pane_->FirstLine(), 4);
    h_.MouseMove(110, 110 + 3 * lh, true);
    EXPECT_EQ(pane_->FirstLine(), 2);
    h_.LButtonUp(110, 110 + 3 * lh);
    // Letting go of the button must release the capture, or later mouse input would still go to
    // this pane.
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr);
}

TEST_F(TextPaneTest, FollowEndKeepsTheLastLinesAndSetTextReturnsToTheTop)
{
    Make(1, 1);
    int a = Advance();
    int lh = pane_->LineHeight();
    delete pane_;
    Make(6 * a, 2 * lh, "");
    pane_->SetFollowEnd(1);
    for (int i = 0; i < 6; ++i) {
        pane_->AppendText("line");
        pane_->AppendLineBreak();
    }
    // Two lines fit, so following the end means that the first line shown is the second from last.
    EXPECT_EQ(pane_->FirstLine(), pane_->LineCount() - 2);
    pane_->SetText("a b c d e f g h");
    EXPECT_EQ(pane_->FirstLine(), 0);
}

TEST_F(TextPaneTest, AppendingWrapsLikeSettingTheWholeText)
{
    Make(1, 1);
    int a = Advance();
    delete pane_;
    Make(12 * a, 100, "");
    std::string whole;
    // The pieces are cut in awkward places. "nothing" and "attacks" join without a space into a
    // word of fourteen letters, longer than the twelve that fit, so appending has to wrap again
    // text that was already laid out.
    const char *pieces[] = {"The knight ",  "jumps over",    " the pawns<br>", "and ",
                            "lands on e5 ", "where nothing", "attacks it."};
    for (const char *p : pieces) {
        pane_->AppendText(p);
        whole += p;
    }
    std::vector<int> appended = pane_->LineStarts();
    pane_->SetText(whole.c_str());
    EXPECT_EQ(pane_->LineStarts(), appended);
}

TEST_F(TextPaneTest, ShadowFollowsTheTextOffsetOnePixelRightAndBelow)
{
    pane_ = new CDlgTextPane(h_.Display(), 10, 20, 210, 60, 0, 1);
    ASSERT_NE(pane_->LoadFromIniAndWrap("Shadowed", nullptr, "StaticText", 2), nullptr);
    ASSERT_NE(pane_->ShadowElement(), nullptr);
    EXPECT_EQ(pane_->ShadowElement()->GetX(), 9) << "mode 2: left and above";
    pane_->SetTextOffset(5, 3);
    // The pane starts at 10, 20. The offset puts the text at 10 + 5 = 15, and the shadow one
    // further at 16 and at 20 + 3 + 1 = 24. Moving the pane by 100 takes the shadow to 116.
    EXPECT_EQ(pane_->TextElement()->GetX(), 15);
    EXPECT_EQ(pane_->ShadowElement()->GetX(), 16);
    EXPECT_EQ(pane_->ShadowElement()->GetY(), 24);
    pane_->MoveBy(100, 0);
    EXPECT_EQ(pane_->ShadowElement()->GetX(), 116);
}

TEST_F(TextPaneTest, WithoutATextElementNothingIsTouched)
{
    pane_ = new CDlgTextPane(h_.Display(), 0, 0, 100, 100, 0, 1);
    EXPECT_EQ(pane_->LoadFromIniAndWrap("x", nullptr, "NoSuchStyle", 0) != nullptr, true)
        << "an unknown style falls back to the defaults";
    // Never loaded, so it has no text element, and each call has to cope with that. It is deleted
    // by hand because TearDown knows only pane_.
    auto *bare = new CDlgTextPane(h_.Display(), 0, 0, 100, 100, 0, 2);
    EXPECT_EQ(bare->WrapText(), 0);
    EXPECT_EQ(bare->MeasureText(), 0);
    bare->SetScrollPos(4);
    bare->AppendText("more");
    EXPECT_EQ(bare->FirstLine(), 0);
    delete bare;
}
