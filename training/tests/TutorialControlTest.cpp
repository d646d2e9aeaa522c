// The tutorial panel: answer-button rows, question lines, scrolling, and
// presses reaching the view as (2001, value) whatever the value.

#include "training/TutorialControl.h"

#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

// The panel's layout: a 303-pixel text pane, so answer buttons (100 wide)
// go three to a row over 300 pixels.
const char *const kLayout = "[TutorialDlg]\nX=10\nY=70\nW=340\nH=560\n"
                            "Controls=up,down,text,heading\n"
                            "up=TutScroll,5901,314,40\ndown=TutScroll,5902,314,164\n"
                            "text=TutText,5903,6,40\nheading=TutHeading,5904,6,22\n"
                            "[TutScroll]\nType=Button\nImgUp=Interface\\Test.ini,Arrow\nOpacity=255\n"
                            "[TutText]\nType=Static\nW=303\nH=140\n"
                            "[TutHeading]\nType=Static\nW=303\nH=16\nText=Lesson\n"
                            "[TutorialButton]\nImgUp=Interface\\Test.ini,BtnUp\nOpacity=255\n"
                            "[QButton]\nImgUp=Interface\\Test.ini,Arrow\nOpacity=255\n"
                            "[TutDescFont]\nColor=255,255,255\nFont=Font1\nFormat=DT_WORDBREAK\n";

// The view: hands the panel its mouse events first, records the rest.
class FakeView : public CRecordingPane {
public:
    // The view covers the whole 1024 by 768 screen, so clicks anywhere on the panel arrive here
    // first.
    explicit FakeView(CDisplay *display) : CRecordingPane(display) { SetPaneSize(1024, 768); }
    int ReceiveEvent(const PaneEvent &event) override
    {
        // The display is given the view and not the panel, so without this hand-over no click
        // would reach the buttons. The range runs from mouse move to left button up. The null test
        // matters because the view joins the display before the panel exists.
        if (panel && event.message >= WM_MOUSEMOVE && event.message <= WM_LBUTTONUP)
            panel->ReceiveEvent(event);
        // Mouse events come here as well, whatever the panel answered, so the record holds
        // everything the view got.
        return CRecordingPane::ReceiveEvent(event);
    }
    CTutorialControl *panel = nullptr;
};

// SetUp builds a fresh panel over a recording view for each test. What a button posts ends up in
// the view's record, where Values() finds it.
class TutorialControlTest : public ::testing::Test {
protected:
    TutorialControlTest() : h_(skin::Options(kLayout)) { skin::WriteSheet(h_); }
    void SetUp() override
    {
        h_.Display()->AddPane(view_);
        panel_ = new CTutorialControl(h_.Display(), view_);
        ASSERT_EQ(panel_->Create(nullptr, "TutorialDlg", 9100), 1);
        panel_->SetModal(0);
        // This is set only once Create has succeeded. A failed assertion above leaves SetUp early,
        // and the view then keeps a null panel.
        view_->panel = panel_;
    }
    void TearDown() override
    {
        // The panel was built with a pointer to the view, so it goes first. The display lives in
        // h_ and outlasts both.
        delete panel_;
        delete view_;
    }
    // Gives the stored places of the queued entries, measured from the left and bottom edges of
    // the text area and not from the screen.
    std::vector<std::pair<int, int>> Offsets() const
    {
        std::vector<std::pair<int, int>> out;
        for (int k = 0; k < panel_->EntryCount(); ++k)
            out.push_back({panel_->StoredEntry(k).x, panel_->StoredEntry(k).y});
        return out;
    }
    // Clicks the middle of the button through the display, then pumps so that what the press
    // posted is in the view's record on return.
    void Press(CButton *button)
    {
        h_.Click(button->X() + button->Width() / 2, button->Y() + button->Height() / 2);
        h_.Pump();
    }
    // Picks the lParam of each command the panel sent, in the order of arrival. Commands from
    // other senders are passed over.
    std::vector<intptr_t> Values() const
    {
        std::vector<intptr_t> out;
        for (const PaneEvent &e : view_->Received(UM_COMMAND))
            if (e.wParam == CTutorialControl::kSenderId)
                out.push_back(e.lParam);
        return out;
    }
    // Builds "word0 word1 ..." with a space after every word, which gives the pane places to wrap.
    std::string LongText(int words) const
    {
        std::string text;
        for (int i = 0; i < words; ++i)
            text += "word" + std::to_string(i) + " ";
        return text;
    }

    // h_ must stay declared before view_, whose initialiser already asks it for the display.
    PaneHarness h_;
    FakeView *view_ = new FakeView(h_.Display());
    CTutorialControl *panel_ = nullptr;
};

