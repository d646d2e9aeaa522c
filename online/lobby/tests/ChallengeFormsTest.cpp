// The forms that make and answer games: challenging a player (the time
// control's check, the record it fills, rated or not), answering a received
// challenge, and posting a seek (its check, record and list).

#include "display/StringIds.h"
#include "online/lobby/ChallengeForm.h"
#include "online/lobby/OnlineCreateChallengeDlg.h"
#include "online/lobby/OnlineRespondChallengeDlg.h"
#include "online/lobby/OnlineSeekChallengeDlg.h"

#include "display/TextDX8.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/tests/LobbyData.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"

#include <gtest/gtest.h>

namespace {

// The id and the key differ on purpose: the filled record must carry the key, 42, as the
// opponent's uid, not 26005. The guest flag is what later makes a game against this player
// unrated.
OnlinePlayerRecord Opponent(bool guest = false)
{
    OnlinePlayerRecord r;
    r.id = 26005;
    r.key = 42;
    r.name = guest ? "guest-77" : "Greta";
    r.flags = OnlinePlayerRecord::kListed | (guest ? OnlinePlayerRecord::kGuest : 0);
    return r;
}

// ---- challenging a player --------------------------------------------------------------------------------

class CreateChallengeTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the form goes while the display and
    // parent in data still exist.
    ~CreateChallengeTest() override { delete dlg_; }
    // Can be called again within a test: the old form is deleted and a fresh one starts with its
    // default choices. The ASSERT needs a void function and leaves only Make, not the test that
    // called it.
    void Make(bool guest = false, bool guestOpponent = false)
    {
        delete dlg_;
        dlg_ = new COnlineCreateChallengeDlg(data.Display(), data.parent);
        // A local that ends with Make, so the form can use the pointer only during Create; the
        // name and key read later must have been taken from it by then.
        const OnlinePlayerRecord opponent = Opponent(guestOpponent);
        ASSERT_TRUE(
            dlg_->Create("OnlineCreateChallengeDlg", COnlineCreateChallengeDlg::kPaneId, nullptr, &opponent, guest));
        data.Display()->AddPane(dlg_);
    }
    // SetText bypasses the limits on typing: "abc" and twenty digits reach the fields this way,
    // which lets the tests show that the check itself refuses them.
    void Fields(const char *minutes, const char *seconds)
    {
        dlg_->GetControlAs<CEditPane>(COnlineCreateChallengeDlg::kMinutes)->SetText(minutes);
        dlg_->GetControlAs<CEditPane>(COnlineCreateChallengeDlg::kIncrement)->SetText(seconds);
    }
    // Hands the event straight to the form, as if the control had sent it. The last value, 1,
    // marks a click that counts; the received-challenge test also sends a 0, which must be
    // ignored.
    void Press(int id) { dlg_->ReceiveEvent({UM_COMMAND, id, 1}); }
    void Choose(int combo, int key)
    {
        auto *c = dlg_->GetControlAs<CComboBox>(combo);
        ASSERT_NE(c, nullptr);
        c->SetSelectedKey(key);
    }

    // Declared before the form because each form is built on its display and parent.
    LobbyData data;
    COnlineCreateChallengeDlg *dlg_ = nullptr;
};

