// The drill trainer drawn by the real device under Xvfb, over the game's own
// data, started the way --launch 9002 starts it: a timed set of six chosen
// in the selection dialog, the answers dragged with the mouse (one wrong
// answer among them), the messages closed by a click on the box, a click on
// the board and a key, the new best time, and the best times opened from
// the menu. Every screen is written to a PNG (build/test/training/
// drill_frames) to look at.

#include "app/AppLog.h"
#include "app/Stream.h"
#include "board/BoardControl2d.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "display/TextDX8.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/PngWriter.h"
#include "platform/Window.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "training/ChessDrillView.h"
#include "training/DrillMessageBox.h"
#include "training/DrillStatusControl.h"
#include "training/HighscoreDlg.h"
#include "training/PuzzleSelDlg.h"
#include "training/SinglePlayerPuzzleView.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ListControl.h"
#include "ui/testing/PaneHarness.h"
#include "views/screens/MainScreen.h"

#include "training/tests/gui/TrainingScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class DrillScreenTest : public TrainingScreenTest {
protected:
    void SetUp() override
    {
        CMainScreen::SetScreenMaker(CMainScreen::kPuzzleViewId, CSinglePlayerPuzzleView::Make);
        StartScreen("drills", "drill_frames",
                    "[3dSettings]\nmultisample=0\n32bit_color=1\n"
                    "[Settings]\nMusic=0\nSound=0\n"
                    // The flat board: every square's centre is its own
                    // (in perspective a tall piece may stand in front).
                    "[SinglePlayerPuzzleView]\nViewMode=2d\n"
                    "[ChessDrillView]\nViewMode=2d\n",
                    {"DrillCache.ini"});
    }
    void Key(int character)
    {
        Send(WM_CHAR, character, 0);
        Run(60);
    }
    GridPoint Centre(int square0x88)
    {
        auto *board = dynamic_cast<CBoardControl2d *>(View()->Board());
        return board ? board->Geometry().SquareCentre(square0x88 >> 4, square0x88 & 7) : GridPoint{};
    }
    // A piece dragged with the mouse, across the board in small steps.
    void Drag(int from, int to)
    {
        const GridPoint a = Centre(from), b = Centre(to);
        DragPointer(a.x, a.y, b.x, b.y);
    }
    // A move of the side to solve that is not the answer.
    std::pair<int, int> WrongMove()
    {
        CChessModel &model = View()->Trainer()->Model();
        const ChessMoveClass &answer = View()->Trainer()->Drill().answer;
        for (int i = 0; i < model.GetLegalMoveCount(); ++i) {
            ChessMoveClass move;
            model.GetLegalMove(i, move);
            if (!move.MoveMatches(answer, 0))
                return {move.GetFromSquare(), move.GetToSquare()};
        }
        return {-1, -1};
    }
    void Shot(const char *name)
    {
        Run(200);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(display_->Device()->Device()->ReadBackBuffer(rgba, &w, &h));
        EXPECT_TRUE(platform::WritePng((frames_ / name).string(), rgba, w, h, true));
    }
    // Opens an item of the trainer's menu with the mouse.
    void Menu(int topIndex, int command)
    {
        CButtonMenu *menu = View()->Menu();
        ASSERT_NE(menu, nullptr);
        ClickPane(menu->FindItem(88900 + topIndex));
        Run(400);
        ASSERT_NE(menu->OpenSubmenu(), nullptr);
        ClickPane(menu->OpenSubmenu()->FindItem(command));
        Run(100);
    }
    CSinglePlayerPuzzleView *View() { return dynamic_cast<CSinglePlayerPuzzleView *>(screen_->PuzzleView()); }
    // The trainer from the main screen with mate in one, normal, a timed
    // set chosen in its selection dialog (`shot`: the dialog's picture
    // first); null, with the failure recorded, when a step fails.
    CSinglePlayerPuzzleView *StartMateInOneSet(const char *shot = nullptr)
    {
        EXPECT_EQ(screen_->Launch(CMainScreen::kPuzzleViewId), 1);
        CSinglePlayerPuzzleView *view = View();
        CPuzzleSelDlg *choose = view ? view->SelectionDialog() : nullptr;
        if (!choose) {
            ADD_FAILURE() << "no trainer with its selection dialog";
            return nullptr;
        }
        if (shot)
            Shot(shot);
        ClickPane(choose->GetControl(CPuzzleSelDlg::kFamilyMateIn1));
        ClickPane(choose->GetControl(CPuzzleSelDlg::kNormal));
        ClickPane(choose->GetControl(CPuzzleSelDlg::kTimedSet));
        ClickPane(choose->GetControl(IDOK));
        if (view->SelectionDialog() || !view->Trainer()) {
            ADD_FAILURE() << "the set did not start";
            return nullptr;
        }
        return view;
    }
    std::string Status(int id)
    {
        auto *text = View()->StatusControl() ? View()->StatusControl()->GetControlAs<CDlgTextPane>(id) : nullptr;
        return text ? text->FullText() : "(none)";
    }
    std::string Log()
    {
        std::ifstream in(root_ / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

} // namespace

TEST_F(DrillScreenTest, ATimedSetWithTheMouseEndsWithANewBestTime)
{
    CSinglePlayerPuzzleView *view = StartMateInOneSet("01_choose.png");
    ASSERT_NE(view, nullptr);
    SinglePlayerDrillSession *trainer = view->Trainer();
    EXPECT_EQ(trainer->DrillKind(), 2);
    EXPECT_EQ(trainer->TimedSet(), 1);
    Run(100);
    ASSERT_EQ(trainer->State(), kDrillSolving);
    EXPECT_EQ(Status(CDrillStatusControl::kProgressText), "1 of 6");
    EXPECT_EQ(Status(CDrillStatusControl::kNameText), "Mate in One");
    Run(2000, 100);
    EXPECT_EQ(Status(CDrillStatusControl::kTimeText), "00:02");
    Shot("02_first_drill.png");

    for (int drill = 1; drill <= 6; ++drill) {
        ASSERT_EQ(trainer->State(), kDrillSolving) << drill;
        if (drill == 2) {
            auto [from, to] = WrongMove();
            ASSERT_GE(from, 0);
            Drag(from, to);
            EXPECT_EQ(trainer->MessageType(), kDrillWrong);
            ASSERT_NE(view->MessageBox(), nullptr);
            Shot("03_wrong.png");
            Click(40, 300); // a click beside the board: the same drill again
            EXPECT_EQ(trainer->State(), kDrillSolving);
            EXPECT_EQ(view->MessageBox(), nullptr);
        }
        Run(1100, 100);
        const ChessMoveClass &answer = trainer->Drill().answer;
        const int from = answer.GetFromSquare(), to = answer.GetToSquare();
        const unsigned char mover = trainer->Board().GetPiece(static_cast<unsigned char>(from));
        Drag(from, to);
        ASSERT_EQ(trainer->MessageType(), kDrillRight) << drill;
        EXPECT_EQ(trainer->Board().GetPiece(static_cast<unsigned char>(to)), mover) << "the answer is on the board";
        if (drill == 1)
            Shot("04_right.png");
        // The message goes with a click on the box, on the board, or a key.
        if (drill % 3 == 0)
            ClickPane(view->MessageBox());
        else if (drill % 3 == 1)
            Click(500, 120);
        else
            Key(' ');
        if (drill < 6) {
            EXPECT_EQ(view->MessageBox(), nullptr) << drill;
            Run(100);
        }
    }
    EXPECT_EQ(trainer->MessageType(), kDrillNewHighscore);
    ASSERT_NE(view->MessageBox(), nullptr);
    const int best = trainer->ShownSeconds();
    EXPECT_GE(best, 6 + 10) << "a second a drill and the wrong answer's penalty at least";
    Shot("05_new_best_time.png");
    ClickPane(view->MessageBox());
    ASSERT_NE(view->SelectionDialog(), nullptr) << "the choice opens again";
    ClickPane(view->SelectionDialog()->GetControl(IDCANCEL));
    EXPECT_EQ(view->SelectionDialog(), nullptr);

    // The best times, from the menu; the normal variant lists the set.
    Menu(0, CSinglePlayerPuzzleView::kMenuHighscores);
    CHighscoreDlg *scores = view->HighscoreDialog();
    ASSERT_NE(scores, nullptr);
    ClickPane(scores->GetControl(CHighscoreDlg::kNormal));
    CListRow *row = scores->List()->GetRow(0, 0);
    ASSERT_NE(row, nullptr);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", best / 60, best % 60);
    EXPECT_EQ(row->GetCell(1, 0)->Text()->Text(), clock);
    EXPECT_FALSE(row->GetCell(2, 0)->Text()->Text().empty()) << "the date";
    Shot("06_best_times.png");
    ClickPane(scores->GetControl(IDOK));
    EXPECT_EQ(view->HighscoreDialog(), nullptr);

    // The best time is in the player's copy of the drill cache.
    std::ifstream cache(root_ / "res" / "DrillCache.ini");
    std::stringstream text;
    text << cache.rdbuf();
    EXPECT_NE(text.str().find("Time=" + std::to_string(best)), std::string::npos);
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
}

TEST_F(DrillScreenTest, TheAdventuresTourChallengeCountsDown)
{
    std::string script = "[Scenario]\nName=\"Drills\"\nStart=Hall\n"
                         "[Location]\nNickname=Hall\nDisplayName=The Hall\nDefaultChallenge=Tour\n"
                         "[DrillChallenge]\nNickname=Tour\nDisplayName=The Knight's Tour\nLocation=Hall\n"
                         "Drill=TourDrill\nHumanColor=Black\nMovingPiece=Knight\nRepeats=2\nTarget=Seconds=90\n";
    ScenarioClass scenario;
    CByteStream stream(script.data(), script.size());
    ScenarioParserClass parser;
    ASSERT_EQ(parser.Parse(&scenario, &stream, "drills.txt"), 0) << parser.GetErrorText();
    ASSERT_TRUE(scenario.EnterLocation(scenario.FindLocation("Hall")->GetIndex()));
    ASSERT_TRUE(scenario.AcceptChallenge());
    auto *challenge = dynamic_cast<DrillChallengeClass *>(scenario.GetCurrentChallenge());
    ASSERT_NE(challenge, nullptr);

    CRecordingPane parent(display_.get());
    auto *view = new CChessDrillView(display_.get());
    view->SetParent(&parent);
    display_->AddPane(view);
    ASSERT_EQ(view->Create(&scenario, challenge, nullptr), 1);
    Run(5000, 100);
    AdventureDrillSession *drills = view->Drills();
    ASSERT_EQ(drills->State(), kDrillSolving);
    EXPECT_EQ(drills->Board().GetColorToMove(), 2);
    auto *status = view->StatusControl()->GetControlAs<CDlgTextPane>(CDrillStatusControl::kTimeText);
    EXPECT_EQ(status->FullText(), "01:26"); // 90 s, less the 4.9 s gone
    Shot("07_adventure_tour.png");

    // The answer is the first capture of the tour.
    const ChessMoveClass &answer = drills->Drill().answer;
    const int pieces = drills->Board().CountPiecesOfColor(1);
    auto *board = dynamic_cast<CBoardControl2d *>(view->Board());
    ASSERT_NE(board, nullptr);
    GridPoint a = board->Geometry().SquareCentre(answer.GetFromSquare() >> 4, answer.GetFromSquare() & 7);
    GridPoint b = board->Geometry().SquareCentre(answer.GetToSquare() >> 4, answer.GetToSquare() & 7);
    Send(WM_MOUSEMOVE, 0, a.x, a.y);
    Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, a.x, a.y);
    Run(40);
    for (int i = 1; i <= 8; ++i) {
        Send(WM_MOUSEMOVE, platform::MK_LBUTTON, a.x + (b.x - a.x) * i / 8, a.y + (b.y - a.y) * i / 8);
        Run(20);
    }
    Send(WM_LBUTTONUP, 0, b.x, b.y);
    Run(200);
    EXPECT_EQ(drills->Board().CountPiecesOfColor(1), pieces - 1);
    EXPECT_EQ(drills->Board().GetColorToMove(), 2) << "the player captures on";
    Shot("08_adventure_tour_capture.png");

    display_->RemovePane(view);
    delete view;
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
}

