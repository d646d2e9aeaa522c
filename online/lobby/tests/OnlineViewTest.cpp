// The online screen against the development server over the loopback, on
// the game's own layouts: logins (guest, account, a new account), the
// lobby's lists and chat, games from a challenge, a seek and a challenge
// received, a challenge withdrawn, a game begun clear of the last one's
// boxes, takebacks, draws and mates, watching a game of others, the
// connection lost, adjourned games resumed (after a restart of the server
// too), updates downloaded, checked and handed to the patcher, and replies
// matched to their requests by tag. Buttons are clicked with the mouse
// where a player would click them; every wait is bounded.

#include "display/StringIds.h"
#include "online/lobby/OnlineGameView.h"

#include "online/lobby/LobbyController.h"
#include "online/lobby/LoginController.h"
#include "online/lobby/PatchUpdater.h"

#include "board/BoardControl.h"
#include "board/BoardControl2d.h"
#include "board/BoardEvent.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "board/tests/ShownPosition.h"
#include "display/StringTable.h"
#include "display/TextDX8.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/BadWordFilter.h"
#include "online/lobby/BuddyListDlg.h"
#include "online/lobby/ChatDialog.h"
#include "online/lobby/ChatScrollText.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/LoginDlg.h"
#include "online/lobby/LoginStatusDlg.h"
#include "online/lobby/NewOnlineUserDlg.h"
#include "online/lobby/OnlineChallengeDlg.h"
#include "online/lobby/OnlineChannelDlg.h"
#include "online/lobby/OnlineCreateChallengeDlg.h"
#include "online/lobby/OnlineGameListDlg.h"
#include "online/lobby/OnlinePlayerDlg.h"
#include "online/lobby/OnlineRespondChallengeDlg.h"
#include "online/lobby/OnlineSeekChallengeDlg.h"
#include "online/lobby/OnlineUserDlg.h"
#include "online/lobby/PatchControlDlg.h"
#include "online/lobby/PatchList.h"
#include "online/lobby/tests/LobbyData.h"
#include "online/protocol/HttpText.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineReceiver.h"
#include "online/protocol/OnlineSender.h"
#include "online/protocol/TcpSocket.h"
#include "platform/socket/Socket.h"
#include "tools/devserver/DevServer.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/PlayerDlg.h"
#include "views/dialogs/PGNFileDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char *kPatchApp = "ZAVoro";

std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool HasLine(const std::vector<std::string> &lines, const std::string &text)
{
    for (const std::string &l : lines)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

// Whether the lines hold the client's own request to adjourn its game
// ("R=A"; the server adjourns a game on a dropped line too, unasked).
bool AskedToAdjourn(const std::vector<std::string> &lines)
{
    static const std::regex request("(^|[ :])R=A( |\\r|\\n|$)");
    for (const std::string &l : lines)
        if (std::regex_search(l, request))
            return true;
    return false;
}

int CountLines(const std::vector<std::string> &lines, const std::string &text)
{
    int n = 0;
    for (const std::string &l : lines)
        n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

devserver::Options QuickServer()
{
    devserver::Options o;
    o.idleSeconds = 0;
    o.pbkdf2Iterations = 1000;
    o.botDelayMs = 5;
    o.botsTakeSeeks = true;
    o.recordLinesBytes = 4u << 20; // what the players sent, for LinesFrom
    return o;
}

// Board squares as the board reports them: row 0 is rank 8.
BoardEvent Drop(const char *from, const char *to)
{
    return BoardEvent::Move(kBoardPieceDropped, '8' - from[1], from[0] - 'a', '8' - to[1], to[0] - 'a');
}

// The online screen with the readers the tests look through: each part's
// windows and state under one name.
class TestedOnlineView : public COnlineGameView {
public:
    using COnlineGameView::COnlineGameView;
    CLoginDlg *LoginDialog() { return LoginPart().LoginDialog(); }
    CNewOnlineUserDlg *NewUserDialog() { return LoginPart().NewUserDialog(); }
    COnlineChannelDlg *ChannelDialog() { return Lobby().Windows().Channels(); }
    COnlineChallengeDlg *AdvertListDialog() { return Lobby().Windows().AdvertList(); }
    COnlineSeekChallengeDlg *SeekListDialog() { return Lobby().Windows().SeekList(); }
    COnlineGameListDlg *GameListDialog() { return Lobby().Windows().GameList(); }
    CBuddyListDlg *BuddyDialog() { return Lobby().Windows().Buddies(); }
    CAdjournedListDlg *AdjournedDialog() { return Lobby().Windows().Adjourned(); }
    COnlinePlayerDlg *OwnProfileDialog() { return Lobby().Windows().OwnProfile(); }
    COnlinePlayerDlg *OtherProfileDialog() { return Lobby().Windows().OtherProfile(); }
    COnlineRespondChallengeDlg *RespondDialog() { return Lobby().Windows().Respond(); }
    CPatchControlDlg *PatchDialog() { return Updater().Dialog(); }
    CTabbedDialog *OnlineTabs() { return Lobby().Windows().OnlineTabs(); }
    CTabbedDialog *PlayerInfo() { return Lobby().Windows().PlayerInfo(); }
    CPatchList &Patches() { return Updater().Patches(); }
    bool Login(bool asGuest, const std::string &name, const std::string &password)
    {
        return LoginPart().Login(asGuest, name, password);
    }
    bool WebRequestRunning() { return LoginPart().WebRequestRunning(); }
    bool SearchAdvertisements() { return Lobby().SearchAdvertisements(); }
    bool SendChat(const std::string &text) { return Lobby().SendChat(text); }
    bool CreatePlayerInfoDialog() { return Lobby().Windows().CreatePlayerInfoDialog(); }
    int ViewState() { return Session().State(); }
    bool IsGuest() { return Session().IsGuest(); }
    bool GuestLoginAllowed() { return Session().GuestAllowed(); }
    int CurrentGame() { return Game().CurrentGame(); }
    int Role() { return Game().Role(); }
    int TakebackPly() { return Game().TakebackPly(); }
    bool IsObserving() { return Game().IsObserving(); }
};

class OnlineView : public ::testing::Test {
protected:
    explicit OnlineView(devserver::Options options = QuickServer()) : server_(options)
    {
        folder_ = fs::path(data_.h.ResFolder()) / "program";
        fs::create_directories(folder_);
    }
    ~OnlineView() override
    {
        otto_.reset();
        CloseView();
        server_.Stop();
    }

    void SetUp() override
    {
        ASSERT_TRUE(server_.Start());
        CIniFile *app = data_.App();
        app->SetValue("MultiPlayer", "Server", "127.0.0.1");
        app->SetValue("MultiPlayer", "Port", std::to_string(server_.Port()).c_str());
        app->SetValue("MultiPlayer", "WebPort", std::to_string(server_.Port()).c_str());
    }

    // The screen, made as the main screen makes it, in the program folder
    // of the test.
    TestedOnlineView *Open()
    {
        view_ = new TestedOnlineView(data_.Display());
        view_->SetProgramFolder(folder_.string() + "/", "VornalChess");
        view_->SetParent(data_.parent);
        data_.Display()->AddPane(view_);
        EXPECT_EQ(view_->OnCreate(), 1);
        view_->SetPaneSize(1024, 768);
        return view_;
    }
    void CloseView()
    {
        if (!view_)
            return;
        data_.Display()->RemovePane(view_);
        delete view_;
        view_ = nullptr;
        data_.h.Pump();
    }

    // One frame, the test clock moved on by `ms` (more than a frame's time
    // where no frame in between matters, only what the view's timers do).
    void Step(unsigned ms = 10)
    {
        data_.h.Advance(ms);
        data_.h.Tick();
        data_.h.Pump();
    }
    // Frames until the condition holds; false after half a minute of real time (a ceiling for a loaded machine, never
    // reached when all is well).
    template <class F> bool WaitFor(F condition, int seconds = 30, unsigned stepMs = 10)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Step(stepMs);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // Frames for a while of real time (for what must not happen).
    void Idle(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // A click in the middle of a dialog's control.
    void Press(CDialog *dialog, int control)
    {
        ASSERT_NE(dialog, nullptr);
        CPane *pane = dialog->GetControl(control);
        ASSERT_NE(pane, nullptr) << "control " << control;
        ASSERT_TRUE(pane->IsVisible()) << "control " << control;
        const int x = pane->X() + pane->Width() / 2, y = pane->Y() + pane->Height() / 2;
        data_.h.MouseMove(x, y);
        data_.h.Click(x, y);
        data_.h.Pump();
    }
    void Type(CDialog *dialog, int control, const std::string &text)
    {
        auto *edit = dialog ? dialog->GetControlAs<CEditPane>(control) : nullptr;
        ASSERT_NE(edit, nullptr) << "edit " << control;
        edit->SetText(text.c_str());
    }
    void PressBox(int button)
    {
        auto *box = dynamic_cast<CDialog *>(data_.Root()->MessageBoxPane());
        ASSERT_NE(box, nullptr);
        Press(box, button);
    }
    void Menu(int command) { view_->OnMenuCommand(command); }
    bool MenuEnabled(int command)
    {
        CButton *item = view_->Menu() ? view_->Menu()->FindItem(command) : nullptr;
        return item && item->GetState() != CButton::kDisabled;
    }
    void Move(const char *from, const char *to)
    {
        view_->ReceiveEvent({UM_COMMAND, CTacticalView::kBoardId, intptr_t(Drop(from, to).Pack())});
        data_.h.Pump();
    }

    // A guest in the lobby, with the players listed.
    void LoginAsGuest()
    {
        Open();
        ASSERT_NE(view_->LoginStatusDialog(), nullptr);
        Press(view_->LoginStatusDialog(), CLoginStatusDlg::kGuest);
        ASSERT_TRUE(WaitFor([&] { return view_->LoginStage() == CLoginController::kInLobby; })) << "the lobby opened";
        ASSERT_TRUE(WaitFor([&] { return Listed("Rookie") && Listed(view_->UserName()); }));
    }
    void LoginAs(const std::string &name, const std::string &password)
    {
        Press(view_->LoginStatusDialog(), CLoginStatusDlg::kRetry);
        ASSERT_NE(view_->LoginDialog(), nullptr);
        Type(view_->LoginDialog(), CLoginDlg::kName, name);
        Type(view_->LoginDialog(), CLoginDlg::kPassword, password);
        Press(view_->LoginDialog(), CLoginDlg::kLogin);
    }
    // erin logs in on this screen and waits in the lobby; `drain` reads
    // another client's messages meanwhile.
    void ErinInTheLobby(const std::function<void()> &drain)
    {
        Open();
        LoginAs("erin", "erin-pw3");
        ASSERT_TRUE(WaitFor([&] {
            drain();
            return view_->LoginStage() == CLoginController::kInLobby;
        }));
    }
    // erin waits in the lobby with otto, a client of his own, logged in
    // beside her (`otto_`, whose messages `ottoDrain_` reads and lets go).
    void ErinAndOttoInTheLobby()
    {
        ASSERT_TRUE(server_.AddAccount("erin", "erin-pw3"));
        ASSERT_TRUE(server_.AddAccount("otto", "otto-pw"));
        otto_ = std::make_unique<COnlineConnection>("127.0.0.1", server_.Port());
        otto_->Sender().Login(false, "otto", "otto-pw");
        ottoDrain_ = DrainOf(*otto_);
        ASSERT_NO_FATAL_FAILURE(ErinInTheLobby(ottoDrain_));
    }
    // Reads what another client is sent, and lets it go.
    static std::function<void()> DrainOf(COnlineConnection &other)
    {
        return [&other] {
            other.Receiver().Poll();
            while (other.Receiver().PopMessage()) {
            }
        };
    }
    bool Listed(const std::string &name)
    {
        return view_->UserListDialog() && view_->UserListDialog()->KeyByName(name) != -1;
    }
    // The lines of a chat window.
    std::vector<std::string> ChatLines(int channel)
    {
        std::vector<std::string> out;
        CChatScrollText *window = view_->ChatDialog() ? view_->ChatDialog()->FindChatWindow(channel) : nullptr;
        for (int i = 0; window && i < window->LineCount(); ++i) {
            std::string text = window->Line(i).name;
            for (const std::string &part : window->Line(i).lines)
                text += (text.empty() || text.back() == ' ' ? "" : " ") + part;
            out.push_back(text);
        }
        return out;
    }
    std::string StatusLine()
    {
        CTextPane *line = view_->SidePanel() ? view_->SidePanel()->StatusLine(0) : nullptr;
        return line && line->TextElement() ? line->TextElement()->Text() : "";
    }
    int Channel(const std::string &name)
    {
        return view_->ChannelDialog() ? view_->ChannelDialog()->Table().FindChannelId(name) : -1;
    }

    // The user challenges Rookie as white from the players' list; the game
    // has started when this returns.
    void ChallengeRookieAsWhite()
    {
        view_->UserListDialog()->SelectByName("Rookie");
        Press(view_->UserListDialog(), COnlineUserDlg::kChallenge);
        COnlineCreateChallengeDlg *form = view_->ChallengeFormDialog();
        ASSERT_NE(form, nullptr);
        form->GetControlAs<CComboBox>(COnlineCreateChallengeDlg::kColour)
            ->SetSelectedKey(COnlineCreateChallengeDlg::kWhite);
        Press(form, COnlineCreateChallengeDlg::kSend);
        ASSERT_TRUE(WaitFor([&] { return view_->IsPlaying(); })) << "Rookie took the challenge";
    }

    // Another player's client challenges the user to a game (unrated
    // unless said, 5 minutes and 3 seconds unless `minutes` says otherwise)
    // in which the user plays White (unless `userWhite` is false), and the
    // user accepts from the respond window (`asked` looks at it first);
    // `drain` reads that client's messages while the test waits.
    void ChallengedBy(COnlineConnection &other, const std::function<void()> &drain, bool rated = false, int minutes = 5,
                      const std::function<void(COnlineRespondChallengeDlg &)> &asked = {}, bool userWhite = true)
    {
        Challenge c;
        c.cid = 1;
        c.uname_opponent = view_->UserName();
        c.variant = V_Standard;
        c.tcontrol = {minutes * 6000, minutes == 5 ? 300 : 0};
        c.mrig = userWhite ? MRIG_WillBeBlack : MRIG_WillBeWhite;
        c.cmask = rated ? CM_Rated : CM_Unrated;
        c.rtype = rated ? RT_Standard : RT_Unrated;
        other.Sender().SendChallenge(c, "");
        ASSERT_TRUE(WaitFor([&] {
            drain();
            return view_->RespondDialog() != nullptr;
        })) << "the challenge";
        if (asked)
            asked(*view_->RespondDialog());
        Press(view_->RespondDialog(), COnlineRespondChallengeDlg::kAccept);
        ASSERT_TRUE(WaitFor([&] {
            drain();
            return view_->IsPlaying();
        }));
    }

    // The user's adjourned games, opened from the player information: the
    // one game `gid` is listed.
    void OpenAdjournedList(int gid, const std::function<void()> &drain, CAdjournedListDlg **list)
    {
        ASSERT_TRUE(view_->CreatePlayerInfoDialog());
        *list = view_->AdjournedDialog();
        ASSERT_NE(*list, nullptr);
        ASSERT_TRUE(WaitFor([&] {
            drain();
            return (*list)->Games().size() == 1;
        })) << "the adjourned game is listed";
        EXPECT_EQ((*list)->Games()[0].gid, gid);
    }

    LobbyData data_;
    devserver::DevServer server_;
    fs::path folder_;
    TestedOnlineView *view_ = nullptr;
    std::unique_ptr<COnlineConnection> otto_;
    std::function<void()> ottoDrain_;
};

// ---- logins --------------------------------------------------------------------------------------------------

TEST_F(OnlineView, AGuestReachesTheLobbyWithThePlayersChannelsAndChat)
{
    Open();
    CLoginStatusDlg *status = view_->LoginStatusDialog();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->LineText(0), StringEntry(IDS_ONLINE_WELCOME));
    EXPECT_EQ(view_->ViewState(), kViewOffline);

    Press(status, CLoginStatusDlg::kGuest);
    EXPECT_EQ(view_->ViewState(), kViewLoginSent);
    ASSERT_TRUE(WaitFor(
        [&] { return view_->ViewState() == kViewOperational && view_->LoginStage() == CLoginController::kInLobby; }));
    EXPECT_EQ(view_->LoginStatusDialog(), nullptr) << "the status window goes when the lobby opens";
    EXPECT_TRUE(view_->IsGuest());
    EXPECT_EQ(view_->UserName().compare(0, 6, "guest-"), 0) << view_->UserName();
    EXPECT_TRUE(HasLine(server_.OnlineNicks(), view_->UserName()));

    ASSERT_NE(view_->OnlineTabs(), nullptr);
    EXPECT_EQ(view_->OnlineTabs()->TabCount(), 4);
    EXPECT_NE(view_->MoveList(), nullptr);
    EXPECT_NE(view_->CapturedView(), nullptr);
    EXPECT_NE(view_->PlayerPanel1(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Listed("Rookie") && Listed("Chatty") && Listed(view_->UserName()); }));
    EXPECT_EQ(view_->UserListDialog()->OwnKey(), view_->UserListDialog()->KeyByName(view_->UserName()));
    EXPECT_NE(Channel("common"), -1);
    EXPECT_EQ(view_->ChatDialog()->CurrentWindowId(), Channel("common"));
    // No game yet: the game commands stay disabled.
    for (int command : {6008, 6007, 6006, 6030})
        EXPECT_FALSE(MenuEnabled(command)) << command;
    EXPECT_TRUE(MenuEnabled(6038));
    EXPECT_TRUE(MenuEnabled(6026));
    EXPECT_TRUE(MenuEnabled(6029));
}

TEST_F(OnlineView, AnAccountLogsInAndAWrongPasswordIsToldAndMayBeTriedAgain)
{
    ASSERT_TRUE(server_.AddAccount("alice", "wonder1"));
    data_.User()->SetValue("OnlineGameView", "LogToFile", "1");
    Open();
    LoginAs("alice", "bad-guess-9");
    CLoginStatusDlg *status = view_->LoginStatusDialog();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        for (int i = 0; i < 20; ++i)
            if (status->LineText(i) == StringEntry(IDS_ONLINE_LOGINFAILEDHELP))
                return true;
        return false;
    })) << "the failure is told in the status window";
    bool reason = false;
    for (int i = 0; i < 20; ++i)
        reason = reason || status->LineText(i) == "Password incorrect";
    EXPECT_TRUE(reason) << "the server's reason, without the wire's colon";
    EXPECT_EQ(view_->ViewState(), kViewLoginSent);
    EXPECT_TRUE(status->GetControl(CLoginStatusDlg::kRetry)->IsVisible());
    EXPECT_NE(StatusLine().find(StringEntry(IDS_ONLINE_LOGINFAILED)), std::string::npos);

    LoginAs("alice", "wonder1");
    ASSERT_TRUE(WaitFor([&] { return view_->LoginStage() == CLoginController::kInLobby; }));
    EXPECT_FALSE(view_->IsGuest());
    EXPECT_EQ(view_->UserName(), "alice");
    EXPECT_EQ(StatusLine().find(StringEntry(IDS_ONLINE_LOGINFAILED)), std::string::npos)
        << "the good login clears the failure: " << StatusLine();
    EXPECT_STREQ(data_.User()->GetString("User", "MultiName", ""), "alice") << "kept for the next login";
    ASSERT_TRUE(WaitFor([&] { return Listed("alice"); }));
    CloseView();
    // The password is in no log, no settings file, nothing the game wrote.
    const std::string onlineLog = ReadAll(folder_ / "mp.log");
    EXPECT_NE(onlineLog.find("alice"), std::string::npos) << "the online log was written";
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(data_.h.ResFolder())) {
        if (!entry.is_regular_file() || fs::is_symlink(entry.path()))
            continue;
        const std::string text = ReadAll(entry.path());
        EXPECT_EQ(text.find("wonder1"), std::string::npos) << entry.path();
        EXPECT_EQ(text.find("bad-guess-9"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(data_.h.Log().find("wonder1"), std::string::npos);
}

TEST_F(OnlineView, ALoginWithoutANameOrPasswordIsRefusedBeforeAnythingIsSent)
{
    Open();
    LoginAs("alice", "");
    EXPECT_NE(view_->LoginDialog(), nullptr) << "the form waits for the password";
    EXPECT_EQ(view_->ViewState(), kViewOffline);
    EXPECT_FALSE(view_->Login(false, "", "pw"));
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_NAMEANDPASSWORD));
    EXPECT_EQ(view_->ViewState(), kViewOffline);
    EXPECT_EQ(view_->Connection(), nullptr) << "not even connected";
}

