// Both tutorial views over the game's own data, headless: the lesson list,
// a lesson played through the panel and the board's events, the way back
// to the list, the menu and keys; the adventure's tutorial judged once.

#include "training/TutorialView.h"
#include "training/SinglePlayerTutorialView.h"
#include "training/TutorialControl.h"
#include "training/TutorialDialog.h"

#include "app/Stream.h"
#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "chess/ChessNotate.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ListControl.h"
#include "views/ArtifactControl.h"
#include "views/tests/GameData.h"

#include <gtest/gtest.h>

namespace {

// Gives a square as one number, from which Drop takes the row by dividing by 8 and the column from
// the remainder.
int Sq(const char *name) { return TutorialScript::ParseSquare(name); }

// The text is copied into the returned string, so the buffer may be local. It holds the pieces,
// the side to move, castling and en passant, without move counters.
std::string Fen(const ChessBoardClass &board)
{
    char buffer[ChessNotateClass::kForsytheSize];
    return ChessNotateClass::GenerateForsytheString(board, buffer);
}

// Lessons of the tests' own live in a folder of the scratch data.
class TutorialViewTest : public ::testing::Test {
protected:
    // The lesson folder is switched before any view exists. A test that wants the course's own
    // lessons sets it back before opening the screen.
    TutorialViewTest()
    {
        data_.App()->SetValue("App", "Tutorial", "TestLessons\\");
        data_.Display()->AddPane(parent_);
    }
    ~TutorialViewTest() override
    {
        // The display must let go of the view before it is deleted. The view goes before the
        // parent it reports to.
        if (view_)
            data_.Display()->RemovePane(view_);
        delete view_;
        delete parent_;
    }
    // The folder is added here; lists and challenges name the lesson without it.
    void WriteLesson(const std::string &name, const std::string &text)
    {
        data_.h.WriteFile("TestLessons\\" + name, text);
    }
    // Writes the list and points the options at it, so it must run before OpenScreen: OnCreate
    // fails without a list. The count is given apart from the entries and has to match them.
    void WriteList(const std::string &entries, int count)
    {
        data_.h.WriteFile("TestLessons\\List.ini",
                          "[TutorialFiles]\nFileCount=" + std::to_string(count) + "\n" + entries);
        data_.App()->SetValue("TutorialIniFile", "filename", "TestLessons\\List.ini");
    }
    CSinglePlayerTutorialView *OpenScreen()
    {
        auto *view = new CSinglePlayerTutorialView(data_.Display());
        view->SetParent(parent_);
        data_.Display()->AddPane(view);
        view->SetPaneSize(1024, 768);
        // Stored before OnCreate, so the fixture cleans up even when that fails. The check below
        // is an EXPECT because an ASSERT cannot leave a function that returns a value.
        view_ = view;
        EXPECT_EQ(view->OnCreate(), 1);
        return view;
    }
    // The list's row, clicked, then Start.
    void Choose(CSinglePlayerTutorialView *view, int row)
    {
        CTutorialDialog *list = view->SelectionDialog();
        ASSERT_NE(list, nullptr);
        CListControl *rows = list->List();
        data_.h.Click(rows->X() + 40, rows->Y() + rows->TopMargin() + row * rows->RowHeight() + 6);
        data_.h.Pump();
        CPane *start = list->GetControl(IDOK);
        data_.h.Click(start->X() + 20, start->Y() + 10);
        // The choice closes the list and starts the lesson while this runs. Ask the view for its
        // dialog again afterwards; the pointers above are out of date.
        Settle();
    }
    // Moves time on in steps of 10 ms, each with a tick and a pump, so that timers run and their
    // messages are delivered step by step. The default makes 5 rounds; anything under 10 ms makes
    // none.
    void Settle(int ms = 50)
    {
        for (int i = 0; i < ms / 10; ++i) {
            data_.h.Advance(10);
            data_.h.Tick();
            data_.h.Pump();
        }
    }
    void PressAnswer(CTutorialViewBase *view, int slot)
    {
        // The button is looked up by slot at every press, because a press can lead the script to
        // replace the buttons. The assertion leaves this helper only, and the calling test goes
        // on.
        CButton *button = view->Panel()->AnswerButton(slot);
        ASSERT_NE(button, nullptr) << "no answer button " << slot;
        data_.h.MouseMove(button->X() + 20, button->Y() + 10);
        data_.h.Click(button->X() + 20, button->Y() + 10);
        Settle();
    }
    // Hands the view the command the board would send, without going through the mouse, so a test
    // needs no pixel positions of squares.
    void Board(CTutorialViewBase *view, const BoardEvent &e)
    {
        view->ReceiveEvent({UM_COMMAND, CTacticalView::kBoardId, intptr_t(e.Pack())});
        Settle();
    }
    void Drop(CTutorialViewBase *view, const char *from, const char *to)
    {
        Board(view, BoardEvent::Move(kBoardPieceDropped, Sq(from) / 8, Sq(from) % 8, Sq(to) / 8, Sq(to) % 8));
    }
    std::string Text(CTutorialViewBase *view) { return view->Panel()->TextPane()->FullText(); }

