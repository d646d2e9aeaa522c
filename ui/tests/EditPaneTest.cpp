// The edit pane: typing through the character filters, the caret keys,
// selection and replacing it, password mode, read-only mode, the layout
// modes, and what the parent is told.

#include "ui/controls/EditPane.h"
#include "display/TextDX8.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

// Each test drives one edit pane through the harness's simulated keys and mouse and reads the
// result from the pane and from a recording parent. Make must run before Type or Advance: the
// harness sends characters to the focused pane, and Advance measures with edit_. What the pane
// tells its parent travels through the queue, so a test calls h_.Pump() before it looks at
// parent_.
class EditPaneTest : public ::testing::Test {
protected:
    // The three extra styles differ in their Format flags: Scroll shifts one long line sideways,
    // Lines wraps and scrolls, and Limited wraps without DT_VSCROLL, so it has a fixed room to
    // fill.
    EditPaneTest()
        : h_(skin::Options("[Field]\nStyle=EditText\n[Scroll]\nStyle=ScrollStyle\n[ScrollStyle]\nFont=Font1\n"
                           "Format=DT_LEFT | DT_HSCROLL\n[Lines]\nStyle=LinesStyle\n[LinesStyle]\nFont=Font1\n"
                           "Format=DT_WORDBREAK | DT_VSCROLL\n[Limited]\nStyle=LimitedStyle\n[LimitedStyle]\n"
                           "Font=Font1\nFormat=DT_WORDBREAK\n"))
    {}
    // Makes the pane at (100, 100) with id 6, the id that comes back in its UM_FOCUS messages. It
    // overwrites edit_ without deleting the old pane, so a test that calls it twice must delete
    // the first one itself.
    CEditPane *Make(const char *section = "Field", int width = 200, int height = 20)
    {
        edit_ = new CEditPane(h_.Display(), 100, 100, 100 + width, 100 + height, 0, 6);
        EXPECT_EQ(edit_->LoadFromIni(section, nullptr), 1);
        edit_->SetParent(parent_);
        h_.Display()->AddPane(edit_);
        h_.Root()->SetFocus(edit_);
        h_.Pump();
        // Taking the focus has already told the parent something. Pumping and clearing here lets a
        // test count only what its own input causes.
        parent_->events.clear();
        return edit_;
    }
    void Type(const std::string &text)
    {
        // The cast keeps a character above 127 from arriving as a negative code where char is
        // signed.
        for (char c : text)
            h_.Char(static_cast<unsigned char>(c));
    }
    // Gives the width of one character as a tenth of ten Ms. Tests multiply it by a number of
    // other letters too, so they count on the harness measuring all letters alike.
    int Advance()
    {
        int w = 0, ht = 0;
        edit_->MeasureBox("MMMMMMMMMM", 1000, &w, &ht);
        return w / 10;
    }
    void TearDown() override
    {
        // The pane goes before the parent it points to. A test that has deleted its pane and set
        // edit_ to nullptr is fine here, as deleting a null pointer does nothing.
        delete edit_;
        delete parent_;
    }

    PaneHarness h_;
    // Must stay below h_: members are initialised in the order they are declared, and this one
    // needs the display.
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CEditPane *edit_ = nullptr;
};

} // namespace

TEST_F(EditPaneTest, TypingInsertsAtTheCaretAndTellsTheParent)
{
    Make();
    Type("knight");
    EXPECT_EQ(edit_->GetText(), "knight");
    EXPECT_EQ(edit_->Caret(), 6);
    // Home moves the caret from 6 to 0, so the next two characters go in front and "knight"
    // becomes "a knight".
    h_.KeyDown(platform::VK_HOME);
    Type("a ");
    EXPECT_EQ(edit_->GetText(), "a knight");
    EXPECT_TRUE(edit_->IsModified());
    h_.Pump();
    // Six characters and then two more make eight messages, one for each character inserted; the
    // Home key adds none.
    EXPECT_EQ(parent_->Received(UM_CHANGED).size(), 8u);
}

