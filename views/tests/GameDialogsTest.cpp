// The new-game dialog, the player's profile and the name map on the game's
// own data: what the lists show and hide, what OK writes into the header,
// what the profile reads (and the record the single-player view keeps for
// it), and the name map's rules.

#include "views/dialogs/GameDlg.h"

#include "chess/PGNHeader.h"
#include "enginelink/PersonalityList.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/PicturePane.h"
#include "ui/controls/ScrollBar.h"
#include "views/GameSetup.h"
#include "views/NameMap.h"
#include "views/PlayerDlg.h"
#include "views/PlayerProfile.h"
#include "views/PlayerSetupEditor.h"
#include "views/dialogs/ProfileDlg.h"
#include "views/screens/ChooseScreen.h"
#include "views/tests/GameData.h"

#include "display/StringIds.h"
#include "display/TextDX8.h"

#include <gtest/gtest.h>

namespace {

// Drives the new-game dialog, the profile dialog and the name map without a screen, and compares
// what they show and write with expected values. A dialog test fills header_ or User.ini first,
// opens the dialog over it, acts through Choose or UM_COMMAND events, then reads the controls,
// header_ or the events parent_ recorded. The new-game dialog holds a pointer to header_, so OK
// changes the fixture's own copy. Opening a dialog again deletes the one before it, so control
// pointers taken earlier must not be used afterwards. The name map test needs none of this and
// runs on an INI text of its own.
class GameDialogsTest : public ::testing::Test {
protected:
    // The starting game is Ann, a person, as White against the engine Hazel, who plays a game in 5
    // minutes (kind 2, first value 5). The text in user goes after the sections GameData always
    // writes, so a derived fixture can add sections or set a key again.
    explicit GameDialogsTest(const std::string &user = "") : data_(user)
    {
        parent_ = new CRecordingPane(data_.Display());
        data_.Display()->AddPane(parent_);
        header_.white.name = "Ann";
        header_.black.isComputer = 1;
        header_.black.name = "Hazel";
        header_.black.timeControlKind = 2;
        header_.black.timeValue1 = 5;
    }
    // The dialogs go before the parent they were given, and all three before data_, whose display
    // they use: members are destroyed only after this body has run. Deleting null does nothing, so
    // a test that opened no dialog needs no check.
    ~GameDialogsTest() override
    {
        delete dialog_;
        delete profile_;
        delete parent_;
    }
    // Header changes a test wants shown must be made before this call. The earlier dialog is
    // deleted first, so two never work on header_ at once.
    CGameDlg *Open()
    {
        delete dialog_;
        dialog_ = new CGameDlg(&header_, data_.Display(), parent_, "GameDlg", CGameDlg::kDialogId, data_.App());
        data_.Display()->AddPane(dialog_);
        return dialog_;
    }
    // Asks for the lock that hides a control, not whether it is visible now. A dialog must be open
    // and the id must exist, as neither is checked.
    bool Shown(int id) { return !dialog_->GetControl(id)->IsLockedHidden(); }
    // Takes the row's position in the list, not its key. The harness is pumped before returning,
    // so callers can check the dialog's reaction at once. The assertion leaves only this helper:
    // after a missing list the calling test still goes on.
    void Choose(int list, int row)
    {
        CComboBox *combo = dialog_->Combo(list);
        ASSERT_NE(combo, nullptr) << list;
        combo->SelectRow(row, 0, kListClick);
        data_.h.Pump();
    }
    std::string Value(int id)
    {
        auto *pane = profile_->GetControlAs<CDlgTextPane>(id);
        return pane ? pane->FullText() : "<none>";
    }
    // Returns null when Create refuses the kind. The half-made dialog is deleted and the pointer
    // cleared at once, otherwise the next call or the destructor would delete it a second time.
    CProfileDlg *OpenProfile(int kind)
    {
        delete profile_;
        profile_ = new CProfileDlg(data_.Display(), parent_);
        if (!profile_->Create("ProfileDlg", CProfileDlg::kDialogId, data_.App(), kind)) {
            delete profile_;
            profile_ = nullptr;
        }
        return profile_;
    }

