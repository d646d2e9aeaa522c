// Both drill views over the game's own data, headless: the trainer's
// choice, menu, keys and routing while a message is shown, the status
// panel put away and brought back; the adventure's drill challenge passed,
// failed, won by an artifact, paused, and refused for values it cannot
// play.

#include "training/ChessDrillView.h"
#include "training/DrillMessageBox.h"
#include "training/DrillStatusControl.h"
#include "training/HighscoreDlg.h"
#include "training/PuzzleSelDlg.h"
#include "training/SinglePlayerPuzzleView.h"

#include "app/Stream.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "chess/ChessNotate.h"
#include "display/StringIds.h"
#include "enginelink/Winboard.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/MessageBox.h"
#include "views/screens/MainScreen.h"
#include "views/tests/GameData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace {

class DrillViewTest : public ::testing::Test {
protected:
    DrillViewTest()
    {
        // The player's drill cache is written: a copy of the shipped one.
        namespace fs = std::filesystem;
        const fs::path cache = fs::path(data_.h.ResFolder()) / "DrillCache.ini";
        // copy_file fails by default when the target exists, so an earlier copy has to go first.
        // Starting from the shipped cache also keeps what one test writes out of the next.
        fs::remove(cache);
        fs::copy_file(fs::path(VC_SOURCE_DIR) / "res" / "DrillCache.ini", cache);
        data_.Display()->AddPane(parent_);
    }
    // Takes the view off the display before deleting it, and deletes the parent last, since the
    // view reports to it. A test that deletes its view itself must set view_ to null.
    ~DrillViewTest() override
    {
        if (view_) {
            data_.Display()->RemovePane(view_);
            delete view_;
        }
        delete parent_;
    }
    // Lets the clock run in steps of 10 ms, with a tick and a pump after each, so that work done
    // on a tick and the events it posts both get their turn. The default 50 makes five rounds; a
    // value under 10 makes none. The time passes for the drill clock too.
    void Settle(int ms = 50)
    {
        for (int i = 0; i < ms / 10; ++i) {
            data_.h.Advance(10);
            data_.h.Tick();
            data_.h.Pump();
        }
    }
    // The drill's answer (or another move) dropped on the board.
    void Drop(CDrillView *view, int from, int to)
    {
        // A square number is split into square >> 4 and its low three bits: 0x34 gives 3 and 4.
        // The packed event is then sent under the board's id, as a drop on the board would be,
        // without mouse positions.
        BoardEvent e = BoardEvent::Move(kBoardPieceDropped, from >> 4, from & 7, to >> 4, to & 7);
        view->ReceiveEvent({UM_COMMAND, CTacticalView::kBoardId, intptr_t(e.Pack())});
        data_.h.Pump();
    }
    // Drops the drill's answer or, for a wrong try, the first legal move that does not match it.
    // The move is only handed in here: it is judged on a later tick, so callers run Settle before
    // they look for the message.
    void Answer(CDrillView *view, bool right = true)
    {
        const ChessMoveClass &answer = view->Session()->Drill().answer;
        if (right) {
            Drop(view, answer.GetFromSquare(), answer.GetToSquare());
            return;
        }
        CChessModel &model = view->Session()->Model();
        for (int i = 0; i < model.GetLegalMoveCount(); ++i) {
            ChessMoveClass move;
            model.GetLegalMove(i, move);
            if (!move.MoveMatches(answer, 0)) {
                Drop(view, move.GetFromSquare(), move.GetToSquare());
                return;
            }
        }
        // Reached only when each legal move matches the answer, so that no wrong try exists on
        // this board.
        FAIL() << "no other move";
    }
    // Calls the pane directly, past the display's focus and capture, then delivers what was
    // posted. Tests that depend on which pane gets an event go through the harness instead.
    void Send(CPane *to, int message, intptr_t wParam, intptr_t lParam)
    {
        to->ReceiveEvent({message, wParam, lParam});
        data_.h.Pump();
    }
    // A move of each of the other side's pieces that could move, dropped on
    // the drill's board: each goes back with no message while the drill
    // waits on; then the drill's answer is taken.
    void ExpectOnlyThePlayersPiecesMove(CDrillView *view, const std::string &at)
    {
        DrillSession *session = view->Session();
        ASSERT_EQ(session->State(), kDrillSolving) << at;
        // A copy, so that changing the side to move below leaves the session's own board alone.
        ChessBoardClass otherSide = session->Board();
        const unsigned char player = otherSide.GetColorToMove();
        // The colours are 1 and 2, so 3 less one gives the other: 3 - 1 = 2 and 3 - 2 = 1.
        otherSide.SetColorToMove(static_cast<unsigned char>(3 - player));
        // With the turn handed over, this model lists the moves the other side could make. They
        // are legal by the pieces' rules, so if the drill turns one down, it does so because of
        // whose piece it is.
        CChessModel other;
        other.Reset(otherSide);
        // Without a move to try, the loop below would pass and prove nothing.
        ASSERT_GT(other.GetLegalMoveCount(), 0) << at;
        char before[ChessNotateClass::kForsytheSize], now[ChessNotateClass::kForsytheSize];
        ChessNotateClass::GenerateForsytheString(session->Board(), before);
        std::set<int> pieces; // one move of each piece that can move
        for (int i = 0; i < other.GetLegalMoveCount(); ++i) {
            ChessMoveClass move;
            other.GetLegalMove(i, move);
            // insert reports false for a starting square already seen, so a piece with several
            // moves is tried once.
            if (!pieces.insert(move.GetFromSquare()).second)
                continue;
            Drop(view, move.GetFromSquare(), move.GetToSquare());
            Settle(10); // a move taken is judged at the next tick
            ASSERT_EQ(session->State(), kDrillSolving) << at << ": " << CWinboard::MoveText(move) << " is judged";
            ASSERT_EQ(view->MessageBox(), nullptr) << at << ": " << CWinboard::MoveText(move);
        }
        // The position as text must be the same after all the tries, which catches a piece left on
        // its new square even when no message came up. The side to move is checked as well, on the
        // line below.
        EXPECT_STREQ(ChessNotateClass::GenerateForsytheString(session->Board(), now), before) << at;
        EXPECT_EQ(session->Board().GetColorToMove(), player) << at;

        Answer(view);
        Settle();
        ChessNotateClass::GenerateForsytheString(session->Board(), now);
        // A taken answer normally brings the right-answer message. A drill of kind 9 may go on
        // without one, so there a changed position is proof enough that the move was accepted.
        if (view->MessageBox())
            EXPECT_EQ(view->MessageBox()->Type(), kDrillRight) << at;
        else
            EXPECT_TRUE(session->Drill().kind == 9 && std::string(now) != before) << at << ": the answer is refused";
    }