    GameData data_;
    CRecordingPane *parent_ = new CRecordingPane(data_.Display());
    CTacticalView *view_ = nullptr;
};

// A button or move jumps to the label it names, and running on past a label has no effect. So
// "King" goes to 20 and falls through to 10, where "Pawn" goes directly. A click anywhere but e4
// jumps back to 30 and repeats the request.
const char *const kLesson = R"(SETUPBOARD,"4k3/8/8/8/8/8/4P3/4K3"
TEXT,"Which piece is on e2?"
INPUT,BUTTON,"Pawn","10"
INPUT,BUTTON,"King","20"
WAIT
LABEL,"20"
LABEL,"10"
TEXT,"Push it two squares."
INPUT,MOVE,e2e4,"30"
WAIT
LABEL,"30"
TEXT,"Now click it."
BOARDCLICK,e4,"40"
BOARDCLICK,ANYCLICK,"30"
WAIT
LABEL,"40"
HIGHLIGHT,e4,0,200,0
MOVEPIECE,e8,d8
TEXT,"Done."
INPUT,BUTTON,"Finish","50"
WAIT
LABEL,"50"
)";

TEST_F(TutorialViewTest, ALessonFromTheListToItsEndAndBackToTheList)
{
    WriteLesson("Pawn.txt", kLesson);
    WriteList("File1=The pawn,Pawn.txt\nFile2=The missing one,Missing.txt\n", 2);
    CSinglePlayerTutorialView *view = OpenScreen();
    ASSERT_NE(view->SelectionDialog(), nullptr);
    // The list does not look for the lesson files: the entry whose file is missing has its row
    // too.
    EXPECT_EQ(view->SelectionDialog()->List()->RowCount(), 2);
    EXPECT_EQ(view->Panel(), nullptr);
    EXPECT_EQ(view->SidePanel()->FindChild(CTacticalView::kBoardStyleButton), nullptr);

    Choose(view, 0);
    ASSERT_NE(view->Panel(), nullptr);
    EXPECT_EQ(view->SelectionDialog(), nullptr);
    EXPECT_EQ(view->Panel()->Id(), CSinglePlayerTutorialView::kPanelId);
    EXPECT_EQ(Text(view), "Which piece is on e2?");
    EXPECT_EQ(view->Board()->X(), CTutorialViewBase::kBoardX);
    EXPECT_EQ(view->Board()->ShowSelection(), 0);
    EXPECT_EQ(Fen(view->Model().GetBoard()), "4k3/8/8/8/8/8/4P3/4K3 w - -");

    PressAnswer(view, 0);
    EXPECT_EQ(Text(view), "Push it two squares.");
    Drop(view, "e2", "e3"); // not the move: it goes back
    // Rows count down from the eighth rank, so row 6, column 4 is e2. The refused pawn stands
    // there again and the text has not moved on.
    EXPECT_EQ(view->Position().GetPiece(chess::MakeSquare(6, 4)), chess::kPawn);
    EXPECT_EQ(Text(view), "Push it two squares.");
    Drop(view, "e2", "e4");
    EXPECT_EQ(Text(view), "Now click it.");
    EXPECT_EQ(Fen(view->Model().GetBoard()), "4k3/8/8/8/4P3/8/8/4K3 w - -");

    // The pawn dropped on its own square is a click on e4.
    Drop(view, "e4", "e4");
    // Label 40 highlights e4 before it moves the king, so the mark is checked ahead of the long
    // wait.
    EXPECT_TRUE(view->Board()->GetOverlay()->IsGhost(Sq("e4")));
    Settle(2000); // the king slides
    // The text after MOVEPIECE appears once the slide is over, and the king then stands on d8, row
    // 0, column 3.
    EXPECT_EQ(Text(view), "Done.");
    EXPECT_EQ(view->Position().GetPiece(chess::MakeSquare(0, 3)), chess::kKing);

    PressAnswer(view, 0);
    EXPECT_EQ(view->Panel(), nullptr);
    ASSERT_NE(view->SelectionDialog(), nullptr) << "the end of the lesson opens the list again";
    EXPECT_NE(view->Board(), nullptr);
    // Ending a lesson is the screen's own affair: the main screen has been told nothing.
    EXPECT_TRUE(parent_->Received(CSinglePlayerTutorialView::kViewId).empty());
}

