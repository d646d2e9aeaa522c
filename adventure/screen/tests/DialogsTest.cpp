// The accept dialog and the cut-scene: what they show, how they scroll and
// how they end.

#include "adventure/screen/AcceptDlg.h"
#include "adventure/screen/CutsceneDlg.h"
#include "adventure/screen/tests/ScreenFixture.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "platform/Messages.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/PicturePane.h"
#include "ui/controls/Slider.h"

#include <gtest/gtest.h>

namespace {

// Builds an accept dialog by hand under a recording parent, so a test can read back both the
// controls and the messages sent up. Call Make before Fill or Caption, since dialog_ is null until
// then. The harness is declared first because parent_ takes its display from it in its own
// initializer.
class AcceptDlgTest : public ::testing::Test {
protected:
    AcceptDlgTest() : h_(screentest::Options())
    {
        screentest::LoadStrings(h_);
        h_.WriteSheet("Pics\\Offer.txt", "Offer.png", {{"Gate", 168, 120, 0xFF204080}});
    }
    ~AcceptDlgTest() override
    {
        // Both panes were built on the harness's display, so they go here, in the destructor's
        // body, before the member h_ is destroyed. The dialog goes first as it was given parent_
        // when it was made.
        delete dialog_;
        delete parent_;
    }
    CAcceptDlg *Make(int id = CAcceptDlg::kOfferId)
    {
        dialog_ = new CAcceptDlg(h_.Display(), parent_, "AcceptDlg", id);
        h_.Display()->AddPane(dialog_);
        return dialog_;
    }
    std::string Caption(int id) const
    {
        auto *button = dialog_->GetControlAs<CButton>(id);
        return button && button->Caption() ? button->Caption()->Text() : "<none>";
    }

    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CAcceptDlg *dialog_ = nullptr;
};

TEST_F(AcceptDlgTest, FillsTextsButtonsAndPicture)
{
    Make();
    EXPECT_EQ(dialog_->Fill(1, "The gate is shut.", "A keep", "Pics\\Offer.txt", "Gate"), 1);
    EXPECT_EQ(dialog_->GetControlAs<CDlgTextPane>(CAcceptDlg::kMainTextId)->FullText(), "The gate is shut.");
    EXPECT_EQ(dialog_->GetControlAs<CDlgTextPane>(CAcceptDlg::kSecondTextId)->FullText(), "A keep");
    EXPECT_EQ(Caption(1), CDisplay::GetString(IDS_ADVENTURE_ACCEPTENTER));
    EXPECT_EQ(Caption(2), CDisplay::GetString(IDS_ADVENTURE_ACCEPTNOTNOW));
    auto *picture = dialog_->GetControlAs<CPicturePane>(CAcceptDlg::kPictureId);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->Picture(), nullptr);
    EXPECT_EQ(picture->Width(), 168);

    // Not permitted: the other wording; absent texts become empty ones.
    dialog_->Fill(0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Caption(1), CDisplay::GetString(IDS_ADVENTURE_ACCEPTOK));
    EXPECT_EQ(Caption(2), CDisplay::GetString(IDS_ADVENTURE_ACCEPTCANCEL));
    EXPECT_EQ(dialog_->GetControlAs<CDlgTextPane>(CAcceptDlg::kMainTextId)->FullText(), "");
}

TEST_F(AcceptDlgTest, WithoutASheetOrImageThePictureKeepsTheLayouts)
{
    Make();
    auto *picture = dialog_->GetControlAs<CPicturePane>(CAcceptDlg::kPictureId);
    ASSERT_NE(picture, nullptr);
    const CPictureDX8 *before = picture->Picture();
    dialog_->Fill(1, "x", "y", "Pics\\Offer.txt", "");
    EXPECT_EQ(picture->Picture(), before);
    dialog_->Fill(1, "x", "y", nullptr, "Gate");
    EXPECT_EQ(picture->Picture(), before);
}

TEST_F(AcceptDlgTest, TheSliderPagesByTheVisibleLinesOnlyForALongText)
{
    Make();
    auto *slider = dialog_->GetControlAs<CSlider>(CAcceptDlg::kSliderId);
    auto *text = dialog_->GetControlAs<CDlgTextPane>(CAcceptDlg::kMainTextId);
    ASSERT_NE(slider, nullptr);
    dialog_->Fill(1, "One short line.", "", nullptr, nullptr);
    EXPECT_EQ(slider->Max(), text->LastFirstLine()) << "the track ends with the last line at the bottom";
    EXPECT_EQ(slider->PageStep(), 1);

    std::string tale;
    // The sentence is 46 characters with its closing space, so forty of them make 1840, meant to
    // overflow the pane; the ASSERT_GT below stops the test if a roomier layout ever holds them,
    // because the page step would then prove nothing.
    for (int i = 0; i < 40; ++i)
        tale += "The road winds on past the mill and the ford. ";
    dialog_->Fill(1, tale.c_str(), "", nullptr, nullptr);
    ASSERT_GT(text->LineCount(), text->VisibleLines() + 1);
    EXPECT_EQ(slider->Max(), text->LastFirstLine()) << "the track ends with the last line at the bottom";
    // A page is one line short of what is visible, so the old bottom line stays in view at the
    // top: with 10 visible lines a page moves by 9. A short text gives a step of 1 instead.
    EXPECT_EQ(slider->PageStep(), text->VisibleLines() - 1);
}

