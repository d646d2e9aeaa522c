// The player panel built from the game's own layout: which controls show
// for each (time-control kind, edit mode, computer) case, the commands it
// reports and when, taking the edits in, the opponent lists, the frame of
// the side to move and the clock.

#include "views/PlayerDlg.h"

#include "chess/ChessModel.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "views/tests/GameData.h"

#include <gtest/gtest.h>

namespace {

// Builds the player panel over a real model and a parent that records what it receives, then
// checks the panel's controls, texts and reports. Two helpers make the person and computer setups,
// and the fixture replaces its panel each time a test asks for another. Tests send control
// commands straight to the panel, then pump the display's messages before reading what the parent
// got. Clock tests instead change the model's timer and ask the panel to update, since the shown
// text changes only through that step. The last tests measure texts in their own fonts to check
// that they fit.
PlayerSetup Human(int kind, int value1 = 5, int value2 = 3)
{
    PlayerSetup p;
    p.name = "Anna";
    p.avatar = "Avatar9";
    p.isComputer = 0;
    p.timeControlKind = kind;
    p.timeValue1 = value1;
    p.timeValue2 = value2;
    return p;
}

// Starts from the person's setup, so the time values stay 5 and 3. The name matters: the opponent
// tests expect the panel to find its category from "Hazel".
PlayerSetup Computer(int kind)
{
    PlayerSetup p = Human(kind);
    p.name = "Hazel";
    p.avatar = "Avatar6";
    p.isComputer = 1;
    p.number = 1200;
    return p;
}

class PlayerDlgTest : public ::testing::Test {
protected:
    // The panel goes before the parent it reports to. Both go before data_, whose display they
    // were built on, because members are destroyed only after this body has run.
    ~PlayerDlgTest() override
    {
        delete panel_;
        delete parent_;
    }
    // Deletes the panel of an earlier call, so control pointers taken from that one must be
    // fetched again. The parent and its recorded events are kept.
    CPlayerDlg *Make(const PlayerSetup &player, int isWhite = 1)
    {
        delete panel_;
        panel_ = new CPlayerDlg(data_.Display(), parent_, "PlayerDlg", 7227, &model_, &player, isWhite);
        panel_->OnControlsLoaded();
        data_.Display()->AddPane(panel_);
        return panel_;
    }
    // A control missing from the layout fails the test here. Without that check it would pass for
    // a hidden one wherever false is expected.
    bool Shown(int id)
    {
        CPane *control = panel_->GetControl(id);
        EXPECT_NE(control, nullptr) << "control " << id << " is in the layout";
        return control && control->IsVisible();
    }
    // Returns the codes reported since the last call, in order. It pumps first so that waiting
    // messages arrive, keeps only commands carrying the panel's id 7227, and then clears the
    // parent's whole record, other messages included.
    std::vector<intptr_t> Codes()
    {
        data_.h.Pump();
        std::vector<intptr_t> out;
        for (const PaneEvent &e : parent_->Received(UM_COMMAND))
            if (e.wParam == 7227)
                out.push_back(e.lParam);
        parent_->events.clear();
        return out;
    }
    // Stands for a control's own report: the control's id goes in the first parameter and its
    // value in the second, where 1 is a click for a button.
    void Command(int id, intptr_t value) { panel_->ReceiveEvent({UM_COMMAND, id, value}); }
    std::string Text(int id)
    {
        if (auto *edit = panel_->GetControlAs<CEditPane>(id))
            return edit->GetText();
        if (auto *text = panel_->GetControlAs<CDlgTextPane>(id))
            return text->FullText();
        return "<none>";
    }

    // Must stay declared before parent_, whose initialiser already uses the display; members are
    // initialised in the order of their declaration.
    GameData data_;
    CRecordingPane *parent_ = new CRecordingPane(data_.Display());
    CChessModel model_;
    CPlayerDlg *panel_ = nullptr;
};

} // namespace