    // Declared before parent_, which needs its display when it is built.
    GameData data_;
    CRecordingPane *parent_ = new CRecordingPane(data_.Display());
    CDrillView *view_ = nullptr;
};

// ---- the trainer

class TrainerTest : public DrillViewTest {
protected:
    // Puts the view under its recording parent and on the display, sizes it, and only then calls
    // OnCreate by hand. view_ is set before that call, so the fixture cleans up even if creation
    // fails.
    CSinglePlayerPuzzleView *Open()
    {
        auto *view = new CSinglePlayerPuzzleView(data_.Display());
        view->SetParent(parent_);
        data_.Display()->AddPane(view);
        view->SetPaneSize(1024, 768);
        view_ = view;
        EXPECT_EQ(view->OnCreate(), 1);
        return view;
    }
    // The selection dialog's choice, with its buttons.
    void Choose(CSinglePlayerPuzzleView *view, int family, int level, int mode)
    {
        CPuzzleSelDlg *dialog = view->SelectionDialog();
        ASSERT_NE(dialog, nullptr);
        // Each button is clicked and pumped in turn, with OK last because it closes the dialog and
        // takes the choice. IDOK is cast so that all the list's elements are of type int.
        for (int id : {family, level, mode, int(IDOK)}) {
            CPane *button = dialog->GetControl(id);
            ASSERT_NE(button, nullptr) << id;
            data_.h.Click(button->X() + 8, button->Y() + 8);
            data_.h.Pump();
        }
        // Closing the dialog does not yet put a drill on the board; the ticks here do, so callers
        // find the trainer solving.
        Settle();
    }
    // The cast holds because view_ is set only by Open above, which makes this type.
    CSinglePlayerPuzzleView *Trainer() { return static_cast<CSinglePlayerPuzzleView *>(view_); }
};

