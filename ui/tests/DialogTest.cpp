// Dialogs built from INI layouts: both forms of the control keys, bad and
// missing entries, focus order and the default control, radio groups,
// ending by id and by Escape, keys for the parent, the delayed event and
// the scroll link.

#include "ui/dialogs/Dialog.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/Slider.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Control sections every layout below may name.
const char *const kControls =
    "[Ok]\nType=Button\nImgUp=Interface\\Test.ini,BtnUp\nImgDis=Interface\\Test.ini,BtnDis\n"
    "[Push]\nType=Button\nImgUp=Interface\\Test.ini,BtnUp\nImgDis=Interface\\Test.ini,BtnDis\n"
    "[Radio]\nType=RadioButton\nGroup=4\nImgUp=Interface\\Test.ini,BtnUp\n"
    "[Name]\nType=Edit\nW=200\nH=20\nStyle=EditText\n"
    "[Label]\nType=Static\nW=200\nH=40\nText=Hello\n"
    "[Lower]\nType=button\nImgUp=Interface\\Test.ini,BtnUp\n"
    "[Strange]\nType=Gizmo\n"
    "[ScrollBarSection]\nType=ScrollBar\n";

// Builds dialogs from INI text, drives them with clicks, keys and time through a PaneHarness, and
// checks their state and what a recording parent receives. Load() joins a test's layout with the
// shared control sections, creates the dialog, and puts it on the display as the active one.
// Messages to the parent are queued, so tests pump before they look at them. The fixture owns the
// one dialog in dialog_; a test that deletes it early must set the pointer to null, or TearDown
// deletes it twice.
class DialogTest : public ::testing::Test {
protected:
    DialogTest() : h_(skin::Options()) { skin::WriteSheet(h_); }
    // The type parameter lets a test load its own subclass and get it back typed, while dialog_
    // keeps the base pointer. A second Load overwrites dialog_ without deleting the old dialog, so
    // the caller has to deal with that one first. The default id 9 is the wParam the tests expect
    // in the parent's UM_COMMAND.
    template <class Dialog = CDialog> Dialog *Load(const std::string &layout, int id = 9)
    {
        // The counter gives every load a new file name, so a test can load several layouts.
        CIniFile *ini = h_.LoadIni("Layout" + std::to_string(++loads_) + ".ini", layout + kControls);
        EXPECT_NE(ini, nullptr);
        auto *dialog = new Dialog(h_.Display(), parent_, "D", id, nullptr, ini);
        dialog_ = dialog;
        h_.Display()->AddPane(dialog_);
        h_.Root()->Activate(dialog_);
        return dialog;
    }
    // Reads the ids in the order the dialog holds its controls, which also shows which entries
    // were built at all.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const CDialog::ControlNode &n : dialog_->Controls())
            ids.push_back(n.control->Id());
        return ids;
    }
    void TearDown() override
    {
        // The dialog goes before the parent it reports to; a null dialog_ is fine here.
        delete dialog_;
        delete parent_;
    }

    // Declared before parent_, whose initializer needs its display.
    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CDialog *dialog_ = nullptr;
    int loads_ = 0;
};

// Ends inside section D, so the Controls or ControlN lines a test appends belong to the dialog.
// Its corner is at 100,100, and control positions are relative to it: a control at 0,40 starts at
// 100,140 on the screen, and 110,150 hits it.
const char *kFrame = "[D]\nX=100\nY=100\nW=400\nH=300\n";

} // namespace