TEST_F(PlayerDlgTest, VisibilityFollowsKindEditModeAndComputer)
{
    struct Case {
        int kind, edit, computer;
        // opponentLists covers both the category and the personality list. editOnly covers the
        // second text and the previous and next buttons.
        bool value1, value2, name, opponentLists, kindName, kindList, editOnly;
    } cases[] = {
        {0, 0, 0, false, false, true, false, true, false, false},
        {1, 0, 0, true, true, true, false, true, false, false},
        {2, 0, 0, true, false, true, false, true, false, false},
        {3, 0, 1, true, true, true, false, true, false, false},
        {4, 0, 1, true, false, true, false, true, false, false},
        {5, 0, 0, true, false, true, false, true, false, false},
        {0, 1, 0, false, false, true, false, false, true, true},
        {1, 1, 0, true, true, true, false, false, true, true},
        {2, 1, 1, true, false, false, true, false, true, true},
        {3, 1, 1, true, true, false, true, false, true, true},
        {5, 1, 1, true, false, false, true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " edit " + std::to_string(c.edit) + " computer " +
                     std::to_string(c.computer));
        Make(c.computer ? Computer(c.kind) : Human(c.kind));
        panel_->ShowNumberField(c.computer);
        panel_->SetEditMode(c.edit);
        EXPECT_EQ(Shown(CPlayerDlg::kFirstValueId), c.value1);
        EXPECT_EQ(Shown(CPlayerDlg::kFirstLabelId), c.value1);
        EXPECT_EQ(Shown(CPlayerDlg::kSecondValueId), c.value2);
        EXPECT_EQ(Shown(CPlayerDlg::kSecondLabelId), c.value2);
        EXPECT_EQ(Shown(CPlayerDlg::kNameId), c.name);
        EXPECT_EQ(Shown(CPlayerDlg::kTypeListId), c.opponentLists);
        EXPECT_EQ(Shown(CPlayerDlg::kPersonalityListId), c.opponentLists);
        EXPECT_EQ(Shown(CPlayerDlg::kKindNameId), c.kindName);
        EXPECT_EQ(Shown(CPlayerDlg::kKindListId), c.kindList);
        for (int id : {int(CPlayerDlg::kSecondTextId), int(CPlayerDlg::kPreviousId), int(CPlayerDlg::kNextId)})
            EXPECT_EQ(Shown(id), c.editOnly) << id;
        // The rating depends on the computer flag alone, so it stays up in both modes.
        EXPECT_EQ(Shown(CPlayerDlg::kNumberId), c.computer != 0) << "rating shown for an engine";
        for (int id : {int(IDCANCEL), int(CPlayerDlg::kAvatarId), int(CPlayerDlg::kColourId), int(CPlayerDlg::kEditId)})
            EXPECT_TRUE(Shown(id)) << id;
        EXPECT_EQ(Shown(CPlayerDlg::kClockId), !c.edit) << "the kinds' list takes the clock's row";
        EXPECT_TRUE(panel_->GetControl(c.computer ? CPlayerDlg::kComputerButtonId : CPlayerDlg::kHumanButtonId))
            << "the person/computer button's id follows the side";
        EXPECT_EQ(panel_->FrameSection(), c.edit ? "PlayerDlgFrameEdit" : "PlayerDlg");
    }

    // The clock comes back with the end of the edit, unless it was hidden.
    Make(Human(2));
    panel_->SetEditMode(1);
    // Asking for the clock during an edit must not bring it up at once, because the list of kinds
    // stands in its row; it returns when the edit ends.
    panel_->ShowClock(1);
    EXPECT_FALSE(Shown(CPlayerDlg::kClockId));
    panel_->SetEditMode(0);
    EXPECT_TRUE(Shown(CPlayerDlg::kClockId));
    // Hidden outside an edit, the clock must stay hidden through a whole edit and its end.
    panel_->ShowClock(0);
    panel_->SetEditMode(1);
    panel_->SetEditMode(0);
    EXPECT_FALSE(Shown(CPlayerDlg::kClockId));
}

