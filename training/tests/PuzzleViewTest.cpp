// The adventure's puzzle view over the game's own data, headless, on small
// chapters with one puzzle: the palette limited to the puzzle's pieces, a
// placement handed in and judged, a board to match, giving up, the
// palette's first place, and the refusals.

#include "training/PuzzleView.h"

#include "app/IniFile.h"
#include "app/Stream.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "board/SetupControl.h"
#include "chess/ChessNotate.h"
#include "display/TextDX8.h"
#include "scenario/BoardChallenges.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "views/tests/GameData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Drives a puzzle view through its palette and board as a player would. The puzzle comes from the
// scenario and is not passed in, so a test calls Chapter before Open; without a scenario Create
// would return 0.
class PuzzleViewTest : public ::testing::Test {
protected:
    explicit PuzzleViewTest(const std::string &userIni = "") : data_(userIni) { data_.Display()->AddPane(parent_); }
    ~PuzzleViewTest() override
    {
        // The view goes before its parent pane, and both go before the members, so the display and
        // the scenario are still there while the view is torn down.
        Close();
        delete parent_;
    }

    // A chapter whose one location poses the puzzle of these keys; the
    // challenge is accepted unless told otherwise.
    void Chapter(const std::string &puzzleKeys, bool accept = true)
    {
        // The puzzle's keys come last so that they fall into the [PuzzleChallenge] section. Each
        // key must end with its own line break, as the callers' strings do.
        const std::string script = "[Scenario]\nName=\"Puzzles\"\nStart=Garden\n"
                                   "[Location]\nNickname=Garden\nDisplayName=The Garden\nDefaultChallenge=Board\n"
                                   "[PuzzleChallenge]\nNickname=Board\nDisplayName=The Board\nLocation=Garden\n" +
                                   puzzleKeys;
        scenario_ = std::make_unique<ScenarioClass>();
        CByteStream stream(script.data(), script.size());
        ScenarioParserClass parser;
        ASSERT_EQ(parser.Parse(scenario_.get(), &stream, "puzzles.txt"), 0) << parser.GetErrorText();
        ASSERT_TRUE(scenario_->EnterLocation(scenario_->FindLocation("Garden")->GetIndex()));
        // Without this step the puzzle is posed but not under way. The view still opens, but a
        // board handed in cannot be judged.
        if (accept) {
            ASSERT_TRUE(scenario_->AcceptChallenge());
        }
    }
    CPuzzleView *Open(int expected = 1)
    {
        Close();
        auto *view = new CPuzzleView(data_.Display());
        view->SetParent(parent_);
        data_.Display()->AddPane(view);
        // Set before Create, so the view is cleaned up even when Create does not return what was
        // expected.
        view_ = view;
        EXPECT_EQ(view->Create(scenario_.get(), nullptr), expected);
        return view;
    }
    void Close()
    {
        if (!view_)
            return;
        data_.Display()->RemovePane(view_);
        delete view_;
        view_ = nullptr;
    }
    // Looks the button up by kind 1 to 6 and colour, where 1 is white and 2 is black. The palette
    // must exist, so this is for use after a successful Open.
    CButton *PieceButton(int kind, int colour)
    {
        return view_->SetupControl()->GetControlAs<CButton>(CSetupControl::GetPieceButtonId(kind, colour));
    }
    // Clicks on the board with the palette's tool: every piece of the
    // placement (its white pieces) is put where it stands.
    void Place(const char *fen)
    {
        // The fen serves only as a list of squares. What lands on them is the tool the palette
        // holds at that moment, so a "p" in the text does not make a black pawn unless that button
        // was pressed first.
        ChessBoardClass board;
        board.SetChessBoardKind(ExtendedChessBoard);
        int error = 0;
        const char *at = nullptr;
        ChessNotateClass::ConvertForsytheStringToBoard(fen, board, error, at);
        ASSERT_EQ(error, 0) << fen;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (board.GetPiece(row, col) != chess::kEmpty) {
                    BoardEvent e = BoardEvent::Square(kBoardSquarePressed, row, col);
                    // Sent as if the board control had reported a press on the square. Empty
                    // squares of the fen send nothing, so pieces already standing there are left
                    // alone.
                    view_->ReceiveEvent({UM_COMMAND, CTacticalView::kBoardId, intptr_t(e.Pack())});
                }
        data_.h.Pump();
    }
    // A button of the palette pressed by the player.
    void Press(int id)
    {
        // Goes to the palette and not to the view, so the palette's own handling is tested along
        // with what it passes on. Pumping afterwards lets the caller check the result at once.
        view_->SetupControl()->ReceiveEvent({UM_COMMAND, id, 1});
        data_.h.Pump();
    }
    std::string ResultText() const
    {
        CDialog *dialog = view_->ResultDialog();
        auto *text = dialog ? dialog->GetControlAs<CDlgTextPane>(CTacticalView::kTextId) : nullptr;
        // The marker keeps a missing dialog from crashing the test and cannot be mistaken for a
        // text of the string table.
        return text ? text->FullText() : "<no result text>";
    }
    static std::string Entry(int n)
    {
        const char *text = CDisplay::GetString(n);
        return text ? text : "";
    }

