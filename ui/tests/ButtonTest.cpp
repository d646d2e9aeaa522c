// Buttons: the notifications of presses, clicks and drags, disabled and
// radio buttons, repeat, transparent corners, captions, alpha, tooltips,
// and which of two overlapping buttons takes a click.

#include "ui/controls/Button.h"
#include "display/PictureDX8.h"
#include "display/TextDX8.h"
#include "ui/TextPane.h"
#include "ui/controls/ToolTip.h"
#include "ui/dialogs/Dialog.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

// Puts buttons built from INI sections on a PaneHarness display, feeds them mouse, key and timer
// input, and compares what they send their parent with the expected notes. The parent is a
// recording pane, and Posted() empties the message queue into it and hands back what came since
// the last call. Tests that need more panes add them to owned_, which TearDown deletes before the
// parent. Other tests read the button, its caption, its picture or its tooltip directly, after
// time has been moved on by hand.
class ButtonTest : public ::testing::Test {
protected:
    // The harness has to hold the sections before a button is built from them; the sheet with
    // their pictures is written once the harness exists.
    ButtonTest() : h_(skin::Options(Sections())) { skin::WriteSheet(h_); }
    static std::string Sections()
    {
        // Every button section here sits at 200,100, so the tests press at 250,110 for a hit and
        // move to 50,50 for a miss. NoDisabled names just an up picture, which forces the fallback
        // for the disabled state.
        return "[Plain]\n" + skin::ButtonKeys() + "X=200\nY=100\ntext=Go\n" +
               "[NoDisabled]\nImgUp=Interface\\Test.ini,BtnUp\nX=200\nY=100\nOpacity=200\n" + "[Repeating]\n" +
               skin::ButtonKeys() + "X=200\nY=100\nRepeat=100\n" + "[Tipped]\n" + skin::ButtonKeys() +
               "X=200\nY=100\ntooltip=Flip the board\n" + "[TooltipFrameBL]\n" + skin::FrameKeys() + "W=160\nH=40\n";
    }
    // No INI file is passed, so the section is looked up among those given to the harness. The
    // parent is set by hand, as it is what receives the notes, and the button stays in owned_
    // until TearDown.
    CButton *Make(const char *section, int id = 7)
    {
        auto *b = new CButton(h_.Display(), nullptr, section);
        b->SetId(id);
        b->SetParent(parent_);
        h_.Display()->AddPane(b);
        owned_.push_back(b);
        return b;
    }
    std::vector<std::pair<int, intptr_t>> Posted()
    {
        // The notes are queued, so without the pump the parent would have recorded nothing yet.
        h_.Pump();
        std::vector<std::pair<int, intptr_t>> out;
        for (const PaneEvent &e : parent_->events)
            out.push_back({e.message, e.lParam});
        // Cleared so that the next call returns new notes only. wParam is left out of the pairs;
        // lParam is what tells a press (0) from a click (1).
        parent_->events.clear();
        return out;
    }
    void TearDown() override
    {
        // The buttons point at parent_, so they go first; the harness, a member, outlives both.
        for (CPane *p : owned_)
            delete p;
        delete parent_;
    }

    // Must stay declared before parent_, whose initializer calls h_.Display().
    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    std::vector<CPane *> owned_;
};

using Notes = std::vector<std::pair<int, intptr_t>>;

} // namespace

TEST_F(ButtonTest, PressAndReleaseInsidePostsPressedPressAndClick)
{
    CButton *b = Make("Plain");
    h_.MouseMove(250, 110);
    h_.LButtonDown(250, 110);
    h_.LButtonUp(250, 110);
    // The press alone gives UM_PRESSED and UM_COMMAND with 0; the release inside adds UM_COMMAND
    // with 1, the real click.
    EXPECT_EQ(Posted(), (Notes{{UM_PRESSED, 0}, {UM_COMMAND, 0}, {UM_COMMAND, 1}}));
    EXPECT_NE(b->GetState(), CButton::kDown);
}

TEST_F(ButtonTest, ReleaseOutsideIsNoClickAndComingBackShowsDownAgain)
{
    CButton *b = Make("Plain");
    h_.MouseMove(250, 110);
    h_.LButtonDown(250, 110);
    // While the press lasts the look follows the pointer: up outside, down again inside. Only the
    // place of the release decides whether it was a click.
    h_.MouseMove(50, 50, true);
    EXPECT_EQ(b->GetState(), CButton::kUp);
    h_.MouseMove(250, 110, true);
    EXPECT_EQ(b->GetState(), CButton::kDown);
    h_.MouseMove(50, 50, true);
    h_.LButtonUp(50, 50);
    EXPECT_EQ(Posted(), (Notes{{UM_PRESSED, 0}, {UM_COMMAND, 0}}));
    // A capture left behind would keep sending later mouse input to this button.
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr);
}