    // Declared first, so it is built before the members below and destroyed after them; the
    // constructor body already needs its display.
    GameData data_;
    CRecordingPane *parent_ = nullptr;
    PGNHeaderClass header_;
    CGameDlg *dialog_ = nullptr;
    CProfileDlg *profile_ = nullptr;
};

// Sets the [User] name again, from Player to Ann, and the profile section is found by that name:
// Ann gives AnnSPProfile. Its record holds won and lost, 12 and 7, while the online record is a
// single number, for the case without a comma.
class WithAProfile : public GameDialogsTest {
protected:
    WithAProfile()
        : GameDialogsTest("[User]\nName=\"Ann\"\n[AnnSPProfile]\nrating=1340\nAIName=Hazel\nTCType=Game in\nTCBase=5\n"
                          "TCBonus=0\nrecord=12,7\navatar=Avatar3\n[OnlinePlayerProfile]\nrating=1500\nrecord=3\n")
    {}
};

} // namespace

TEST_F(GameDialogsTest, ShowsTheHeaderAndHidesTheOpponentOfAPerson)
{
    Open();
    EXPECT_EQ(dialog_->Combo(CGameDlg::kWhiteTypeList)->SelectedKey(), CGameDlg::kWhiteHuman);
    // Keys in a type list count up from its human key: plus 0 is the person, plus 1 the computer.
    // Black is an engine in the header, so the second is expected.
    EXPECT_EQ(dialog_->Combo(CGameDlg::kBlackTypeList)->SelectedKey(), CGameDlg::kBlackHuman + 1);
    for (int id : {CGameDlg::kWhiteOpponentList, CGameDlg::kWhiteOpponentLabel, CGameDlg::kWhiteOpponentButton})
        EXPECT_FALSE(Shown(id)) << id << ": White is a person";
    for (int id : {CGameDlg::kBlackOpponentList, CGameDlg::kBlackOpponentLabel, CGameDlg::kBlackOpponentButton})
        EXPECT_TRUE(Shown(id)) << id;
    CPersonality *hazel = dialog_->Personalities().FindByKey("Hazel");
    ASSERT_NE(hazel, nullptr);
    // An opponent's key is the list's base plus his index among all the personalities, so the
    // pointer is turned into an index here. The loop has no end test of its own and relies on the
    // assertion above that the entry exists.
    int index = 0;
    while (dialog_->Personalities().GetAt(index) != hazel)
        ++index;
    EXPECT_EQ(dialog_->Combo(CGameDlg::kBlackOpponentList)->SelectedKey(), CGameDlg::kBlackOpponentRow + index);
    // The adventure's own opponents (the chapter's poachers) are not offered
    // while no completed land has unlocked them.
    CPersonality *poacher = dialog_->Personalities().FindByKey("Poacher");
    ASSERT_NE(poacher, nullptr);
    int poacherIndex = 0;
    while (dialog_->Personalities().GetAt(poacherIndex) != poacher)
        ++poacherIndex;
    // A personality that is not offered leaves a gap in the keys instead of moving the later ones
    // up. That is why the poacher's key finds no row while the key one below it still does.
    EXPECT_EQ(dialog_->Combo(CGameDlg::kBlackOpponentList)->FindRow(CGameDlg::kBlackOpponentRow + poacherIndex),
              nullptr);
    EXPECT_NE(dialog_->Combo(CGameDlg::kBlackOpponentList)->FindRow(CGameDlg::kBlackOpponentRow + poacherIndex - 1),
              nullptr)
        << "the Grandmaster before it";
    // The clock list's key is its base plus the header's timeControlKind, here 2, and the first
    // value, 5, arrives as text in the edit field.
    EXPECT_EQ(dialog_->Combo(CGameDlg::kBlackKindList)->SelectedKey(), CGameDlg::kBlackKindRow + 2);
    EXPECT_EQ(dialog_->GetControlAs<CEditPane>(CGameDlg::kBlackValue1)->GetText(), "5");

    // The choices are made in the open dialog, so visibility has to follow the list and not just
    // the header read at opening.
    Choose(CGameDlg::kWhiteTypeList, 1);
    EXPECT_TRUE(Shown(CGameDlg::kWhiteOpponentList)) << "COMPUTER shows the opponent";
    Choose(CGameDlg::kWhiteTypeList, 0);
    EXPECT_FALSE(Shown(CGameDlg::kWhiteOpponentList)) << "HUMAN hides it again";
}