TEST_F(DialogTest, ControlsListKeepsItsOrderAndSetsFocusAndDefault)
{
    // Controls names the keys to read, and each key gives section, id, x and y. The id may be a
    // number or a known name such as IDOK.
    Load(std::string(kFrame) + "Controls=ok,cancel,name\nok=Ok,IDOK,10,250\ncancel=Push,IDCANCEL,120,250\n"
                               "name=Name,5,10,40\n");
    EXPECT_EQ(Ids(), (std::vector<int>{IDOK, IDCANCEL, 5}));
    // The IDOK button is the default even though the focus goes to another control.
    EXPECT_EQ(dialog_->DefaultControl(), dialog_->GetControl(IDOK));
    EXPECT_EQ(h_.Root()->FocusPane(), dialog_->GetControl(5)) << "the edit field takes the focus";
    EXPECT_EQ(dialog_->GetControl(IDOK)->X(), 110) << "placed relative to the dialog";
    EXPECT_EQ(dialog_->GetControl(5)->Y(), 140);
    EXPECT_TRUE(dialog_->IsModal());
    EXPECT_TRUE(dialog_->IsStacked());
}

TEST_F(DialogTest, NumberedKeysStopAtTheFirstMissingOne)
{
    Load(std::string(kFrame) + "Control1=Push,11,0,0\nControl2=Push,12,0,40\nControl4=Push,14,0,80\n");
    // Control3 is missing, so Control4 is not read. The numbered form leaves the later control in
    // front, 12 before 11, unlike the Controls list, which keeps its written order.
    EXPECT_EQ(Ids(), (std::vector<int>{12, 11}));
}

TEST_F(DialogTest, BadEntriesBuildNothingAndLoadingGoesOn)
{
    // The first five build nothing: a type in the wrong case, an unknown type, a section that does
    // not exist, a ScrollBar type and an empty entry. The last two still make buttons, so a bad id
    // does not stop a control from being built.
    Load(std::string(kFrame) + "Controls=a,b,c,d,e,f,g\na=Lower,20,0,0\nb=Strange,21,0,0\nc=Nowhere,22,0,0\n"
                               "d=ScrollBarSection,23,0,0\ne=\nf=Push,IDSOMETHING,0,0\ng=Push\n");
    EXPECT_EQ(Ids(), (std::vector<int>{0, -1})) << "only f (id text unknown: 0) and g (no id: -1)";
}

TEST_F(DialogTest, WithoutFocusableControlsTheDialogHoldsTheFocusAndTabStartsAtTheFirst)
{
    Load(std::string(kFrame) + "Controls=label,first,second\nlabel=Label,1,0,0\nfirst=Name,21,0,40\n"
                               "second=Name,22,0,80\n");
    // Edit fields take the focus as they are added: the last one added (the
    // first of the list) has it.
    EXPECT_EQ(h_.Root()->FocusPane(), dialog_->GetControl(21));
    // Tab walks the edit fields in list order and skips the label. The dialog itself is one stop
    // of the ring, between the last field and the first.
    h_.Char('\t');
    EXPECT_EQ(h_.Root()->FocusPane(), dialog_->GetControl(22));
    h_.Char('\t');
    EXPECT_EQ(h_.Root()->FocusPane(), dialog_) << "off the end: the dialog itself";
    h_.Char('\t');
    EXPECT_EQ(h_.Root()->FocusPane(), dialog_->GetControl(21)) << "and round again from the first";
    h_.HoldKey(platform::VK_SHIFT, true);
    h_.Char('\t');
    // Field 21 is the first that can take the focus, so going back from it lands on the dialog and
    // not on the label.
    EXPECT_EQ(h_.Root()->FocusPane(), dialog_) << "Shift+Tab goes back";
    h_.HoldKey(platform::VK_SHIFT, false);

    // Deleted by hand to make way for the second layout, whose only control is a label that cannot
    // take the focus.
    delete dialog_;
    dialog_ = nullptr;
    Load(std::string(kFrame) + "Controls=label\nlabel=Label,1,0,0\n");
    EXPECT_EQ(h_.Root()->FocusPane(), dialog_);
}

