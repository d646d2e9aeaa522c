// The pages of the player information: buddies and squelched players,
// adjourned games with their opponents' online marks, and the profile with
// its avatar steps through the adventure's locked avatars.

#include "display/StringIds.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/BuddyListDlg.h"
#include "online/lobby/OnlinePlayerDlg.h"
#include "online/lobby/OnlinePlayerTable.h"

#include "display/TextDX8.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/tests/LobbyData.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

UserData User(int uid, const std::string &name, bool online, bool guest = false)
{
    UserData u;
    u.uid = uid;
    u.uname = name;
    u.online = online;
    u.guest = guest;
    return u;
}

// ---- buddies ---------------------------------------------------------------------------------------------

class BuddyListTest : public ::testing::Test {
protected:
    BuddyListTest()
    {
        // The dialog is made on the heap and also added to the display, because the menu tests
        // need it in place there for its popups.
        dlg_ = new CBuddyListDlg(data.Display(), data.parent);
        EXPECT_TRUE(dlg_->Create());
        data.Display()->AddPane(dlg_);
    }
    // The destructor body runs before the members are destroyed, so the dialog goes while its
    // display in data still exists.
    ~BuddyListTest() override { delete dlg_; }
    CListControl *Body(int table) { return dlg_->GetControlAs<CTableControl>(table)->Body(); }
    // Reads the first cell of each row from top to bottom. Colours are appended to the vector
    // given, so a test that uses it twice has to clear it in between.
    Names Rows(int table, std::vector<uint32_t> *colours = nullptr)
    {
        Names names;
        for (int n = 0; n < Body(table)->RowCount(); ++n) {
            CTextDX8 *text = Body(table)->GetRow(n, 0)->GetCell(0, 0)->Text();
            names.push_back(text->Text());
            if (colours)
                colours->push_back(text->Color());
        }
        return names;
    }
    // A click on row n of a table, as the table reports it.
    void Click(int table, int row, int click = kListClick)
    {
        // The table reports rows by key, not by index, so the key is looked up first.
        const int key = Body(table)->GetRow(row, 0)->Key();
        // The event below is just the notice of a click. The selection a real click would leave
        // has to be set by hand, since the tests check it on both tables.
        Body(table)->SetSelectedKey(key);
        dlg_->ReceiveEvent({UM_COMMAND, table, MakeListCommand(key, 0, click)});
    }

    LobbyData data;
    CBuddyListDlg *dlg_ = nullptr;
};

TEST_F(BuddyListTest, ABuddyWhoseStateChangesMovesToTheEnd)
{
    // The result tells whether the list changed: true for a new buddy or a new state, false when
    // the same state is reported again.
    EXPECT_TRUE(dlg_->AddBuddy(User(1, "Cy", false)));
    EXPECT_TRUE(dlg_->AddBuddy(User(2, "Al", true)));
    EXPECT_TRUE(dlg_->AddBuddy(User(3, "Bo", false)));
    EXPECT_FALSE(dlg_->AddBuddy(User(1, "Cy", false))) << "the same state: nothing changes";
    std::vector<uint32_t> colours;
    EXPECT_EQ(Rows(CBuddyListDlg::kBuddies, &colours), (Names{"Cy", "Al", "Bo"}));
    // Online buddies are green, offline ones white.
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xFFFFFF, 0x18FF00, 0xFFFFFF}));
    EXPECT_TRUE(dlg_->AddBuddy(User(1, "Cy", true)));
    colours.clear();
    // Cy was first and is now last, because a change of state takes the row out and adds it again
    // at the end.
    EXPECT_EQ(Rows(CBuddyListDlg::kBuddies, &colours), (Names{"Al", "Bo", "Cy"}));
    EXPECT_EQ(colours.back(), 0x18FF00u);
    // Keys follow the position, not the player: buddies count from 29000, so the third row has
    // 29002, whoever stands there. Squelched players count from 29500.
    EXPECT_EQ(Body(CBuddyListDlg::kBuddies)->GetRow(2, 0)->Key(), 29002);
    dlg_->AddSquelch(User(9, "Spam", false));
    colours.clear();
    EXPECT_EQ(Rows(CBuddyListDlg::kSquelches, &colours), (Names{"Spam"}));
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xB4B4B4}));
    EXPECT_EQ(Body(CBuddyListDlg::kSquelches)->GetRow(0, 0)->Key(), 29500);
    dlg_->ClearBuddies();
    EXPECT_TRUE(Rows(CBuddyListDlg::kBuddies).empty());
    // Both the rows shown and the records behind them must be emptied.
    EXPECT_TRUE(dlg_->Buddies().empty());
}