TEST_F(TrainerTest, OpensWithTheChoiceAndStartsTheChosenSeries)
{
    CSinglePlayerPuzzleView *view = Open();
    EXPECT_EQ(view->GetType(), kPaneChessDrillView);
    EXPECT_EQ(view->Id(), 9002);
    EXPECT_EQ(view->Trainer()->State(), kDrillChoosing);
    ASSERT_NE(view->SelectionDialog(), nullptr);
    EXPECT_EQ(view->SelectionDialog()->Layer(), CSinglePlayerPuzzleView::kDialogLayer);

    // Avoiding mate at the normal level is kind 4, and a timed set has a count to show. Practice,
    // further down, hides the count.
    Choose(view, CPuzzleSelDlg::kFamilyAvoidMate, CPuzzleSelDlg::kNormal, CPuzzleSelDlg::kTimedSet);
    EXPECT_EQ(view->SelectionDialog(), nullptr);
    EXPECT_EQ(view->Trainer()->DrillKind(), 4);
    EXPECT_EQ(view->Trainer()->TimedSet(), 1);
    ASSERT_NE(view->StatusControl(), nullptr);
    EXPECT_TRUE(view->StatusControl()->ShowName());
    EXPECT_TRUE(view->StatusControl()->ShowCount());
    EXPECT_EQ(view->Trainer()->State(), kDrillSolving);
    EXPECT_EQ(view->Trainer()->Drill().kind, 4);
    EXPECT_EQ(view->StatusControl()->GetControlAs<CDlgTextPane>(CDrillStatusControl::kNameText)->FullText(),
              "Stop Mate in One");
    // Compares addresses: the board must show the trainer's own model, not a copy that could fall
    // behind it.
    EXPECT_EQ(view->Board()->ShownModel(), &view->Trainer()->Model());

    // The menu chooses again with the same buttons down.
    view->OnMenuCommand(CSinglePlayerPuzzleView::kMenuChoose);
    ASSERT_NE(view->SelectionDialog(), nullptr);
    EXPECT_EQ(view->Trainer()->State(), kDrillChoosing);
    for (int id : {CPuzzleSelDlg::kFamilyAvoidMate, CPuzzleSelDlg::kNormal, CPuzzleSelDlg::kTimedSet})
        EXPECT_EQ(view->SelectionDialog()->GetControlAs<CButton>(id)->GetState(), CButton::kDown) << id;
    // Cancel leaves the trainer waiting for its menu.
    Send(view, UM_COMMAND, CSinglePlayerPuzzleView::kSelectionId, IDCANCEL);
    EXPECT_EQ(view->SelectionDialog(), nullptr);
    Settle();
    // Time has passed since the cancel, and no drill has started by itself.
    EXPECT_EQ(view->Trainer()->State(), kDrillChoosing);

    // Starts a series straight from the menu, without the dialog.
    view->OnMenuCommand(CSinglePlayerPuzzleView::kMenuPractice);
    Settle();
    EXPECT_EQ(view->Trainer()->TimedSet(), 0);
    EXPECT_FALSE(view->StatusControl()->ShowCount());
    EXPECT_EQ(view->Trainer()->State(), kDrillSolving);
    view->OnMenuCommand(CSinglePlayerPuzzleView::kMenuTimedSet);
    Settle();
    // Remaining leaves out the drill on the board: the first of six is up, so 5 are left.
    EXPECT_EQ(view->Trainer()->Remaining(), 5);
    EXPECT_TRUE(view->StatusControl()->ShowCount());

    view->OnMenuCommand(CSinglePlayerPuzzleView::kMenuHighscores);
    ASSERT_NE(view->HighscoreDialog(), nullptr);
    Send(view, UM_COMMAND, CSinglePlayerPuzzleView::kHighscoreId, IDOK);
    EXPECT_EQ(view->HighscoreDialog(), nullptr);
}

TEST_F(TrainerTest, WhileAMessageIsShownOnlyItsClosingReachesTheView)
{
    CSinglePlayerPuzzleView *view = Open();
    Choose(view, CPuzzleSelDlg::kFamilyMateIn1, CPuzzleSelDlg::kEasy, CPuzzleSelDlg::kPractice);
    SinglePlayerDrillSession *trainer = view->Trainer();
    ASSERT_EQ(trainer->State(), kDrillSolving);
    // A wrong move brings up the message that the following steps try to close in different ways.
    Answer(view, false);
    Settle();
    ASSERT_EQ(trainer->State(), kDrillMessage);
    ASSERT_NE(view->MessageBox(), nullptr);
    EXPECT_EQ(view->MessageBox()->Layer(), CDrillView::kMessageLayer);
    EXPECT_EQ(view->MessageBox()->Type(), kDrillWrong);

    // A drop on the board, a side-panel press, a release without its press:
    // none of them closes the message or reaches the board.
    Answer(view, true);
    // A release with no press before it, as one left over from an earlier click would be. The view
    // must count a click only when it has seen both halves, or the player would lose the message
    // unread.
    Send(view, WM_LBUTTONUP, 0, PackPoint(500, 300));
    EXPECT_EQ(trainer->State(), kDrillMessage);
    // A whole click on the view closes it: the same drill again.
    Send(view, WM_LBUTTONDOWN, 1, PackPoint(500, 300));
    Send(view, WM_LBUTTONUP, 0, PackPoint(500, 300));
    // After a wrong answer the same drill is back as soon as the message closes, with no tick
    // between. After a right one, below, the next drill needs Settle before the trainer is solving
    // again.
    EXPECT_EQ(trainer->State(), kDrillSolving);
    EXPECT_EQ(view->MessageBox(), nullptr);

    // A right answer; a key closes that message, the next drill comes.
    Answer(view, true);
    Settle();
    EXPECT_EQ(view->MessageBox()->Type(), kDrillRight);
    Send(view, WM_CHAR, 'x', 0);
    EXPECT_EQ(view->MessageBox(), nullptr);
    Settle();
    EXPECT_EQ(trainer->State(), kDrillSolving);

    // The box's own press: one close, and its release on the view below
    // does not close the next message.
    Answer(view, false);
    Settle();
    CDrillMessageBox *box = view->MessageBox();
    ASSERT_NE(box, nullptr);
    // This press goes through the display, so the box itself gets it and closes at once. The
    // release is held back until another message is up.
    data_.h.LButtonDown(box->X() + 40, box->Y() + 40);
    data_.h.Pump();
    EXPECT_EQ(view->MessageBox(), nullptr);
    // With no capture left behind, the late release goes to whatever lies under the mouse then,
    // which is the case the next steps need.
    EXPECT_EQ(data_.Display()->GetCapturePane(), nullptr);
    Answer(view, false);
    Settle();
    ASSERT_NE(view->MessageBox(), nullptr);
    // Belongs to the press that closed the earlier box. If the view took it for a click, the new
    // message would vanish before the player could read it.
    data_.h.LButtonUp(500, 300);
    data_.h.Pump();
    EXPECT_NE(view->MessageBox(), nullptr) << "the release of the earlier press";

    // Escape closes a message; without one it asks as the Exit button does.
    Send(view, WM_CHAR, 27, 0);
    EXPECT_EQ(view->MessageBox(), nullptr);
    EXPECT_FALSE(parent_->Got(UM_MSGBOX_CLOSED, 9002, 0));
    Send(view, WM_CHAR, 27, 0);
    EXPECT_FALSE(parent_->Got(UM_MSGBOX_CLOSED, 9002, 0)) << "the set is never left on one key";
    // The cast gives null both when no box is up and when the pane is of another type, so the
    // ASSERT covers both.
    auto *question = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
    ASSERT_NE(question, nullptr);
    // Only this Yes makes the view report to its parent, under its own id, 9002.
    question->EndDialog(IDYES);
    data_.h.Pump();
    EXPECT_TRUE(parent_->Got(UM_MSGBOX_CLOSED, 9002, 0));
}

