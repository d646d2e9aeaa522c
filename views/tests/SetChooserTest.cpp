// The set chooser over a game view built from the game's own data: the
// mode of the view pressed, the board recreated in another mode with the
// game kept, the commands of each mode, and the window's place kept.

#include "views/dialogs/SetChooserDlg.h"

#include "board/BoardControl2d.h"
#include "board/BoardControl3d.h"
#include "board/ChessPiece.h"
#include "chess/HistoryMove.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"
#include "views/TacticalView.h"
#include "views/tests/GameData.h"

#include <gtest/gtest.h>

namespace {

// These tests drive a tactical view and its set chooser through real clicks and commands, then
// check the settings, the board and the stored user INI. The view owns a model with three
// half-moves already played, and each board made for it shows that same model, so a change of mode
// can be told apart from a change of game. The fixture adds the view to the display before it
// builds it. A test must open the chooser before it presses a control or reads a button's state.
class CChooserTestView : public CTacticalView {
public:
    explicit CChooserTestView(CDisplay *display) : CTacticalView(display) { SetId(4343); }
    // The settings come first, under the section name "ChooserView" that the fixture's INI uses,
    // so its ViewMode=pers decides the starting mode. The moves are in the model before the board
    // is created over it.
    void Build()
    {
        SetViewSettings("ChooserView", CTacticalViewSettings::kNotRead, nullptr, nullptr, nullptr);
        model.Reset();
        for (const char *text : {"e2e4", "e7e5", "g1f3"}) {
            ChessMoveClass move;
            model.MakeMoveFromString(LongCoordinateNotation, text, move);
            model.AddMove(HistoryMoveClass(move));
        }
        CreateBoard(&model);
        LoadBackdrop(nullptr);
    }
    // Returns 1 without touching the model, so input arriving here adds nothing to the three moves
    // Build played.
    int OnBoardInput(intptr_t) override { return 1; }
    // Null while no chooser is open, also after its close button. Fetch it again after reopening,
    // since the closed window is deleted.
    CSetChooserDlg *Chooser() const { return dynamic_cast<CSetChooserDlg *>(m_dialogs.SetChooser()); }

    CChessModel model;
};

// A derived fixture or test can pass another INI; the default starts in perspective, which the
// tests below rely on.
class SetChooserTest : public ::testing::Test {
protected:
    explicit SetChooserTest(const std::string &userIni = "[ChooserView]\nViewMode=pers\n") : data_(userIni)
    {
        view_ = new CChooserTestView(data_.Display());
        data_.Display()->AddPane(view_);
        view_->Build();
    }
    // The body runs before data_ is destroyed, so the view goes while its display still exists.
    ~SetChooserTest() override { delete view_; }
    // Clicks a control of the chooser where the layout put it.
    void Press(int id)
    {
        // The chooser must be open here. A missing control ends only this helper, not the calling
        // test, because ASSERT returns from the function it stands in.
        CPane *control = view_->Chooser()->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        const int x = control->X() + control->Width() / 2, y = control->Y() + control->Height() / 2;
        data_.h.Click(x, y);
        data_.h.Pump();
    }
    int State(int id) { return view_->Chooser()->GetControlAs<CButton>(id)->GetState(); }
    // The side panel's board-style button, as its press reaches the view.
    void StyleButton()
    {
        // Sent as an event, so the side panel needs no visible button at a known place.
        view_->ReceiveEvent({UM_COMMAND, CTacticalView::kSidePanelId, CTacticalView::kBoardStyleButton});
        data_.h.Pump();
    }

    GameData data_;
    CChooserTestView *view_ = nullptr;
};

} // namespace