TEST_F(OnlineView, ANewAccountIsMadeOnTheWebSideAndThenLogsIn)
{
    Open();
    Press(view_->LoginStatusDialog(), CLoginStatusDlg::kRetry);
    Press(view_->LoginDialog(), CLoginDlg::kNewAccount);
    CNewOnlineUserDlg *form = view_->NewUserDialog();
    ASSERT_NE(form, nullptr);
    Type(form, CNewOnlineUserDlg::kNickname, "bruno");
    Type(form, CNewOnlineUserDlg::kPassword, "secret7");
    Type(form, CNewOnlineUserDlg::kConfirmation, "secret7");
    Type(form, CNewOnlineUserDlg::kFirstName, "Bruno");
    Type(form, CNewOnlineUserDlg::kLastName, "Keller");
    Type(form, CNewOnlineUserDlg::kEmail, "bruno@example.org");
    Type(form, CNewOnlineUserDlg::kDescription, "Likes the Caro-Kann.");
    Press(form, CNewOnlineUserDlg::kCreate);
    ASSERT_TRUE(WaitFor([&] { return !data_.BoxText().empty(); }));
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_ACCOUNTREADY));
    EXPECT_TRUE(server_.CheckPassword("bruno", "secret7"));

    PressBox(IDOK);
    ASSERT_NE(view_->LoginDialog(), nullptr) << "back to the login with the new name";
    Type(view_->LoginDialog(), CLoginDlg::kName, "bruno");
    Type(view_->LoginDialog(), CLoginDlg::kPassword, "secret7");
    Press(view_->LoginDialog(), CLoginDlg::kLogin);
    ASSERT_TRUE(WaitFor([&] { return view_->LoginStage() == CLoginController::kInLobby; }));
    EXPECT_EQ(view_->UserName(), "bruno");
}

TEST_F(OnlineView, AccountNamesOfGuestsOrWithListedWordsAreRefusedWithoutAskingTheServer)
{
    Open();
    Press(view_->LoginStatusDialog(), CLoginStatusDlg::kRetry);
    Press(view_->LoginDialog(), CLoginDlg::kNewAccount);
    CNewOnlineUserDlg *form = view_->NewUserDialog();
    ASSERT_NE(form, nullptr);
    CBadWordFilter filter(data_.Display());
    ASSERT_FALSE(filter.Words().empty());
    for (const std::string &name : {std::string("guest77"), "x" + filter.Words().front()}) {
        SCOPED_TRACE(name);
        Type(form, CNewOnlineUserDlg::kNickname, name);
        Type(form, CNewOnlineUserDlg::kPassword, "secret7");
        Type(form, CNewOnlineUserDlg::kConfirmation, "secret7");
        Type(form, CNewOnlineUserDlg::kEmail, "a@example.org");
        Press(form, CNewOnlineUserDlg::kCreate);
        EXPECT_EQ(data_.BoxText().find(StringEntry(IDS_ONLINE_ACCOUNTFAILED)), 0u) << data_.BoxText();
        PressBox(IDOK);
        EXPECT_FALSE(server_.CheckPassword(name, "secret7"));
    }
    EXPECT_FALSE(HasLine(
        [&] {
            std::vector<std::string> paths;
            for (const devserver::HttpRecord &r : server_.HttpRequests())
                paths.push_back(r.path);
            return paths;
        }(),
        "account"));
}

// The own profile page's Save posts the e-mail, the avatar and the text to
// the web side with the password of the login given as the new one, so it
// stays; an emptied e-mail goes as a single space.
TEST_F(OnlineView, TheOwnProfileIsSavedOnTheWebSideAndThePasswordStays)
{
    ASSERT_TRUE(server_.AddAccount("dora", "dora-pw5"));
    Open();
    LoginAs("dora", "dora-pw5");
    ASSERT_TRUE(WaitFor([&] { return view_->LoginStage() == CLoginController::kInLobby; }));
    Menu(6032);
    COnlinePlayerDlg *page = view_->OwnProfileDialog();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return HasLine(server_.LinesFrom("dora"), "edl"); }));
    Idle(200); // the profile's reply fills the page first
    Type(page, COnlinePlayerDlg::kEmail, "");
    Type(page, COnlinePlayerDlg::kProfile, "Plays the Dutch.");
    view_->ReceiveEvent({UM_COMMAND, COnlineGameView::kOwnProfileId, COnlinePlayerDlg::kSave});
    ASSERT_TRUE(WaitFor([&] { return !data_.BoxText().empty(); }));
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_PROFILESAVED));
    PressBox(IDOK);

    std::string body;
    for (const devserver::HttpRecord &r : server_.HttpRequests())
        if (r.path == "/edituser.php")
            body = r.body;
    EXPECT_NE(body.find("NICKNAME=dora&"), std::string::npos) << body;
    EXPECT_NE(body.find("EMAIL=+"), std::string::npos) << body;
    EXPECT_NE(body.find("DESCRIPTION=Plays+the+Dutch"), std::string::npos) << body;
    EXPECT_NE(body.find("AVATAR=Avatar"), std::string::npos) << body;
    EXPECT_TRUE(server_.CheckPassword("dora", "dora-pw5"));

    // A refused change is told with the server's reason.
    server_.SetOptions([](devserver::Options &o) { o.cutHttpBodyAt = 0; });
    view_->ReceiveEvent({UM_COMMAND, COnlineGameView::kOwnProfileId, COnlinePlayerDlg::kSave});
    ASSERT_TRUE(WaitFor([&] { return !data_.BoxText().empty(); }));
    EXPECT_EQ(data_.BoxText().find(StringEntry(IDS_ONLINE_PROFILENOTSAVED)), 0u) << data_.BoxText();
}

// An account server that takes the form and never answers: the window goes
// on drawing while the form is on its way, the silence is told as a
// time-out, and Cancel drops a form still waiting without a word.
TEST_F(OnlineView, AStalledAccountServerFreezesNothingAndIsToldAsATimeOut)
{
    Open();
    Press(view_->LoginStatusDialog(), CLoginStatusDlg::kRetry);
    Press(view_->LoginDialog(), CLoginDlg::kNewAccount);
    CNewOnlineUserDlg *form = view_->NewUserDialog();
    ASSERT_NE(form, nullptr);
    Type(form, CNewOnlineUserDlg::kNickname, "bruno");
    Type(form, CNewOnlineUserDlg::kPassword, "secret7");
    Type(form, CNewOnlineUserDlg::kConfirmation, "secret7");
    Type(form, CNewOnlineUserDlg::kEmail, "bruno@example.org");
    const int silent = platform::TcpListen("127.0.0.1", 0); // connections wait in its backlog, unanswered
    ASSERT_GE(silent, 0);
    SetWebServerPort(platform::LocalPort(silent));
    CTcpSocket::SetTimeouts(2000, 400, 2000);

    const auto start = std::chrono::steady_clock::now();
    Press(form, CNewOnlineUserDlg::kCreate);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "the press waited";
    EXPECT_TRUE(view_->WebRequestRunning());
    // The form says it waits, and Create sends nothing more meanwhile.
    auto *create = form->GetControlAs<CButton>(CNewOnlineUserDlg::kCreate);
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->IsDisabled());
    EXPECT_EQ(ControlText(form, CNewOnlineUserDlg::kStatus), StringEntry(IDS_ONLINE_CREATINGACCOUNT));
    ASSERT_TRUE(WaitFor([&] { return !data_.BoxText().empty(); }));
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_ACCOUNTFAILED) + "\nTimed out\n");
    EXPECT_FALSE(create->IsDisabled()) << "the answer came";
    EXPECT_EQ(ControlText(form, CNewOnlineUserDlg::kStatus), "");
    PressBox(IDOK);

    Press(form, CNewOnlineUserDlg::kCreate);
    EXPECT_TRUE(view_->WebRequestRunning());
    form->ReceiveEvent({UM_COMMAND, IDCANCEL, 1});
    data_.h.Pump();
    EXPECT_FALSE(view_->WebRequestRunning());
    Idle(600);
    EXPECT_EQ(data_.BoxText(), "");
    EXPECT_FALSE(server_.CheckPassword("bruno", "secret7"));
    CTcpSocket::SetTimeouts(10000, 15000, 5000);
    SetWebServerPort(server_.Port());
    platform::SocketClose(silent);
}

// The tick count wraps a little after the view opens: the login dots,
// the list refresh and the connection check go on.
TEST_F(OnlineView, TimersGoOnWhenTheTickCountWraps)
{
    data_.h.SetTime(0xFFFFFFFFu - 5000);
    LoginAsGuest();
    const std::string nick = view_->UserName();
    const int searches = CountLines(server_.LinesFrom(nick), "MI=\"os\"");
    EXPECT_EQ(searches, 1);
    // The first refresh comes 15 s after the lobby opened, past the wrap;
    // the clock goes there a quarter of a second a frame.
    for (int i = 0; i < 58; ++i)
        Step(250);
    ASSERT_LT(data_.h.Now(), 0x80000000u) << "the clock has wrapped";
    EXPECT_EQ(CountLines(server_.LinesFrom(nick), "MI=\"os\""), searches) << "not before its time";
    EXPECT_TRUE(WaitFor([&] { return CountLines(server_.LinesFrom(nick), "MI=\"os\"") > searches; }))
        << "the players were searched again";
    // The connection check goes on as well: a lost connection is noticed.
    ASSERT_TRUE(server_.Drop(nick));
    EXPECT_TRUE(WaitFor([&] { return data_.BoxText() == StringEntry(IDS_ONLINE_CONNECTIONLOST); }, 30, 100));
}

// ---- the lobby -----------------------------------------------------------------------------------------------

TEST_F(OnlineView, ChatGoesToTheChannelAndToAPickedPlayerAndListedWordsStayHere)
{
    LoginAsGuest();
    const std::string nick = view_->UserName();
    CChatDialog *chat = view_->ChatDialog();
    ASSERT_NE(chat, nullptr);

    Type(chat, CChatDialog::kInput, "Good evening, everybody");
    Press(chat, CChatDialog::kSend);
    EXPECT_TRUE(WaitFor([&] { return HasLine(server_.LinesFrom(nick), "privmsg #common :Good evening, everybody"); }));
    EXPECT_TRUE(HasLine(ChatLines(Channel("common")), nick + ": Good evening, everybody"));

    // Chat travels in UTF-8: a line typed in the game's 8-bit text goes out
    // in UTF-8, and received bytes that are no UTF-8 show as U+FFFD.
    Type(chat, CChatDialog::kInput, "caf\xE9 \xC3\xA9t\xC3\xA9");
    Press(chat, CChatDialog::kSend);
    EXPECT_TRUE(
        WaitFor([&] { return HasLine(server_.LinesFrom(nick), "privmsg #common :caf\xC3\xA9 \xC3\xA9t\xC3\xA9"); }));
    ASSERT_TRUE(server_.Inject(nick, ":Chatty!u@x PRIVMSG #common :bad \xFF\xC3 bytes\r\n"));
    EXPECT_TRUE(
        WaitFor([&] { return HasLine(ChatLines(Channel("common")), "Chatty: bad \xEF\xBF\xBD\xEF\xBF\xBD bytes"); }));

    CBadWordFilter filter(data_.Display());
    const std::string rude = "you " + filter.Words().front();
    Type(chat, CChatDialog::kInput, rude);
    Press(chat, CChatDialog::kSend);
    Idle(200);
    EXPECT_FALSE(HasLine(server_.LinesFrom(nick), rude)) << "a line with a listed word is never sent";

    // A picked player gets the line privately; Chatty answers it.
    view_->UserListDialog()->SelectByName("Chatty");
    Type(chat, CChatDialog::kInput, "hello Chatty");
    Press(chat, CChatDialog::kSend);
    EXPECT_TRUE(WaitFor([&] { return HasLine(server_.LinesFrom(nick), "privmsg Chatty :hello Chatty"); }));
    EXPECT_TRUE(WaitFor([&] { return HasLine(ChatLines(view_->ChatDialog()->CurrentWindowId()), "Chatty: You said"); }))
        << "the private answer, where the user looks";
    EXPECT_EQ(Channel("Chatty"), -1) << "a private line makes no channel";
    EXPECT_EQ(Channel(nick), -1);
}