    GameData data_;
    CRecordingPane *parent_ = new CRecordingPane(data_.Display());
    std::unique_ptr<ScenarioClass> scenario_;
    CPuzzleView *view_ = nullptr;
};

// Queens on a8, e7, h6, f5, c4, g3, b2 and d1: every rank and file is used once and no two share a
// diagonal, so none attacks another.
constexpr const char *kEightQueens = "Q7/4Q3/7Q/5Q2/2Q5/6Q1/1Q6/3Q4";

TEST_F(PuzzleViewTest, AQueenPuzzleOffersAndTakesOnlyTheWhiteQueen)
{
    Chapter("Puzzle=MaxQueensPuzzle\n");
    CPuzzleView *view = Open();
    EXPECT_EQ(view->Id(), 5040);
    EXPECT_EQ(view->GetType(), kPanePuzzleView);
    ASSERT_NE(view->SetupControl(), nullptr);
    EXPECT_NE(view->SidePanel(), nullptr);
    EXPECT_NE(view->Windows().ChallengeBox(), nullptr);
    EXPECT_NE(view->ArtifactControl(), nullptr);
    // Goes through all twelve piece buttons. Exactly one, the white queen, may be enabled; the
    // others must exist but be disabled.
    for (int colour : {1, 2})
        for (int kind = 1; kind <= 6; ++kind) {
            const bool queen = colour == 1 && kind == chess::kQueen;
            ASSERT_NE(PieceButton(kind, colour), nullptr);
            EXPECT_EQ(PieceButton(kind, colour)->IsDisabled(), !queen) << kind << "," << colour;
        }
    // The one piece allowed is already chosen when the view opens, which is why the tests with
    // queens can place them without pressing a button first.
    EXPECT_EQ(PieceButton(chess::kQueen, 1)->GetState(), CButton::kDown);
    EXPECT_EQ(view->SetupControl()->Mode(), CSetupControl::kPlace);
    EXPECT_EQ(view->SetupControl()->ToolKind(), chess::kQueen);
    EXPECT_EQ(view->SetupControl()->ToolColour(), chess::kWhite);
    // Its accept button hands the board in; no game is played from it.
    auto *accept = view->SetupControl()->GetControlAs<CButton>(CSetupControl::kAccept);
    ASSERT_NE(accept, nullptr);
    ASSERT_NE(accept->Caption(), nullptr);
    EXPECT_EQ(accept->Caption()->Text(), "Accept");
    EXPECT_EQ(accept->Tooltip(), nullptr);
    // The palette is the board's only way in: the view's own input does nothing.
    EXPECT_EQ(view->OnBoardInput(intptr_t(BoardEvent::Square(kBoardPieceDropped, 0, 0).Pack())), 0);
}

TEST_F(PuzzleViewTest, ABoardToMatchOffersEveryPieceAndTakesNone)
{
    // The target holds pieces of both colours, so the palette is not limited and no tool is chosen
    // in advance. A piece button has to be pressed before anything can be placed.
    Chapter("Puzzle=MatchBoardPuzzle\nTargetBoard=6k1/5ppp/8/8/8/8/5PPP/3R2K1 b\n");
    CPuzzleView *view = Open();
    for (int colour : {1, 2})
        for (int kind = 1; kind <= 6; ++kind) {
            EXPECT_FALSE(PieceButton(kind, colour)->IsDisabled()) << kind << "," << colour;
            EXPECT_NE(PieceButton(kind, colour)->GetState(), CButton::kDown) << kind << "," << colour;
        }
    EXPECT_EQ(view->SetupControl()->Mode(), CSetupControl::kMove) << "the hand, as the palette starts";
}