// Goes from the defaults 5+3 through the check alone, then through the Send button and
// FillChallenge, and ends with typing. The lower limit for the minutes depends on the increment:
// 0+0 is an untimed game and passes, but 0+5 needs at least 1 minute.
TEST_F(CreateChallengeTest, TheTimeControlIsCheckedBeforeAnythingIsSent)
{
    Make();
    EXPECT_EQ(ControlText(dlg_, COnlineCreateChallengeDlg::kOpponent), "Greta");
    EXPECT_EQ(ControlText(dlg_, COnlineCreateChallengeDlg::kMinutes), "5");
    EXPECT_EQ(ControlText(dlg_, COnlineCreateChallengeDlg::kIncrement), "3");
    struct Case {
        const char *minutes, *seconds;
        std::string error; // "" when valid
    };
    // The message names the limit that applied: 1 when there is an increment to go with the
    // minutes, 0 when there is none, as for 301+0.
    const std::string minutes1 = FormatEntry(IDS_ONLINE_MINUTESRANGE, "", 1, 300),
                      minutes0 = FormatEntry(IDS_ONLINE_MINUTESRANGE, "", 0, 300);
    const std::string seconds = FormatEntry(IDS_ONLINE_INCREMENTRANGE, "", 0, 99);
    // The minutes are reported first: "abc" with "def" gives the minutes' message, and a bad
    // increment shows only when the minutes pass, as in 1+100. The pair of empty fields has to
    // stay last, because the text it leaves behind is looked at after the loop.
    const Case cases[] = {
        {"5", "3", ""},
        {"0", "5", minutes1},
        {"301", "0", minutes0},
        {"300", "99", ""},
        {"1", "100", seconds},
        {"0", "0", ""},
        {"999", "0", minutes0},
        // What does not parse is refused, never taken as untimed.
        {"99999999999999999999", "0", minutes0},
        {"abc", "def", minutes0},
        {"5", "99999999999999999999", seconds},
        {"", "", ""},
    };
    // The expected texts come from the same table as the form's, so they would match even if the
    // entry were wrong. This pins the real wording once.
    EXPECT_NE(minutes1.find("from 1 to 300"), std::string::npos) << minutes1;
    for (const Case &c : cases) {
        Fields(c.minutes, c.seconds);
        const TimeControlCheck check =
            CheckTimeControl(dlg_->GetControlAs<CEditPane>(COnlineCreateChallengeDlg::kMinutes),
                             dlg_->GetControlAs<CEditPane>(COnlineCreateChallengeDlg::kIncrement));
        EXPECT_EQ(check.valid, c.error.empty()) << c.minutes << "+" << c.seconds;
        EXPECT_EQ(check.error, c.error) << c.minutes << "+" << c.seconds;
    }
    // Emptied fields became "0".
    EXPECT_EQ(ControlText(dlg_, COnlineCreateChallengeDlg::kMinutes), "0");

    // An invalid form shows the error and sends nothing.
    Fields("0", "5");
    // 0+5 fails on the minutes, so the box must show the text with the lower limit 1 and the
    // parent must hear nothing.
    Press(COnlineCreateChallengeDlg::kSend);
    EXPECT_EQ(data.BoxText(), minutes1);
    EXPECT_TRUE(data.Commands(COnlineCreateChallengeDlg::kPaneId).empty());
    // FillChallenge is called here without the button, so it has to run the check itself rather
    // than rely on Send having done so.
    Challenge record;
    EXPECT_FALSE(dlg_->FillChallenge(&record)) << "nothing to send from a form that does not pass";

    // The fields take digits only, three at most.
    auto *minutes = dlg_->GetControlAs<CEditPane>(COnlineCreateChallengeDlg::kMinutes);
    // The field still holds "0" from the form above, which would take one of the three places.
    minutes->SetText("");
    data.Root()->SetFocus(minutes);
    // Traced: 1 and 2 go in, a is dropped, 3 fills the third place, and 4, 5 and 6 find the field
    // full.
    for (char c : std::string("12a3456"))
        data.h.Char(c);
    EXPECT_EQ(minutes->GetText(), "123");
}

