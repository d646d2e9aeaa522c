// The online screen drawn by the real device (under Xvfb), on the game's
// own data, against the development server in this process: the login
// window over the flat board, the lobby a guest reaches (players, chat,
// channels, moves), and a game against Rookie with its first moves on the
// board. Frames are dumped as PNG (kept in $VC_KEEP_DUMPS when set) and
// probed where the windows put their contents.

#include "app/AppLog.h"
#include "board/BoardControl2d.h"
#include "board/BoardEvent.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "online/lobby/ChatDialog.h"
#include "online/lobby/ChatScrollText.h"
#include "online/lobby/LoginController.h"
#include "online/lobby/LoginStatusDlg.h"
#include "online/lobby/OnlineCreateChallengeDlg.h"
#include "online/lobby/OnlineGameView.h"
#include "online/lobby/OnlineMenu.h"
#include "online/lobby/OnlineUserDlg.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineReceiver.h"
#include "online/protocol/OnlineSender.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/Image.h"
#include "platform/MessagePump.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "tools/devserver/DevServer.h"
#include "ui/RootPane.h"
#include "ui/controls/ComboBox.h"
#include "ui/testing/GameWindow.h"
#include "views/screens/MainScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};

// Runs client and server in one process: the server starts first, its port goes into the game's
// settings, and the main screen then launches the online view. Tests act through mouse messages,
// wait frame by frame for a state of the view, then dump the back buffer and count pixels relative
// to the panes' own positions.
class OnlineScreenPixelTest : public ::testing::Test {
protected:
    static devserver::Options QuickServer()
    {
        // Bots answer after 5 ms, so waiting for a reply costs few frames.
        devserver::Options o;
        o.idleSeconds = 0;
        o.botDelayMs = 5;
        o.botsTakeSeeks = true;
        return o;
    }
    OnlineScreenPixelTest() : server_(QuickServer()) {}

    void SetUp() override
    {
        // The server is constructed by now but not started. TearDown runs after a skip too, with
        // screen_ still null.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        ASSERT_TRUE(server_.Start());
        root_ = scratch::MakeTempGameFolder("online");
        // Only the queue's wake message is passed on to the display. display_ is checked because
        // messages can reach the procedure while the window is being opened and the display
        // doesn't exist yet.
        auto procedure = [this](const platform::WindowMessage &m) -> intptr_t {
            if (display_ && m.message == platform::UM_QUEUE_WAKE) {
                PaneEvent e{int(m.message), intptr_t(m.wParam), m.lParam};
                display_->ReceiveEvent(&e);
            }
            return 0;
        };
        // An ASSERT inside the helper only returns from the helper; this wrapper stops SetUp as
        // well, before display_ is used.
        ASSERT_NO_FATAL_FAILURE(scratch::OpenGameWindow(root_, "[3dSettings]\nmultisample=0\n32bit_color=1\n", "online",
                                                        pump_, window_, display_, {}, procedure));
        CIniFile *app = display_->AppIni();
        // Both settings take the port the server got when it started, and they are written before
        // the screen that will use them is created.
        app->SetValue("MultiPlayer", "Port", std::to_string(server_.Port()).c_str());
        app->SetValue("MultiPlayer", "WebPort", std::to_string(server_.Port()).c_str());
        // The maker is registered for the whole class and not for this screen alone. It must be in
        // place before Launch asks for the online view, and TearDown sets it back to null for
        // later tests.
        CMainScreen::SetScreenMaker(CMainScreen::kOnlineViewId, COnlineGameView::Make);
        screen_ = new CMainScreen(display_.get());
        display_->AddPane(screen_);
        ASSERT_EQ(screen_->Launch(CMainScreen::kLaunchOnline), 1);
        view_ = dynamic_cast<COnlineGameView *>(screen_->OnlineView());
        ASSERT_NE(view_, nullptr);
    }
    void TearDown() override
    {
        // The screen goes first, while its display still exists, and the server stops last, after
        // the client side is gone. view_ isn't deleted here, since it was only borrowed from the
        // screen.
        delete screen_;
        scratch::CloseGameWindow(root_, window_, display_);
        CMainScreen::SetScreenMaker(CMainScreen::kOnlineViewId, nullptr);
        server_.Stop();
    }