TEST_F(DialogTest, PushButtonsWithIdsOneToNineEndTheDialog)
{
    Load(std::string(kFrame) + "Controls=five,ten,radio\nfive=Push,5,0,0\nten=Push,10,0,40\nradio=Radio,3,0,80\n");
    // The rows click the buttons 10, radio 3 and 5. The one that ends the dialog comes last, so
    // the others are tried while it is still running. Only the value 5 is compared; other values
    // of ended just mean that no command may arrive.
    struct Case {
        int x, y;
        int ended;
    } cases[] = {{110, 150, 10 /* no end */}, {110, 190, 0 /* radio 3: no end */}, {110, 110, 5}};
    for (const Case &c : cases) {
        parent_->events.clear();
        h_.Click(c.x, c.y);
        h_.Pump();
        auto commands = parent_->Received(UM_COMMAND);
        if (c.ended == 5) {
            ASSERT_EQ(commands.size(), 1u);
            // The parent gets the dialog's id in wParam and the id of the button that ended it in
            // lParam.
            EXPECT_EQ(commands[0].wParam, 9);
            EXPECT_EQ(commands[0].lParam, 5);
        } else {
            EXPECT_TRUE(commands.empty()) << c.y;
        }
    }
}

TEST_F(DialogTest, EscapeEndsAModalDialogAndGoesOnFromAnOther)
{
    Load(std::string(kFrame) + "Controls=ok\nok=Ok,IDOK,0,0\n");
    // The dialog is modal as loaded, so Escape counts as cancel.
    h_.Char(platform::VK_ESCAPE);
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_COMMAND, 9, IDCANCEL));

    parent_->events.clear();
    dialog_->SetModal(0);
    // Zero means the key was not taken, which leaves it free to go on to the parent.
    EXPECT_EQ(dialog_->OnChar(platform::VK_ESCAPE, 0), 0);
    EXPECT_EQ(dialog_->OnChar('x', 0), 0);
    // A dialog that is not modal reports its end with UM_DIALOG_CLOSED and 0; the result 4 does
    // not reach the parent.
    dialog_->EndDialog(4);
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_DIALOG_CLOSED, 9, 0));
}

namespace {

// A dialog that takes Escape itself, as the file dialogs do.
class COwnEscapeDialog : public CDialog {
public:
    using CDialog::CDialog;
    // Takes Escape and returns 1 so it goes no further; other characters get the usual dialog
    // handling.
    int OnChar(int character, intptr_t lParam) override
    {
        if (character != platform::VK_ESCAPE)
            return CDialog::OnChar(character, lParam);
        ++escapes;
        return 1;
    }
    // Counts the Escapes that reached this dialog, so a test can tell that an open list took one
    // first.
    int escapes = 0;
};

} // namespace

// An open drop-down list lies over its dialog: Escape closes the list and
// nothing else, whatever would take the key after it (the modal dialog's
// cancel, a dialog's own Escape, the parent of one that is not modal); the
// next Escape goes where it went before.
TEST_F(DialogTest, EscapeClosesAnOpenDropDownListAloneBeforeAnythingElseTakesIt)
{
    const std::string layout = std::string(kFrame) + "Controls=pick\npick=Pick,30,20,20\n" +
                               "[Pick]\nType=ComboBox\nW=200\nH=20\nBgColor=1,2,3,255\n";
    const struct {
        const char *dialog;
        bool modal, ownEscape;
    } rows[] = {{"a modal dialog", true, false},
                {"a dialog that is not modal", false, false},
                {"a dialog that takes its own Escape", true, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.dialog);
        COwnEscapeDialog *own = nullptr;
        if (row.ownEscape)
            own = Load<COwnEscapeDialog>(layout);
        else
            Load(layout);
        dialog_->SetModal(row.modal ? 1 : 0);
        // Keys then start at the dialog and not at the list, so the list has to get the first
        // Escape without holding the focus.
        h_.Root()->SetFocus(dialog_);
        auto *list = dialog_->GetControlAs<CComboBox>(30);
        ASSERT_NE(list, nullptr);
        for (int r = 0; r < 3; ++r) {
            // Gives the list three rows to open on, with keys 1 to 3.
            list->SetCellText(r, 0, "row");
            list->GetRow(r, 0)->SetKey(r + 1);
        }
        // The list lies at 20,20 in the dialog, so on the screen it covers 120 to 320 by 120 to
        // 140, and this point is inside.
        h_.Click(150, 130);
        h_.Pump();
        ASSERT_TRUE(list->IsOpen());
        // Drops whatever opening the list sent, so that the check after Escape sees only the key's
        // effect.
        parent_->events.clear();

        h_.Char(platform::VK_ESCAPE);
        h_.Pump();
        EXPECT_FALSE(list->IsOpen()) << "the list closed";
        EXPECT_TRUE(parent_->events.empty()) << "and the key went no further";
        if (own) {
            // The list has to take the key before the dialog's OnChar runs; closing it from there
            // would already have counted one.
            EXPECT_EQ(own->escapes, 0);
        }

        h_.Char(platform::VK_ESCAPE);
        h_.Pump();
        if (own) {
            EXPECT_EQ(own->escapes, 1) << "its own Escape";
        } else if (row.modal) {
            EXPECT_TRUE(parent_->Got(UM_COMMAND, 9, IDCANCEL)) << "cancelled";
        } else {
            EXPECT_EQ(parent_->Received(WM_CHAR).size(), 1u) << "on to the parent";
        }
        // Each row needs a fresh dialog, as the second Escape may have ended this one.
        delete dialog_;
        dialog_ = nullptr;
    }
}