TEST_F(TutorialViewTest, CancelAndAMissingScriptLeaveAnEmptyBoardAndTheMenuBringsTheListBack)
{
    WriteList("File1=The missing one,Missing.txt\n", 1);
    CSinglePlayerTutorialView *view = OpenScreen();
    CPane *cancel = view->SelectionDialog()->GetControl(IDCANCEL);
    data_.h.Click(cancel->X() + 20, cancel->Y() + 10);
    Settle();
    ASSERT_NE(view->Panel(), nullptr);
    EXPECT_EQ(view->SelectionDialog(), nullptr);
    EXPECT_EQ(Text(view), "");

    // The menu replaces the empty lesson by the list; panel and list are not open together.
    view->OnMenuCommand(CSinglePlayerTutorialView::kMenuList);
    ASSERT_NE(view->SelectionDialog(), nullptr);
    EXPECT_EQ(view->Panel(), nullptr);

    Choose(view, 0);
    ASSERT_NE(view->Panel(), nullptr);
    EXPECT_EQ(Text(view), "");
    // The first 15 characters are the piece placement of an empty board: eight digits and seven
    // slashes.
    EXPECT_EQ(Fen(view->Model().GetBoard()).substr(0, 15), "8/8/8/8/8/8/8/8");
    // The player sees just an empty board, so the log has to name the file that was not found,
    // with its folder.
    EXPECT_NE(data_.h.Log().find("TestLessons\\Missing.txt"), std::string::npos) << data_.h.Log();
}

TEST_F(TutorialViewTest, AScriptErrorIsShownAndTheMainScreenIsToldNothingElse)
{
    // The second line names a square that does not exist. The message gives the line number and
    // the line itself, and it takes the place of the "Hello" already shown.
    WriteLesson("Broken.txt", "TEXT,\"Hello\"\nSETPIECE,KING,WHITE_COLOR,e9\n");
    WriteList("File1=Broken,Broken.txt\n", 1);
    CSinglePlayerTutorialView *view = OpenScreen();
    Choose(view, 0);
    EXPECT_EQ(Text(view), "Error at line number : 2\r\nSETPIECE,KING,WHITE_COLOR,e9");
    // Exactly one message goes up for the error. The check below makes sure that the screen does
    // not also ask to be closed.
    EXPECT_EQ(parent_->Received(CSinglePlayerTutorialView::kViewId).size(), 1u);
    EXPECT_TRUE(parent_->Received(UM_MSGBOX_CLOSED).empty());
}

TEST_F(TutorialViewTest, TheMenuSwitchesScreensAndEscapeLeaves)
{
    WriteList("File1=A,A.txt\n", 1);
    CSinglePlayerTutorialView *view = OpenScreen();
    // A.txt is never written; a list alone is enough to open the screen. The menu commands go up
    // as UM_COMMAND with codes 0 and 2, while Escape (27) goes up as UM_MSGBOX_CLOSED.
    view->OnMenuCommand(CSinglePlayerTutorialView::kMenuGame);
    view->OnMenuCommand(CSinglePlayerTutorialView::kMenuDrills);
    view->OnChar(27, 0);
    data_.h.Pump();
    EXPECT_TRUE(parent_->Got(UM_COMMAND, CSinglePlayerTutorialView::kViewId, 0));
    EXPECT_TRUE(parent_->Got(UM_COMMAND, CSinglePlayerTutorialView::kViewId, 2));
    EXPECT_TRUE(parent_->Got(UM_MSGBOX_CLOSED, CSinglePlayerTutorialView::kViewId, 0));
}