TEST_F(BuddyListTest, RemoveActsOnTheTableClickedLast)
{
    dlg_->AddBuddy(User(1, "Al", true));
    dlg_->AddBuddy(User(2, "Bo", false));
    dlg_->AddSquelch(User(9, "Spam", false));
    dlg_->AddSquelch(User(8, "guest-5", false, true));
    Click(CBuddyListDlg::kBuddies, 1);
    Click(CBuddyListDlg::kSquelches, 0);
    EXPECT_EQ(Body(CBuddyListDlg::kBuddies)->SelectedKey(), -1) << "one selection at a time";
    // One button serves both tables, and the command sent depends on the last click: 8891 for a
    // squelched player, 8888 for a buddy.
    dlg_->ReceiveEvent({UM_COMMAND, CBuddyListDlg::kRemove, 1});
    EXPECT_EQ(dlg_->SelectedSquelchName(), "Spam");
    Click(CBuddyListDlg::kBuddies, 1);
    // The clearing works in the other direction as well.
    EXPECT_EQ(Body(CBuddyListDlg::kSquelches)->SelectedKey(), -1);
    dlg_->ReceiveEvent({UM_COMMAND, CBuddyListDlg::kRemove, 1});
    EXPECT_EQ(dlg_->SelectedBuddyName(), "Bo");
    dlg_->ReceiveEvent({UM_COMMAND, CBuddyListDlg::kClose, 1});
    // The clicks on rows are not passed to the parent, just the two removals and the close.
    // Reading the commands also empties the record, as the later check for 8892 alone shows.
    EXPECT_EQ(data.Commands(CBuddyListDlg::kPaneId), (Values{8891, 8888, 28010}));

    // Right clicks pick the buddy and open the menu of its state.
    data.Root()->ClosePopupMenu();
    Click(CBuddyListDlg::kBuddies, 1, kListRightClick);
    // The pick is the player's uid, here Bo's 2, and not the row, which is 1.
    EXPECT_EQ(dlg_->PickedBuddy(), 2);
    EXPECT_NE(data.Root()->PopupMenuPane(), nullptr);
    // A choice in the menu arrives as a list command whose key is the item's command number. The
    // dialog passes that number on to its parent.
    dlg_->ReceiveEvent({UM_COMMAND, kPopupMenuId, MakeListCommand(8892, 0, kListClick)});
    EXPECT_EQ(data.Commands(CBuddyListDlg::kPaneId), (Values{8892}));
    EXPECT_EQ(dlg_->SelectedBuddyName(), "Bo");

    // The squelched players leave the list one by one when the view closes.
    std::string name;
    bool guest = false;
    // Takes the first squelched player off the list and fills in the name and guest mark. The
    // result is false once the list is empty, so a caller can loop until then.
    ASSERT_TRUE(dlg_->PopFirstSquelched(&name, &guest));
    EXPECT_EQ(name, "Spam");
    EXPECT_FALSE(guest);
    ASSERT_TRUE(dlg_->PopFirstSquelched(&name, &guest));
    EXPECT_TRUE(guest);
    EXPECT_FALSE(dlg_->PopFirstSquelched(&name, &guest));
}