// The verdict must not hang on the message text: with no table to read from, a bad form is still
// refused and still gets a readable reason.
TEST_F(CreateChallengeTest, AMissingMessageStillStopsABadForm)
{
    // The string table without its entries 338 and 339.
    CDisplay::FreeStringTable();
    Make();
    Fields("0", "5");
    const TimeControlCheck check =
        CheckTimeControl(dlg_->GetControlAs<CEditPane>(COnlineCreateChallengeDlg::kMinutes),
                         dlg_->GetControlAs<CEditPane>(COnlineCreateChallengeDlg::kIncrement));
    EXPECT_FALSE(check.valid);
    // The increment is 5, so the built-in wording also names 1 as the lower limit.
    EXPECT_EQ(check.error, "The minutes must be a number from 1 to 300.");
    // The other branch: the minutes pass and the increment, 100, is one over its limit.
    Fields("5", "100");
    Challenge record;
    EXPECT_FALSE(dlg_->FillChallenge(&record));
    // The table is shared by the whole test program, so it has to be back before other tests build
    // their expected texts. An ASSERT added above this line could leave the test without reaching
    // it.
    data.Display()->LoadStringTable(data.h.ResFolder().c_str());
}

// Each case fills a form and compares the record field by field. A game is rated only when neither
// side is a guest, there is a clock and the toggle was not pressed; any one of these turns it
// unrated.
TEST_F(CreateChallengeTest, TheRecordCarriesTheChoices)
{
    struct Case {
        bool guest, guestOpponent;
        const char *minutes, *seconds;
        int colour, view;
        bool toggleRated;
        int mrig, cmask, rtype;
    };
    const int W = COnlineCreateChallengeDlg::kWhite, B = COnlineCreateChallengeDlg::kBlack,
              E = COnlineCreateChallengeDlg::kEither, Y = COnlineCreateChallengeDlg::kViewYes,
              N = COnlineCreateChallengeDlg::kViewNo;
    // The colour is held twice, in mrig and as a bit of cmask. Either colour sets neither bit,
    // which is why those rows list only the viewable and rated parts. The fourth row is unrated
    // through its empty time fields alone.
    const Case cases[] = {
        {false, false, "5", "3", W, Y, false, MRIG_WillBeWhite, CM_WhiteOnly | CM_Viewable | CM_Rated, RT_Standard},
        {false, false, "10", "0", B, N, false, MRIG_WillBeBlack, CM_BlackOnly | CM_Unviewable | CM_Rated, RT_Standard},
        {false, false, "3", "2", E, Y, true, MRIG_WillBeRandomColor, CM_Viewable | CM_Unrated, RT_Unrated},
        {false, false, "", "", E, Y, false, MRIG_WillBeRandomColor, CM_Viewable | CM_Unrated, RT_Unrated},
        {true, false, "5", "3", E, Y, false, MRIG_WillBeRandomColor, CM_Viewable | CM_Unrated, RT_Unrated},
        {false, true, "5", "3", E, Y, false, MRIG_WillBeRandomColor, CM_Viewable | CM_Unrated, RT_Unrated},
    };
    for (const Case &c : cases) {
        // A new form for each case, so that a toggled rating or a chosen colour does not carry
        // over into the next one.
        Make(c.guest, c.guestOpponent);
        Fields(c.minutes, c.seconds);
        Choose(COnlineCreateChallengeDlg::kColour, c.colour);
        Choose(COnlineCreateChallengeDlg::kViewable, c.view);
        if (c.toggleRated)
            Press(COnlineCreateChallengeDlg::kRated);
        Challenge record;
        // Stops the test on failure, since the comparisons below would read a record that was not
        // filled.
        ASSERT_TRUE(dlg_->FillChallenge(&record));
        SCOPED_TRACE(std::string(c.minutes) + "+" + c.seconds);
        EXPECT_EQ(record.uname_opponent, c.guestOpponent ? "guest-77" : "Greta");
        EXPECT_EQ(record.uid_opponent, 42);
        EXPECT_EQ(record.variant, V_Standard);
        // Times are kept in hundredths of a second: 5 minutes become 30000, and an increment of 3
        // seconds becomes 300.
        EXPECT_EQ(record.tcontrol.base, FieldNumber(c.minutes) * 6000);
        EXPECT_EQ(record.tcontrol.increment, FieldNumber(c.seconds) * 100);
        EXPECT_EQ(record.mrig, c.mrig);
        EXPECT_EQ(record.cmask, c.cmask);
        EXPECT_EQ(record.rtype, c.rtype);
    }
    // Unrated only: no toggle, and the text says so.
    EXPECT_FALSE(dlg_->GetControl(COnlineCreateChallengeDlg::kRated)->IsVisible());
    // The form is still the one of the last case, with a guest as the opponent.
    EXPECT_EQ(ControlText(dlg_, COnlineCreateChallengeDlg::kRatedText), StringEntry(IDS_ONLINE_UNRATED));
    // Two registered players and the default 5+3: the toggle is offered and starts pressed, which
    // stands for rated. One press releases it.
    Make();
    EXPECT_TRUE(dlg_->GetControl(COnlineCreateChallengeDlg::kRated)->IsVisible());
    EXPECT_EQ(dlg_->GetControlAs<CButton>(COnlineCreateChallengeDlg::kRated)->GetState(), CButton::kDown);
    Press(COnlineCreateChallengeDlg::kRated);
    EXPECT_FALSE(dlg_->IsRated());
    EXPECT_EQ(dlg_->GetControlAs<CButton>(COnlineCreateChallengeDlg::kRated)->GetState(), CButton::kUp);
}