TEST_F(TutorialViewTest, TheMusicKeySwitchesTheMusicAndRemembersIt)
{
    WriteList("File1=A,A.txt\n", 1);
    CSinglePlayerTutorialView *view = OpenScreen();
    // The starting state is read and not assumed, so the test holds whether music begins on or
    // off. Small and capital M both switch it.
    const int before = data_.Display()->IsMusicOn();
    view->OnChar('m', 0);
    EXPECT_EQ(data_.Display()->IsMusicOn(), before ? 0 : 1);
    // The default of -1 keeps a setting that was never written apart from a stored 0 or 1.
    EXPECT_EQ(data_.User()->GetInt("Settings", "Music", -1), before ? 0 : 1);
    view->OnChar('M', 0);
    EXPECT_EQ(data_.Display()->IsMusicOn(), before);
}

TEST_F(TutorialViewTest, NoListMeansNoScreen)
{
    data_.App()->SetValue("TutorialIniFile", "filename", "TestLessons\\Nothing.ini");
    // This view is neither added to the display nor stored in view_, so the test deletes it
    // itself.
    auto *view = new CSinglePlayerTutorialView(data_.Display());
    view->SetParent(parent_);
    EXPECT_EQ(view->OnCreate(), 0);
    delete view;
}

TEST_F(TutorialViewTest, OnALessonBoardOnlyThePlayersPiecesMove)
{
    // Waits of the course's own lessons, reached the way a player reaches
    // them: answer buttons ("b0" the first) and moves dropped on the board.
    const struct {
        // The way is a list of steps with one space between them: "b" and a slot for an answer
        // button, or two squares for a move.
        const char *lesson, *way;
        const char *otherSide; // a move the other side's pieces could make
        const char *right;     // the player's answer
        const char *after;     // how the text it brings begins
    } rows[] = {
        {"Pawn.txt", "b0", "a1a2", "e2e4", "A pawn captures"},
        {"Pawn.txt", "b0 e2e4 b0", "d5e4", "e4f5", "Captured!"},
        {"EarlyQueen.txt", "b0 b0 h5f7 b0", "c4f7", "g7g6", "After g6 the queen"},
        {"BackRank.txt", "d1d8 b0", "d1d8", "h7h6", "Now Rd8 is only check"},
        {"RuleOfSquare.txt", "b0 b0 a4a5 b0", "a4a5", "e6d5", "Inside the square"},
    };
    // The fixture pointed the options at the tests' own folder; the course's lessons need the real
    // one before the screen opens.
    data_.App()->SetValue("App", "Tutorial", "Tutorials\\");
    CSinglePlayerTutorialView *view = OpenScreen();
    // Until the lesson waits again: its pauses end and its pieces arrive.
    const auto waitOn = [&] {
        // The bound is 1000 rounds of 10 ms, ten seconds of game time. A lesson that never settles
        // then fails at a check below and does not hang the test.
        for (int i = 0; i < 1000 && (view->Interpreter().IsPaused() || view->Interpreter().IsAnimating()); ++i)
            Settle(10);
    };
    const auto drop = [&](const std::string &move) {
        Drop(view, move.substr(0, 2).c_str(), move.substr(2, 2).c_str());
        waitOn();
    };
    for (const auto &row : rows) {
        const std::string at = std::string(row.lesson) + " after \"" + row.way + "\"";
        // The same view is used for all rows. Starting a lesson directly skips the list and sets
        // up its position afresh.
        view->StartTutorial(row.lesson);
        ASSERT_NE(view->Panel(), nullptr) << at;
        // Cuts one step off the front at a time. In "b0 e2e4 b0" the first cut takes 3 characters,
        // the space included; the last step has no space after it, so the cut is limited to the 2
        // that are left.
        for (std::string_view way = row.way; !way.empty();) {
            const std::string step(way.substr(0, way.find(' ')));
            way.remove_prefix(std::min(way.size(), step.size() + 1));
            // A leading b always means a button here, so a way cannot hold a move that starts on
            // the b file. The slot is a single digit.
            if (step[0] == 'b')
                PressAnswer(view, step[1] - '0');
            else
                Drop(view, step.substr(0, 2).c_str(), step.substr(2, 2).c_str());
            waitOn();
        }
        // The lesson must be waiting for a move at this point, or an ignored move below would
        // prove nothing.
        ASSERT_TRUE(view->Interpreter().ExpectsMoves()) << at;
        const std::string text = Text(view), fen = Fen(view->Model().GetBoard());

        // The wrong side's move must leave the text, the position and the wait as they were, so
        // that the right move can still follow.
        drop(row.otherSide);
        EXPECT_EQ(Text(view), text) << at << ": " << row.otherSide << " is answered";
        EXPECT_EQ(Fen(view->Model().GetBoard()), fen) << at << ": " << row.otherSide << " stays";
        EXPECT_TRUE(view->Interpreter().ExpectsMoves()) << at;

        drop(row.right);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with these words.
        EXPECT_EQ(Text(view).rfind(row.after, 0), 0u) << at << ": " << row.right << " gives " << Text(view);
    }
}