TEST_F(PlayerDlgTest, TimeControlTextsAndLabels)
{
    // Entries are string table numbers, and -1 stands for an empty text. The kind names run on
    // from 256, so kind 3 has entry 259.
    struct Case {
        int kind;
        int kindEntry, firstLabel, secondLabel;
        const char *value1, *value2;
    } cases[] = {
        {0, 256, -1, -1, "", ""},        {1, 257, 262, 264, "40", "120"}, {2, 258, 262, -1, "40", ""},
        {3, 259, 262, 265, "40", "120"}, {4, 260, 263, -1, "40", ""},     {5, 261, 263, -1, "40", ""},
    };
    for (const Case &c : cases) {
        // Both values are set for every kind, so an empty expected text shows that the kind itself
        // leaves the field blank, not that the value was missing.
        Make(Human(c.kind, 40, 120));
        auto entry = [](int n) { return std::string(n >= 0 ? CDisplay::GetString(n) : ""); };
        EXPECT_EQ(Text(CPlayerDlg::kKindNameId), entry(c.kindEntry)) << c.kind;
        EXPECT_EQ(Text(CPlayerDlg::kFirstLabelId), entry(c.firstLabel)) << c.kind;
        EXPECT_EQ(Text(CPlayerDlg::kSecondLabelId), entry(c.secondLabel)) << c.kind;
        EXPECT_EQ(Text(CPlayerDlg::kFirstValueId), c.value1) << c.kind;
        EXPECT_EQ(Text(CPlayerDlg::kSecondValueId), c.value2) << c.kind;
    }
}

TEST_F(PlayerDlgTest, ButtonsReportOnlyInEditModeButTheEditButtonAlways)
{
    Make(Human(2));
    // All five are sent as clicks, so the lack of any report comes from the mode and not from the
    // value.
    for (int id : {int(CPlayerDlg::kAvatarId), int(CPlayerDlg::kColourId), int(CPlayerDlg::kHumanButtonId),
                   int(CPlayerDlg::kNextId), int(CPlayerDlg::kPreviousId)})
        Command(id, 1);
    EXPECT_TRUE(Codes().empty()) << "avatar, colour and person buttons do nothing outside edit mode";
    Command(CPlayerDlg::kEditId, 1);
    EXPECT_EQ(Codes(), (std::vector<intptr_t>{CPlayerDlg::kStartEdit}));

    panel_->SetEditMode(1);
    Command(CPlayerDlg::kAvatarId, 1);
    Command(CPlayerDlg::kNextId, 1);
    Command(CPlayerDlg::kPreviousId, 1);
    Command(CPlayerDlg::kColourId, 0); // pressed, not clicked
    Command(CPlayerDlg::kColourId, 1);
    Command(CPlayerDlg::kComputerButtonId, 1); // the id of a computer side: not this one
    Command(CPlayerDlg::kHumanButtonId, 1);
    Command(CPlayerDlg::kKindListId, MakeListCommand(CPlayerDlg::kFirstKindRow + 3, 0, kListClick));
    // Eight commands give six codes: the avatar counts as a next button, while the press with
    // value 0 and the computer button's id on a person's panel report nothing.
    EXPECT_EQ(Codes(),
              (std::vector<intptr_t>{CPlayerDlg::kNextButton, CPlayerDlg::kNextButton, CPlayerDlg::kPreviousButton,
                                     CPlayerDlg::kColourButton, CPlayerDlg::kMakeComputer, CPlayerDlg::kKindChosen}));
    EXPECT_EQ(panel_->Player().timeControlKind, 3) << "the kind is stored before the view hears of it";

    auto *name = panel_->GetControlAs<CEditPane>(CPlayerDlg::kNameId);
    // The name is cut at the bracket and the space before it stays, hence "Bea " below.
    name->SetText("Bea (club)");
    Command(CPlayerDlg::kEditId, 1);
    EXPECT_EQ(Codes(), (std::vector<intptr_t>{CPlayerDlg::kEndEdit}));
    EXPECT_EQ(panel_->Player().name, "Bea ") << "edits are taken in before 7234";
}