TEST_F(CreateChallengeTest, SendGoesOnceAndTheStatusLineShowsTheAnswer)
{
    Make();
    Press(COnlineCreateChallengeDlg::kSend);
    // The event goes straight to the form, so the disabled button cannot hold it back; the form
    // itself has to ignore the second press.
    Press(COnlineCreateChallengeDlg::kSend);
    EXPECT_EQ(data.Commands(COnlineCreateChallengeDlg::kPaneId), (Values{COnlineCreateChallengeDlg::kSend}));
    EXPECT_TRUE(dlg_->GetControlAs<CButton>(COnlineCreateChallengeDlg::kSend)->IsDisabled());
    EXPECT_EQ(ControlText(dlg_, COnlineCreateChallengeDlg::kStatus), StringEntry(IDS_ONLINE_CHALLENGESENT));
    // An empty answer is a refusal without words and shows the standard text; any other answer is
    // shown as it was written.
    dlg_->ShowResponse("");
    EXPECT_EQ(ControlText(dlg_, COnlineCreateChallengeDlg::kStatus), StringEntry(IDS_ONLINE_DECLINED));
    dlg_->ShowResponse("Not now, thanks");
    EXPECT_EQ(ControlText(dlg_, COnlineCreateChallengeDlg::kStatus), "Not now, thanks");
    // The last challenge fills the next form.
    Challenge last;
    // 72000 and 700 hundredths must come back as "12" and "7", the reverse of what FillChallenge
    // does.
    last.tcontrol = {12 * 6000, 7 * 100};
    last.cmask = CM_BlackOnly;
    dlg_->ApplyChallenge(&last);
    EXPECT_EQ(ControlText(dlg_, COnlineCreateChallengeDlg::kMinutes), "12");
    EXPECT_EQ(ControlText(dlg_, COnlineCreateChallengeDlg::kIncrement), "7");
    EXPECT_EQ(dlg_->GetControlAs<CComboBox>(COnlineCreateChallengeDlg::kColour)->SelectedKey(),
              COnlineCreateChallengeDlg::kBlack);
    // The applied record names no opponent, and the form must keep the one it was created with.
    std::string name;
    EXPECT_TRUE(dlg_->GetOpponentName(&name));
    EXPECT_EQ(name, "Greta");
    // Cancel ends the modal dialog with IDCANCEL.
    Press(IDCANCEL);
    // The kSend read earlier is not in the list again: Commands gives only what arrived since the
    // last call.
    EXPECT_EQ(data.Commands(COnlineCreateChallengeDlg::kPaneId), (Values{IDCANCEL}));
}