TEST_F(GameDialogsTest, OnlyOneListIsOpenAndABackgroundClickClosesThem)
{
    Open();
    dialog_->ReceiveEvent({UM_COMMAND, CGameDlg::kWhiteKindButton, 1});
    EXPECT_TRUE(dialog_->Combo(CGameDlg::kWhiteKindList)->IsOpen());
    // White's list is still open at this point; nothing but opening the second list may close it.
    dialog_->ReceiveEvent({UM_COMMAND, CGameDlg::kGameKindButton, 1});
    EXPECT_TRUE(dialog_->Combo(CGameDlg::kGameKindList)->IsOpen());
    EXPECT_FALSE(dialog_->Combo(CGameDlg::kWhiteKindList)->IsOpen()) << "opening one closes the others";
    dialog_->OnBackgroundClick();
    EXPECT_FALSE(dialog_->Combo(CGameDlg::kGameKindList)->IsOpen());
    // The rows hold the button font whole, the opponents' scroll bar
    // spans the open list.
    CComboBox *opponents = dialog_->Combo(CGameDlg::kBlackOpponentList);
    EXPECT_EQ(opponents->RowHeight(), data_.App()->GetInt("GameDlgList", "LineHeight", 0));
    // If the font's height were missing from the INI, 99 would stand in and the rows would have to
    // be at least 103 high, so a lost entry does not slip through as a small height.
    EXPECT_GE(opponents->RowHeight(), data_.App()->GetInt("ButtonFont", "height", 99) + 4);
    dialog_->ReceiveEvent({UM_COMMAND, CGameDlg::kBlackOpponentButton, 1});
    ASSERT_TRUE(opponents->IsOpen());
    ASSERT_NE(opponents->ScrollBar(), nullptr);
    EXPECT_TRUE(opponents->ScrollBar()->IsVisible()) << "more opponents than the list shows";
    EXPECT_EQ(opponents->ScrollBar()->Height(), opponents->Height());
}

TEST_F(GameDialogsTest, OkWritesTheChoicesIntoTheHeaderOnce)
{
    header_.black.name = "NoSuchOpponent";
    Open();
    EXPECT_EQ(dialog_->Combo(CGameDlg::kBlackOpponentList)->SelectedKey(), -1) << "an unknown name selects nothing";
    // Row 3 is the kind with minutes and an increment in seconds, so both value fields count: "12"
    // must come back as 12 and "abc" as 0.
    Choose(CGameDlg::kWhiteKindList, 3);
    dialog_->GetControlAs<CEditPane>(CGameDlg::kWhiteValue1)->SetText("12");
    dialog_->GetControlAs<CEditPane>(CGameDlg::kWhiteValue2)->SetText("abc");
    Choose(CGameDlg::kGameKindList, 2);
    dialog_->ReceiveEvent({UM_COMMAND, IDOK, 1});
    data_.h.Pump();
    // The count catches a second report, which the check after it would not notice.
    EXPECT_EQ(parent_->Received(UM_COMMAND).size(), 1u) << "one report";
    EXPECT_TRUE(parent_->Got(UM_COMMAND, CGameDlg::kDialogId, 1));
    EXPECT_EQ(header_.white.timeControlKind, 3);
    EXPECT_EQ(header_.white.timeValue1, 12);
    EXPECT_EQ(header_.white.timeValue2, 0) << "text that is no number counts 0";
    EXPECT_EQ(header_.gameType, 2);
    EXPECT_EQ(header_.black.name, "NoSuchOpponent") << "OK keeps a name no row stands for";
    EXPECT_EQ(header_.black.isComputer, 1);

    // The second round opens on the header the first OK wrote, with White still a person, so
    // turning White into an engine must replace the name Ann.
    Open();
    Choose(CGameDlg::kWhiteTypeList, 1);
    Choose(CGameDlg::kWhiteOpponentList, 0);
    dialog_->ReceiveEvent({UM_COMMAND, IDOK, 1});
    EXPECT_EQ(header_.white.isComputer, 1);
    // The header receives the personality's key, not the name shown in the row. Row 0 stands for
    // personality 0 only while that one is among those offered.
    EXPECT_EQ(header_.white.name, dialog_->Personalities().GetAt(0)->GetKey());
}