// Each received message by its code, the type of its record and its tag,
// to what it does: replies meet their requests by their exact tags, so no
// player's name can pass for one (a profile asked of a player named "edl"
// opens in the profile window and leaves the user's ratings alone).
TEST_F(OnlineView, DispatchByCodeRecordAndTag)
{
    LoginAsGuest();
    const std::string nick = view_->UserName();
    auto profile = [](int rating) {
        auto *p = new UserExtendedData;
        p->rtypes[0] = RT_Standard;
        p->ratings[0] = rating;
        p->pprofile = "I play the Dutch.";
        return p;
    };
    auto response = [](int kind) {
        auto *r = new ActionResponse;
        r->response = kind;
        return r;
    };
    auto withdrawn = [&](int cid, const char *challenger) {
        auto *r = response(RESPONSE_CancelChallenge);
        r->cid = cid;
        r->uname = challenger;
        return r;
    };
    auto user = [](int uid, const char *name) {
        auto *u = new UserData;
        u->uid = uid;
        u->uname = name;
        u->online = true;
        return u;
    };
    auto chat = [](const char *from, const std::string &to, const char *text) {
        auto *c = new ChatMessage;
        c->from = from;
        c->to = to;
        c->msg = text;
        return c;
    };
    auto challenge = [](const char *from) {
        auto *c = new Challenge;
        c->cid = 41;
        c->uname = from;
        c->uname_opponent = "someone else";
        c->variant = V_Standard;
        c->tcontrol = {30000, 300};
        return c;
    };
    auto ended = [] { return new GameData; };
    auto lastAdvert = [] { return new Advertisement; };
    const int ratingBefore = view_->Ratings()[1];
    ASSERT_TRUE(view_->SearchGames(COnlineGameView::kPlayingGames));
    ASSERT_TRUE(view_->SearchAdvertisements());

    struct Row {
        const char *what;
        int code;
        std::function<Aggregate *()> record; // null: none
        const char *tag;
        int nbr;
        std::function<bool()> effect;
    };
    const Row rows[] = {
        {"takeback asked", Message::TakebackRequest, nullptr, "", 7,
         [&] { return data_.BoxText() == StringEntry(IDS_ONLINE_TAKEBACKQUESTION) && view_->TakebackPly() == 7; }},
        {"draw offered", Message::DrawOffer, nullptr, "", 0,
         [&] { return data_.BoxText() == StringEntry(IDS_ONLINE_DRAWQUESTION); }},
        {"own profile", Message::SearchResult, [&] { return profile(2345); }, "edl", 0,
         [&] { return view_->Ratings()[1] == 2345 && !view_->OtherProfileDialog(); }},
        {"a longer tag is another tag", Message::SearchResult, [&] { return profile(1111); }, "edlx", 0,
         [&] { return view_->Ratings()[1] == 2345 && !view_->OtherProfileDialog(); }},
        {"the profile of a player named edl", Message::SearchResult, [&] { return profile(1999); }, "u:edl", 0,
         [&] { return view_->OtherProfileDialog() && view_->Ratings()[1] == 2345; }},
        {"a refused acceptance", Message::Response, [&] { return response(RESPONSE_Unspecified); }, "ChalAcc", 0,
         [&] { return data_.BoxText() == StringEntry(IDS_ONLINE_DECLINED); }},
        {"the same tag in other letters", Message::Response, [&] { return response(RESPONSE_Unspecified); }, "chalacc",
         0, [&] { return data_.BoxText().empty(); }},
        {"end of the running games", Message::SearchResult, ended, "PL", 0,
         [&] { return !view_->SearchPending(COnlineGameView::kPlayingPending); }},
        {"end of the adverts", Message::SearchResult, lastAdvert, "", 0,
         [&] { return !view_->SearchPending(COnlineGameView::kAdvertsPending); }},
        {"a player found", Message::SearchResult, [&] { return user(777, "zed"); }, "os", 0,
         [&] { return Listed("zed"); }},
        {"a player of another search", Message::SearchResult, [&] { return user(778, "yann"); }, "bs", 0,
         [&] { return !Listed("yann"); }},
        {"a line in a channel", Message::AsyncNotification, [&] { return chat("zed", "#blitz", "anyone?"); }, "", 0,
         [&] { return Channel("blitz") != -1 && HasLine(ChatLines(Channel("blitz")), "anyone?"); }},
        {"a private line", Message::AsyncNotification, [&] { return chat("zed", nick, "psst"); }, "", 0,
         [&] { return Channel("zed") == -1 && HasLine(ChatLines(view_->ChatDialog()->CurrentWindowId()), "psst"); }},
        {"a challenge", Message::AsyncNotification, [&] { return challenge("zed"); }, "", 0,
         [&] { return view_->RespondDialog() && view_->RespondDialog()->Challenger() == "zed"; }},
        {"another challenge withdrawn", Message::Response, [&] { return withdrawn(42, "zed"); }, "", 0,
         [&] {
             return view_->RespondDialog() &&
                    StatusLine().find(StringEntry(IDS_ONLINE_CHALLENGEWITHDRAWN)) == std::string::npos;
         }},
        {"another player's challenge withdrawn", Message::Response, [&] { return withdrawn(41, "yann"); }, "", 0,
         [&] { return view_->RespondDialog() != nullptr; }},
        {"the challenge shown withdrawn", Message::Response, [&] { return withdrawn(41, "zed"); }, "", 0,
         [&] {
             return !view_->RespondDialog() &&
                    StatusLine() == nick + " : " + StringEntry(IDS_ONLINE_CHALLENGEWITHDRAWN);
         }},
        {"a failed login", Message::Error, nullptr, "", 0,
         [&] { return StatusLine() == nick + " : " + StringEntry(IDS_ONLINE_LOGINFAILED); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<Aggregate> record(row.record ? row.record() : nullptr);
        Message m;
        m.message_code = row.code;
        m.MessageId = row.tag;
        m.nbr = row.nbr;
        m.message_data = record.get();
        if (row.code == Message::Error)
            m.ErrorCode = ErrorLoginFailed;
        EXPECT_EQ(view_->Dispatch(m), record != nullptr);
        data_.h.Pump();
        EXPECT_TRUE(row.effect());
        if (!data_.BoxText().empty())
            PressBox(data_.BoxText() == StringEntry(IDS_ONLINE_DECLINED) ? IDOK : IDNO);
    }
    EXPECT_NE(view_->Ratings()[1], ratingBefore);
}

// The commands of the dialogs and the menu, for a guest and for a player
// with an account, each in the lobby and in a game: what reaches the server
// and what the dialogs show.
enum Context : int { kGuestIdle = 1, kGuestPlaying = 2, kMemberIdle = 4, kMemberPlaying = 8 };
constexpr int kAll = kGuestIdle | kGuestPlaying | kMemberIdle | kMemberPlaying;
constexpr int kPlaying = kGuestPlaying | kMemberPlaying;
constexpr int kMember = kMemberIdle | kMemberPlaying;

devserver::Options NoSeekTaking()
{
    devserver::Options o = QuickServer();
    o.botsTakeSeeks = false;
    return o;
}

class OnlineCommands : public OnlineView, public ::testing::WithParamInterface<int> {
protected:
    OnlineCommands() : OnlineView(NoSeekTaking()) {}
};

TEST_P(OnlineCommands, EachCommandDoesWhatItsTableSays)
{
    const int context = GetParam();
    const bool guest = context & (kGuestIdle | kGuestPlaying), playing = context & kPlaying;
    if (guest) {
        LoginAsGuest();
    } else {
        ASSERT_TRUE(server_.AddAccount("carla", "carla-pw7"));
        Open();
        LoginAs("carla", "carla-pw7");
        ASSERT_TRUE(WaitFor(
            [&] { return view_->LoginStage() == CLoginController::kInLobby && Listed("Rookie") && Listed("carla"); }));
    }
    server_.SetBotAcceptsDraws(false);
    if (playing)
        ChallengeRookieAsWhite();
    const std::string nick = view_->UserName();
    ASSERT_TRUE(WaitFor([&] { return !view_->SearchPending(COnlineGameView::kPlayingPending); }));

    constexpr int kMenu = 0;
    struct Row {
        const char *what;
        int sender; // 0: the menu
        intptr_t value;
        int contexts;                // where the line is expected; elsewhere it must not come
        const char *line;            // a piece of the line the server receives ("": none)
        std::function<bool()> state; // what the screen shows afterwards
    };
    auto noBox = [&] { return data_.BoxText().empty(); };
    auto refused = [&](int allowed) {
        return [&, allowed] {
            return (context & allowed) ? data_.BoxText().empty()
                                       : data_.BoxText() == StringEntry(IDS_ONLINE_GUESTSCANNOT);
        };
    };
    const Row rows[] = {
        {"offer a draw", kMenu, 6007, kPlaying, ":G R ", noBox},
        {"ask for a takeback at the start", kMenu, 6006, 0, ":G R ",
         // A guest's game is unrated; an account plays Rookie rated, without takebacks.
         [&] { return MenuEnabled(6006) == (playing && guest); }},
        {"add a buddy", COnlineGameView::kUserListId, COnlineUserDlg::kAddBuddy, kMember, ":B A UN=\"Rookie\"",
         refused(kMember)},
        {"a profile", COnlineGameView::kUserListId, COnlineUserDlg::kProfile, kAll, "MI=\"u:Rookie\"", noBox},
        {"challenge the picked player", COnlineGameView::kUserListId, COnlineUserDlg::kChallenge, 0, ":M C ",
         [&] { return (view_->ChallengeFormDialog() != nullptr) == !playing; }},
        {"refresh the running games", COnlineGameView::kGameListId, COnlineGameListDlg::kRefresh, kAll, "MI=\"pl\"",
         noBox},
        {"post a seek", COnlineGameView::kSeekListId, COnlineSeekChallengeDlg::kPost, kGuestIdle | kMemberIdle,
         ":M AP ", noBox},
        {"refresh the seeks", COnlineGameView::kAdvertListId, COnlineChallengeDlg::kRefresh, kAll, ":M AS ", noBox},
        {"the player information", kMenu, 6032, kMember, ":B G ",
         [&] {
             return guest ? data_.BoxText() == StringEntry(IDS_ONLINE_GUESTSCANNOT) && !view_->PlayerInfo()
                          : view_->PlayerInfo() != nullptr;
         }},
        {"the chess sets", kMenu, 6009, 0, "", refused(kMember)},
        {"save the game", kMenu, 6026, 0, "",
         [&] { return guest == (data_.BoxText() == StringEntry(IDS_ONLINE_GUESTSCANNOT)); }},
        {"the options", kMenu, 6029, 0, "", [&] { return view_->Dialogs().Options() != nullptr; }},
        {"the credits", kMenu, 6038, 0, "", [&] { return view_->Dialogs().Credits() != nullptr; }},
        {"a guest login while logged in", kMenu, 6019, 0, "user ",
         [&] { return view_->ViewState() == kViewOperational; }},
        {"find the opponent", COnlineGameView::kUserListId, COnlineUserDlg::kFindOpponent, 0, "",
         [&] {
             return (view_->UserListDialog()->SelectedKey() == view_->UserListDialog()->KeyByName("Rookie")) == playing;
         }},
        {"ignore a player", COnlineGameView::kUserListId, COnlineUserDlg::kIgnore, kMember, ":S A UN=\"Rookie\"",
         refused(kMember)},
        {"resign", kMenu, 6008, kPlaying, "Resign",
         [&] {
             return playing ? WaitFor([&] { return !view_->IsPlaying(); }) &&
                                  data_.BoxText() == StringEntry(IDS_RESULT_WHITERESIGNS)
                            : noBox();
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        view_->UserListDialog()->SelectByName(std::string(row.what) == "find the opponent" ? "Chatty" : "Rookie");
        data_.h.Pump();
        const size_t before = server_.LinesFrom(nick).size();
        if (row.sender == kMenu)
            Menu(int(row.value));
        else
            view_->ReceiveEvent({UM_COMMAND, row.sender, row.value});
        data_.h.Pump();
        const bool expected = (context & row.contexts) != 0;
        if (expected) {
            EXPECT_TRUE(WaitFor(
                [&] {
                    const std::vector<std::string> lines = server_.LinesFrom(nick);
                    return HasLine({lines.begin() + long(std::min(before, lines.size())), lines.end()}, row.line);
                },
                4));
        } else if (*row.line) {
            Idle(150);
            const std::vector<std::string> lines = server_.LinesFrom(nick);
            EXPECT_FALSE(HasLine({lines.begin() + long(std::min(before, lines.size())), lines.end()}, row.line));
        }
        EXPECT_TRUE(row.state()) << data_.BoxText();
        if (!data_.BoxText().empty())
            PressBox(IDOK);
        if (view_->ChallengeFormDialog())
            Press(view_->ChallengeFormDialog(), IDCANCEL);
    }
}

INSTANTIATE_TEST_SUITE_P(GuestAndMemberInTheLobbyAndInAGame, OnlineCommands,
                         ::testing::Values(kGuestIdle, kGuestPlaying, kMemberIdle, kMemberPlaying),
                         [](const ::testing::TestParamInfo<int> &info) {
                             switch (info.param) {
                             case kGuestIdle: return std::string("GuestInTheLobby");
                             case kGuestPlaying: return std::string("GuestPlaying");
                             case kMemberIdle: return std::string("MemberInTheLobby");
                             default: return std::string("MemberPlaying");
                             }
                         });

// ---- games ---------------------------------------------------------------------------------------------------

TEST_F(OnlineView, AChallengedGameWithATakebackADeclinedDrawAndAMate)
{
    server_.SetBotScript({"e7e5", "b8c6", "b8c6", "g8f6"});
    server_.SetBotAcceptsDraws(false);
    LoginAsGuest();
    const std::string nick = view_->UserName();
    ChallengeRookieAsWhite();
    const int gid = view_->CurrentGame();
    EXPECT_EQ(server_.GameOf(nick), gid);
    EXPECT_EQ(view_->Opponent(), "Rookie");
    EXPECT_EQ(view_->ChallengeFormDialog(), nullptr);
    EXPECT_TRUE(MenuEnabled(6008));
    EXPECT_TRUE(MenuEnabled(6007));
    EXPECT_TRUE(MenuEnabled(6006)) << "a guest's game is unrated";
    EXPECT_FALSE(MenuEnabled(6030));

    Move("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2; })) << "Rookie answered";
    Move("f1", "c4");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 4; }));
    Move("e1", "e3"); // no such move: nothing is sent
    EXPECT_EQ(view_->Model().GetMoveCount(), 4);

    Menu(6006);
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCurrent() == 2; })) << "both moves taken back";
    EXPECT_EQ(server_.GameMoves(gid).size(), 2u);

    Move("f1", "c4");
    ASSERT_TRUE(WaitFor([&] { return server_.GameMoves(gid).size() == 4; }));
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCurrent() == 4; }));
    Move("d1", "h5");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCurrent() == 6; }));

    Menu(6007);
    Idle(200);
    EXPECT_TRUE(view_->IsPlaying()) << "Rookie does not take the draw";
    Move("h5", "f7");
    ASSERT_TRUE(WaitFor([&] { return !view_->IsPlaying(); }));
    EXPECT_EQ(server_.GameResult(gid), "1-0 WWM");
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_RESULT_WHITEMATES));
    EXPECT_EQ(StatusLine(), nick + " : " + StringEntry(IDS_RESULT_WHITEMATES))
        << "the status line says how the game ended";
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusBlackMated);
    for (int command : {6008, 6007, 6006})
        EXPECT_FALSE(MenuEnabled(command)) << command;
    const std::vector<std::string> moves = server_.GameMoves(gid);
    EXPECT_EQ(moves, (std::vector<std::string>{"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"}));
}

// The clocks are the server's: erin (this screen) plays otto (a client of
// his own) with her game's clocks on the test clock while the server counts
// real time, so each second she thinks is one the server never sees. After
// the echo of each of her moves her clock, standing, shows the server's
// figure; otto's reply slides in late, and her clock then runs from the
// server's figure since the reply came, not since it landed; her flag
// falls where the server's count for her reaches nothing.
TEST_F(OnlineView, EachClockIsTheServersAfterEveryMoveAndTheFlagFallsAtItsZero)
{
    static PaneHarness *testClock = nullptr;
    testClock = &data_.h;
    CGameTimer::SetTickSource([] { return testClock->Now(); });
    struct RealClocksAgain {
        ~RealClocksAgain() { CGameTimer::SetTickSource(nullptr); }
    } realAgain;
    ASSERT_NO_FATAL_FAILURE(ErinAndOttoInTheLobby());
    COnlineConnection &otto = *otto_;
    const auto &drain = ottoDrain_;
    ASSERT_NO_FATAL_FAILURE(ChallengedBy(otto, drain)); // erin plays White, 5 minutes and 3 seconds
    const int gid = view_->CurrentGame();
    const GameState *server = view_->Session().Connection()->FindOrCreateGame(gid, false); // its figures
    ASSERT_NE(server, nullptr);
    CChessModel &model = view_->Model();
    const struct {
        const char *from, *to, *reply;
    } moves[] = {{"e2", "e4", "e7e5"}, {"g1", "f3", "b8c6"}, {"f1", "c4", "g8f6"}};
    int ply = 0;
    uint32_t replyCame = 0;
    for (const auto &m : moves) {
        SCOPED_TRACE(m.from);
        Step(1000); // erin thinks
        Move(m.from, m.to);
        ASSERT_TRUE(WaitFor([&] { return server->sop == SOP_Wait && server->count == ply + 1; }, 30, 0)) << "the echo";
        for (int i = 0; i < 3; ++i)
            Step(0);
        EXPECT_EQ(model.GetTimeLeftInMS(0), 10 * server->time_white) << "erin's clock after her move";

        const GameState *seen = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] {
                drain();
                seen = otto.FindOrCreateGame(gid, false);
                return seen && seen->count == ply + 1;
            },
            30, 0));
        CoordMove reply = MakeCoordMove(m.reply);
        ASSERT_NE(otto.Sender().SendMove(gid, seen->time_black - 10, reply, ""), nullptr);
        ASSERT_TRUE(WaitFor([&] { return view_->Board()->IsAnimating() != 0; }, 30, 0)) << "otto's reply slides in";
        replyCame = data_.h.Now();
        const int ottoAsItCame = model.GetTimeLeftInMS(1);
        Step(20);
        ASSERT_TRUE(view_->Board()->IsAnimating());
        EXPECT_EQ(model.GetTimeLeftInMS(1), ottoAsItCame) << "otto's clock stands while his move slides in";
        ASSERT_TRUE(WaitFor([&] { return model.GetMoveCount() == ply + 2; })) << "and lands";
        const int slid = int(data_.h.Now() - replyCame);
        EXPECT_GT(slid, 100);
        EXPECT_EQ(model.GetTimeLeftInMS(1), 10 * server->time_white - slid) << "erin's clock, running";
        EXPECT_EQ(model.GetTimeLeftInMS(0), 10 * server->time_black) << "otto's clock after his move";
        ply += 2;
    }

    const int toZero = 10 * server->time_white - int(data_.h.Now() - replyCame);
    ASSERT_GT(toZero, 100);
    Step(uint32_t(toZero - 20));
    EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay) << "time left on the server's clock";
    Step(40);
    EXPECT_EQ(model.GetGameStatus(), GameStatusWhiteOutOfTime) << "the flag fell at the server's zero";
    EXPECT_TRUE(WaitFor([&] { return server_.GameResult(gid) == "0-1 BWF"; }, 30, 0)) << server_.GameResult(gid);
    EXPECT_TRUE(HasLine(server_.LinesFrom("erin"), "R=F")) << "erin's own forfeit";
}