TEST_F(BuddyListTest, TheMenuOfABuddyFollowsItsOnlineState)
{
    // Which menu opened shows in its first item: only the online menu
    // offers a challenge.
    dlg_->AddBuddy(User(1, "Al", false));
    Click(CBuddyListDlg::kBuddies, 0, kListRightClick);
    // The display root hands out its popup as a general pane; the cast also proves that the menu
    // is a list.
    auto *menu = dynamic_cast<CListControl *>(data.Root()->PopupMenuPane());
    ASSERT_NE(menu, nullptr);
    // Offline, the first item is the removal, 8888, the same number the Remove button sends.
    EXPECT_EQ(menu->GetRow(0, 0)->Key(), 8888);
    // The same uid with a new state updates the buddy, so there is still one row and row 0 is Al.
    dlg_->AddBuddy(User(1, "Al", true));
    // The menu is built anew at each right click, so it follows the state of that moment.
    Click(CBuddyListDlg::kBuddies, 0, kListRightClick);
    menu = dynamic_cast<CListControl *>(data.Root()->PopupMenuPane());
    ASSERT_NE(menu, nullptr);
    // 8892 is the challenge, which takes the first place once the buddy is online.
    EXPECT_EQ(menu->GetRow(0, 0)->Key(), 8892);
    // Without a pick, removal names nobody.
    CBuddyListDlg empty(data.Display(), data.parent);
    ASSERT_TRUE(empty.Create());
    EXPECT_EQ(empty.SelectedBuddyName(), "");
    EXPECT_EQ(empty.SelectedSquelchName(), "");
}

// ---- adjourned games -------------------------------------------------------------------------------------

GameData Adjourned(int gid, const std::string &white, int whiteUid, const std::string &black, int blackUid)
{
    GameData g;
    g.gid = gid;
    g.ulabel_white = white;
    g.uid_white = whiteUid;
    g.ulabel_black = black;
    g.uid_black = blackUid;
    return g;
}

TEST(AdjournedList, ListsTheOpponentAndWhetherHeIsOnline)
{
    LobbyData data;
    CAdjournedListDlg dlg(data.Display(), data.parent);
    // The last argument is the user's own name. It decides which side of each game is the
    // opponent.
    ASSERT_TRUE(dlg.Create("AdjournedListDlg", CAdjournedListDlg::kPaneId, nullptr, "Anna"));
    // The result is the number of games listed so far, counting this one.
    EXPECT_EQ(dlg.AddGame(Adjourned(1, "Anna", 1, "Bo", 2)), 1);
    EXPECT_EQ(dlg.AddGame(Adjourned(2, "Cy", 3, "Anna", 1)), 2);
    // Anna is still recognised behind her rating, while the opponent's label is shown with its
    // rating, as Di(1400).
    EXPECT_EQ(dlg.AddGame(Adjourned(3, "Anna(1500)", 1, "Di(1400)", 4)), 3) << "a label with the rating";
    EXPECT_EQ(dlg.AddGame(Adjourned(4, "Ed", 5, "Fay", 6)), 4) << "not the user's: White is named";
    CListControl *body = dlg.Table()->Body();
    const Names opponents = {"Bo", "Cy", "Di(1400)", "Ed"};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(body->GetRow(n, 0)->GetCell(0, 0)->Text()->Text(), opponents[size_t(n)]);
        // Row keys count from 31020, so the second row has 31021, the key used for the click
        // further down.
        EXPECT_EQ(body->GetRow(n, 0)->Key(), 31020 + n);
        // Each new row starts as offline until a table of online players is handed over.
        EXPECT_EQ(dlg.OnlineText(n), StringEntry(IDS_ONLINE_NO));
    }
    COnlinePlayerTable online;
    online.Append("Bo", 2, OnlinePlayerRecord::kListed);
    // The table holds the plain name Di, yet the row labelled Di(1400) must be marked online
    // below.
    online.Append("Di", 4, OnlinePlayerRecord::kListed);
    dlg.UpdateOnline(online);
    EXPECT_EQ(dlg.OnlineText(0), StringEntry(IDS_ONLINE_YES));
    // Cy is not in the table and stays offline.
    EXPECT_EQ(dlg.OnlineText(1), StringEntry(IDS_ONLINE_NO));
    EXPECT_EQ(dlg.OnlineText(2), StringEntry(IDS_ONLINE_YES));
    // After the marks are cleared, the first unmarked record is the first one appended, so Bo is
    // dropped and Di stays.
    online.ClearMarks();
    online.PopFirstUnmarked(nullptr); // Bo went
    dlg.UpdateOnline(online);
    // An update also takes a mark away: Bo goes from yes back to no.
    EXPECT_EQ(dlg.OnlineText(0), StringEntry(IDS_ONLINE_NO));

    // Challenge needs a row picked first.
    auto *challenge = dlg.GetControlAs<CButton>(CAdjournedListDlg::kChallenge);
    EXPECT_TRUE(challenge->IsDisabled());
    // The event goes straight to the dialog, past the disabled button, so the dialog itself must
    // refuse it while no row is picked.
    dlg.ReceiveEvent({UM_COMMAND, CAdjournedListDlg::kChallenge, 1});
    EXPECT_TRUE(data.Commands(CAdjournedListDlg::kPaneId).empty());
    body->SetSelectedKey(31021);
    dlg.ReceiveEvent({UM_COMMAND, CAdjournedListDlg::kTable, MakeListCommand(31021, 0, kListClick)});
    EXPECT_FALSE(challenge->IsDisabled());
    // Row 31021 is the game Cy against Anna, so the opponent is White and his uid is 3.
    EXPECT_EQ(dlg.OpponentId(), 3);
    dlg.ReceiveEvent({UM_COMMAND, CAdjournedListDlg::kChallenge, 1});
    dlg.ReceiveEvent({UM_COMMAND, CAdjournedListDlg::kClose, 1});
    EXPECT_EQ(data.Commands(CAdjournedListDlg::kPaneId), (Values{31002, 31006}));
    // A new search empties the list; the opponent picked stays.
    dlg.Clear(true);
    EXPECT_EQ(body->RowCount(), 0);
    // The records go together with the rows, and Challenge is disabled again since no row is left
    // to pick.
    EXPECT_TRUE(dlg.Games().empty());
    EXPECT_TRUE(challenge->IsDisabled());
    EXPECT_EQ(dlg.OpponentId(), 3);
}