TEST_F(DialogTest, EnterPressesTheDefaultUnlessItIsDisabled)
{
    Load(std::string(kFrame) + "Controls=ok\nok=Ok,IDOK,0,0\n");
    h_.Char('\r');
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_COMMAND, 9, IDOK));

    parent_->events.clear();
    // A disabled default still has the id IDOK, so Enter must look at its state and not just at
    // the id.
    dialog_->GetControlAs<CButton>(IDOK)->SetState(CButton::kDisabled, 1);
    h_.Char('\r');
    h_.Pump();
    EXPECT_TRUE(parent_->Received(UM_COMMAND).empty());
}

TEST_F(DialogTest, AKeyTheDialogDoesNotTakeReachesItsParentOnce)
{
    Load(std::string(kFrame) + "Controls=ok\nok=Ok,IDOK,0,0\n");
    h_.Root()->SetFocus(dialog_);
    // Makes the parent take what it receives; a count of one then shows that the key is not handed
    // over twice.
    parent_->SetConsume(1);
    h_.KeyDown(platform::VK_F1);
    h_.Pump();
    EXPECT_EQ(parent_->Received(WM_KEYDOWN).size(), 1u);
}

TEST_F(DialogTest, RadioButtonsOfAGroupReleaseEachOther)
{
    Load(std::string(kFrame) + "Controls=a,b,c\na=Radio,31,0,0\nb=Radio,32,0,40\nc=Radio,33,0,80\n");
    // -1 stands for no checked button in the group; the Radio section puts all three in group 4.
    EXPECT_EQ(dialog_->GetCheckedRadioButton(4), -1);
    h_.Click(110, 150);
    // The test checks the button itself, since it does not pump the click's command through to the
    // dialog.
    dialog_->CheckRadioButton(32);
    EXPECT_EQ(dialog_->GetCheckedRadioButton(4), 32);
    h_.Click(110, 190);
    dialog_->CheckRadioButton(33);
    EXPECT_EQ(dialog_->GetCheckedRadioButton(4), 33);
    // Checking 33 has let 32 go, so the group holds one button down at a time.
    EXPECT_EQ(dialog_->GetControlAs<CButton>(32)->GetState(), CButton::kUp);
}

TEST_F(DialogTest, DelayedEventFiresOnceAfterItsTime)
{
    Load(std::string(kFrame) + "Controls=ok\nok=Ok,IDOK,0,0\n");
    // The arguments are the receiver, the delay in milliseconds, the message and its two values.
    dialog_->SetTimer(parent_, 500, UM_MENU_DONE, 1, 2);
    h_.Run(490);
    EXPECT_TRUE(parent_->Received(UM_MENU_DONE).empty());
    h_.Run(100);
    // Runs well past twice the delay, so an event that repeated would be counted a second time.
    h_.Run(1000);
    EXPECT_EQ(parent_->Received(UM_MENU_DONE).size(), 1u);
}

