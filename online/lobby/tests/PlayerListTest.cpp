// The players online: the table's order (registered players by name, then
// guests as they came), refreshes that mark and sweep, row colours, clicks
// and the player menu, and what the dialog reports.

#include "online/lobby/OnlineUserDlg.h"

#include "display/TextDX8.h"
#include "online/lobby/tests/LobbyData.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;
constexpr int kListed = OnlinePlayerRecord::kListed;
constexpr int kGuest = OnlinePlayerRecord::kGuest;
constexpr int kBuddy = OnlinePlayerRecord::kBuddy;

TEST(OnlinePlayerTable, NamesSortWithoutRegardToCaseFirst)
{
    // CompareNames is held to exactly -1, 0 or 1, not just a sign. Case is ignored at first, so
    // "anna" comes before "Bob". It only breaks ties: of "anna" and "Anna" the lower-case spelling
    // comes first, the reverse of plain character order. A name that is the start of another comes
    // before it ("Ann", "anna"), and '_' ranks after '-'.
    const struct {
        const char *a, *b;
        int order;
    } cases[] = {
        {"anna", "Bob", -1}, {"Bob", "anna", 1},  {"anna", "Anna", -1}, {"Anna", "anna", 1},
        {"Anna", "Anna", 0}, {"Ann", "anna", -1}, {"zed", "Zeb", 1},    {"a_b", "a-b", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(COnlinePlayerTable::CompareNames(c.a, c.b), c.order) << c.a << " " << c.b;
}

TEST(OnlinePlayerTable, KeepsIdsNamesAndMarks)
{
    COnlinePlayerTable table;
    // Ids count up from 26001 in the order records are made, whatever their position in the table.
    // The refused insert at position 5 uses up no id, so Ada still gets 26003.
    EXPECT_EQ(table.Append("Anna", 7, kListed)->id, 26001);
    EXPECT_EQ(table.Append("Bob", 8, 0)->id, 26002);
    EXPECT_EQ(table.InsertAt(5, "Past", 9, 0), nullptr) << "past the end nothing is inserted";
    EXPECT_EQ(table.InsertAt(0, "Ada", 10, 0)->id, 26003);
    // RecordAt counts from 1 while InsertAt counts from 0: Ada, inserted at 0, is record 1, and
    // record 0 is null.
    EXPECT_EQ(table.RecordAt(1)->name, "Ada");
    EXPECT_EQ(table.RecordAt(0), nullptr);
    EXPECT_EQ(table.IdByKey(8), 26002);
    EXPECT_EQ(table.KeyOfId(26001), 7);
    // Looking up a key by name is exact about case, unlike the sort order, and gives -1 when
    // nothing matches.
    EXPECT_EQ(table.KeyByName("Bob"), 8);
    EXPECT_EQ(table.KeyByName("bob"), -1);
    // Being in the table isn't enough: Bob (8) was appended without kListed and counts as not
    // listed, just like key 99, which has no record.
    EXPECT_TRUE(table.IsListedOnline(7));
    EXPECT_FALSE(table.IsListedOnline(8));
    EXPECT_FALSE(table.IsListedOnline(99));

    // A successful FindByNameAndMark also sets the record's mark. After the marks are cleared only
    // Bob is found, so the pops take out Ada and then Anna, in table order, and the third finds
    // nothing left to remove.
    table.ClearMarks();
    EXPECT_NE(table.FindByNameAndMark("Bob"), nullptr);
    OnlinePlayerRecord gone;
    ASSERT_TRUE(table.PopFirstUnmarked(&gone));
    EXPECT_EQ(gone.name, "Ada");
    ASSERT_TRUE(table.PopFirstUnmarked(&gone));
    EXPECT_EQ(gone.name, "Anna");
    EXPECT_FALSE(table.PopFirstUnmarked(&gone));
    EXPECT_EQ(table.Count(), 1);

    // Names are kept to 99 characters: a longer one is never found again.
    const std::string longName(120, 'q');
    // The stored name is cut from 120 to 99 characters, but the lookup compares the full 120, so
    // the two never match.
    table.Append(longName, 11, 0);
    EXPECT_EQ(table.RecordAt(2)->name.size(), 99u);
    EXPECT_EQ(table.FindByNameAndMark(longName), nullptr);
    // The server decides how many it lists: the table has a bound.
    COnlinePlayerTable full;
    // Three more players than the bound are offered, and the count stays at kMaxPlayers.
    for (int i = 0; i < COnlinePlayerTable::kMaxPlayers + 3; ++i)
        full.Append("p" + std::to_string(i), i, 0);
    EXPECT_EQ(full.Count(), COnlinePlayerTable::kMaxPlayers);
}

// Drives a real dialog on the display that LobbyData provides and reads back its rows, colours and
// reported commands. The fixture deletes the dialog in its destructor body, which runs before the
// member `data` is destroyed, so the display outlives the pane.
class OnlineUserDlgTest : public ::testing::Test {
protected:
    OnlineUserDlgTest()
    {
        dlg_ = new COnlineUserDlg(data.Display(), data.parent);
        EXPECT_TRUE(dlg_->Create());
        data.Display()->AddPane(dlg_);
        // Key 1 is the user's own in these tests, unless a test sets another; it decides the green
        // row and whether a challenge is allowed.
        dlg_->SetOwnKey(1);
    }
    ~OnlineUserDlgTest() override { delete dlg_; }
    // Reads the names from the list's cells rather than from the table, so it checks what is
    // displayed. A cell without text appears as "?", which makes a comparison fail instead of
    // crashing.
    Names Shown()
    {
        Names names;
        for (int n = 0; n < dlg_->List()->RowCount(); ++n) {
            CListCell *cell = dlg_->List()->GetRow(n, 0)->GetCell(0, 0);
            names.push_back(cell && cell->Text() ? cell->Text()->Text() : "?");
        }
        return names;
    }
    // 0xDEAD means that no row has the name; it equals none of the colours expected below.
    uint32_t Colour(const std::string &name)
    {
        for (int n = 0; n < dlg_->List()->RowCount(); ++n)
            if (CListCell *cell = dlg_->List()->GetRow(n, 0)->GetCell(0, 0); cell->Text()->Text() == name)
                return cell->Text()->Color();
        return 0xDEAD;
    }
    // Goes from name to key to record, since the list's rows are known by the record's id and not
    // by the player's key.
    int RowId(const std::string &name)
    {
        const int key = dlg_->KeyByName(name);
        return dlg_->FindByKey(key) ? dlg_->FindByKey(key)->id : -1;
    }
    // A click on the player's row, as the list reports it.
    void Click(const std::string &name, int click = kListClick)
    {
        // The event is handed straight to the dialog without a mouse click in the list, so the
        // list's own selection has to be set by hand first.
        dlg_->List()->SetSelectedKey(RowId(name));
        dlg_->ReceiveEvent({UM_COMMAND, COnlineUserDlg::kList, MakeListCommand(RowId(name), 0, click)});
    }
    bool ChallengeEnabled() { return !dlg_->GetControlAs<CButton>(COnlineUserDlg::kChallenge)->IsDisabled(); }

    LobbyData data;
    COnlineUserDlg *dlg_ = nullptr;
};

TEST_F(OnlineUserDlgTest, RegisteredPlayersSortByNameAndGuestsFollowAsTheyCame)
{
    dlg_->AddPlayer("mia", 5, kListed);
    dlg_->AddPlayer("guest-9", 6, kListed | kGuest);
    dlg_->AddPlayer("Anna", 1, kListed);
    dlg_->AddPlayer("aaron-guest", 7, kListed | kGuest); // sorts first by name, but is a guest
    dlg_->AddPlayer("Zoe", 8, kListed | kBuddy);
    dlg_->AddPlayer("anna", 9, kListed); // another player
    dlg_->AddPlayer("Bo", 10, kListed);
    // "anna" precedes "Anna" by the tie rule, and the guests stay in order of arrival, behind Zoe,
    // though "aaron-guest" would sort first.
    EXPECT_EQ(Shown(), (Names{"anna", "Anna", "Bo", "mia", "Zoe", "guest-9", "aaron-guest"}));
    EXPECT_EQ(Colour("Anna"), 0x00FF00u) << "the user's own row";
    EXPECT_EQ(Colour("Zoe"), 0x00FF00u) << "a buddy";
    EXPECT_EQ(Colour("mia"), 0xFFFFFFu);
    // Reported again with the same flags: nothing changes; with the buddy
    // flag changed: recoloured in place.
    dlg_->AddPlayer("mia", 5, kListed);
    dlg_->AddPlayer("mia", 5, kListed | kBuddy);
    EXPECT_EQ(Shown(), (Names{"anna", "Anna", "Bo", "mia", "Zoe", "guest-9", "aaron-guest"}));
    EXPECT_EQ(Colour("mia"), 0x00FF00u);
}

TEST_F(OnlineUserDlgTest, ARefreshSweepsThePlayersNoReplyMarked)
{
    // The first letter's character code serves as the key, so Anna is 'A' and Cy is 'C'.
    for (const char *name : {"Anna", "Bo", "Cy", "Di"})
        dlg_->AddPlayer(name, name[0], kListed);
    dlg_->SetOwnKey('A');
    Click("Cy");
    // Reading the commands also empties the record. This call drops the report of the click, so
    // that only the sweep's own report is compared below.
    data.Commands(COnlineUserDlg::kPaneId);
    // The order of a refresh: clear all marks, add every player reported, then sweep. Adding a
    // player already listed marks the row again, so Anna and Di stay, Eve is new, and Bo and Cy
    // go.
    dlg_->ClearMarks();
    dlg_->AddPlayer("Anna", 'A', kListed);
    dlg_->AddPlayer("Di", 'D', kListed);
    dlg_->AddPlayer("Eve", 'E', kListed);
    dlg_->SweepUnmarked();
    EXPECT_EQ(Shown(), (Names{"Anna", "Di", "Eve"}));
    EXPECT_EQ(dlg_->SelectedKey(), -1);
    EXPECT_EQ(data.Commands(COnlineUserDlg::kPaneId), (Values{COnlineUserDlg::kList}))
        << "the swept selection is reported as none";
    // A search that returns nothing sweeps every row.
    dlg_->ClearMarks();
    dlg_->SweepUnmarked();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(OnlineUserDlgTest, ClicksSelectChallengeableOpponentsAndASecondClickClears)
{
    dlg_->AddPlayer("Anna", 1, kListed);
    dlg_->AddPlayer("Bo", 2, kListed);
    dlg_->AddPlayer("guest-3", 3, kListed | kGuest);
    EXPECT_FALSE(ChallengeEnabled());
    Click("Bo");
    EXPECT_EQ(dlg_->SelectedKey(), 2);
    EXPECT_TRUE(ChallengeEnabled());
    Click("Bo");
    EXPECT_EQ(dlg_->SelectedKey(), -1) << "the same row again clears the selection";
    EXPECT_FALSE(ChallengeEnabled());
    Click("Anna");
    EXPECT_FALSE(ChallengeEnabled()) << "nobody challenges himself";
    // Three clicks give three reports: selecting Bo, clearing Bo and selecting Anna. Clearing is
    // reported with the same command as selecting.
    EXPECT_EQ(data.Commands(COnlineUserDlg::kPaneId), (Values{22001, 22001, 22001}));

    // Right clicks: nothing on oneself, the guest menu on a guest.
    data.Root()->ClosePopupMenu();
    // The popup was closed just before, so a null pane here shows that this click opened none.
    Click("Anna", kListRightClick);
    EXPECT_EQ(data.Root()->PopupMenuPane(), nullptr);
    Click("guest-3", kListRightClick);
    EXPECT_NE(data.Root()->PopupMenuPane(), nullptr);
    EXPECT_EQ(dlg_->LastClickedRow(), RowId("guest-3"));
    data.Commands(COnlineUserDlg::kPaneId);
    // The menu's challenge is the Challenge button's; the others pass as they are.
    dlg_->ReceiveEvent({UM_COMMAND, kPopupMenuId, MakeListCommand(8882, 0, kListClick)});
    Click("Bo", kListRightClick);
    dlg_->ReceiveEvent({UM_COMMAND, kPopupMenuId, MakeListCommand(8884, 0, kListClick)});
    dlg_->ReceiveEvent({UM_COMMAND, COnlineUserDlg::kChallenge, 1});
    // In order: menu item 8882 arrives as 22005, the right click on Bo reports a selection as
    // 22001, item 8884 passes unchanged, and the button itself gives 22005 again.
    EXPECT_EQ(data.Commands(COnlineUserDlg::kPaneId), (Values{22005, 22001, 8884, 22005}));
}

TEST_F(OnlineUserDlgTest, SelectionByIdAndNameTellsTheParent)
{
    dlg_->AddPlayer("Bo", 2, kListed);
    dlg_->AddPlayer("Cy", 3, kListed | kBuddy);
    dlg_->SelectById(77);
    EXPECT_TRUE(data.Commands(COnlineUserDlg::kPaneId).empty()) << "an id not listed does nothing";
    // SelectById takes the player's key, not the row's id: 3 is Cy's key, while SelectedRowId
    // answers with the record id.
    dlg_->SelectById(3);
    EXPECT_EQ(dlg_->SelectedRowId(), RowId("Cy"));
    // Selection overrides the buddy colour: Cy would otherwise be green.
    EXPECT_EQ(Colour("Cy"), 0xFFFFFFu);
    dlg_->SelectById(-1);
    EXPECT_EQ(dlg_->SelectedKey(), -1);
    dlg_->SelectByName("Bo");
    EXPECT_EQ(dlg_->SelectedKey(), 2);
    EXPECT_EQ(dlg_->LastClickedRow(), RowId("Bo"));
    // Selecting by key, clearing with -1 and selecting by name each tell the parent once.
    // ClearSelection below ends in the same state without a report.
    EXPECT_EQ(data.Commands(COnlineUserDlg::kPaneId), (Values{22001, 22001, 22001}));
    dlg_->ClearSelection();
    EXPECT_EQ(dlg_->SelectedKey(), -1);
    EXPECT_TRUE(data.Commands(COnlineUserDlg::kPaneId).empty()) << "a quiet clear";
    std::string name;
    EXPECT_TRUE(dlg_->NameOfKey(3, &name));
    EXPECT_EQ(name, "Cy");
    EXPECT_FALSE(dlg_->NameOfKey(99, &name));
    // The button starts disabled and stays so until EnableFindOpponent is called.
    EXPECT_TRUE(dlg_->GetControlAs<CButton>(COnlineUserDlg::kFindOpponent)->IsDisabled());
    dlg_->EnableFindOpponent(true);
    EXPECT_FALSE(dlg_->GetControlAs<CButton>(COnlineUserDlg::kFindOpponent)->IsDisabled());
}

} // namespace