// A drop that is no legal move (the king into check, a piece off its lines)
// snaps back: no judgement, no message, no penalty, the same drill on.
TEST_F(DrillScreenTest, AnIllegalDropSnapsBackAndCostsNothing)
{
    CSinglePlayerPuzzleView *view = StartMateInOneSet();
    ASSERT_NE(view, nullptr);
    SinglePlayerDrillSession *trainer = view->Trainer();
    ASSERT_NE(trainer, nullptr);
    Run(100);
    ASSERT_EQ(trainer->State(), kDrillSolving);

    // Every own piece: the first square it cannot legally go to, the
    // king's first (next to it, so most likely into check).
    CChessModel &model = trainer->Model();
    const unsigned char colour = trainer->Board().GetColorToMove();
    std::vector<std::pair<int, int>> drops;
    for (int from = 0; from < 128; ++from) {
        if ((from & 0x88) || trainer->Board().GetPiece(static_cast<unsigned char>(from)) == 0 ||
            trainer->Board().GetColor(static_cast<unsigned char>(from)) != colour)
            continue;
        const bool king = trainer->Board().GetPiece(static_cast<unsigned char>(from)) == 1;
        for (int to = 0; to < 128; ++to) {
            if ((to & 0x88) || to == from)
                continue;
            if (trainer->Board().GetPiece(static_cast<unsigned char>(to)) != 0 &&
                trainer->Board().GetColor(static_cast<unsigned char>(to)) == colour)
                continue;
            ChessMoveClass move;
            move.ZeroMoveData();
            move.SetFromSquare(static_cast<unsigned char>(from));
            move.SetToSquare(static_cast<unsigned char>(to));
            if (model.IsMoveLegal(move))
                continue;
            if (king && (std::abs((to >> 4) - (from >> 4)) > 1 || std::abs((to & 7) - (from & 7)) > 1))
                continue;
            drops.insert(king ? drops.begin() : drops.end(), {from, to});
            break;
        }
    }
    ASSERT_FALSE(drops.empty());
    Run(1100, 100);
    for (auto [from, to] : drops) {
        SCOPED_TRACE(std::to_string(from) + "-" + std::to_string(to));
        const unsigned char piece = trainer->Board().GetPiece(static_cast<unsigned char>(from));
        Drag(from, to);
        EXPECT_EQ(trainer->State(), kDrillSolving);
        EXPECT_EQ(view->MessageBox(), nullptr) << "not judged";
        EXPECT_EQ(trainer->PenaltySeconds(), 0);
        EXPECT_EQ(trainer->ElapsedSeconds(), 0) << "no attempt was counted";
        EXPECT_EQ(trainer->Board().GetPiece(static_cast<unsigned char>(from)), piece) << "the piece is back";
    }
    Shot("10_illegal_drop.png");
    const ChessMoveClass &answer = trainer->Drill().answer;
    Drag(answer.GetFromSquare(), answer.GetToSquare());
    EXPECT_EQ(trainer->MessageType(), kDrillRight);
    EXPECT_EQ(trainer->PenaltySeconds(), 0) << "nothing was charged on the way";
}