TEST_F(TrainerTest, OnEveryDrillBoardOnlyThePlayersPiecesMove)
{
    CSinglePlayerPuzzleView *view = Open();
    // Four families at two levels make all eight kinds the trainer offers. The first round asks
    // for the choice while the opening one is still up, so the menu command has to work then too.
    for (int family : {CPuzzleSelDlg::kFamilyMateIn1, CPuzzleSelDlg::kFamilyMateIn2, CPuzzleSelDlg::kFamilyAvoidMate,
                       CPuzzleSelDlg::kFamilyUnguarded})
        for (int level : {CPuzzleSelDlg::kEasy, CPuzzleSelDlg::kNormal}) {
            view->OnMenuCommand(CSinglePlayerPuzzleView::kMenuChoose);
            Choose(view, family, level, CPuzzleSelDlg::kPractice);
            ExpectOnlyThePlayersPiecesMove(view, "kind " + std::to_string(view->Trainer()->DrillKind()));
            // A key closes the right-answer message, so that the next round starts without one.
            Send(view, WM_CHAR, ' ', 0);
        }
}

TEST_F(TrainerTest, EscapeClosesAnOpenMenuFirstThenAsksAsTheExitButtonDoes)
{
    // Escape pressed in a timed set with the menu's submenu open or not:
    // how many presses until the question, and the set kept until Yes.
    const struct {
        const char *what;
        bool menuOpen;
    } cases[] = {{"no menu open", false}, {"a submenu open", true}};
    CSinglePlayerPuzzleView *view = Open();
    Choose(view, CPuzzleSelDlg::kFamilyMateIn2, CPuzzleSelDlg::kEasy, CPuzzleSelDlg::kTimedSet);
    ASSERT_EQ(view->Trainer()->State(), kDrillSolving);
    CButtonMenu *menu = view->Bar().Menu();
    ASSERT_NE(menu, nullptr);
    auto question = [&] { return dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.menuOpen) {
            Send(menu, UM_COMMAND, 88900, 1); // the first item that opens a submenu
            ASSERT_NE(menu->OpenSubmenu(), nullptr);
            ASSERT_TRUE(menu->OpenSubmenu()->IsVisible());
            // Sent to the view and not to the menu: the view has to notice the open submenu and
            // close it before thinking of leaving.
            Send(view, WM_CHAR, 27, 0);
            EXPECT_FALSE(menu->OpenSubmenu()->IsVisible()) << "the first Escape closes the menu";
            EXPECT_EQ(question(), nullptr) << "and asks nothing";
        }
        // The first press when no menu was open, the second when one was. In both cases it is this
        // one that asks.
        Send(view, WM_CHAR, 27, 0);
        ASSERT_NE(question(), nullptr) << "Escape asks";
        EXPECT_EQ(data_.BoxText(), CDisplay::GetString(IDS_VIEW_EXITQUESTION));
        // No has to take the box away and leave the timed set solving, which also gives the next
        // case a clean start.
        question()->EndDialog(IDNO);
        data_.h.Pump();
        EXPECT_EQ(question(), nullptr);
        EXPECT_FALSE(parent_->Got(UM_MSGBOX_CLOSED, 9002, 0)) << "No keeps the set";
        EXPECT_EQ(view->Trainer()->State(), kDrillSolving);
    }
}