TEST_F(PuzzleViewTest, APlacementHandedInIsJudgedByTheChallenge)
{
    // passed is used three ways below: it picks the expected number of queens, picks the dialog
    // and its text, and is itself the outcome the parent should receive.
    struct Case {
        const char *what;
        const char *placed;
        int verdict;
        int passed;
    } const cases[] = {
        {"eight queens at peace", kEightQueens, ChallengePuzzleSolved, 1},
        {"seven queens", "Q7/4Q3/7Q/5Q2/2Q5/6Q1/1Q6/8", ChallengePuzzleUnsolved, 0},
    };
    for (const Case &c : cases) {
        // The parent pane lives through both rounds. Without clearing, the report of the first
        // round would make the check for no early report fail in the second.
        parent_->events.clear();
        Chapter("Puzzle=MaxQueensPuzzle\n");
        CPuzzleView *view = Open();
        Place(c.placed);
        // Checked before the board is handed in, so a fault in placing the queens shows up here
        // and not as a wrong verdict.
        EXPECT_EQ(view->SetupControl()->Position().CountSpecificPieceKind(chess::kQueen, chess::kWhite),
                  c.passed ? 8 : 7);
        Press(CSetupControl::kAccept);
        EXPECT_EQ(view->Verdict(), c.verdict) << c.what;
        ASSERT_NE(view->ResultDialog(), nullptr) << c.what;
        EXPECT_EQ(view->ResultDialog()->Id(), c.passed ? CTacticalView::kVictoryId : CTacticalView::kFailureId);
        EXPECT_EQ(ResultText(), Entry(c.passed ? 296 : 309)) << c.what;
        EXPECT_TRUE(parent_->Received(CPuzzleView::kViewId).empty()) << "the dialog reports when it is closed";
        // Closing the dialog is what sends the report: 1 for the eight queens, 0 for the seven.
        view->ReceiveEvent({UM_COMMAND, view->ResultDialog()->Id(), IDOK});
        data_.h.Pump();
        EXPECT_TRUE(parent_->Got(CPuzzleView::kViewId, c.passed, 0)) << c.what;
    }
}

TEST_F(PuzzleViewTest, ABoardToMatchPassesOnlyWhenEveryPieceStandsRight)
{
    // The start has only the kings on g8 and g1. The target adds three black pawns, three white
    // pawns and a white rook on d1, which the cases supply group by group.
    const std::string keys = "Puzzle=MatchBoardPuzzle\nForsythe=6k1/8/8/8/8/8/8/6K1 w\n"
                             "TargetBoard=6k1/5ppp/8/8/8/8/5PPP/3R2K1 b\n";
    // The rounds build on one another, so their order matters. The first has button 0 and places
    // nothing: it hands in the kings alone. Only after the rook of the last round does the board
    // equal the target.
    struct Case {
        const char *what;
        int button;
        const char *placed;
        int verdict;
    } const cases[] = {
        {"the back rank", 0, nullptr, ChallengeBoardDiffers},
        {"the black pawns", CSetupControl::kFirstBlackPiece + 5, "8/5ppp/8/8/8/8/8/8", ChallengeBoardDiffers},
        {"the white pawns", CSetupControl::kFirstWhitePiece + 5, "8/8/8/8/8/8/5PPP/8", ChallengeBoardDiffers},
        {"and the rook", CSetupControl::kFirstWhitePiece + 2, "8/8/8/8/8/8/8/3R4", ChallengeBoardMatched},
    };
    Chapter(keys);
    CPuzzleView *view = Open();
    // One white piece, the king, shows that the view took its starting position from the puzzle
    // and not an empty board.
    EXPECT_EQ(view->SetupControl()->Position().CountPiecesOfColor(chess::kWhite), 1) << "the kings to start from";
    for (const Case &c : cases) {
        if (c.button) {
            // Chooses the tool for the squares that follow. The numbers added to the first piece
            // of a colour select within its row of buttons: 5 is the pawn, 2 the rook.
            Press(c.button);
            Place(c.placed);
        }
        // The same view is asked again although the earlier result was not closed. A failed try
        // does not end the puzzle: further pieces are taken and the whole board is judged afresh.
        Press(CSetupControl::kAccept);
        EXPECT_EQ(view->Verdict(), c.verdict) << c.what;
        EXPECT_EQ(ResultText(), Entry(c.verdict == ChallengeBoardMatched ? 295 : 308)) << c.what;
    }
}