// Create has to return false in both cases: without an opponent record, and with the layout of
// another dialog, which lacks controls this form needs.
TEST_F(CreateChallengeTest, AFormWithoutItsOpponentOrControlsIsRefused)
{
    COnlineCreateChallengeDlg dlg(data.Display(), data.parent);
    EXPECT_FALSE(dlg.Create("OnlineCreateChallengeDlg", COnlineCreateChallengeDlg::kPaneId, nullptr, nullptr, false));
    const OnlinePlayerRecord opponent = Opponent();
    COnlineCreateChallengeDlg other(data.Display(), data.parent);
    // The opponent is valid here, so the refusal can come only from the layout.
    EXPECT_FALSE(
        other.Create("OnlineRespondChallengeDlg", COnlineCreateChallengeDlg::kPaneId, nullptr, &opponent, false));
}

// ---- a challenge received ----------------------------------------------------------------------------------

TEST(RespondChallenge, ShowsTheChallengeFromTheUsersSide)
{
    // One set of data serves all cases; the dialogs are locals declared after it, so each is gone
    // before it is.
    LobbyData data;
    struct Case {
        int cmask;
        int minutes, seconds;
        const char *colour, *rated, *viewable;
    };
    // The colour is turned round for the user: a challenger who takes black leaves White. In the
    // last row no bit is set, and the absence of a bit reads as Random, Unrated and No.
    const Case cases[] = {
        {CM_BlackOnly | CM_Rated | CM_Viewable, 3, 2, "White", "Rated", "Yes"}, // the challenger wants black
        {CM_WhiteOnly | CM_Unrated, 5, 0, "Black", "Unrated", "No"},
        {0, 15, 10, "Random", "Unrated", "No"},
    };
    for (const Case &c : cases) {
        Challenge record;
        record.cid = 12;
        record.uname = "Greta";         // the challenger
        record.uname_opponent = "Anna"; // the user
        record.rating_challenger = 1820;
        // 3 and 2 are stored as 18000 and 200 and must be shown as "3" and "2" again.
        record.tcontrol = {c.minutes * 6000, c.seconds * 100};
        record.cmask = c.cmask;
        COnlineRespondChallengeDlg dlg(data.Display(), data.parent);
        ASSERT_TRUE(dlg.Create("OnlineRespondChallengeDlg", COnlineRespondChallengeDlg::kPaneId, nullptr, &record));
        EXPECT_EQ(dlg.Challenger(), "Greta");
        EXPECT_EQ(dlg.ChallengeId(), 12);
        EXPECT_EQ(ControlText(&dlg, COnlineRespondChallengeDlg::kChallenger), "Greta");
        EXPECT_EQ(ControlText(&dlg, COnlineRespondChallengeDlg::kRating), "1820");
        EXPECT_EQ(ControlText(&dlg, COnlineRespondChallengeDlg::kColour), c.colour);
        EXPECT_EQ(ControlText(&dlg, COnlineRespondChallengeDlg::kMinutes), std::to_string(c.minutes));
        EXPECT_EQ(ControlText(&dlg, COnlineRespondChallengeDlg::kIncrement), std::to_string(c.seconds));
        EXPECT_EQ(ControlText(&dlg, COnlineRespondChallengeDlg::kRated), c.rated);
        EXPECT_EQ(ControlText(&dlg, COnlineRespondChallengeDlg::kViewable), c.viewable);
        // One notification per click.
        dlg.ReceiveEvent({UM_COMMAND, COnlineRespondChallengeDlg::kAccept, 0});
        // Accept is sent with 0 and then with 1, yet the list below holds it once: only the 1 is
        // passed on to the parent.
        dlg.ReceiveEvent({UM_COMMAND, COnlineRespondChallengeDlg::kAccept, 1});
        dlg.ReceiveEvent({UM_COMMAND, COnlineRespondChallengeDlg::kDecline, 1});
        EXPECT_EQ(data.Commands(COnlineRespondChallengeDlg::kPaneId),
                  (Values{COnlineRespondChallengeDlg::kAccept, COnlineRespondChallengeDlg::kDecline}));
    }
    // Without a record there is nothing to answer, so Create must fail.
    COnlineRespondChallengeDlg none(data.Display(), data.parent);
    EXPECT_FALSE(none.Create("OnlineRespondChallengeDlg", COnlineRespondChallengeDlg::kPaneId, nullptr, nullptr));
}