TEST_F(EditPaneTest, LimitsAndCharacterSetsRefuseWithABeep)
{
    Make();
    // A maxLength of -1 sets no limit, while 0 refuses everything. An empty allowed or forbidden
    // list filters nothing. In "a1 b2" with digits allowed, the a, the space and the b are
    // refused: "12" stays and three beeps sound.
    struct Case {
        int maxLength;
        const char *allowed, *forbidden, *typed, *kept;
        int beeps;
    } cases[] = {
        {-1, "", "", "any text", "any text", 0},  {0, "", "", "abc", "", 3},         {3, "", "", "abcdef", "abc", 3},
        {-1, "0123456789", "", "a1 b2", "12", 3}, {-1, "", "<>", "a<b>c", "abc", 2}, {-1, "ab ", "", "a b", "a b", 0},
    };
    for (const Case &c : cases) {
        // The pane is shared by the cases, so the text and all three filters are set anew each
        // time; a filter left from the case before would change the result.
        edit_->SetText("");
        edit_->SetMaxLength(c.maxLength);
        edit_->SetAllowedChars(c.allowed);
        edit_->SetForbiddenChars(c.forbidden);
        // The harness's beep count runs on through the test, so only the difference belongs to
        // this case.
        int before = h_.Beeps();
        Type(c.typed);
        EXPECT_EQ(edit_->GetText(), c.kept) << c.typed;
        EXPECT_EQ(h_.Beeps() - before, c.beeps) << c.typed;
    }
    // The last case left "ab " as the allowed characters. Both lists are emptied so that the
    // length limit alone acts on the text below.
    edit_->SetAllowedChars("");
    edit_->SetForbiddenChars("");
    edit_->SetMaxLength(4);
    // The limit holds for a text set by code as well: it is cut to its first four characters, the
    // space included, and not refused as a whole.
    edit_->SetText("a longer text");
    EXPECT_EQ(edit_->GetText(), "a lo");
}

TEST_F(EditPaneTest, BackspaceDeleteAndTheCaretKeys)
{
    Make();
    edit_->SetText("rook");
    // SetText leaves the caret at 0, not behind the text, so this Backspace has nothing before it
    // to remove.
    h_.Char(platform::VK_BACK);
    EXPECT_EQ(edit_->GetText(), "rook") << "Backspace at 0 does nothing";
    h_.Pump();
    // Neither the Backspace without effect nor SetText itself reports a change; UM_CHANGED stands
    // for an edit by the player.
    EXPECT_TRUE(parent_->Received(UM_CHANGED).empty());
    h_.KeyDown(platform::VK_END);
    h_.Char(platform::VK_BACK);
    EXPECT_EQ(edit_->GetText(), "roo");
    // From 3, the end of "roo", two steps left reach 1. Delete takes the "o" behind the caret,
    // which leaves "ro" with the caret still at 1.
    h_.KeyDown(platform::VK_LEFT);
    h_.KeyDown(platform::VK_LEFT);
    h_.KeyDown(platform::VK_DELETE);
    EXPECT_EQ(edit_->GetText(), "ro");
    EXPECT_EQ(edit_->Caret(), 1);
    h_.KeyDown(platform::VK_RIGHT);
    h_.KeyDown(platform::VK_RIGHT);
    EXPECT_EQ(edit_->Caret(), 2) << "not past the end";
}

TEST_F(EditPaneTest, EnterTabEscapeAndCtrlVAreLeftToTheDialog)
{
    Make();
    // OnChar is called directly because its answer is what counts: 0 means the field did not take
    // the character and it goes on to the dialog. 22 is the code of Ctrl+V.
    for (int c : {int('\r'), int('\t'), int(platform::VK_ESCAPE), 22})
        EXPECT_EQ(edit_->OnChar(c), 0) << c;
    // Taking Enter is a choice each field makes. Without this call the same character was answered
    // with 0 just above.
    edit_->SetEnterHandled(1);
    EXPECT_EQ(edit_->OnChar('\r'), 1);
    EXPECT_EQ(edit_->OnChar(1), 1) << "other control characters are taken and ignored";
}