TEST_F(TutorialControlTest, AnswerButtonsGoInCentredRowsUnderTheText)
{
    DisplayRect area = panel_->TextArea();
    // The pane is 303 wide and the area starts 3 pixels inside it, which leaves 300.
    EXPECT_EQ(area.right - area.left, 300);
    // One entry: centred under the text.
    panel_->QueueTutorialButton("Next", 1);
    EXPECT_EQ(panel_->AddTutorialButton(), 1);
    // A single entry has the full 300 pixels, so its left edge is (300 - 100) / 2 = 100. Rows are
    // 29 pixels apart.
    EXPECT_EQ(Offsets(), (std::vector<std::pair<int, int>>{{100, 29}}));
    EXPECT_EQ(panel_->AnswerButton(0)->X(), area.left + 100);
    EXPECT_EQ(panel_->AnswerButton(0)->Y(), area.bottom + 29);

    // Three fill a row; five make a row of three and a row of two in halves.
    panel_->DeleteTutorialButtons();
    // Deleting the buttons leaves the entries queued. Without this reset "Next" would still take
    // the first place.
    panel_->ResetEntryCount();
    for (int v = 1; v <= 3; ++v)
        panel_->QueueTutorialButton("B", v);
    panel_->AddTutorialButton();
    EXPECT_EQ(Offsets(), (std::vector<std::pair<int, int>>{{0, 29}, {100, 29}, {200, 29}}));
    // The two entries join the three already there, and the next call lays out all five again. The
    // last row has two halves of 150, so the buttons stand at (150 - 100) / 2 = 25 and 150 + 25 =
    // 175.
    panel_->QueueTutorialButton("B", 4);
    panel_->QueueTutorialButton("B", 5);
    EXPECT_EQ(panel_->AddTutorialButton(), 5);
    EXPECT_EQ(Offsets(), (std::vector<std::pair<int, int>>{{0, 29}, {100, 29}, {200, 29}, {25, 58}, {175, 58}}));
}

TEST_F(TutorialControlTest, TenEntriesAtMostAndCaptionsCut)
{
    for (int v = 1; v <= 11; ++v)
        EXPECT_EQ(panel_->QueueTutorialButton("Answer", v), std::min(v, 10));
    panel_->QueueTutorialButton(std::string(150, 'x').c_str(), 99);
    EXPECT_EQ(panel_->AddTutorialButton(), 10);
    // Ten buttons in threes make rows of 3, 3, 3 and 1, so the tenth stands in the fourth row, 4 *
    // 29 = 116 pixels under the text.
    EXPECT_EQ(panel_->AnswerButton(9)->Y() - panel_->TextArea().bottom, 4 * 29);

    panel_->DeleteTutorialButtons();
    panel_->ResetEntryCount();
    panel_->QueueTutorialButton(std::string(150, 'x').c_str(), 99);
    // The list had to be emptied first, since a full one would not have taken this entry. Of its
    // 150 characters 99 remain.
    EXPECT_EQ(panel_->StoredEntry(0).caption.size(), 99u);
}

TEST_F(TutorialControlTest, DeletingTheButtonsKeepsTheEntries)
{
    panel_->QueueTutorialButton("Yes", 1);
    panel_->QueueTutorialButton("No", 2);
    panel_->AddTutorialButton();
    panel_->DeleteTutorialButtons();
    EXPECT_EQ(panel_->AnswerButton(0), nullptr);
    EXPECT_EQ(panel_->EntryCount(), 2);
    // The buttons are made again from the kept entries, with nothing queued anew, and "No" is back
    // in the right half at 175.
    EXPECT_EQ(panel_->AddTutorialButton(), 2);
    ASSERT_NE(panel_->AnswerButton(1), nullptr);
    EXPECT_EQ(panel_->AnswerButton(1)->X(), panel_->TextArea().left + 175);
}

TEST_F(TutorialControlTest, QuestionLinesStackUnderTheText)
{
    // The text goes in first because the question lines are placed from its measured height.
    panel_->SetText("Why castle early?");
    int lineHeight = panel_->TextPane()->LineHeight();
    EXPECT_EQ(panel_->AddQuestionButton("To keep the king safe and bring a rook into play, which matters a lot", 1), 1);
    EXPECT_EQ(panel_->AddQuestionButton("To win a pawn", 2), 2);
    const auto &buttons = panel_->QuestionButtons();
    const auto &texts = panel_->QuestionTexts();
    CDlgTextPane *text = panel_->TextPane();
    // One empty line separates the end of the text from the first question.
    EXPECT_EQ(buttons[0]->Y(), text->Y() + text->MeasureText() + lineHeight);
    EXPECT_EQ(buttons[0]->X(), panel_->TextArea().left);
    EXPECT_GT(texts[0]->MeasureText(), texts[1]->MeasureText()) << "the long answer wraps";
    // The step down to the next question includes the measured height of the answer above it, so a
    // wrapped answer pushes the following ones further down.
    EXPECT_EQ(buttons[1]->Y() - buttons[0]->Y(), buttons[0]->Height() + texts[0]->MeasureText());
    EXPECT_EQ(texts[0]->X(), text->X() + 16 + 10);
    EXPECT_EQ(texts[0]->Id(), CTutorialControl::kQuestionTextId);

    panel_->ClearButtons();
    EXPECT_TRUE(panel_->QuestionButtons().empty());
    EXPECT_TRUE(panel_->QuestionTexts().empty());
}