// Escape closes the box in front before it asks, as its Cancel does, also
// a box that does not hold the keys: the choice the view puts up as it is
// made (the main screen gives the view the keys after it), the best times
// and the choice from the menu, the board clicked meanwhile.
TEST_F(TrainerTest, EscapeClosesTheChoiceAndTheBestTimesBeforeItAsks)
{
    CSinglePlayerPuzzleView *view = Open();
    auto question = [&] { return dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()); };
    // Goes in through the harness like a typed key, so it reaches the pane that holds the keys.
    // This matters here, since the test is about which pane that is.
    auto escape = [&] {
        data_.h.Char(27);
        Settle();
    };
    // The first row opens nothing because the choice is already up from Open. The rows share one
    // view and build on each other, so their order counts.
    const struct {
        const char *box;
        std::function<void()> open;
        std::function<bool()> isOpen;
    } rows[] = {
        {"the choice, put up as the view was made", [] {}, [&] { return view->SelectionDialog() != nullptr; }},
        {"the best times", [&] { view->OnMenuCommand(CSinglePlayerPuzzleView::kMenuHighscores); },
         [&] { return view->HighscoreDialog() != nullptr; }},
        {"the choice, from the menu", [&] { view->OnMenuCommand(CSinglePlayerPuzzleView::kMenuChoose); },
         [&] { return view->SelectionDialog() != nullptr; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.box);
        row.open();
        ASSERT_TRUE(row.isOpen()) << "open";
        // Takes the keys away from the box just opened, so that Escape arrives at the view and the
        // view has to close the box in front of it.
        data_.h.Root()->SetFocus(view); // the keys with the view
        escape();
        EXPECT_FALSE(row.isOpen()) << "closed by Escape";
        EXPECT_EQ(question(), nullptr) << "and nothing asked";
        escape(); // nothing open now
        ASSERT_NE(question(), nullptr) << "Escape asks";
        EXPECT_EQ(data_.BoxText(), CDisplay::GetString(IDS_VIEW_EXITQUESTION));
        question()->EndDialog(IDNO);
        data_.h.Pump();
        EXPECT_FALSE(parent_->Got(UM_MSGBOX_CLOSED, 9002, 0)) << "No keeps the drills";
        // A row that failed may leave a box up, and the rows after it would then fail for that
        // reason alone.
        if (HasFailure())
            return;
    }
}

TEST_F(TrainerTest, TheStatusPanelGoesToTheBarAndComesBackAndItsPenaltyReachesTheSession)
{
    CSinglePlayerPuzzleView *view = Open();
    Choose(view, CPuzzleSelDlg::kFamilyMateIn2, CPuzzleSelDlg::kEasy, CPuzzleSelDlg::kTimedSet);
    CDrillStatusControl *panel = view->StatusControl();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Id(), CDrillView::kStatusId);

    // The panel reports its own closing. The view hides it and does not delete it, so the pointer
    // taken above still holds, and a button with the panel's id in the side panel is the way back.
    Send(view, UM_DIALOG_CLOSED, CDrillView::kStatusId, 0);
    EXPECT_FALSE(panel->IsVisible());
    ASSERT_NE(view->SidePanel(), nullptr);
    EXPECT_NE(view->SidePanel()->Button(CDrillView::kStatusId), nullptr);
    // Pressing that button shows the same panel again and takes the button away, so the player has
    // one or the other.
    Send(view, UM_COMMAND, CTacticalView::kSidePanelId, CDrillView::kStatusId);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(view->SidePanel()->Button(CDrillView::kStatusId), nullptr);

    data_.h.Advance(3000);
    Send(view, UM_COMMAND, CDrillView::kPenaltyId, 0);
    EXPECT_EQ(view->Trainer()->PenaltySeconds(), 10);
    ASSERT_NE(view->MessageBox(), nullptr);
    EXPECT_EQ(view->MessageBox()->Type(), kDrillWrong);
    // No answer was given: the message says the position is set up again,
    // and what it cost: the 3 seconds of the try count again, and 10 more.
    std::string startedOver = CDisplay::GetString(IDS_DRILL_STARTEDOVER);
    // 3 seconds already spent on this try plus the penalty of 10 make the 13 in the message.
    startedOver.replace(startedOver.find("%d"), 2, "13");
    EXPECT_EQ(view->MessageBox()->GetControlAs<CDlgTextPane>(CDrillMessageBox::kText)->FullText(), startedOver);
    // 3 seconds had run and 13 are added, which makes 16. The short Settle before them does not
    // add up to a further second.
    EXPECT_EQ(view->StatusControl()->GetControlAs<CDlgTextPane>(CDrillStatusControl::kTimeText)->FullText(), "00:16")
        << "the clock moved on by what the message says";
}

