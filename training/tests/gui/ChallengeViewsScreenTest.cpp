// The adventure's problem and puzzle views drawn by the real device under
// Xvfb, over the game's own data, on a small chapter: the problem in the
// warm room in perspective and on the flat board, its promotion dragged
// with the mouse and the knight chosen in the dialog, the passed dialog
// closed with its button; the queen puzzle with its one palette piece,
// eight queens clicked onto the board and handed in with the palette's
// accept button; a board to match given up with its cancel button; the
// problem failed with the wrong piece. Every screen is written to a PNG
// (build/test/training/challenge_frames) to look at, and the result
// dialogs are checked on it: their title drawn in the title row, their
// text in the middle of its box, the button centred below it.

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "app/Stream.h"
#include "board/BoardControl2d.h"
#include "board/SetupControl.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "display/TextDX8.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/PngWriter.h"
#include "platform/Window.h"
#include "scenario/BoardChallenges.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "training/ChessProblemView.h"
#include "training/PuzzleView.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/dialogs/Dialog.h"
#include "ui/testing/GameWindow.h"
#include "ui/testing/InjectedInput.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const char *kChapter = "[Scenario]\nName=\"Riddles\"\nStart=Study\n"
                                 "[Location]\nNickname=Study\nDisplayName=The Study\nDefaultChallenge=Fork\n"
                                 "[Location]\nNickname=Garden\nDisplayName=The Garden\nDefaultChallenge=Queens\n"
                                 "[Location]\nNickname=Gallery\nDisplayName=The Gallery\nDefaultChallenge=Mate\n"
                                 "[ProblemChallenge]\nNickname=Fork\nDisplayName=The Fork\nLocation=Study\n"
                                 "Description=White to play and win the queen. One move only!\n"
                                 "Forsythe=8/2q1P1k1/8/8/8/8/8/4K3 w - -\nSolution=e8N\n"
                                 "[PuzzleChallenge]\nNickname=Queens\nDisplayName=The Queens\nLocation=Garden\n"
                                 "Description=Set eight white queens on the board so that none attacks another.\n"
                                 "Puzzle=MaxQueensPuzzle\n"
                                 "[PuzzleChallenge]\nNickname=Mate\nDisplayName=The Mate\nLocation=Gallery\n"
                                 "Description=Set up the back-rank mate.\n"
                                 "Puzzle=MatchBoardPuzzle\nTargetBoard=3R2k1/5ppp/8/8/8/8/5PPP/6K1 b\n";

// Time passes a frame of 20 ms at a time, each drawn again once its
// notifications are delivered; a click holds the button two frames and is
// followed by three.
class ChallengeViewsScreenTest : public ::testing::Test, protected scratch::InjectedInput {
protected:
    using InjectedInput::Run; // not the test's own Run
    ChallengeViewsScreenTest()
        : InjectedInput(Pace{.frameMs = 20, .clickHoldMs = 40, .clickSettleMs = 60, .redrawAfterDelivery = true})
    {}
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        root_ = scratch::MakeTempGameFolder("challenges");
        frames_ = fs::path(VC_BINARY_DIR) / "training" / "challenge_frames";
        fs::create_directories(frames_);
        ASSERT_NO_FATAL_FAILURE(
            scratch::OpenGameWindow(root_, "[3dSettings]\nmultisample=0\n32bit_color=1\n[Settings]\nMusic=0\nSound=0\n",
                                    "challenges", pump_, window_, display_, ClockServices()));
        InjectInto(display_.get());
        display_->LoadStringTable((root_ / "res").c_str());
        parent_ = std::make_unique<CRecordingPane>(display_.get());