// The root pane's tick asks every dialog for its delayed event: a dialog
// the frame tick does not reach (off the display's list, as one held by a
// view) fires it too, once; arming again replaces it, and a dialog that
// goes takes it along.
TEST_F(DialogTest, DelayedEventFiresWhereTheFrameTickDoesNotReachAndGoesWithTheDialog)
{
    Load(std::string(kFrame) + "Controls=ok\nok=Ok,IDOK,0,0\n");
    // Only takes the dialog off the display's list; the fixture still owns it and its timer still
    // has to run.
    h_.Display()->RemovePane(dialog_);
    dialog_->SetTimer(parent_, 500, UM_MENU_DONE, 1, 2);
    h_.Run(600);
    EXPECT_TRUE(parent_->Got(UM_MENU_DONE, 1, 2));

    dialog_->SetTimer(parent_, 300, UM_MENU_DONE, 3, 4);
    // Same receiver and delay as the line above, so only the values 3, 4 and 5, 6 tell which of
    // the two was kept.
    dialog_->SetTimer(parent_, 300, UM_MENU_DONE, 5, 6);
    h_.Run(400);
    EXPECT_FALSE(parent_->Got(UM_MENU_DONE, 3, 4)) << "replaced";
    EXPECT_TRUE(parent_->Got(UM_MENU_DONE, 5, 6));

    dialog_->SetTimer(parent_, 300, UM_MENU_DONE, 7, 8);
    delete dialog_;
    dialog_ = nullptr;
    h_.Run(400);
    EXPECT_FALSE(parent_->Got(UM_MENU_DONE, 7, 8));
    // The two are 1, 2 and 5, 6; neither the replaced event nor the deleted dialog's ever came.
    EXPECT_EQ(parent_->Received(UM_MENU_DONE).size(), 2u);
}

// A dialog without buttons closes itself with a delayed command to itself
// (as the button of that id would); a radio button with such an id still
// ends nothing.
TEST_F(DialogTest, ItsOwnDelayedCommandEndsADialogWithoutButtons)
{
    Load(std::string(kFrame) + "Controls=label,radio\nlabel=Label,20,10,10\nradio=Radio,3,10,60\n");
    // The dialog sends itself what a click on a button IDOK would send, with 1 as the click value.
    // No control has that id, so the dialog ends on the id alone.
    dialog_->SetTimer(dialog_, 2000, UM_COMMAND, IDOK, 1);
    h_.Run(1900);
    h_.Pump();
    EXPECT_TRUE(parent_->Received(UM_COMMAND).empty());
    h_.Run(200);
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_COMMAND, 9, IDOK));
    // The same kind of command with the id of the radio button: 3 lies in the range that ends a
    // dialog, but the control's kind rules it out.
    dialog_->ReceiveEvent({UM_COMMAND, 3, 1});
    h_.Pump();
    EXPECT_FALSE(parent_->Got(UM_COMMAND, 9, 3));
}

TEST_F(DialogTest, RemovingAControlWithoutDeletingLeavesItAlive)
{
    Load(std::string(kFrame) + "Controls=ok,other\nok=Ok,IDOK,0,0\nother=Push,12,0,40\n");
    CPane *ok = dialog_->GetControl(IDOK);
    // The second argument 0 leaves the pane alive, and from then on the caller owns it, hence the
    // delete at the end of the test.
    EXPECT_EQ(dialog_->RemoveControl(IDOK, 0), 1);
    EXPECT_TRUE(h_.Root()->IsAlive(ok));
    // The default must be cleared with the control, or Enter would later go to a pane the caller
    // may have deleted.
    EXPECT_EQ(dialog_->DefaultControl(), nullptr);
    // The id is no longer found, so a second removal changes nothing and returns 0.
    EXPECT_EQ(dialog_->RemoveControl(IDOK, 0), 0);
    delete ok;
}

