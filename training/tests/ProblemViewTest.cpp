// The adventure's problem view over the game's own data, headless, on a
// small chapter with one problem: what it shows, a drop on its own square,
// an illegal drop that fails without asking the challenge, the solution
// with its result text and music, a promotion asked for before the move is
// judged, one judgement only, the backdrop of the location, and the
// artifact control's events.

#include "training/ChessProblemView.h"

#include "app/IniFile.h"
#include "app/Stream.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "chess/ChessNotate.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeProgress.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonPanel.h"
#include "views/ArtifactControl.h"
#include "views/tests/GameData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The chapter's problem, counting how often it is asked to judge.
class CountingProblem : public ProblemChallengeClass {
public:
    // Adds one to the count and then passes the call on, so the verdict is the one the base class
    // gives. A count of 0 afterwards proves that the view reached its verdict without the
    // challenge.
    ChallengeResult Evaluate(ChallengeProgressClass const &progress) const override
    {
        ++asked;
        return ProblemChallengeClass::Evaluate(progress);
    }
    // Mutable because Evaluate is const and still has to count. Nothing resets it by itself, so a
    // test that opens a second view on the same problem sets it back to 0.
    mutable int asked = 0;
};

// Square names as 0x88 squares.
unsigned char Sq(const char *name) { return (unsigned char)((8 - (name[1] - '0')) * 16 + (name[0] - 'a')); }

