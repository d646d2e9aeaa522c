// The login form and the login progress built from the game's layouts: the
// allowed-name alphabet and the password's stars, what each button reports
// and when, the status line that changes in place, Retry and Guest; the
// new-account form's own checks.

#include "online/lobby/LobbyText.h"
#include "online/lobby/LoginDlg.h"
#include "online/lobby/LoginStatusDlg.h"
#include "online/lobby/NewOnlineUserDlg.h"

#include "online/lobby/tests/LobbyData.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"

#include <gtest/gtest.h>

namespace {

class LoginDlgTest : public ::testing::Test {
protected:
    LoginDlgTest()
    {
        login_ = new CLoginDlg(data.Display(), data.parent);
        EXPECT_TRUE(login_->Create());
        data.Display()->AddPane(login_);
    }
    ~LoginDlgTest() override { delete login_; }
    CEditPane *Edit(int id) { return login_->GetControlAs<CEditPane>(id); }
    // Types the characters into a field, as the keyboard would.
    void Type(int id, const std::string &text)
    {
        data.Root()->SetFocus(Edit(id));
        for (char c : text)
            data.h.Char(static_cast<unsigned char>(c));
    }
    void Press(int id) { login_->ReceiveEvent({UM_COMMAND, id, 1}); }

    LobbyData data;
    CLoginDlg *login_ = nullptr;
};

TEST_F(LoginDlgTest, FieldsTakeOnlyTheAlphabetAndThePasswordShowsStars)
{
    ASSERT_NE(Edit(CLoginDlg::kName), nullptr);
    ASSERT_NE(Edit(CLoginDlg::kPassword), nullptr);
    const int beeps = data.h.Beeps();
    Type(CLoginDlg::kName, "Ann a.B_c-9!");
    EXPECT_EQ(Edit(CLoginDlg::kName)->GetText(), "AnnaB_c-9");
    EXPECT_EQ(data.h.Beeps() - beeps, 3) << "the blank, the full stop and '!' are refused";
    Type(CLoginDlg::kPassword, "s3cr.et");
    EXPECT_EQ(Edit(CLoginDlg::kPassword)->GetText(), "******");
    Press(CLoginDlg::kLogin);
    EXPECT_EQ(login_->Name(), "AnnaB_c-9");
    EXPECT_EQ(login_->Password(), "s3cret") << "the typed text, not the stars";
    EXPECT_EQ(data.Commands(CLoginDlg::kPaneId), (Values{CLoginDlg::kLogin}));
}

TEST_F(LoginDlgTest, ButtonsReportWhatThePlayerChose)
{
    struct Case {
        const char *name, *password;
        int button;
        Values posted;
    };
    const Case cases[] = {
        {"Anna", "pw", CLoginDlg::kLogin, {CLoginDlg::kLogin}},
        {"Anna", "", CLoginDlg::kLogin, {}},
        {"", "pw", CLoginDlg::kLogin, {}},
        {"", "", CLoginDlg::kNewAccount, {CLoginDlg::kNewAccount}},
        {"Anna", "pw", IDCANCEL, {IDCANCEL}},
    };
    for (const Case &c : cases) {
        Edit(CLoginDlg::kName)->SetText(c.name);
        Edit(CLoginDlg::kPassword)->SetText(c.password);
        Press(c.button);
        EXPECT_EQ(data.Commands(CLoginDlg::kPaneId), c.posted) << c.name << "/" << c.password << " " << c.button;
    }
    // Enter presses Login, the default.
    Edit(CLoginDlg::kName)->SetText("Anna");
    Edit(CLoginDlg::kPassword)->SetText("pw");
    Type(CLoginDlg::kPassword, "\r");
    data.h.Pump();
    EXPECT_EQ(data.Commands(CLoginDlg::kPaneId), (Values{CLoginDlg::kLogin}));
}

TEST_F(LoginDlgTest, ANameGivenMovesTheFocusToThePassword)
{
    CPane *before = data.Root()->FocusPane();
    login_->SetName("");
    EXPECT_EQ(data.Root()->FocusPane(), before);
    login_->SetName("Anna");
    EXPECT_EQ(Edit(CLoginDlg::kName)->GetText(), "Anna");
    EXPECT_EQ(data.Root()->FocusPane(), Edit(CLoginDlg::kPassword));
}

class LoginStatusDlgTest : public ::testing::Test {
protected:
    LoginStatusDlgTest()
    {
        status_ = new CLoginStatusDlg(data.Display(), data.parent);
        EXPECT_TRUE(status_->Create());
        data.Display()->AddPane(status_);
    }
    ~LoginStatusDlgTest() override { delete status_; }
    bool Shown(int id) { return status_->GetControl(id) && status_->GetControl(id)->IsVisible(); }

