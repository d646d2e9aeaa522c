// The game-view base over the game's own layouts: a small derived view
// builds every window from a fresh User.ini; events are routed to the
// right operations; windows hide to the side panel and come back; their
// places and the selected tab survive a restart; the engine's window and
// its process go with the view.

#include "views/TacticalView.h"

#include "board/BoardControl.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "chess/ChessModel.h"
#include "chess/PGNHeader.h"
#include "display/TextDX8.h"
#include "enginelink/EngineControl.h"
#include "enginelink/EngineGame.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/MoveInfoPages.h"
#include "views/PlayerDlg.h"
#include "views/ThinkingDlg.h"
#include "views/dialogs/3DSettingsDlg.h"
#include "views/tests/GameData.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>

namespace {

// A view that builds all the base offers and writes down every virtual
// operation the routing calls; it plays an engine as the game views do
// (its own engine game, started from the base's engine path).
class CTestGameView : public CTacticalView {
public:
    // The view reports to its parent with its id as the message, so the tests look for 4242 among
    // the parent's events.
    explicit CTestGameView(CDisplay *display) : CTacticalView(display) { SetId(4242); }
    // The destructor body runs before the members and the base are destroyed, so the engine, which
    // was configured with this view's address, stops while the view is still whole.
    ~CTestGameView() override { engine.Stop(); }

    // Configure must come first, as it hands over the path and the control id that Restart works
    // with. The path is asked for on each call, so a test can change the App ini's Engine value
    // just before. Returns 1 when the engine starts and 0 when no engine is named.
    int RestartEngine()
    {
        engine.Configure(Display(), this, kEngineControlId, EnginePath(), CGameViewWindows::kLayer);
        return engine.Restart();
    }
    CEngineControl *EngineControl() const { return engine.Control(); }

    void Build()
    {
        // kNotRead makes the view take its mode from User.ini and write back what it found; with a
        // fresh file that is "pers".
        SetViewSettings("TestView", CTacticalViewSettings::kNotRead, nullptr, nullptr, nullptr);
        model.Reset();
        CreateBoard(&model);
        LoadBackdrop(nullptr);
        // The side panel is built before the windows because a hidden window is offered there as a
        // button, and the information window starts out hidden.
        CreatePanel("SinglePlayerPanel");
        Windows().CreateMoveList(&model, "MoveListDlg");
        Windows().CreateCapturedView(&model);
        CreateMoveInfo(1, 1);
        // The first entry becomes panel 1 and the second panel 2, so Bo, the computer, sits on
        // panel 2.
        PlayerSetup players[2];
        players[0].name = "Ann";
        players[1].name = "Bo";
        players[1].isComputer = 1;
        Windows().CreatePlayerPanels(&model, players, 1);
    }

    int OnBoardInput(intptr_t value) override { return Note("board", value); }
    void OnMenuCommand(int command) override { Note("menu", command); }
    void Pause(int pause) override { Note("pause", pause); }
    void OnOptionsDialogClosed() override { Note("options", 0); }
    int OnPlayerPanelCommand(CPlayerDlg *panel, int command) override
    {
        // The pointer tells which panel sent the command. A panel that is neither of the two is
        // logged as "panel?", which matches no expected text and so fails the test.
        return Note(panel == PlayerPanel1() ? "panel1" : panel == PlayerPanel2() ? "panel2" : "panel?", command);
    }
    int OnMoveListCommand(intptr_t value) override { return Note("movelist", value); }
    int OnAdviceRequest(int seconds) override { return Note("advice", seconds); }
    int OnAnnotationCommand(int command) override { return Note("annotation", command); }
    int ShowThinking(int show) override { return Note("thinking", show); }
    int OnSetupCommand(int result) override { return Note("setup", result); }
    int OnEngineOutput(intptr_t value) override { return Note("engine", value); }
    int OnPromotionChosen(int kind) override { return Note("promotion", kind); }
    void OnLoadGameResult(int result) override { Note("load", result); }
    void OnHistoricalGameChosen(int number) override { Note("historical", number); }