        CByteStream stream(kChapter, std::strlen(kChapter));
        ScenarioParserClass parser;
        ASSERT_EQ(parser.Parse(&scenario_, &stream, "riddles.txt"), 0) << parser.GetErrorText();
    }
    void TearDown() override
    {
        Close();
        parent_.reset();
        scratch::CloseGameWindow(root_, window_, display_);
    }

    void Enter(const char *location)
    {
        ASSERT_TRUE(scenario_.EnterLocation(scenario_.FindLocation(location)->GetIndex()));
        ASSERT_TRUE(scenario_.AcceptChallenge());
    }
    void ViewMode(const char *section, const char *mode)
    {
        display_->GetUserIni()->SetValue(section, "ViewMode", mode);
    }
    void Show(CTacticalView *view)
    {
        Close();
        view->SetParent(parent_.get());
        display_->AddPane(view);
        view_ = view;
    }
    void Close()
    {
        if (!view_)
            return;
        display_->RemovePane(view_);
        delete view_;
        view_ = nullptr;
    }

    // The centre of a square ("e7") on the flat board.
    GridPoint Centre(const char *square)
    {
        auto *board = dynamic_cast<CBoardControl2d *>(view_->Board());
        return board ? board->Geometry().SquareCentre('8' - square[1], square[0] - 'a') : GridPoint{};
    }
    void ClickSquare(const char *square)
    {
        const GridPoint p = Centre(square);
        Click(p.x, p.y);
    }
    // A piece dragged with the mouse, across the board in small steps.
    void Drag(const char *from, const char *to)
    {
        const GridPoint a = Centre(from), b = Centre(to);
        DragPointer(a.x, a.y, b.x, b.y);
    }
    void Shot(const char *name)
    {
        Run(200);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(display_->Device()->Device()->ReadBackBuffer(rgba, &w, &h));
        EXPECT_TRUE(platform::WritePng((frames_ / name).string(), rgba, w, h, true));
        frame_ = std::move(rgba);
        frameWidth_ = w;
        frameHeight_ = h;
    }
    // Pixels of the last shot inside the rectangle that stand out from the
    // pixel at refX of their own row: text drawn over a fill that changes
    // only from row to row (a title row, a dialog's box).
    int MarksIn(int left, int top, int right, int bottom, int refX)
    {
        int marks = 0;
        auto at = [&](int x, int y) { return &frame_[(size_t(y) * size_t(frameWidth_) + size_t(x)) * 4]; };
        for (int y = std::max(top, 0); y < std::min(bottom, frameHeight_); ++y)
            for (int x = std::max(left, 0); x < std::min(right, frameWidth_); ++x) {
                const uint8_t *p = at(x, y), *ref = at(refX, y);
                if (std::abs(p[0] - ref[0]) + std::abs(p[1] - ref[1]) + std::abs(p[2] - ref[2]) > 90)
                    ++marks;
            }
        return marks;
    }
    // The result dialog on the last shot: its title drawn in the title
    // row, its text filling the middle of its box, the button centred
    // below the text and inside the box.
    void ExpectFinishedResultDialog(CDialog *dialog, const char *title)
    {
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetCaption(), nullptr) << "a title bar without a title";
        EXPECT_EQ(dialog->GetCaption()->Text(), title);
        const int titleBottom = dialog->Y() + dialog->TitleHeight();
        EXPECT_GT(MarksIn(dialog->X() + 30, dialog->Y() + 2, dialog->X() + dialog->Width() - 20, titleBottom - 2,
                          dialog->X() + 30),
                  40)
            << "no title drawn in the title row";

        auto *text = dialog->GetControlAs<CDlgTextPane>(CTacticalView::kTextId);
        CPane *ok = dialog->GetControl(IDOK);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(ok, nullptr);
        const int middle = text->Y() + text->Height() / 2, half = text->LineHeight() / 2;
        EXPECT_GT(MarksIn(text->X(), middle - half, text->X() + text->Width(), middle + half, text->X() + 2), 40)
            << "the middle of the text's box is empty";
        EXPECT_GT(text->Y(), titleBottom);
        EXPECT_GE(ok->Y(), text->Bottom() + 10) << "the button crowds the text";
        EXPECT_LE(ok->Bottom() + 10, dialog->Bottom()) << "the button sits on the box's edge";
        EXPECT_LE(dialog->Bottom() - ok->Bottom(), 40) << "an empty band below the button";
        EXPECT_NEAR(ok->X() + ok->Width() / 2, dialog->X() + dialog->Width() / 2, 1);
    }
    std::string Log()
    {
        std::ifstream in(root_ / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_, frames_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    std::unique_ptr<CRecordingPane> parent_;
    ScenarioClass scenario_;
    CTacticalView *view_ = nullptr;
    std::vector<uint8_t> frame_;
    int frameWidth_ = 0, frameHeight_ = 0;
};

TEST_F(ChallengeViewsScreenTest, AProblemSolvedWithAPromotionDraggedWithTheMouse)
{
    Enter("Study");
    auto *challenge = dynamic_cast<ProblemChallengeClass *>(scenario_.GetCurrentChallenge());
    ASSERT_NE(challenge, nullptr);

    // The warm room in perspective, as the adventure first shows it.
    auto *view = new CChessProblemView(display_.get());
    Show(view);
    ASSERT_EQ(view->Create(&scenario_, challenge, nullptr), 1);
    EXPECT_EQ(std::string(view->Settings().GetBackdrop()), "SmRoomWarm");
    ASSERT_NE(view->BackdropPicture(), nullptr);
    Run(1000);
    Shot("01_problem_perspective.png");

    // On the flat board (the board kind every challenge view shares) the
    // room comes without a board of its own.
    ViewMode("ChessGameView", "2d");
    view = new CChessProblemView(display_.get());
    Show(view);
    ASSERT_EQ(view->Create(&scenario_, challenge, nullptr), 1);
    EXPECT_EQ(std::string(view->Settings().GetBackdrop()), "SmRoomWarm_noboard");
    Run(1000);
    Shot("02_problem_flat.png");

    Drag("e7", "e8");
    ASSERT_NE(view->PromotionDialog(), nullptr) << "the piece is asked for before the move is judged";
    EXPECT_EQ(view->Verdict(), 0);
    Shot("03_problem_promotion.png");
    ClickPane(view->PromotionDialog()->GetControl(chess::kKnight));
    EXPECT_EQ(view->PromotionDialog(), nullptr);
    EXPECT_EQ(view->Verdict(), ChallengeProblemSolved);
    EXPECT_EQ(view->Model().GetBoard().GetPiece(0x04), chess::kKnight);
    ASSERT_NE(view->ResultDialog(), nullptr);
    EXPECT_EQ(view->ResultDialog()->Id(), CTacticalView::kVictoryId);
    Shot("04_problem_solved.png");
    ExpectFinishedResultDialog(view->ResultDialog(), "Victory");
    ClickPane(view->ResultDialog()->GetControl(IDOK));
    EXPECT_TRUE(parent_->Got(CChessProblemView::kViewId, 1, 0));
    Close();
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
}

TEST_F(ChallengeViewsScreenTest, EightQueensClickedOntoTheBoardAndHandedIn)
{
    Enter("Garden");
    auto *view = new CPuzzleView(display_.get());
    Show(view);
    ViewMode("PuzzleView", "2d");
    ASSERT_EQ(view->Create(&scenario_, nullptr), 1);
    CSetupControl *setup = view->SetupControl();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->ToolKind(), chess::kQueen);
    Run(1000);
    Shot("05_queens_empty.png");

    for (const char *square : {"a8", "b2", "c4", "d1", "e7", "f5", "g3", "h6"})
        ClickSquare(square);
    EXPECT_EQ(setup->Position().CountSpecificPieceKind(chess::kQueen, chess::kWhite), 8);
    Shot("06_queens_placed.png");
    ClickPane(setup->GetControl(CSetupControl::kAccept));
    EXPECT_EQ(view->Verdict(), ChallengePuzzleSolved);
    ASSERT_NE(view->ResultDialog(), nullptr);
    EXPECT_EQ(view->ResultDialog()->Id(), CTacticalView::kVictoryId);
    Shot("07_queens_solved.png");
    ExpectFinishedResultDialog(view->ResultDialog(), "Victory");
    ClickPane(view->ResultDialog()->GetControl(IDOK));
    EXPECT_TRUE(parent_->Got(CPuzzleView::kViewId, 1, 0));
    Close();
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
}