// Holds the game data, a recording parent pane, the scenario, the problem and at most one open
// view. The view is given the addresses of parent, scenario and problem, so these must outlive it;
// the destructor closes the view in its body, before any member goes.
class ProblemViewTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so parent_ already exists here although it is
    // declared below data_. The default argument lets TEST_F build the fixture without arguments.
    explicit ProblemViewTest(const std::string &userIni = "") : data_(userIni) { data_.Display()->AddPane(parent_); }
    ~ProblemViewTest() override
    {
        Close();
        // Deleted after Close, because the view was given this pane as its parent. data_ is a
        // member and is still alive at this point.
        delete parent_;
    }

    // A chapter with one location and an artifact the player holds.
    void Chapter()
    {
        // The riddle in the script gives the scenario a challenge to accept. The views under test
        // are handed problem_ instead, whose position and solution come from Problem().
        const std::string script =
            "[Scenario]\nName=\"Problems\"\nStart=Study\n"
            "[Artifact]\nNickname=Hourglass\nDisplayName=Hourglass\nArtifactType=TimeSlowerArtifact\n"
            "[Location]\nNickname=Study\nDisplayName=The Study\nDefaultChallenge=Riddle\n"
            "[ProblemChallenge]\nNickname=Riddle\nDisplayName=The Riddle\nLocation=Study\n"
            "Forsythe=6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -\nSolution=Ra8#\n";
        scenario_ = std::make_unique<ScenarioClass>();
        CByteStream stream(script.data(), script.size());
        ScenarioParserClass parser;
        // A failed ASSERT leaves only this helper, not the test that called it. The parser's own
        // error text is printed to show what was wrong with the script.
        ASSERT_EQ(parser.Parse(scenario_.get(), &stream, "problems.txt"), 0) << parser.GetErrorText();
        // The location must be entered before its default challenge can be accepted. The nickname
        // looked up here has to match the one in the script, since the result is used without a
        // null check.
        ASSERT_TRUE(scenario_->EnterLocation(scenario_->FindLocation("Study")->GetIndex()));
        ASSERT_TRUE(scenario_->AcceptChallenge());
        // Slot 0 belongs to the script's single artifact. The artifact test later reads the same
        // slot to see that a refused use costs nothing.
        scenario_->GetPlayerInventory().artifacts[0] = 1; // the hourglass
    }
    // The side to move is given twice, in the fen and as colourToMove, and the two should agree: a
    // position with "w" uses the default 1, one with "b" passes 2.
    void Problem(const char *fen, const char *solution, int colourToMove = 1)
    {
        int error = 0;
        const char *at = nullptr;
        ChessNotateClass::ConvertForsytheStringToBoard(fen, problem_.board, error, at);
        ASSERT_EQ(error, 0) << fen;
        problem_.solution.Assign(solution, 64);
        problem_.colorToMove = static_cast<unsigned char>(colourToMove);
    }
    // The location INI: the music of the study (and its backdrop, when given).
    CIniFile *LocationIni(const std::string &background = "")
    {
        std::string text = "[Study]\nMusic=Music\\sargon.ogg,-100,1\nmusic_win=Music\\win.ogg\n"
                           "music_lose=Music\\lose.ogg\n";
        // Without a background the key is left out altogether rather than written empty, so the
        // view has to fall back on its default room.
        if (!background.empty())
            text += "Background=" + background + "\n";
        locationIni_.LoadText(nullptr, text, "Map.ini", data_.h.ResFolder().c_str(), 1);
        return &locationIni_;
    }
    // Replaces any view still open and builds the chapter if the test has not done so. A second
    // call in the same test keeps the scenario and the problem, but starts with a fresh view and
    // so with no verdict.
    CChessProblemView *Open(CIniFile *ini = nullptr)
    {
        Close();
        if (!scenario_)
            Chapter();
        auto *view = new CChessProblemView(data_.Display());
        view->SetParent(parent_);
        data_.Display()->AddPane(view);
        // Remembered before Create, so that Close still removes and deletes the view when Create
        // fails. The check below is an EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        view_ = view;
        EXPECT_EQ(view->Create(scenario_.get(), &problem_, ini), 1);
        return view;
    }
    void Close()
    {
        // Makes a second call harmless: Open and the destructor both call this whether or not a
        // view is open.
        if (!view_)
            return;
        // Taken off the display before it is deleted, so that the display is not left with a pane
        // that no longer exists.
        data_.Display()->RemovePane(view_);
        delete view_;
        view_ = nullptr;
    }
    // Plays the part of the board control: it sends the view the packed event that a finished drag
    // would give, then pumps messages so the outcome can be checked as soon as it returns.
    void Drop(const char *from, const char *to)
    {
        // The high four bits of a square are the row, counted from the eighth rank, and the low
        // three the column. "a1" gives 7 * 16 + 0 = 112, so row 7, column 0; "a8" gives 0, so row
        // 0, column 0.
        const int a = Sq(from), b = Sq(to);
        BoardEvent e = BoardEvent::Move(kBoardPieceDropped, a >> 4, a & 7, b >> 4, b & 7);
        view_->ReceiveEvent({UM_COMMAND, CTacticalView::kBoardId, intptr_t(e.Pack())});
        data_.h.Pump();
    }
    std::string ResultText() const
    {
        CDialog *dialog = view_->ResultDialog();
        auto *text = dialog ? dialog->GetControlAs<CDlgTextPane>(CTacticalView::kTextId) : nullptr;
        // A missing dialog or text pane yields this marker instead of a crash, and the comparison
        // in the test then fails with a readable message.
        return text ? text->FullText() : "<no result text>";
    }
    // Expected texts are read from the game's string table, so the tests check which entry is
    // shown and do not depend on its wording. A null entry becomes an empty string.
    static std::string Entry(int n)
    {
        const char *text = CDisplay::GetString(n);
        return text ? text : "";
    }
    void CloseResult()
    {
        ASSERT_NE(view_->ResultDialog(), nullptr);
        // The dialog's own id is used as the sender, because a victory and a failure dialog have
        // different ids.
        view_->ReceiveEvent({UM_COMMAND, view_->ResultDialog()->Id(), IDOK});
        data_.h.Pump();
    }

    // Declared first because parent_ is built from its display, and therefore also destroyed last
    // of the members.
    GameData data_;
    CRecordingPane *parent_ = new CRecordingPane(data_.Display());
    std::unique_ptr<ScenarioClass> scenario_;
    CountingProblem problem_;
    CIniFile locationIni_;
    CChessProblemView *view_ = nullptr;
};