    LobbyData data;
    CLoginStatusDlg *status_ = nullptr;
};

TEST_F(LoginStatusDlgTest, TheStatusLineChangesInPlaceAndLinesGoBelowIt)
{
    status_->AddLine("Welcome");
    status_->SetStatusLine("Connecting");
    status_->SetStatusLine("Connecting . .");
    status_->AddLine("Logged in");
    status_->SetStatusLine("Connecting . . .");
    ASSERT_EQ(status_->List()->RowCount(), 3);
    EXPECT_EQ(status_->LineText(0), "Welcome");
    EXPECT_EQ(status_->LineText(1), "Connecting . . .");
    EXPECT_EQ(status_->LineText(2), "Logged in");
    EXPECT_EQ(status_->StatusRowId(), 28011);
    EXPECT_EQ(status_->List()->GetRow(0, 0)->Key(), 28010);
    // The message of the day is the server's: the lines have a bound, and
    // the status line stays.
    for (int i = 0; i < CLoginStatusDlg::kMaxLines + 30; ++i)
        status_->AddLine("news " + std::to_string(i));
    EXPECT_EQ(status_->List()->RowCount(), CLoginStatusDlg::kMaxLines);
    EXPECT_NE(status_->List()->FindRow(status_->StatusRowId()), nullptr);
    status_->SetStatusLine("still here");
    EXPECT_EQ(status_->LineText(0), "still here");
}

TEST_F(LoginStatusDlgTest, RetryShowsAfterAFailedLoginAndGuestHidesWhenPressed)
{
    EXPECT_FALSE(Shown(CLoginStatusDlg::kRetry));
    status_->ShowGuest(true);
    EXPECT_TRUE(Shown(CLoginStatusDlg::kGuest));
    status_->OnLoginFailed();
    EXPECT_TRUE(Shown(CLoginStatusDlg::kRetry));
    EXPECT_NE(status_->LineText(0).find("failed"), std::string::npos) << status_->LineText(0);

    status_->ReceiveEvent({UM_COMMAND, CLoginStatusDlg::kGuest, 1});
    EXPECT_FALSE(Shown(CLoginStatusDlg::kGuest)) << "hidden before the view reacts";
    status_->ReceiveEvent({UM_COMMAND, CLoginStatusDlg::kRetry, 1});
    status_->ReceiveEvent({UM_COMMAND, IDCANCEL, 1});
    status_->ReceiveEvent({UM_COMMAND, CLoginStatusDlg::kRetry, 0}); // a press, not a click
    EXPECT_EQ(data.Commands(CLoginStatusDlg::kPaneId),
              (Values{CLoginStatusDlg::kGuest, CLoginStatusDlg::kRetry, IDCANCEL}));
}

TEST(LoginLayouts, ALayoutWithoutItsRequiredControlIsRefused)
{
    PaneHarness h;
    h.Display()->AppIni()->LoadText(nullptr,
                                    "[NoList]\nW=200\nH=100\nControls=cancel\ncancel=Btn,IDCANCEL,10,10\n"
                                    "[Btn]\nType=Button\nW=40\nH=20\n",
                                    "Extra.ini", h.ResFolder().c_str(), 0);
    CLoginStatusDlg status(h.Display(), nullptr);
    EXPECT_FALSE(status.Create("NoList"));
    CLoginStatusDlg missing(h.Display(), nullptr);
    EXPECT_FALSE(missing.Create("NoSuchSection"));
    CLoginDlg login(h.Display(), nullptr);
    EXPECT_FALSE(login.Create("NoSuchSection"));
}

} // namespace

// The new-account form checks what it can before the view sees it: the
// first failing check alone is told, in a fixed order; an empty nickname
// makes Create do nothing at all.
TEST(NewAccountForm, TheFirstFailingCheckIsToldAndNothingIsPosted)
{
    struct Case {
        const char *what, *nickname, *password, *confirmation;
        int entry; // the box's string-table entry; 0: the form is posted
    };
    const Case cases[] = {
        {"a good form", "bruno", "secret7", "secret7", 0},
        {"no password", "bruno", "", "secret7", 370},
        {"no confirmation", "bruno", "secret7", "", 371},
        {"the two differ in case", "bruno", "Secret7", "secret7", 369},
        {"they differ, one too short", "bruno", "ab", "abc", 369},
        {"a nickname beginning with a digit", "7bruno", "secret7", "secret7", 384},
        {"with an underscore, before the lengths", "_b", "ab", "ab", 384},
        {"with a hyphen", "-bruno", "secret7", "secret7", 384},
        {"the short password before the short nickname", "br", "ab", "ab", 372},
        {"a short nickname", "br", "secret7", "secret7", 373},
        {"three characters each are enough", "bru", "abc", "abc", 0},
        {"no nickname: nothing at all", "", "ab", "abc", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LobbyData data;
        auto *form = new CNewOnlineUserDlg(data.Display(), data.parent);
        ASSERT_TRUE(form->Create("NewOnlineUserDlg", CNewOnlineUserDlg::kPaneId, data.App()));
        data.Display()->AddPane(form);
        for (auto [id, text] : {std::pair<int, const char *>{CNewOnlineUserDlg::kNickname, c.nickname},
                                {CNewOnlineUserDlg::kPassword, c.password},
                                {CNewOnlineUserDlg::kConfirmation, c.confirmation}})
            form->GetControlAs<CEditPane>(id)->SetText(text);
        form->ReceiveEvent({UM_COMMAND, CNewOnlineUserDlg::kCreate, 1});
        EXPECT_EQ(data.Commands(CNewOnlineUserDlg::kPaneId),
                  c.entry == 0 ? Values{CNewOnlineUserDlg::kCreate} : Values{});
        EXPECT_EQ(data.BoxText(), c.entry > 0 ? StringEntry(c.entry) : "");
        EXPECT_EQ(form->password, c.password) << "the typed text is read";
        delete form;
    }
}