TEST_F(TrainerTest, TheMenuSwitchesScreensThroughTheMainScreen)
{
    CSinglePlayerPuzzleView *view = Open();
    struct Case {
        int command, value;
    } const cases[] = {{CSinglePlayerPuzzleView::kMenuGame, CMainScreen::kGamePage},
                       {CSinglePlayerPuzzleView::kMenuGame2, CMainScreen::kGamePage},
                       {CSinglePlayerPuzzleView::kMenuGame3, CMainScreen::kGamePage},
                       {CSinglePlayerPuzzleView::kMenuTutorials, CMainScreen::kTutorialsPage}};
    for (const Case &c : cases) {
        // Three of the commands send the same page, so without clearing the record one of them
        // could pass on the event of the one before.
        parent_->events.clear();
        view->OnMenuCommand(c.command);
        data_.h.Pump();
        EXPECT_TRUE(parent_->Got(UM_COMMAND, 9002, c.value)) << c.command;
    }
}

// ---- the adventure's drill challenge

class ChallengeTest : public DrillViewTest {
protected:
    void Chapter(const std::string &drillKeys)
    {
        // The smallest chapter with a drill in it: one place whose default challenge is the drill.
        // The caller's keys are added at the end and so fall into the [DrillChallenge] section;
        // each must end with a line break.
        std::string script = "[Scenario]\nName=\"Drills\"\nStart=Hall\n"
                             "[Location]\nNickname=Hall\nDisplayName=The Hall\nDefaultChallenge=Wolves\n"
                             "[DrillChallenge]\nNickname=Wolves\nDisplayName=The Wolves\nLocation=Hall\n" +
                             drillKeys;
        scenario_ = std::make_unique<ScenarioClass>();
        CByteStream stream(script.data(), script.size());
        ScenarioParserClass parser;
        ASSERT_EQ(parser.Parse(scenario_.get(), &stream, "drills.txt"), 0) << parser.GetErrorText();
        // The steps build on each other: the place is entered, its challenge is accepted, and only
        // then is there a current challenge to fetch. A failed ASSERT ends this helper only, and
        // challenge_ stays null.
        ASSERT_TRUE(scenario_->EnterLocation(scenario_->FindLocation("Hall")->GetIndex()));
        ASSERT_TRUE(scenario_->AcceptChallenge());
        challenge_ = dynamic_cast<DrillChallengeClass *>(scenario_->GetCurrentChallenge());
        ASSERT_NE(challenge_, nullptr);
    }
    // Gives null when the view refuses the challenge. The refused view is taken off the display
    // and deleted here, and view_ is set only on success, so the fixture does not delete it again.
    CChessDrillView *Open(DrillChallengeClass *challenge)
    {
        auto *view = new CChessDrillView(data_.Display());
        view->SetParent(parent_);
        data_.Display()->AddPane(view);
        if (!view->Create(scenario_.get(), challenge, nullptr)) {
            data_.Display()->RemovePane(view);
            delete view;
            return nullptr;
        }
        view_ = view;
        return view;
    }

    std::unique_ptr<ScenarioClass> scenario_;
    DrillChallengeClass *challenge_ = nullptr;
};

TEST_F(ChallengeTest, ValuesItCannotPlayMakeNoView)
{
    Chapter("Drill=FindMatein1Drill\nHumanColor=Black\nRepeats=2\n");
    EXPECT_EQ(Open(nullptr), nullptr);
    // Each row spoils one value of kind 2, colour 1, piece 0, count 1. Kinds run from 1 to 15, so
    // 0 and 16 lie just outside; colour 3 is neither side; pieces 1 and 6 are refused as the
    // moving piece; and a count of 0 leaves nothing to play.
    struct Case {
        int kind, colour, piece, count;
    } const cases[] = {{0, 1, 0, 1}, {16, 1, 0, 1}, {2, 3, 0, 1}, {2, 1, 1, 1}, {2, 1, 6, 1}, {2, 1, 0, 0}};
    for (const Case &c : cases) {
        DrillChallengeClass bad;
        bad.drillKind = c.kind;
        bad.humanColor = static_cast<unsigned char>(c.colour);
        bad.movingPiece = static_cast<unsigned char>(c.piece);
        bad.repeats = c.count;
        EXPECT_EQ(Open(&bad), nullptr) << c.kind << "," << c.colour << "," << c.piece << "," << c.count;
    }
    CChessDrillView *view = Open(challenge_);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Id(), 5030);
    EXPECT_NE(view->SidePanel(), nullptr);
    EXPECT_NE(view->StatusControl(), nullptr);
    // HumanColor=Black arrives as colour 2.
    EXPECT_EQ(view->Drills()->Terms().colour, 2);
    // No tick has run yet, so the first drill is not set up and both repeats are still to come.
    EXPECT_EQ(view->Drills()->Remaining(), 2);
}