TEST_F(PuzzleViewTest, CancelGivesUpWithoutADialog)
{
    Chapter("Puzzle=MinKnightsPuzzle\n");
    CPuzzleView *view = Open();
    // Giving up reports to the parent at once with outcome 0, the same as a failed try, but the
    // verdict stays 0 because the challenge was not asked.
    Press(CSetupControl::kCancel);
    EXPECT_EQ(view->ResultDialog(), nullptr);
    EXPECT_EQ(view->Verdict(), 0);
    EXPECT_TRUE(parent_->Got(CPuzzleView::kViewId, 0, 0));
}

TEST_F(PuzzleViewTest, RefusesAChallengeThatIsNoPuzzleAndReportsALostOneAtOnce)
{
    Chapter("Puzzle=MaxRooksPuzzle\n", false);
    // Create still returns 1 here: a puzzle that was posed but not accepted can be shown.
    CPuzzleView *view = Open();
    // Not accepted: nothing the scenario can judge.
    Place("R7/1R6/2R5/3R4/4R3/5R2/6R1/7R");
    Press(CSetupControl::kAccept);
    // The eight rooks on the long diagonal do not attack one another, so the placement is not what
    // stops it. With no accepted challenge the view skips the dialog and reports 0 straight away.
    EXPECT_EQ(view->ResultDialog(), nullptr);
    EXPECT_TRUE(parent_->Got(CPuzzleView::kViewId, 0, 0));

    // A scenario with nothing loaded has no puzzle to offer, so Create returns 0 as it does for
    // null, and no palette is built. It is declared before the view and so outlives it.
    ScenarioClass empty;
    CPuzzleView bare(data_.Display());
    EXPECT_EQ(bare.Create(nullptr, nullptr), 0);
    EXPECT_EQ(bare.Create(&empty, nullptr), 0);
    EXPECT_EQ(bare.SetupControl(), nullptr);
}

TEST_F(PuzzleViewTest, ThePalettesFirstPlaceComesFromTheLayoutAndAStoredOneIsKept)
{
    Chapter("Puzzle=MaxBishopsPuzzle\n");
    CIniFile *user = data_.User();
    // Removes any stored place, so that this opening counts as the first one whatever the user
    // settings held.
    user->DeleteKey("PuzzleView", "SetupControl");
    // The default of -1 cannot be a valid place here, so a missing key in the layout is caught by
    // the two checks below before a view is opened.
    const int px = data_.App()->GetInt("SetupDlg", "PX", -1), py = data_.App()->GetInt("SetupDlg", "PY", -1);
    ASSERT_GE(px, 0) << "[SetupDlg] PX";
    ASSERT_GE(py, 0) << "[SetupDlg] PY";
    CPuzzleView *view = Open();
    // The place is written to the user settings while the view opens, not just used. For a layout
    // place of 10 and 20 the stored text would be "10,20,0".
    EXPECT_EQ(std::string(user->GetString("PuzzleView", "SetupControl", "")),
              std::to_string(px) + "," + std::to_string(py) + ",0");
    EXPECT_EQ(view->SetupControl()->X(), px);
    EXPECT_EQ(view->SetupControl()->Y(), py);
    EXPECT_TRUE(view->SetupControl()->IsVisible());

    Close(); // the view keeps the palette's place when it goes
    // Must come after Close, which stores the palette's current place and would overwrite this
    // value. Calling Open straight away would not do, since it closes the old view first.
    user->SetValue("PuzzleView", "SetupControl", "40,60,1");
    view = Open();
    // The stored text is unchanged, so the layout's place is used only when the key is absent.
    EXPECT_EQ(std::string(user->GetString("PuzzleView", "SetupControl", "")), "40,60,1");
    EXPECT_EQ(view->SetupControl()->X(), 40);
    EXPECT_EQ(view->SetupControl()->Y(), 60);
}

} // namespace