    // Appends "name value" to the log. The 1 it returns becomes the result of the overrides that
    // return int; the void ones drop it.
    int Note(const char *what, intptr_t value)
    {
        calls.push_back(std::string(what) + " " + std::to_string(value));
        return 1;
    }
    // Joins the logged calls with "; " and empties the log, so a comparison checks the number and
    // order of calls since the last take. No calls give an empty string.
    std::string TakeCalls()
    {
        std::string out;
        for (const std::string &c : calls)
            out += (out.empty() ? "" : "; ") + c;
        calls.clear();
        return out;
    }

    CChessModel model;
    CEngineGame engine;
    std::vector<std::string> calls;
};

// Holds one built view with its recording parent. Members are initialised in declaration order, so
// data_ is ready when parent_ asks it for a display, and Make runs in the constructor body once
// parent_ exists.
class TacticalViewTest : public ::testing::Test {
protected:
    explicit TacticalViewTest(const std::string &userIni = "") : data_(userIni) { Make(); }
    // The view goes before the parent it reports to, and both go before data_, which owns the
    // display they were made with. Deleting a null view_ is harmless, which the engine test relies
    // on.
    ~TacticalViewTest() override
    {
        delete view_;
        delete parent_;
    }
    void Make()
    {
        view_ = new CTestGameView(data_.Display());
        // The parent is set and the view is on the display before Build, so the windows are
        // created in a view that is already connected.
        view_->SetParent(parent_);
        data_.Display()->AddPane(view_);
        view_->Build();
    }
    // Deletes the view and builds it again, as the next visit would.
    void Restart()
    {
        // Only the view is replaced. data_ keeps its ini contents, and that is how saved places
        // reach the next view.
        delete view_;
        view_ = nullptr;
        Make();
    }
    std::string Route(int message, intptr_t wParam, intptr_t lParam)
    {
        // The event goes straight to the view; the pump then delivers what it caused, so calls
        // that arrive through follow-up events are in the returned text too.
        view_->ReceiveEvent({message, wParam, lParam});
        data_.h.Pump();
        return view_->TakeCalls();
    }
    // Also false when the view has no side panel at all.
    bool HasSideButton(int id) { return view_->SidePanel() && view_->SidePanel()->Button(id); }
    // Compares addresses only and does not dereference the pointer, so it may be asked about a
    // dialog that has already been deleted.
    bool OnDisplay(const CPane *pane)
    {
        const std::vector<CPane *> &panes = data_.h.Root()->TopLevel();
        return std::find(panes.begin(), panes.end(), pane) != panes.end();
    }

    GameData data_;
    CRecordingPane *parent_ = new CRecordingPane(data_.Display());
    CTestGameView *view_ = nullptr;
};

} // namespace

TEST_F(TacticalViewTest, AFreshUserIniBuildsEveryWindow)
{
    ASSERT_NE(view_->Board(), nullptr);
    EXPECT_NE(view_->Board()->BoardIni(), nullptr) << "the catalogue's first set loads";
    EXPECT_NE(view_->BackdropPicture(), nullptr);
    ASSERT_NE(view_->SidePanel(), nullptr);
    EXPECT_NE(view_->SidePanel()->Button(CTacticalView::kLeaveButton), nullptr);
    ASSERT_NE(view_->MoveList(), nullptr);
    EXPECT_TRUE(view_->MoveList()->IsVisible());
    ASSERT_NE(view_->CapturedView(), nullptr);
    ASSERT_NE(view_->MoveInfo(), nullptr);
    EXPECT_EQ(view_->MoveInfo()->TabCount(), 4);
    EXPECT_FALSE(view_->MoveInfo()->IsVisible()) << "the information window starts hidden";
    EXPECT_TRUE(HasSideButton(CTacticalView::kMoveInfoId)) << "and is offered on the side panel";
    ASSERT_NE(view_->PlayerPanel1(), nullptr);
    ASSERT_NE(view_->PlayerPanel2(), nullptr);
    // Left edge plus width must give 1024, so the check holds whatever the panel's width is.
    EXPECT_EQ(view_->PlayerPanel1()->X() + view_->PlayerPanel1()->Width(), 1024) << "panel 1 at the top right";
    EXPECT_EQ(view_->PlayerPanel2()->X(), 0);
    EXPECT_TRUE(view_->PlayerPanel1()->IsWhite());
    EXPECT_EQ(view_->PlayerPanel2()->Player().name, "Bo");
    // Build passed kNotRead, so the mode that was found has been written.
    EXPECT_STREQ(data_.User()->GetString("TestView", "ViewMode", ""), "pers");
}

