// Lists, combo boxes and tables: rows that fit, selection by click, double
// click, keys and wheel, the command value, items from INI, batched
// layout; a combo box opening and choosing; a table's header and body.

#include "ui/controls/ListControl.h"
#include "app/IniFile.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ScrollBar.h"
#include "ui/controls/Slider.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/Dialog.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

// Each test puts lists, combo boxes or tables on a display, sends mouse and key input, and checks
// the pane together with the commands its recording parent gets. Those commands are queued, so
// Commands pumps before it reads. Panes made by a test go into owned_, which TearDown deletes
// before the parent they point to.
class ListControlTest : public ::testing::Test {
protected:
    ListControlTest() : h_(skin::Options()) { skin::WriteSheet(h_); }
    // A list at (100, 100) of 200 x 105: five whole rows of 20.
    CListControl *MakeList(int rows, int firstKey = 100)
    {
        auto *list = new CListControl(h_.Display(), DisplayRect{100, 100, 300, 205});
        list->SetId(5);
        list->SetParent(parent_);
        list->SetColumnWidth(0, 100);
        list->SetColumnWidth(1, 50);
        // The other columns get no width, so the two in use end at 150 of 200 pixels. That leaves
        // the empty strip at the right which the click test needs.
        for (int c = 2; c < CListControl::kMaxColumns; ++c)
            list->SetColumnWidth(c, 0);
        for (int i = 0; i < rows; ++i) {
            list->SetCellText(i, 0, ("row " + std::to_string(i)).c_str());
            // Keys start at 100 and not at 0, so a test that mixes up a row's key with its index
            // fails.
            list->GetRow(i, 0)->SetKey(firstKey + i);
        }
        h_.Display()->AddPane(list);
        owned_.push_back(list);
        return list;
    }
    // Returns the commands since the last call and forgets everything else the parent got as well.
    // A test that wants another message must look for it before calling this.
    std::vector<PaneEvent> Commands()
    {
        h_.Pump();
        auto out = parent_->Received(UM_COMMAND);
        parent_->events.clear();
        return out;
    }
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

TEST_F(ListControlTest, OnlyWholeRowsAreShown)
{
    CListControl *list = MakeList(8);
    EXPECT_EQ(list->VisibleRows(), 5);
    CListRow *last = list->GetRow(4, 0);
    // Five rows take 100 of the 105 pixels, and a sixth would stick out. The fifth starts at 100 +
    // 4 * 20 = 180.
    EXPECT_EQ(last->GetCell(0, 0)->Text()->GetY(), 180);
}

TEST_F(ListControlTest, ClicksSelectByKeyColumnAndKind)
{
    // 70000 does not fit in 16 bits: its low half is 4464. A command value that lost the upper
    // bits would report that number as the key.
    CListControl *list = MakeList(3, 70000); // keys above 16 bits
    struct Case {
        // Columns end at 200 and 250, so x = 240 is column 1, and y = 145 is row (145 - 100) / 20
        // = 2 with key 70002.
        int x, y;
        bool selects;
        int key, column;
    } cases[] = {
        {110, 105, true, 70000, 0},
        {240, 145, true, 70002, 1},
        {110, 170, false, 0, 0}, // below the last row
        {260, 105, false, 0, 0}, // right of the last column (150 of 200 pixels)
    };
    for (const Case &c : cases) {
        h_.Advance(1000); // no double clicks here
        h_.Click(c.x, c.y);
        auto commands = Commands();
        // A click beside the rows must send nothing at all, not a command with key 0.
        if (!c.selects) {
            EXPECT_TRUE(commands.empty()) << c.x << "," << c.y;
            continue;
        }
        ASSERT_EQ(commands.size(), 1u) << c.y;
        EXPECT_EQ(commands[0].wParam, 5);
        EXPECT_EQ(ListCommandKey(commands[0].lParam), c.key) << "the whole key";
        EXPECT_EQ(commands[0].lParam & 0xFFFF, c.key & 0xFFFF) << "and its low half where it always was";
        EXPECT_EQ(ListCommandColumn(commands[0].lParam), c.column);
        EXPECT_EQ(ListCommandClick(commands[0].lParam), kListClick);
        EXPECT_EQ(list->SelectedKey(), c.key);
    }
}

TEST_F(ListControlTest, QuickSecondClickIsADoubleClickAndSoIsAThird)
{
    MakeList(3);
    std::vector<int> kinds;
    // The clicks come 200 apart. The third follows the second as closely as the second did the
    // first, so it counts as another double click and does not start a new pair.
    for (int i = 0; i < 3; ++i) {
        h_.Click(110, 105);
        h_.Advance(200);
        for (const PaneEvent &e : Commands())
            kinds.push_back(ListCommandClick(e.lParam));
    }
    // With the 200 from the loop the gap is now 800, long enough for a single click again.
    h_.Advance(600);
    h_.Click(110, 105);
    for (const PaneEvent &e : Commands())
        kinds.push_back(ListCommandClick(e.lParam));
    EXPECT_EQ(kinds, (std::vector<int>{kListClick, kListDoubleClick, kListDoubleClick, kListClick}));
}

TEST_F(ListControlTest, TheSecondClickOfADoubleClickThatReplacedTheRowsSelectsNothing)
{
    // The first click's owner replaces the rows (a folder entered).
    CListControl *list = MakeList(3);
    struct Case {
        const char *what;
        uint32_t later;
        int y;
        bool selects;
    } cases[] = {
        {"the second click, at the same place", 200, 105, false},
        {"a click after the double-click time", 600, 105, true},
        {"a quick click on another row", 200, 125, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        h_.Advance(1000);
        h_.Click(110, 105);
        ASSERT_EQ(Commands().size(), 1u);
        // Done between the clicks, as the owner of a folder list would do on the first command.
        // The new keys start at 200 to tell them from the old ones.
        list->Clear();
        for (int i = 0; i < 3; ++i) {
            list->SetCellText(i, 0, ("new " + std::to_string(i)).c_str());
            list->GetRow(i, 0)->SetKey(200 + i);
        }
        h_.Advance(c.later);
        h_.Click(110, c.y);
        const std::vector<PaneEvent> second = Commands();
        EXPECT_EQ(second.size(), c.selects ? 1u : 0u);
        // In the first case the selection is still key 100 from the rows that are gone, as Clear
        // keeps it. A key of 200 or more would mean the click had chosen a row the player had not
        // seen when starting the double click.
        EXPECT_EQ(list->SelectedKey() >= 200, c.selects);
        if (c.selects && !second.empty()) {
            // Quick as it is, a click on another row is a first click there, not the second half
            // of a double click.
            EXPECT_EQ(ListCommandClick(second[0].lParam), kListClick);
        }
    }
}

TEST_F(ListControlTest, TopRowIsClampedAndTheWheelScrolls)
{
    CListControl *list = MakeList(12);
    list->SetTopRow(40);
    // 12 rows less the 5 that fit make 7 the last top row; 40 is cut to it.
    EXPECT_EQ(list->TopRow(), 7) << "the last row at the bottom, not alone at the top";
    list->SetTopRow(-3);
    EXPECT_EQ(list->TopRow(), 0);
    h_.Wheel(150, 150, -2);
    EXPECT_EQ(list->TopRow(), 2);
    h_.Pump();
    // The parent learns of the scrolling with the list's id and the new top row, which is what a
    // linked scroll bar needs.
    EXPECT_TRUE(parent_->Got(UM_SCROLLED, 5, 2));
    // The wheel stops at the end with the last row at the bottom, however
    // far it turns, and at the start going back.
    ASSERT_GT(list->RowsThatFit(), 1);
    // The turns past the end must not add up: if they did, turning back would first have to use up
    // the surplus before the rows moved.
    for (int turn = 0; turn < 3; ++turn) {
        h_.Wheel(150, 150, -20);
        EXPECT_EQ(list->TopRow(), 12 - list->RowsThatFit()) << "turn " << turn;
    }
    h_.Wheel(150, 150, 40);
    EXPECT_EQ(list->TopRow(), 0);
    CListControl *empty = MakeList(0);
    empty->SetTopRow(3);
    EXPECT_EQ(empty->TopRow(), 0);
}

TEST_F(ListControlTest, KeysMoveTheSelectionAndKeepItInView)
{
    CListControl *list = MakeList(12);
    h_.Click(110, 105);
    EXPECT_EQ(h_.Root()->FocusPane(), list) << "a click gives the list the focus";
    struct Case {
        // Page Down from row 1 goes to top row 5 and selects that row, key 105, not the row five
        // further on. Up from the last row leaves the top at 7, as row 10 is already in view.
        int key, selected, top;
    } cases[] = {
        {platform::VK_DOWN, 101, 0}, {platform::VK_NEXT, 105, 5}, {platform::VK_END, 111, 7},
        {platform::VK_UP, 110, 7},   {platform::VK_HOME, 100, 0},
    };
    for (const Case &c : cases) {
        h_.KeyDown(c.key);
        EXPECT_EQ(list->SelectedKey(), c.selected) << c.key;
        EXPECT_EQ(list->TopRow(), c.top) << c.key;
    }
}

TEST_F(ListControlTest, TheSelectionIsAKeyThatOutlivesClear)
{
    CListControl *list = MakeList(3);
    // The rows have the keys 100 to 102. A key that no row has is still kept as the selection.
    list->SetSelectedKey(7);
    // Called for its effect: it brings the layout up to date, and the selection box with it,
    // before the box is checked.
    list->VisibleRows();
    EXPECT_FALSE(list->SelectionBox()->IsVisible()) << "no row has the key";
    list->Clear();
    EXPECT_EQ(list->SelectedKey(), 7);
    list->SetCellText(0, 0, "seven");
    // The key was selected before this row existed; the row is marked as soon as it carries the
    // key.
    list->GetRow(0, 0)->SetKey(7);
    list->VisibleRows();
    EXPECT_TRUE(list->SelectionBox()->IsVisible());
}

TEST_F(ListControlTest, ManyRowsAreLaidOutOnceBeforeTheNextDraw)
{
    CListControl *list = MakeList(0);
    int before = list->LayoutCount();
    // Laying out on each change would cost a thousand passes over a growing list. A change only
    // marks the layout as due, and the next frame does it once.
    for (int i = 0; i < 1000; ++i)
        list->SetCellText(i, 0, "row");
    EXPECT_EQ(list->LayoutCount(), before);
    h_.Tick(); // a frame is drawn
    EXPECT_EQ(list->LayoutCount(), before + 1);
    EXPECT_EQ(list->RowCount(), 1000);
}

TEST_F(ListControlTest, ItemsFromAnIniSectionWithLiteralsNamesAndTooManyCells)
{
    // The first number of an item is its key and the cells follow. A quoted value is taken
    // literally, one with @ names a string, and any other is no text.
    std::string items = "[Menu]\nWidth0=80\nWidth1=40\nItem0=3,\"Flip\",\"x\"\nItem1=4,\"\",plain\nItem2=5,@IDS_NONE\n";
    // The last item has 22 cells, more than a row can hold, to see the surplus dropped and
    // reported in the log.
    items += "Item3=6";
    for (int i = 0; i < 22; ++i)
        items += ",\"c" + std::to_string(i) + "\"";
    items += "\n";
    CIniFile *ini = h_.LoadIni("Menu.ini", items);
    auto *list = new CListControl(h_.Display(), DisplayRect{0, 0, 200, 200});
    owned_.push_back(list);
    list->LoadItems(ini, "Menu");
    ASSERT_EQ(list->RowCount(), 4);
    EXPECT_EQ(list->GetRow(0, 0)->Key(), 3);
    EXPECT_EQ(list->GetRow(0, 0)->GetCell(0, 0)->Text()->Text(), "Flip");
    EXPECT_EQ(list->GetRow(0, 0)->GetCell(1, 0)->Text()->Text(), "x");
    EXPECT_EQ(list->GetRow(1, 0)->GetCell(0, 0)->Text()->Text(), "");
    // The quoted empty string makes a cell without text, but "plain" makes none, so the row has
    // one cell and not two.
    EXPECT_EQ(list->GetRow(1, 0)->CellCount(), 1) << "an unquoted value is no text";
    EXPECT_EQ(list->GetRow(3, 0)->CellCount(), CListRow::kMaxCells);
    EXPECT_NE(h_.Log().find("more cells than 20 columns"), std::string::npos);
    EXPECT_EQ(list->ColumnWidth(1), 40);
}

// Needs no fixture, as ItemText works on the string alone.
TEST(ListItemText, QuotedLiteralsAndStringNames)
{
    struct Case {
        const char *value;
        bool text;
        // The answer tells whether the value is a text at all, not whether it is empty: a lone
        // quote and an unknown string name both count as texts with nothing in them. The text
        // itself is compared only where the answer is true.
        const char *expected;
    } cases[] = {
        {"\"Flip\"", true, "Flip"},       {"\"\"", true, ""},   {"\"", true, ""},
        {"@IDS_NO_SUCH_ENTRY", true, ""}, {"plain", false, ""}, {"", false, ""},
    };
    for (const Case &c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(CListControl::ItemText(c.value, &text), c.text) << c.value;
        if (c.text) {
            EXPECT_EQ(text, c.expected) << c.value;
        }
    }
}

// ---- combo box ----------------------------------------------------------------------------------

TEST_F(ListControlTest, ComboOpensOnAClickAndClosesOnAChoice)
{
    auto *combo = new CComboBox(h_.Display(), DisplayRect{100, 100, 300, 120});
    combo->SetId(8);
    combo->SetParent(parent_);
    combo->SetColumnWidth(0, 200);
    for (int i = 0; i < 4; ++i) {
        combo->SetCellText(i, 0, "choice");
        combo->GetRow(i, 0)->SetKey(i + 1);
    }
    h_.Display()->AddPane(combo);
    owned_.push_back(combo);
    // The first click only opens the list and chooses nothing; the parent hears of the opening by
    // a message of its own with the id 8.
    h_.Click(150, 110);
    h_.Pump();
    EXPECT_TRUE(combo->IsOpen());
    EXPECT_TRUE(parent_->Got(UM_COMBO_OPENED, 8, 0));
    EXPECT_EQ(combo->Height(), 4 * 20) << "without a scroll bar every row shows";
    // Without this pause the next click could be taken for the second half of a double click.
    h_.Advance(1000);
    // The open list starts at the top of the closed box, at 100, and not below it, so y = 150 is
    // row 2, whose key is 3.
    h_.Click(150, 150); // the third row
    auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(ListCommandKey(commands[0].lParam), 3);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(combo->Height(), combo->ClosedHeight());
}

TEST_F(ListControlTest, ComboWithMoreRowsThanItShowsGetsAScrollBar)
{
    CIniFile *ini = h_.LoadIni("Bar.ini", "[ScrollBar]\nBtnUp=AccScrollUp\nBtnDn=AccScrollDn\n");
    ASSERT_NE(ini, nullptr);
    auto *combo = new CComboBox(h_.Display(), DisplayRect{100, 100, 300, 120});
    combo->SetParent(parent_);
    for (int i = 0; i < 10; ++i)
        combo->SetCellText(i, 0, "choice");
    h_.Display()->AddPane(combo);
    owned_.push_back(combo);
    // The buttons come from the application INI here: Bar.ini has none.
    EXPECT_EQ(combo->AttachScrollBar(ini, "ScrollBar", 4), 0);
    EXPECT_EQ(combo->AttachScrollBar(h_.Display()->AppIni(), "NoSuchSection", 4), 1);
    combo->Open(1);
    EXPECT_EQ(combo->Height(), 4 * 20);
    ASSERT_NE(combo->ScrollBar(), nullptr);
    EXPECT_TRUE(combo->ScrollBar()->IsVisible());
    // Sends the command of the bar's down button straight to the combo box. The slider must then
    // follow the new top row, although the player did not touch it.
    combo->ReceiveEvent({UM_COMMAND, CScrollBar::kDownId, 1});
    EXPECT_EQ(combo->TopRow(), 1);
    ASSERT_NE(combo->ScrollBar()->Slider(), nullptr);
    EXPECT_EQ(combo->ScrollBar()->Slider()->Position(), 1);
    // The wheel scrolls the rows, and the thumb goes with them.
    h_.Wheel(150, 110, -2);
    EXPECT_EQ(combo->TopRow(), 3);
    EXPECT_EQ(combo->ScrollBar()->Slider()->Position(), 3) << "the thumb stayed where it was";
    combo->Open(0);
    EXPECT_FALSE(combo->ScrollBar()->IsVisible());
    // Taller rows set after the bar came: the bar still spans the list.
    combo->SetLineHeight(26);
    combo->Open(1);
    // Four rows of 26 make 104 pixels. The bar was attached when the open list was 80 high and
    // must grow with it, or it would end above the last row.
    EXPECT_EQ(combo->Height(), 4 * 26);
    EXPECT_EQ(combo->ScrollBar()->Height(), combo->Height());
}

// ---- scrolling: the rows and the scroll bar agree -------------------------------------------------

namespace {

// A list with its scroll bar as the player meets it: a combo box opened
// over its bar, or a dialog's list linked to two arrow buttons and a slider.
struct Scroller {
    // The pointers are borrowed. The combo box or the dialog is what goes into owned_, so none of
    // these may be used once that is deleted.
    CListControl *list = nullptr;
    CSlider *slider = nullptr;
    CPane *up = nullptr, *down = nullptr;
};

// How many rows, and whether every third row is a tall one (34 of a line
// height of 20), as a row of wrapped text is.
struct Rows {
    int count = 0;
    // The default lets a test write {12} for plain rows and {12, true} for mixed ones.
    bool tall = false;
};

void Fill(CListControl *list, Rows rows)
{
    for (int i = 0; i < rows.count; ++i) {
        list->SetCellText(i, 0, ("name " + std::to_string(i)).c_str());
        list->GetRow(i, 0)->SetKey(i + 1); // the keys move the selection from key to key
        // Rows 2, 5, 8 and so on are tall. Twelve rows then take 8 * 20 + 4 * 34 = 296 pixels, so
        // the last top row can no longer be had by subtracting a fixed number of rows.
        if (rows.tall && i % 3 == 2)
            list->GetRow(i, 0)->SetHeight(34);
    }
}

enum class Input { kWheel, kArrows, kThumbDrag, kTrack, kArrowKeys, kPageKeys };

const char *Name(Input input)
{
    switch (input) {
    case Input::kWheel: return "wheel";
    case Input::kArrows: return "arrow buttons";
    case Input::kThumbDrag: return "thumb drag";
    case Input::kTrack: return "track clicks";
    case Input::kArrowKeys: return "arrow keys";
    case Input::kPageKeys: return "page keys";
    }
    // Reached only by a value outside the enum; without it such a call would run off the end of
    // the function.
    return "?";
}

PanePoint Centre(const CPane *pane) { return {pane->X() + pane->Width() / 2, pane->Y() + pane->Height() / 2}; }

} // namespace

// Both ways of pairing a list with a scroll bar come back as a Scroller, so the same steps and the
// same checks run on a combo box and on a dialog's list.
class ListScrollTest : public ListControlTest {
protected:
    static constexpr int kShown = 5; // rows of 20 in 100 pixels

    Scroller Combo(Rows rows)
    {
        auto *combo = new CComboBox(h_.Display(), DisplayRect{100, 100, 300, 120});
        combo->SetId(8);
        combo->SetParent(parent_);
        combo->SetColumnWidth(0, 170);
        Fill(combo, rows);
        // The bar is attached even when all rows fit, so a slider exists in each case. The click
        // below then opens the box with the bar in place.
        combo->AttachScrollBar(h_.Display()->AppIni(), "ScrollBar", kShown);
        h_.Display()->AddPane(combo);
        owned_.push_back(combo);
        h_.Click(150, 110);
        h_.Pump();
        EXPECT_TRUE(combo->IsOpen());
        CScrollBar *bar = combo->ScrollBar();
        return {combo, bar->Slider(), bar->UpButton(), bar->DownButton()};
    }
    Scroller LinkedList(Rows rows)
    {
        // Each control line gives a section, an id and a place in the dialog. The slider starts at
        // 26 and is 68 high, so it ends at 94, where the down arrow begins.
        CIniFile *ini = h_.LoadIni("Linked.ini",
                                   "[D]\nX=100\nY=100\nW=400\nH=300\nControls=rows,up,down,slider\nrows=Rows,20,10,10\n"
                                   "up=Arrow,21,220,10\ndown=Arrow,22,220,94\nslider=Slide,23,220,26\n"
                                   "[Rows]\nType=List\nW=200\nH=100\nLineHeight=20\n"
                                   "[Arrow]\nType=Button\nImgUp=Interface\\Test.ini,Arrow\nOpacity=255\n"
                                   "[Slide]\nType=Slider\nW=16\nH=68\nThbHeight=10\nThbTopV=Interface\\Test.ini,Cap\n"
                                   "ThbMidV=Interface\\Test.ini,Mid\nThbBotV=Interface\\Test.ini,Cap\n");
        auto *dialog = new CDialog(h_.Display(), parent_, "D", 9, nullptr, ini);
        h_.Display()->AddPane(dialog);
        h_.Root()->Activate(dialog);
        owned_.push_back(dialog);
        auto *list = dialog->GetControlAs<CListControl>(20);
        Fill(list, rows);
        // Links list 20 with the arrows 21 and 22 and slider 23. It comes after filling the list,
        // and the pump that follows delivers what both steps have queued.
        EXPECT_EQ(dialog->LinkScrollControls(20, 21, 22, 23, 1), 1);
        h_.Pump();
        // The point lies in row 0, so the click also selects that row; the key inputs start from
        // there.
        h_.Click(list->X() + 20, list->Y() + 5); // the focus, for the keys
        h_.Pump();
        return {list, dialog->GetControlAs<CSlider>(23), dialog->GetControl(21), dialog->GetControl(22)};
    }

    // One input towards the end (down) or the start of the list.
    void Step(const Scroller &s, Input input, bool down)
    {
        const PanePoint list = Centre(s.list);
        // Worked out anew at each step, since the thumb has moved since the last one. ThumbPos is
        // a place on the screen, like the mouse's.
        const PanePoint thumb = {s.slider->X() + s.slider->Width() / 2,
                                 s.slider->ThumbPos() + s.slider->ThumbLength() / 2};
        switch (input) {
        case Input::kWheel: h_.Wheel(list.x, list.y, down ? -1 : 1); break;
        case Input::kArrows: {
            const PanePoint arrow = Centre(down ? s.down : s.up);
            h_.Click(arrow.x, arrow.y);
            break;
        }
        case Input::kThumbDrag:
            // Held from the first step on, 6 pixels a step, on past the track.
            if (!s.slider->IsDragging()) {
                // The press happens once per direction. Later steps find the slider dragging and
                // only move the mouse, as a player's hand does.
                h_.MouseMove(thumb.x, thumb.y);
                h_.LButtonDown(thumb.x, thumb.y);
                dragY_ = thumb.y;
            }
            // Follows the mouse and not the thumb: at the end of the track the thumb stops while
            // this goes on, which tests that the drag does not run over.
            dragY_ += down ? 6 : -6;
            h_.MouseMove(thumb.x, dragY_, true);
            break;
        case Input::kTrack: {
            // Just inside the track's far end: beside the thumb until it
            // reaches that end.
            const int y = down ? s.slider->Y() + s.slider->Height() - 1 : s.slider->Y();
            h_.Click(thumb.x, y);
            break;
        }
        case Input::kArrowKeys: h_.KeyDown(down ? platform::VK_DOWN : platform::VK_UP); break;
        case Input::kPageKeys: h_.KeyDown(down ? platform::VK_NEXT : platform::VK_PRIOR); break;
        }
        // The parts tell each other about scrolling through the queue, so list and thumb can be
        // compared only after this.
        h_.Pump();
    }
    void EndDrag(const Scroller &s)
    {
        // Does nothing for inputs other than the drag. The release is at the height of the last
        // move, so letting go does not scroll any further, and the next direction presses the
        // thumb anew.
        if (s.slider->IsDragging())
            h_.LButtonUp(s.slider->X() + 2, dragY_);
        h_.Pump();
    }
    // The list shows its rows from a top row no further than the last top
    // row, and the thumb stands for that row on a track that ends there.
    static void ExpectAgreement(const Scroller &s)
    {
        const int top = s.list->TopRow(), last = s.list->LastTopRow();
        EXPECT_GE(top, 0);
        EXPECT_LE(top, last) << "scrolled past the last row";
        // With all rows in view there is no track to compare, and the division below would be by
        // zero.
        if (last == 0)
            return;
        EXPECT_EQ(s.slider->Max(), last) << "the track ends at the last top row";
        EXPECT_EQ(s.slider->Position(), top) << "the thumb stands for the top row";
        // Multiplying first matters, as top / last alone would be 0 for each row before the end.
        // With a track of 58, a last top row of 7 and a top row of 3, the thumb stands 3 * 58 / 7
        // = 24 below the start.
        EXPECT_EQ(s.slider->ThumbPos(), s.slider->TrackStart() + top * s.slider->TrackLength() / last);
    }
    // At the last top row the last row stands at the bottom: it shows, and
    // the room left below it would not hold the row above the top.
    static void ExpectLastRowAtTheBottom(CListControl *list)
    {
        const int rows = list->RowCount(), top = list->TopRow();
        EXPECT_EQ(top + list->VisibleRows(), rows) << "the last row shows";
        // At 0 all rows are in view and no row stands above the top.
        if (top == 0)
            return;
        CListRow *lastRow = list->GetRow(rows - 1, 0);
        // Twelve rows with tall ones in 100 pixels end with top row 9: rows 9 to 11 take 20 + 20 +
        // 34 = 74. The 26 left are less than the 34 of row 8, so the list stopped at the right
        // place.
        const int room = list->Y() + list->Height() - (lastRow->GetCell(0, 0)->Text()->GetY() + lastRow->Height());
        EXPECT_LT(room, list->GetRow(top - 1, 0)->Height()) << "a row more would have fitted above";
    }

    static int FailureCount()
    {
        // A passing EXPECT adds no part to the result, so a count that has risen since the last
        // look means a new failure.
        return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    }

    // Height of the mouse during a thumb drag. Step sets it at the press, and it means nothing
    // while no drag is on.
    int dragY_ = 0;
};

TEST_F(ListScrollTest, EveryInputStopsAtTheLastRowAndTheThumbAgrees)
{
    const Input inputs[] = {Input::kWheel, Input::kArrows,    Input::kThumbDrag,
                            Input::kTrack, Input::kArrowKeys, Input::kPageKeys};
    // Five rows fit, so 3 and 5 need no scrolling and 6 is the smallest list that does. The last
    // two have tall rows.
    const Rows lists[] = {{3}, {5}, {6}, {12}, {40}, {12, true}, {40, true}};
    for (bool combo : {true, false})
        for (Rows rows : lists)
            for (Input input : inputs) {
                const bool bar = rows.count > kShown;
                const bool keys = input == Input::kArrowKeys || input == Input::kPageKeys;
                if ((keys && combo) || (!bar && !keys && input != Input::kWheel))
                    continue; // a drop list takes no keys; no bar to press while every row fits
                SCOPED_TRACE(std::string(combo ? "combo box, " : "dialog list, ") + std::to_string(rows.count) +
                             (rows.tall ? " rows, some tall, " : " rows, ") + Name(input));
                Scroller s = combo ? Combo(rows) : LinkedList(rows);
                // Step reads the slider for each input, so the test cannot go on without one.
                // TearDown deletes the panes if it stops here.
                ASSERT_NE(s.slider, nullptr);
                // The plain subtraction holds only when all rows are equally high; for tall rows
                // the check at the bottom of the list does this work.
                if (!rows.tall) {
                    EXPECT_EQ(s.list->LastTopRow(), std::max(rows.count - kShown, 0));
                }
                // More steps than rows, so that each input also pushes on against the end. With 6
                // rows the drag makes 16 steps of 6 pixels, 96 in all, past a slider of 68.
                const int steps = rows.count + 10;
                // Down comes first and up starts from where it ended, so the way back also shows
                // whether surplus steps were stored at the end.
                for (bool down : {true, false}) {
                    for (int i = 0; i < steps; ++i) {
                        const int failures = FailureCount();
                        Step(s, input, down);
                        ExpectAgreement(s);
                        if (FailureCount() > failures)
                            break; // the first step that disagrees tells enough
                    }
                    EndDrag(s);
                    ExpectAgreement(s);
                    // Agreement alone would also hold for a list that never moved, so the end
                    // reached is checked as well.
                    EXPECT_EQ(s.list->TopRow(), down ? s.list->LastTopRow() : 0)
                        << (down ? "the end not reached" : "the start not reached");
                    if (down)
                        ExpectLastRowAtTheBottom(s.list);
                    if (bar) {
                        EXPECT_EQ(s.slider->ThumbPos(), s.slider->TrackStart() + (down ? s.slider->TrackLength() : 0))
                            << "the thumb at the end of its track";
                    }
                }
                // The next round puts its panes in the same place, so these must be gone by then.
                // Clearing the vector keeps TearDown from deleting them twice.
                for (CPane *p : owned_)
                    delete p;
                owned_.clear();
            }
}

// ---- table ---------------------------------------------------------------------------------------

TEST_F(ListControlTest, TableTitlesAndBodyReportUnderTheTablesId)
{
    CIniFile *ini = h_.LoadIni("Table.ini", "[T]\nW=300\nH=200\nColumn=2\nColumnWidth=200,100\nHeader1=Name\n"
                                            "Header2=Elo\nHeaderFont=Font1\n[One]\nW=300\nH=200\n");
    auto *table = new CTableControl(h_.Display(), DisplayRect{100, 100, 400, 300});
    ASSERT_EQ(table->LoadFromIni(ini, "T"), 1);
    // Header and body are two lists but report under one id. The dialog tells a click on a title
    // from one on a row by the key, kHeaderKey for the titles.
    table->SetListIds(12);
    table->SetParent(parent_);
    h_.Display()->AddPane(table);
    owned_.push_back(table);
    table->Body()->SetCellText(0, 0, "Ida");
    table->Body()->GetRow(0, 0)->SetKey(4);
    EXPECT_EQ(table->ColumnCount(), 2);
    EXPECT_EQ(table->Header()->GetRow(0, 0)->Key(), CTableControl::kHeaderKey);

    const int headerMiddle = table->Header()->Y() + table->Header()->Height() / 2;
    // The table starts at 100 and its first column is 200 wide, so x = 350 falls in the second,
    // column 1. The height is taken from the header itself, as its font decides it.
    h_.Click(350, headerMiddle);
    auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 12);
    EXPECT_EQ(ListCommandKey(commands[0].lParam), CTableControl::kHeaderKey);
    EXPECT_EQ(ListCommandColumn(commands[0].lParam), 1);

    // A right click on the body reaches the dialog as 517, and no more.
    const int bodyTop = table->Body()->Y();
    h_.RButtonUp(150, bodyTop + 5);
    h_.Pump();
    // Counts the messages instead of asking for one, because table and body could both pass the
    // same click on.
    EXPECT_EQ(parent_->Received(WM_RBUTTONUP).size(), 1u);
    parent_->events.clear();
    // Empties the rows but leaves the titles, so a table can be filled again without setting its
    // columns up anew.
    table->Clear();
    EXPECT_EQ(table->Body()->RowCount(), 0);
    EXPECT_EQ(table->Header()->RowCount(), 1);

    auto *plain = new CTableControl(h_.Display(), DisplayRect{0, 0, 300, 200});
    owned_.push_back(plain);
    plain->LoadFromIni(ini, "One");
    // The section names no columns, so the table falls back to a single one across its whole width
    // of 300.
    EXPECT_EQ(plain->ColumnCount(), 1);
    EXPECT_EQ(plain->Header()->ColumnWidth(0), 300);
}