TEST_F(ChallengeTest, OnEveryDrillBoardOnlyThePlayersPiecesMove)
{
    // Every kind, for White and Black in turn (a view costs its room; the
    // trainer's test plays White in the kinds it offers).
    Chapter("Drill=FindMatein1Drill\nRepeats=1\n");
    for (int kind = 1; kind <= 15; ++kind) {
        DrillChallengeClass challenge;
        challenge.drillKind = kind;
        // Odd kinds are played as colour 2 and even ones as colour 1, so both colours come up
        // without a second round of views.
        challenge.humanColor = static_cast<unsigned char>(kind % 2 ? 2 : 1);
        challenge.repeats = 2;
        CChessDrillView *view = Open(&challenge);
        ASSERT_NE(view, nullptr) << kind;
        Settle();
        ExpectOnlyThePlayersPiecesMove(view, "kind " + std::to_string(kind) + ", colour " +
                                                 std::to_string(challenge.humanColor));
        // The challenge is local to this round, so its view has to go before the round ends. view_
        // is set to null because the fixture would otherwise delete the view a second time.
        data_.Display()->RemovePane(view);
        delete view;
        view_ = nullptr;
    }
}

TEST_F(ChallengeTest, SolvingEveryDrillPassesThroughTheResultDialog)
{
    Chapter("Drill=FindMatein1Drill\nHumanColor=Black\nMovingPiece=Rook\nRepeats=2\nTimePenalty=7\n");
    CChessDrillView *view = Open(challenge_);
    ASSERT_NE(view, nullptr);
    Settle();
    ASSERT_EQ(view->Drills()->State(), kDrillSolving);
    EXPECT_EQ(view->Drills()->Board().GetColorToMove(), 2);
    for (int drill = 0; drill < 2; ++drill) {
        // The second drill is answered wrongly first. That charges the penalty once and checks
        // that a wrong try does not use up a repeat.
        if (drill == 1) {
            Answer(view, false);
            Settle();
            EXPECT_EQ(view->MessageBox()->Type(), kDrillWrong);
            EXPECT_EQ(view->MessageBox()->Id(), CChessDrillView::kMessageBoxId);
            // Closing the message brings the same drill back at once, so the right answer below
            // can be dropped without waiting.
            Send(view, WM_CHAR, ' ', 0);
        }
        Answer(view);
        Settle();
        EXPECT_EQ(view->MessageBox()->Type(), kDrillRight);
        // The command the box sends when it is pressed, used here instead of a key, so both ways
        // of closing are covered. After the last drill it leads on to the result dialog.
        Send(view, UM_COMMAND, CChessDrillView::kMessageBoxId, 0);
        Settle();
    }
    // One wrong answer at TimePenalty=7 adds 7 seconds. At least, not exactly, because the playing
    // time counts as well.
    EXPECT_GE(view->Drills()->ElapsedSeconds(), 7);
    ASSERT_NE(view->ResultDialog(), nullptr);
    EXPECT_EQ(view->ResultDialog()->Id(), CTacticalView::kVictoryId);
    EXPECT_EQ(view->MessageBox(), nullptr);
    // The parent must hear nothing until the dialog is answered, or the challenge would end behind
    // it.
    EXPECT_TRUE(parent_->Received(CChessDrillView::kViewId).empty()) << "the dialog reports";
    Send(view, UM_COMMAND, CTacticalView::kVictoryId, IDOK);
    // The view's id is the message number, and the 1 after it means passed; a failed challenge
    // sends 0 there, as the next test shows.
    EXPECT_TRUE(parent_->Got(CChessDrillView::kViewId, 1, 0));
}

TEST_F(ChallengeTest, PassingTheLimitFailsAndPausesDoNotCount)
{
    Chapter("Drill=EasyFindMatein1Drill\nRepeats=3\nTarget=Seconds=30\n");
    CChessDrillView *view = Open(challenge_);
    ASSERT_NE(view, nullptr);
    Settle();
    ASSERT_EQ(view->Drills()->State(), kDrillSolving);
    // In the background for a minute: the clock stands.
    Send(view, UM_APP_ACTIVATE, 0, 0);
    // Twice the limit of 30 seconds: if the clock ran in the background, the challenge would
    // already be lost.
    data_.h.Advance(60000);
    Send(view, UM_APP_ACTIVATE, 1, 0);
    Settle();
    EXPECT_EQ(view->Drills()->ElapsedSeconds(), 0);
    // With a time limit the panel counts down, so nothing spent shows as the full 30 seconds.
    EXPECT_EQ(view->StatusControl()->GetControlAs<CDlgTextPane>(CDrillStatusControl::kTimeText)->FullText(), "00:30");
    // One second past the limit. The failure is noticed on a tick, hence the Settle after it.
    data_.h.Advance(31000);
    Settle();
    ASSERT_NE(view->ResultDialog(), nullptr);
    EXPECT_EQ(view->ResultDialog()->Id(), CTacticalView::kFailureId);
    Send(view, UM_COMMAND, CTacticalView::kFailureId, IDOK);
    EXPECT_TRUE(parent_->Got(CChessDrillView::kViewId, 0, 0));
}

