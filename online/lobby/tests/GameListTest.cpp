// The games being played: player labels split safely, one row per game
// kept in step by mark and sweep, sorting by any column, and when a game
// may be observed.

#include "online/lobby/OnlineGameListDlg.h"

#include "display/TextDX8.h"
#include "online/lobby/tests/LobbyData.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// The label carries the rating in parentheses as well as in its own field, as in Anna(1650). Times
// are stored in hundredths of a second: 15 minutes and 10 seconds become 90000 and 1000. Black is
// rated 1500 in each game, so sorting by rating depends on White alone.
GameData Game(int gid, const std::string &white, int whiteRating, int minutes, int seconds, bool viewable = true)
{
    GameData g;
    g.gid = gid;
    g.ulabel_white = white + "(" + std::to_string(whiteRating) + ")";
    g.ulabel_black = "Opp" + std::to_string(gid) + "(1500)";
    g.rating_white = whiteRating;
    g.rating_black = 1500;
    g.tcontrol = {minutes * 6000, seconds * 100};
    g.cmask = viewable ? CM_Viewable : CM_Unviewable;
    return g;
}

// The name ends at the parenthesis, and digits are read up to the first other character, so 15x
// gives 15. A label that starts with a parenthesis has no name before it and is kept whole with
// number 0. Eleven nines come back as 99999999, which still fits an int.
TEST(GameListLabels, SplitWithoutReadingPastTheEnd)
{
    struct Case {
        std::string label, name;
        int number;
    };
    const Case cases[] = {
        {"Anna(1500)", "Anna", 1500},
        {"Anna", "Anna", 0},
        {"(1500)", "(1500)", 0},
        {"Anna(1500", "Anna", 1500},
        {"Anna(", "Anna", 0},
        {"Anna()", "Anna", 0},
        {"Anna(15x)", "Anna", 15},
        {"A(99999999999)", "A", 99999999},
        {"", "", 0},
    };
    for (const Case &c : cases) {
        // Both start with values no case expects, so an output left unwritten fails the test.
        std::string name = "?";
        int number = -7;
        COnlineGameListDlg::SplitPlayerLabel(c.label, &name, &number);
        EXPECT_EQ(name, c.name) << c.label;
        EXPECT_EQ(number, c.number) << c.label;
    }
}

class GameListTest : public ::testing::Test {
protected:
    GameListTest()
    {
        dlg_ = new COnlineGameListDlg(data.Display(), data.parent);
        EXPECT_TRUE(dlg_->Create());
        data.Display()->AddPane(dlg_);
    }
    // This body runs before the member data is destroyed, so the display still exists when the
    // dialog goes.
    ~GameListTest() override { delete dlg_; }
    CListControl *Body() { return dlg_->Table()->Body(); }
    // A missing row, cell or text gives "?", so a wrong table fails a comparison instead of
    // dereferencing null.
    std::string Cell(int row, int column)
    {
        CListRow *r = Body()->GetRow(row, 0);
        CListCell *c = r ? r->GetCell(column, 0) : nullptr;
        return c && c->Text() ? c->Text()->Text() : "?";
    }
    Names Rows()
    {
        Names names;
        for (int n = 0; n < Body()->RowCount(); ++n)
            names.push_back(Cell(n, 0));
        return names;
    }
    // The first click on another column sorts it ascending; a further click on the same column
    // reverses the order.
    void Title(int column)
    {
        dlg_->ReceiveEvent({UM_COMMAND, COnlineGameListDlg::kTable, MakeListCommand(8999, column, kListClick)});
    }
    // The event goes straight to the dialog and bypasses the list, so the selected key has to be
    // set by hand first. The row must exist.
    void Select(int row, int click = kListClick)
    {
        const int key = Body()->GetRow(row, 0)->Key();
        Body()->SetSelectedKey(key);
        dlg_->ReceiveEvent({UM_COMMAND, COnlineGameListDlg::kTable, MakeListCommand(key, 0, click)});
    }
    bool ObserveEnabled() { return !dlg_->GetControlAs<CButton>(COnlineGameListDlg::kObserveButton)->IsDisabled(); }

    LobbyData data;
    COnlineGameListDlg *dlg_ = nullptr;
};

TEST_F(GameListTest, RowsShowNamesRatingsAndTheTimeControl)
{
    GameData g = Game(5, "Anna", 1650, 15, 10, false);
    // This label stays whole and would yield the number 0, so the 1500 expected beside it shows
    // that the rating comes from rating_black.
    g.ulabel_black = "(odd)";
    dlg_->AddGame(g);
    const Names cells = {"Anna", "1650", "(odd)", "1500", "15", "10", "No"};
    for (int c = 0; c < COnlineGameListDlg::kColumns; ++c)
        EXPECT_EQ(Cell(0, c), cells[size_t(c)]) << c;
    EXPECT_EQ(Body()->GetRow(0, 0)->Key(), 31101);
}