TEST_F(TutorialControlTest, EveryPressReachesTheViewWithItsValue)
{
    // Values that are ids of the layout or of dialog endings: 1 (OK),
    // 2 (Cancel), 5901 and 5902 (the scroll buttons).
    for (int v : {7, 1, 2, 5901})
        panel_->QueueTutorialButton("B", v);
    panel_->AddTutorialButton();
    panel_->AddQuestionButton("Scroll down?", 5902);
    // The text must be too long for the pane. With a short one the first line could not move, and
    // the scroll check below would prove nothing.
    panel_->SetText(LongText(200).c_str());
    int first = panel_->TextPane()->FirstLine();

    for (int k = 0; k < 4; ++k)
        Press(panel_->AnswerButton(k));
    Press(panel_->QuestionButtons()[0]);
    // Answer buttons and question buttons report under the same sender id, and the values arrive
    // in the order of the presses.
    EXPECT_EQ(Values(), (std::vector<intptr_t>{7, 1, 2, 5901, 5902}));
    EXPECT_TRUE(view_->Received(UM_DIALOG_CLOSED).empty()) << "values 1 and 2 do not end the panel";
    EXPECT_EQ(panel_->TextPane()->FirstLine(), first) << "values 5901 and 5902 do not scroll it";
    EXPECT_TRUE(panel_->IsVisible());
}

TEST_F(TutorialControlTest, ScrollButtonsShowOnlyWhileTheTextDoesNotFit)
{
    panel_->SetText("A short text.");
    EXPECT_FALSE(panel_->ScrollUpButton()->IsVisible());
    panel_->Show(1);
    EXPECT_FALSE(panel_->ScrollDownButton()->IsVisible()) << "Show(1) keeps them hidden";

    CDlgTextPane *text = panel_->TextPane();
    panel_->SetText(LongText(100).c_str());
    // The rest of the test needs a text that overflows, so it stops here if the font or pane would
    // fit it all.
    ASSERT_GT(text->LineCount(), text->VisibleLines());
    EXPECT_TRUE(panel_->ScrollUpButton()->IsVisible());
    EXPECT_TRUE(panel_->ScrollDownButton()->IsVisible());

    // This is the highest first line that still fills the pane: 12 lines with 9 visible would give
    // 3. The loop presses three times more than that to run into the stop.
    int last = text->LineCount() - text->VisibleLines();
    for (int i = 0; i < last + 3; ++i)
        Press(panel_->ScrollDownButton());
    EXPECT_EQ(text->FirstLine(), last) << "stops at the last lines";
    Press(panel_->ScrollUpButton());
    EXPECT_EQ(text->FirstLine(), last - 1);
    EXPECT_TRUE(Values().empty()) << "scrolling posts nothing";

    panel_->SetText("Short again.");
    EXPECT_FALSE(panel_->ScrollUpButton()->IsVisible());
}

TEST_F(TutorialControlTest, MovingThePanelTakesItsButtonsAlong)
{
    panel_->QueueTutorialButton("Next", 1);
    panel_->AddTutorialButton();
    panel_->AddQuestionButton("An answer", 2);
    int bx = panel_->AnswerButton(0)->X(), qy = panel_->QuestionButtons()[0]->Y();
    int ty = panel_->QuestionTexts()[0]->Y();
    // The move is relative to where the panel stands, 30 right and 40 down, and every child
    // checked below must shift by the same amount.
    panel_->MoveTo(panel_->X() + 30, panel_->Y() + 40);
    EXPECT_EQ(panel_->AnswerButton(0)->X(), bx + 30);
    EXPECT_EQ(panel_->QuestionButtons()[0]->Y(), qy + 40);
    EXPECT_EQ(panel_->QuestionTexts()[0]->Y(), ty + 40);
    EXPECT_EQ(panel_->TextArea().left, panel_->TextPane()->X() + 3);
}

// Create must answer 0 for three layouts: one with no section for the dialog, one whose control
// list names only the text, and the full layout with its [QButton] section renamed. The first two
// keep [QButton], so what they lack is the dialog's part alone.
TEST(TutorialControlCreateTest, RefusesALayoutWithoutItsControlsOrQuestionButton)
{
    struct Case {
        std::string ini;
    } cases[] = {
        {"[Other]\nX=1\n[QButton]\nImgUp=Interface\\Test.ini,Arrow\n"},
        {"[TutorialDlg]\nW=300\nH=300\nControls=text\ntext=TutText,5903,6,40\n[TutText]\nType=Static\nW=100\nH=100\n"
         "[QButton]\nImgUp=Interface\\Test.ini,Arrow\n"},
        {std::string(kLayout).replace(std::string(kLayout).find("[QButton]"), 9, "[Unused]")},
    };
    // The layout is fixed when the harness is built, so each case needs a harness of its own.
    for (const Case &c : cases) {
        PaneHarness h(skin::Options(c.ini));
        skin::WriteSheet(h);
        CTutorialControl panel(h.Display(), nullptr);
        EXPECT_EQ(panel.Create(nullptr, "TutorialDlg", 9100), 0) << c.ini;
    }
}

} // namespace