// ---- the adventure's tutorial challenge

class AdventureTutorialTest : public TutorialViewTest {
protected:
    // The given keys are appended last and so belong to the [TutorialChallenge] section. The
    // parser answers 0 for success. The hall must be entered before AcceptChallenge, because the
    // challenge is that location's default.
    void Chapter(const std::string &challengeKeys)
    {
        std::string script = "[Scenario]\nName=\"Lessons\"\nStart=Hall\n"
                             "[Location]\nNickname=Hall\nDisplayName=The Hall\nDefaultChallenge=Lesson\n"
                             "[TutorialChallenge]\nNickname=Lesson\nDisplayName=A First Lesson\nLocation=Hall\n" +
                             challengeKeys;
        scenario_ = std::make_unique<ScenarioClass>();
        CByteStream stream(script.data(), script.size());
        ScenarioParserClass parser;
        ASSERT_EQ(parser.Parse(scenario_.get(), &stream, "lessons.txt"), 0) << parser.GetErrorText();
        ASSERT_TRUE(scenario_->EnterLocation(scenario_->FindLocation("Hall")->GetIndex()));
        ASSERT_TRUE(scenario_->AcceptChallenge());
    }
    CTutorialView *Open()
    {
        auto *view = new CTutorialView(data_.Display());
        view->SetParent(parent_);
        data_.Display()->AddPane(view);
        view_ = view;
        // A refused view is taken off the display and deleted at once. view_ is cleared so that
        // the fixture does not delete it a second time.
        if (!view->Create(scenario_.get(), nullptr)) {
            data_.Display()->RemovePane(view);
            delete view;
            view_ = nullptr;
            return nullptr;
        }
        return view;
    }
    // Counts the messages sent under the view's id. Their first value is 1 for a pass and 0 for a
    // failure.
    int Reports() { return int(parent_->Received(CTutorialView::kViewId).size()); }

    std::unique_ptr<ScenarioClass> scenario_;
};

// "Four" adds 2 to the score and falls through to label 2. "Five" jumps there directly and leaves
// the score at 0. Both ways end with "Done", the lone button in slot 0.
const char *const kQuiz = R"(TEXT,"Two plus two?"
INPUT,BUTTON,"Four","1"
INPUT,BUTTON,"Five","2"
WAIT
LABEL,"1"
ADD,"score","2"
LABEL,"2"
TEXT,"Thanks."
INPUT,BUTTON,"Done","3"
WAIT
LABEL,"3"
)";

TEST_F(AdventureTutorialTest, AFinishedLessonIsJudgedByItsScoreOnce)
{
    WriteLesson("Quiz.txt", kQuiz);
    // The value after the first equals sign is itself "Points=2". The score of 2 just reaches the
    // goal.
    Chapter("TutorialFile=Quiz.txt\nTarget=Points=2\n");
    CTutorialView *view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Panel()->Id(), CTutorialView::kPanelId);
    EXPECT_EQ(view->GetType(), kPaneTutorialView);
    EXPECT_EQ(Text(view), "Two plus two?");
    PressAnswer(view, 0);
    PressAnswer(view, 0);
    EXPECT_EQ(view->LastVerdict(), 7);
    ASSERT_NE(view->ResultDialog(), nullptr);
    EXPECT_EQ(Reports(), 0) << "the result dialog first";

    // Closing the result reports the pass; Escape and the exit question add nothing.
    view->ReceiveEvent({UM_COMMAND, CTacticalView::kVictoryId, 1});
    view->OnChar(27, 0);
    view->ReceiveEvent({CTacticalView::kExitQuestionId, CTacticalView::kExitQuestionId, IDYES});
    data_.h.Pump();
    ASSERT_EQ(Reports(), 1);
    EXPECT_TRUE(parent_->Got(CTutorialView::kViewId, 1, 0));
}