// ---- the user's seeks ----------------------------------------------------------------------------------

class SeekFormTest : public ::testing::Test {
protected:
    // As for the other fixture, the form has to go before the display and parent in data.
    ~SeekFormTest() override { delete dlg_; }
    void Make(bool guest = false, const std::string &nick = "Anna")
    {
        delete dlg_;
        dlg_ = new COnlineSeekChallengeDlg(data.Display(), data.parent);
        ASSERT_TRUE(dlg_->Create("OnlineSeekChallengeDlg", COnlineSeekChallengeDlg::kPaneId, nullptr, nick, guest));
        data.Display()->AddPane(dlg_);
        // The form must show 1540, which stands at index 1 and 4; picking index 2 or 3 would show
        // 1400 or 1500 and fail the test.
        const int ratings[5] = {0, 1540, 1400, 1500, 1540};
        dlg_->SetRatings(ratings);
    }
    void Field(int id, const char *text) { dlg_->GetControlAs<CEditPane>(id)->SetText(text); }
    void Choose(int combo, int key) { dlg_->GetControlAs<CComboBox>(combo)->SetSelectedKey(key); }
    // Turns the current form into a listed seek, adding the id by which it is later found and
    // removed. It returns a value, so it can use only EXPECT; ASSERT needs a void function.
    Advertisement Posted(int aid)
    {
        Advertisement a;
        EXPECT_TRUE(dlg_->FillAdvertisement(&a));
        a.aid = aid;
        a.uname = "Anna";
        return a;
    }

    LobbyData data;
    COnlineSeekChallengeDlg *dlg_ = nullptr;
};

// Each case goes through ValidateSeek and then through the Post button, which must agree: a valid
// form sends kPost and shows no box, a bad one shows the same error and sends nothing.
TEST_F(SeekFormTest, TheFormIsCheckedFieldByField)
{
    Make();
    EXPECT_EQ(ControlText(dlg_, COnlineSeekChallengeDlg::kRating), "1540");
    struct Case {
        const char *minutes, *seconds, *lowest, *highest;
        std::string error;
    };
    // Unlike an emptied time field, an empty rating bound is an error and does not count as 0.
    // Equal bounds, 1500 to 1500, are allowed; only a lowest above the highest is refused.
    const Case cases[] = {
        {"5", "3", "0", "9999", ""},
        {"0", "0", "0", "9999", ""}, // no clock is a valid seek here
        {"0", "5", "0", "9999", FormatEntry(IDS_ONLINE_MINUTESRANGE, "", 1, 300)},
        {"5", "100", "0", "9999", FormatEntry(IDS_ONLINE_INCREMENTRANGE, "", 0, 99)},
        {"5", "3", "", "9999", FormatEntry(IDS_ONLINE_LOWESTRANGE, "", 0, 9999)},
        {"5", "3", "0", "", FormatEntry(IDS_ONLINE_HIGHESTRANGE, "", 0, 9999)},
        {"5", "3", "1600", "1500", StringEntry(IDS_ONLINE_RANGEORDER)},
        {"5", "3", "1500", "1500", ""},
    };
    // One form serves all cases, so all four fields are set each time.
    for (const Case &c : cases) {
        Field(COnlineSeekChallengeDlg::kMinutes, c.minutes);
        Field(COnlineSeekChallengeDlg::kIncrement, c.seconds);
        Field(COnlineSeekChallengeDlg::kLowest, c.lowest);
        Field(COnlineSeekChallengeDlg::kHighest, c.highest);
        const SeekFormCheck check = dlg_->ValidateSeek();
        EXPECT_EQ(check.valid, c.error.empty()) << c.minutes << " " << c.lowest << "-" << c.highest;
        EXPECT_EQ(check.error, c.error);
        dlg_->ReceiveEvent({UM_COMMAND, COnlineSeekChallengeDlg::kPost, 1});
        // Reading the commands also empties them, so a kPost from this case cannot be taken for
        // one from the next.
        EXPECT_EQ(data.Commands(COnlineSeekChallengeDlg::kPaneId),
                  c.error.empty() ? Values{COnlineSeekChallengeDlg::kPost} : Values{});
        EXPECT_EQ(data.BoxText(), c.error);
        // Takes the box down; otherwise the valid case after a bad one would still find the old
        // message.
        data.Root()->ShowMessageBox(nullptr, nullptr, nullptr, 0, -1);
    }
    // Without the user's nick there is nothing to post.
    Make(false, "");
    // The time and rating fields hold their defaults here, so the missing nick alone is what stops
    // the form.
    EXPECT_EQ(dlg_->ValidateSeek().error, StringEntry(IDS_ONLINE_NOTLOGGEDIN));
}