// The server ends the game while erin holds a piece over another square:
// otto (a client of his own) resigns. The box that tells the end takes the
// mouse; by the next frame the board shows the game's position, and the
// release over the box is no move.
TEST_F(OnlineView, AGameTheServerEndsDuringADragShowsItsPositionAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(ErinAndOttoInTheLobby());
    COnlineConnection &otto = *otto_;
    const auto &drain = ottoDrain_;
    ASSERT_NO_FATAL_FAILURE(ChallengedBy(otto, drain)); // erin plays White
    const int gid = view_->CurrentGame();
    auto *board = dynamic_cast<CBoardControl2d *>(view_->Board());
    ASSERT_NE(board, nullptr);

    // The d2 pawn held over d4, a move erin could play.
    CChessPiece *pawn = board->SpriteAt(6, 3);
    ASSERT_NE(pawn, nullptr);
    const PanePoint from = pawn->GetAnchor();
    const GridPoint over = board->Geometry().SquareCentre(4, 3);
    data_.h.MouseMove(from.x, from.y - 8);
    data_.h.LButtonDown(from.x, from.y - 8);
    data_.h.Pump();
    for (int i = 1; i <= 8; ++i) {
        data_.h.MouseMove(from.x + (over.x - from.x) * i / 8, from.y - 8 + (over.y - from.y + 8) * i / 8, true);
        data_.h.Pump();
    }
    ASSERT_EQ(board->PickedPiece(), pawn);

    ASSERT_NE(otto.Sender().SendGameRequest(gid, R_Resign, 30000, ""), nullptr);
    ASSERT_TRUE(WaitFor([&] {
        drain();
        return data_.Root()->MessageBoxPane() != nullptr;
    })) << "the end is told";
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusBlackResigned);
    Step();
    EXPECT_EQ(board_test::DifferenceFromModel(*board), "") << "the frame after the box came";

    data_.h.LButtonUp(over.x, over.y);
    data_.h.MouseMove(over.x + 60, over.y - 60);
    Step();
    EXPECT_EQ(board_test::DifferenceFromModel(*board), "") << "after the button came up over the box";
    EXPECT_EQ(view_->Model().GetMoveCount(), 0);
    EXPECT_TRUE(server_.GameMoves(gid).empty()) << "nothing was sent";
}

// Nothing of a withdrawn challenge or of the last game is left standing:
// the challenge otto withdraws closes its window on erin's screen and the
// status line says so; a piece erin holds off her turn that otto's move
// takes leaves her hand at once; each next game begins clear of what the
// last one left open (its end, a draw offer or a takeback question that
// came late), none of them answered; and the board without a game stands
// White at the bottom again after games erin played as Black.
TEST_F(OnlineView, NothingOfAWithdrawnChallengeOrOfTheLastGameIsLeftStanding)
{
    ASSERT_NO_FATAL_FAILURE(ErinAndOttoInTheLobby());
    COnlineConnection &otto = *otto_;
    const auto &drain = ottoDrain_;

    Challenge withdrawn;
    withdrawn.cid = 1;
    withdrawn.uname_opponent = "erin";
    withdrawn.variant = V_Standard;
    withdrawn.tcontrol = {30000, 300};
    withdrawn.mrig = MRIG_WillBeWhite;
    otto.Sender().SendChallenge(withdrawn, "");
    ASSERT_TRUE(WaitFor([&] {
        drain();
        return view_->RespondDialog() != nullptr;
    })) << "the challenge";
    otto.Sender().CancelChallenge(withdrawn.cid, "");
    EXPECT_TRUE(WaitFor([&] {
        drain();
        return view_->RespondDialog() == nullptr;
    })) << "its window closed by the withdrawal";
    EXPECT_EQ(StatusLine(), "erin : " + StringEntry(IDS_ONLINE_CHALLENGEWITHDRAWN));
    EXPECT_EQ(data_.BoxText(), "");
    EXPECT_TRUE(HasLine(server_.Events(), "challenge 1 withdrawn"));

    auto *board = dynamic_cast<CBoardControl2d *>(view_->Board());
    ASSERT_NE(board, nullptr);
    const struct Row {
        const char *leftOpen;
        int lateQuestion; // a message code, 0: none
        int boxText;
    } rows[] = {
        {"the game's end", 0, IDS_RESULT_WHITERESIGNS},
        {"a draw offer", Message::DrawOffer, IDS_ONLINE_DRAWQUESTION},
        {"a takeback question", Message::TakebackRequest, IDS_ONLINE_TAKEBACKQUESTION},
    };
    const Row *last = nullptr;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.leftOpen);
        ASSERT_NO_FATAL_FAILURE(ChallengedBy(otto, drain, false, 5, {}, false)); // erin plays Black
        if (last) {
            EXPECT_EQ(data_.BoxText(), "") << last->leftOpen << " closed as this game began";
        }
        EXPECT_EQ(board->IsWhiteOnTop(), 1) << "Black at the bottom";
        const int gid = view_->CurrentGame();
        if (!last) {
            // The d5 pawn held off erin's turn, and otto takes it.
            CoordMove e4 = MakeCoordMove("e2e4"), takes = MakeCoordMove("e4d5");
            ASSERT_NE(otto.Sender().SendMove(gid, 29000, e4, ""), nullptr);
            ASSERT_TRUE(WaitFor([&] {
                drain();
                return view_->Model().GetMoveCount() == 1;
            }));
            Move("d7", "d5");
            ASSERT_TRUE(WaitFor([&] {
                drain();
                const GameState *seen = otto.FindOrCreateGame(gid, false);
                return seen && seen->count == 2;
            })) << "erin's move reached otto";
            Step();
            CChessPiece *pawn = board->SpriteAt(3, 3);
            ASSERT_NE(pawn, nullptr);
            const PanePoint from = pawn->GetAnchor();
            data_.h.MouseMove(from.x, from.y - 8);
            data_.h.LButtonDown(from.x, from.y - 8);
            data_.h.Pump();
            data_.h.MouseMove(from.x + 60, from.y - 60, true);
            data_.h.Pump();
            ASSERT_EQ(board->PickedPiece(), pawn);
            ASSERT_NE(otto.Sender().SendMove(gid, 28000, takes, ""), nullptr);
            ASSERT_TRUE(WaitFor([&] {
                drain();
                return view_->Model().GetMoveCount() == 3;
            })) << "otto's move on the board";
            EXPECT_EQ(board_test::DifferenceFromModel(*board), "") << "the taken pawn left the hand at once";
            data_.h.LButtonUp(from.x + 60, from.y - 60);
            Step();
            EXPECT_EQ(board_test::DifferenceFromModel(*board), "") << "after the button came up";
            EXPECT_EQ(server_.GameMoves(gid).size(), 3u) << "nothing was sent";
        }
        ASSERT_NE(otto.Sender().SendGameRequest(gid, R_Resign, 28000, ""), nullptr);
        ASSERT_TRUE(WaitFor([&] {
            drain();
            return !view_->IsPlaying() && data_.BoxText() == StringEntry(IDS_RESULT_WHITERESIGNS);
        })) << "the end is told";
        if (row.lateQuestion) {
            Message m;
            m.message_code = row.lateQuestion;
            view_->Dispatch(m);
            data_.h.Pump();
        }
        ASSERT_EQ(data_.BoxText(), StringEntry(row.boxText)) << "left open";
        last = &row;
    }
    ASSERT_NO_FATAL_FAILURE(ChallengedBy(otto, drain, false, 5, {}, false));
    EXPECT_EQ(data_.BoxText(), "") << "the takeback question closed as the game began";
    // erin's lines up to her leaving the game's channel as it ends: no
    // answer to the question among them.
    const int gid = view_->CurrentGame();
    ASSERT_NE(otto.Sender().SendGameRequest(gid, R_Resign, 28000, ""), nullptr);
    char part[32];
    std::snprintf(part, sizeof part, "part #GD%08d", gid);
    ASSERT_TRUE(WaitFor([&] {
        drain();
        return HasLine(server_.LinesFrom("erin"), part);
    }));
    EXPECT_FALSE(HasLine(server_.LinesFrom("erin"), "R=DT")) << "the takeback question went unanswered";

    // The board without a game: White at the bottom on the next visit.
    CloseView();
    Open();
    ASSERT_NE(view_->Board(), nullptr);
    EXPECT_EQ(view_->Board()->IsWhiteOnTop(), 0);
}

// A challenge whose challenger leaves is gone for the player challenged
// too: otto's window closes while his challenge waits on erin's screen, and
// the server tells her as of a challenge withdrawn (its window closes, the
// status line says so). A server that says nothing refuses her Accept, and
// her board stays as the last game left it (its moves, its side at the
// bottom, its names), never cleared as for a game about to begin.
TEST_F(OnlineView, AChallengeWhoseChallengerLeftIsGoneAndItsAcceptSetsUpNothing)
{
    ASSERT_NO_FATAL_FAILURE(ErinAndOttoInTheLobby());
    ASSERT_NO_FATAL_FAILURE(ChallengedBy(*otto_, ottoDrain_, false, 5, {}, false)); // erin plays Black
    const int gid = view_->CurrentGame();
    CoordMove e4 = MakeCoordMove("e2e4");
    ASSERT_NE(otto_->Sender().SendMove(gid, 29000, e4, ""), nullptr);
    ASSERT_TRUE(WaitFor([&] {
        ottoDrain_();
        return view_->Model().GetMoveCount() == 1;
    }));
    Move("e7", "e5");
    ASSERT_TRUE(WaitFor([&] { return server_.GameMoves(gid).size() == 2; }));
    ASSERT_NE(otto_->Sender().SendGameRequest(gid, R_Resign, 28000, ""), nullptr);
    ASSERT_TRUE(WaitFor([&] {
        ottoDrain_();
        return !view_->IsPlaying() && !data_.BoxText().empty();
    })) << "the end is told";
    PressBox(IDOK);
    ASSERT_TRUE(WaitFor([&] { return !view_->Board()->IsAnimating(); }));
    auto names = [&] {
        std::string shown;
        for (CPlayerDlg *panel : {view_->PlayerPanel1(), view_->PlayerPanel2()})
            shown += (panel ? panel->Player().name : std::string("-")) + "/";
        return shown;
    };
    const std::string lastGame = names();
    ASSERT_EQ(lastGame.find("otto") != std::string::npos && lastGame.find("erin") != std::string::npos, true)
        << lastGame;
    auto leftAsItWas = [&] {
        EXPECT_FALSE(view_->IsPlaying());
        EXPECT_EQ(view_->Model().GetMoveCount(), 2) << "the last game's moves";
        EXPECT_EQ(view_->Model().GetMoveCurrent(), 2);
        EXPECT_EQ(view_->Board()->IsWhiteOnTop(), 1) << "Black at the bottom, as in the last game";
        EXPECT_EQ(names(), lastGame);
        EXPECT_EQ(server_.GameOf("erin"), -1) << "no game came of it";
    };

    // otto challenges again, and his window closes meanwhile.
    Challenge again;
    again.cid = 2;
    again.uname_opponent = "erin";
    again.variant = V_Standard;
    again.tcontrol = {30000, 300};
    again.mrig = MRIG_WillBeWhite;
    otto_->Sender().SendChallenge(again, "");
    ASSERT_TRUE(WaitFor([&] {
        ottoDrain_();
        return view_->RespondDialog() != nullptr;
    })) << "the challenge";
    const int events = int(server_.Events().size());
    otto_.reset();
    EXPECT_TRUE(WaitFor([&] { return view_->RespondDialog() == nullptr; })) << "its window closed as otto left";
    EXPECT_EQ(StatusLine(), "erin : " + StringEntry(IDS_ONLINE_CHALLENGEWITHDRAWN));
    EXPECT_EQ(data_.BoxText(), "");
    const std::vector<std::string> all = server_.Events();
    const std::vector<std::string> since(all.begin() + std::min<long>(events, long(all.size())), all.end());
    EXPECT_TRUE(HasLine(since, "logged out: otto")) << "otto left";
    EXPECT_TRUE(HasLine(since, " withdrawn")) << "his challenge with him";
    leftAsItWas();

    // A server that says nothing of a challenge gone: erin's Accept is
    // refused, and nothing is set up.
    Challenge gone;
    gone.cid = 4242;
    gone.uname = "otto";
    gone.uname_opponent = "erin";
    gone.variant = V_Standard;
    gone.tcontrol = {30000, 300};
    gone.cmask = CM_WhiteOnly;
    Message m;
    m.message_code = Message::AsyncNotification;
    m.message_data = &gone;
    view_->Dispatch(m);
    data_.h.Pump();
    ASSERT_NE(view_->RespondDialog(), nullptr);
    Press(view_->RespondDialog(), COnlineRespondChallengeDlg::kAccept);
    ASSERT_TRUE(WaitFor([&] { return data_.BoxText() == StringEntry(IDS_ONLINE_DECLINED); })) << "the refusal";
    leftAsItWas();
    PressBox(IDOK);
    Idle(100);
    leftAsItWas();
}

