// The tutorial screen drawn by the real device under Xvfb, over the game's
// own data, started the way --launch 9001 starts it: the list, the tour
// lesson played with the mouse (answer buttons, a piece dragged, squares
// clicked, question lines) to its end and back to the list. Every screen
// is written to a PNG (build/test/training/tutorial_frames) to look at.

#include "app/AppLog.h"
#include "board/BoardControl2d.h"
#include "board/BoardOverlay.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/PngWriter.h"
#include "platform/Window.h"
#include "training/SinglePlayerTutorialView.h"
#include "training/TutorialControl.h"
#include "training/TutorialDialog.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/testing/PaneHarness.h"
#include "views/screens/MainScreen.h"

#include "training/tests/gui/TrainingScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

class TutorialScreenTest : public TrainingScreenTest {
protected:
    void SetUp() override
    {
        CMainScreen::SetScreenMaker(CMainScreen::kTutorialViewId, CSinglePlayerTutorialView::Make);
        StartScreen("tutorial", "tutorial_frames",
                    "[3dSettings]\nmultisample=0\n32bit_color=1\n"
                    "[Settings]\nMusic=0\nSound=0\n");
    }
    GridPoint Centre(const char *square)
    {
        int sq = TutorialScript::ParseSquare(square);
        auto *board = dynamic_cast<CBoardControl2d *>(View()->Board());
        return board ? board->Geometry().SquareCentre(sq / 8, sq % 8) : GridPoint{};
    }
    // A piece dragged with the mouse, across the board in small steps.
    void Drag(const char *from, const char *to)
    {
        const GridPoint a = Centre(from), b = Centre(to);
        DragPointer(a.x, a.y, b.x, b.y);
    }
    void ClickSquare(const char *square)
    {
        GridPoint c = Centre(square);
        Click(c.x, c.y);
    }
    void Shot(const char *name)
    {
        Run(200);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(display_->Device()->Device()->ReadBackBuffer(rgba, &w, &h));
        EXPECT_TRUE(platform::WritePng((frames_ / name).string(), rgba, w, h, true));
    }
    CSinglePlayerTutorialView *View() { return dynamic_cast<CSinglePlayerTutorialView *>(screen_->TutorialView()); }
    std::string Text() { return View()->Panel() ? View()->Panel()->TextPane()->FullText() : "(no panel)"; }
    void PressAnswer(int slot) { ClickPane(View()->Panel()->AnswerButton(slot)); }
};

} // namespace

TEST_F(TutorialScreenTest, TheTourFromTheListToItsEndWithTheMouse)
{
    ASSERT_EQ(screen_->Launch(CMainScreen::kTutorialViewId), 1);
    CSinglePlayerTutorialView *view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->SelectionDialog(), nullptr);
    Shot("01_list.png");

    // The first row, then Start.
    CListControl *list = view->SelectionDialog()->List();
    Click(list->X() + 60, list->Y() + list->TopMargin() + list->RowHeight() / 2);
    ClickPane(view->SelectionDialog()->GetControl(IDOK));
    ASSERT_NE(view->Panel(), nullptr);
    EXPECT_EQ(view->SelectionDialog(), nullptr);
    EXPECT_EQ(Text().rfind("Welcome!", 0), 0u) << Text();
    Shot("02_welcome.png");

    PressAnswer(0);
    EXPECT_EQ(Text().rfind("Lessons mark the board", 0), 0u) << Text();
    EXPECT_TRUE(view->Board()->GetOverlay()->IsGhost(TutorialScript::ParseSquare("e2")));
    Shot("03_marks.png");

    PressAnswer(0);
    Run(3000); // the pause, the pawn's slide, the second pause
    EXPECT_EQ(Text().rfind("Now it is your turn", 0), 0u) << Text();
    Shot("04_your_turn.png");

    Drag("g1", "h3"); // not the move: the lesson says so and sets the knight back
    EXPECT_EQ(Text().rfind("Let us follow the lesson", 0), 0u) << Text();
    Drag("g1", "f3");
    EXPECT_EQ(Text().rfind("Well done!", 0), 0u) << Text();
    Shot("05_click_a_square.png");

    ClickSquare("e4"); // the pawn there: a piece dropped on its own square
    EXPECT_EQ(Text().rfind("Right, that is e4.", 0), 0u) << Text();
    Shot("06_question.png");

    PressAnswer(1); // Knight
    EXPECT_EQ(Text().rfind("Yes, the knight.", 0), 0u) << Text();
    PressAnswer(0);
    ASSERT_EQ(view->Panel()->QuestionButtons().size(), 2u);
    Shot("07_question_lines.png");
    ClickPane(view->Panel()->QuestionButtons()[1]);
    EXPECT_EQ(Text().rfind("Exactly.", 0), 0u) << Text();
    PressAnswer(0);

    // The rook stands in a corner the script chose.
    const bool onA1 = view->Position().GetPiece(chess::MakeSquare(7, 0)) == chess::kRook;
    Shot("08_rook.png");
    ClickSquare(onA1 ? "a1" : "h1");
    EXPECT_EQ(Text().rfind("Three answers out of three", 0), 0u) << Text();
    EXPECT_EQ(view->Interpreter().Score(), 3);
    Shot("09_perfect.png");

    PressAnswer(0);
    EXPECT_EQ(view->Panel(), nullptr);
    ASSERT_NE(view->SelectionDialog(), nullptr) << "back to the list";
    Shot("10_back_to_the_list.png");
}