TEST_F(ButtonTest, DisabledButtonNeverClicks)
{
    CButton *b = Make("Plain");
    b->SetState(CButton::kDisabled, 1);
    h_.Click(250, 110);
    b->ReceiveEvent({WM_KEYDOWN, platform::VK_SPACE, 0});
    b->ReceiveEvent({WM_KEYUP, platform::VK_SPACE, 0});
    EXPECT_EQ(b->ReceiveEvent({WM_CHAR, '\r', 0}), 1) << "Enter is taken, and does nothing";
    EXPECT_TRUE(Posted().empty());
    b->SetState(CButton::kUp, 1);
    b->ReceiveEvent({WM_CHAR, '\r', 0});
    b->ReceiveEvent({WM_KEYDOWN, platform::VK_SPACE, 0});
    b->ReceiveEvent({WM_KEYUP, platform::VK_SPACE, 0});
    // Enabled again, the same keys give one click for Enter and one for the Space pair, and
    // neither posts the notes of a mouse press.
    EXPECT_EQ(Posted(), (Notes{{UM_COMMAND, 1}, {UM_COMMAND, 1}}));
}

TEST_F(ButtonTest, RadioButtonClicksOnPressAndStaysDown)
{
    CButton *b = Make("Plain");
    b->SetRadio(1);
    h_.Click(250, 110);
    // The click value 1 comes with the press in place of the 0 of a plain button, and the release
    // adds no second one.
    EXPECT_EQ(Posted(), (Notes{{UM_PRESSED, 0}, {UM_COMMAND, 1}}));
    EXPECT_EQ(b->GetState(), CButton::kDown);
    h_.MouseMove(50, 50);
    EXPECT_EQ(b->GetState(), CButton::kDown);
}

TEST_F(ButtonTest, HeldButtonRepeatsAfterItsPeriod)
{
    Make("Repeating");
    h_.MouseMove(250, 110);
    h_.LButtonDown(250, 110);
    // Takes the notes of the press away, so the loop starts from an empty record.
    Posted();
    int clicks = 0;
    std::vector<uint32_t> at;
    for (int t = 10; t <= 450; t += 10) {
        h_.Advance(10);
        h_.Tick();
        for (auto &[message, value] : Posted())
            if (message == UM_COMMAND && value == 1) {
                ++clicks;
                at.push_back(uint32_t(t));
            }
    }
    // With a period of 100 on steps of 10 ms, repeats spaced 100 or 110 ms apart put the fourth at
    // 410 or 440 and a fifth beyond 450, so exactly four fit.
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(at.front(), 110u) << "the first repeat comes after the period";
    h_.LButtonUp(250, 110);
}