// ---- the profile ------------------------------------------------------------------------------------------

class ProfileTest : public ::testing::Test {
protected:
    // As with the buddies, the dialog must go before the display it was made on, which data holds.
    ~ProfileTest() override { delete dlg_; }
    // landsCompleted is made of lines such as "3=1\n", placed under the [LandCompleted] heading.
    // With other set, the page opens under a different pane id and cannot be edited.
    void Make(const std::string &landsCompleted, bool other = false)
    {
        // One display at a time: a harness going resets the fonts and
        // strings every display shares.
        Reset();
        // The old harness must be gone before the next is built. The assignment alone would build
        // the new one first and destroy the old one after it.
        data.reset();
        data = std::make_unique<LobbyData>("[LandCompleted]\n" + landsCompleted);
        dlg_ = new COnlinePlayerDlg(data->Display(), data->parent);
        ASSERT_TRUE(dlg_->Create("OnlinePlayerDlg", other ? 9022 : 9009, nullptr, other));
        dlg_->SetEditable(!other);
    }
    void Reset()
    {
        delete dlg_;
        // Set back to null so that a second Reset, or the destructor after it, deletes nothing
        // twice.
        dlg_ = nullptr;
    }

    std::unique_ptr<LobbyData> data;
    COnlinePlayerDlg *dlg_ = nullptr;
};

// The names form a ring of 29, and a step passes over each AdvAvatar whose land is not completed.
// With land 3 done, going back from AdvAvatar7 passes 6, 5 and 4 and stops at AdvAvatar3.
TEST_F(ProfileTest, AvatarsStepOverTheAdventuresLockedOnes)
{
    // [Avatar] Name: Avatar1 ... Avatar20, AvatarRed, then AdvAvatar1 ... AdvAvatar8.
    struct Case {
        // Lines of the [LandCompleted] section; an empty text means that no adventure avatar is
        // unlocked.
        const char *lands;
        const char *from;
        int direction;
        const char *to;
    };
    const Case cases[] = {
        {"", "AvatarRed", 1, "Avatar1"}, // no land completed: the block is skipped, wrapping
        {"", "Avatar1", -1, "AvatarRed"},
        {"", "Avatar5", 1, "Avatar6"},
        {"", "Avatar5", -1, "Avatar4"},
        {"3=1\n", "AvatarRed", 1, "AdvAvatar3"}, // onto the first: the avatar of land 3
        {"3=1\n", "AdvAvatar3", 1, "Avatar1"},   // past it: nothing more is unlocked
        {"3=1\n", "Avatar1", -1, "AdvAvatar3"},
        {"3=1\n", "AdvAvatar7", -1, "AdvAvatar3"},
        {"1=1\n2=1\n", "AdvAvatar1", 1, "AdvAvatar2"},
        {"1=1\n2=1\n", "AdvAvatar2", -1, "AdvAvatar1"},
        {"", "avatar5", 1, "Avatar6"}, // names compare without regard to case
        {"", "NoSuchAvatar", 1, "Avatar11"},
    };
    for (const Case &c : cases) {
        Reset();
        Make(c.lands);
        // A locked avatar can be set directly, as the case starting at AdvAvatar7 needs; the lock
        // matters when stepping.
        dlg_->SetAvatar(c.from);
        dlg_->ReceiveEvent({UM_COMMAND, c.direction > 0 ? COnlinePlayerDlg::kNext : COnlinePlayerDlg::kPrevious, 1});
        EXPECT_EQ(dlg_->Avatar(), c.to) << c.from << (c.direction > 0 ? " next" : " back") << " lands " << c.lands;
    }
}