TEST_F(DialogTest, APressInABackgroundWindowBringsItToTheFront)
{
    CDialog *back = Load(std::string(kFrame) + "Controls=ok\nok=Ok,IDOK,0,0\n");
    back->SetModal(0);
    // Lets go of the first dialog before the next Load takes the pointer over; back then belongs
    // to the test, which deletes it at the end.
    dialog_ = nullptr;
    // Starts at x 600, clear of the first window, which ends at 500, so the press below can hit
    // only the one behind.
    CDialog *front = Load("[D]\nX=600\nY=100\nW=300\nH=200\nControls=ok\nok=Ok,IDOK,0,0\n", 10);
    front->SetModal(0);
    EXPECT_EQ(h_.Root()->WindowStack().front(), front);
    h_.LButtonDown(110, 110); // the OK button of the window behind
    h_.Pump();
    // Checked before the button is released: the press alone raises the window.
    EXPECT_EQ(h_.Root()->WindowStack().front(), back);
    EXPECT_EQ(back->Layer(), kLayerFrontWindow);
    h_.LButtonUp(110, 110);
    delete back;
}

TEST_F(DialogTest, ScrollLinkStepsTheTextAndHidesItsControlsWhenAllFits)
{
    Load(std::string(kFrame) +
         "Controls=text,up,down,slider\ntext=Label,20,0,0\nup=Push,21,300,0\ndown=Push,22,300,100\n"
         "slider=Slide,23,300,30\n[Slide]\nType=Slider\nW=16\nH=60\nThbHeight=10\n"
         "ThbTopV=Interface\\Test.ini,Cap\nThbMidV=Interface\\Test.ini,Mid\nThbBotV=Interface\\Test.ini,Cap\n");
    auto *text = dialog_->GetControlAs<CDlgTextPane>(20);
    ASSERT_NE(text, nullptr);
    auto *slider = dialog_->GetControlAs<CSlider>(23);
    ASSERT_NE(slider, nullptr);
    // No control has the id 99, and a link with a part missing is refused as a whole.
    EXPECT_EQ(dialog_->LinkScrollControls(20, 21, 22, 99, 1), 0) << "a missing slider links nothing";
    EXPECT_EQ(dialog_->LinkScrollControls(20, 21, 22, 23, 1), 1);
    h_.Pump();
    EXPECT_TRUE(dialog_->GetControl(21)->IsLockedHidden()) << "one line fits: the controls hide";

    text->SetText("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
                  "sixteen seventeen eighteen nineteen twenty");
    // The dialog learns of the new text through the queue, so the controls come back only after
    // this.
    h_.Pump();
    ASSERT_GT(text->LineCount(), text->VisibleLines());
    EXPECT_FALSE(dialog_->GetControl(21)->IsLockedHidden());
    EXPECT_EQ(slider->Max(), text->LineCount() - text->VisibleLines())
        << "the track ends with the last line at the bottom";
    dialog_->ReceiveEvent({UM_COMMAND, 22, 1}); // down
    EXPECT_EQ(text->FirstLine(), 1);
    h_.Pump();
    EXPECT_EQ(slider->Position(), 1) << "the slider follows";
    // What the slider sends when it is moved: its id and the new position, which becomes the first
    // visible line.
    dialog_->ReceiveEvent({UM_SET_POSITION, 23, 3});
    EXPECT_EQ(text->FirstLine(), 3);
}

