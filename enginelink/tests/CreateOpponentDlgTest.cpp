// The opponent editor over a small layout: stepping through the player's
// opponents, saving (the key without blanks, the question before a
// replace, a factory name refused), the range checks, deleting the last
// one, and the avatar cycle past the adventure's locked avatars.

#include "enginelink/CreateOpponentDlg.h"

#include "display/StringIds.h"
#include "enginelink/PersonalityList.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/Spin.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Layout places each of these ids in the dialog's INI text, and the tests then fetch the controls
// by id. An id the tests use has to stand in one of the two tables or in the fixed name, about and
// avatar keys.
const int kSpins[] = {26011, 26013, 26015, 26017, 26019, 26021, 26023, 26025,
                      26027, 26029, 26031, 26033, 26035, 26037, 26039, 26041};
// The tests send 26005 and 26006 to step the avatar back and forward, 26044 to save, 26045 to
// delete, and 26046 and 26047 to show the previous and the next opponent.
const int kButtons[] = {26005, 26006, 26044, 26045, 26046, 26047, 26048};

// Builds two strings side by side, because the Controls list has to stay on one line while every
// control it names also needs a key of its own. For id 26011 the list gains ",s26011" and the keys
// gain "s26011=Number,26011,10,100"; the next spin sits 30 lower, at 130.
std::string Layout()
{
    // Ends without a line feed on purpose: both loops go on appending to this Controls line, and
    // the return statement ends it.
    std::string s = "[COD]\nX=0\nY=0\nW=700\nH=700\n" + skin::FrameKeys() + "Controls=name,about,avatar";
    std::string keys = "name=Field,26001,10,40\nabout=Field,26003,10,70\navatar=Face,26004,300,40\n";
    int y = 100;
    for (int id : kSpins) {
        s += ",s" + std::to_string(id);
        keys += "s" + std::to_string(id) + "=Number," + std::to_string(id) + ",10," + std::to_string(y) + "\n";
        y += 30;
    }
    y = 100;
    for (int id : kButtons) {
        s += ",b" + std::to_string(id);
        keys += "b" + std::to_string(id) + "=Button," + std::to_string(id) + ",300," + std::to_string(y) + "\n";
        y += 30;
    }
    return s + "\n" + keys +
           "[Field]\nType=Edit\nW=200\nH=20\n[Number]\nType=Spin\nW=80\nH=20\n[EditTest]\nStyle=EditText\n" +
           "[Face]\nType=Button\nW=72\nH=72\n[Button]\nType=Button\n" + skin::ButtonKeys() +
           // The factory opponents and the avatars, as the application INI has them.
           "[Personalities]\nNames=Pip,Deep\nType=A,B,C,D,Adventure,Mine\n"
           "Pip=0,QUORLIX EL=28,Pip,Beginner,Avatar1,600,1\n"
           "Deep=3,QUORLIX EL=100,Deep Blue Sea,Strong,Avatar2,2500,0\n"
           "[Avatar]\nName=Avatar1,Avatar2,AvatarRed,Adv1,Adv2,Adv3,Adv4,Adv5,Adv6,Adv7,Adv8\n"
           "Avatar1=Interface\\Test.ini,Close\nAvatar2=Interface\\Test.ini,Close\nAvatarRed=Interface\\Test.ini,Close\n"
           "[AdvAvatars]\navatars=Adv1,Adv2,Adv3,Adv4,Adv5,Adv6,Adv7,Adv8\n"
           // The message box, whose text the tests read.
           "[MessageBox]\nW=420\nH=200\nControls=text,ok,yes,no\ntext=BoxText,5201,10,30\nok=Button,IDOK,10,150\n"
           "yes=Button,6,120,150\nno=Button,7,230,150\n[BoxText]\nType=Static\nW=400\nH=100\n";
}