TEST_F(PlayerDlgTest, ApplyEditsCutsTheNameAndReadsTheValues)
{
    // The cut falls at the first bracket, so "A(b)c(d)" keeps only "A". A bracket that opens the
    // name cuts nothing, since no name would be left.
    struct Case {
        const char *typed, *kept;
    } cases[] = {{"Anna (Club)", "Anna "}, {"(Anna)", "(Anna)"}, {"Anna", "Anna"}, {"A(b)c(d)", "A"}};
    Make(Human(1));
    panel_->SetEditMode(1);
    for (const Case &c : cases) {
        panel_->GetControlAs<CEditPane>(CPlayerDlg::kNameId)->SetText(c.typed);
        panel_->GetControlAs<CEditPane>(CPlayerDlg::kFirstValueId)->SetText("25");
        // An empty field is read as 0 and replaces the 3 the setup came with.
        panel_->GetControlAs<CEditPane>(CPlayerDlg::kSecondValueId)->SetText("");
        panel_->ApplyEdits();
        EXPECT_EQ(panel_->Player().name, c.kept);
        EXPECT_EQ(panel_->Player().timeValue1, 25);
        EXPECT_EQ(panel_->Player().timeValue2, 0);
    }
    // A name longer than one typed may be (a famous game's player), left as
    // the field shows it: ✓ keeps it whole.
    PlayerSetup famous = Human(1);
    famous.name = "Robert James Fischer";
    Make(famous);
    panel_->SetEditMode(1);
    // Ends the edit through the button rather than by calling ApplyEdits, so the whole path is
    // covered with the field untouched.
    Command(CPlayerDlg::kEditId, 1);
    EXPECT_EQ(Codes(), (std::vector<intptr_t>{CPlayerDlg::kEndEdit}));
    EXPECT_EQ(panel_->Player().name, "Robert James Fischer") << "the name not changed";

    // The name field refuses a double quote (it would break User.ini).
    auto *name = panel_->GetControlAs<CEditPane>(CPlayerDlg::kNameId);
    name->SetText("");
    // Sent as typed characters, because the refusal is tested on typing. The x that follows shows
    // that the field still takes other characters.
    name->OnChar('"');
    name->OnChar('x');
    EXPECT_EQ(name->GetText(), "x");
}

TEST_F(PlayerDlgTest, ChoosingACategorySelectsItsFirstOpponent)
{
    Make(Computer(5));
    panel_->SetEditMode(1);
    EXPECT_EQ(panel_->PersonalityType(), 1) << "Hazel is a club player";
    CComboBox *list = panel_->GetControlAs<CComboBox>(CPlayerDlg::kPersonalityListId);
    ASSERT_NE(list, nullptr);
    // A list row's key is the first row's number plus the index within the category, so the
    // selected key must agree with the index the panel reports.
    EXPECT_EQ(list->SelectedKey(), CPlayerDlg::kFirstPersonalityRow + panel_->PersonalityIndex());

    // Only the category is clicked. The panel itself then picks index 0 in it, and the parent
    // hears of a picked personality just as if that row had been chosen.
    Command(CPlayerDlg::kTypeListId, MakeListCommand(CPlayerDlg::kFirstTypeRow + 0, 0, kListClick));
    EXPECT_EQ(Codes(), (std::vector<intptr_t>{CPlayerDlg::kPersonalityPicked}));
    EXPECT_EQ(panel_->PersonalityType(), 0);
    EXPECT_EQ(panel_->PersonalityIndex(), 0);
    EXPECT_EQ(panel_->GetNameText(), "Pip") << "the first novice";

    // The adventure's category is offered only after a land was completed,
    // and only with an opponent it unlocked (the adventure's own opponents,
    // such as the chapter's poachers, are never offered otherwise).
    CComboBox *types = panel_->GetControlAs<CComboBox>(CPlayerDlg::kTypeListId);
    EXPECT_EQ(types->FindRow(CPlayerDlg::kFirstTypeRow + CPlayerDlg::kAdventureType), nullptr);
    // First of the two conditions alone. The panel is built again after each change of the
    // settings, and the list fetched again, since the old one was deleted with its panel.
    data_.Display()->GetUserIni()->SetValue("LandCompleted", "1", "1");
    Make(Computer(5));
    panel_->SetEditMode(1);
    types = panel_->GetControlAs<CComboBox>(CPlayerDlg::kTypeListId);
    EXPECT_EQ(types->FindRow(CPlayerDlg::kFirstTypeRow + CPlayerDlg::kAdventureType), nullptr)
        << "a land completed that unlocks no one";
    // Now an opponent is unlocked as well, so the category appears, and choosing it must select
    // this name.
    data_.Display()->AppIni()->SetValue("AdvPersonalities", "1", "Poacher");
    Make(Computer(5));
    panel_->SetEditMode(1);
    types = panel_->GetControlAs<CComboBox>(CPlayerDlg::kTypeListId);
    ASSERT_NE(types->FindRow(CPlayerDlg::kFirstTypeRow + CPlayerDlg::kAdventureType), nullptr);
    Command(CPlayerDlg::kTypeListId,
            MakeListCommand(CPlayerDlg::kFirstTypeRow + CPlayerDlg::kAdventureType, 0, kListClick));
    EXPECT_EQ(Codes(), (std::vector<intptr_t>{CPlayerDlg::kPersonalityPicked}));
    EXPECT_EQ(panel_->GetNameText(), "Poacher");
    data_.Display()->AppIni()->DeleteKey("AdvPersonalities", "1");
    data_.Display()->GetUserIni()->DeleteKey("LandCompleted", "1");
}