// The opponent's questions never answer each other: a draw offer that comes
// while the takeback question is open, a takeback request while the draw
// offer is open, or a takeback asked again, leaves the question open as it
// is and sends nothing; the one that waited is asked once that one is
// answered, and the server hears only erin's own answers. erin (White)
// plays otto; her client's log says each question came, and a line otto
// sends after it says it has been handled.
TEST_F(OnlineView, TheOpponentsQuestionsWaitForEachOtherAndOnlyThePlayerAnswersThem)
{
    data_.User()->SetValue("OnlineGameView", "LogToFile", "1");
    ASSERT_NO_FATAL_FAILURE(ErinAndOttoInTheLobby());
    COnlineConnection &otto = *otto_;
    const auto &drain = ottoDrain_;
    ASSERT_NO_FATAL_FAILURE(ChallengedBy(otto, drain)); // erin plays White
    const int gid = view_->CurrentGame();
    Move("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return server_.GameMoves(gid).size() == 1; }));
    CoordMove e5 = MakeCoordMove("e7e5");
    ASSERT_TRUE(WaitFor([&] {
        drain();
        const GameState *seen = otto.FindOrCreateGame(gid, false);
        return seen && seen->count == 1;
    }));
    ASSERT_NE(otto.Sender().SendMove(gid, 29000, e5, ""), nullptr);
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2 && !view_->Board()->IsAnimating(); }));
    Move("g1", "f3");
    ASSERT_TRUE(WaitFor([&] {
        drain();
        const GameState *seen = otto.FindOrCreateGame(gid, false);
        return seen && seen->count == 3;
    })) << "erin's move reached otto";

    constexpr int kDraw = COnlineGameView::kDrawOfferBox, kTakeback = COnlineGameView::kTakebackBox;
    auto ask = [&](int question, int ply) {
        if (question == kDraw)
            ASSERT_NE(otto.Sender().SendGameRequest(gid, R_Draw, 28000, ""), nullptr);
        else
            otto.Sender().RequestTakeback(gid, ply, "");
    };
    auto text = [&](int question) {
        return StringEntry(question == kDraw ? IDS_ONLINE_DRAWQUESTION : IDS_ONLINE_TAKEBACKQUESTION);
    };
    auto came = [&](int question) {
        const std::string log = ReadAll(folder_ / "mp.log");
        const std::string said = question == kDraw ? "message_code = DrawOffer\n" : "message_code = TakebackRequest\n";
        int n = 0;
        for (size_t at = log.find(said); at != std::string::npos; at = log.find(said, at + 1))
            ++n;
        return n;
    };
    auto countOf = [](const std::vector<std::string> &lines, const char *request) {
        const std::regex line(std::string("(^|[ :])R=") + request + "( |\\r|\\n|$)");
        int n = 0;
        for (const std::string &l : lines)
            n += std::regex_search(l, line) ? 1 : 0;
        return n;
    };
    const struct Row {
        const char *what;
        int first, firstPly, second, secondPly;
        int firstAnswer, secondAnswer; // the second none when it was the first asked again
        int refused, taken;            // erin's takeback refusals and acceptances the server hears
    } rows[] = {
        {"a draw offer while the takeback question is open", kTakeback, 1, kDraw, 0, IDNO, IDNO, 1, 0},
        {"a takeback asked again while its question is open", kTakeback, 2, kTakeback, 1, IDNO, 0, 1, 0},
        {"a takeback request while the draw offer is open", kDraw, 0, kTakeback, 1, IDNO, IDYES, 0, 1},
    };
    int mark = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const size_t before = server_.LinesFrom("erin").size();
        auto since = [&] {
            const std::vector<std::string> lines = server_.LinesFrom("erin");
            return std::vector<std::string>(lines.begin() + long(std::min(before, lines.size())), lines.end());
        };
        ASSERT_NO_FATAL_FAILURE(ask(row.first, row.firstPly));
        ASSERT_TRUE(WaitFor([&] {
            drain();
            return data_.BoxText() == text(row.first);
        }));
        const int cameBefore = came(row.second);
        ASSERT_NO_FATAL_FAILURE(ask(row.second, row.secondPly));
        const std::string line = "handled " + std::to_string(++mark);
        otto.Sender().SendUserText("erin", line);
        ASSERT_TRUE(WaitFor([&] {
            drain();
            return came(row.second) == cameBefore + 1 &&
                   HasLine(ChatLines(view_->ChatDialog()->CurrentWindowId()), line);
        })) << "the second question came, and was handled";
        EXPECT_EQ(data_.BoxText(), text(row.first)) << "the first question stays open";
        EXPECT_EQ(view_->TakebackPly(), row.second == kTakeback ? row.secondPly : row.firstPly);
        PressBox(row.firstAnswer);
        if (row.secondAnswer) {
            ASSERT_TRUE(WaitFor([&] { return data_.BoxText() == text(row.second); })) << "then the second is asked";
            PressBox(row.secondAnswer);
        }
        EXPECT_TRUE(WaitFor([&] {
            drain();
            return countOf(since(), "DT") == row.refused && countOf(since(), "T") == row.taken;
        })) << "erin's answers";
        Idle(50);
        EXPECT_EQ(data_.BoxText(), "") << "nothing else is asked";
        EXPECT_EQ(countOf(since(), "DT"), row.refused);
        EXPECT_EQ(countOf(since(), "T"), row.taken);
        EXPECT_EQ(countOf(since(), "D"), 0) << "no draw was taken";
        EXPECT_TRUE(view_->IsPlaying());
    }
    EXPECT_TRUE(WaitFor([&] { return view_->Model().GetMoveCurrent() == 1; })) << "the takeback erin took";
    EXPECT_TRUE(HasLine(server_.Events(), "taken back to ply 1"));
}

TEST_F(OnlineView, ASeekIsTakenAndTheGameEndsByResignation)
{
    LoginAsGuest();
    const std::string nick = view_->UserName();
    CTabbedDialog *tabs = view_->OnlineTabs();
    ASSERT_NE(tabs, nullptr);
    tabs->SelectTab(1);
    data_.h.Pump();
    Press(view_->SeekListDialog(), COnlineSeekChallengeDlg::kPost);
    ASSERT_TRUE(WaitFor([&] { return view_->IsPlaying(); })) << "Rookie took the seek";
    EXPECT_EQ(view_->Opponent(), "Rookie");
    const int gid = view_->CurrentGame();
    Menu(6008);
    ASSERT_TRUE(WaitFor([&] { return !view_->IsPlaying(); }));
    EXPECT_EQ(server_.GameResult(gid), view_->Header().white.name == nick ? "0-1 BWR" : "1-0 WWR");
    // The board of a game that has ended takes no move.
    ASSERT_TRUE(WaitFor([&] { return !view_->Board()->IsAnimating(); })) << "a move of Rookie's has landed";
    const int plies = view_->Model().GetMoveCount();
    ASSERT_LE(plies, 1) << "at most Rookie's first move";
    if (plies == 0)
        Move("e2", "e4");
    else
        Move("e7", "e5");
    EXPECT_EQ(view_->Model().GetMoveCount(), plies);
}

// A rated game moves the rating and the record the players are shown:
// erin (this screen) plays otto (an account with a client of his own) and
// then Rookie (a bot), and resigns both. Her own page shows each loss and
// her new rating, then and after she logs in again; otto's profile and
// Rookie's show their wins.
TEST_F(OnlineView, ARatedGameMovesTheRatingAndRecordShownOnBothSides)
{
    ASSERT_TRUE(server_.AddAccount("erin", "erin-pw3"));
    ASSERT_TRUE(server_.AddAccount("otto", "otto-pw"));
    COnlineConnection otto("127.0.0.1", server_.Port());
    otto.Sender().Login(false, "otto", "otto-pw");
    UserExtendedData ottoProfile;
    bool ottoProfileCame = false;
    // otto takes every challenge and keeps the profile he asks for.
    auto drain = [&] {
        otto.Receiver().Poll();
        while (Message *m = otto.Receiver().PopMessage()) {
            if (!m->message_data)
                continue;
            if (m->message_data->GetType() == AT_Challenge && m->message_code != Message::ChallengeAck) {
                Challenge answer;
                answer.cid = static_cast<Challenge *>(m->message_data)->cid;
                answer.uname_opponent = "erin"; // the challenger
                otto.Sender().AcceptChallenge(answer, "");
            }
            if (m->message_data->GetType() == AT_UserExtendedData && COnlineSession::TagIs(*m, "mine")) {
                ottoProfile = *static_cast<UserExtendedData *>(m->message_data);
                ottoProfileCame = true;
            }
        }
    };
    auto shown = [&](COnlinePlayerDlg *page) {
        return page ? ControlText(page, COnlinePlayerDlg::kRating) + " " + ControlText(page, COnlinePlayerDlg::kWon) +
                          "/" + ControlText(page, COnlinePlayerDlg::kLost) + "/" +
                          ControlText(page, COnlinePlayerDlg::kDrawn)
                    : std::string("(no page)");
    };
    auto logIn = [&] {
        ErinInTheLobby(drain);
        ASSERT_TRUE(view_->CreatePlayerInfoDialog());
    };
    auto ratedGameLost = [&](const std::string &opponent) {
        ASSERT_TRUE(WaitFor([&] {
            drain();
            return Listed(opponent);
        }));
        view_->UserListDialog()->SelectByName(opponent);
        Press(view_->UserListDialog(), COnlineUserDlg::kChallenge);
        COnlineCreateChallengeDlg *form = view_->ChallengeFormDialog();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->IsRated()) << "two accounts, or an account and a bot, play rated";
        Press(form, COnlineCreateChallengeDlg::kSend);
        ASSERT_TRUE(WaitFor([&] {
            drain();
            return view_->IsPlaying() && view_->Opponent() == opponent;
        }));
        EXPECT_TRUE(view_->Role() & COnlineGameController::kRated);
        Menu(6008);
        ASSERT_TRUE(WaitFor([&] {
            drain();
            return !view_->IsPlaying();
        }));
        PressBox(IDOK); // the end of the game, told in a box
    };

    logIn();
    ASSERT_TRUE(WaitFor([&] { return shown(view_->OwnProfileDialog()) == "1200 0/0/0"; }))
        << shown(view_->OwnProfileDialog());

    // Between two accounts: 16 points at equal ratings.
    ratedGameLost("otto");
    // Saved once it has ended, the game's record names its clocks.
    Menu(COnlineMenu::kSaveGame);
    auto *save = dynamic_cast<CPGNFileDlg *>(view_->Dialogs().PgnFile());
    ASSERT_NE(save, nullptr);
    const fs::path saved = folder_ / "rated.pgn";
    save->GetControlAs<CEditPane>(CPGNFileDlg::kNameId)->SetText(saved.string().c_str());
    ASSERT_TRUE(save->SaveGame());
    EXPECT_NE(ReadAll(saved).find("[VCTimeControl \"Fischer,5,3,5,3\"]"), std::string::npos) << ReadAll(saved);
    EXPECT_TRUE(WaitFor([&] {
        drain();
        return shown(view_->OwnProfileDialog()) == "1184 0/1/0";
    })) << shown(view_->OwnProfileDialog());
    otto.Sender().GetUserExtendedData("otto", "mine");
    ASSERT_TRUE(WaitFor([&] {
        drain();
        return ottoProfileCame;
    }));
    bool ottoShown = false;
    for (int i = 0; i < ottoProfile.EntriesInUse(); ++i)
        if (ottoProfile.rtypes[i] == RT_Standard) {
            ottoShown = true;
            EXPECT_EQ(ottoProfile.ratings[i], 1216);
            EXPECT_EQ(ottoProfile.results[i].won, 1);
            EXPECT_EQ(ottoProfile.results[i].lost, 0);
        }
    EXPECT_TRUE(ottoShown) << "otto's profile has the entry the lobby shows";

    // Against a bot: the bot is rated as any player.
    ratedGameLost("Rookie");
    EXPECT_TRUE(WaitFor([&] {
        drain();
        return shown(view_->OwnProfileDialog()) == "1169 0/2/0";
    })) << shown(view_->OwnProfileDialog());
    view_->UserListDialog()->SelectByName("Rookie");
    view_->ReceiveEvent({UM_COMMAND, COnlineGameView::kUserListId, COnlineUserDlg::kProfile});
    EXPECT_TRUE(WaitFor([&] {
        drain();
        return shown(view_->OtherProfileDialog()) == "1215 1/0/0";
    })) << "Rookie's profile: "
        << shown(view_->OtherProfileDialog());

    // Kept by the server: the same after logging in again.
    CloseView();
    logIn();
    EXPECT_TRUE(WaitFor([&] {
        drain();
        return shown(view_->OwnProfileDialog()) == "1169 0/2/0";
    })) << shown(view_->OwnProfileDialog());
}

// A game saved names both players as people, in play and once it has
// ended, whichever side the user plays: loaded for a game against the
// computer, the file gives neither side to the engine. The side that is
// the user's the view keeps apart from the records: the board turns for
// Black, and the user moves his own side.
TEST_F(OnlineView, ASavedGameNamesBothPlayersAsPeopleInPlayAndAfterTheEnd)
{
    ASSERT_TRUE(server_.AddAccount("erin", "erin-pw3"));
    auto saved = [&](const std::string &name) {
        Menu(COnlineMenu::kSaveGame);
        auto *save = dynamic_cast<CPGNFileDlg *>(view_->Dialogs().PgnFile());
        EXPECT_NE(save, nullptr);
        if (!save)
            return std::string();
        const fs::path path = folder_ / name;
        save->GetControlAs<CEditPane>(CPGNFileDlg::kNameId)->SetText(path.string().c_str());
        EXPECT_TRUE(save->SaveGame());
        data_.h.Pump();
        return ReadAll(path);
    };
    auto tag = [](const std::string &text, const std::string &name) {
        const size_t at = text.find("[" + name + " \"");
        return at == std::string::npos
                   ? std::string("(none)")
                   : text.substr(at + name.size() + 3, text.find('"', at + name.size() + 3) - (at + name.size() + 3));
    };
    const struct Row {
        const char *side;
        int colour;            // the challenge form's choice
        const char *from, *to; // the user's first move
        int pliesBefore;       // Rookie's moves before it
    } rows[] = {
        {"erin plays White", COnlineCreateChallengeDlg::kWhite, "e2", "e4", 0},
        {"erin plays Black", COnlineCreateChallengeDlg::kBlack, "g8", "f6", 1},
    };
    Open();
    LoginAs("erin", "erin-pw3");
    ASSERT_TRUE(WaitFor([&] { return view_->LoginStage() == CLoginController::kInLobby && Listed("Rookie"); }));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.side);
        const bool black = row.colour == COnlineCreateChallengeDlg::kBlack;
        view_->UserListDialog()->SelectByName("Rookie");
        Press(view_->UserListDialog(), COnlineUserDlg::kChallenge);
        COnlineCreateChallengeDlg *form = view_->ChallengeFormDialog();
        ASSERT_NE(form, nullptr);
        form->GetControlAs<CComboBox>(COnlineCreateChallengeDlg::kColour)->SetSelectedKey(row.colour);
        Press(form, COnlineCreateChallengeDlg::kSend);
        ASSERT_TRUE(WaitFor([&] { return view_->IsPlaying(); })) << "Rookie took the challenge";
        EXPECT_EQ(view_->Header().black.name == "erin", black);
        EXPECT_EQ(view_->Settings().GetWhiteOnTop(), black ? 1 : 0) << "the board turns for Black";
        ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == row.pliesBefore; }));
        Move(row.from, row.to);
        ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == row.pliesBefore + 2; }))
            << "erin's move, and Rookie's answer";

        const std::string inPlay = saved(black ? "black-in-play.pgn" : "white-in-play.pgn");
        EXPECT_EQ(tag(inPlay, "Result"), "*") << inPlay;
        EXPECT_EQ(tag(inPlay, "WhiteType") + " " + tag(inPlay, "BlackType"), "human human") << inPlay;

        Menu(COnlineMenu::kResign);
        ASSERT_TRUE(WaitFor([&] { return !view_->IsPlaying(); }));
        PressBox(IDOK); // the end, told in a box
        const std::string ended = saved(black ? "black-ended.pgn" : "white-ended.pgn");
        EXPECT_EQ(tag(ended, "Result"), black ? "1-0" : "0-1") << ended;
        EXPECT_EQ(tag(ended, "WhiteType") + " " + tag(ended, "BlackType"), "human human") << ended;
    }
}

TEST_F(OnlineView, AChallengeReceivedIsAnsweredFromItsWindow)
{
    LoginAsGuest();
    const std::string nick = view_->UserName();
    view_->UserListDialog()->SelectByName("Chatty");
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        view_->SendChat("challenge me");
        ASSERT_TRUE(WaitFor([&] { return view_->RespondDialog() != nullptr; })) << "Rookie's challenge";
        EXPECT_EQ(view_->RespondDialog()->Challenger(), "Rookie");
        Press(view_->RespondDialog(),
              accept ? COnlineRespondChallengeDlg::kAccept : COnlineRespondChallengeDlg::kDecline);
        EXPECT_EQ(view_->RespondDialog(), nullptr);
        if (accept)
            EXPECT_TRUE(WaitFor([&] { return view_->IsPlaying() && view_->Opponent() == "Rookie"; }));
        else
            EXPECT_TRUE(WaitFor([&] { return HasLine(server_.Events(), "declined"); }));
    }
    EXPECT_EQ(server_.GameOf(nick), view_->CurrentGame());
}

TEST_F(OnlineView, AnUnratedChallengeAndSeekShowTheChallengersStandardRating)
{
    ASSERT_TRUE(server_.AddAccount("alice7", "alice-pw"));
    ASSERT_TRUE(server_.AddAccount("bobby7", "bobby-pw"));
    Open();
    LoginAs("bobby7", "bobby-pw");
    ASSERT_TRUE(WaitFor([&] { return view_->LoginStage() == CLoginController::kInLobby; }));
    COnlineConnection alice("127.0.0.1", server_.Port());
    alice.Sender().Login(false, "alice7", "alice-pw");
    auto drain = [&] {
        alice.Receiver().Poll();
        while (alice.Receiver().PopMessage()) {
        }
    };
    ASSERT_TRUE(WaitFor([&] {
        drain();
        const std::vector<std::string> nicks = server_.OnlineNicks();
        return std::find(nicks.begin(), nicks.end(), "alice7") != nicks.end();
    }));

    // Unrated 5+3, as the form sends it with Rated unticked.
    Challenge challenge;
    challenge.cid = 1;
    challenge.uname = "alice7";
    challenge.uname_opponent = "bobby7";
    challenge.variant = V_Standard;
    challenge.tcontrol = {30000, 300};
    challenge.mrig = MRIG_WillBeRandomColor;
    challenge.cmask = CM_Viewable | CM_Unrated;
    challenge.rtype = RT_Unrated;
    alice.Sender().SendChallenge(challenge, "");
    ASSERT_TRUE(WaitFor([&] {
        drain();
        return view_->RespondDialog() != nullptr;
    }));
    EXPECT_EQ(ControlText(view_->RespondDialog(), COnlineRespondChallengeDlg::kRating), "1200")
        << "the rating the profiles show, not the unrated game's none";

    Advertisement seek;
    seek.uname = "alice7";
    seek.variant = V_Standard;
    seek.tcontrol = {30000, 300};
    seek.mrig = MRIG_WillBeRandomColor;
    seek.cmask = CM_Viewable | CM_Unrated;
    seek.rtype = RT_Unrated;
    seek.rrange = {0, 9999};
    alice.Sender().PostAdvertisement(seek, "");
    auto aliceSeekRating = [&] {
        if (view_->AdvertListDialog())
            for (const auto &item : view_->AdvertListDialog()->Items())
                if (item.advertiser == "alice7")
                    return item.rating;
        return -1;
    };
    ASSERT_TRUE(WaitFor([&] {
        drain();
        if (!view_->SearchPending(COnlineSession::kAdvertsPending))
            view_->SearchAdvertisements();
        return aliceSeekRating() != -1;
    }));
    EXPECT_EQ(aliceSeekRating(), 1200);
}