// Holds the harness and the one dialog under test. A test opens the dialog, sends it commands,
// answers the message boxes that follow, and then checks the controls and the user INI.
class CreateOpponentDlgTest : public ::testing::Test {
protected:
    // The user text has to be in the options before the harness is built, so that opponents given
    // there are in the user INI by the time a dialog opens.
    explicit CreateOpponentDlgTest(const std::string &user = "") : h_(Options(user))
    {
        skin::WriteSheet(h_);
        h_.Display()->LoadStringTable(VC_SOURCE_DIR "/res");
    }
    ~CreateOpponentDlgTest() override
    {
        // Runs while the harness is still alive: h_ is a member and goes only after this body, so
        // the dialog is deleted before the display it was built on. Deleting a null dialog_ is
        // harmless when Open was never reached.
        h_.Root()->ShowMessageBox(nullptr, nullptr, nullptr, 0, -1);
        delete dialog_;
    }
    // Static because it runs in the constructor's initializer list, before h_ exists.
    static PaneHarness::Options Options(const std::string &user)
    {
        PaneHarness::Options o = skin::Options(Layout());
        o.userIni += user;
        return o;
    }
    // Call it once per test, before any helper that uses dialog_: the destructor deletes only the
    // dialog stored last.
    CCreateOpponentDlg *Open()
    {
        dialog_ = new CCreateOpponentDlg(h_.Display(), nullptr);
        EXPECT_EQ(dialog_->Create("COD", CCreateOpponentDlg::kDialogId, nullptr), 1);
        h_.Display()->AddPane(dialog_);
        h_.Pump();
        return dialog_;
    }
    CEditPane *Edit(int id) { return dialog_->GetControlAs<CEditPane>(id); }
    CSpin *Spin(int id) { return dialog_->GetControlAs<CSpin>(id); }
    // Hands the command straight to the dialog without going through a button, so no button's
    // state or position plays a part.
    void Command(int id) { dialog_->ReceiveEvent({UM_COMMAND, id, 1}); }
    // The text of the message box shown, which is then answered.
    std::string Answer(int button = IDOK)
    {
        // Pumped first so that a box the last command asked for can come up. With no box the
        // result is "", which fails a comparison with a real text instead of crashing.
        h_.Pump();
        auto *box = dynamic_cast<CMessageBox *>(h_.Root()->MessageBoxPane());
        auto *text = box ? box->GetControlAs<CDlgTextPane>(kMessageBoxTextId) : nullptr;
        // Copied before EndDialog, since the box and its text need not outlive the answer.
        const std::string out = text ? text->FullText() : "";
        if (box)
            box->EndDialog(button);
        // Pumped again so that what the answer sets off is done when the caller checks, such as
        // the next opponent being shown after a delete.
        h_.Pump();
        return out;
    }
    // A missing key and an empty one both read as "", so an empty Names means that no opponent is
    // stored.
    std::string UserValue(const char *key) { return h_.Display()->GetUserIni()->GetString("Personalities", key, ""); }

    PaneHarness h_;
    CCreateOpponentDlg *dialog_ = nullptr;
};

// Starts with two stored opponents of type 5, the type the editor itself writes on saving. Their
// KS=50 and CD=-20 are the values the stepping test looks for in the spins.
class WithOpponents : public CreateOpponentDlgTest {
protected:
    WithOpponents()
        : CreateOpponentDlgTest("[Personalities]\nNames=Ann,Bob\n"
                                "Ann=5,QUORLIX EL=40 KS=50,Ann,Careful,Avatar1,0,1\n"
                                "Bob=5,QUORLIX EL=60 CD=-20,Bob,Bold,Avatar2,0,1\n")
    {}
};

} // namespace

TEST_F(CreateOpponentDlgTest, ANewOpponentIsSavedUnderItsNameWithoutBlanksAndAReplaceIsAsked)
{
    Open();
    EXPECT_EQ(dialog_->IsNew(), 1);
    EXPECT_TRUE(Edit(26001)->ShowsPrompt()) << "\"Enter name\" is offered as a prompt";
    EXPECT_EQ(Edit(26001)->GetText(), "") << "a prompt is no name";
    EXPECT_EQ(dialog_->AvatarName(), "AvatarRed");
    EXPECT_EQ(dialog_->GetControlAs<CButton>(CCreateOpponentDlg::kDeleteId)->GetState(), CButton::kDisabled)
        << "nothing to delete yet";
    EXPECT_EQ(Spin(CCreateOpponentDlg::kStrengthId)->GetValue(), 100);
    EXPECT_EQ(Spin(CCreateOpponentDlg::kComputerQueenId)->Field()->GetText(), "9.0") << "piece values to one decimal";

    Edit(26001)->SetText("Deep Think");
    Edit(26003)->SetText("Plays to win");
    Spin(CCreateOpponentDlg::kStrengthId)->SetValue(70);
    Command(26044);
    EXPECT_EQ(Answer(), CDisplay::GetString(IDS_OPPONENT_SAVED));
    EXPECT_EQ(dialog_->IsNew(), 0);
    EXPECT_EQ(dialog_->GetControlAs<CButton>(CCreateOpponentDlg::kDeleteId)->GetState(), CButton::kUp);
    EXPECT_EQ(UserValue("Names"), "DeepThink");
    // Reads the user INI afresh, so the checks see what was written and not what the dialog
    // remembers. No factory INI is given, so Pip and Deep stay out of the count.
    CPersonalityList saved;
    saved.Reload(nullptr, h_.Display()->GetUserIni());
    ASSERT_NE(saved.FindByKey("DeepThink"), nullptr);
    EXPECT_EQ(saved.FindByKey("DeepThink")->GetName(), "Deep Think");
    EXPECT_EQ(saved.FindByKey("DeepThink")->type, 5);
    EXPECT_EQ(saved.FindByKey("DeepThink")->strength, 70);
    EXPECT_EQ(saved.FindByKey("DeepThink")->GetAvatar(), "AvatarRed");

    // The same name again: asked first, kept on No, replaced on Yes.
    Spin(CCreateOpponentDlg::kStrengthId)->SetValue(30);
    Command(26044);
    EXPECT_EQ(Answer(IDNO), CDisplay::GetString(IDS_OPPONENT_REPLACE));
    // The list is a snapshot; without another Reload it would still show the earlier strength
    // whatever Save had done.
    saved.Reload(nullptr, h_.Display()->GetUserIni());
    EXPECT_EQ(saved.FindByKey("DeepThink")->strength, 70);
    Command(26044);
    // Yes brings a second box, the saved notice, so two answers are needed here where No needed
    // one.
    EXPECT_EQ(Answer(IDYES), CDisplay::GetString(IDS_OPPONENT_REPLACE));
    EXPECT_EQ(Answer(), CDisplay::GetString(IDS_OPPONENT_SAVED));
    saved.Reload(nullptr, h_.Display()->GetUserIni());
    EXPECT_EQ(saved.GetCount(), 1);
    EXPECT_EQ(saved.FindByKey("DeepThink")->strength, 30);
}