TEST_F(ProblemViewTest, ShowsTheChallengePositionWithTheSideToMove)
{
    Chapter();
    Problem("r5k1/5ppp/8/8/8/8/5PPP/6K1 b - -", "Ra1#", 2);
    // A view that is never added to the display, used for the two refusals: Create returns 0 when
    // either the scenario or the problem is null.
    CChessProblemView bare(data_.Display());
    EXPECT_EQ(bare.Create(nullptr, &problem_, nullptr), 0);
    EXPECT_EQ(bare.Create(scenario_.get(), nullptr, nullptr), 0);
    EXPECT_EQ(bare.Board(), nullptr) << "nothing is built for a refused challenge";

    CChessProblemView *view = Open();
    EXPECT_EQ(view->Id(), 5060);
    EXPECT_EQ(view->GetType(), kPaneChessProblemView);
    EXPECT_EQ(view->Scenario(), scenario_.get());
    ASSERT_NE(view->Board(), nullptr);
    // Compares addresses: the board must show the view's own model and not a copy, or moves made
    // in the model would not appear on it.
    EXPECT_EQ(view->Board()->ShownModel(), &view->Model());
    EXPECT_EQ(view->Model().GetBoard().GetColorToMove(), chess::kBlack);
    EXPECT_EQ(view->Model().GetBoard().GetPiece(Sq("a8")), chess::kRook);
    EXPECT_EQ(view->Model().GetBoard().GetColor(Sq("a8")), chess::kBlack);
    EXPECT_NE(view->SidePanel(), nullptr);
    EXPECT_NE(view->Windows().ChallengeBox(), nullptr);
    EXPECT_NE(view->ArtifactControl(), nullptr);
    // This is the INI section that the backdrop tests write ViewMode into, so a change of name
    // here must be made there too.
    EXPECT_EQ(std::string(view->Settings().GetSection()), "ChessProblemView");
}