TEST_F(ButtonTest, TransparentCornerLetsTheClickThrough)
{
    // Covers the whole screen behind the button and records any press the button does not take.
    auto *below = new CRecordingPane(h_.Display());
    below->SetPaneSize(1024, 768);
    h_.Display()->AddPane(below);
    owned_.push_back(below);
    CButton *b = Make("Plain");
    // Puts the button in front, so a press reaching the pane below must have passed through the
    // button's picture.
    h_.Root()->SetPaneLayer(b, 5);
    h_.LButtonDown(201, 101); // the corner: alpha 0
    EXPECT_EQ(below->Received(WM_LBUTTONDOWN).size(), 1u);
    h_.LButtonDown(210, 110);
    // Still one: the second press, on a solid part of the picture, stayed with the button.
    EXPECT_EQ(below->Received(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_TRUE(b->HitTest(210, 110));
}

TEST_F(ButtonTest, CaptionFormatFollowsTheStyle)
{
    // Vertical centring is added in all cases and a single line in all but the word-break one.
    // DT_LEFT is zero, so it shows as the absence of DT_CENTER and DT_RIGHT; an empty format gives
    // a centred line.
    struct Case {
        const char *format;
        uint32_t bits;
    } cases[] = {
        {"DT_CENTER | DT_VCENTER", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {"DT_LEFT", DT_VCENTER | DT_SINGLELINE},
        {"DT_WORDBREAK", DT_VCENTER | DT_WORDBREAK},
        {"DT_RIGHT", DT_RIGHT | DT_VCENTER | DT_SINGLELINE},
        {"", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
    };
    for (const Case &c : cases) {
        std::string style = std::string("[Styled]\n") + skin::ButtonKeys() +
                            "Style=S\ntext=A\n[S]\nFormat=" + c.format + "\nFont=ButtonFont\n";
        // The index of the case makes the file name, Styled0.ini to Styled4.ini, so no case reads
        // the layout of another.
        CIniFile *ini = h_.LoadIni(std::string("Styled") + std::to_string(&c - cases) + ".ini", style);
        ASSERT_NE(ini, nullptr);
        CButton b(h_.Display(), ini, "Styled");
        ASSERT_NE(b.Caption(), nullptr);
        // DT_NOPREFIX is masked out, so the test does not depend on whether the caption sets it.
        EXPECT_EQ(b.Caption()->Format() & ~uint32_t(DT_NOPREFIX), c.bits) << c.format;
    }
}

TEST_F(ButtonTest, BackslashNInACaptionBreaksTheLine)
{
    CButton *b = Make("Plain");
    // The C++ literal holds a backslash and the letter n, two characters, which the caption turns
    // into one line feed.
    b->SetCaption("Two\\nlines");
    EXPECT_EQ(b->Caption()->Text(), "Two\nlines");
}

TEST_F(ButtonTest, DisabledWithoutItsPictureIsHalfTransparentAndNeverAboveOpacity)
{
    CButton *b = Make("NoDisabled");
    b->SetState(CButton::kUp, 1);
    EXPECT_EQ(b->CurrentPicture()->GetAlpha(), 200);
    b->SetState(CButton::kDisabled, 1);
    EXPECT_EQ(b->CurrentPicture(), b->StatePicture(CButton::kUp));
    // Opacity is 200 here, above 128, so the half-transparent value is the one that applies.
    EXPECT_EQ(b->CurrentPicture()->GetAlpha(), 128);
}

TEST_F(ButtonTest, TooltipShowsAfterRestingAndGoesWhenThePointerLeaves)
{
    CButton *b = Make("Tipped");
    CToolTip *tip = b->Tooltip();
    ASSERT_NE(tip, nullptr);
    h_.MouseMove(250, 110);
    // The two runs place the delay between 700 and 800 ms of rest.
    h_.Run(700);
    EXPECT_FALSE(tip->IsShown());
    h_.Run(100);
    ASSERT_TRUE(tip->IsShown());
    EXPECT_EQ(tip->Layer(), kLayerTooltip);
    EXPECT_EQ(tip->X(), b->X() + b->Width() / 2) << "hangs from the button's middle";
    EXPECT_LT(tip->Y(), b->Y());
    h_.MouseMove(20, 20);
    EXPECT_FALSE(tip->IsShown());

    // A tip still waiting is cancelled when the pointer leaves.
    h_.MouseMove(250, 110);
    h_.Run(500);
    h_.MouseMove(20, 20);
    // The two runs of 500 ms add up to more than the delay, so a wait that survived the leaving
    // pointer would show the tip here.
    h_.Run(500);
    EXPECT_FALSE(tip->IsShown());
    EXPECT_EQ(tip->State(), CToolTip::kIdle);

    // Shown by resting, it goes after five seconds.
    h_.MouseMove(250, 110);
    h_.Run(800);
    ASSERT_TRUE(tip->IsShown());
    h_.Run(5100, 100);
    EXPECT_FALSE(tip->IsShown());
}

TEST_F(ButtonTest, TooltipStaysOnScreenAtTheEdges)
{
    // The corner names the tip's own corner at the button: normally bottom left, with the tip
    // above and to the right. At x 900 a tip 160 wide would pass 1024, so it turns to the right
    // corner; at y 0 there is no room above, so it hangs below.
    struct Case {
        int x, y;
        const char *corner;
    } cases[] = {{400, 300, "BL"}, {900, 300, "BR"}, {400, 0, "TL"}, {900, 0, "TR"}};
    for (const Case &c : cases) {
        CButton *b = Make("Tipped");
        b->MoveTo(c.x, c.y);
        CToolTip *tip = b->Tooltip();
        // Shows the tip at once, without the resting delay.
        tip->ShowTip(1);
        EXPECT_EQ(tip->Corner(), c.corner) << c.x << "," << c.y;
        EXPECT_GE(tip->X(), 0);
        EXPECT_LE(tip->X() + tip->Width(), 1024) << c.corner;
        EXPECT_GE(tip->Y(), 0) << c.corner;
        tip->ShowTip(0);
    }
}

// A styled tip holds a short text on one line, past the frame's strips, and
// breaks a long one into lines of a bounded width.
TEST_F(ButtonTest, ATooltipsBubbleHoldsItsText)
{
    CButton *b = Make("Tipped");
    CIniFile *app = h_.Display()->AppIni();
    const std::string font = app->GetString("TooltipText", "Font", "ButtonFont");
    // Measures a text as one unbroken line in the tip's own font, to give the width and line
    // height the bubble is compared with.
    auto lineOf = [&](const char *text) {
        DisplayRect box{0, 0, 1024, 0};
        h_.Display()->MeasureText(text, DT_SINGLELINE, app, font.c_str(), &box);
        return box;
    };
    const char *shortText = "Complete chapter 5 to open this land";
    b->SetTooltip(shortText, "TooltipFrame");
    const DisplayRect line = lineOf(shortText);
    ASSERT_GT(line.right - line.left, 0);
    CTextPane *text = b->Tooltip()->TextPane();
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->Width(), line.right - line.left);
    EXPECT_LE(text->Height(), line.bottom - line.top) << "on one line";

    const std::string longText(std::string(shortText) + ", then " + shortText + ", and " + shortText);
    b->SetTooltip(longText.c_str(), "TooltipFrame");
    // Fetched again, because the tip was given a new text since the last pointer was taken.
    text = b->Tooltip()->TextPane();
    EXPECT_LE(text->Width(), 300);
    EXPECT_GE(text->Height(), 2 * (line.bottom - line.top)) << "broken into lines";
}

TEST_F(ButtonTest, ADialogButtonDrawnOverAPanelButtonTakesTheClick)
{
    // A panel (low layer) holding a button on a high layer, and a dialog
    // over it holding a button at the same place on the same layer.
    auto *panel = new CRecordingPane(h_.Display());
    panel->SetPaneSize(1024, 200);
    panel->MoveTo(0, 50);
    h_.Display()->AddPane(panel);
    owned_.push_back(panel);
    auto *panelButton = new CButton(h_.Display(), nullptr, "Plain");
    panelButton->SetParent(panel);
    panelButton->SetLayer(9991);
    panel->AppendChild(panelButton);

    auto *dialog = new CDialog(h_.Display(), parent_);
    dialog->SetPaneSize(400, 200);
    dialog->MoveTo(150, 60);
    h_.Display()->AddPane(dialog);
    h_.Root()->Activate(dialog);
    owned_.push_back(dialog);
    auto *dialogButton = new CButton(h_.Display(), nullptr, "Plain");
    dialog->AddControl(dialogButton, 3, CDialog::kKindButton, -1);
    dialog->SetLayer(dialog->Layer());
    // With equal layers the layer alone cannot settle who gets the click; it has to follow which
    // button is drawn on top.
    ASSERT_EQ(dialogButton->Layer(), panelButton->Layer());

    h_.Click(250, 110);
    h_.Pump();
    EXPECT_TRUE(panel->Received(UM_COMMAND).empty());
    // The dialog's button 3 was clicked: the (non-modal) dialog ended.
    EXPECT_TRUE(parent_->Got(UM_DIALOG_CLOSED, 0, 0));
}

// A hidden window in front keeps its controls' own visible flags: they are
// no panes over the button, which clicks.
TEST_F(ButtonTest, AHiddenWindowInFrontTakesNoClickFromTheButtonUnderIt)
{
    Make("Plain");
    auto *window = new CRecordingPane(h_.Display());
    window->SetPaneSize(1024, 768);
    window->SetLayer(9990);
    h_.Display()->AddPane(window);
    auto *control = new CRecordingPane(h_.Display()); // a control of the window
    control->SetParent(window);
    control->SetPaneSize(1024, 768);
    // The control goes into owned_ before its window, so TearDown deletes it while its parent
    // still exists.
    owned_.push_back(control);
    owned_.push_back(window);
    window->Show(0);
    // owned_.front() is the button, the first pane this test made.
    EXPECT_EQ(h_.Root()->FindPaneAt(250, 110, nullptr), owned_.front());
    h_.MouseMove(250, 110);
    h_.LButtonDown(250, 110);
    h_.LButtonUp(250, 110);
    EXPECT_EQ(Posted(), (Notes{{UM_PRESSED, 0}, {UM_COMMAND, 0}, {UM_COMMAND, 1}}));
    // Shown, the window is in front and the button is covered.
    window->Show(1);
    EXPECT_NE(h_.Root()->FindPaneAt(250, 110, nullptr), owned_.front());
}