TEST_F(CreateOpponentDlgTest, RefusalsKeepWhatWasTypedAndWriteNothing)
{
    Open();
    // This is the shown name of the factory entry whose key is "Deep", so the refusal goes by the
    // name and not by the key.
    Edit(26001)->SetText("Deep Blue Sea");
    Command(26044);
    EXPECT_EQ(Answer(), CDisplay::GetString(IDS_OPPONENT_FACTORYNAME)) << "a factory opponent's name";
    EXPECT_EQ(Edit(26001)->GetText(), "Deep Blue Sea");

    Edit(26001)->SetText("");
    Command(26044);
    EXPECT_EQ(Answer(), CDisplay::GetString(IDS_OPPONENT_NONAME)) << "no name";

    Edit(26001)->SetText("Rex");
    Spin(CCreateOpponentDlg::kPieceSquareId)->Field()->SetText("");
    Spin(CCreateOpponentDlg::kContemptId)->Field()->SetText("");
    // Both start at 1, a bound that none of the later checks expects, so 0 and 100 can only come
    // from Validate.
    double low = 1, high = 1;
    EXPECT_EQ(dialog_->Validate(&low, &high), 1) << "an empty MP or CD box reads -1, inside its range";
    Spin(CCreateOpponentDlg::kStrengthId)->Field()->SetText("");
    EXPECT_EQ(dialog_->Validate(&low, &high), 0) << "an empty EL box does not";
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);
    Command(26044);
    EXPECT_EQ(Answer(), "Strength must be a number from 0 to 100.") << "the field is named";

    // A number beyond its range typed, and Save clicked twice: refused
    // each time, naming the field, and left as the player typed it.
    CSpin *strength = Spin(CCreateOpponentDlg::kStrengthId);
    // The box is still empty from the check above, so the three digits typed make up its whole
    // text.
    h_.Click(strength->Field()->X() + 5, strength->Field()->Y() + 5);
    h_.Pump();
    for (char c : std::string("999"))
        strength->Field()->ReceiveEvent({WM_CHAR, c, 0});
    CPane *save = dialog_->GetControl(CCreateOpponentDlg::kSaveId);
    // The second press matters: had the first one cut 999 down to 100, the second would find a
    // valid number and save.
    for (int press = 1; press <= 2; ++press) {
        h_.Click(save->X() + 5, save->Y() + 5);
        EXPECT_EQ(Answer(), "Strength must be a number from 0 to 100.") << "Save " << press;
        EXPECT_EQ(strength->Field()->GetText(), "999") << "Save " << press;
    }
    EXPECT_EQ(UserValue("Names"), "") << "nothing was stored";
    Spin(CCreateOpponentDlg::kComputerQueenId)->Field()->SetText("1000");
    // Strength has to be valid again, or its refusal would be named instead of the queen's. 1000
    // is one past the queen's upper limit of 999.
    strength->SetValue(50);
    Command(26044);
    EXPECT_EQ(Answer(), "Queen to the computer must be a number from 0 to 999.");
    Spin(CCreateOpponentDlg::kComputerQueenId)->SetValue(9);

    Spin(CCreateOpponentDlg::kStrengthId)->SetValue(50);
    Spin(CCreateOpponentDlg::kOpponentPawnId)->Field()->SetText("");
    EXPECT_EQ(dialog_->Validate(&low, &high), 0) << "nor an empty piece value";
    EXPECT_EQ(high, 999);
    EXPECT_EQ(UserValue("Names"), "") << "nothing was written";

    // A typed name cannot break its INI entry.
    Edit(26001)->SetText("");
    // Sent as typed characters, because it is typing that drops them. A comma, for one, separates
    // the fields of a stored opponent.
    Edit(26001)->ReceiveEvent({WM_CHAR, 'A', 0});
    for (char c : std::string("\",;"))
        Edit(26001)->ReceiveEvent({WM_CHAR, c, 0});
    EXPECT_EQ(Edit(26001)->GetText(), "A");

    // The check looks at the characters and not at the value: "--" passes without a digit, while
    // "1.5" fails on its point.
    struct Case {
        const char *text;
        int number;
    } texts[] = {{"12", 1}, {"-3", 1}, {"--", 1}, {"", 0}, {"1.5", 0}, {"x1", 0}};
    for (const Case &c : texts)
        EXPECT_EQ(CCreateOpponentDlg::IsNumberText(c.text), c.number) << c.text;
}