TEST_F(SetChooserTest, OpensWithTheViewsModePressedAndTheBoardButtonsOffInPerspective)
{
    ASSERT_EQ(view_->ShowSetChooser(), 1);
    CSetChooserDlg *chooser = view_->Chooser();
    ASSERT_NE(chooser, nullptr);
    CSetChooserDlg *first = chooser;
    EXPECT_EQ(view_->ShowSetChooser(), 1);
    EXPECT_EQ(view_->Chooser(), first) << "one chooser at a time";
    EXPECT_EQ(chooser->Id(), CSetChooserDlg::kPaneId);
    EXPECT_FALSE(chooser->IsModal());
    EXPECT_EQ(State(CSetChooserDlg::kModePerspective), CButton::kDown);
    EXPECT_EQ(State(CSetChooserDlg::kMode3d), CButton::kUp);
    EXPECT_EQ(State(CSetChooserDlg::kMode2d), CButton::kUp);
    for (int id : {CSetChooserDlg::kPreviousBoard, CSetChooserDlg::kNextBoard})
        EXPECT_EQ(State(id), CButton::kDisabled) << id;
    EXPECT_NE(State(CSetChooserDlg::kNextPieces), CButton::kDisabled);

    // Only the button states are checked here; the board that a mode brings is checked in the next
    // test.
    chooser->SelectMode(CSetChooserDlg::kMode2d);
    EXPECT_EQ(State(CSetChooserDlg::kMode2d), CButton::kDown);
    EXPECT_EQ(State(CSetChooserDlg::kModePerspective), CButton::kUp);
    EXPECT_EQ(State(CSetChooserDlg::kNextBoard), CButton::kUp) << "the board buttons come back";

    EXPECT_EQ(CSetChooserDlg::ModeButtonFor("3d"), CSetChooserDlg::kMode3d);
    EXPECT_EQ(CSetChooserDlg::ModeButtonFor("pers"), CSetChooserDlg::kModePerspective);
    // The match is exact: "3D" in capitals, an empty text and an unknown word all fall back to the
    // flat mode.
    for (const char *other : {"2d", "3D", "", "flat"})
        EXPECT_EQ(CSetChooserDlg::ModeButtonFor(other), CSetChooserDlg::kMode2d) << other;
}

TEST_F(SetChooserTest, SwitchingTheModeRecreatesTheBoardAndKeepsTheGame)
{
    ASSERT_EQ(view_->ShowSetChooser(), 1);
    CBoardControl *before = view_->Board();
    Press(CSetChooserDlg::kModePerspective);
    EXPECT_EQ(view_->Board(), before) << "the mode already shown changes nothing";

    Press(CSetChooserDlg::kMode3d);
    CBoardControl *board = view_->Board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetType(), kPaneBoardControl3d);
    EXPECT_EQ(board->Layer(), 1);
    EXPECT_EQ(board->ShownModel(), &view_->model);
    EXPECT_EQ(view_->model.GetMoveCount(), 3) << "the game goes on";
    EXPECT_EQ(State(CSetChooserDlg::kMode3d), CButton::kDown);
    EXPECT_EQ(State(CSetChooserDlg::kModePerspective), CButton::kUp);
    EXPECT_EQ(std::string(data_.User()->GetString("ChooserView", "ViewMode", "")), "3d") << "stored at once";

    Press(CSetChooserDlg::kMode2d);
    auto *flat = dynamic_cast<CBoardControl2d *>(view_->Board());
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->Layer(), 2);
    EXPECT_EQ(flat->IsPerspective(), 0);
    // None of e2e4, e7e5 and g1f3 captures, so all 32 pieces remain.
    EXPECT_EQ(flat->BoardSprites().size(), 32u);
    // Rows count down from the eighth rank and columns from the a-file: f3 is row 8 - 3 = 5,
    // column 5. The overlay numbers squares row * 8 + column, which gives 45.
    ASSERT_NE(flat->SpriteAt(5, 5), nullptr) << "the knight on f3";
    EXPECT_EQ(flat->SpriteAt(5, 5)->Kind(), 5);
    EXPECT_NE(flat->GetOverlay()->IsHighlighted(5 * 8 + 5), 0) << "the last move is marked";
}