TEST_F(PlayerDlgTest, KeysReachTheViewOutsideEditMode)
{
    Make(Human(2));
    panel_->ReceiveEvent({WM_CHAR, 'm', 0});
    data_.h.Pump();
    EXPECT_TRUE(parent_->Got(WM_CHAR, 'm', 0));
    // Cleared so that the check below sees only a key sent during the edit, when the panel must
    // keep it for its fields.
    parent_->events.clear();
    panel_->SetEditMode(1);
    panel_->ReceiveEvent({WM_CHAR, 'm', 0});
    data_.h.Pump();
    EXPECT_TRUE(parent_->Received(WM_CHAR).empty());
}

TEST_F(PlayerDlgTest, FrameMarksTheSideToMoveAndTheClockNeverGoesNegativeForAnEngine)
{
    model_.Reset();
    // One minute for each side; side 1 is White and side 0 Black. This is the 1:00 read from the
    // clock below.
    model_.SetTimeControl(1, {TimeMinutesPerGame, 1, 0});
    model_.SetTimeControl(0, {TimeMinutesPerGame, 1, 0});
    Make(Human(2), 1);
    panel_->UpdatePlayer(CPlayerDlg::kUpdateFrame);
    EXPECT_EQ(panel_->FrameSection(), "PlayerDlgFrameHi") << "white to move";
    EXPECT_EQ(Text(CPlayerDlg::kClockId), "1:00");

    // A second panel on the same model, given no player and an id of its own. White is to move, so
    // its frame stays plain. It is not held by the fixture, so the test deletes it.
    CPlayerDlg *black = new CPlayerDlg(data_.Display(), parent_, "PlayerDlg", 7228, &model_, nullptr, 0);
    black->OnControlsLoaded();
    black->UpdatePlayer(CPlayerDlg::kUpdateFrame);
    EXPECT_EQ(black->FrameSection(), "PlayerDlg");
    delete black;

    // White overstepped its minute: a person sees the minus, an engine 0:00.
    CGameTimer *timer = const_cast<CGameTimer *>(model_.GetGameTimer());
    // 65000 ms used out of 60000 leaves -5000 ms, shown as -0:05. The timer comes from the model
    // as const, hence the cast.
    timer->AddTime(1, 65000);
    panel_->UpdatePlayer(CPlayerDlg::kUpdateClock);
    EXPECT_EQ(Text(CPlayerDlg::kClockId), "-0:05");
    // The same model and timer with an engine's panel, so only the kind of player can account for
    // the different text.
    Make(Computer(2), 1);
    panel_->UpdatePlayer(CPlayerDlg::kUpdateClock);
    EXPECT_EQ(Text(CPlayerDlg::kClockId), "0:00");
}

// The width of a text in the font of the element that shows it.
int TextWidth(CTextDX8 *element, const std::string &text)
{
    // With DT_CALCRECT nothing is drawn: DrawText writes the measured size back into the
    // rectangle. The starting width of 4000 is only room to measure in.
    platform::TextRect r{0, 0, 4000, 400};
    element->Font()->DrawText(text, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP, 0xFFFFFFFF);
    return r.right - r.left;
}

