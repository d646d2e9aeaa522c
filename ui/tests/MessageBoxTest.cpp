// The message box: its buttons by style, its answers to the root and to the
// asker, its size and text alignment, and replacing an open box.

#include "ui/dialogs/MessageBox.h"
#include "display/TextDX8.h"
#include "ui/DlgTextPane.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

std::string MessageBoxLayout()
{
    std::string buttons;
    for (const char *name : {"MbOk", "MbYes", "MbNo"})
        buttons += std::string("[") + name + "]\nType=Button\n" + skin::ButtonKeys() +
                   (name == std::string("MbOk") ? "Default=1\n" : "");
    return "[MessageBox]\nW=400\nH=200\n" + skin::FrameKeys() +
           "Controls=text,ok,yes,no\ntext=MbText,5201,20,30\nok=MbOk,IDOK,150,120\nyes=MbYes,6,90,120\n"
           "no=MbNo,7,210,120\n[MbText]\nType=Static\nW=300\nH=60\nStyle=StaticText\n" +
           buttons;
}

class MessageBoxTest : public ::testing::Test {
protected:
    MessageBoxTest() : h_(skin::Options(MessageBoxLayout())) { skin::WriteSheet(h_); }
    CMessageBox *Box() { return dynamic_cast<CMessageBox *>(h_.Root()->MessageBoxPane()); }
    void Settle() { h_.Run(400); }
    void TearDown() override
    {
        h_.Root()->ShowMessageBox(nullptr, nullptr, nullptr, 0, -1); // closes any box
        delete asker_;
    }

    PaneHarness h_;
    CRecordingPane *asker_ = new CRecordingPane(h_.Display());
};

} // namespace

TEST_F(MessageBoxTest, OkAnswersTheRootAndTheAsker)
{
    ASSERT_EQ(h_.Root()->ShowMessageBox(asker_, "Saved.", "Game", 0, UM_COMMAND), 1);
    CMessageBox *box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->GetControl(IDOK), nullptr);
    EXPECT_EQ(box->GetControl(IDYES), nullptr);
    EXPECT_EQ(box->GetControl(IDNO), nullptr);
    EXPECT_EQ(h_.Root()->ModalPane(), box);
    Settle();
    CPane *ok = box->GetControl(IDOK);
    h_.Click(ok->X() + 50, ok->Y() + 12);
    h_.Pump();
    EXPECT_TRUE(asker_->Got(UM_COMMAND, kMessageBoxId, IDOK));
    EXPECT_EQ(h_.Root()->MessageBoxPane(), nullptr) << "the root deleted it";
    EXPECT_EQ(h_.Root()->ModalPane(), nullptr);
}

TEST_F(MessageBoxTest, OpensCentredWhereItStaysSoTheFirstClickCounts)
{
    ASSERT_EQ(h_.Root()->ShowMessageBox(asker_, "Resign this game?", "", 4, UM_COMMAND), 1);
    CMessageBox *box = Box();
    ASSERT_NE(box, nullptr);
    const int x = box->X(), y = box->Y();
    EXPECT_EQ(x, (1024 - box->Width()) / 2);
    EXPECT_EQ(y, (768 - box->Height()) / 2);
    // A click on Yes at once, where the box was drawn when it opened.
    CPane *yes = box->GetControl(IDYES);
    ASSERT_NE(yes, nullptr);
    const int yesX = yes->X() + yes->Width() / 2, yesY = yes->Y() + yes->Height() / 2;
    h_.Run(400);
    EXPECT_EQ(box->X(), x) << "it does not move after opening";
    EXPECT_EQ(box->Y(), y);
    h_.Click(yesX, yesY);
    h_.Pump();
    EXPECT_TRUE(asker_->Got(UM_COMMAND, kMessageBoxId, IDYES));
}

TEST_F(MessageBoxTest, YesNoHasNoDefaultAndEscapeAnswersCancel)
{
    ASSERT_EQ(h_.Root()->ShowMessageBox(asker_, "Resign?", nullptr, 4, UM_COMMAND), 1);
    CMessageBox *box = Box();
    EXPECT_EQ(box->GetControl(IDOK), nullptr);
    EXPECT_NE(box->GetControl(IDYES), nullptr);
    h_.Char('\r');
    h_.Pump();
    EXPECT_TRUE(asker_->Received(UM_COMMAND).empty());
    h_.Char(platform::VK_ESCAPE);
    h_.Pump();
    EXPECT_TRUE(asker_->Got(UM_COMMAND, kMessageBoxId, IDCANCEL));
}

TEST_F(MessageBoxTest, WithoutANotificationOnlyTheRootHears)
{
    h_.Root()->ShowMessageBox(asker_, "Note", "", 0, -1);
    h_.Char('\r');
    h_.Pump();
    EXPECT_TRUE(asker_->Received(UM_COMMAND).empty());
    EXPECT_EQ(h_.Root()->MessageBoxPane(), nullptr);
}