TEST_F(GameListTest, ARefreshKeepsRunningGamesAndPlacesNewOnesByTheOrder)
{
    dlg_->AddGame(Game(1, "Cy", 1500, 5, 0));
    dlg_->AddGame(Game(2, "Al", 1900, 3, 0));
    dlg_->AddGame(Game(3, "Bo", 1200, 10, 0));
    EXPECT_EQ(Rows(), (Names{"Al", "Bo", "Cy"})) << "white labels by character code";
    Title(1); // white rating, ascending
    EXPECT_EQ(Rows(), (Names{"Bo", "Cy", "Al"}));
    // A refresh clears the marks, adds each game still running, then sweeps. Adding a known gid
    // marks its row again without making a second one, so Bo listed twice stays one row, while Cy,
    // not listed again, is removed.
    dlg_->ClearListedMarks();
    dlg_->AddGame(Game(3, "Bo", 1200, 10, 0));
    dlg_->AddGame(Game(3, "Bo", 1200, 10, 0));
    dlg_->AddGame(Game(2, "Al", 1900, 3, 0));
    dlg_->AddGame(Game(4, "Di", 1700, 5, 0)); // between Bo's 1200 and Al's 1900
    dlg_->RemoveUnlisted();
    EXPECT_EQ(Rows(), (Names{"Bo", "Di", "Al"}));
    Title(1); // turned round
    EXPECT_EQ(Rows(), (Names{"Al", "Di", "Bo"}));
    // Insertion respects the reversed order too: 1800 goes between 1900 and 1700.
    dlg_->AddGame(Game(5, "Ed", 1800, 5, 0));
    EXPECT_EQ(Rows(), (Names{"Al", "Ed", "Di", "Bo"}));
}

TEST_F(GameListTest, TitlesSortTheirColumnsBothWays)
{
    dlg_->AddGame(Game(1, "b", 1500, 5, 7));
    dlg_->AddGame(Game(2, "B", 1400, 30, 0, false));
    dlg_->AddGame(Game(3, "a", 1600, 1, 2));
    // Column 0 is already ascending, so one click reverses it. Capitals have lower character
    // codes, hence B, a, b when ascending.
    Title(0); // the sort column from the start: descending
    EXPECT_EQ(Rows(), (Names{"b", "a", "B"}));
    Title(0);
    EXPECT_EQ(Rows(), (Names{"B", "a", "b"}));
    // Column 4 compares numbers: 5 minutes come before 30, where text would put "30" first. In
    // column 6 the viewable games b and a tie, and the second click reverses that pair as well.
    const struct {
        int column;
        Names ascending;
    } cases[] = {{1, {"B", "b", "a"}}, {4, {"a", "b", "B"}}, {5, {"B", "a", "b"}}, {6, {"B", "b", "a"}}};
    for (const auto &c : cases) {
        Title(c.column);
        EXPECT_EQ(Rows(), c.ascending) << c.column;
        Title(c.column);
        EXPECT_EQ(Rows(), Names(c.ascending.rbegin(), c.ascending.rend())) << c.column;
    }
    // The selection stays with its game.
    Select(0);
    const std::string chosen = Cell(0, 0);
    Title(4);
    // The row is looked up by key because sorting may change its index.
    const int row = Body()->FindRowIndex(Body()->SelectedKey());
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(row, 0), chosen);
}

TEST_F(GameListTest, OnlyAViewableGameCanBeObserved)
{
    dlg_->AddGame(Game(1, "Al", 1500, 5, 0, true));
    dlg_->AddGame(Game(2, "Bo", 1500, 5, 0, false));
    EXPECT_FALSE(ObserveEnabled());
    Select(1, kListRightClick); // Bo: not viewable
    EXPECT_FALSE(ObserveEnabled());
    EXPECT_EQ(data.Root()->PopupMenuPane(), nullptr);
    Select(0, kListRightClick);
    EXPECT_TRUE(ObserveEnabled());
    EXPECT_NE(data.Root()->PopupMenuPane(), nullptr);
    EXPECT_EQ(dlg_->SelectedGame(), 1);
    dlg_->ReceiveEvent({UM_COMMAND, kPopupMenuId, MakeListCommand(COnlineGameListDlg::kObserve, 0, kListClick)});
    dlg_->ReceiveEvent({UM_COMMAND, COnlineGameListDlg::kObserveButton, 1});
    dlg_->ReceiveEvent({UM_COMMAND, COnlineGameListDlg::kRefresh2, 1});
    // The menu choice and the button reach the parent as the same command, and kRefresh2 arrives
    // as kRefresh. The selecting clicks before them sent nothing under this pane id.
    EXPECT_EQ(data.Commands(COnlineGameListDlg::kPaneId),
              (Values{COnlineGameListDlg::kObserve, COnlineGameListDlg::kObserve, COnlineGameListDlg::kRefresh}));
    // While the user plays, nothing can be observed from the list.
    dlg_->SetObservingAllowed(false);
    Select(0);
    EXPECT_FALSE(ObserveEnabled());
    // A game that ended takes its selection along.
    dlg_->SetObservingAllowed(true);
    Select(0);
    dlg_->ClearListedMarks();
    dlg_->AddGame(Game(2, "Bo", 1500, 5, 0, false));
    dlg_->RemoveUnlisted();
    EXPECT_EQ(Body()->SelectedKey(), -1);
    EXPECT_FALSE(ObserveEnabled());
}

} // namespace