// The leave question stands the drill clock still, as it stands the
// battle: the player loses no drill time while only being asked (nor to
// the program going out of sight meanwhile), and No lets it run on from
// where it stood. A question that could not be shown holds nothing.
TEST_F(ChallengeTest, TheLeaveQuestionHoldsTheClockUntilNo)
{
    Chapter("Drill=EasyFindMatein1Drill\nRepeats=3\nTarget=Seconds=30\n");
    CChessDrillView *view = Open(challenge_);
    ASSERT_NE(view, nullptr);
    Settle();
    ASSERT_EQ(view->Drills()->State(), kDrillSolving);
    auto question = [&] { return dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()); };
    // Milliseconds, so that even a short run of the clock under the question shows up.
    auto elapsedMs = [&] { return view->Drills()->ElapsedMs(); };
    const struct {
        const char *way;
        std::function<void()> ask;
    } ways[] = {
        {"the Exit button", [&] { Send(view, UM_COMMAND, CTacticalView::kSidePanelId, CTacticalView::kLeaveButton); }},
        {"Escape", [&] { Send(view, WM_CHAR, 27, 0); }},
    };
    // Both ways run on one view, one after the other, so the second also checks that No left
    // nothing behind from the first.
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        const long long before = elapsedMs();
        w.ask();
        ASSERT_NE(question(), nullptr) << "asked";
        data_.h.Advance(60000); // past the limit, had the clock run
        Settle();
        // Going to the background and coming back also stops and starts the clock. Coming back
        // must not start it while the question is still up, so the two reasons to hold it have to
        // be kept apart.
        Send(view, UM_APP_ACTIVATE, 0, 0);
        data_.h.Advance(5000);
        Send(view, UM_APP_ACTIVATE, 1, 0);
        Settle();
        EXPECT_EQ(elapsedMs(), before) << "the clock ran under the question";
        EXPECT_EQ(view->ResultDialog(), nullptr) << "the limit passed under the question";
        question()->EndDialog(IDNO);
        data_.h.Pump();
        EXPECT_FALSE(parent_->Got(CChessDrillView::kViewId, 0, 0)) << "No keeps the challenge";
        ASSERT_EQ(view->Drills()->State(), kDrillSolving);
        // No tick runs here, so the time is read from the clock itself and must be exactly 2000 ms
        // more. The whole test uses about 8 of the 30 seconds and stays clear of the limit.
        data_.h.Advance(2000);
        EXPECT_EQ(elapsedMs(), before + 2000) << "the clock runs on from where it stood";
        if (HasFailure())
            return;
    }

    SCOPED_TRACE("the Exit button over another box");
    // With a box already up, the leave question cannot be shown. A clock stopped before finding
    // that out would have no answer to start it again.
    ASSERT_TRUE(data_.h.Root()->ShowMessageBox(nullptr, "Another box", "", CMessageBox::kOk, CMessageBox::kNoNotify));
    const long long before = elapsedMs();
    ways[0].ask();
    EXPECT_EQ(data_.BoxText(), "Another box") << "a question was asked over another box";
    // The view must not think it is waiting for an answer, since none will come.
    EXPECT_FALSE(view->LeaveAsked());
    data_.h.Advance(3000);
    EXPECT_EQ(elapsedMs(), before + 3000) << "the clock held by a question never asked";
    question()->EndDialog(IDOK);
    data_.h.Pump();
    data_.h.Advance(1000);
    // 3000 ms under the other box and 1000 after it closed: that box neither held the clock nor
    // changed its pace.
    EXPECT_EQ(elapsedMs(), before + 4000);
}

TEST_F(ChallengeTest, TimeSlowerAndAutoWin)
{
    Chapter("Drill=FindKQMateIn1Drill\nRepeats=2\nTarget=Seconds=100\n");
    CChessDrillView *view = Open(challenge_);
    ASSERT_NE(view, nullptr);
    Settle();
    data_.h.Advance(2000);
    // From here the clock stands at 2 seconds for the drill in play: the 20 that follow are not
    // counted, nor are the 3 after the answer.
    EXPECT_EQ(view->UseTimeSlowerArtifact(0), 1);
    data_.h.Advance(20000);
    Settle();
    EXPECT_EQ(view->Drills()->ElapsedSeconds(), 2);
    Answer(view);
    data_.h.Advance(3000);
    Settle();
    EXPECT_EQ(view->Drills()->ElapsedSeconds(), 2);
    // Wins with a drill still to play. The parent is told after one pump, with no result dialog to
    // answer first.
    EXPECT_EQ(view->UseAutoWinArtifact(0), 1);
    data_.h.Pump();
    EXPECT_TRUE(parent_->Got(CChessDrillView::kViewId, 1, 0));
}

} // namespace