// OK gives the new game the players the fields show, on the view's own path
// (the keys back to names, the set-up saved, the new game's players read
// from it): the person keeps his name and avatar on whichever side he takes,
// a computer side plays the opponent its field shows, and User.ini never
// keeps an engine as the person.
TEST_F(GameDialogsTest, OkGivesTheNewGameThePlayersTheFieldsShow)
{
    // For an expected computer side the avatar is not compared with this table; the face is looked
    // up from the personality instead, so some rows leave it empty.
    struct Side {
        const char *name, *avatar;
        int isComputer;
    };
    // In the two cases that start with two engines the header names no person. The one expected to
    // sit down is then User.ini's name: Player from the fixture, or the name given in userName.
    struct Case {
        const char *what;
        Side white, black;        // when the dialog opens
        int whiteType, blackType; // the rows chosen, 0 HUMAN and 1 COMPUTER (-1 left)
        Side gameWhite, gameBlack;
        const char *userName; // [User] Name as the adventure's chooser writes it; null: none
    } cases[] = {
        {"sides swapped, the player takes White back",
         {"Pip", "Avatar1", 1},
         {"Ann", "Avatar3", 0},
         0,
         1,
         {"Ann", "Avatar3", 0},
         {"Pip", "Avatar1", 1},
         nullptr},
        {"from a fresh start, the player takes Black",
         {"Ann", "Avatar3", 0},
         {"Grandmaster", "Avatar2", 1},
         1,
         0,
         {"Pip", "Avatar1", 1},
         {"Ann", "Avatar3", 0},
         nullptr},
        {"two engines, the player takes Black",
         {"Hazel", "Avatar6", 1},
         {"Pip", "Avatar1", 1},
         -1,
         0,
         {"Hazel", "", 1},
         {"Player", "Avatar9", 0},
         nullptr},
        {"two engines, the player named in the adventure's chooser takes White",
         {"Hazel", "Avatar6", 1},
         {"Pip", "Avatar1", 1},
         0,
         -1,
         {"Ann \"the Rook\"", "Avatar9", 0},
         {"Pip", "", 1},
         "Ann \"the Rook\""},
        {"nothing changed",
         {"Ann", "Avatar3", 0},
         {"Hazel", "Avatar6", 1},
         -1,
         -1,
         {"Ann", "Avatar3", 0},
         {"Hazel", "", 1},
         nullptr},
    };
    CPersonalityList personalities;
    personalities.Reload(data_.App(), data_.User());
    CPlayerSetupEditor players(data_.Display(), personalities, "SinglePlayerGameView");
    // All cases share one User.ini and one set-up editor, so what a case saves or writes there is
    // still present in the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        header_ = PGNHeaderClass();
        // The pairs are copies, but each holds a pointer to the header's player, so the
        // assignments reach header_.
        for (auto [player, side] : {std::pair{&header_.white, c.white}, std::pair{&header_.black, c.black}}) {
            player->name = side.name, player->avatar = side.avatar, player->isComputer = side.isComputer;
            player->timeControlKind = 5;
        }
        // The cases give shown names while the dialog looks opponents up by key, so the names are
        // translated before opening and back again after OK.
        players.NamesToKeys(&header_);
        if (c.userName)
            CChooseScreen::WritePlayerName(data_.User(), c.userName); // in quotes, as the file keeps it
        Open();
        if (c.whiteType >= 0)
            Choose(CGameDlg::kWhiteTypeList, c.whiteType);
        if (c.blackType >= 0)
            Choose(CGameDlg::kBlackTypeList, c.blackType);
        // What each computer side's closed field shows.
        std::string shown[2];
        // Read before OK, while the dialog still shows the choice. Both sides are read, so the
        // hidden opponent list of a person's side must have a selected row as well.
        for (int n = 0; n < 2; ++n) {
            CComboBox *combo = dialog_->Combo(n ? CGameDlg::kBlackOpponentList : CGameDlg::kWhiteOpponentList);
            CListRow *row = combo->FindRow(combo->SelectedKey());
            const bool names = row && row->GetCell(0, 0) && row->GetCell(0, 0)->Text();
            EXPECT_TRUE(names) << "the field names an opponent";
            shown[n] = names ? row->GetCell(0, 0)->Text()->Text() : "";
        }
        dialog_->ReceiveEvent({UM_COMMAND, IDOK, 1});
        players.KeysToNames(&header_);
        players.Save(header_);
        // A new header, so the players compared below can come only from PlayersInto and not from
        // what header_ already held.
        PGNHeaderClass game;
        players.PlayersInto(&game);
        int n = 0;
        for (auto [player, want] : {std::pair{&game.white, c.gameWhite}, std::pair{&game.black, c.gameBlack}}) {
            const char *colour = n ? "black" : "white";
            EXPECT_EQ(player->name, want.name) << colour;
            EXPECT_EQ(player->isComputer, want.isComputer) << colour;
            if (want.isComputer) {
                // n follows the order of the pairs, white 0 and black 1, the same order in which
                // shown was filled.
                EXPECT_EQ(player->name, shown[n]) << colour << ": the opponent its field showed";
                CPersonality *p = personalities.FindByName(player->name.c_str());
                ASSERT_NE(p, nullptr) << colour;
                EXPECT_EQ(player->avatar, p->GetAvatar()) << colour << ": the opponent's own face";
            } else {
                EXPECT_EQ(player->avatar, want.avatar) << colour << ": the person's own face";
            }
            ++n;
        }
        // The record in User.ini: who plays, and never an engine as the person.
        CGameSetup record;
        ASSERT_EQ(record.LoadSetup(data_.User(), "SinglePlayerGameView"), 1);
        EXPECT_EQ(record.whiteIsComputer, c.gameWhite.isComputer);
        EXPECT_EQ(record.blackIsComputer, c.gameBlack.isComputer);
        // The set-up keeps a person's name and a computer's name apart for each colour, so the
        // field to compare depends on who plays that side.
        EXPECT_EQ(c.gameWhite.isComputer ? record.whiteComputerName : record.whiteName, c.gameWhite.name);
        EXPECT_EQ(c.gameBlack.isComputer ? record.blackComputerName : record.blackName, c.gameBlack.name);
        // Checks the person's name of both colours, including the side an engine plays, which the
        // two comparisons above pass over.
        for (const std::string &person : {record.whiteName, record.blackName})
            EXPECT_EQ(personalities.FindByName(person.c_str()), nullptr) << person << " kept as the person";
    }
}