    void Frames(int n) { scratch::RunFrames(pump_, *display_, n); }
    // The limit is in frames, so an answer that never comes ends as a failed assertion and not as
    // a test that hangs.
    template <class F> bool FramesUntil(F condition, int maxFrames = 1500)
    {
        return scratch::RunFramesUntil(pump_, *display_, condition, maxFrames);
    }
    void Send(int message, intptr_t wParam, intptr_t lParam)
    {
        PaneEvent e{message, wParam, lParam};
        display_->ReceiveEvent(&e);
        // Dispatching at once carries out what the message queued before the next message is sent,
        // so a press is fully handled before its release.
        display_->Queue().Dispatch();
    }
    // Aims at the middle of the pane: one at x = 100 and 50 wide is clicked at 125. The move comes
    // before the press, as with a real mouse. The null check leaves only Click, so the calling
    // test carries on after it fails.
    void Click(CPane *pane)
    {
        ASSERT_NE(pane, nullptr);
        const int x = pane->X() + pane->Width() / 2, y = pane->Y() + pane->Height() / 2;
        Send(WM_MOUSEMOVE, 0, PackPoint(x, y));
        Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, PackPoint(x, y));
        Send(WM_LBUTTONUP, 0, PackPoint(x, y));
        Frames(2);
    }
    void Drag(int fromRow, int fromCol, int toRow, int toCol)
    {
        auto *board = dynamic_cast<CBoardControl2d *>(view_->Board());
        ASSERT_NE(board, nullptr);
        const GridPoint a = board->Geometry().SquareCentre(fromRow, fromCol);
        const GridPoint t = board->Geometry().SquareCentre(toRow, toCol);
        // The grab point lies 8 pixels above the square's centre, and the path and the drop keep
        // the same offset.
        Send(WM_MOUSEMOVE, 0, PackPoint(a.x, a.y - 8));
        Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, PackPoint(a.x, a.y - 8));
        // Six moves with a frame after each let the board follow the piece. Multiplying before
        // dividing keeps the rounding small, and step 6 lands exactly on the target.
        for (int i = 1; i <= 6; ++i) {
            Send(WM_MOUSEMOVE, platform::MK_LBUTTON,
                 PackPoint(a.x + (t.x - a.x) * i / 6, a.y - 8 + (t.y - a.y) * i / 6));
            Frames(1);
        }
        Send(WM_LBUTTONUP, 0, PackPoint(t.x, t.y - 8));
        Frames(2);
    }
    platform::Image Dump(const std::string &name)
    {
        // Parks the pointer near the right edge, away from the control last clicked, and draws
        // three frames so that the dump shows the screen without it there.
        Send(WM_MOUSEMOVE, 0, PackPoint(1010, 300));
        Frames(3);
        const fs::path file = root_ / (name + ".png");
        EXPECT_TRUE(display_->Device()->DumpBackBuffer(file.string()));
        // The copy has to be taken here, while the scratch folder still exists; an older dump of
        // the same name is overwritten.
        if (const char *keep = std::getenv("VC_KEEP_DUMPS"))
            fs::copy_file(file, fs::path(keep) / ("online_" + name + ".png"), fs::copy_options::overwrite_existing);
        platform::Image image;
        EXPECT_TRUE(platform::LoadImageFile(file.string(), image)) << file;
        return image;
    }
    static Rgb At(const platform::Image &image, int x, int y)
    {
        // Pixels are packed with red in bits 16 to 23, green in 8 to 15 and blue in the lowest
        // eight: 0x00FF00 becomes {0, 255, 0}.
        const uint32_t p = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
        return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
    }
    // How many pixels of a box pass a test.
    template <class F> static int Count(const platform::Image &image, int left, int top, int right, int bottom, F test)
    {
        // There is no clipping to the image, so the box has to lie inside it. Right and bottom are
        // excluded.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += test(At(image, x, y)) ? 1 : 0;
        return n;
    }
    static bool Bright(Rgb c) { return c.r + c.g + c.b > 450; }
    static bool Green(Rgb c) { return c.g > 180 && c.r < 90 && c.b < 90; }

    devserver::DevServer server_;
    fs::path root_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    CMainScreen *screen_ = nullptr;
    COnlineGameView *view_ = nullptr;
};

} // namespace