TEST_F(EditPaneTest, KeysWithoutAUseHereAreLeftToTheDialogWhenItAsks)
{
    // Up and Down move the caret only between wrapped lines; Page Up and
    // Page Down nowhere. Taken and ignored by default; left to the dialog
    // (a file dialog walks its list with them) once it asks.
    struct Case {
        // The field is empty in this test before the suggestion, so the answer depends on the
        // style and not on whether there is a line to move to: "Lines" keeps Down even with no
        // text.
        const char *section;
        int key;
        bool left; // with SetPagingKeysHandled (0)
    } cases[] = {
        {"Field", platform::VK_UP, true},    {"Field", platform::VK_DOWN, true},  {"Field", platform::VK_PRIOR, true},
        {"Scroll", platform::VK_NEXT, true}, {"Lines", platform::VK_DOWN, false}, {"Lines", platform::VK_NEXT, true},
        {"Field", platform::VK_HOME, false}, {"Field", platform::VK_LEFT, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << " key " << c.key);
        Make(c.section, 200, 60);
        // Before the switch is turned off the field answers 1 for each key in the table, including
        // those it does nothing with.
        EXPECT_EQ(edit_->OnKeyDown(c.key), 1);
        edit_->SetPagingKeysHandled(0);
        EXPECT_EQ(edit_->OnKeyDown(c.key), c.left ? 0 : 1);
        edit_->SetSuggestion("Chapter 2");
        EXPECT_EQ(edit_->OnKeyDown(c.key), c.left ? 0 : 1) << "also while a text is offered";
        // Make would overwrite the pointer, so the pane of this case is deleted first. The null
        // keeps TearDown from deleting it again after the last case.
        delete edit_;
        edit_ = nullptr;
    }
}

TEST_F(EditPaneTest, TypingReplacesAPartSelectedAndACaretKeyEndsTheSelection)
{
    Make();
    edit_->SetText("games/one.pgn");
    // The end of a selection is exclusive: 6 to 13 covers the seven characters of "one.pgn" behind
    // "games/", and the caret goes to that end.
    edit_->Select(6, 13);
    EXPECT_EQ(edit_->Caret(), 13);
    Type("my game");
    EXPECT_EQ(edit_->GetText(), "games/my game") << "the part selected replaced";
    for (int key : {platform::VK_LEFT, platform::VK_RIGHT, platform::VK_HOME, platform::VK_END}) {
        SCOPED_TRACE(key);
        edit_->SetText("games/one.pgn");
        edit_->Select(6, 13);
        h_.KeyDown(key);
        // -1 stands for no selection.
        EXPECT_EQ(edit_->SelectionStart(), -1);
        Type("x");
        // The 13 characters and the x make 14 wherever the key put the caret. Had the selection
        // survived, the x would have replaced seven characters and left 7.
        EXPECT_EQ(edit_->GetText().size(), 14u) << "typed at the caret, nothing replaced: " << edit_->GetText();
    }
}

TEST_F(EditPaneTest, PasswordModeShowsStarsAndKeepsWhatWasTyped)
{
    Make();
    edit_->SetPasswordMode(1);
    Type("secret");
    // GetText gives what is shown, one star per character, and the text element holds the same
    // stars. Code that needs the real text must ask GetHiddenText.
    EXPECT_EQ(edit_->GetText(), "******");
    EXPECT_EQ(edit_->GetHiddenText(), "secret");
    EXPECT_EQ(edit_->TextElement()->Text(), "******");
    edit_->SetText("hunter2");
    EXPECT_EQ(edit_->GetText(), "*******") << "a text set while hidden is hidden too";
    EXPECT_EQ(edit_->GetHiddenText(), "hunter2");
    // The hidden text and the stars must shrink together, or the caret would stand at different
    // places in the two; hence the comparison of sizes after this Backspace.
    h_.KeyDown(platform::VK_END);
    h_.Char(platform::VK_BACK);
    EXPECT_EQ(edit_->GetHiddenText(), "hunter");
    EXPECT_EQ(edit_->GetText().size(), edit_->GetHiddenText().size());
    // The range reaches past the six characters of "hunter", so it is refused whole and not cut to
    // what is there.
    edit_->DeleteChars(0, 10);
    EXPECT_EQ(edit_->GetHiddenText(), "hunter") << "a range past either text deletes nothing";
}

TEST_F(EditPaneTest, ReadOnlyForwardsCharactersAndShowsNoCaretOrBox)
{
    Make();
    edit_->SetReadOnly(1);
    Type("x");
    h_.Pump();
    EXPECT_TRUE(parent_->Got(WM_CHAR, 'x', 0));
    EXPECT_EQ(edit_->GetText(), "");
    EXPECT_FALSE(edit_->IsCaretShown());
    // An editable field answers 1 for this key; a read-only one has no caret to move and lets the
    // key go on.
    EXPECT_EQ(edit_->OnKeyDown(platform::VK_LEFT), 0);
}