TEST_F(OnlineView, AGameOfOthersIsWatchedMoveByMoveUntilTheUserStops)
{
    LoginAsGuest();
    const std::string nick = view_->UserName();

    // Another player takes Sofia's seek.
    ASSERT_TRUE(server_.AddAccount("otto", "otto-pw"));
    COnlineConnection other("127.0.0.1", server_.Port());
    other.Sender().Login(false, "otto", "otto-pw");
    Advertisement any;
    any.rating_advertiser = 0;
    other.Sender().SearchAdvertisements(any, 0, 25, "");
    int sofiaSeek = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (sofiaSeek == -1 && std::chrono::steady_clock::now() < end) {
        other.Receiver().Poll();
        while (Message *m = other.Receiver().PopMessage())
            if (m->message_data && m->message_data->GetType() == AT_Advertisement) {
                auto *ad = static_cast<Advertisement *>(m->message_data);
                if (ad->uname == "Sofia")
                    sofiaSeek = ad->aid;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(sofiaSeek, -1);
    other.Sender().AcceptAdvertisement("Sofia", sofiaSeek, "");
    ASSERT_TRUE(WaitFor([&] {
        other.Receiver().Poll();
        while (other.Receiver().PopMessage()) {
        }
        return server_.GameOf("otto") != -1;
    }));
    const int gid = server_.GameOf("otto");
    // Sofia's seek is the server's first, so she has White and opens a few
    // milliseconds after the game starts; the moves so far are that one
    // move once it is on the server, and nobody moves again until otto does.
    ASSERT_TRUE(HasLine(server_.Events(), "game " + std::to_string(gid) + ": Sofia - otto"));
    auto drain = [&] {
        other.Receiver().Poll();
        while (other.Receiver().PopMessage()) {
        }
    };
    ASSERT_TRUE(WaitFor([&] {
        drain();
        return server_.GameMoves(gid).size() == 1;
    })) << "Sofia opened";

    CTabbedDialog *tabs = view_->OnlineTabs();
    tabs->SelectTab(3);
    view_->SearchGames(COnlineGameView::kPlayingGames);
    COnlineGameListDlg *games = view_->GameListDialog();
    ASSERT_TRUE(WaitFor([&] {
        for (const GameItem &g : games->Items())
            if (g.game.gid == gid)
                return true;
        return false;
    })) << "the game is listed";
    games->SetSelectedGame(gid);
    view_->ReceiveEvent({UM_COMMAND, COnlineGameView::kGameListId, COnlineGameListDlg::kObserve});
    ASSERT_TRUE(WaitFor([&] { return view_->IsObserving(); }));
    EXPECT_EQ(view_->CurrentGame(), gid);
    EXPECT_TRUE(MenuEnabled(6030));
    EXPECT_FALSE(MenuEnabled(6008)) << "a watcher cannot resign";

    ASSERT_TRUE(WaitFor([&] {
        drain();
        return view_->Model().GetMoveCount() == 1;
    })) << "the moves so far";

    // otto answers; the watcher sees his move and then Sofia's reply.
    ASSERT_TRUE(WaitFor([&] {
        drain();
        return other.FindOrCreateGame(gid, false) != nullptr;
    }));
    CoordMove reply = MakeCoordMove("g8f6");
    ASSERT_NE(other.Sender().SendMove(gid, other.FindOrCreateGame(gid, false)->time_black - 10, reply, ""), nullptr);
    ASSERT_TRUE(WaitFor([&] {
        drain();
        return server_.GameMoves(gid).size() == 3 && view_->Model().GetMoveCount() == 3;
    })) << "otto's move and Sofia's reply, move by move";

    Menu(6030);
    EXPECT_FALSE(view_->IsInGame());
    EXPECT_FALSE(MenuEnabled(6030));
    EXPECT_EQ(view_->Model().GetMoveCount(), 0);
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<std::string> lines = server_.LinesFrom(nick);
        return HasLine(lines, "PART #GO") || HasLine(lines, "part #G");
    }));
}

// ---- the screen's layout -------------------------------------------------------------------------------------

// At the default window size every window of the screen has a place of
// its own, in the lobby and in a game (when the lobby's tabs are put away):
// none covers another, so the captured pieces, the channels, the moves and
// the players all stay in sight.
TEST_F(OnlineView, NoWindowCoversAnotherAtTheDefaultSize)
{
    ASSERT_EQ(data_.Display()->Width(), 1024);
    ASSERT_EQ(data_.Display()->Height(), 768);
    LoginAsGuest();
    struct Window {
        const char *name;
        int left, top, right, bottom;
        std::string Text() const
        {
            return std::string(name) + " (" + std::to_string(left) + "," + std::to_string(top) + ")-(" +
                   std::to_string(right) + "," + std::to_string(bottom) + ")";
        }
    };
    auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        std::vector<Window> shown;
        const std::pair<const char *, CPane *> panes[] = {
            {"white player", view_->PlayerPanel1()},
            {"black player", view_->PlayerPanel2()},
            {"captured", view_->CapturedView()},
            {"moves", view_->MoveList()},
            {"players", view_->UserListDialog()},
            {"channels", view_->ChannelDialog()},
            {"lobby", view_->OnlineTabs()},
            {"web", view_->WebButton()},
            {"bar", view_->SidePanel()},
        };
        for (const auto &[name, pane] : panes) {
            ASSERT_NE(pane, nullptr) << name;
            if (pane->IsVisible())
                shown.push_back({name, pane->X(), pane->Y(), pane->Right(), pane->Bottom()});
        }
        // The menu's buttons rise from its opening point to their places.
        CButtonMenu *menu = view_->Menu();
        ASSERT_NE(menu, nullptr);
        shown.push_back({"menu", menu->X(), menu->TargetY(), menu->Right(), menu->TargetY() + menu->Height()});
        for (const Window &w : shown)
            EXPECT_TRUE(w.left >= 0 && w.top >= 0 && w.right <= 1024 && w.bottom <= 768) << w.Text();
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Window &a = shown[i], &b = shown[j];
                const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                EXPECT_FALSE(overlap) << a.Text() << " and " << b.Text();
            }
    };
    check("the lobby");
    ASSERT_TRUE(view_->ChannelDialog()->IsVisible() && view_->CapturedView()->IsVisible());
    ChallengeRookieAsWhite();
    check("a game");
}

// ---- the connection ------------------------------------------------------------------------------------------

TEST_F(OnlineView, ALostConnectionIsToldAndItsBoxEndsOnlinePlay)
{
    LoginAsGuest();
    ASSERT_TRUE(server_.Drop(view_->UserName()));
    // The check comes every 4 seconds of the view's timer; a loaded machine
    // draws few frames, so the wait is generous.
    ASSERT_TRUE(WaitFor([&] { return !data_.BoxText().empty(); }, 30, 100)) << "noticed within the 4-second check";
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_CONNECTIONLOST));
    EXPECT_EQ(view_->ViewState(), kViewOffline);
    data_.Commands(COnlineGameView::kViewId);
    PressBox(IDOK);
    data_.h.Pump();
    EXPECT_TRUE(data_.parent->Got(UM_MSGBOX_CLOSED, COnlineGameView::kViewId, 0)) << "the main screen takes it away";
}

// The server goes away in the middle of a game: the box says so and the
// player's clock stops behind it.
TEST_F(OnlineView, TheClockStopsWhenTheConnectionIsLostInAGame)
{
    LoginAsGuest();
    ChallengeRookieAsWhite();
    ASSERT_FALSE(view_->Model().IsPaused()) << "the user's clock runs";
    server_.Stop();
    ASSERT_TRUE(WaitFor([&] { return !data_.BoxText().empty(); }, 30, 100));
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_CONNECTIONLOST));
    EXPECT_TRUE(view_->Model().IsPaused());
    const int left = view_->Model().GetGameTimer()->GetTimeLeft(1, 0);
    Idle(500);
    EXPECT_EQ(view_->Model().GetGameTimer()->GetTimeLeft(1, 0), left);
}

// Leaving asks first, and while a game is in play on a server that keeps
// no adjourned games the question says the game is lost; after a
// resignation the status line says who resigned. Between games the menu's
// Leave and the Exit button ask about leaving online play: there is no
// game to leave.
TEST_F(OnlineView, TheLeaveQuestionSaysTheGameIsLostAndTheEndIsTold)
{
    data_.App()->SetValue("MultiPlayer", "Adjourn", "0");
    LoginAsGuest();
    const std::string nick = view_->UserName();
    ChallengeRookieAsWhite();
    const int gid = view_->CurrentGame();
    Menu(6022);
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_LEAVERESIGNS));
    EXPECT_NE(data_.BoxText(), "");
    PressBox(IDNO);
    EXPECT_TRUE(view_->IsPlaying());

    Menu(6008);
    ASSERT_TRUE(WaitFor([&] { return !view_->IsPlaying(); }));
    EXPECT_EQ(server_.GameResult(gid), "0-1 BWR");
    EXPECT_EQ(StatusLine(), nick + " : " + StringEntry(IDS_RESULT_WHITERESIGNS));
    // The longest of the game's ends, after a guest's name, fits the status
    // line whole: it wraps there instead of being cut.
    CTextPane *status = view_->SidePanel()->StatusLine(0);
    ASSERT_NE(status->TextElement(), nullptr);
    EXPECT_TRUE(status->TextElement()->Format() & DT_WORDBREAK);
    int width = 0, height = 0;
    status->MeasureBox(nick + " : " + StringEntry(IDS_RESULT_WHITEOUTOFTIME), status->Width(), &width, &height);
    EXPECT_LE(height, status->Height());
    PressBox(IDOK);
    Menu(6022);
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_LEAVEONLINEPLAY)) << "nothing to lose between games";
    PressBox(IDNO);
    CButton *exit = view_->SidePanel()->Button(CTacticalView::kLeaveButton);
    ASSERT_NE(exit, nullptr);
    data_.h.Click(exit->X() + exit->Width() / 2, exit->Y() + exit->Height() / 2);
    data_.h.Pump();
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_LEAVEONLINEPLAY)) << "the Exit button's question";
    EXPECT_NE(StringEntry(IDS_ONLINE_LEAVEONLINEPLAY), StringEntry(IDS_VIEW_EXITQUESTION));
}

// Every way out of a game in play asks first or adjourns the game, and a
// resignation goes out only from Resign: erin (an account) plays Rookie.
// Escape closes the menu that is open, and otherwise (in the lobby too)
// asks the Exit button's question; Exit asks and adjourns; the view
// closed without a word (the window closed, the program quitting) and the
// connection lost adjourn. A game adjourned is resumed for the next way.
TEST_F(OnlineView, EveryWayOutOfAGameInPlayAsksOrAdjournsIt)
{
    ASSERT_TRUE(server_.AddAccount("erin", "erin-pw3"));
    auto escape = [&] {
        data_.h.Char(platform::VK_ESCAPE);
        data_.h.Pump();
    };
    auto asked = [&] {
        EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_LEAVEADJOURNS));
        PressBox(IDNO);
    };
    // Each row: the way out taken, whether the game goes on, and whether
    // the client itself asks the server to adjourn it (a lost connection
    // carries nothing: the server adjourns the game on the dropped line).
    const struct Row {
        const char *way;
        std::function<void()> take;
        bool gameGoesOn;
        bool adjournAsked;
    } rows[] = {
        {"Escape with the Game menu open",
         [&] {
             CButton *game = view_->Menu()->FindItem(kFirstSubmenuItemId + 1);
             ASSERT_NE(game, nullptr);
             data_.h.Click(game->X() + game->Width() / 2, game->Y() + game->Height() / 2);
             data_.h.Pump();
             ASSERT_TRUE(view_->Menu()->OpenSubmenu() && view_->Menu()->OpenSubmenu()->IsVisible());
             escape();
             EXPECT_FALSE(view_->Menu()->OpenSubmenu()->IsVisible()) << "the menu closed";
             EXPECT_EQ(data_.BoxText(), "") << "and nothing asked";
             escape();
             asked();
         },
         true, false},
        {"Escape in the lobby",
         [&] {
             Menu(COnlineMenu::kLobby); // the lobby's tabs, put away for the game, come back
             ASSERT_TRUE(view_->OnlineTabs()->IsVisible());
             data_.Root()->SetFocus(view_->ChatDialog());
             escape();
             EXPECT_FALSE(view_->OnlineTabs()->IsVisible()) << "the lobby's tabs closed";
             EXPECT_EQ(data_.BoxText(), "") << "and nothing asked";
             escape();
             asked();
         },
         true, false},
        {"Exit, and yes",
         [&] {
             CButton *exit = view_->SidePanel()->Button(CTacticalView::kLeaveButton);
             data_.h.Click(exit->X() + exit->Width() / 2, exit->Y() + exit->Height() / 2);
             data_.h.Pump();
             EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_LEAVEADJOURNS));
             PressBox(IDYES);
         },
         false, true},
        {"the window closed, the program quitting", [&] { CloseView(); }, false, true},
        {"the connection lost",
         [&] {
             ASSERT_TRUE(server_.Drop("erin"));
             ASSERT_TRUE(WaitFor([&] { return !data_.BoxText().empty(); }, 30, 100));
             EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_CONNECTIONLOST));
             PressBox(IDOK);
         },
         false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.way);
        if (!view_) {
            Open();
            LoginAs("erin", "erin-pw3");
            ASSERT_TRUE(WaitFor([&] { return view_->LoginStage() == CLoginController::kInLobby && Listed("Rookie"); }));
        }
        if (!view_->IsPlaying())
            ChallengeRookieAsWhite(); // a game adjourned before is taken up again
        const int gid = view_->CurrentGame();
        const size_t before = server_.LinesFrom("erin").size();
        data_.parent->events.clear();
        row.take();
        data_.h.Pump();
        const bool left = !view_ || data_.parent->Got(UM_MSGBOX_CLOSED, COnlineGameView::kViewId, 0);
        EXPECT_EQ(left, !row.gameGoesOn) << "online play left";
        auto since = [&] {
            const std::vector<std::string> lines = server_.LinesFrom("erin");
            return std::vector<std::string>(lines.begin() + long(std::min(before, lines.size())), lines.end());
        };
        // Her own request comes from the way out itself, before the main
        // screen closes the view.
        if (row.adjournAsked) {
            EXPECT_TRUE(WaitFor([&] { return AskedToAdjourn(since()); })) << "erin asked to adjourn the game";
        }
        if (view_ && left)
            CloseView(); // as the main screen does when the view reports
        if (row.gameGoesOn)
            EXPECT_TRUE(view_ && view_->IsPlaying() && server_.GameResult(gid) == "* ") << server_.GameResult(gid);
        else
            EXPECT_TRUE(WaitFor([&] { return server_.GameResult(gid) == "* A"; })) << server_.GameResult(gid);
        // The server has every line erin sent before it adjourned the game.
        EXPECT_FALSE(HasLine(since(), "R=Resign"));
        EXPECT_EQ(AskedToAdjourn(since()), row.adjournAsked) << "erin's own request to adjourn the game";
    }
}