TEST_F(SetChooserTest, BoardButtonsChangeTheBackdropInPerspectiveAndPiecesSkipTheSmallSetsIn2d)
{
    ASSERT_EQ(view_->ShowSetChooser(), 1);
    const std::string backdrop = view_->Settings().GetBackdrop();
    CBoardControl *board = view_->Board();
    // A board command arriving in the perspective mode steps the backdrop.
    view_->Chooser()->ReceiveEvent({UM_COMMAND, CSetChooserDlg::kNextBoard2, 1});
    data_.h.Pump();
    EXPECT_NE(view_->Settings().GetBackdrop(), backdrop);
    EXPECT_EQ(view_->Board(), board);

    Press(CSetChooserDlg::kMode2d);
    const std::string pieces = view_->Settings().GetPieces();
    // The names expected below are steps from this starting set, so the test stops if it differs.
    ASSERT_EQ(pieces, "Classic");
    Press(CSetChooserDlg::kNextPieces);
    EXPECT_EQ(std::string(view_->Settings().GetPieces()), "Modern") << "Classic_small is skipped";
    // The small set that the pieces button passes over is reached here through the board:
    // Wood_small turns Modern into Modern_small.
    Press(CSetChooserDlg::kNextBoard);
    EXPECT_EQ(std::string(view_->Settings().GetBoardName()), "Wood_small");
    EXPECT_EQ(std::string(view_->Settings().GetPieces()), "Modern_small") << "boards and pieces go in pairs";
}

TEST_F(SetChooserTest, TheBoardStyleButtonGoesToThePerspectiveBoardInItsOwnRoom)
{
    // The perspective board is painted in its room; the 3D and flat rooms of
    // the catalogues have none, so the button never takes their names along.
    // A room of the view's own (an adventure's place) stays.
    const std::string room = view_->Settings().GetBackdrop();
    ASSERT_EQ(view_->Settings().GetViewMode(), CTacticalViewSettings::kPerspective);
    struct Case {
        const char *name;
        int fromMode;        // a set chooser button, or 0: the style button itself
        const char *ownRoom; // loaded on that board, or null
        const char *back;    // the room back in perspective (null: the chosen one)
    } cases[] = {
        {"from the 3D board", CSetChooserDlg::kMode3d, nullptr, nullptr},
        {"from the flat board of the set chooser", CSetChooserDlg::kMode2d, nullptr, nullptr},
        {"from the flat board of the style button", 0, nullptr, nullptr},
        {"from the 3D board in a room of the view's own", CSetChooserDlg::kMode3d, "Hall", "Hall"},
    };
    // The rows share one view, and each must end in perspective for the next to begin there. The
    // "Hall" row stands last because it leaves its own room behind, and a row after it would no
    // longer start from the first one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(view_->ShowSetChooser(), 1);
        if (c.fromMode)
            Press(c.fromMode);
        else
            StyleButton();
        ASSERT_NE(view_->Settings().GetViewMode(), CTacticalViewSettings::kPerspective);
        if (c.ownRoom)
            view_->LoadBackdrop(c.ownRoom);
        // Without this difference, finding the room again below would prove nothing about the way
        // back.
        EXPECT_NE(std::string(view_->Settings().GetBackdrop()), room);
        StyleButton();
        EXPECT_EQ(view_->Settings().GetViewMode(), CTacticalViewSettings::kPerspective);
        EXPECT_EQ(std::string(view_->Settings().GetBackdrop()), c.back ? c.back : room);
        EXPECT_NE(view_->BackdropPicture(), nullptr);
    }
}

TEST_F(SetChooserTest, ClosingDeletesTheWindowAndItsPlaceIsKept)
{
    ASSERT_EQ(view_->ShowSetChooser(), 1);
    // Press works out the click from the control's current position, so it still hits the close
    // button after the move.
    view_->Chooser()->MoveTo(300, 200);
    Press(CSetChooserDlg::kClose);
    EXPECT_EQ(view_->Chooser(), nullptr);
    EXPECT_EQ(std::string(data_.User()->GetString("ChooserView", "SetChooser", "")), "300,200,1");
    ASSERT_EQ(view_->ShowSetChooser(), 1);
    EXPECT_EQ(view_->Chooser()->X(), 300) << "it opens where it was";
    EXPECT_EQ(view_->Chooser()->Y(), 200);
}