TEST_F(SeekFormTest, TheRecordCarriesTheFormAndAGuestSeeksUnrated)
{
    Make();
    Field(COnlineSeekChallengeDlg::kMinutes, "10");
    Field(COnlineSeekChallengeDlg::kIncrement, "5");
    Field(COnlineSeekChallengeDlg::kLowest, "1200");
    Field(COnlineSeekChallengeDlg::kHighest, "1900");
    Choose(COnlineSeekChallengeDlg::kColour, COnlineSeekChallengeDlg::kBlack);
    Choose(COnlineSeekChallengeDlg::kViewable, COnlineSeekChallengeDlg::kViewNo);
    Advertisement a;
    ASSERT_TRUE(dlg_->FillAdvertisement(&a));
    // 10 minutes are 60000 hundredths of a second, and 5 seconds are 500.
    EXPECT_EQ(a.tcontrol.base, 60000);
    EXPECT_EQ(a.tcontrol.increment, 500);
    EXPECT_EQ(a.rrange.low, 1200);
    EXPECT_EQ(a.rrange.high, 1900);
    EXPECT_EQ(a.variant, V_Standard);
    EXPECT_EQ(a.mrig, MRIG_WillBeBlack);
    EXPECT_EQ(a.cmask, CM_BlackOnly | CM_Unviewable | CM_Rated);
    EXPECT_EQ(a.rtype, RT_Standard);
    EXPECT_EQ(a.rating_advertiser, 1540);
    Choose(COnlineSeekChallengeDlg::kRated, COnlineSeekChallengeDlg::kRatedNo);
    ASSERT_TRUE(dlg_->FillAdvertisement(&a));
    EXPECT_EQ(a.rtype, RT_Unrated);
    // Both bits are masked out, so this also fails if the rated bit from the first fill is still
    // there: the same record is filled a second time.
    EXPECT_EQ(a.cmask & (CM_Rated | CM_Unrated), CM_Unrated);

    // A guest: no rated choice shown, and unrated whatever the hidden one holds.
    Make(true);
    EXPECT_FALSE(dlg_->GetControl(COnlineSeekChallengeDlg::kRated)->IsVisible());
    EXPECT_TRUE(dlg_->GetControl(COnlineSeekChallengeDlg::kUnratedText)->IsVisible());
    // Sets the hidden control to the opposite of what must come out, so a form that read it would
    // give a rated seek.
    Choose(COnlineSeekChallengeDlg::kRated, COnlineSeekChallengeDlg::kRatedYes);
    ASSERT_TRUE(dlg_->FillAdvertisement(&a));
    EXPECT_EQ(a.rtype, RT_Unrated);
    // An increment without minutes, the same bad pair as in the check above; FillAdvertisement has
    // to refuse it on its own.
    Field(COnlineSeekChallengeDlg::kMinutes, "0");
    Field(COnlineSeekChallengeDlg::kIncrement, "9");
    EXPECT_FALSE(dlg_->FillAdvertisement(&a)) << "nothing to post from a form that does not pass";
}