TEST_F(PlayerDlgTest, EveryClockKindFitsItsListClosedAndOpenAndItsNameLeavesTheClockRoom)
{
    Make(Human(TimeMovesInMinutes));
    panel_->SetEditMode(1);
    auto *kinds = panel_->GetControlAs<CComboBox>(CPlayerDlg::kKindListId);
    ASSERT_NE(kinds, nullptr);
    // One row for each kind 0 to 5, which lets the loops below use the kind as the row number.
    ASSERT_EQ(kinds->RowCount(), 6);
    const int inside = kinds->X() + kinds->Width() - 2; // within its border
    for (int kind = 0; kind < 6; ++kind) {
        CTextDX8 *text = kinds->GetRow(kind, 0)->GetCell(0, 0)->Text();
        ASSERT_NE(text, nullptr);
        SCOPED_TRACE(text->Text());
        EXPECT_EQ(text->Text(), CDisplay::GetString(IDS_PLAYER_CLOCKKINDFIRST + kind)) << "the string table's text";
        // Closed, showing the kind chosen; then open, as a row of the list.
        kinds->SetSelectedKey(CPlayerDlg::kFirstKindRow + kind);
        for (int open : {0, 1}) {
            kinds->Open(open);
            // A tick after each opening or closing lets the list take its new state before the
            // text's position is read.
            data_.h.Tick();
            EXPECT_LE(text->GetX() + TextWidth(text, text->Text()), inside) << (open ? "open" : "closed");
        }
        kinds->Open(0);
    }

    // Outside edit mode the kind's name stands before the clock.
    panel_->SetEditMode(0);
    auto *name = panel_->GetControlAs<CDlgTextPane>(CPlayerDlg::kKindNameId);
    auto *clock = panel_->GetControlAs<CDlgTextPane>(CPlayerDlg::kClockId);
    ASSERT_TRUE(name && name->TextElement() && clock && clock->TextElement());
    // The panel stays on one kind and each name is measured in that element's font from the same
    // left edge, so no new panel is needed. The name must end strictly before the clock's text
    // begins.
    for (int kind = 0; kind < 6; ++kind) {
        const char *text = CDisplay::GetString(IDS_PLAYER_CLOCKKINDFIRST + kind);
        EXPECT_LT(name->TextElement()->GetX() + TextWidth(name->TextElement(), text), clock->TextElement()->GetX())
            << text;
    }
}

// Every clock text the panel can show stands whole on one line in its field:
// an hour or more, a sign, up to the most a clock can hold, each in the
// largest of the clock's types it fits (and back in the clock's own type
// when it fits again).
TEST_F(PlayerDlgTest, EveryClockTextShowsWholeInItsField)
{
    // The fonts step down with the length of the text: "1:00:00" still fits the clock's own type,
    // but the added minus sign needs the middle one. The longest row is 2147420 seconds, which is
    // 596 hours, 30 minutes and 20 seconds. The short last row follows the smallest type on
    // purpose, to show that the panel goes back to the large one.
    const struct {
        int ms; // left on white's clock
        const char *text, *font;
    } rows[] = {
        {59 * 60000 + 59000, "59:59", "ClockFont"},
        {3600000, "1:00:00", "ClockFont"},
        {-3600000, "-1:00:00", "ClockFontMid"},
        {-(99 * 3600 + 59 * 60 + 59) * 1000, "-99:59:59", "ClockFontMid"},
        {-2147420000, "-596:30:20", "ClockFontSmall"},
        {-5000, "-0:05", "ClockFont"},
    };
    // One panel serves all the rows, so a font left over from the row before would be noticed. It
    // is a person's, because an engine's clock would not show the minus.
    Make(Human(TimeMinutesPerGame));
    auto *clock = panel_->GetControlAs<CDlgTextPane>(CPlayerDlg::kClockId);
    ASSERT_NE(clock, nullptr);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        model_.Reset();
        model_.SetTimeControl(1, {TimeMinutesPerGame, 1, 0});
        // The clock starts at 60000 ms, so using 60000 - ms leaves exactly ms. For one hour that
        // is -3540000, which adds time. For the longest row it is 2147480000, just under the
        // largest 32-bit int, so a row much lower would overflow.
        const_cast<CGameTimer *>(model_.GetGameTimer())->AddTime(1, 60000 - r.ms);
        panel_->UpdatePlayer(CPlayerDlg::kUpdateClock);
        CTextDX8 *text = clock->TextElement();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(clock->FullText(), r.text);
        EXPECT_EQ(clock->LineCount(), 1) << "one line";
        // The full text and the drawn text are checked apart, so that a text cut or wrapped to fit
        // its field cannot pass.
        EXPECT_EQ(text->Text(), r.text) << "shown whole";
        EXPECT_EQ(clock->FontName(), r.font);
        EXPECT_GE(text->GetX(), clock->X());
        EXPECT_LE(text->GetX() + TextWidth(text, r.text), clock->X() + clock->Width()) << "within the field";
    }
}