TEST_F(GameDialogsTest, TheClockValuesCarryTheUnitsOfTheirKind)
{
    Open();
    auto unit = [&](int id) {
        auto *pane = dialog_->GetControlAs<CDlgTextPane>(id);
        return pane ? pane->FullText() : std::string("<none>");
    };
    EXPECT_EQ(unit(CGameDlg::kBlackUnit1), "min") << "black plays a game in 5";
    EXPECT_EQ(unit(CGameDlg::kBlackUnit2), "");
    // All kinds are chosen in one open dialog, so old units must also be cleared: from row 3 to
    // row 4 the first changes from "min" to "sec" and the second from "sec inc" to nothing.
    struct Case {
        int kindRow;
        const char *first, *second;
    } cases[] = {{0, "", ""},           {1, "min", "moves"}, {2, "min", ""},
                 {3, "min", "sec inc"}, {4, "sec", ""},      {5, "sec", ""}};
    for (const Case &c : cases) {
        Choose(CGameDlg::kWhiteKindList, c.kindRow);
        EXPECT_EQ(unit(CGameDlg::kWhiteUnit1), c.first) << "kind " << c.kindRow;
        EXPECT_EQ(unit(CGameDlg::kWhiteUnit2), c.second) << "kind " << c.kindRow;
    }
}

// The key TesterTom and the name Tester Tom, the third field of the entry, differ by a space, so a
// test can tell which of the two it was given.
class WithAnOpponentOfTheirOwn : public GameDialogsTest {
protected:
    WithAnOpponentOfTheirOwn()
        : GameDialogsTest(
              "[Personalities]\nNames=TesterTom\nTesterTom=5,QUORLIX EL=40,Tester Tom,Careful,Avatar1,0,1\n")
    {}
};

