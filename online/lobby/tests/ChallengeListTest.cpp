// Other players' seeks: one row per advertisement, kept in step by mark
// and sweep, placed and sorted by any column in either direction with the
// selection kept, and the rating check of a right click before the menu.

#include "online/lobby/OnlineChallengeDlg.h"

#include "display/TextDX8.h"
#include "online/lobby/tests/LobbyData.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

Advertisement Ad(int aid, const std::string &name, int rating, int minutes, int seconds, int cmask, int low = -1,
                 int high = -1)
{
    Advertisement a;
    a.aid = aid;
    a.uname = name;
    a.rating_advertiser = rating;
    a.tcontrol = {minutes * 6000, seconds * 100};
    a.cmask = cmask;
    a.rrange = {low, high};
    return a;
}

class ChallengeListTest : public ::testing::Test {
protected:
    ChallengeListTest() { Make(false); }
    ~ChallengeListTest() override { delete dlg_; }
    void Make(bool guest)
    {
        delete dlg_;
        dlg_ = new COnlineChallengeDlg(data.Display(), data.parent);
        EXPECT_TRUE(dlg_->Create("OnlineChallengeDlg", COnlineChallengeDlg::kPaneId, nullptr, "Anna", guest));
        data.Display()->AddPane(dlg_);
        const int ratings[5] = {0, 1600, 1500, 1550, 1600};
        dlg_->SetRatings(ratings);
    }
    CListControl *Body() { return dlg_->Table()->Body(); }
    std::string Cell(int row, int column)
    {
        CListRow *r = Body()->GetRow(row, 0);
        CListCell *c = r ? r->GetCell(column, 0) : nullptr;
        return c && c->Text() ? c->Text()->Text() : "?";
    }
    // The advertisers in the order of the rows, checked against the items.
    Names Rows()
    {
        Names names;
        for (int n = 0; n < Body()->RowCount(); ++n) {
            names.push_back(Cell(n, 0));
            EXPECT_EQ(Body()->GetRow(n, 0)->Key(), dlg_->Items()[size_t(n)].rowKey);
        }
        return names;
    }
    void Fill()
    {
        dlg_->AddAdvertisement(Ad(1, "Cy", 1500, 5, 3, CM_Rated | CM_Viewable));
        dlg_->AddAdvertisement(Ad(2, "anna", 1700, 10, 0, CM_Unrated | CM_WhiteOnly));
        dlg_->AddAdvertisement(Ad(3, "Bo", 1200, 3, 2, CM_Rated | CM_BlackOnly | CM_Viewable));
    }
    void ClickTitle(int column)
    {
        dlg_->ReceiveEvent({UM_COMMAND, COnlineChallengeDlg::kTable, MakeListCommand(8999, column, kListClick)});
    }
    void RightClick(int row)
    {
        Body()->SetSelectedKey(Body()->GetRow(row, 0)->Key());
        dlg_->ReceiveEvent(
            {UM_COMMAND, COnlineChallengeDlg::kTable, MakeListCommand(Body()->SelectedKey(), 0, kListRightClick)});
    }

    LobbyData data;
    COnlineChallengeDlg *dlg_ = nullptr;
};

TEST_F(ChallengeListTest, RowsShowTheAdvertisementsColumnByColumn)
{
    dlg_->AddAdvertisement(Ad(1, "Cy", 1500, 5, 3, CM_Rated | CM_Viewable | CM_BlackOnly, 1400, 1800));
    dlg_->AddAdvertisement(Ad(2, "Bo", 1200, 3, 0, CM_Unrated));
    const Names first = {"Cy", "1500", "5", "3", "Rated", "1400", "1800", "Black", "Yes"};
    const Names second = {"Bo", "1200", "3", "0", "Unrated", "-", "-", "Random", "No"};
    // Placed by the first order, the advertiser's name: Bo before Cy.
    for (int c = 0; c < COnlineChallengeDlg::kColumns; ++c) {
        EXPECT_EQ(Cell(1, c), first[size_t(c)]) << c;
        EXPECT_EQ(Cell(0, c), second[size_t(c)]) << c;
    }
    EXPECT_EQ(Body()->GetRow(1, 0)->Key(), 27601);
    EXPECT_EQ(Body()->GetRow(0, 0)->Key(), 27602);
}