TEST_F(ProfileTest, TheOwnPageIsEditedAndSavedAnotherPlayersIsReadOnly)
{
    Make("");
    dlg_->SetName("Anna");
    dlg_->SetRating(1540);
    // Wins come first and draws last, as the two checks on the controls below confirm.
    dlg_->SetRecord(42, 31, 9);
    dlg_->SetEmail("anna@example.org");
    EXPECT_EQ(ControlText(dlg_, COnlinePlayerDlg::kName), "Anna");
    EXPECT_EQ(ControlText(dlg_, COnlinePlayerDlg::kRating), "1540");
    EXPECT_EQ(ControlText(dlg_, COnlinePlayerDlg::kWon), "42");
    EXPECT_EQ(ControlText(dlg_, COnlinePlayerDlg::kDrawn), "9");
    // No avatar has been set on this page, yet the button must already have a picture.
    EXPECT_NE(dlg_->GetControlAs<CButton>(COnlinePlayerDlg::kAvatar)->StatePicture(CButton::kUp), nullptr);
    // An emptied field is sent as a single space.
    dlg_->GetControlAs<CEditPane>(COnlinePlayerDlg::kEmail)->SetText("");
    // SetText alone does not stand for typing here: the change event is sent by hand, as the edit
    // field would report it.
    dlg_->ReceiveEvent({UM_CHANGED, COnlinePlayerDlg::kEmail, 0});
    EXPECT_EQ(dlg_->GetEmail(), " ");
    dlg_->GetControlAs<CEditPane>(COnlinePlayerDlg::kProfile)->SetText("Hello");
    EXPECT_EQ(dlg_->GetProfileText(), "Hello");
    dlg_->ReceiveEvent({UM_COMMAND, COnlinePlayerDlg::kSave, 1});
    dlg_->ReceiveEvent({UM_COMMAND, COnlinePlayerDlg::kDone, 1});
    dlg_->ReceiveEvent({UM_COMMAND, IDCANCEL, 1});
    // Save sends 20019. Done and Cancel both send 20018, so leaving the page looks the same to the
    // parent either way.
    EXPECT_EQ(data->Commands(9009), (Values{20019, 20018, 20018}));
    for (int id :
         {COnlinePlayerDlg::kPrevious, COnlinePlayerDlg::kNext, COnlinePlayerDlg::kSave, COnlinePlayerDlg::kDone})
        EXPECT_TRUE(dlg_->GetControl(id)->IsVisible()) << id;

    Reset();
    Make("", true);
    // On another player's page the four buttons disappear, while the two edit fields checked below
    // are set to read-only.
    for (int id :
         {COnlinePlayerDlg::kPrevious, COnlinePlayerDlg::kNext, COnlinePlayerDlg::kSave, COnlinePlayerDlg::kDone})
        EXPECT_FALSE(dlg_->GetControl(id)->IsVisible()) << id;
    EXPECT_TRUE(dlg_->GetControlAs<CEditPane>(COnlinePlayerDlg::kEmail)->IsReadOnly());
    EXPECT_TRUE(dlg_->GetControlAs<CEditPane>(COnlinePlayerDlg::kProfile)->IsReadOnly());
}

} // namespace