TEST_F(WithAnOpponentOfTheirOwn, IsListedByTheNameAsTypedAndChosenByItsKey)
{
    Open();
    CComboBox *combo = dialog_->Combo(CGameDlg::kBlackOpponentList);
    ASSERT_NE(combo, nullptr);
    // The list's rows are the opponents offered (the adventure's own are
    // left out until unlocked), in the personalities' order.
    int row = -1;
    // Counts only offered personalities, since the others take no row. With the third of four not
    // offered, an opponent at index 3 stands in row 2.
    for (int n = 0, offered = 0; n < dialog_->Personalities().GetCount(); ++n) {
        const CPersonality &p = *dialog_->Personalities().GetAt(n);
        if (!CPlayerDlg::IsOffered(data_.Display(), p))
            continue;
        if (p.GetKey() == "TesterTom")
            row = offered;
        ++offered;
    }
    ASSERT_GE(row, 0);
    CListRow *shown = combo->GetRow(row, 0);
    ASSERT_TRUE(shown && shown->GetCell(0, 0) && shown->GetCell(0, 0)->Text());
    EXPECT_EQ(shown->GetCell(0, 0)->Text()->Text(), "Tester Tom");
    // Chosen by position, so the row worked out above is also what proves that the right opponent
    // is selected.
    Choose(CGameDlg::kBlackOpponentList, row);
    dialog_->ReceiveEvent({UM_COMMAND, IDOK, 1});
    EXPECT_EQ(header_.black.name, "TesterTom") << "the view takes the key back to the name";
}

TEST_F(WithAProfile, TheProfileShowsItsSectionAndTheRecordInTwoParts)
{
    ASSERT_NE(OpenProfile(CProfileDlg::kSinglePlayer), nullptr);
    auto *label = profile_->GetControlAs<CDlgTextPane>(26802);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->FullText(), CDisplay::GetString(IDS_PROFILE_RATING));
    EXPECT_EQ(Value(CProfileDlg::kNameId), "Ann");
    EXPECT_EQ(Value(CProfileDlg::kRatingId), "1340");
    EXPECT_EQ(Value(CProfileDlg::kOpponentId), "Hazel");
    EXPECT_EQ(Value(CProfileDlg::kWonId), "12");
    EXPECT_EQ(Value(CProfileDlg::kLostId), "7");
    EXPECT_GT(profile_->GetControl(CProfileDlg::kAvatarId)->Width(), 0);

    // OpenProfile replaces profile_, so the Value calls from here on read the online dialog.
    ASSERT_NE(OpenProfile(CProfileDlg::kOnline), nullptr);
    EXPECT_EQ(Value(CProfileDlg::kRatingId), "1500");
    EXPECT_EQ(Value(CProfileDlg::kWonId), "3");
    EXPECT_EQ(Value(CProfileDlg::kLostId), "0") << "a record without a comma";
    // The online section has no AIName, so the field shows a dash, which is byte 0x97 in the
    // Windows-1252 code page.
    EXPECT_EQ(Value(CProfileDlg::kOpponentId), "\x97") << "no opponent rated online";
    ASSERT_NE(OpenProfile(CProfileDlg::kLabelsOnly), nullptr);
    EXPECT_EQ(Value(CProfileDlg::kRatingId), "");
    EXPECT_EQ(OpenProfile(3), nullptr) << "no such kind";
}