// Enter, Tab and Escape go on to the dialog along the focus chain (the
// field does not take them), read-only or not: a window that is not modal
// passes Escape on to its owner, which a key handed to the dialog through
// the queue would never reach. Any other key of a read-only field goes to
// the parent through the queue.
TEST_F(EditPaneTest, EnterTabAndEscapeGoOnToTheDialogFromAReadOnlyFieldToo)
{
    const struct Case {
        int key;
        bool readOnly;
        int taken; // what the field answers: 0 goes on along the chain
        bool posted;
    } cases[] = {
        {platform::VK_ESCAPE, true, 0, false},  {'\t', true, 0, false}, {'\r', true, 0, false},
        {platform::VK_ESCAPE, false, 0, false}, {'x', true, 1, true},
    };
    Make();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.readOnly ? " read-only" : " editable"));
        edit_->SetReadOnly(c.readOnly ? 1 : 0);
        parent_->events.clear();
        // The answer and the posting are separate. The read-only field answers 1 for 'x', which
        // ends its way along the focus chain, and the parent still gets it, but only when the
        // queue is pumped.
        EXPECT_EQ(edit_->ReceiveEvent({WM_CHAR, c.key, 0}), c.taken);
        h_.Pump();
        EXPECT_EQ(parent_->Got(WM_CHAR, c.key, 0), c.posted);
        EXPECT_EQ(edit_->GetText(), "");
    }
}

TEST_F(EditPaneTest, AClickPlacesTheCaretAndADragSelectsWhatTypingReplaces)
{
    Make();
    edit_->SetText("queen and king");
    // Measured from the pane's own font, so the points below fall on character borders whatever
    // the font's width is.
    const int a = Advance();
    h_.Click(100 + 6 * a, 105); // between "queen " and "and"
    EXPECT_EQ(edit_->Caret(), 6);
    EXPECT_EQ(h_.Root()->FocusPane(), edit_);
    h_.LButtonDown(100 + 6 * a, 105);
    // The last argument says the button is held. The move from column 6 to column 9 covers "and",
    // the end again exclusive.
    h_.MouseMove(100 + 9 * a, 105, true);
    h_.LButtonUp(100 + 9 * a, 105);
    EXPECT_EQ(edit_->SelectionStart(), 6);
    EXPECT_EQ(edit_->SelectionEnd(), 9);
    // The "o" replaces the whole selection and ends it, so the "r" is simply inserted behind it.
    Type("or");
    EXPECT_EQ(edit_->GetText(), "queen or king");
    EXPECT_EQ(edit_->SelectionStart(), -1);
}