TEST_F(OnlineScreenPixelTest, TheLoginTheLobbyAndAGameAreDrawn)
{
    Frames(20);
    CLoginStatusDlg *status = view_->LoginStatusDialog();
    ASSERT_NE(status, nullptr);
    platform::Image login = Dump("login");
    ASSERT_EQ(login.width, 1024);
    // The box is given relative to the dialog, so it follows the window if its place changes.
    EXPECT_GT(Count(login, status->X() + 20, status->Y() + 40, status->X() + 420, status->Y() + 80, Bright), 100)
        << "the welcome lines";

    Click(status->GetControl(CLoginStatusDlg::kGuest));
    // Being in the lobby isn't enough, as the player list fills from the server's messages: the
    // wait goes on until both Rookie and the user are listed. The order of the conditions keeps
    // the list from being used before it exists.
    ASSERT_TRUE(FramesUntil([&] {
        return view_->LoginStage() == CLoginController::kInLobby && view_->UserListDialog() &&
               view_->UserListDialog()->KeyByName("Rookie") != -1 &&
               view_->UserListDialog()->KeyByName(view_->UserName()) != -1;
    }));
    CChatScrollText *common = view_->ChatDialog()->FindChatWindow(view_->ChatDialog()->CurrentWindowId());
    ASSERT_NE(common, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return common->LineCount() > 0; })) << "Chatty's greeting";
    // The line count tells only that the greeting has arrived; these frames give the window time
    // to draw it.
    Frames(30);
    platform::Image lobby = Dump("lobby");
    // Blue is left free, so both yellow and white text count.
    EXPECT_GT(Count(lobby, common->X() + 4, common->Y() + 2, common->X() + 300, common->Y() + 24,
                    [](Rgb c) { return c.r > 140 && c.g > 140; }),
              40)
        << "the greeting in the chat";
    COnlineUserDlg *players = view_->UserListDialog();
    EXPECT_GT(Count(lobby, players->X() + 10, players->Y() + 36, players->X() + 130, players->Y() + 200, Green), 20)
        << "the user's own name in green";
    EXPECT_GT(Count(lobby, players->X() + 10, players->Y() + 36, players->X() + 130, players->Y() + 200, Bright), 100)
        << "the other players";

    // Selecting an opponent comes first, because the Challenge button is enabled only with a
    // challengeable player selected.
    players->SelectByName("Rookie");
    Click(players->GetControl(COnlineUserDlg::kChallenge));
    COnlineCreateChallengeDlg *form = view_->ChallengeFormDialog();
    ASSERT_NE(form, nullptr);
    // White is chosen so that the user has the first move; the drag below would otherwise come on
    // Rookie's turn.
    form->GetControlAs<CComboBox>(COnlineCreateChallengeDlg::kColour)
        ->SetSelectedKey(COnlineCreateChallengeDlg::kWhite);
    Frames(10);
    Dump("challenge");
    Click(form->GetControl(COnlineCreateChallengeDlg::kSend));
    ASSERT_TRUE(FramesUntil([&] { return view_->IsPlaying(); }));
    Frames(30);
    // Taken before the first move, to be compared with the frame after it.
    const platform::Image start = Dump("game_start");
    // Rows count from the top and columns from the left, both from 0: row 6 is the second rank,
    // column 4 the e-file, and row 4 the fourth rank.
    Drag(6, 4, 4, 4); // e2-e4
    // The count goes up with each side's move, so 2 means the user's pawn move and Rookie's reply.
    ASSERT_TRUE(FramesUntil([&] { return view_->Model().GetMoveCount() == 2; })) << "Rookie answered";
    Frames(60);
    const platform::Image moved = Dump("game");
    auto *board = dynamic_cast<CBoardControl2d *>(view_->Board());
    const GridPoint e4 = board->Geometry().SquareCentre(4, 4);
    // Compares a box of 20 by 30 pixels, 600 in all, around e4. A pixel counts as changed when its
    // three channel differences add up to more than 60, which passes over slight shifts in shade;
    // more than a tenth of the box must change.
    int changed = 0;
    for (int y = e4.y - 20; y < e4.y + 10; ++y)
        for (int x = e4.x - 10; x < e4.x + 10; ++x) {
            const Rgb a = At(start, x, y), b = At(moved, x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60 ? 1 : 0;
        }
    EXPECT_GT(changed, 60) << "the pawn stands on e4";

    // The user resigns: the game ends with its box over the board.
    view_->OnMenuCommand(COnlineMenu::kResign);
    ASSERT_TRUE(FramesUntil([&] { return !view_->IsPlaying(); }));
    Frames(40);
    const platform::Image over = Dump("game_over");
    // The box probed is 400 by 168 pixels around (512, 384), the middle of the 1024 by 768 screen.
    EXPECT_GT(Count(over, 312, 300, 712, 468, Bright), 100) << "the result box's text";
}