TEST_F(ChallengeListTest, ARefreshKeepsListedRowsInPlaceAndDropsTheRest)
{
    Fill();
    EXPECT_EQ(Rows(), (Names{"anna", "Bo", "Cy"})) << "by name, without regard to case";
    dlg_->ClearListedMarks();
    dlg_->AddAdvertisement(Ad(3, "BO", 1200, 3, 2, 0)); // the same, named in other case
    dlg_->AddAdvertisement(Ad(3, "Bo", 1200, 3, 2, 0));
    dlg_->AddAdvertisement(Ad(1, "Cy", 1500, 5, 3, 0));
    dlg_->AddAdvertisement(Ad(4, "Al", 1800, 1, 0, 0));
    dlg_->RemoveUnlisted();
    EXPECT_EQ(Rows(), (Names{"Al", "Bo", "Cy"}));
    // The rows still listed kept their keys.
    EXPECT_EQ(Body()->GetRow(2, 0)->Key(), 27601);
}

TEST_F(ChallengeListTest, EachColumnSortsBothWaysKeepingTheSelection)
{
    Fill();
    // Column 0 is the sort column from the start: its first click turns
    // the order round.
    ClickTitle(0);
    EXPECT_EQ(Rows(), (Names{"Cy", "Bo", "anna"}));
    // The selected advertisement stays selected.
    Body()->SetSelectedKey(dlg_->Items()[1].rowKey); // Bo
    ClickTitle(1);
    EXPECT_EQ(Rows(), (Names{"Bo", "Cy", "anna"}));
    EXPECT_EQ(Body()->SelectedKey(), dlg_->Items()[0].rowKey);
    // A new advertisement is placed by the current order.
    dlg_->AddAdvertisement(Ad(5, "Di", 1600, 5, 0, 0));
    EXPECT_EQ(Rows(), (Names{"Bo", "Cy", "Di", "anna"}));

    // Every other column: its first click sorts ascending, the next one
    // descending; the rows follow the items.
    for (int column = 2; column < COnlineChallengeDlg::kColumns; ++column) {
        for (bool ascending : {true, false}) {
            ClickTitle(column);
            EXPECT_EQ(dlg_->Ascending(column), ascending);
            Rows();
            const auto &items = dlg_->Items();
            for (size_t i = 0; i + 1 < items.size(); ++i) {
                const int order = COnlineChallengeDlg::Compare(column, items[i], items[i + 1]);
                EXPECT_TRUE(ascending ? order <= 0 : order >= 0) << "column " << column << " row " << i;
            }
        }
    }
}

TEST_F(ChallengeListTest, SortingOneItemOnlyTurnsTheFlag)
{
    dlg_->AddAdvertisement(Ad(1, "Cy", 1500, 5, 3, 0));
    dlg_->SortByColumn(3);
    EXPECT_EQ(dlg_->SortColumn(), 3);
    dlg_->SortByColumn(3);
    EXPECT_FALSE(dlg_->Ascending(3));
    dlg_->SortByColumn(9);
    EXPECT_EQ(dlg_->SortColumn(), 3) << "no such column";
    EXPECT_EQ(Rows(), (Names{"Cy"}));
}