// Escape closes the box in front, as its own close does, and nothing else:
// in a game in play (erin against Rookie) the leave question comes only
// once no box is open; without a game in play Escape asks nothing. Each row
// opens a box as a player does, with the focus where the player leaves it;
// what the server hears of a challenge's box is each row's own: a challenge
// received is declined, one sent withdrawn, a form not sent sends nothing.
TEST_F(OnlineView, EscapeClosesTheBoxInFrontAndOnlyThenAsksAboutTheGameInPlay)
{
    ASSERT_TRUE(server_.AddAccount("erin", "erin-pw3"));
    auto escape = [&] {
        data_.h.Char(platform::VK_ESCAPE);
        data_.h.Pump();
    };
    auto shown = [](CPane *window) { return window && window->IsVisible(); };
    const struct Row {
        const char *box;
        bool inPlay;
        std::function<void()> open;
        std::function<bool()> isOpen;
        const char *told = nullptr; // what the server records of the box closed
    } rows[] = {
        {"the Player Info, the board holding the focus", true,
         [&] {
             Menu(COnlineMenu::kPlayerInfo);
             data_.Root()->SetFocus(view_); // a click on the board
         },
         [&] { return shown(view_->PlayerInfo()); }},
        {"the Player Info, its buddies' page holding the focus", true,
         [&] {
             Menu(COnlineMenu::kPlayerInfo); // brought back from the side panel
             view_->PlayerInfo()->SelectTab(1);
             data_.Root()->SetFocus(view_->BuddyDialog());
         },
         [&] { return shown(view_->PlayerInfo()); }},
        {"the lobby over the board, the chat holding the focus", true,
         [&] {
             Menu(COnlineMenu::kLobby);
             data_.Root()->SetFocus(view_->ChatDialog());
         },
         [&] { return shown(view_->OnlineTabs()); }},
        {"another player's profile", true,
         [&] {
             view_->UserListDialog()->SelectByName("Rookie");
             view_->ReceiveEvent({UM_COMMAND, COnlineGameView::kUserListId, COnlineUserDlg::kProfile});
             ASSERT_TRUE(WaitFor([&] { return view_->OtherProfileDialog() != nullptr; }));
         },
         [&] { return view_->OtherProfileDialog() != nullptr; }},
        {"the chess sets", true, [&] { Menu(COnlineMenu::kChessSet); },
         [&] { return view_->Dialogs().SetChooser() != nullptr; }},
        {"the Player Info, no game in play", false, [&] { Menu(COnlineMenu::kPlayerInfo); },
         [&] { return shown(view_->PlayerInfo()); }},
        {"a challenge being made", false,
         [&] {
             view_->UserListDialog()->SelectByName("Rookie");
             Menu(COnlineMenu::kChallenge);
         },
         [&] { return view_->ChallengeFormDialog() != nullptr; }, nullptr},
        {"a challenge received (declined)", false,
         [&] {
             view_->UserListDialog()->SelectByName("Chatty");
             view_->SendChat("challenge me");
             ASSERT_TRUE(WaitFor([&] { return view_->RespondDialog() != nullptr; })) << "Rookie's challenge";
         },
         [&] { return view_->RespondDialog() != nullptr; }, "declined"},
        // The same windows closed by the view's Escape, the board holding
        // the focus.
        {"a challenge being made, not sent, the board holding the focus (nothing sent)", false,
         [&] {
             view_->UserListDialog()->SelectByName("Sofia");
             Menu(COnlineMenu::kChallenge);
             data_.Root()->SetFocus(view_);
         },
         [&] { return view_->ChallengeFormDialog() != nullptr; }, nullptr},
        {"a challenge sent, the board holding the focus (withdrawn)", false,
         [&] {
             view_->UserListDialog()->SelectByName("Sofia");
             Menu(COnlineMenu::kChallenge);
             Press(view_->ChallengeFormDialog(), COnlineCreateChallengeDlg::kSend);
             ASSERT_TRUE(WaitFor([&] { return HasLine(server_.Events(), "from erin to Sofia"); })) << "sent";
             data_.Root()->SetFocus(view_);
         },
         [&] { return view_->ChallengeFormDialog() != nullptr; }, "withdrawn"},
        {"a challenge received, the board holding the focus (declined)", false,
         [&] {
             view_->UserListDialog()->SelectByName("Chatty");
             view_->SendChat("challenge me");
             ASSERT_TRUE(WaitFor([&] { return view_->RespondDialog() != nullptr; })) << "Rookie's challenge";
             data_.Root()->SetFocus(view_);
         },
         [&] { return view_->RespondDialog() != nullptr; }, "declined"},
    };
    Open();
    LoginAs("erin", "erin-pw3");
    ASSERT_TRUE(WaitFor([&] { return view_->LoginStage() == CLoginController::kInLobby && Listed("Rookie"); }));
    ChallengeRookieAsWhite();
    const int gid = view_->CurrentGame();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.box);
        if (!row.inPlay && view_->IsPlaying()) {
            Menu(COnlineMenu::kResign);
            ASSERT_TRUE(WaitFor([&] { return !view_->IsPlaying(); }));
            PressBox(IDOK); // the end, told in a box
        }
        ASSERT_NO_FATAL_FAILURE(row.open());
        ASSERT_TRUE(row.isOpen()) << "open";
        const int toldBefore = row.told ? CountLines(server_.Events(), row.told) : 0;
        escape();
        EXPECT_FALSE(row.isOpen()) << "closed by Escape";
        EXPECT_EQ(data_.BoxText(), "") << "and nothing asked";
        escape(); // nothing open now
        if (row.inPlay) {
            EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_LEAVEADJOURNS)) << "the leave question, at last";
            PressBox(IDNO);
            EXPECT_TRUE(view_->IsPlaying());
        } else {
            EXPECT_EQ(data_.BoxText(), "") << "no game in play: nothing to ask";
        }
        EXPECT_FALSE(data_.parent->Got(UM_MSGBOX_CLOSED, COnlineGameView::kViewId, 0)) << "online play goes on";
        if (row.told) {
            EXPECT_TRUE(WaitFor([&] { return CountLines(server_.Events(), row.told) == toldBefore + 1; })) << row.told;
        }
        if (!row.inPlay) {
            EXPECT_EQ(server_.GameOf("erin"), -1) << "no game came of it";
        }
    }
    EXPECT_TRUE(WaitFor([&] { return CountLines(server_.Events(), "declined") == 2; })) << "both challenges received";
    EXPECT_TRUE(WaitFor([&] { return HasLine(server_.Events(), "withdrawn"); })) << "the challenge sent";
    EXPECT_EQ(CountLines(server_.Events(), "from erin to Sofia"), 1) << "only Send sent a challenge";
    EXPECT_EQ(server_.GameOf("erin"), -1) << "no game came of them";
    EXPECT_EQ(server_.GameResult(gid), "0-1 BWR") << "the game ended only by the resignation";
    EXPECT_FALSE(AskedToAdjourn(server_.LinesFrom("erin")));

    // Two boxes: the one in front goes first.
    Menu(COnlineMenu::kPlayerInfo);
    Menu(COnlineMenu::kLobby);
    ASSERT_TRUE(shown(view_->PlayerInfo()) && shown(view_->OnlineTabs()));
    Menu(COnlineMenu::kPlayerInfo); // in front again
    escape();
    EXPECT_FALSE(shown(view_->PlayerInfo()));
    EXPECT_TRUE(shown(view_->OnlineTabs())) << "the lobby, behind it, stays";
    escape();
    EXPECT_FALSE(shown(view_->OnlineTabs()));

    // A list open in the lobby's page shown, the chat (another page)
    // holding the focus: the list goes first, then the lobby.
    Menu(COnlineMenu::kLobby);
    view_->OnlineTabs()->SelectTab(1); // My Seeks
    CDialog *seeks = view_->OnlineTabs()->Page(1);
    auto *colour = seeks ? seeks->GetControlAs<CComboBox>(COnlineSeekChallengeDlg::kColour) : nullptr;
    ASSERT_NE(colour, nullptr);
    data_.h.Click(colour->X() + colour->Width() / 2, colour->Y() + 5);
    data_.h.Pump();
    ASSERT_TRUE(colour->IsOpen());
    data_.Root()->SetFocus(view_->ChatDialog());
    escape();
    EXPECT_FALSE(colour->IsOpen()) << "the list closed";
    EXPECT_TRUE(shown(view_->OnlineTabs())) << "the lobby stays";
    escape();
    EXPECT_FALSE(shown(view_->OnlineTabs()));
}

// A guest's game cannot be kept: the view closed without a word sends no
// resignation, and the server ends the game as the guest goes.
TEST_F(OnlineView, AGuestsViewClosedWithoutAWordResignsNothing)
{
    LoginAsGuest();
    const std::string nick = view_->UserName();
    ChallengeRookieAsWhite();
    const int gid = view_->CurrentGame();
    Move("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2; })) << "Rookie answered";
    CloseView();
    EXPECT_TRUE(WaitFor([&] { return server_.GameResult(gid) == "0-1 BWF"; })) << server_.GameResult(gid);
    EXPECT_FALSE(HasLine(server_.LinesFrom(nick), "R=Resign"));
}

// A guest never comes back under the name, so the server does not keep a
// guest's game: the question says that leaving loses it, and it is lost.
TEST_F(OnlineView, AGuestLeavingAGameIsToldItIsLostAndLosesIt)
{
    ASSERT_EQ(data_.App()->GetInt("MultiPlayer", "Adjourn", 1), 1) << "a server that keeps adjourned games";
    LoginAsGuest();
    ChallengeRookieAsWhite();
    const int gid = view_->CurrentGame();
    Move("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2; })) << "Rookie answered";
    Menu(6022);
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_LEAVERESIGNS));
    PressBox(IDYES);
    CloseView(); // as the main screen does when the view reports
    EXPECT_TRUE(WaitFor([&] { return server_.GameResult(gid) == "0-1 BWR"; }))
        << "lost as the question said: " << server_.GameResult(gid);
}

// Two players and the server: erin (this screen) and otto (a client of
// his own). Leaving a game in play adjourns it, and the question says so;
// otto is told. Back in the lobby, the adjourned list shows the game with
// otto online; once his challenge resumes it the Player Info that lists
// it closes, and opened again it lists the game no more.
TEST_F(OnlineView, LeavingAGameAdjournsItAndTheAdjournedListFollowsItsResumption)
{
    ASSERT_TRUE(server_.AddAccount("erin", "erin-pw3"));
    ASSERT_TRUE(server_.AddAccount("otto", "otto-pw"));
    COnlineConnection otto("127.0.0.1", server_.Port());
    otto.Sender().Login(false, "otto", "otto-pw");
    std::vector<int> ottoResults;
    auto drain = [&] {
        otto.Receiver().Poll();
        while (Message *m = otto.Receiver().PopMessage())
            if (m->message_data && m->message_data->GetType() == AT_GameState) {
                auto *state = static_cast<GameState *>(m->message_data);
                if (state->sop == SOP_Result)
                    ottoResults.push_back(state->result_code);
            }
    };
    auto challengeErin = [&] {
        ChallengedBy(otto, drain);
        EXPECT_EQ(view_->Opponent(), "otto");
    };
    auto logIn = [&] { ErinInTheLobby(drain); };

    logIn();
    challengeErin();
    const int gid = view_->CurrentGame();
    Move("e2", "e4");
    ASSERT_TRUE(WaitFor([&] {
        drain();
        return server_.GameMoves(gid).size() == 1;
    }));
    // The Exit button, as a player leaves, asks the menu's question.
    CButton *exit = view_->SidePanel() ? view_->SidePanel()->Button(CTacticalView::kLeaveButton) : nullptr;
    ASSERT_NE(exit, nullptr);
    const int x = exit->X() + exit->Width() / 2, y = exit->Y() + exit->Height() / 2;
    data_.h.MouseMove(x, y);
    data_.h.Click(x, y);
    data_.h.Pump();
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_LEAVEADJOURNS));
    PressBox(IDYES);
    CloseView(); // as the main screen does when the view reports
    ASSERT_TRUE(WaitFor([&] {
        drain();
        return !ottoResults.empty();
    })) << "otto is told";
    EXPECT_EQ(ottoResults[0], RC_Adjourned);
    EXPECT_EQ(server_.GameResult(gid), "* A") << "adjourned, not resigned";

    logIn();
    CAdjournedListDlg *list = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenAdjournedList(gid, drain, &list));
    // The players' list comes with the first refresh; otto is on it.
    data_.h.Advance(COnlineGameView::kFirstRefreshMs);
    ASSERT_TRUE(WaitFor([&] {
        drain();
        return Listed("otto") && list->OnlineText(0) == StringEntry(IDS_ONLINE_YES);
    })) << "otto shown online: \""
        << list->OnlineText(0) << "\"";

    challengeErin();
    EXPECT_EQ(view_->CurrentGame(), gid) << "the same game goes on";
    EXPECT_EQ(view_->Model().GetMoveCount(), 1);
    EXPECT_EQ(view_->PlayerInfo(), nullptr) << "the Player Info that listed the game no longer covers the board";
    ASSERT_TRUE(view_->CreatePlayerInfoDialog());
    EXPECT_TRUE(WaitFor([&] {
        drain();
        return !view_->Session().SearchPending(COnlineSession::kAdjournedPending);
    }));
    EXPECT_TRUE(view_->AdjournedDialog()->Games().empty()) << "the resumed game left the list";
}

// Changes the fields (split at spaces) of game `gid`'s line in an accounts file.
void EditKeptGame(const std::string &path, int gid, const std::function<void(std::vector<std::string> &)> &edit)
{
    std::istringstream file(ReadAll(path));
    std::string lines;
    bool found = false;
    for (std::string line; std::getline(file, line); lines += line + "\n") {
        if (line.rfind("game " + std::to_string(gid) + " ", 0) != 0)
            continue;
        std::vector<std::string> fields;
        std::istringstream words(line);
        for (std::string word; words >> word;)
            fields.push_back(word);
        edit(fields);
        line.clear();
        for (const std::string &field : fields)
            line += (line.empty() ? "" : " ") + field;
        found = true;
    }
    ASSERT_TRUE(found) << path << ":\n" << lines;
    std::ofstream(path) << lines;
}

// A server that keeps its accounts in a file of the test's own.
class OnlineViewKept : public OnlineView {
protected:
    OnlineViewKept() : OnlineViewKept(NewAccountsPath()) {}
    explicit OnlineViewKept(const std::string &accounts) : OnlineView(KeptServer(accounts)), accounts_(accounts) {}
    ~OnlineViewKept() override
    {
        CloseView();
        server_.Stop();
        fs::remove_all(fs::path(accounts_).parent_path());
    }
    static std::string NewAccountsPath()
    {
        std::string pattern = ::testing::TempDir() + "vc_kept_XXXXXX";
        return std::string(mkdtemp(pattern.data())) + "/accounts.txt";
    }
    static devserver::Options KeptServer(const std::string &accounts)
    {
        devserver::Options o = QuickServer();
        o.accountsFile = accounts;
        return o;
    }

    const std::string accounts_;
};