// Another player's message of 950 characters is taller than the chat
// window: it is drawn, every row of the window shows a part of it, and a
// line said after it shows too.
TEST_F(OnlineScreenPixelTest, AMessageTallerThanTheChatWindowIsDrawn)
{
    Frames(20);
    Click(view_->LoginStatusDialog()->GetControl(CLoginStatusDlg::kGuest));
    ASSERT_TRUE(FramesUntil([&] { return view_->LoginStage() == CLoginController::kInLobby && view_->ChatDialog(); }));
    CChatScrollText *common = view_->ChatDialog()->FindChatWindow(view_->ChatDialog()->CurrentWindowId());
    ASSERT_NE(common, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return common->LineCount() > 0; })) << "Chatty's greeting";

    // A second client in the same process plays the other user. It has no window or display, so
    // nothing reads its messages unless the test does.
    COnlineConnection other("127.0.0.1", server_.Port());
    other.Sender().Login(true, "", "");
    ASSERT_TRUE(FramesUntil([&] {
        // The waiting condition does the second client's work: each pass polls its connection and
        // discards the messages, until the login is through.
        other.Receiver().Poll();
        while (other.Receiver().PopMessage()) {
        }
        return other.GetState() == kLoggedIn;
    }));
    std::string message;
    // Numbered words with spaces give the wrapping places to break at and make the parts
    // distinguishable. The loop overshoots, and the resize cuts the text to exactly 950
    // characters.
    for (int i = 0; message.size() < 950; ++i)
        message += "flood" + std::to_string(i) + " ";
    message.resize(950);
    other.Sender().SendChannelText("#common", message);
    // Read before any further frame is run. Growth by at least two lines is then required, which
    // shows that the message was split into parts and not kept as one line.
    const int before = common->LineCount();
    ASSERT_TRUE(FramesUntil([&] { return common->LineCount() > before + 1; })) << "the message, in parts";
    std::vector<std::string> wrapped;
    // Checks the premise of the test: with the sender's name in front, the text needs more rows
    // than the window has. The wrapped text itself isn't used.
    ASSERT_GT(common->WrapLine(other.Receiver().LoginName(), message, &wrapped), common->VisibleLines())
        << "taller than the window";

    // Counts the window's rows that show another user's text. Each row is a band of line height
    // plus gap: with a pitch of 16, row 3 covers 48 to 63 pixels below the top. More than 8 yellow
    // pixels make a row count, so a few stray ones don't, and the limit on blue leaves out white
    // text.
    auto rowsWithText = [&](const platform::Image &image) {
        const int pitch = common->LineHeight() + CChatScrollText::kRowGap;
        int rows = 0;
        for (int row = 0; row < common->VisibleLines(); ++row) {
            const int top = common->Y() + row * pitch;
            rows += Count(image, common->X() + 2, top, common->X() + common->Width() - 2, top + pitch,
                          [](Rgb c) { return c.r > 140 && c.g > 140 && c.b < 90; }) > 8
                        ? 1
                        : 0;
        }
        return rows;
    };
    // The number of rows the window ought to fill, from its top line to the last one. A line can
    // take several rows: parts of 2 and 3 rows give 5.
    auto rowsShown = [&] {
        int rows = 0;
        for (int i = common->TopLine(); i < common->LineCount(); ++i)
            rows += common->Line(i).DisplayLines();
        return rows;
    };
    Frames(10);
    // The sum in rowsShown runs to the last line, so it matches what is visible only while the
    // window is scrolled to the end.
    EXPECT_TRUE(common->IsAtEnd());
    // Without at least one expected row the comparison below would pass on an empty window.
    ASSERT_GE(rowsShown(), 1);
    // More rows than expected are accepted; fewer mean that some part wasn't drawn.
    EXPECT_GE(rowsWithText(Dump("tall_message")), rowsShown()) << "the rows of its last part are drawn";

    other.Sender().SendChannelText("#common", "still here");
    ASSERT_TRUE(FramesUntil([&] {
        // Looks at the last line only, and checks that it has text before reading its first row.
        const ChatLine &last = common->Line(common->LineCount() - 1);
        return !last.lines.empty() && last.lines[0].find("still here") != std::string::npos;
    }));
    Frames(10);
    EXPECT_TRUE(common->IsAtEnd());
    // rowsShown is worked out anew here, since the added line has moved the window's top line or
    // its contents.
    EXPECT_GE(rowsWithText(Dump("after_tall_message")), rowsShown()) << "the next line is drawn";
}