TEST_F(AcceptDlgTest, ButtonsEndItAsClosedWithTheirNumberAndOneButtonFormHasNoSecond)
{
    Make();
    dialog_->Fill(1, "Enter?", "", nullptr, nullptr);
    dialog_->ReceiveEvent({UM_COMMAND, 2, 1});
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_MSGBOX_CLOSED, CAcceptDlg::kOfferId, 2));

    // Make overwrites dialog_ without deleting what it held, so a second dialog in one test needs
    // this delete first; otherwise the old one would leak and the destructor would free just the
    // new one.
    delete dialog_;
    Make(CAcceptDlg::kNoticeId);
    dialog_->Fill(0, "You may not pass.", "", nullptr, nullptr);
    dialog_->MakeSingleButton(26);
    EXPECT_EQ(dialog_->GetControl(2), nullptr);
    EXPECT_EQ(Caption(1), CDisplay::GetString(IDS_BTNTXT_CONTINUE));
    auto *button = dialog_->GetControl(1);
    // Halving the widths in whole numbers can lose half a pixel on each side of the comparison,
    // hence the tolerance of 1: a button 41 wide has its middle counted at 20, not 20.5.
    EXPECT_NEAR(button->X() + button->Width() / 2, dialog_->X() + dialog_->Width() / 2, 1);
    dialog_->ReceiveEvent({UM_COMMAND, 1, 1});
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_MSGBOX_CLOSED, CAcceptDlg::kNoticeId, 1));
}

class CutsceneDlgTest : public ::testing::Test {
protected:
    CutsceneDlgTest() : h_(screentest::Options())
    {
        dialog_ = new CCutsceneDlg(h_.Display(), parent_, "CutsceneDlg", CCutsceneDlg::kId);
    }
    ~CutsceneDlgTest() override
    {
        delete dialog_;
        delete parent_;
    }
    // What the parent heard, then forgotten.
    std::vector<intptr_t> Ends()
    {
        // Pumping first delivers a close that is still waiting in the queue. A close under another
        // id is recorded as -1, which matches no row, and clearing the events keeps one row's
        // close from counting for the next.
        h_.Pump();
        std::vector<intptr_t> values;
        for (const PaneEvent &e : parent_->Received(UM_MSGBOX_CLOSED))
            values.push_back(e.wParam == CCutsceneDlg::kId ? e.lParam : -1);
        parent_->events.clear();
        return values;
    }

    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CCutsceneDlg *dialog_ = nullptr;
};

TEST_F(CutsceneDlgTest, ShowsTheTextsAndTheChaptersPicture)
{
    h_.WriteSheet("Pics\\Ch.txt", "Ch.png", {{"One", 508, 316, 0xFF806040}});
    h_.Display()->AppIni()->SetValue("Chapters", "image1", "Pics\\Ch.txt,One");
    dialog_->Fill("Loading", "The vale waits.", "image1");
    EXPECT_EQ(dialog_->GetControlAs<CDlgTextPane>(CCutsceneDlg::kTextId)->FullText(), "Loading");
    EXPECT_EQ(dialog_->GetControlAs<CDlgTextPane>(CCutsceneDlg::kDescriptionId)->FullText(), "The vale waits.");
    auto *picture = dialog_->GetControlAs<CPicturePane>(CCutsceneDlg::kPictureId);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->Picture(), nullptr);
    EXPECT_EQ(picture->Width(), 508);
    EXPECT_EQ(dialog_->GetType(), kPaneCutsceneDlg);
}

TEST_F(CutsceneDlgTest, KeysAndClicksEndItButTheMusicKeyIsLeftToTheScreen)
{
    // ends lists the values expected in the close messages, and an empty list means the dialog
    // stays up. Escape passes on its own code 27 so the parent can tell it from the other endings,
    // which give 0. The same dialog serves each row, so it must go on answering after it has
    // reported an end.
    struct Case {
        PaneEvent event;
        int handled;
        std::vector<intptr_t> ends;
    } const cases[] = {
        {{platform::WM_CHAR, 'm', 0}, 0, {}},      {{platform::WM_CHAR, 'M', 0}, 0, {}},
        {{platform::WM_CHAR, 27, 0}, 1, {27}},     {{platform::WM_CHAR, ' ', 0}, 1, {0}},
        {{platform::WM_CHAR, 'x', 0}, 1, {0}},     {{platform::WM_LBUTTONUP, 0, 0}, 1, {0}},
        {{platform::WM_LBUTTONDOWN, 0, 0}, 0, {}}, {{platform::WM_MOUSEMOVE, 0, 0}, 0, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dialog_->ReceiveEvent(c.event), c.handled) << c.event.message << " " << c.event.wParam;
        EXPECT_EQ(Ends(), c.ends) << c.event.message << " " << c.event.wParam;
    }
}

} // namespace