TEST_F(WithOpponents, StepsThroughTheOpponentsAndDeletingTheLastLeavesANewOne)
{
    Open();
    EXPECT_EQ(dialog_->IsNew(), 0);
    EXPECT_EQ(Edit(26001)->GetText(), "Ann") << "the first of the player's opponents";
    EXPECT_EQ(Spin(26017)->GetValue(), 50);
    Command(26047);
    EXPECT_EQ(Edit(26001)->GetText(), "Bob");
    EXPECT_EQ(Spin(CCreateOpponentDlg::kContemptId)->GetValue(), -20);
    EXPECT_EQ(dialog_->AvatarName(), "Avatar2");
    Command(26047);
    EXPECT_EQ(Edit(26001)->GetText(), "Ann") << "round to the first";
    Command(26046);
    EXPECT_EQ(Edit(26001)->GetText(), "Bob") << "and back to the last";

    // Bob, the last in the list, is on show, so the next one after the delete is found by going
    // round to Ann.
    Command(26045);
    EXPECT_EQ(Answer(IDYES), CDisplay::GetString(IDS_OPPONENT_DELETE));
    EXPECT_EQ(Edit(26001)->GetText(), "Ann") << "the next one is shown";
    EXPECT_EQ(UserValue("Names"), "Ann");
    Command(26045);
    EXPECT_EQ(Answer(IDNO), CDisplay::GetString(IDS_OPPONENT_DELETE));
    EXPECT_EQ(UserValue("Names"), "Ann") << "No keeps it";
    Command(26045);
    Answer(IDYES);
    EXPECT_EQ(UserValue("Names"), "");
    EXPECT_EQ(dialog_->IsNew(), 1);
    // GetText gives "" for a prompt, so "Player" is real text here, unlike the name box of a
    // dialog opened with no opponents.
    EXPECT_EQ(Edit(26001)->GetText(), "Player") << "an empty new opponent";
    EXPECT_EQ(dialog_->GetControlAs<CButton>(CCreateOpponentDlg::kDeleteId)->GetState(), CButton::kDisabled);
    Command(26047);
    EXPECT_EQ(dialog_->IsNew(), 1) << "no opponents to step through";
}

// The order is Avatar1, Avatar2, AvatarRed, Adv1 to Adv8, then round again. Forward from AvatarRed
// passes the eight locked ones and wraps to Avatar1; backward from Avatar1 wraps to Adv8 and
// passes them again to AvatarRed.
TEST_F(CreateOpponentDlgTest, TheAvatarCycleSkipsTheLockedAdventureAvatars)
{
    Open();
    ASSERT_EQ(dialog_->AvatarName(), "AvatarRed");
    Command(26006);
    EXPECT_EQ(dialog_->AvatarName(), "Avatar1") << "forward past all eight locked ones to the first after";
    Command(26005);
    EXPECT_EQ(dialog_->AvatarName(), "AvatarRed") << "backward before the block";
    Command(26005);
    EXPECT_EQ(dialog_->AvatarName(), "Avatar2");

    // Finishing land 3 unlocks Adv3 alone, and the open dialog takes it into account at once.
    // Forward from AvatarRed now skips Adv1 and Adv2 and stops at Adv3.
    h_.Display()->GetUserIni()->SetValue("LandCompleted", "3", "1");
    dialog_->CycleAvatar(0);
    EXPECT_EQ(dialog_->AvatarName(), "AvatarRed");
    dialog_->CycleAvatar(0);
    EXPECT_EQ(dialog_->AvatarName(), "Adv3") << "the first finished land's avatar";
    dialog_->CycleAvatar(1);
    EXPECT_EQ(dialog_->AvatarName(), "AvatarRed") << "lands 2 and 1 unfinished: before the block";
}