TEST_F(ChallengeListTest, ARightClickChecksTheRatingRangeBeforeTheMenu)
{
    struct Case {
        bool guest, accepting;
        int cmask, low, high;
        const char *box; // the message shown, or "" for none
        bool menu;
    };
    // The user's rating is 1600.
    const Case cases[] = {
        {false, true, CM_Rated, 1650, 1800, "below", false},
        {false, true, CM_Rated, 1400, 1550, "above", false},
        {false, true, CM_Rated, 1500, 1700, "", true},
        {false, true, CM_Rated, -1, -1, "", true}, // bounds not set accept anyone
        {false, true, CM_Rated, -1, 1700, "", true},
        {true, true, CM_Rated, 1500, 1700, "Guests", false},
        {true, true, CM_Unrated, 1500, 1700, "", true},
        {false, false, CM_Rated, 1500, 1700, "", false},      // playing: no menu
        {false, false, CM_Rated, 1700, 1800, "below", false}, // but the check still runs
    };
    for (const Case &c : cases) {
        Make(c.guest);
        dlg_->SetAcceptingAllowed(c.accepting);
        dlg_->AddAdvertisement(Ad(9, "Cy", 1500, 5, 3, c.cmask, c.low, c.high));
        data.Root()->ShowMessageBox(nullptr, nullptr, nullptr, 0, -1);
        data.Root()->ClosePopupMenu();
        RightClick(0);
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high) + (c.guest ? " guest" : ""));
        EXPECT_EQ(dlg_->SelectedAid(), 9);
        EXPECT_EQ(dlg_->SelectedAdvertiser(), "Cy");
        const std::string box = data.BoxText();
        if (*c.box)
            EXPECT_NE(box.find(c.box), std::string::npos) << box;
        else
            EXPECT_EQ(box, "");
        EXPECT_EQ(data.Root()->PopupMenuPane() != nullptr, c.menu);
    }
    // The menu's accept asks the parent to accept the one right-clicked.
    dlg_->SetAcceptingAllowed(true);
    data.Root()->ShowMessageBox(nullptr, nullptr, nullptr, 0, -1);
    Make(false);
    dlg_->AddAdvertisement(Ad(9, "Cy", 1500, 5, 3, CM_Rated));
    RightClick(0);
    dlg_->ReceiveEvent({UM_COMMAND, kPopupMenuId, MakeListCommand(COnlineChallengeDlg::kAccept, 0, kListClick)});
    EXPECT_EQ(data.Commands(COnlineChallengeDlg::kPaneId), (Values{COnlineChallengeDlg::kAccept}));
}

TEST_F(ChallengeListTest, RefreshIsAskedByItsButtonAndWhenTheListIsShownAgain)
{
    dlg_->ReceiveEvent({UM_COMMAND, COnlineChallengeDlg::kRefresh, 1});
    dlg_->Show(1); // already shown
    dlg_->Show(0);
    dlg_->Show(1);
    EXPECT_EQ(data.Commands(COnlineChallengeDlg::kPaneId),
              (Values{COnlineChallengeDlg::kRefresh, COnlineChallengeDlg::kRefresh}));
    EXPECT_EQ(dlg_->GetRating(1, 2, false), 1600) << "the user's current rating, whatever the game";
}

} // namespace

namespace {

TEST(ChallengeListOrder, EachColumnComparesItsOwnField)
{
    auto item = [](const std::string &name, int rating, int minutes, int seconds, bool rated, int low, int high,
                   int colour, bool viewable) {
        AdvertItem i;
        i.advertiser = name;
        i.rating = rating;
        i.minutes = minutes;
        i.increment = seconds;
        i.rated = rated;
        i.lowest = low;
        i.highest = high;
        i.colour = colour;
        i.viewable = viewable;
        return i;
    };
    const AdvertItem a = item("bo", 1200, 3, 9, true, 1000, 1500, 0, false);
    const AdvertItem b = item("Cy", 1500, 5, 2, false, 900, 2000, 2, true);
    // Column by column, a comes before b in the ascending order...
    const int aFirst[] = {0, 1, 2, 4, 6, 7, 8};
    for (int column : aFirst) {
        EXPECT_EQ(COnlineChallengeDlg::Compare(column, a, b), -1) << column;
        EXPECT_EQ(COnlineChallengeDlg::Compare(column, b, a), 1) << column;
    }
    // ...except where b's field is the smaller one.
    for (int column : {3, 5})
        EXPECT_EQ(COnlineChallengeDlg::Compare(column, a, b), 1) << column;
    EXPECT_EQ(COnlineChallengeDlg::Compare(0, item("", 0, 0, 0, 0, 0, 0, 0, 0), a), -1) << "an empty name first";
    EXPECT_EQ(COnlineChallengeDlg::Compare(0, item("BO", 0, 0, 0, 0, 0, 0, 0, 0), a), 0) << "case does not count";
    EXPECT_EQ(COnlineChallengeDlg::Compare(9, a, b), 0);
}

} // namespace