TEST_F(MessageBoxTest, OneLineIsCentredAndAWrappedTextIsLeftAligned)
{
    h_.Root()->ShowMessageBox(nullptr, "Short.", "", 0, -1);
    auto *text = Box()->GetControlAs<CDlgTextPane>(kMessageBoxTextId);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->TextElement()->Format() & DT_CENTER);
    int shortBottom = Box()->Bottom() - Box()->Y();

    h_.Root()->ShowMessageBox(nullptr,
                              "A much longer text that will certainly need more than one line in a box "
                              "of three hundred pixels.",
                              "", 0, -1);
    text = Box()->GetControlAs<CDlgTextPane>(kMessageBoxTextId);
    EXPECT_GT(text->LineCount(), 1);
    EXPECT_FALSE(text->TextElement()->Format() & DT_CENTER);
    EXPECT_GT(Box()->Bottom() - Box()->Y(), shortBottom) << "the box grows with its text";
    EXPECT_GT(Box()->GetControl(IDOK)->Y(), text->Y() + text->Height()) << "buttons below the text";
}

TEST_F(MessageBoxTest, AReplacedBoxAnswersCancelAndItsLateNoticeSparesTheNewBox)
{
    h_.Root()->ShowMessageBox(asker_, "First", "", 0, UM_COMMAND);
    // The first box ends (its notice to the root is queued), then a second
    // box replaces it before the notice arrives.
    Box()->EndDialog(IDOK);
    auto *other = new CRecordingPane(h_.Display());
    h_.Root()->ShowMessageBox(other, "Second", "", 0, UM_COMMAND);
    CMessageBox *second = Box();
    h_.Pump();
    EXPECT_EQ(Box(), second) << "the first box's notice leaves the second alone";
    EXPECT_TRUE(asker_->Got(UM_COMMAND, kMessageBoxId, IDOK));

    // A box still waiting, replaced: its asker hears cancel, once.
    h_.Root()->ShowMessageBox(asker_, "Third", "", 0, UM_COMMAND);
    h_.Pump();
    EXPECT_TRUE(other->Got(UM_COMMAND, kMessageBoxId, IDCANCEL));
    EXPECT_EQ(other->Received(UM_COMMAND).size(), 1u);
    EXPECT_NE(Box(), nullptr);
    delete other;
}

// The saving box: shown while the file dialog that asked for it is taken
// down, it keeps the focus (Escape reaches it) and closes itself with its
// delayed command though it has no buttons.
TEST_F(MessageBoxTest, ABoxWithoutButtonsKeepsTheFocusFromADialogTakenDownAndClosesItself)
{
    auto *files = new CDialog(h_.Display(), asker_, "MessageBox", 77, "Name?", nullptr);
    h_.Display()->AddPane(files);
    h_.Root()->Activate(files);
    ASSERT_EQ(h_.Root()->ShowMessageBox(asker_, "Saving...", "Save", CMessageBox::kNone, -1), 1);
    CMessageBox *box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetControl(IDOK), nullptr);
    h_.Display()->RemovePane(files);
    delete files;
    EXPECT_EQ(h_.Root()->FocusPane(), box);
    EXPECT_EQ(h_.Root()->ModalPane(), box);

    box->SetTimer(box, 2000, UM_COMMAND, IDOK, 1);
    h_.Run(1900);
    h_.Pump();
    EXPECT_EQ(Box(), box);
    h_.Run(200);
    h_.Pump();
    EXPECT_EQ(Box(), nullptr) << "closed by its own delayed command";
    EXPECT_EQ(h_.Root()->ModalPane(), nullptr);

    // Escape answers such a box as well.
    h_.Root()->ShowMessageBox(asker_, "Saving...", "Save", CMessageBox::kNone, UM_COMMAND);
    h_.Char(platform::VK_ESCAPE);
    h_.Pump();
    EXPECT_TRUE(asker_->Got(UM_COMMAND, kMessageBoxId, IDCANCEL));
    EXPECT_EQ(Box(), nullptr);
}

// A box over a dialog that its owner takes down meanwhile (a file that
// failed to open, told as the file dialog closes): once the box is
// answered, the keys go back where they were before the dialog, also when
// the dialog had given them to one of its controls.
TEST_F(MessageBoxTest, ABoxOverADialogTakenDownGivesTheKeysBackWhereTheDialogFoundThem)
{
    asker_->SetCanFocus(1);
    for (bool toControl : {false, true}) {
        SCOPED_TRACE(toControl ? "the dialog's control had the keys" : "the dialog had the keys");
        ASSERT_EQ(h_.Root()->SetFocus(asker_), 1);
        auto *files = new CDialog(h_.Display(), asker_, "MessageBox", 77, "Name?", nullptr);
        h_.Display()->AddPane(files);
        h_.Root()->Activate(files);
        CPane *control = files->GetControl(IDOK);
        ASSERT_NE(control, nullptr);
        if (toControl)
            files->SetDefaultControl(IDOK);
        else
            h_.Root()->SetFocus(files);
        ASSERT_EQ(h_.Root()->FocusPane(), toControl ? control : files);
        ASSERT_EQ(h_.Root()->ShowMessageBox(asker_, "The file cannot be read.", "", CMessageBox::kOk, -1), 1);
        h_.Display()->RemovePane(files);
        delete files;
        CMessageBox *box = Box();
        ASSERT_NE(box, nullptr);
        Settle();
        CPane *ok = box->GetControl(IDOK);
        ASSERT_NE(ok, nullptr);
        h_.Click(ok->X() + ok->Width() / 2, ok->Y() + ok->Height() / 2);
        h_.Pump();
        EXPECT_EQ(Box(), nullptr);
        EXPECT_EQ(h_.Root()->FocusPane(), asker_) << "the keys are where they were before the dialog";
    }
}