TEST_F(DialogTest, ARightClickATablePassesOnIsNeverRoutedBackToIt)
{
    Load(std::string(kFrame) + "Controls=table\ntable=Grid,30,10,10\n[Grid]\nType=Table\nW=300\nH=200\n"
                               "HeaderFont=Font1\n");
    auto *probe = new CRecordingPane(h_.Display());
    parent_->SetConsume(0);
    // The dialog tells its own parent nothing of mouse messages; count what
    // reaches it by passing through a recording parent of the table instead.
    CPane *table = dialog_->GetControl(30);
    ASSERT_NE(table, nullptr);
    // The table covers 110 to 410 by 110 to 310 on the screen, so this click lands on it.
    h_.RButtonUp(150, 250);
    EXPECT_GE(h_.Pump(10), 0) << "the queue empties: no endless delivery";
    table->SetParent(probe);
    h_.RButtonUp(150, 250);
    EXPECT_GE(h_.Pump(10), 0);
    EXPECT_EQ(probe->Received(WM_RBUTTONUP).size(), 1u);
    // Put back before the probe is deleted, so the table is not left pointing at a freed parent.
    table->SetParent(dialog_);
    delete probe;
}

TEST_F(DialogTest, AnOpenDropDownListLiesOverEveryOtherControlAndTakesTheClicksOnItsRows)
{
    // A list whose open rows (14 high from y 20) cover a button at y 48,
    // listed before the button and after it: the list is drawn last and
    // takes the click on its fourth row, where the button lies below.
    const std::string sections = "[Pick]\nType=ComboBox\nW=200\nH=20\nBgColor=1,2,3,255\n"
                                 "[Over]\nType=Button\n" +
                                 skin::ButtonKeys();
    const struct {
        const char *what;
        const char *controls;
    } cases[] = {{"the list before the button", "Controls=pick,push\n"},
                 {"the list after the button", "Controls=push,pick\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Load(std::string(kFrame) + c.controls + "pick=Pick,30,20,20\npush=Over,40,20,48\n" + sections);
        auto *list = dialog_->GetControlAs<CComboBox>(30);
        CPane *button = dialog_->GetControl(40);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(button, nullptr);
        for (int row = 0; row < 4; ++row) {
            list->SetCellText(row, 0, "row");
            list->GetRow(row, 0)->SetKey(row + 1);
        }
        h_.Click(150, 130);
        h_.Pump();
        ASSERT_TRUE(list->IsOpen());

        // Keeps only the drawing calls of the one frame that follows, so their indexes give its
        // drawing order.
        h_.Backend().calls.clear();
        h_.Tick();
        int listDrawn = -1, buttonDrawn = -1;
        const auto &calls = h_.Backend().calls;
        for (int i = 0; i < int(calls.size()); ++i) {
            const auto &v = calls[size_t(i)].vertices;
            if (v.empty())
                continue;
            // The list's BgColor 1,2,3 is found by its colour, with the alpha byte masked off.
            if ((v[0].color & 0xFFFFFFu) == 0x010203u)
                listDrawn = i;
            // The button's picture: one quad over exactly its rectangle.
            float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
            // Finds the rectangle the call's vertices span, to compare with the button's; an edge
            // may be off by less than 1.5 pixels.
            for (const auto &p : v)
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            auto near = [](float a, int b) { return a > b - 1.5f && a < b + 1.5f; };
            if (near(x0, button->X()) && near(x1, button->X() + button->Width()) && near(y0, button->Y()) &&
                near(y1, button->Y() + button->Height()))
                buttonDrawn = i;
        }
        ASSERT_GE(listDrawn, 0);
        ASSERT_GE(buttonDrawn, 0);
        EXPECT_GT(listDrawn, buttonDrawn) << "the open list is drawn over the button";

        h_.Advance(1000);
        // This gives y 169. The fourth row spans 162 to 176 and the button starts at 148, so both
        // lie under the point.
        h_.Click(150, 100 + 20 + 3 * 14 + 7); // the fourth row, over the button
        h_.Pump();
        // Keys are the row index plus one, so the fourth row, index 3, has key 4.
        EXPECT_EQ(list->SelectedKey(), 4);
        EXPECT_FALSE(list->IsOpen()) << "the row was chosen, not the button below it";
        delete dialog_;
        dialog_ = nullptr;
    }
}