TEST_F(ChallengeViewsScreenTest, ABoardToMatchInPerspectiveGivenUp)
{
    Enter("Gallery");
    auto *view = new CPuzzleView(display_.get());
    Show(view);
    ASSERT_EQ(view->Create(&scenario_, nullptr), 1);
    ASSERT_NE(view->SetupControl(), nullptr);
    Run(1000);
    Shot("08_match_perspective.png");
    ClickPane(view->SetupControl()->GetControl(CSetupControl::kCancel));
    EXPECT_EQ(view->ResultDialog(), nullptr);
    EXPECT_TRUE(parent_->Got(CPuzzleView::kViewId, 0, 0));
    Close();
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
}

TEST_F(ChallengeViewsScreenTest, AProblemFailedWithTheWrongPromotion)
{
    Enter("Study");
    auto *challenge = dynamic_cast<ProblemChallengeClass *>(scenario_.GetCurrentChallenge());
    ASSERT_NE(challenge, nullptr);
    ViewMode("ChessProblemView", "2d");
    auto *view = new CChessProblemView(display_.get());
    Show(view);
    ASSERT_EQ(view->Create(&scenario_, challenge, nullptr), 1);
    Run(1000);

    Drag("e7", "e8");
    ASSERT_NE(view->PromotionDialog(), nullptr);
    ClickPane(view->PromotionDialog()->GetControl(chess::kQueen));
    EXPECT_EQ(view->Verdict(), ChallengeWrongMove);
    ASSERT_NE(view->ResultDialog(), nullptr);
    EXPECT_EQ(view->ResultDialog()->Id(), CTacticalView::kFailureId);
    Shot("09_problem_failed.png");
    ExpectFinishedResultDialog(view->ResultDialog(), "Defeat");
    ClickPane(view->ResultDialog()->GetControl(IDOK));
    EXPECT_TRUE(parent_->Got(CChessProblemView::kViewId, 0, 0));
    Close();
    EXPECT_EQ(Log().find("[ERROR]"), std::string::npos) << Log();
}

} // namespace