// The server stops, as its program does on Ctrl+C or kill, while erin (this
// screen) and otto (a client of his own) play a rated game: the game is
// adjourned and kept with the accounts, Black's clock as it stood. A
// server started again on the same file lists it among erin's adjourned
// games, otto's challenge resumes it with its move, the clocks the server
// keeps (Black, to move, with what the file says, not the clock after his
// last move), its terms and the ratings kept with it, and play goes on.
TEST_F(OnlineViewKept, AGameInPlayWhenTheServerStopsIsKeptOverARestartAndResumes)
{
    // The game's clocks stand while the test looks at them.
    CGameTimer::SetTickSource([] { return uint32_t(1000); });
    struct RunningClocks {
        ~RunningClocks() { CGameTimer::SetTickSource(nullptr); }
    } runningAgain;
    ASSERT_TRUE(server_.AddAccount("erin", "erin-pw3"));
    ASSERT_TRUE(server_.AddAccount("otto", "otto-pw"));
    std::unique_ptr<COnlineConnection> otto;
    auto drain = [&] {
        otto->Receiver().Poll();
        while (otto->Receiver().PopMessage()) {
        }
    };
    auto logIn = [&](int port) {
        for (const char *key : {"Port", "WebPort"})
            data_.App()->SetValue("MultiPlayer", key, std::to_string(port).c_str());
        otto = std::make_unique<COnlineConnection>("127.0.0.1", port);
        otto->Sender().Login(false, "otto", "otto-pw");
        ErinInTheLobby(drain);
    };

    ASSERT_NO_FATAL_FAILURE(logIn(server_.Port()));
    ASSERT_NO_FATAL_FAILURE(ChallengedBy(*otto, drain, true));
    const int gid = view_->CurrentGame();
    Move("e2", "e4");
    const GameState *seen = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        drain();
        seen = otto->FindOrCreateGame(gid, false);
        return seen && seen->count == 1;
    })) << "otto has erin's move";
    const int whiteAfterMove = seen->time_white, blackBefore = seen->time_black;

    server_.Stop();
    ASSERT_TRUE(WaitFor([&] { return !data_.BoxText().empty(); }, 30, 100));
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_CONNECTIONLOST));
    EXPECT_EQ(server_.GameResult(gid), "* A") << "adjourned as the server stopped";
    PressBox(IDOK);
    CloseView();

    // The kept line's fields: "game", the number, the names, the ids, the
    // ratings, the clock's terms, the rating type, the flags, both clocks
    // (12 and 13), the moves.
    int blackKept = -1;
    ASSERT_NO_FATAL_FAILURE(EditKeptGame(accounts_, gid, [&](std::vector<std::string> &fields) {
        ASSERT_GE(fields.size(), 14u);
        blackKept = std::stoi(fields[13]);
        // As if Black had thought for long and the players' ratings had
        // been others when the game began: 0:40 left, 1234 and 1567.
        fields[6] = "1234";
        fields[7] = "1567";
        fields[13] = "4000";
    }));
    EXPECT_LE(blackKept, blackBefore) << "Black's time until the stop stays spent";
    EXPECT_GT(blackKept, blackBefore - 3000);

    devserver::DevServer again(KeptServer(accounts_));
    ASSERT_TRUE(again.Start());
    ASSERT_NO_FATAL_FAILURE(logIn(again.Port()));
    CAdjournedListDlg *list = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenAdjournedList(gid, drain, &list));
    EXPECT_EQ(list->Games()[0].ulabel_black, "otto");

    // otto's challenge says an unrated minute; the game's own terms hold,
    // and erin is shown them before she takes it up.
    ASSERT_NO_FATAL_FAILURE(ChallengedBy(*otto, drain, false, 1, [](COnlineRespondChallengeDlg &asked) {
        using Dlg = COnlineRespondChallengeDlg;
        EXPECT_EQ(ControlText(&asked, Dlg::kMinutes) + "+" + ControlText(&asked, Dlg::kIncrement), "5+3");
        EXPECT_EQ(ControlText(&asked, Dlg::kRated), StringEntry(IDS_ONLINE_RATED));
        EXPECT_EQ(ControlText(&asked, Dlg::kColour), StringEntry(IDS_ONLINE_WHITE)) << "the side erin plays";
    }));
    EXPECT_EQ(view_->CurrentGame(), gid) << "the same game goes on";
    EXPECT_EQ(view_->Model().GetMoveCount(), 1);
    EXPECT_EQ(view_->Model().GetGameTimer()->GetTimeLeft(1, 1), whiteAfterMove * 10)
        << "White's clock after e2e4, as the server gave it before it stopped";
    const GameState *record = view_->Session().Connection()->FindOrCreateGame(gid, false);
    ASSERT_NE(record, nullptr);
    EXPECT_LE(record->time_black, 4000);
    EXPECT_GT(record->time_black, 4000 - 100);
    EXPECT_EQ(view_->Model().GetTimeLeftInMS(1), record->time_black * 10)
        << "Black, to move, has the clock the server keeps, not 5:00 from before his first move";
    EXPECT_EQ(record->rtype, RT_Standard);
    EXPECT_EQ(record->cmask & (CM_Rated | CM_Unrated), CM_Rated);
    EXPECT_TRUE(view_->Role() & COnlineGameController::kRated) << "the resumed game is rated";
    EXPECT_FALSE(MenuEnabled(COnlineMenu::kTakeback)) << "no takebacks in a rated game";
    for (CPlayerDlg *panel : {view_->PlayerPanel1(), view_->PlayerPanel2()}) {
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(ControlText(panel, CPlayerDlg::kNumberId), panel->IsWhite() ? "1234" : "1567")
            << "the ratings kept with the game";
    }
    ASSERT_TRUE(WaitFor([&] {
        drain();
        seen = otto->FindOrCreateGame(gid, false);
        return seen && seen->count == 1;
    }));
    EXPECT_EQ(seen->time_white, whiteAfterMove);
    EXPECT_LE(seen->time_black, 4000) << "otto is told the same clock";
    EXPECT_GT(seen->time_black, 4000 - 100);

    CoordMove reply = MakeCoordMove("e7e5");
    ASSERT_NE(otto->Sender().SendMove(gid, seen->time_black - 10, reply, ""), nullptr);
    EXPECT_TRUE(WaitFor([&] {
        drain();
        return view_->Model().GetMoveCount() == 2;
    })) << "otto's reply reaches erin's board";
    EXPECT_EQ(again.GameMoves(gid), (std::vector<std::string>{"e2e4", "e7e5"}));
}

// What a broken or hostile server sends never breaks the screen: split
// into single bytes or small mixed chunks, PDUs with unknown fields and
// malformed ones among them, NULs and over-long chat lines. The lobby opens
// and a game is played all the same.
struct ServerFault {
    const char *name;
    std::function<void(devserver::Options &)> set;
};

class OnlineViewFaults : public OnlineView, public ::testing::WithParamInterface<ServerFault> {
protected:
    static devserver::Options WithFault()
    {
        devserver::Options o = QuickServer();
        GetParam().set(o);
        return o;
    }
    OnlineViewFaults() : OnlineView(WithFault()) {}
};

TEST_P(OnlineViewFaults, TheLobbyAndAGameComeThrough)
{
    LoginAsGuest();
    EXPECT_TRUE(view_->SendChat("hello all"));
    ChallengeRookieAsWhite();
    Move("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2; })) << "Rookie answered";
    EXPECT_TRUE(view_->IsPlaying());
    EXPECT_EQ(data_.BoxText(), "");
}

INSTANTIATE_TEST_SUITE_P(Server, OnlineViewFaults,
                         ::testing::Values(ServerFault{"OneByteWrites",
                                                       [](devserver::Options &o) { o.oneByteWrites = true; }},
                                           ServerFault{"InterleavedSmallChunks",
                                                       [](devserver::Options &o) {
                                                           o.interleaveChunks = true;
                                                           o.chunkLimit = 16;
                                                       }},
                                           ServerFault{"UnknownFieldsAndMalformedPdus",
                                                       [](devserver::Options &o) {
                                                           o.unknownFields = true;
                                                           o.malformedEvery = 3;
                                                       }},
                                           ServerFault{"NulsAndLongLines",
                                                       [](devserver::Options &o) {
                                                           o.nulBytes = true;
                                                           o.longLines = true;
                                                       }}),
                         [](const auto &info) { return std::string(info.param.name); });

// Log In pressed while the guest login still waits for its answer: the
// account's login goes on a connection of its own, so the server and the
// screen agree on who the user is.
TEST_F(OnlineView, AnAccountLoginWhileTheGuestLoginWaitsTakesOver)
{
    ASSERT_TRUE(server_.AddAccount("erin", "erin-pw3"));
    Open();
    Press(view_->LoginStatusDialog(), CLoginStatusDlg::kGuest);
    LoginAs("erin", "erin-pw3");
    ASSERT_TRUE(WaitFor([&] { return view_->LoginStage() == CLoginController::kInLobby && Listed("erin"); }));
    EXPECT_EQ(view_->UserName(), "erin");
    EXPECT_FALSE(view_->IsGuest());
    EXPECT_TRUE(HasLine(server_.Events(), "logged in: erin"));
    Idle(300);
    EXPECT_EQ(data_.BoxText(), "");
    EXPECT_EQ(view_->ViewState(), kViewOperational);
}

// A connection cut in the middle of what the server sends, wherever that
// falls: during the login it is told in the login window, whose Log In
// logs in again on a new connection; once in the lobby, its box ends
// online play.
TEST_F(OnlineView, AConnectionCutAnywhereIsToldAndNothingElseBreaks)
{
    ASSERT_TRUE(server_.AddAccount("erin", "erin-pw3"));
    for (int cut : {100, 200, 900, 1500}) {
        SCOPED_TRACE(cut);
        server_.SetOptions([cut](devserver::Options &o) { o.closeAfterBytes = cut; });
        Open();
        CLoginStatusDlg *status = view_->LoginStatusDialog();
        ASSERT_NE(status, nullptr);
        Press(status, CLoginStatusDlg::kGuest);
        auto failureTold = [&] {
            if (view_->LoginStatusDialog() != status)
                return false;
            for (int i = 0; i < 20; ++i)
                if (status->LineText(i) == StringEntry(IDS_ONLINE_CONNECTIONLOST))
                    return true;
            return false;
        };
        // The last cut falls in the answer to the lists' first refresh, due
        // a quarter of a minute into the lobby: the clock goes there once
        // the lobby's first list of players is in, so a slow machine reaches
        // it too. (A refresh while that list is still awaited asks for the
        // games alone, whose answer is too short to reach the cut.)
        bool refreshDue = false;
        ASSERT_TRUE(WaitFor([&] {
            if (!refreshDue && view_->LoginStage() == CLoginController::kInLobby && Listed(view_->UserName())) {
                data_.h.Advance(COnlineGameView::kFirstRefreshMs);
                refreshDue = true;
            }
            return !data_.BoxText().empty() || failureTold();
        })) << "the loss is told";
        if (failureTold()) {
            EXPECT_EQ(view_->ViewState(), kViewLoginSent);
            EXPECT_TRUE(status->GetControl(CLoginStatusDlg::kRetry)->IsVisible());
            server_.SetOptions([](devserver::Options &o) { o.closeAfterBytes = 0; });
            LoginAs("erin", "erin-pw3");
            EXPECT_TRUE(WaitFor([&] { return view_->LoginStage() == CLoginController::kInLobby; }))
                << "logged in on a new connection";
            EXPECT_EQ(view_->UserName(), "erin");
        } else {
            EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_CONNECTIONLOST));
            EXPECT_EQ(view_->ViewState(), kViewOffline);
            PressBox(IDOK);
        }
        CloseView();
    }
}

// ---- updates -------------------------------------------------------------------------------------------------

class OnlineUpdates : public OnlineView {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(devserver::MakeEd25519Keys(&privateKey_, &publicKey_));
        server_.SetOptions([&](devserver::Options &o) { o.signingKeyPem = privateKey_; });
        OnlineView::SetUp();
        std::ofstream(folder_ / "PatchKey.pem") << publicKey_;
        patch_.app = kPatchApp;
        patch_.version = "1.1";
        patch_.information = "Sharper pieces";
        patch_.file = "VornalChess-1.1.pak";
        patch_.content = std::string(70000, 'p') + "end";
    }

    // A guest logs in, is offered the update and downloads it.
    void Download()
    {
        server_.AddPatch(patch_);
        Open();
        Press(view_->LoginStatusDialog(), CLoginStatusDlg::kGuest);
        ASSERT_TRUE(WaitFor([&] { return view_->PatchDialog() != nullptr; })) << "the update is offered";
        EXPECT_EQ(view_->LoginStage(), CLoginController::kInLobby);
        Press(view_->PatchDialog(), CPatchControlDlg::kDownload);
        ASSERT_TRUE(WaitFor([&] { return !view_->Patches().Downloading(); }));
    }

    std::string privateKey_, publicKey_;
    devserver::PatchInfo patch_;
};

TEST_F(OnlineUpdates, AnUpdateIsDownloadedCheckedListedAndHandedToThePatcher)
{
    Download();
    ASSERT_EQ(data_.BoxText(), "") << "no failure";
    EXPECT_EQ(ReadAll(folder_ / patch_.file), patch_.content);
    EXPECT_TRUE(fs::exists(folder_ / (patch_.file + ".sig")));
    EXPECT_FALSE(fs::exists(folder_ / ("." + patch_.file + ".part")));
    EXPECT_EQ(CountPatchFiles(folder_.string() + "/"), 1);
    CButton *apply = view_->PatchDialog()->GetControlAs<CButton>(CPatchControlDlg::kApply);
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(apply->IsVisible());

    // The patcher: a script that writes down how it was started.
    const fs::path patcher = folder_ / "PellrowPatch.exe";
    std::ofstream(patcher) << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << (folder_ / "started.txt").string()
                           << "\"\nexit 0\n";
    fs::permissions(patcher, fs::perms::owner_all);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(view_->ReceiveEvent({UM_COMMAND, COnlineGameView::kPatchId, CPatchControlDlg::kApply}),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadAll(folder_ / "started.txt"), folder_.string() + "/Patches.ini|");
    const std::string ini = ReadAll(folder_ / "Patches.ini");
    EXPECT_NE(ini.find("Path=" + folder_.string() + "/"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Return=" + folder_.string() + "/VornalChess"), std::string::npos) << ini;
    EXPECT_NE(ini.find(patch_.file), std::string::npos) << ini;
}

TEST_F(OnlineUpdates, WithoutAPatcherTheUserIsToldAndTheWaitingUpdateIsOfferedNextTime)
{
    Download();
    view_->ReceiveEvent({UM_COMMAND, COnlineGameView::kPatchId, CPatchControlDlg::kApply});
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_UPDATERFAILED));
    PressBox(IDOK);
    CloseView();

    Open();
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_UPDATESWAITING)) << "the question of the waiting update";
    EXPECT_EQ(view_->LoginStatusDialog(), nullptr);
    EXPECT_FALSE(view_->GuestLoginAllowed());
}

TEST_F(OnlineUpdates, AFileThatFailsItsCheckIsDeletedAndOnlinePlayEnds)
{
    struct Case {
        const char *what;
        std::function<void(OnlineUpdates &)> spoil;
        const char *reason; // told after the box's text (null: the checker's own words)
    };
    const Case cases[] = {
        {"signed with another key",
         [this](OnlineUpdates &) {
             std::string otherPrivate, otherPublic;
             devserver::MakeEd25519Keys(&otherPrivate, &otherPublic);
             std::ofstream(folder_ / "PatchKey.pem") << otherPublic;
         },
         nullptr},
        {"cut short",
         [this](OnlineUpdates &) { server_.SetOptions([](devserver::Options &o) { o.cutHttpBodyAt = 1000; }); },
         "Download incomplete\n"},
        {"no signature",
         [this](OnlineUpdates &) { server_.SetOptions([](devserver::Options &o) { o.signingKeyPem.clear(); }); },
         "Server answered 404\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil(*this);
        Download();
        const std::string box = data_.BoxText();
        EXPECT_EQ(box.substr(0, StringEntry(IDS_ONLINE_UPDATEFAILED).size() + 1),
                  StringEntry(IDS_ONLINE_UPDATEFAILED) + "\n");
        if (c.reason) {
            EXPECT_EQ(box, StringEntry(IDS_ONLINE_UPDATEFAILED) + "\n" + c.reason);
        }
        EXPECT_FALSE(fs::exists(folder_ / patch_.file));
        EXPECT_FALSE(fs::exists(folder_ / ("." + patch_.file + ".part")));
        EXPECT_FALSE(fs::exists(folder_ / ("." + patch_.file + ".sig.part")));
        EXPECT_EQ(CountPatchFiles(folder_.string() + "/"), 0);
        PressBox(IDOK);
        CloseView();
        // Back to a good server for the next case.
        std::ofstream(folder_ / "PatchKey.pem") << publicKey_;
        server_.SetOptions([&](devserver::Options &o) {
            o.cutHttpBodyAt = -1;
            o.signingKeyPem = privateKey_;
        });
    }
}

TEST_F(OnlineUpdates, OnlyTheGameServerMayServeUpdates)
{
    data_.App()->SetValue("MultiPlayer", "Server", "localhost");
    Download();
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_UPDATEFAILED));
    for (const devserver::HttpRecord &r : server_.HttpRequests())
        EXPECT_NE(r.path.find("/patches/"), 0u) << "nothing was downloaded";
}

// A web server that stops in the middle of an update: the download runs
// off the window, so every frame goes on at once; the silence fails the
// download with the failure box, and nothing of it is left. Cancel in the
// middle of a download stops it and leaves no file either.
TEST_F(OnlineUpdates, AStalledDownloadFreezesNothingAndCancelLeavesNoFile)
{
    server_.SetOptions([](devserver::Options &o) { o.stallHttpBodyAt = 20000; });
    CTcpSocket::SetTimeouts(2000, 500, 2000);
    const fs::path part = folder_ / ("." + patch_.file + ".part");
    auto longestFrameUntil = [&](const std::function<bool()> &done) {
        std::chrono::steady_clock::duration longest{};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            const auto start = std::chrono::steady_clock::now();
            Step();
            longest = std::max(longest, std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(longest).count();
    };

    Download(); // waits until the download has ended
    EXPECT_EQ(data_.BoxText(), StringEntry(IDS_ONLINE_UPDATEFAILED) + "\nTimed out\n");
    EXPECT_FALSE(fs::exists(part));
    EXPECT_FALSE(fs::exists(folder_ / patch_.file));
    PressBox(IDOK);
    CloseView();

    Open();
    Press(view_->LoginStatusDialog(), CLoginStatusDlg::kGuest);
    ASSERT_TRUE(WaitFor([&] { return view_->PatchDialog() != nullptr; }));
    Press(view_->PatchDialog(), CPatchControlDlg::kDownload);
    const long longest = longestFrameUntil(
        [&] { return view_->Patches().Entries().empty() || view_->Patches().Entries()[0].bytes >= 20000; });
    ASSERT_EQ(view_->Patches().Entries()[0].bytes, 20000) << "the part before the stall came";
    // A frame that read the socket itself would wait out the 500 ms read
    // time-out at the stall; a loaded machine's slow frame stays well under.
    EXPECT_LT(longest, 400) << "a frame waited on the web server";
    EXPECT_TRUE(fs::exists(part));
    view_->ReceiveEvent({UM_COMMAND, COnlineGameView::kPatchId, IDCANCEL});
    data_.h.Pump();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (fs::exists(part) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(fs::exists(part)) << "the cancelled download's file stayed";
    CTcpSocket::SetTimeouts(10000, 15000, 5000);
}

} // namespace