// Remove ignores the selection and always means the oldest seek listed. The form only asks its
// parent to withdraw it; the test then calls RemoveSeek itself, as the parent would.
TEST_F(SeekFormTest, RemoveWithdrawsTheSeekInTheFirstRow)
{
    Make();
    // -1 stands for no seek, and Remove must then send nothing.
    EXPECT_EQ(dlg_->GetSelectedSeekId(), -1);
    dlg_->ReceiveEvent({UM_COMMAND, COnlineSeekChallengeDlg::kRemove, 1});
    EXPECT_TRUE(data.Commands(COnlineSeekChallengeDlg::kPaneId).empty()) << "nothing listed";
    EXPECT_EQ(dlg_->AddSeek(Posted(7)), 1);
    EXPECT_EQ(dlg_->AddSeek(Posted(8)), 2);
    dlg_->List()->SetSelectedKey(2); // the second row selected
    // The second row, seek 8, is selected, and still the answer is 7, the id in the first row.
    EXPECT_EQ(dlg_->GetSelectedSeekId(), 7);
    dlg_->ReceiveEvent({UM_COMMAND, COnlineSeekChallengeDlg::kRemove, 1});
    // The parent hears kWithdraw, not the id of the button that was pressed.
    EXPECT_EQ(data.Commands(COnlineSeekChallengeDlg::kPaneId), (Values{COnlineSeekChallengeDlg::kWithdraw}));
    dlg_->RemoveSeek(7);
    EXPECT_EQ(dlg_->List()->RowCount(), 1);
    EXPECT_EQ(dlg_->GetSelectedSeekId(), 8);
    // Seek 8 was the selected one and is still listed, but taking out a row drops the selection.
    EXPECT_EQ(dlg_->List()->SelectedKey(), -1);
    // An id that is not listed changes nothing.
    dlg_->RemoveSeek(99);
    EXPECT_EQ(dlg_->Seeks().size(), 1u);
    // Clearing the list when a game starts.
    EXPECT_EQ(dlg_->PopFirstSeek(), 8);
    // -1 ends a loop that takes out the seeks one by one.
    EXPECT_EQ(dlg_->PopFirstSeek(), -1);
    // The rows are rebuilt from the seeks before they are counted, since PopFirstSeek is only
    // asked here for the ids.
    dlg_->RebuildRows();
    EXPECT_EQ(dlg_->List()->RowCount(), 0);
    EXPECT_EQ(dlg_->GetSelectedSeekId(), -1);
}

// Both texts are emptied first, so what is found afterwards can come only from the focus event.
TEST_F(SeekFormTest, LeavingAnEmptiedTimeFieldFillsItAndTheRating)
{
    Make();
    auto *minutes = dlg_->GetControlAs<CEditPane>(COnlineSeekChallengeDlg::kMinutes);
    minutes->SetText("");
    SetControlText(dlg_, COnlineSeekChallengeDlg::kRating, "");
    // The 0 says that the field has lost the focus; the minutes then become "0" and the rating is
    // written again from the ratings set in Make.
    dlg_->ReceiveEvent({UM_FOCUS, COnlineSeekChallengeDlg::kMinutes, 0});
    EXPECT_EQ(minutes->GetText(), "0");
    EXPECT_EQ(ControlText(dlg_, COnlineSeekChallengeDlg::kRating), "1540");
}

} // namespace