TEST_F(GameDialogsTest, AProfileWithoutANameShowsNothingRatedAndAFinishedGameCounts)
{
    data_.User()->SetValue("User", "Name", "");
    ASSERT_NE(OpenProfile(CProfileDlg::kSinglePlayer), nullptr);
    // Nothing rated: a dash, nothing won or lost: 0; never a blank field.
    EXPECT_EQ(Value(CProfileDlg::kNameId), "\x97");
    EXPECT_EQ(Value(CProfileDlg::kRatingId), "\x97");
    EXPECT_EQ(Value(CProfileDlg::kOpponentId), "\x97");
    EXPECT_EQ(Value(CProfileDlg::kWonId), "0");
    EXPECT_EQ(Value(CProfileDlg::kLostId), "0");
    EXPECT_EQ(profile_->GetControlAs<CDlgTextPane>(CProfileDlg::kFirstLabel)->FullText(),
              CDisplay::GetString(IDS_PROFILE_NAME));

    CChooseScreen::WritePlayerName(data_.User(), "Ann");
    // The opponent's rating for the results below. One win, one loss and one draw against 1200
    // leave Ann at 1200.
    header_.black.number = 1200;
    EXPECT_EQ(RecordSinglePlayerResult(data_.User(), header_, GameStatusBlackMated), 1) << "Ann wins";
    EXPECT_EQ(RecordSinglePlayerResult(data_.User(), header_, GameStatusWhiteResigned), 1) << "Ann loses";
    // A draw is recorded, hence the 1, but adds to neither total: won and lost both read 1 further
    // down. A game still in play returns 0 and records nothing.
    EXPECT_EQ(RecordSinglePlayerResult(data_.User(), header_, GameStatusDrawRepetition), 1);
    EXPECT_EQ(RecordSinglePlayerResult(data_.User(), header_, GameStatusInPlay), 0);
    // The same result was a win for Ann a moment ago. With an engine as White it must not count,
    // and the won total of 1 confirms that.
    header_.white.isComputer = 1;
    EXPECT_EQ(RecordSinglePlayerResult(data_.User(), header_, GameStatusBlackMated), 0) << "two engines";
    ASSERT_NE(OpenProfile(CProfileDlg::kSinglePlayer), nullptr);
    EXPECT_EQ(Value(CProfileDlg::kWonId), "1");
    EXPECT_EQ(Value(CProfileDlg::kLostId), "1");
    EXPECT_EQ(Value(CProfileDlg::kRatingId), "1200") << "even against the same opponent";
    EXPECT_EQ(Value(CProfileDlg::kOpponentId), "Hazel");
    EXPECT_EQ(SinglePlayerProfileSection(data_.User()), "AnnSPProfile");
}

TEST(NameMap, ReadsNumberedNamesUntilOneIsMissingAndKeepsTheFirstText)
{
    CIniFile ini;
    // N3 is left out, so N4 is never reached although Ida has a text. In Short it is the text of
    // Max that is missing, not his number.
    ASSERT_TRUE(ini.LoadText(nullptr,
                             "[Names]\nN1=Pip\nN2=Nell\nN4=Ida\nPip=A beginner\nNell=Careful\nIda=Steady\n"
                             "[Short]\nN1=Rex\nN2=Max\nRex=Bold\n"
                             "[Twice]\nN1=Pip\nPip=Another text\n"
                             "[UserPersonalities]\nname=Me\nMe=My own\n",
                             "names.ini", "", 1));
    CNameMap map;
    EXPECT_EQ(map.Load(&ini, "Names"), 1);
    // A marker value: a failed lookup must leave the caller's string as it was.
    std::string text = "unchanged";
    EXPECT_EQ(map.Lookup("Pip", &text), 1);
    EXPECT_EQ(text, "A beginner");
    EXPECT_EQ(map.Lookup("Nell", &text), 1);
    text = "unchanged";
    EXPECT_EQ(map.Lookup("Ida", &text), 0) << "N3 is missing";
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(map.Lookup("Me", &text), 1) << "the player's own entry";
    EXPECT_EQ(map.Lookup(nullptr, &text), 0);

    // Loading again adds to the same map instead of emptying it, which the last two checks depend
    // on.
    map.Load(&ini, "Short");
    EXPECT_EQ(map.Lookup("Rex", &text), 1);
    EXPECT_EQ(map.Lookup("Max", &text), 0) << "a name whose text is missing ends the list";
    map.Load(&ini, "Twice");
    map.Lookup("Pip", &text);
    EXPECT_EQ(text, "A beginner") << "the first text stays";
    // Pip, Nell, Me and Rex. Ida and Max never got in, and neither the second Pip nor the repeated
    // loads add an entry.
    EXPECT_EQ(map.Count(), 4);
}