TEST_F(ProblemViewTest, ADropOnItsOwnSquareOrAnythingButADropDoesNothing)
{
    Problem("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "Ra8#");
    CChessProblemView *view = Open();
    Drop("a1", "a1");
    for (int kind : {kBoardSquarePressed, kBoardPiecePicked, kBoardMoveAnimated}) {
        // Row 7, column 0 to row 0, column 0 is a1 to a8, the solution itself. If the view ignored
        // the kind of event, the problem would be solved here and the checks below would fail.
        BoardEvent e = BoardEvent::Move(kind, 7, 0, 0, 0);
        EXPECT_EQ(view->OnBoardInput(intptr_t(e.Pack())), 0);
    }
    // A verdict of 0 means that nothing has been judged yet.
    EXPECT_EQ(view->Verdict(), 0);
    EXPECT_EQ(view->ResultDialog(), nullptr);
    EXPECT_EQ(problem_.asked, 0);
    EXPECT_EQ(view->Model().GetMoveCount(), 0);
}

TEST_F(ProblemViewTest, AnIllegalDropFailsWithoutAskingTheChallenge)
{
    Problem("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "Ra8#");
    CChessProblemView *view = Open(LocationIni());
    Drop("a1", "b2"); // a rook does not go there
    EXPECT_EQ(problem_.asked, 0);
    // The same verdict as for a legal but wrong move, yet here the view gives it by itself. The
    // move count of 0 shows that the illegal move is not played in the model either.
    EXPECT_EQ(view->Verdict(), ChallengeWrongMove);
    EXPECT_EQ(view->Model().GetMoveCount(), 0);
    ASSERT_NE(view->ResultDialog(), nullptr);
    EXPECT_EQ(view->ResultDialog()->Id(), CTacticalView::kFailureId);
    EXPECT_EQ(ResultText(), Entry(CChessProblemView::kWrongMoveEntry));
    EXPECT_TRUE(parent_->Received(CChessProblemView::kViewId).empty()) << "the dialog reports when it is closed";
    CloseResult();
    // The first number is the outcome told to the parent: 0 for a failure here, 1 for the solved
    // problem in the next test.
    EXPECT_TRUE(parent_->Got(CChessProblemView::kViewId, 0, 0));
}

TEST_F(ProblemViewTest, TheSolutionPassesWithTheWinMusicAndAWrongMoveFails)
{
    Problem("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "Ra8#");
    CChessProblemView *view = Open(LocationIni());
    // Noted before the drop, while the location's music should be playing. On a machine without
    // sound this is false and the checks on playing tracks are skipped; the file name of the win
    // music is checked regardless.
    const bool music = data_.Display()->IsMusicPlaying(&view->Music().Place());
    // The rook mates along the eighth rank, since the king on g8 is shut in by its own pawns on
    // f7, g7 and h7.
    Drop("a1", "a8");
    EXPECT_EQ(problem_.asked, 1);
    EXPECT_EQ(view->Verdict(), ChallengeProblemSolved);
    EXPECT_EQ(view->Model().GetMoveCount(), 1);
    EXPECT_EQ(view->Model().GetBoard().GetPiece(Sq("a8")), chess::kRook);
    ASSERT_NE(view->ResultDialog(), nullptr);
    EXPECT_EQ(view->ResultDialog()->Id(), CTacticalView::kVictoryId);
    EXPECT_EQ(ResultText(), Entry(CChessProblemView::kSolvedEntry));
    EXPECT_NE(view->WinMusic().file.find("win.ogg"), std::string::npos);
    if (music) { // where the machine can play music at all
        EXPECT_FALSE(data_.Display()->IsMusicPlaying(&view->Music().Place()));
        EXPECT_TRUE(data_.Display()->IsMusicPlaying(const_cast<MusicTrack *>(&view->WinMusic())));
    }
    // One judgement: the board takes no second move.
    Drop("g8", "h8");
    EXPECT_EQ(problem_.asked, 1);
    EXPECT_EQ(view->Model().GetMoveCount(), 1);
    CloseResult();
    EXPECT_TRUE(parent_->Got(CChessProblemView::kViewId, 1, 0));

    // Another legal move is judged by the challenge and fails.
    problem_.asked = 0;
    // A new view is needed because the first one has already given its one judgement. The problem
    // is the same object, which is why its count was reset just above.
    view = Open(LocationIni());
    // Unlike a1 to b2 in the test before, this king move is legal, so it gets as far as the
    // challenge and the count becomes 1.
    Drop("g1", "f1");
    EXPECT_EQ(problem_.asked, 1);
    EXPECT_EQ(view->Verdict(), ChallengeWrongMove);
    EXPECT_EQ(view->ResultDialog()->Id(), CTacticalView::kFailureId);
    EXPECT_EQ(ResultText(), Entry(CChessProblemView::kWrongMoveEntry));
    if (music) {
        EXPECT_TRUE(data_.Display()->IsMusicPlaying(const_cast<MusicTrack *>(&view->LoseMusic())));
    }
}

TEST_F(ProblemViewTest, APromotionAsksForThePieceBeforeTheMoveIsJudged)
{
    // The knight's promotion forks king and queen; the queen's does not.
    Problem("8/2q1P1k1/8/8/8/8/8/4K3 w - -", "e8N");
    struct Case {
        int piece;
        int verdict;
    } const cases[] = {{chess::kKnight, ChallengeProblemSolved}, {chess::kQueen, ChallengeWrongMove}};
    for (const Case &c : cases) {
        problem_.asked = 0;
        // Opened anew for each piece, so that both choices start with the pawn on e7 and no
        // verdict.
        CChessProblemView *view = Open();
        Drop("e7", "e8");
        EXPECT_EQ(view->Verdict(), 0) << "nothing judged before the piece is chosen";
        EXPECT_EQ(problem_.asked, 0);
        ASSERT_NE(view->PromotionDialog(), nullptr);
        EXPECT_EQ(view->PromotionDialog()->Id(), CTacticalView::kPromotionId);
        // Stands for the player's click: the dialog's id as sender and the chosen piece kind as
        // value. Only now is the move complete and handed to the challenge.
        view->ReceiveEvent({UM_COMMAND, CTacticalView::kPromotionId, c.piece});
        data_.h.Pump();
        EXPECT_EQ(view->PromotionDialog(), nullptr);
        EXPECT_EQ(problem_.asked, 1);
        EXPECT_EQ(view->Verdict(), c.verdict) << c.piece;
        // Holds for the queen as well: a legal move that fails stays on the board, whereas an
        // illegal drop is never played.
        EXPECT_EQ(view->Model().GetBoard().GetPiece(Sq("e8")), c.piece);
    }
    // A choice nobody waits for plays nothing.
    EXPECT_EQ(view_->OnPromotionChosen(chess::kRook), 0);
    EXPECT_EQ(view_->Model().GetMoveCount(), 1);
}

TEST_F(ProblemViewTest, TheArtifactControlGoesToTheSidePanelOnceAndComesBack)
{
    Problem("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "Ra8#");
    CChessProblemView *view = Open();
    CArtifactControl *control = view->ArtifactControl();
    ASSERT_NE(control, nullptr);
    CButtonPanel *panel = view->SidePanel();
    ASSERT_NE(panel, nullptr);
    // Brought back from the panel (it starts there the first time), then
    // closed twice: one button for it, with its caption.
    if (panel->Button(CTacticalView::kArtifactControlId))
        view->ReceiveEvent({UM_COMMAND, CTacticalView::kSidePanelId, CTacticalView::kArtifactControlId});
    EXPECT_TRUE(control->IsVisible());
    EXPECT_EQ(panel->Button(CTacticalView::kArtifactControlId), nullptr);
    // The second close finds the control hidden and its button already there. It must not add
    // another one, which the single removal below would leave behind.
    for (int i = 0; i < 2; ++i)
        view->ReceiveEvent({UM_DIALOG_CLOSED, CTacticalView::kArtifactControlId, 0});
    EXPECT_FALSE(control->IsVisible());
    ASSERT_NE(panel->Button(CTacticalView::kArtifactControlId), nullptr);
    panel->RemoveButton(CTacticalView::kArtifactControlId);
    EXPECT_EQ(panel->Button(CTacticalView::kArtifactControlId), nullptr) << "one button only";
    // The button was just removed by hand, but the command still shows the control. Closing and
    // calling it back once more checks that the round trip works repeatedly.
    view->ReceiveEvent({UM_COMMAND, CTacticalView::kSidePanelId, CTacticalView::kArtifactControlId});
    view->ReceiveEvent({UM_DIALOG_CLOSED, CTacticalView::kArtifactControlId, 0});
    view->ReceiveEvent({UM_COMMAND, CTacticalView::kSidePanelId, CTacticalView::kArtifactControlId});
    EXPECT_TRUE(control->IsVisible());
    EXPECT_EQ(panel->Button(CTacticalView::kArtifactControlId), nullptr);
    EXPECT_EQ(view->PendingArtifact(), -1);

    // A slower clock means nothing without a clock: refused
    // with the message, and still held.
    view->ReceiveEvent({UM_COMMAND, CTacticalView::kArtifactControlId, 0});
    // The value 0 sent above is the index of the hourglass. The view answers with a message box,
    // leaves no artifact pending (-1) and does not take the one held.
    data_.h.Pump();
    ASSERT_NE(view->Root()->MessageBoxPane(), nullptr);
    EXPECT_EQ(view->PendingArtifact(), -1);
    EXPECT_EQ(scenario_->GetArtifactHeld(0), 1);
}

class ProblemViewBackdropTest : public ProblemViewTest {
protected:
    // Hands the user settings to the base class, so the flat view is set from the moment the game
    // data is built. The test above sets its mode with SetValue instead, before it opens a view.
    ProblemViewBackdropTest() : ProblemViewTest("[ChessProblemView]\nViewMode=2d\n") {}
};

TEST_F(ProblemViewTest, ALocationWithoutABackgroundShowsTheWarmRoom)
{
    Problem("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "Ra8#");
    // Set explicitly because the default room has another name on the flat board; the plain name
    // is expected only in this mode.
    data_.User()->SetValue("ChessProblemView", "ViewMode", "pers");
    EXPECT_EQ(std::string(Open(LocationIni())->Settings().GetBackdrop()), "SmRoomWarm");
    EXPECT_NE(view_->BackdropPicture(), nullptr);
    EXPECT_EQ(std::string(Open(LocationIni("Hall"))->Settings().GetBackdrop()), "Hall");
    // With no location INI at all the result is the same as with one that names no background.
    EXPECT_EQ(std::string(Open(nullptr)->Settings().GetBackdrop()), "SmRoomWarm");
}

TEST_F(ProblemViewBackdropTest, OnTheFlatBoardTheRoomHasNoBoardOfItsOwn)
{
    Problem("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "Ra8#");
    CChessProblemView *view = Open(LocationIni());
    EXPECT_EQ(view->Settings().GetViewMode(), CTacticalViewSettings::k2d);
    // The default room's name with "_noboard" added. The picture is checked too, so that a name
    // without a matching picture in the game data would be noticed.
    EXPECT_EQ(std::string(view->Settings().GetBackdrop()), "SmRoomWarm_noboard");
    EXPECT_NE(view->BackdropPicture(), nullptr);
}

} // namespace