// The artifacts window opens beside the lesson, not over its text and
// buttons.
TEST_F(AdventureTutorialTest, TheArtifactsWindowLeavesTheLessonPanelClear)
{
    WriteLesson("Quiz.txt", kQuiz);
    Chapter("TutorialFile=Quiz.txt\n");
    CTutorialView *view = Open();
    ASSERT_NE(view, nullptr);
    const CPane *panel = view->Panel();
    const CPane *artifacts = view->ArtifactControl();
    ASSERT_NE(artifacts, nullptr);
    EXPECT_FALSE(artifacts->Overlaps(*panel))
        << "artifacts at " << artifacts->X() << "," << artifacts->Y() << ", the lesson at " << panel->X() << ","
        << panel->Y() << " " << panel->Width() << "x" << panel->Height();
    // The window must fit beside the panel and still end within the 1024 pixels of the screen.
    EXPECT_LE(artifacts->X() + artifacts->Width(), 1024);
}

TEST_F(AdventureTutorialTest, AScoreShortOfTheGoalFails)
{
    WriteLesson("Quiz.txt", kQuiz);
    Chapter("TutorialFile=Quiz.txt\nTarget=Points=2\n");
    CTutorialView *view = Open();
    // "Five" skips the ADD, so the lesson ends with 0 points against a goal of 2. The next press
    // is "Done".
    PressAnswer(view, 1);
    PressAnswer(view, 0);
    EXPECT_EQ(view->LastVerdict(), 15);
    ASSERT_NE(view->ResultDialog(), nullptr);
    view->ReceiveEvent({UM_COMMAND, CTacticalView::kFailureId, 1});
    data_.h.Pump();
    EXPECT_EQ(Reports(), 1);
    EXPECT_TRUE(parent_->Got(CTutorialView::kViewId, 0, 0));
}

TEST_F(AdventureTutorialTest, GivingUpThroughTheExitQuestionReportsOnce)
{
    WriteLesson("Quiz.txt", kQuiz);
    Chapter("TutorialFile=Quiz.txt\nTarget=Points=2\n");
    CTutorialView *view = Open();
    // Yes to the exit question reports the failure at once, where a finished lesson with a goal
    // waits for its result dialog to close.
    view->ReceiveEvent({CTacticalView::kExitQuestionId, CTacticalView::kExitQuestionId, IDYES});
    data_.h.Pump();
    EXPECT_EQ(view->LastVerdict(), 12);
    EXPECT_EQ(Reports(), 1);
    EXPECT_TRUE(parent_->Got(CTutorialView::kViewId, 0, 0));
    // The failure dialog that follows adds no second report.
    view->ReceiveEvent({UM_COMMAND, CTacticalView::kFailureId, 1});
    data_.h.Pump();
    EXPECT_EQ(Reports(), 1);
}

TEST_F(AdventureTutorialTest, WithoutAGoalAnyScorePassesAtOnce)
{
    // Without a Target there is no goal to judge, so no result dialog opens and the pass is
    // reported without any closing event.
    WriteLesson("Quiz.txt", kQuiz);
    Chapter("TutorialFile=Quiz.txt\n");
    CTutorialView *view = Open();
    PressAnswer(view, 0);
    PressAnswer(view, 0);
    EXPECT_EQ(view->LastVerdict(), 8);
    EXPECT_EQ(view->ResultDialog(), nullptr);
    data_.h.Pump();
    EXPECT_EQ(Reports(), 1);
    EXPECT_TRUE(parent_->Got(CTutorialView::kViewId, 1, 0));
}

TEST_F(AdventureTutorialTest, AScriptErrorClosesTheChallengeOnce)
{
    // The JUMP names no label, so the script fails on its first line. The view is still created,
    // and the error itself ends the challenge; Escape afterwards must not add a second report.
    WriteLesson("Broken.txt", "JUMP,\n");
    Chapter("TutorialFile=Broken.txt\nTarget=Points=2\n");
    CTutorialView *view = Open();
    ASSERT_NE(view, nullptr);
    view->OnChar(27, 0);
    data_.h.Pump();
    EXPECT_EQ(Reports(), 1);
}

TEST_F(AdventureTutorialTest, AChallengeWithoutALessonMakesNoView)
{
    // With no keys the challenge names no TutorialFile. The chapter itself still parses and the
    // challenge can be accepted; it is Create that refuses.
    Chapter("");
    EXPECT_EQ(Open(), nullptr);
}

} // namespace