TEST_F(EditPaneTest, AnOfferedTextIsSelectedWholeAndTheFirstKeyReplacesIt)
{
    // What the player does to a field that offers "Enter name" (a prompt) or
    // "Chapter 2" (a suggestion), and what the field then holds.
    struct Case {
        const char *what;
        bool prompt;
        bool clickFirst;
        std::string keys;
        std::string text;
    };
    // The last row builds its string in parts because "\x01Ann" would be read wrongly: a hex
    // escape also takes the A that follows it.
    const Case cases[] = {
        {"typing over a prompt", true, false, "Tom", "Tom"},
        {"a click, then typing", true, true, "Tom", "Tom"},
        {"one Backspace clears a prompt", true, true, "\b", ""},
        {"nothing typed: a prompt is no content", true, false, "", ""},
        {"typing over a suggestion", false, true, "Mine", "Mine"},
        {"nothing typed: a suggestion is the content", false, true, "", "Chapter 2"},
        {"Ctrl+A, then typing, once the offer is gone", true, false, std::string("Tom") + char(1) + "Ann", "Ann"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Make();
        // Make has given the field the focus already. It is taken away before the text is offered,
        // so that the selection checked below comes from gaining the focus again.
        h_.Root()->SetFocus(nullptr);
        if (c.prompt)
            edit_->SetPrompt("Enter name");
        else
            edit_->SetSuggestion("Chapter 2");
        h_.Root()->SetFocus(edit_);
        EXPECT_EQ(edit_->SelectionStart(), 0) << "selected when the field takes the focus";
        // The lengths of the two texts: "Enter name" has 10 characters, "Chapter 2" has 9.
        EXPECT_EQ(edit_->SelectionEnd(), c.prompt ? 10 : 9);
        if (c.clickFirst) {
            // On an ordinary text this click would put the caret behind the third character and
            // end the selection.
            h_.Click(100 + 3 * Advance(), 105);
            EXPECT_EQ(edit_->SelectionEnd(), c.prompt ? 10 : 9) << "a click keeps the offer selected";
        }
        Type(c.keys);
        EXPECT_EQ(edit_->GetText(), c.text);
        delete edit_;
        edit_ = nullptr;
    }
}

TEST_F(EditPaneTest, CtrlASelectsTheWholeText)
{
    Make();
    Type("rook");
    h_.Char(1);
    EXPECT_EQ(edit_->SelectionStart(), 0);
    EXPECT_EQ(edit_->SelectionEnd(), 4);
    // One Backspace removes the selection as a whole; without it only the "k" would go.
    h_.Char('\b');
    EXPECT_EQ(edit_->GetText(), "");
}

TEST_F(EditPaneTest, OneLineFieldPinsTheCaretAtItsRightEdge)
{
    Make("Field", 60, 20);
    Type("a rather long name");
    // The caret's point counts from the pane's left edge, not the screen's: the pane starts at
    // 100, yet the limit here is 53. The 18 characters are wider than the field, and the text
    // element still holds them all.
    EXPECT_LE(edit_->CaretPoint().x, 60 - 5 - 2);
    EXPECT_EQ(edit_->TextElement()->Text(), "a rather long name");
}

TEST_F(EditPaneTest, ScrolledLineShowsThePartAroundTheCaret)
{
    Make("Scroll", 60, 20);
    Type("abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(edit_->FirstShown(), 0);
    // In this mode the text element gets just the part from the first shown character to the end,
    // so the caret's place on the screen has to be reckoned from FirstShown and not from 0.
    EXPECT_EQ(edit_->TextElement()->Text(), std::string("abcdefghijklmnopqrstuvwxyz").substr(edit_->FirstShown()));
    EXPECT_LE(edit_->CaretPoint().x, 60);
    h_.KeyDown(platform::VK_HOME);
    EXPECT_EQ(edit_->FirstShown(), 0);
}

TEST_F(EditPaneTest, WrappedLinesKeepTheTextAsTyped)
{
    // A first pane of one pixel serves only to measure the font of this style. It is deleted
    // before the second Make, which would otherwise lose the pointer.
    Make("Lines", 1, 1);
    const int a = Advance();
    delete edit_;
    Make("Lines", 8 * a, 60);
    // The word of 16 letters has no space to break at and is wider than a line of 8, so it must be
    // split inside; with "qr" that makes three lines or more.
    Type("abcdefghijklmnop qr");
    EXPECT_EQ(edit_->GetText(), "abcdefghijklmnop qr") << "soft breaks stay out of the text";
    EXPECT_GE(edit_->LineCount(), 3);
    h_.KeyDown(platform::VK_HOME);
    // Home goes to the start of the wrapped line the caret is in, here the last, and not to the
    // start of the text.
    EXPECT_EQ(edit_->Caret(), edit_->LineStarts()[size_t(edit_->LineCount() - 1)]);
    h_.KeyDown(platform::VK_UP);
    EXPECT_LT(edit_->Caret(), edit_->LineStarts()[size_t(edit_->LineCount() - 1)]);
}

TEST_F(EditPaneTest, LimitedLinesRefuseWhatDoesNotFit)
{
    Make("Limited", 1, 1);
    const int a = Advance();
    const int lh = edit_->LineHeight();
    delete edit_;
    // Room for two lines of six characters. "aaaa bbbb" would need nine on one line, so each word
    // gets its own line and "cccc" would need a third.
    Make("Limited", 6 * a, 2 * lh);
    Type("aaaa bbbb cccc dddd");
    EXPECT_EQ(edit_->LineCount(), 2);
    // A single "c" could still fit behind "bbbb", so the test asks only that the whole word did
    // not get in.
    EXPECT_EQ(edit_->GetText().rfind("cccc"), std::string::npos);
}

TEST_F(EditPaneTest, FocusTellsTheParentAndEnablesTheCaret)
{
    Make();
    h_.Root()->SetFocus(nullptr);
    h_.Pump();
    // The message carries the field's id and then 0 for losing or 1 for gaining the focus. Make
    // cleared the first gain, so the 1 checked below can only come from the second SetFocus.
    EXPECT_TRUE(parent_->Got(UM_FOCUS, 6, 0));
    h_.Root()->SetFocus(edit_);
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_FOCUS, 6, 1));
    EXPECT_TRUE(edit_->IsCaretShown());
}