// Each row gives an event and the exact log it must produce; an empty text means no operation may
// be called. Packed values show up as plain decimals: 0x40004 is 4 * 65536 + 4 = 262148, and going
// to ply 300 is 300 * 65536 + 5 = 19660805. Closing the setup dialog arrives as result 2001
// although the event carries 0, and activation is inverted: wParam 0 pauses, 1 resumes.
TEST_F(TacticalViewTest, EventsReachTheirOperations)
{
    struct Case {
        int message;
        intptr_t wParam, lParam;
        const char *calls;
    } cases[] = {
        {UM_COMMAND, 5500, 0x40004, "board 262148"},
        {UM_COMMAND, 5502, MoveListEvent{kMoveListGoToPly, 300}.Pack(), "movelist 19660805"},
        {UM_COMMAND, 5504, 6008, "menu 6008"},
        {UM_COMMAND, 7223, 0, "advice 5"},
        {UM_COMMAND, 7227, 7233, "panel1 7233"},
        {UM_COMMAND, 7228, 7231, "panel2 7231"},
        {UM_COMMAND, 7235, 4, "annotation 4"},
        {UM_COMMAND, 5501, 2000, "setup 2000"},
        {UM_COMMAND, 7326, 1, "load 1"},
        {UM_COMMAND, 9102, 1501, "historical 1501"},
        {UM_DIALOG_CLOSED, 5501, 0, "setup 2001"},
        {UM_PAGE_SHOWN, 7202, 0, "thinking 1"},
        {UM_DIALOG_CLOSED, 7202, 0, "thinking 0"},
        {UM_MSGBOX_CLOSED, 7322, 0, "options 0"},
        {UM_APP_ACTIVATE, 0, 0, "pause 1"},
        {UM_APP_ACTIVATE, 1, 0, "pause 0"},
        {UM_ENGINE_DATA, 12345, 8000, ""}, // another view's engine
        {WM_LBUTTONDOWN, 0, PackPoint(5, 5), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Route(c.message, c.wParam, c.lParam), c.calls) << c.message << " " << c.wParam;
    // Engine data carries the address of the view it is meant for in wParam. The same message with
    // 12345 in the table is dropped.
    EXPECT_EQ(Route(UM_ENGINE_DATA, reinterpret_cast<intptr_t>(view_), 8000), "engine 8000");
    // The last activation event in the table carried 1.
    EXPECT_EQ(view_->IsAppActive(), 1);

    // A press outside the side panel and the board is consumed and reaches nothing.
    EXPECT_EQ(view_->ReceiveEvent({WM_LBUTTONDOWN, 0, PackPoint(5, 740)}), 1);
}

TEST_F(TacticalViewTest, PromotionDialogGivesThePieceAndGoes)
{
    ASSERT_EQ(view_->Dialogs().ShowPromotion(), 1);
    ASSERT_NE(view_->PromotionDialog(), nullptr);
    EXPECT_TRUE(view_->PromotionDialog()->IsModal());
    // The value 0x103 arrives as kind 3: the 0x100 part does not reach the operation.
    EXPECT_EQ(Route(UM_COMMAND, CTacticalView::kPromotionId, 0x103), "promotion 3");
    EXPECT_EQ(view_->PromotionDialog(), nullptr);
}

TEST_F(TacticalViewTest, EachDialogGoesWhenItSaysItEnds)
{
    // Each dialog the view opens: the message that ends it, what the view
    // hears, and what the parent hears.
    struct Case {
        const char *name;
        // Lambdas without captures convert to plain function pointers, which lets the table hold
        // code.
        int (*show)(CTacticalView *);
        // The conversion needs the exact return type, so a lambda whose accessor returns a derived
        // dialog has to spell out CDialog * itself.
        CDialog *(*shown)(CTacticalView *);
        int message, id;
        intptr_t value;
        const char *calls;
        int reported; // to the parent, -1 none
    } cases[] = {
        {"options", [](CTacticalView *v) { return v->Dialogs().ShowOptions(); },
         [](CTacticalView *v) -> CDialog * { return v->Dialogs().Options(); }, UM_MSGBOX_CLOSED,
         CTacticalView::kOptionsId, 0, "options 0", -1},
        {"set chooser", [](CTacticalView *v) { return v->ShowSetChooser(); },
         [](CTacticalView *v) { return v->Dialogs().SetChooser(); }, UM_MSGBOX_CLOSED, CTacticalView::kSetChooserId, 0,
         "", -1},
        {"credits", [](CTacticalView *v) { return v->Dialogs().ShowCredits(); },
         [](CTacticalView *v) { return v->Dialogs().Credits(); }, UM_COMMAND, CTacticalView::kCreditsId, 2, "", -1},
        {"promotion", [](CTacticalView *v) { return v->Dialogs().ShowPromotion(); },
         [](CTacticalView *v) { return v->PromotionDialog(); }, UM_COMMAND, CTacticalView::kPromotionId, 0x104,
         "promotion 4", -1},
        {"victory", [](CTacticalView *v) { return v->ShowChallengeResult(1, "Won."); },
         [](CTacticalView *v) { return v->ResultDialog(); }, UM_COMMAND, CTacticalView::kVictoryId, IDOK, "", 1},
        {"failure", [](CTacticalView *v) { return v->ShowChallengeResult(0, "Lost."); },
         [](CTacticalView *v) { return v->ResultDialog(); }, UM_COMMAND, CTacticalView::kFailureId, IDOK, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a report from an earlier case could be taken for one from this case.
        parent_->events.clear();
        ASSERT_EQ(c.show(view_), 1);
        // The pointer is kept for the check after the dialog has ended, where only its address is
        // used.
        CDialog *dialog = c.shown(view_);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(OnDisplay(dialog));
        EXPECT_EQ(Route(c.message, c.id, c.value), c.calls);
        // The view must drop its own pointer as well as take the dialog off the display, or later
        // calls would reach a dialog that is gone.
        EXPECT_EQ(c.shown(view_), nullptr);
        EXPECT_FALSE(OnDisplay(dialog));
        // The parent must hear 1 after a victory and 0 after a failure; the rows with -1 expect no
        // match.
        EXPECT_EQ(parent_->Got(4242, c.reported, 0), c.reported >= 0);
    }
    // The credits stay until their own button ends them.
    ASSERT_EQ(view_->Dialogs().ShowCredits(), 1);
    // The table ended the credits with value 2; value 1 from the same dialog must leave them open.
    Route(UM_COMMAND, CTacticalView::kCreditsId, 1);
    EXPECT_NE(view_->Dialogs().Credits(), nullptr);
}

TEST_F(TacticalViewTest, EscapeAndTheLeaveQuestionReportToTheParent)
{
    Route(WM_CHAR, 27, 0);
    EXPECT_TRUE(parent_->Got(4242, 0, 0)) << "Escape reports 0 with the view's id as message";
    // Escape has already recorded the same event that a confirmed leave sends, so without clearing
    // it the check after IDNO would fail.
    parent_->events.clear();
    Route(UM_COMMAND, CTacticalView::kSidePanelId, CTacticalView::kLeaveButton);
    EXPECT_NE(data_.h.Root()->MessageBoxPane(), nullptr) << "leaving asks first";
    // Here the question's id is itself the message, with the message box's id in wParam and the
    // answer in lParam.
    Route(CTacticalView::kExitQuestionId, kMessageBoxId, IDNO);
    EXPECT_FALSE(parent_->Got(4242, 0, 0));
    Route(CTacticalView::kExitQuestionId, kMessageBoxId, IDYES);
    EXPECT_TRUE(parent_->Got(4242, 0, 0));
}

TEST_F(TacticalViewTest, ClosedWindowsWaitOnTheSidePanel)
{
    struct Case {
        int id;
        CPane *(*window)(CTacticalView *);
    } cases[] = {
        {CTacticalView::kMoveListId, [](CTacticalView *v) -> CPane * { return v->MoveList(); }},
        {CTacticalView::kCapturedId, [](CTacticalView *v) -> CPane * { return v->CapturedView(); }},
        {CTacticalView::kPlayer2Id, [](CTacticalView *v) -> CPane * { return v->PlayerPanel2(); }},
    };
    for (const Case &c : cases) {
        CPane *window = c.window(view_);
        ASSERT_NE(window, nullptr);
        // Closing a player panel reaches the view as command 7234 from that panel; the other two
        // windows close without calling an operation.
        EXPECT_EQ(Route(UM_DIALOG_CLOSED, c.id, 0), c.id == CTacticalView::kPlayer2Id ? "panel2 7234" : "")
            << "a closed panel ends its edit first";
        // The window is hidden and not deleted, so the same pointer serves for the checks after it
        // is shown again.
        EXPECT_FALSE(window->IsVisible()) << c.id;
        ASSERT_TRUE(HasSideButton(c.id)) << c.id;
        // A press on the side panel arrives with the panel's id in wParam and the button's id in
        // lParam, and the button's id is that of the window it brings back.
        Route(UM_COMMAND, CTacticalView::kSidePanelId, c.id);
        EXPECT_TRUE(window->IsVisible()) << c.id;
        EXPECT_FALSE(HasSideButton(c.id)) << c.id;
    }

    // The player's name is the button of a hidden panel.
    Route(UM_DIALOG_CLOSED, CTacticalView::kPlayer2Id, 0);
    // Stops the test here if the button is absent, since the next line dereferences it.
    ASSERT_TRUE(HasSideButton(CTacticalView::kPlayer2Id));
    EXPECT_NE(view_->SidePanel()->Button(CTacticalView::kPlayer2Id)->Caption(), nullptr);
}

TEST_F(TacticalViewTest, TheThinkingTabSwitchesTheThinkingOutput)
{
    view_->ShowTab(CTacticalView::kThinkingPageId);
    data_.h.Pump();
    EXPECT_TRUE(view_->MoveInfo()->IsVisible());
    EXPECT_TRUE(view_->MoveInfoWindow().IsThinkingTabSelected());
    EXPECT_FALSE(HasSideButton(CTacticalView::kMoveInfoId));
    // Drops the calls caused by showing the tab, so the next comparison sees only what closing
    // does.
    view_->TakeCalls();

    EXPECT_EQ(Route(UM_DIALOG_CLOSED, CTacticalView::kMoveInfoId, 1), "thinking 0");
    EXPECT_FALSE(view_->MoveInfo()->IsVisible());
    // The thinking tab stays selected while the window is hidden, so showing the window again
    // switches the output back on.
    EXPECT_EQ(Route(UM_COMMAND, CTacticalView::kSidePanelId, CTacticalView::kMoveInfoId), "thinking 1");

    view_->ShowTab(CTacticalView::kNltPageId);
    data_.h.Pump();
    // Leaving the thinking tab may log calls of its own; they are dropped so that the empty result
    // below speaks for the close alone.
    view_->TakeCalls();
    EXPECT_EQ(Route(UM_DIALOG_CLOSED, CTacticalView::kMoveInfoId, 1), "") << "another tab: nothing to switch off";
}

// Covers three states across a rebuild: a window moved and then hidden, one moved and left open,
// and the information window opened on a chosen tab. The changes are made on the old view and the
// checks run on the new one.
TEST_F(TacticalViewTest, PlacesAndTheSelectedTabSurviveARestart)
{
    view_->MoveList()->MoveTo(700, 300);
    // The list is moved before it is closed, so both its place and its hidden state have to be
    // kept.
    Route(UM_DIALOG_CLOSED, CTacticalView::kMoveListId, 0);
    view_->CapturedView()->MoveTo(20, 400);
    view_->ShowTab(CTacticalView::kThinkingPageId);
    view_->MoveInfo()->MoveTo(100, 200);
    Restart();

    EXPECT_EQ(view_->MoveList()->X(), 700);
    EXPECT_EQ(view_->MoveList()->Y(), 300);
    EXPECT_FALSE(view_->MoveList()->IsVisible());
    EXPECT_TRUE(HasSideButton(CTacticalView::kMoveListId)) << "hidden again, offered again";
    EXPECT_EQ(view_->CapturedView()->X(), 20);
    EXPECT_EQ(view_->CapturedView()->Y(), 400);
    // With a fresh User.ini this window starts hidden, so being visible here can only come from
    // what was saved.
    EXPECT_TRUE(view_->MoveInfo()->IsVisible());
    // Shown again, it opens at its docked place (above the perspective board
    // this view shows), not where it was dragged (which may be over the
    // board).
    EXPECT_EQ(view_->MoveInfo()->X(), data_.App()->GetInt("MoveInfoTabbedDlg", "X", -1));
    // The fallback of -1 makes a missing layout key show up as a mismatch with the window's real
    // place.
    EXPECT_EQ(view_->MoveInfo()->Y(), data_.App()->GetInt("MoveInfoTabbedDlg", "AboveY", -1));
    EXPECT_TRUE(view_->MoveInfoWindow().IsThinkingTabSelected());
    EXPECT_FALSE(HasSideButton(CTacticalView::kMoveInfoId));
}

TEST_F(TacticalViewTest, WithoutAnEngineNameThereIsNoEngineControl)
{
    // The empty name must be set before RestartEngine, which asks for the engine path when it is
    // called.
    data_.App()->SetValue("App", "Engine", "");
    EXPECT_EQ(view_->RestartEngine(), 0);
    EXPECT_EQ(view_->EngineControl(), nullptr);
}

TEST_F(TacticalViewTest, TheEngineGoesWithTheView)
{
    data_.App()->SetValue("App", "Engine", VC_STANDIN_ENGINE);
    ASSERT_EQ(view_->RestartEngine(), 1);
    CEngineControl *control = view_->EngineControl();
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->IsVisible());
    EXPECT_EQ(control->Id(), CTacticalView::kEngineControlId);
    // The process id is read now because the control that leads to it goes with the view.
    const int pid = control->GetWinboard()->Process()->ProcessId();
    // The engine keeps talking while the view goes.
    control->GetWinboard()->Send("flood 2000\n");
    delete view_;
    // Keeps the fixture's destructor from deleting the view a second time.
    view_ = nullptr;
    // Signal 0 sends nothing and only asks whether the process exists. The test on pid comes first
    // because kill treats zero and negative numbers as process groups.
    EXPECT_FALSE(pid > 0 && kill(pid, 0) == 0) << "the engine process is gone";
    // A late wake-up for the deleted view reaches no one.
    PaneEvent late{UM_ENGINE_DATA, intptr_t(0x1000), CTacticalView::kEngineControlId};
    // There is nothing to compare afterwards: the test passes if delivering the event and pumping
    // touch no deleted object.
    data_.Display()->ReceiveEvent(&late);
    data_.h.Pump();
}

// ---- the thinking table ----------------------------------------------------------------------------------

TEST(ThinkingTable, CellsFromATableOfRows)
{
    // Scores are in hundredths and keep their sign below one, so -34 gives "-0.34". The mate rows
    // fit (10000 - |score|) / 2 + 1 in whole numbers: 9997 gives 3 / 2 + 1 = 2, 9999 gives 1 and
    // 9982 gives 18 / 2 + 1 = 10, while 9899 is still an ordinary score. Node counts are cut, not
    // rounded, and padded to four characters: 15678 gives " 15k" and 2500 gives "  2k".
    struct Case {
        int depth, score;
        long long nodes;
        const char *move;
        const char *cells[5];
    } cases[] = {
        {5, -34, 15678, nullptr, {" 5", "-0.34", " 15k", " ", "  e2e4"}},
        {12, 34, 999, "Nf3", {"12", "0.34", " 999", " ", "  Nf3 e2e4"}},
        {3, 9997, 1000, nullptr, {" 3", "+M2", "  1k", " ", "  e2e4"}},
        {3, -9999, 2500000, nullptr, {" 3", "-M1", "  2m", " ", "  e2e4"}},
        {9, -9982, 2500, nullptr, {" 9", "-M10", "  2k", " ", "  e2e4"}},
        {3, 9899, 0, nullptr, {" 3", "98.99", "   0", " ", "  e2e4"}},
    };
    for (const Case &c : cases) {
        ThinkingRow row;
        row.depth = c.depth;
        row.score = c.score;
        row.nodes = c.nodes;
        row.variation = "e2e4";
        if (c.move) {
            // Set together with the text; rows with a null move keep the defaults, and their
            // variation cell starts directly with the engine's moves.
            row.hasMove = 1;
            row.moveText = c.move;
        }
        auto cells = CThinkingDlg::Cells(row);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(cells[size_t(i)], c.cells[i]) << c.score << " cell " << i;
    }
}

// A row needs four numbers: depth, score, a third one that is not kept in the checks here, and
// nodes. The moves may be missing, a trailing carriage return is dropped, and a "." or "+" after
// the depth is accepted. A number too large for its type, such as the twenty-digit score, makes
// the line malformed instead of being clamped.
TEST(ThinkingTable, LinesFromTheEngineMalformedOnesIncluded)
{
    struct Case {
        const char *line;
        CThinkingDlg::Parse result;
        int depth, score;
        long long nodes;
        const char *variation;
    } cases[] = {
        {"5 34 120 15678 e2e4 e7e5", CThinkingDlg::Parse::kRow, 5, 34, 15678, "e2e4 e7e5"},
        {"  9 -12 5 100\r", CThinkingDlg::Parse::kRow, 9, -12, 100, ""},
        {"11. 35 4 812345 Nf3 Nc6", CThinkingDlg::Parse::kRow, 11, 35, 812345, "Nf3 Nc6"},
        {" 7+ -80 2 5000 Qxf7+", CThinkingDlg::Parse::kRow, 7, -80, 5000, "Qxf7+"},
        {"Hint: e2e4", CThinkingDlg::Parse::kIgnored, 0, 0, 0, ""},
        {"   feature done=1", CThinkingDlg::Parse::kIgnored, 0, 0, 0, ""},
        {"QUORLIX SK=5", CThinkingDlg::Parse::kIgnored, 0, 0, 0, ""},
        {"", CThinkingDlg::Parse::kMalformed, 0, 0, 0, ""},
        {"5", CThinkingDlg::Parse::kMalformed, 0, 0, 0, ""},
        {"5 34 120", CThinkingDlg::Parse::kMalformed, 0, 0, 0, ""},
        {"5 x34 120 9", CThinkingDlg::Parse::kMalformed, 0, 0, 0, ""},
        {"tellics say hello", CThinkingDlg::Parse::kMalformed, 0, 0, 0, ""},
        {"5 99999999999999999999 1 1", CThinkingDlg::Parse::kMalformed, 0, 0, 0, ""},
    };
    for (const Case &c : cases) {
        ThinkingRow row;
        EXPECT_EQ(CThinkingDlg::ParseLine(c.line, &row), c.result) << c.line;
        // What the row holds after an ignored or malformed line is left open, so only parsed rows
        // are compared.
        if (c.result != CThinkingDlg::Parse::kRow)
            continue;
        EXPECT_EQ(row.depth, c.depth) << c.line;
        EXPECT_EQ(row.score, c.score) << c.line;
        EXPECT_EQ(row.nodes, c.nodes) << c.line;
        EXPECT_EQ(row.variation, c.variation) << c.line;
    }
}

TEST(ThinkingTable, ScoresTurnToWhitesViewAndTheExpectedMoveShowsOnThePersonsTime)
{
    GameData data;
    auto *page = new CThinkingDlg(data.Display(), nullptr);
    ASSERT_EQ(page->Create("Thinking", CThinkingDlg::kPageId, nullptr), 1);
    CChessModel model;
    model.Reset();
    PGNHeaderClass header;
    // The computer's colour decides the sign of the score: the engine counts from its own side, so
    // 34 becomes -0.34 while it plays black.
    header.black.isComputer = 1;
    ChessMoveClass expected;
    // Fills in the expected move; the board passed on below still has white to move.
    ASSERT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, "e4", expected));

    page->AddEngineLine(model.GetBoard(), header, &expected, "5 34 120 15678 e7e5");
    page->AddEngineLine(model.GetBoard(), header, nullptr, "not a thinking line");
    page->AddEngineLine(model.GetBoard(), header, nullptr, "Hint: e2e4");
    ASSERT_EQ(page->RowCount(), 1) << "malformed and hint lines add no row";
    EXPECT_NE(data.h.Log().find("not a thinking line"), std::string::npos) << "the malformed one is logged";

    std::vector<std::string> cells;
    CListRow *row = page->Table()->Body()->GetRow(0, 0);
    for (int i = 0; i < 5; ++i) {
        // A cell may be absent or hold no text, so both are tested before the text is read.
        CListCell *cell = row->GetCell(i, 0);
        cells.push_back(cell && cell->Text() ? cell->Text()->Text() : "");
    }
    EXPECT_EQ(cells[1], "-0.34") << "the computer plays black";
    EXPECT_EQ(cells[4], "  e4 e7e5") << "white, the person, is to move: the expected move leads";

    header.black.isComputer = 0;
    header.white.isComputer = 1;
    // The same engine line with the colours swapped: the score keeps its sign, and the expected
    // move is left out although it is passed in.
    page->AddEngineLine(model.GetBoard(), header, &expected, "5 34 120 15678 e7e5");
    row = page->Table()->Body()->GetRow(1, 0);
    EXPECT_EQ(row->GetCell(1, 0)->Text()->Text(), "0.34");
    EXPECT_EQ(row->GetCell(4, 0)->Text()->Text(), "  e7e5") << "the computer is to move: no expected move";

    // The line the engine posts again when it moves is shown once, with
    // its last numbers.
    page->AddEngineLine(model.GetBoard(), header, &expected, "5 40 130 16000 e7e5");
    // Depth 5 and e7e5 match the row before, so that row is updated and the count stays at 2.
    ASSERT_EQ(page->RowCount(), 2);
    // Read through the pointer fetched before the update, so the row object itself must have been
    // kept and changed in place.
    EXPECT_EQ(row->GetCell(1, 0)->Text()->Text(), "0.40");
    // A variation longer than its column ends after a whole move that fits.
    std::string longLine = "6 40 130 16000";
    // Twelve rounds of four knight moves make 48 moves, far more than the column is meant to show.
    for (int i = 0; i < 12; ++i)
        longLine += " g8f6 f3g1 f6g8 g1f3";
    page->AddEngineLine(model.GetBoard(), header, &expected, longLine.c_str());
    ASSERT_EQ(page->RowCount(), 3);
    CTextDX8 *line = page->Table()->Body()->GetRow(2, 0)->GetCell(4, 0)->Text();
    const std::string shown = line->Text();
    // With fewer than four characters, size() - 4 would wrap around and substr would throw.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 4), " ...") << shown;
    const int column = page->Table()->Body()->ColumnWidth(4);
    // Text that wrapped would measure taller than the short sample in the same width, so equal
    // results mean a single line.
    EXPECT_EQ(line->MeasureText(shown.c_str(), {0, 0, column, 1000}), line->MeasureText("Ag", {0, 0, column, 1000}))
        << "one line of the column";
    // Position 2 follows the two leading spaces, so the variation starts at once with its first
    // four moves uncut.
    EXPECT_EQ(shown.find("g8f6 f3g1 f6g8 g1f3"), 2u) << "whole moves";
    // The test created the page and deletes it while data, whose display the page uses, still
    // exists.
    delete page;
}

TEST(ThinkingTable, ALineIsCutAfterWholeMoves)
{
    // Stands in for the width test with a plain length limit. The inner lambda copies n because it
    // is used after the outer call has returned.
    auto shorterThan = [](size_t n) { return [n](const std::string &s) { return s.size() <= n; }; };
    EXPECT_EQ(CThinkingDlg::FitLine("  e2e4 e7e5", shorterThan(20)), "  e2e4 e7e5");
    // The full text has 22 characters. Two moves take 12 and the " ..." adds 4, which is exactly
    // the limit of 16; a third move would make 21.
    EXPECT_EQ(CThinkingDlg::FitLine("  e2e4 e7e5 g1f3 b8c6", shorterThan(16)), "  e2e4 e7e5 ...");
    // Even "  e2e4" with its 6 characters is over the limit of 3, yet the first move is returned,
    // and without the " ..." ending.
    EXPECT_EQ(CThinkingDlg::FitLine("  e2e4 e7e5", shorterThan(3)), "  e2e4") << "at least one move";
}
