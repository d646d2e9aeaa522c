// The single-player view's positions and loaded games, against the
// stand-in engine: a position composed with the palette and the mouse and
// then played, games saved and loaded back through the dialogs (the file
// also read by pgn-extract), loads that are cancelled or fail leaving the
// game, its engine and its clock as they were, and the famous games.

#include "display/StringIds.h"
#include "views/SinglePlayerGameView.h"

#include "board/BoardControl2d.h"
#include "board/CapturedPieces.h"
#include "board/ChessPiece.h"
#include "board/MoveList.h"
#include "board/SetupControl.h"
#include "chess/ChessNotate.h"
#include "chess/OpeningBook.h"
#include "chess/PGNImpEx.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "enginelink/EngineControl.h"
#include "ui/DlgTextPane.h"
#include "ui/TextPane.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/MoveInfoPages.h"
#include "views/PlayerDlg.h"
#include "views/SinglePlayerMenu.h"
#include "views/dialogs/3DSettingsDlg.h"
#include "views/dialogs/GameDlg.h"
#include "views/dialogs/PGNFileDlg.h"
#include "views/dialogs/PGNGameDlg.h"
#include "views/dialogs/ProfileDlg.h"
#include "views/screens/ChooseScreen.h"
#include "views/tests/GameData.h"
#include "views/tests/GameViewDriver.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Milliseconds of the clock that the game timers read. It starts at 1000 and is shared by all
// tests in the process without being set back, so tests compare times with each other and never
// with a fixed value.
uint32_t g_now = 1000;
// A plain function, as the timer takes a function for its tick source. Game time therefore moves
// when g_now is changed, and a test can make a minute pass with one addition.
uint32_t Clock() { return g_now; }

// Puts a real single-player view over the test data, with an engine process behind it that logs
// the lines it is sent. The helpers act as the player does, with drags, clicks, typed letters and
// menu commands, and the tests then read the model, the panes, the settings, the files and the
// log.
class SinglePlayerPositionsTest : public ::testing::Test {
protected:
    // The text given here is the user's settings file, read when data_ is built. Anything a
    // derived test wants the view to start with has to be passed in here, because the view is
    // created before a derived constructor's body runs.
    explicit SinglePlayerPositionsTest(const std::string &user = User()) : data_(user)
    {
        // A folder next to the resources takes the games of the test. The file dialogs open in the
        // folder of the last file, so naming a file in it is enough, and last.pgn itself need not
        // exist.
        folder_ = fs::path(data_.h.ResFolder()).parent_path() / "MyGames";
        fs::create_directories(folder_);
        data_.User()->SetValue("App", "LastFile", (folder_ / "last.pgn").string().c_str());
        log_ = (fs::path(data_.h.ResFolder()) / "engine_lines.txt").string();
        // Set before the view starts its engine, because a child process gets its environment when
        // it is started. The last argument replaces a value left from before.
        setenv("STANDIN_LOG", log_.c_str(), 1);
        data_.App()->SetValue("App", "Engine", VC_PLAYING_ENGINE);
        // Installed before the view exists, so that no timer of the view takes its first reading
        // from another clock.
        CGameTimer::SetTickSource(Clock);
        parent_ = new CRecordingPane(data_.Display());
        view_ = new CSinglePlayerGameView(data_.Display());
        view_->SetParent(parent_);
        data_.Display()->AddPane(view_);
        // EXPECT and not ASSERT, here and below: ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_EQ(view_->OnCreate(), 1);
        view_->SetPaneSize(1024, 768);
        // An engine gets one "nopost" line as it is set up, so the number of these lines in the
        // log is the number of engines set up so far. Tests that replace the game wait for the
        // count to reach 2.
        EXPECT_TRUE(WaitFor([&] { return Count("nopost") == 1; })) << "the engine was set up";
    }
    // The view goes before the pane it was given as its parent, and both go before data_, whose
    // display they use, since members are destroyed after this body. A test that has deleted the
    // view itself must set view_ to null, which makes the delete here do nothing.
    ~SinglePlayerPositionsTest() override
    {
        delete view_;
        delete parent_;
        // The environment belongs to the whole process, so a value left behind would reach the
        // engines of later tests. The two draw settings are set by just one test and are removed
        // here for it.
        for (const char *name : {"STANDIN_LOG", "STANDIN_DRAW", "STANDIN_DRAW_AT"})
            unsetenv(name);
        // Put back after the view is gone, so that its timers read the test's clock for as long as
        // they live.
        CGameTimer::SetTickSource(nullptr);
    }
    // Static, as it serves as a default argument, where no object exists yet. The text ends inside
    // its section with a line break, so a derived test can append more keys of the same section.
    // The 2D mode is what lets Board() cast the view's board.
    static std::string User() { return "[SinglePlayerGameView]\nViewMode=2d\n"; }

    // One round of the program's loop. The driver gets the address of the clock, so it can move
    // the game time on while it runs the view.
    void Step() { game_view_test::Step(data_.h, view_, &g_now); }
    // The Resign command, answered "yes" as the player answers its question.
    void Resign()
    {
        // The question is looked for right after the command. When no box is open the cast gives
        // null and there is nothing to answer, which is what lets a test call this for a game
        // already decided.
        view_->OnMenuCommand(CSinglePlayerMenu::kResign);
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(IDYES);
        // Gives the view its rounds to act on the answer before the caller looks at the game.
        Settle(20);
    }
    void Settle(int ms)
    {
        // Waiting is done by running steps, since the view needs them to read the engine and to
        // handle what is queued.
        game_view_test::Settle([this] { Step(); }, ms);
    }
    template <class F> bool WaitFor(F condition, int seconds = 10)
    {
        // Runs steps until the condition holds or the seconds are used up, and returns whether it
        // held. The engine is another process with its own pace, so tests wait for a result in
        // this way and don't count on a fixed delay.
        return game_view_test::WaitFor([this] { Step(); }, condition, seconds);
    }
    // The log is read afresh at each call, so lines written since the last call are seen.
    std::vector<std::string> EngineLines() { return game_view_test::FileLines(log_); }
    // The log runs on through all the engines of a test. A count therefore covers the earlier
    // engines too, and a test that cares about one stretch takes the count before and compares
    // after.
    int Count(const std::string &wanted) { return game_view_test::CountLines(log_, wanted); }
    // The process number tells whether the view kept its engine or started another. It is -1 when
    // there is no engine or no process, so tests first require it to be above 0.
    int EnginePid()
    {
        CEngineControl *engine = view_->EngineControl();
        return engine && engine->GetWinboard()->Process() ? engine->GetWinboard()->Process()->ProcessId() : -1;
    }
    // Null if the view's board is not the 2D one; the helpers below use the result without a check
    // and rely on the view mode set in User().
    CBoardControl2d *Board() { return dynamic_cast<CBoardControl2d *>(view_->Board()); }
    std::pair<int, int> At(const char *square)
    {
        // Rows are counted down from the eighth rank and columns from the a-file. For "e4" that is
        // row 8 - 4 = 4 and column 'e' - 'a' = 4; for "a1" it is row 7 and column 0.
        const GridPoint p = Board()->Geometry().SquareCentre(8 - (square[1] - '0'), square[0] - 'a');
        return {p.x, p.y};
    }
    // Moves a piece with the mouse, as the player would. Whether the move is accepted is not
    // checked here: callers look at the move count afterwards, and one test drags a piece just to
    // see that nothing is played.
    void Drag(const char *from, const char *to)
    {
        // The sprite is found by its square, so the piece is gripped where it is drawn. With no
        // piece there the ASSERT leaves this function alone, and the caller goes on unless it
        // wraps the call in ASSERT_NO_FATAL_FAILURE.
        CChessPiece *piece = Board()->SpriteAt(8 - (from[1] - '0'), from[0] - 'a');
        ASSERT_NE(piece, nullptr) << from;
        const PanePoint anchor = piece->GetAnchor();
        auto [tx, ty] = At(to);
        // The press is taken 8 pixels above the sprite's anchor, while the release below is at the
        // centre of the target square.
        const int x0 = anchor.x, y0 = anchor.y - 8;
        // The pointer is brought over the piece before the button goes down, as a real mouse would
        // arrive there first.
        data_.h.MouseMove(x0, y0);
        data_.h.LButtonDown(x0, y0);
        data_.h.Pump();
        // Eight moves with the button held, so that the board sees a drag and not a jump. The
        // product comes before the division to keep the whole numbers exact at the end: for a
        // distance of 100 the first step is 100 * 1 / 8 = 12 and the last is 100 * 8 / 8 = 100,
        // the target itself.
        for (int i = 1; i <= 8; ++i) {
            data_.h.MouseMove(x0 + (tx - x0) * i / 8, y0 + (ty - y0) * i / 8, true);
            data_.h.Pump();
        }
        data_.h.LButtonUp(tx, ty);
        data_.h.Pump();
    }
    // A click on a control of a dialog, in its middle.
    void Press(CDialog *dialog, int id)
    {
        // A dialog that did not open ends the helper here and is reported, where the next line
        // would otherwise follow a null pointer.
        ASSERT_NE(dialog, nullptr);
        CPane *control = dialog->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        // The click goes through the root like any other, so it tests that the control can be
        // reached by the mouse as well as what it does.
        data_.h.Click(control->X() + control->Width() / 2, control->Y() + control->Height() / 2);
        // The click may close the dialog and have it deleted in these rounds, so nothing after
        // this line touches the dialog or the control.
        Settle(30);
    }
    // The famous game of that row of the list, chosen and played.
    void PlayFamousGame(int row)
    {
        // Goes through Replace because the list of famous games is offered after the question
        // about lost moves; with nothing to lose no question comes and the list is open at once.
        Replace(CSinglePlayerMenu::kFamousGames);
        auto *list = TopLevel<CPGNGameDlg>();
        ASSERT_NE(list, nullptr);
        // Rows count from 0. The choice is given its rounds before the load command is sent, so
        // that the command finds the row selected.
        list->Table()->Body()->SelectRow(row, 0, kListClick);
        Settle(10);
        // The command is handed to the dialog directly, in the form its Load button would send it.
        list->ReceiveEvent({UM_COMMAND, CPGNGameDlg::kLoadId, 1});
        Settle(30);
    }
    void ClickSquare(const char *square)
    {
        // Takes the centre of the square and not a sprite, so it works on empty squares too. With
        // the palette open, such a click puts the chosen piece there or, with the eraser, removes
        // one.
        auto [x, y] = At(square);
        data_.h.Click(x, y);
        Settle(20);
    }
    std::string BoxText()
    {
        // Reads the open message box and also closes it with OK. It differs in this from
        // data_.BoxText(), after which the box is still there to be answered. With no box open it
        // returns an empty string.
        auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
        auto *text = box ? box->GetControlAs<CDlgTextPane>(kMessageBoxTextId) : nullptr;
        // Copied into a string before the box is ended, since the pane that holds the text goes
        // with the box.
        const std::string out = text ? text->FullText() : "";
        if (box)
            box->EndDialog(IDOK);
        Settle(20);
        return out;
    }
    // The dialog is looked up among the root's windows at each call. A null result is how the
    // tests see that the view closed it, so a pointer kept from before should not be used for
    // that.
    CPGNFileDlg *FileDialog()
    {
        for (CPane *pane : data_.h.Root()->TopLevel())
            if (auto *dialog = dynamic_cast<CPGNFileDlg *>(pane))
                return dialog;
        return nullptr;
    }
    // The same search for a window of whatever type is asked for; the first match is returned, or
    // null.
    template <class T> T *TopLevel()
    {
        for (CPane *pane : data_.h.Root()->TopLevel())
            if (auto *found = dynamic_cast<T *>(pane))
                return found;
        return nullptr;
    }
    // Gives the key of the file in the dialog's listing, or -1 when it is not listed. A key is not
    // the place of the row on the screen: ClickRow has to turn it into one.
    int RowOf(CPGNFileDlg *dialog, const std::string &name)
    {
        for (int key = 0; key < dialog->Listing().RowCount(); ++key)
            if (dialog->Listing().RowOf(key)->name == name)
                return key;
        return -1;
    }
    // A command that replaces the game: its question, asked when moves or
    // a position set up would be lost, answered Yes as the player who
    // chose it answers it.
    void Replace(int command)
    {
        view_->OnMenuCommand(command);
        // Lets the question come up before it is looked for.
        data_.h.Pump();
        const std::string text = data_.BoxText();
        // Just these two questions are answered. With any other box, the box stays open for the
        // test to find, and with none the command has already gone ahead.
        if (text == CDisplay::GetString(IDS_VIEW_DISCARDQUESTION) ||
            text == CDisplay::GetString(IDS_VIEW_DISCARDPOSITIONQUESTION))
            if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane())) {
                // The answer is what lets the command go on, so it is pumped once more before the
                // caller looks for the dialog or the new game.
                box->EndDialog(IDYES);
                data_.h.Pump();
            }
    }
    // A pane clicked in its middle, the pointer moved there first.
    void ClickOn(CPane *pane)
    {
        // For any pane of the root, where Press is for a control named by its number in a dialog.
        // Tests wrap the call in ASSERT_NO_FATAL_FAILURE, since a failure here ends just this
        // helper.
        ASSERT_NE(pane, nullptr);
        const int x = pane->X() + pane->Width() / 2, y = pane->Y() + pane->Height() / 2;
        data_.h.MouseMove(x, y);
        data_.h.Click(x, y);
        Settle(30);
    }
    // A row of the file dialog's list clicked in its middle, the pointer
    // moved there first.
    void ClickRow(CPGNFileDlg *dialog, const std::string &name)
    {
        CListControl *list = dialog->List();
        // The key is turned into the row's place in the shown order, then counted from the first
        // row in sight. If the list is scrolled by 3 and the row is the sixth (index 5), the
        // result is 2. A negative result means that the row is scrolled off the top.
        const int at = list->FindRowIndex(RowOf(dialog, name)) - list->TopRow();
        ASSERT_GE(at, 0) << name;
        const int x = list->X() + list->Width() / 2;
        // The middle of the row: with a top margin of 4 and rows 20 high, the row at 2 is clicked
        // 4 + 2 * 20 + 10 = 54 pixels below the top of the list.
        const int y = list->Y() + list->TopMargin() + at * list->RowHeight() + list->RowHeight() / 2;
        data_.h.MouseMove(x, y);
        data_.h.Click(x, y);
        Settle(30);
    }
    // A command of the bar's menu chosen as the player chooses it: its
    // submenu's button clicked, then the command once it has slid out.
    void ChooseFromMenu(int command)
    {
        CButtonMenu *menu = view_->Menu();
        ASSERT_NE(menu, nullptr);
        const std::vector<CButtonMenu *> &submenus = menu->Submenus();
        // Finds the submenu that holds the command. Its place n also gives the button that opens
        // it, because the buttons are numbered from kFirstSubmenuItemId in the order of the
        // submenus; the two orders have to stay the same.
        size_t n = 0;
        while (n < submenus.size() && !submenus[n]->FindItem(command))
            ++n;
        ASSERT_LT(n, submenus.size()) << command;
        ASSERT_NO_FATAL_FAILURE(ClickOn(menu->FindItem(kFirstSubmenuItemId + int(n))));
        // Time for the submenu to slide out. Before that the item may not be visible, which the
        // check below would report.
        Settle(500);
        CButton *item = submenus[n]->FindItem(command);
        ASSERT_TRUE(item && item->IsVisible()) << command;
        ASSERT_NO_FATAL_FAILURE(ClickOn(item));
    }
    // Opens a file of the list by sending the dialog the list's own double-click command, without
    // the mouse. ClickRow is the helper for tests that need the real click.
    void DoubleClickFile(const std::string &name)
    {
        CPGNFileDlg *dialog = FileDialog();
        ASSERT_NE(dialog, nullptr);
        const int key = RowOf(dialog, name);
        ASSERT_GE(key, 0) << name;
        dialog->ReceiveEvent({UM_COMMAND, CPGNFileDlg::kListId, MakeListCommand(key, 1, kListDoubleClick)});
        Settle(30);
    }
    // The moves of the model's current line as short texts, one for each ply from 1 on. Two games
    // are compared by comparing these lists, and the texts match the form that pgn-extract writes
    // with -Wuci.
    std::vector<std::string> Moves(CChessModel &model)
    {
        std::vector<std::string> out;
        for (int ply = 1; ply <= model.GetMoveCount(); ++ply) {
            HistoryMoveClass move;
            model.GetMove(move, ply);
            // A move that gives no text is kept as an empty string, so the list stays as long as
            // the move count and a later move can't slip into its place.
            const char *text = ChessNotateClass::ConvMoveToSimpleString(&move);
            out.push_back(text ? text : "");
        }
        return out;
    }
    // The game saved through the dialog as folder/name.pgn.
    void SaveAs(const std::string &name)
    {
        // Goes through the dialog and not straight to the file, so the view learns that the game
        // is saved. Questions about lost moves depend on that.
        view_->OnMenuCommand(CSinglePlayerMenu::kSaveGame);
        CPGNFileDlg *dialog = FileDialog();
        ASSERT_NE(dialog, nullptr);
        auto *field = dialog->GetControlAs<CEditPane>(CPGNFileDlg::kNameId);
        ASSERT_NE(field, nullptr);
        // The letters go to whatever has the focus, so the name field is given it first. The
        // extension is added by the program: the tests type "opening" and then find opening.pgn.
        data_.h.Root()->SetFocus(field);
        for (char c : name)
            data_.h.Char(c);
        Press(dialog, IDOK);
        ASSERT_EQ(FileDialog(), nullptr) << "saved: the view closed the dialog";
    }
    std::string StatusLine(int n)
    {
        // A missing panel, line or text element gives an empty string, so a test that expects
        // words fails with a readable difference instead of following a null pointer.
        CTextPane *pane = view_->SidePanel() ? view_->SidePanel()->StatusLine(n) : nullptr;
        return pane && pane->TextElement() ? pane->TextElement()->Text() : std::string();
    }
    // Two moves of the person and the engine's replies.
    void PlayOpening()
    {
        // Each reply is waited for before the next drag, as the person can't move on the engine's
        // turn. The result is 4 plies with White, the person, to move. A failed wait leaves this
        // function alone, hence the ASSERT_NO_FATAL_FAILURE at some of the calls.
        Drag("e2", "e4");
        ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2; }));
        Drag("g1", "f3");
        ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 4; }));
    }

    // Declared first, so it is built before the constructor's body uses its folders and destroyed
    // after everything else here.
    GameData data_;
    // Where the dialogs of a test open, and where it puts and looks for its game files.
    fs::path folder_;
    std::string log_;
    // Both panes are owned by the fixture through plain pointers and deleted in its destructor.
    CRecordingPane *parent_ = nullptr;
    CSinglePlayerGameView *view_ = nullptr;
};

// pgn-extract, the standard PGN tool, as a second reader.
std::string PgnExtract()
{
    // The two usual places on a Debian-like system, tried in order. An empty result means that the
    // tool is not installed, and the caller makes that a failure instead of leaving the check out.
    for (const char *path : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"})
        if (fs::exists(path))
            return path;
    return "";
}

} // namespace

// Follows one position from an empty board through two refusals to a game. It shows that the
// palette works on a model of its own, and that accepting it brings back the windows and starts a
// fresh engine told of the position.
TEST_F(SinglePlayerPositionsTest, APositionComposedWithThePaletteIsPlayedFromTheEngineOn)
{
    // Kept to show at the end that the position is played by another process than the one that had
    // the game before.
    const int enginePid = EnginePid();
    ASSERT_GT(enginePid, 0);
    view_->OnMenuCommand(CSinglePlayerMenu::kSetUpPosition);
    CSetupControl *setup = view_->SetupControl();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(view_->EngineControl(), nullptr) << "no engine while the position is made";
    EXPECT_TRUE(view_->PlayerPanel1()->IsLockedHidden());
    EXPECT_TRUE(view_->MoveList()->IsLockedHidden());
    EXPECT_TRUE(view_->Menu()->IsLockedHidden());
    for (int shown : {int(CSetupControl::kCancel), int(CSetupControl::kStartPosition), int(CSetupControl::kSideToMove)})
        EXPECT_TRUE(setup->GetControl(shown)->IsVisible()) << shown;
    // The board shows the palette's own model, so whatever is put on it leaves the game untouched
    // until the position is accepted.
    EXPECT_EQ(Board()->ShownModel(), &setup->Model());

    Press(setup, CSetupControl::kClear);
    EXPECT_EQ(Board()->BoardSprites().size(), 0u);
    // A piece button chooses what the next click on the board puts down.
    Press(setup, CSetupControl::GetPieceButtonId(chess::kKing, chess::kWhite));
    ClickSquare("e1");
    Press(setup, CSetupControl::kAccept);
    // BoxText also closes the message, without which the palette would not get the clicks that
    // follow.
    EXPECT_EQ(BoxText(), CDisplay::GetString(IDS_VIEW_UNPLAYABLE)) << "one king is no game";
    ASSERT_EQ(view_->SetupControl(), setup) << "the palette stays";

    Press(setup, CSetupControl::GetPieceButtonId(chess::kKing, chess::kBlack));
    ClickSquare("e8");
    Press(setup, CSetupControl::kAccept);
    EXPECT_EQ(BoxText(), CDisplay::GetString(IDS_SETUP_NOMATINGMATERIAL)) << "two kings: neither side can mate";
    ASSERT_EQ(view_->SetupControl(), setup) << "the palette stays";
    Press(setup, CSetupControl::GetPieceButtonId(chess::kRook, chess::kWhite));
    ClickSquare("b1");
    // With the hand chosen a press on the board picks up a piece that is there, so the rook can be
    // dragged. With the rook button still chosen the same press would be a placing.
    Press(setup, CSetupControl::kHand);
    Drag("b1", "a1");
    // Two kings and one rook: the drag moved the rook and did not make a second one.
    EXPECT_EQ(Board()->BoardSprites().size(), 3u);
    Press(setup, CSetupControl::kAccept);

    EXPECT_EQ(view_->SetupControl(), nullptr);
    EXPECT_EQ(Board()->ShownModel(), &view_->Model());
    EXPECT_FALSE(view_->PlayerPanel1()->IsLockedHidden()) << "the windows are back";
    EXPECT_TRUE(view_->PlayerPanel1()->IsVisible());
    EXPECT_FALSE(view_->Menu()->IsLockedHidden());
    char fen[ChessNotateClass::kForsytheSize];
    ChessNotateClass::GenerateForsytheString(view_->Model().GetBoard(), fen);
    // The first 26 characters hold the placement, the side to move, the castling right and the en
    // passant field; the move counters after them are left out. The Q is there because the king
    // stands on e1 and the rook was dragged to a1, their home squares.
    EXPECT_EQ(std::string(fen).substr(0, 26), "4k3/8/8/8/8/8/8/R3K3 w Q -") << fen;
    EXPECT_EQ(view_->Model().NonDefaultStartingPosition(), 1);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 2; })) << "a new engine for the new position";
    EXPECT_NE(EnginePid(), enginePid);
    bool setboard = false;
    // Looks for a line that starts with this text: rfind from position 0 can match nowhere else.
    // The rest of the line is left open.
    for (const std::string &line : EngineLines())
        setboard = setboard || line.rfind("setboard 4k3/8/8/8/8/8/8/R3K3 w", 0) == 0;
    EXPECT_TRUE(setboard);
    // The rook runs up the open a-file. The count is read straight after the drag, without waiting
    // for the engine, so it is the person's one move.
    Drag("a1", "a7");
    EXPECT_EQ(view_->Model().GetMoveCount(), 1) << "the position is played";
}

// Opening the palette takes the engine away, pauses the clock and hides windows. The test shows
// that all three are put back, and that a view left in that state does not save it.
TEST_F(SinglePlayerPositionsTest, CancellingTheSetUpKeepsTheGame)
{
    PlayOpening();
    view_->OnMenuCommand(CSinglePlayerMenu::kSetUpPosition);
    CSetupControl *setup = view_->SetupControl();
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(view_->Model().IsPaused()) << "the clock waits while the position is made";
    // Clearing empties the palette's board. The 32 sprites found after Cancel are the game's own,
    // in which nothing was taken.
    Press(setup, CSetupControl::kClear);
    Press(setup, CSetupControl::kCancel);
    EXPECT_EQ(view_->SetupControl(), nullptr);
    EXPECT_EQ(view_->Model().GetMoveCount(), 4);
    EXPECT_EQ(Board()->BoardSprites().size(), 32u);
    // The palette went without an engine: the clock goes on once the new
    // one is set up, as after any engine's start.
    EXPECT_TRUE(WaitFor([&] { return view_->EngineGame().IsSetUp(); }));
    EXPECT_FALSE(view_->Model().IsPaused()) << "the clock goes on";

    // Leaving the view while a position is made keeps the windows shown
    // next time.
    view_->OnMenuCommand(CSinglePlayerMenu::kSetUpPosition);
    ASSERT_TRUE(view_->PlayerPanel1()->IsLockedHidden());
    // Deleting the view makes it write its window settings, which the loop below reads. view_ is
    // set to null at once so that the destructor does not delete it again.
    delete view_;
    view_ = nullptr;
    for (const char *key : {"player1", "player2", "movelist"}) {
        const std::string saved = data_.User()->GetString("SinglePlayerGameView", key, "");
        // The last field of a window's entry says whether it is shown. It has to be 1 although the
        // palette had the window hidden at that moment.
        EXPECT_EQ(saved.substr(saved.size() - 2), ",1") << key << " " << saved;
    }
}

// One saved game is read three ways: by the chess library, by an outside tool and by the view
// itself through its dialog. The list of moves played is the measure for all three.
TEST_F(SinglePlayerPositionsTest, SavedGamesLoadBackAndAreReadByAStandardReader)
{
    PlayOpening();
    view_->OnMenuCommand(CSinglePlayerMenu::kSaveGame);
    CPGNFileDlg *dialog = FileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Folder(), folder_.string()) << "the folder of the last file";
    auto *name = dialog->GetControlAs<CEditPane>(CPGNFileDlg::kNameId);
    ASSERT_NE(name, nullptr);
    data_.h.Root()->SetFocus(name);
    for (char c : std::string("opening"))
        data_.h.Char(c);
    Press(dialog, IDOK);
    EXPECT_EQ(FileDialog(), nullptr) << "saved: the view closed the dialog";
    const fs::path file = folder_ / "opening.pgn";
    ASSERT_TRUE(fs::exists(file));
    // Saving makes this the last file, which is also what the next dialog takes its folder from.
    EXPECT_EQ(std::string(data_.User()->GetString("App", "LastFile", "")), file.string());

    // The chess library reads it back...
    CChessModel back;
    PGNHeaderClass header;
    // LoadPGNGame returns 0 when it has read the game, the opposite of SavePGNGame, for which a
    // test below expects 1.
    ASSERT_EQ(LoadPGNGame(data_.Display()->FileSet(), file.string().c_str(), back, header, 0, 1), 0);
    const std::vector<std::string> played = Moves(view_->Model());
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(Moves(back), played);
    // ...and so does pgn-extract, with the same moves.
    const std::string tool = PgnExtract();
    ASSERT_FALSE(tool.empty()) << "pgn-extract is installed by scripts/install-deps.sh";
    const fs::path out = folder_ / "extracted.txt";
    // The tool is told to be quiet, to write moves as from and to squares, and to leave out
    // numbers, tags and comments, so that its output can be searched for the plain list of moves.
    // The quotes keep paths with spaces whole.
    const std::string command =
        tool + " -s -Wuci --nomovenumbers --notags --nocomments -o '" + out.string() + "' '" + file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::string moves((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The four moves have to stand together and in order. A search is used and not an equality,
    // since the tool may write more around them, such as the result.
    EXPECT_NE(moves.find(played[0] + " " + played[1] + " " + played[2] + " " + played[3]), std::string::npos) << moves;

    // A new game, then the saved one loaded back through the dialog.
    Replace(CSinglePlayerMenu::kNewGame);
    Settle(50);
    ASSERT_EQ(view_->Model().GetMoveCount(), 0);
    Replace(CSinglePlayerMenu::kLoadGame);
    DoubleClickFile("opening.pgn");
    EXPECT_EQ(FileDialog(), nullptr);
    EXPECT_EQ(Moves(view_->Model()), played);
    EXPECT_EQ(view_->Model().GetMoveCurrent(), 0) << "a loaded game opens at its start";
    EXPECT_EQ(view_->Header().white.name, "Player");
    EXPECT_EQ(view_->Header().black.name, "Grandmaster");
    EXPECT_EQ(view_->Header().black.isComputer, 1) << "the computer player is taken from the list";
    EXPECT_EQ(view_->Header().white.avatar, "Avatar11");
    // A row of the list holds White's move and Black's, so 4 plies make 2 rows.
    EXPECT_EQ(view_->MoveList()->List()->RowCount(), 2);
}

// A load replaces the game when it has succeeded and not before. Three ways of not succeeding are
// tried in turn on the same game, and after each the same checks are made.
TEST_F(SinglePlayerPositionsTest, CancelledAndFailedLoadsLeaveTheGameItsEngineAndItsClock)
{
    PlayOpening();
    std::ofstream(folder_ / "bad.pgn") << "[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 2. Ke3 *\n";
    std::ofstream(folder_ / "two.pgn") << "[White \"A\"]\n\n1. d4 *\n\n[White \"B\"]\n\n1. c4 Kh4 *\n\n";
    const int pid = EnginePid();
    ASSERT_GT(pid, 0);
    const std::vector<std::string> before = Moves(view_->Model());

    // Uses EXPECT so that every check is reported, with the way the load ended. The process number
    // is what shows that the engine was kept and not replaced by one brought to the same position.
    auto expectUntouched = [&](const char *how) {
        EXPECT_EQ(Moves(view_->Model()), before) << how;
        EXPECT_EQ(view_->Model().GetMoveCurrent(), 4) << how;
        EXPECT_EQ(EnginePid(), pid) << how << ": the same engine";
        EXPECT_FALSE(view_->Model().IsPaused()) << how << ": the clock runs again";
        EXPECT_EQ(view_->Header().black.name, "Grandmaster") << how;
    };

    // The question about lost moves is answered Yes here, yet the game has to survive: the answer
    // opens the dialog and gives nothing up by itself.
    Replace(CSinglePlayerMenu::kLoadGame);
    ASSERT_NE(FileDialog(), nullptr);
    EXPECT_TRUE(view_->Model().IsPaused()) << "the clock waits while the dialog is open";
    // 27 is the Escape character, sent to the dialog directly. The test after this one sends it
    // through the root, where the focus decides who gets it.
    FileDialog()->ReceiveEvent({WM_CHAR, 27, 0});
    Settle(30);
    EXPECT_EQ(FileDialog(), nullptr);
    expectUntouched("Escape");

    Replace(CSinglePlayerMenu::kLoadGame);
    DoubleClickFile("bad.pgn");
    EXPECT_EQ(BoxText(), "Error loading game at line 4");
    Settle(30);
    EXPECT_EQ(FileDialog(), nullptr);
    expectUntouched("a game that fails to read");

    Replace(CSinglePlayerMenu::kLoadGame);
    DoubleClickFile("two.pgn");
    auto *list = TopLevel<CPGNGameDlg>();
    ASSERT_NE(list, nullptr);
    // Row 1 is the second game of the file, the one that can't be read.
    list->Table()->Body()->SelectRow(1, 0, kListClick);
    Settle(10);
    list->ReceiveEvent({UM_COMMAND, CPGNGameDlg::kLoadId, 1});
    Settle(30);
    EXPECT_EQ(BoxText(), "Error loading game at line 7");
    Settle(30);
    EXPECT_EQ(FileDialog(), nullptr);
    expectUntouched("a game of the list that fails to read");

    // The game goes on with the same engine.
    Drag("b1", "c3");
    EXPECT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 6; }));
    EXPECT_EQ(EnginePid(), pid);
}

// The folder of the last file is gone: Load and Save, chosen from the menu
// with the mouse, list the saved games and say why in a box over the
// dialog, which has the mouse and the keys until it is answered. Then the
// dialog has them (a click enters a folder of its list, Escape or a letter
// reaches it), and once the dialog is closed the keys are the game's again.
// The game stands under Load and goes on under Save, as with the folder
// there. A file that fails to read is told as the dialog closes: once that
// box is answered, the keys are the game's too.
TEST_F(SinglePlayerPositionsTest, AGoneFolderOrABadFileIsToldInFrontAndTheKeysComeBackOnceAnswered)
{
    PlayOpening();
    // The setting for the last file still names this folder, so each dialog opened below meets a
    // folder that is no longer there.
    fs::remove_all(folder_);
    CRootPane *root = data_.h.Root();
    // What the dialog should fall back to: the saved games under the working directory.
    const fs::path saved = fs::current_path() / "Saved Games";
    // True when the pane with the focus is the window or lies inside it, found by going up through
    // the parents. The focus is normally on a control, so comparing it with the window alone would
    // miss it.
    auto holds = [&](CPane *window) {
        for (CPane *pane = root->FocusPane(); pane; pane = pane->Parent())
            if (pane == window)
                return true;
        return false;
    };
    // A function and not a stored pointer, as boxes come and go during the test and each look must
    // find the one open now.
    auto box = [&] { return dynamic_cast<CMessageBox *>(root->MessageBoxPane()); };
    // With no box it returns words that no message uses, so a comparison fails and says why.
    auto boxText = [&] {
        auto *text = box() ? box()->GetControlAs<CDlgTextPane>(kMessageBoxTextId) : nullptr;
        return text ? text->FullText() : std::string("(no box)");
    };
    const struct {
        const char *name;
        int command;
        // True for Load, which pauses the game while its dialog is open; under Save the clock goes
        // on.
        bool held; // the game stands under the dialog
    } rows[] = {
        {"Load", CSinglePlayerMenu::kLoadGame, true},
        {"Save", CSinglePlayerMenu::kSaveGame, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(row.command));
        // Expected for Load, which would replace the moves played. Save replaces nothing and goes
        // straight to its dialog.
        if (boxText() == CDisplay::GetString(IDS_VIEW_DISCARDQUESTION)) {
            ASSERT_NO_FATAL_FAILURE(ClickOn(box()->GetControl(IDYES))) << "the moves would be lost: Yes";
        }
        CPGNFileDlg *dialog = FileDialog();
        ASSERT_NE(dialog, nullptr);
        // The dialog is already filled from the other folder while the message is still open over
        // it.
        EXPECT_EQ(dialog->Folder(), saved.string()) << "the saved games are listed";
        ASSERT_EQ(boxText(), CDisplay::GetString(IDS_FILE_FOLDERGONE));
        CPane *ok = box()->GetControl(IDOK);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(root->WindowStack().front(), box()) << "the box is the front window";
        // Asks the root which pane a click at the middle of OK would reach. Being first in the
        // window stack is not enough if another pane still covers the button.
        EXPECT_EQ(root->FindPaneAt(ok->X() + ok->Width() / 2, ok->Y() + ok->Height() / 2, nullptr), ok)
            << "its OK is drawn over the dialog";
        EXPECT_EQ(root->ModalPane(), box());
        EXPECT_TRUE(holds(box())) << "the keys are the box's";

        // A real click and not EndDialog, since the point is that the mouse reaches the box and
        // that the dialog gets mouse and keys back afterwards.
        ASSERT_NO_FATAL_FAILURE(ClickOn(ok));
        ASSERT_EQ(box(), nullptr) << "a click on OK answered the box";
        ASSERT_EQ(FileDialog(), dialog) << "the dialog stays";
        EXPECT_TRUE(holds(dialog)) << "the keys are the dialog's";
        // The comparison with 0 turns the number into a bool that can be compared with the table.
        EXPECT_EQ(view_->Model().IsPaused() != 0, row.held);
        // The mouse reaches the list: ".." enters the folder above.
        ASSERT_NO_FATAL_FAILURE(ClickRow(dialog, ".."));
        EXPECT_EQ(dialog->Folder(), saved.parent_path().string()) << "the click on \"..\" entered the folder above";
        // The two rows leave the dialog in different ways, which covers Escape for Load and typing
        // followed by Cancel for Save. Neither touches the game or the last file's setting, so the
        // second row starts as the first did.
        if (row.command == CSinglePlayerMenu::kLoadGame) {
            data_.h.Char(27);
            Settle(30);
            EXPECT_EQ(FileDialog(), nullptr) << "Escape closed the dialog";
        } else {
            // No focus is set here on purpose: the letter has to find its way to the name field by
            // the focus the dialog was given back.
            data_.h.Char('x');
            Settle(30);
            auto *name = dialog->GetControlAs<CEditPane>(CPGNFileDlg::kNameId);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(std::string(name->GetText()), "x") << "a letter typed went into the name";
            ASSERT_NO_FATAL_FAILURE(ClickOn(dialog->GetControl(IDCANCEL)));
            EXPECT_EQ(FileDialog(), nullptr) << "Cancel closed the dialog";
        }
        // A dialog still open would take the Escape meant for the game, and the checks below would
        // say nothing useful.
        if (FileDialog())
            return;
        EXPECT_FALSE(view_->Model().IsPaused()) << "the game goes on";
        // The keys are the game's again: Escape asks to leave it.
        data_.h.Char(27);
        Settle(30);
        EXPECT_EQ(boxText(), CDisplay::GetString(IDS_VIEW_EXITDISCARDQUESTION)) << "Escape reached the game";
        if (box()) {
            // Answered No, so that the view stays and the next row has a game to work with.
            ASSERT_NO_FATAL_FAILURE(ClickOn(box()->GetControl(IDNO)));
        }
        EXPECT_EQ(box(), nullptr);
        EXPECT_EQ(view_->Model().GetMoveCount(), 4) << "the game as it was";
    }

    SCOPED_TRACE("a file that fails to read");
    // The folder is made again and named as the last file's, so this time the dialog opens in it
    // without a message.
    fs::create_directories(folder_);
    std::ofstream(folder_ / "bad.pgn") << "[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 2. Ke3 *\n";
    data_.User()->SetValue("App", "LastFile", (folder_ / "bad.pgn").string().c_str());
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(CSinglePlayerMenu::kLoadGame));
    if (boxText() == CDisplay::GetString(IDS_VIEW_DISCARDQUESTION)) {
        ASSERT_NO_FATAL_FAILURE(ClickOn(box()->GetControl(IDYES)));
    }
    CPGNFileDlg *dialog = FileDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(box(), nullptr) << boxText();
    ASSERT_NO_FATAL_FAILURE(ClickRow(dialog, "bad.pgn"));
    // The click has selected the row and Enter opens it, so the whole way is taken with mouse and
    // keys.
    data_.h.Char('\r');
    Settle(30);
    EXPECT_EQ(FileDialog(), nullptr) << "nothing read: the view closed the dialog";
    // The dialog is already closed when this message appears, so answering it has to give the
    // focus to the game itself and not to a dialog.
    ASSERT_EQ(boxText(), "Error loading game at line 4");
    ASSERT_NO_FATAL_FAILURE(ClickOn(box()->GetControl(IDOK)));
    ASSERT_EQ(box(), nullptr);
    data_.h.Char(27);
    Settle(30);
    EXPECT_EQ(boxText(), CDisplay::GetString(IDS_VIEW_EXITDISCARDQUESTION)) << "Escape reached the game";
    if (box()) {
        ASSERT_NO_FATAL_FAILURE(ClickOn(box()->GetControl(IDNO)));
    }
    EXPECT_EQ(view_->Model().GetMoveCount(), 4) << "the game as it was";
}

// Loads one of the shipped games over a game in progress, then checks what the view takes from it:
// players, moves, no clock, and the story on the annotation page.
TEST_F(SinglePlayerPositionsTest, AFamousGameOpensAtItsStartWithItsStory)
{
    PlayOpening();
    Replace(CSinglePlayerMenu::kFamousGames);
    auto *list = TopLevel<CPGNGameDlg>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Id(), CTacticalView::kHistoricalGameId);
    CListControl *body = list->Table()->Body();
    ASSERT_GE(body->RowCount(), 8);
    body->SelectRow(1, 0, kListClick);
    Settle(10);
    list->ReceiveEvent({UM_COMMAND, CPGNGameDlg::kLoadId, 1});
    Settle(30);
    EXPECT_EQ(TopLevel<CPGNGameDlg>(), nullptr);
    EXPECT_EQ(view_->Header().white.name, "Adolf Anderssen");
    EXPECT_EQ(view_->Header().black.name, "Lionel Kieseritzky");
    // 45 plies are 22 full moves and White's 23rd, the mate. A loaded game stands at ply 0 until
    // it is gone through.
    EXPECT_EQ(view_->Model().GetMoveCount(), 45);
    EXPECT_EQ(view_->Model().GetMoveCurrent(), 0);
    EXPECT_EQ(view_->Header().white.timeControlKind, TimeNone);
    EXPECT_FALSE(view_->PlayerPanel1()->ClockShown());
    ASSERT_NE(view_->MoveInfo(), nullptr);
    // The page in front must be the annotation page, so the story is seen without choosing a tab.
    EXPECT_EQ(view_->MoveInfo()->Page(view_->MoveInfo()->CurrentTab())->Id(), CTacticalView::kAnnotationPageId);
    auto *story = view_->MoveInfoWindow().AnnotationPage()->GetControlAs<CEditPane>(CAnnotationDlg::kTextId);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->GetText().rfind("The Immortal Game", 0), 0u) << story->GetText();
    view_->OnMoveListCommand(3); // to the end
    EXPECT_EQ(view_->Model().GetMoveCurrent(), 45);
    // Row 1 and column 4 are e7: the row is counted from the eighth rank.
    EXPECT_EQ(view_->Model().GetBoard().GetPiece(1, 4), chess::kBishop) << "the mate: Be7";
}

// A famous game's players are that game's: neither showing it, nor swapping
// its sides, nor the new-game dialog after it writes them to the player's
// own set-up, and the next game is the player's again.
TEST_F(SinglePlayerPositionsTest, AFamousGamesPlayersNeverBecomeThePlayersOwnSetUp)
{
    // The names and settings from before the famous game are kept, and the checks below compare
    // with them, so the test does not depend on what the defaults are.
    const std::string ownWhite = view_->Header().white.name;
    const std::string ownBlack = view_->Header().black.name;
    const std::string savedWhite = data_.User()->GetString("SinglePlayerGameView", "WhitePlayer", "");
    const std::string savedBlack = data_.User()->GetString("SinglePlayerGameView", "BlackPlayer", "");
    ASSERT_NO_FATAL_FAILURE(PlayFamousGame(1));
    ASSERT_EQ(view_->Header().white.name, "Adolf Anderssen");
    view_->OnMenuCommand(CSinglePlayerMenu::kSwitchSides); // swap sides
    Settle(10);
    for (const char *stage : {"shown", "swapped"}) {
        EXPECT_EQ(view_->GameSetup().whiteName, ownWhite) << stage;
        // Swapping puts White's famous player on Black's side, so this is the place where his name
        // could get into the player's set-up.
        EXPECT_NE(view_->GameSetup().blackName, "Adolf Anderssen") << stage;
        EXPECT_EQ(std::string(data_.User()->GetString("SinglePlayerGameView", "WhitePlayer", "")), savedWhite) << stage;
        EXPECT_EQ(std::string(data_.User()->GetString("SinglePlayerGameView", "BlackPlayer", "")), savedBlack) << stage;
    }

    // Sent without Replace: a loaded game that nobody has played on has nothing to lose, so the
    // dialog has to open at once. A question here would leave Game() null and be reported.
    view_->OnMenuCommand(CSinglePlayerMenu::kNewGameDialog);
    ASSERT_NE(view_->Dialogs().Game(), nullptr);
    Press(view_->Dialogs().Game(), IDOK);
    EXPECT_EQ(view_->Model().GetMoveCount(), 0) << "a new game";
    EXPECT_EQ(view_->Header().white.name, ownWhite);
    EXPECT_EQ(view_->Header().black.name, ownBlack);
    EXPECT_FALSE(view_->IsGameLoaded());
}

// The options are taken over when the dialog is ended with OK. The test looks at what the display
// does and at what was written to the settings, first for silence and then for a theme with music.
TEST_F(SinglePlayerPositionsTest, TheOptionsSwitchSoundAndMusicAndTheLastThemeIsSilence)
{
    view_->OnMenuCommand(CSinglePlayerMenu::kOptions);
    C3DSettingsDlg *options = view_->Dialogs().Options();
    ASSERT_NE(options, nullptr);
    // A press switches the sound over. It was on, so it is expected to be off after OK.
    Press(options, C3DSettingsDlg::kSoundId);
    auto *themes = options->GetControlAs<CListControl>(C3DSettingsDlg::kThemeListId);
    // The last row of the themes stands for no music, wherever the list ends, so its number is
    // taken from the list.
    const int last = themes->RowCount() - 1;
    themes->SelectRow(last, 0, kListClick);
    Settle(10);
    Press(options, IDOK);
    EXPECT_EQ(view_->Dialogs().Options(), nullptr) << "the view deleted it";
    EXPECT_EQ(data_.Display()->IsSoundOn(), 0);
    EXPECT_EQ(data_.Display()->IsMusicOn(), 0) << "the last theme is silence";
    EXPECT_EQ(std::string(data_.User()->GetString("Settings", "Music", "")), "0");
    EXPECT_EQ(data_.User()->GetInt("Settings", "Theme", -1), last);
    EXPECT_EQ(data_.User()->GetInt("Settings", "Sound", -1), 0);

    view_->OnMenuCommand(CSinglePlayerMenu::kOptions);
    // The first dialog has been deleted, so both the dialog and its list are fetched again; the
    // old pointers must not be used.
    options = view_->Dialogs().Options();
    ASSERT_NE(options, nullptr);
    themes = options->GetControlAs<CListControl>(C3DSettingsDlg::kThemeListId);
    themes->SelectRow(1, 0, kListClick);
    Settle(10);
    Press(options, IDOK);
    // Choosing a theme with music is enough to turn the music on again; no separate switch is
    // pressed.
    EXPECT_EQ(data_.Display()->IsMusicOn(), 1);
    EXPECT_EQ(std::string(data_.User()->GetString("Settings", "Music", "")), "1");
    EXPECT_EQ(data_.User()->GetInt("Settings", "Theme", -1), 1);
}

// The book is looked up first while its file is missing, then after one has been made. Both times
// the folder must be left as it was found.
TEST_F(SinglePlayerPositionsTest, TheOpeningBookIsOnlyReadAndNamesTheOpening)
{
    const fs::path book = fs::path(data_.Display()->AppBaseDirectory()) / "book.bin";
    // The test is about not creating this file, so it can't start with one there.
    ASSERT_FALSE(fs::exists(book));
    Drag("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2; }));
    // Goes back to the first ply, which makes the view look up the opening after 1. e4 and fill
    // its page.
    view_->GotoMove(1);
    EXPECT_FALSE(fs::exists(book)) << "a missing book is not made by looking it up";
    auto *page = view_->MoveInfoWindow().OpeningBookPage()->GetControlAs<CDlgTextPane>(CTacticalView::kTextId);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->FullText().rfind(CDisplay::GetString(IDS_VIEW_OUTOFBOOK), 0), 0u) << "out of the book";

    {
        // In a block of its own, so that the book being written is closed and destroyed before the
        // view opens the file.
        OpeningBookClass made;
        ASSERT_EQ(made.Create(book.string().c_str(), 0), 1);
        // A line of the book is given as a small game, with the name of the opening in the White
        // tag and its code in the Site tag. The first names the position after 1. e4, the second
        // the one after 1. e4 e5.
        ASSERT_TRUE(made.BuildFromPGNText("[White \"King's Pawn Game\"]\n[Black \"\"]\n[Site \"B00\"]\n\n1. e4 *\n\n"
                                          "[White \"Open Game\"]\n[Black \"\"]\n[Site \"C20\"]\n\n1. e4 e5 *\n"));
        ASSERT_GE(made.WriteTree(nullptr), 0);
        made.Close();
    }
    // Taken after the book is closed, so that what is compared later is the finished file.
    const auto size = fs::file_size(book);
    const auto written = fs::last_write_time(book);
    std::string name, comment, move;
    // For ply 1 the name is that of the position reached, and the moves are those the book knows
    // from there: e5, with the name of the opening it leads to.
    view_->OpeningBook().Lookup(view_->Model(), 1, &name, &comment, &move);
    EXPECT_EQ(name, "King's Pawn Game");
    EXPECT_NE(move.find("e5"), std::string::npos) << move;
    EXPECT_NE(move.find("Open Game"), std::string::npos) << move;
    // Leaves the ply and comes back, so that the page is filled anew now that the book exists.
    view_->GotoMove(0);
    view_->GotoMove(1);
    EXPECT_EQ(page->FullText().rfind("King's Pawn Game", 0), 0u) << page->FullText();
    EXPECT_EQ(fs::file_size(book), size);
    EXPECT_EQ(fs::last_write_time(book), written) << "the book is only read";
}

// A note belongs to the ply that was shown while it was written. The test writes one by saving it
// and one by just moving on, then takes the game through a file.
TEST_F(SinglePlayerPositionsTest, AnAnnotationIsKeptWithItsMoveThroughASaveAndALoad)
{
    PlayOpening();
    // Ply 3 is White's second move, the knight's.
    view_->GotoMove(3);
    view_->OnAnnotationCommand(CAnnotationDlg::kEditId);
    auto *edit = view_->MoveInfoWindow().AnnotationPage()->GetControlAs<CEditPane>(CAnnotationDlg::kTextId);
    ASSERT_NE(edit, nullptr);
    edit->SetText("The knight comes out first.");
    view_->OnAnnotationCommand(CAnnotationDlg::kSaveId);
    HistoryMoveClass move;
    ASSERT_TRUE(view_->Model().GetMove(move, 3));
    EXPECT_STREQ(move.GetAnnotation(), "The knight comes out first.");

    // Editing, then going on without saving, keeps the text too.
    view_->GotoMove(4);
    view_->OnAnnotationCommand(CAnnotationDlg::kEditId);
    edit->SetText("Black answers.");
    // Going to another ply stores the open text first. It has to land on ply 4, where it was
    // written, and not on ply 2, where the view is going.
    view_->GotoMove(2);
    ASSERT_TRUE(view_->Model().GetMove(move, 4));
    EXPECT_STREQ(move.GetAnnotation(), "Black answers.");

    const fs::path file = folder_ / "notes.pgn";
    // Written by the library and not through the view, which therefore knows of no save. Replace
    // below answers the question if one comes.
    ASSERT_EQ(SavePGNGame(file.string().c_str(), view_->Model(), view_->Header()), 1);
    Replace(CSinglePlayerMenu::kNewGame);
    Replace(CSinglePlayerMenu::kLoadGame);
    DoubleClickFile("notes.pgn");
    view_->GotoMove(3);
    // edit is still the same pane: the annotation page is filled again for each move and not made
    // anew.
    EXPECT_EQ(edit->GetText(), "The knight comes out first.") << "the page shows the loaded move's note";
}

TEST_F(SinglePlayerPositionsTest, TheNewGameDialogsChoicesReachTheGameSetUp)
{
    PlayOpening();
    Replace(CSinglePlayerMenu::kNewGameDialog); // moves would be lost: asked first
    auto *dialog = dynamic_cast<CGameDlg *>(view_->Dialogs().Game());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(view_->Model().IsPaused()) << "the game waits";
    // The opponent is found by key, so the test does not rest on the order of the list. The place
    // found is then used as the row of the combo box, which lists the same personalities in the
    // same order.
    int pip = -1;
    for (int i = 0; i < dialog->Personalities().GetCount(); ++i)
        if (dialog->Personalities().GetAt(i)->GetKey() == "Pip")
            pip = i;
    ASSERT_GE(pip, 0);
    dialog->Combo(CGameDlg::kBlackOpponentList)->SelectRow(pip, 0, kListClick);
    // Row 2 is the kind with minutes for the whole game, as the header shows below. It is set for
    // both sides before the values, which belong to the kind chosen.
    dialog->Combo(CGameDlg::kWhiteKindList)->SelectRow(2, 0, kListClick);
    dialog->Combo(CGameDlg::kBlackKindList)->SelectRow(2, 0, kListClick);
    Settle(10);
    dialog->GetControlAs<CEditPane>(CGameDlg::kWhiteValue1)->SetText("10");
    dialog->GetControlAs<CEditPane>(CGameDlg::kBlackValue1)->SetText("3");
    Press(dialog, IDOK);
    EXPECT_EQ(view_->Dialogs().Game(), nullptr);
    EXPECT_EQ(view_->Model().GetMoveCount(), 0) << "a new game";
    EXPECT_EQ(view_->Header().black.name, "Pip");
    EXPECT_EQ(view_->Header().white.timeControlKind, TimeMinutesPerGame);
    EXPECT_EQ(view_->Header().white.timeValue1, 10);
    EXPECT_EQ(view_->Header().black.timeValue1, 3);
    EXPECT_EQ(view_->GameSetup().blackComputerName, "Pip");
    // The two values of White, then the two of Black. The second value of each stays 0, so 10 and
    // 3 minutes become "10,0,3,0".
    EXPECT_EQ(std::string(data_.User()->GetString("SinglePlayerGameView", "TCMinsPerGame", "")), "10,0,3,0");
    EXPECT_TRUE(WaitFor([&] { return Count("nopost") == 2; })) << "an engine for the new game";

    // Cancel changes nothing and lets the game go on.
    view_->OnMenuCommand(CSinglePlayerMenu::kNewGameDialog);
    // The game has no moves now, so the dialog opens without a question.
    ASSERT_NE(view_->Dialogs().Game(), nullptr);
    Press(view_->Dialogs().Game(), IDCANCEL);
    EXPECT_EQ(view_->Dialogs().Game(), nullptr);
    EXPECT_EQ(view_->Header().black.name, "Pip");
}

// New Game... offers what the player panels show: a name typed into the
// players' edit, not yet ended with its tick, is the new game's, whether
// the game had nothing to lose or was asked about first.
TEST_F(SinglePlayerPositionsTest, NewGameDotsStartsWithTheNameTypedIntoThePlayersEdit)
{
    // The two ways into the dialog: straight to it, and through a question that is answered in
    // between. The typed name has to last through both.
    const struct {
        const char *what;
        bool moves;
    } rows[] = {
        {"nothing to lose", false},
        {"moves played: asked first", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Ends what the row before left, so both rows start from a new game.
        Replace(CSinglePlayerMenu::kNewGame);
        Settle(20);
        if (row.moves) {
            ASSERT_NO_FATAL_FAILURE(PlayOpening());
        }
        view_->OnMenuCommand(CSinglePlayerMenu::kPlayers);
        Settle(20);
        CPlayerDlg *first = view_->PlayerPanel1(), *second = view_->PlayerPanel2();
        ASSERT_TRUE(first && second && first->IsEditing());
        // Either panel may be White's, so the colour is asked for and not taken from the position.
        CPlayerDlg *white = first->IsWhite() ? first : second;
        data_.h.Root()->SetFocus(white->GetControl(CPlayerDlg::kNameId));
        for (char c : std::string("Zed"))
            data_.h.Char(c);
        Settle(20);
        // Read back from the field and not taken as "Zed", because the letters may have joined a
        // name that was there. The next check makes sure that it differs from the game's current
        // name, or the test would prove nothing.
        const std::string typed = white->GetNameText();
        ASSERT_NE(typed, view_->Header().white.name) << "typed into the name";
        Replace(CSinglePlayerMenu::kNewGameDialog);
        ASSERT_NE(view_->Dialogs().Game(), nullptr);
        Press(view_->Dialogs().Game(), IDOK);
        ASSERT_EQ(view_->Dialogs().Game(), nullptr);
        // The dialog was accepted without touching its fields, so the name can have come from the
        // panel's edit alone.
        EXPECT_EQ(view_->Header().white.name, typed);
        EXPECT_FALSE(first->IsEditing() || second->IsEditing());
    }
}

// The questions over leaving the game, or putting another in its place,
// say what would be lost since the game began, was loaded or was last
// saved: nothing (the plain exit question; the others are not asked),
// its moves, or a position set up with no move played from it.
TEST_F(SinglePlayerPositionsTest, WhatLeavingTheGameWouldLoseIsWhatChangedSinceItWasLastSaved)
{
    std::ofstream(folder_ / "other.pgn") << "[White \"A\"]\n[Black \"B\"]\n\n1. d4 d5 *\n";
    // Sets up a position by changing the palette's starting one and accepting it. Being void, it
    // can use ASSERT, and its callers wrap it so that a failure ends their row. It waits for the
    // new engine, since a move played next needs it.
    auto setUp = [&](std::function<void(CSetupControl *)> change) {
        view_->OnMenuCommand(CSinglePlayerMenu::kSetUpPosition);
        CSetupControl *setup = view_->SetupControl();
        ASSERT_NE(setup, nullptr);
        change(setup);
        Press(setup, CSetupControl::kAccept);
        ASSERT_EQ(view_->SetupControl(), nullptr) << "the position was taken";
        ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().IsSetUp(); }));
    };
    // The smallest change that makes a position of its own: it stays playable, and White can still
    // begin with the usual moves.
    auto withoutPawnA7 = [&](CSetupControl *setup) {
        Press(setup, CSetupControl::kEraser);
        ClickSquare("a7");
    };
    auto blackToMove = [&](CSetupControl *setup) { Press(setup, CSetupControl::kSideToMove); };
    // Counts from the plies there are now, so it serves both after an opening and after a set-up:
    // the person's move and the reply add 2.
    auto play = [&](const char *from, const char *to) {
        const int plies = view_->Model().GetMoveCount();
        Drag(from, to);
        ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == plies + 2; }));
    };
    auto fenTag = [&](const std::string &name) {
        std::ifstream in(folder_ / (name + ".pgn"));
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find("[FEN \"");
        return at == std::string::npos ? std::string("<none>") : text.substr(at + 6, text.find('"', at + 6) - at - 6);
    };
    // A row makes a state of the game, then names the two questions expected from it. The last
    // function, if there is one, runs once the questions have been checked.
    const struct Row {
        const char *what;
        std::function<void()> make;
        int leave;   // the exit question
        int replace; // the question of the commands that replace the game; 0: not asked
        std::function<void()> after;
    } rows[] = {
        {"moves played, then saved",
         [&] {
             ASSERT_NO_FATAL_FAILURE(PlayOpening());
             ASSERT_NO_FATAL_FAILURE(SaveAs("opening"));
         },
         IDS_VIEW_EXITQUESTION, 0, nullptr},
        {"moves played, the save dialog left by Escape",
         [&] {
             ASSERT_NO_FATAL_FAILURE(PlayOpening());
             view_->OnMenuCommand(CSinglePlayerMenu::kSaveGame);
             ASSERT_NE(FileDialog(), nullptr);
             FileDialog()->ReceiveEvent({WM_CHAR, 27, 0});
             Settle(30);
             ASSERT_EQ(FileDialog(), nullptr);
         },
         IDS_VIEW_EXITDISCARDQUESTION, IDS_VIEW_DISCARDQUESTION, nullptr},
        {"saved, then a move played",
         [&] {
             // The save settles the first four plies, and the move and reply after it are what
             // would be lost.
             ASSERT_NO_FATAL_FAILURE(PlayOpening());
             ASSERT_NO_FATAL_FAILURE(SaveAs("then"));
             ASSERT_NO_FATAL_FAILURE(play("b1", "c3"));
         },
         IDS_VIEW_EXITDISCARDQUESTION, IDS_VIEW_DISCARDQUESTION, nullptr},
        {"a position set up", [&] { ASSERT_NO_FATAL_FAILURE(setUp(withoutPawnA7)); }, IDS_VIEW_EXITPOSITIONQUESTION,
         IDS_VIEW_DISCARDPOSITIONQUESTION, nullptr},
        {"a position set up, then a move played from it",
         [&] {
             // As soon as a move has been played from the position, the question is about the
             // moves and no longer about the position.
             ASSERT_NO_FATAL_FAILURE(setUp(withoutPawnA7));
             ASSERT_NO_FATAL_FAILURE(play("e2", "e4"));
         },
         IDS_VIEW_EXITDISCARDQUESTION, IDS_VIEW_DISCARDQUESTION, nullptr},
        {"a position set up, then saved",
         [&] {
             ASSERT_NO_FATAL_FAILURE(setUp(withoutPawnA7));
             ASSERT_NO_FATAL_FAILURE(SaveAs("position"));
         },
         IDS_VIEW_EXITQUESTION, 0, nullptr},
        {"a position set up, then a new game",
         [&] {
             ASSERT_NO_FATAL_FAILURE(setUp(withoutPawnA7));
             Replace(CSinglePlayerMenu::kNewGame);
             Settle(20);
         },
         IDS_VIEW_EXITQUESTION, 0, nullptr},
        {"a position set up, then a game loaded",
         [&] {
             ASSERT_NO_FATAL_FAILURE(setUp(withoutPawnA7));
             Replace(CSinglePlayerMenu::kLoadGame);
             ASSERT_NO_FATAL_FAILURE(DoubleClickFile("other.pgn"));
             ASSERT_EQ(view_->Model().GetMoveCount(), 2) << "loaded";
         },
         IDS_VIEW_EXITQUESTION, 0, nullptr},
        // The standard placement with Black to move is no standard start:
        // it is lost on leaving, and saved with its position.
        {"the start set up with Black to move", [&] { ASSERT_NO_FATAL_FAILURE(setUp(blackToMove)); },
         IDS_VIEW_EXITPOSITIONQUESTION, IDS_VIEW_DISCARDPOSITIONQUESTION,
         [&] {
             ASSERT_NO_FATAL_FAILURE(SaveAs("black"));
             EXPECT_EQ(fenTag("black"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
         }},
    };
    // The commands that put another game in the game's place; New Game
    // last, as it does so at once when nothing would be lost.
    const int replacing[] = {CSinglePlayerMenu::kNewGameDialog, CSinglePlayerMenu::kLoadGame,
                             CSinglePlayerMenu::kFamousGames,   CSinglePlayerMenu::kLessons,
                             CSinglePlayerMenu::kDrills,        CSinglePlayerMenu::kNewGame};
    // No leaves the game as it is, so the next command of the list meets the same state. It does
    // nothing when there is no box.
    auto answerNo = [&] {
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(IDNO);
        Settle(20);
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from a new game with nothing to lose; what the last row left is given up
        // here.
        Replace(CSinglePlayerMenu::kNewGame);
        Settle(20);
        ASSERT_NO_FATAL_FAILURE(row.make());
        // The side panel's command for its Exit button, sent to the view directly. This question
        // is always asked; the row says in which words.
        view_->ReceiveEvent({UM_COMMAND, CTacticalView::kSidePanelId, CTacticalView::kLeaveButton});
        EXPECT_EQ(data_.BoxText(), CDisplay::GetString(row.leave)) << "the Exit button";
        answerNo();
        for (int command : replacing) {
            SCOPED_TRACE(command);
            view_->OnMenuCommand(command);
            Settle(20);
            // data_.BoxText() is used here because the box has to stay open to be answered No. An
            // empty text is expected where the command should go ahead unasked.
            EXPECT_EQ(data_.BoxText(), row.replace ? CDisplay::GetString(row.replace) : "");
            if (data_.h.Root()->MessageBoxPane()) {
                answerNo();
                continue;
            }
            // Not asked: what the command opened is cancelled.
            if (view_->Dialogs().PgnFile())
                view_->ReceiveEvent({UM_COMMAND, CTacticalView::kPgnFileId, CPGNFileDlg::kNothingRead});
            // Each kind of dialog is told to the view as cancelled by its own number. One left
            // open would stand in the way of the next command.
            if (view_->Dialogs().HistoricalGames())
                view_->ReceiveEvent({UM_COMMAND, CTacticalView::kHistoricalGameId, 0});
            if (view_->Dialogs().Game())
                view_->ReceiveEvent({UM_COMMAND, CTacticalView::kGameDialogId, 0});
            Settle(20);
        }
        if (row.after) {
            ASSERT_NO_FATAL_FAILURE(row.after());
        }
        // A failed row can leave boxes or dialogs open that would make the rows after it fail as
        // well, so the first failure ends the test.
        if (HasFailure())
            return;
    }
}

TEST_F(SinglePlayerPositionsTest, CreditsAndTheProfileOpenFromTheMenuAndAResultIsRecorded)
{
    view_->OnMenuCommand(CSinglePlayerMenu::kCredits);
    ASSERT_NE(view_->Dialogs().Credits(), nullptr);
    Press(view_->Dialogs().Credits(), IDCANCEL);
    EXPECT_EQ(view_->Dialogs().Credits(), nullptr);

    // The profile is kept in a section that begins with the player's name, so the name has to be
    // set before the game ends.
    CChooseScreen::WritePlayerName(data_.User(), "Ann");
    Resign(); // resign
    Settle(20);
    Resign(); // a decided game is not counted twice
    Settle(20);
    // Won and lost: two calls of Resign, one loss. The second one finds the game decided and must
    // not add to the record.
    EXPECT_EQ(std::string(data_.User()->GetString("AnnSPProfile", "record", "")), "0,1");
    EXPECT_EQ(std::string(data_.User()->GetString("AnnSPProfile", "AIName", "")), "Grandmaster");
    view_->OnMenuCommand(CSinglePlayerMenu::kRecord);
    ASSERT_NE(view_->ProfileDialog(), nullptr);
    auto *lost = view_->ProfileDialog()->GetControlAs<CDlgTextPane>(CProfileDlg::kLostId);
    ASSERT_NE(lost, nullptr);
    // The dialog has to show the same number that was written to the settings.
    EXPECT_EQ(lost->FullText(), "1");
    Press(view_->ProfileDialog(), IDCANCEL);
    EXPECT_EQ(view_->ProfileDialog(), nullptr);
}

// Four games are resigned in a row and the record is read after each. It goes 0,1 for the first,
// stays there through the set-up and the loaded game, and reaches 0,2 with the last, which shows
// that counting was not simply stopped.
TEST_F(SinglePlayerPositionsTest, OnlyGamesFromTheStartPositionAreRatedAndASetUpShowsOnlyWhatWasTaken)
{
    CChooseScreen::WritePlayerName(data_.User(), "Ann");
    // The type tags make White a person and Black a program, so this is a game against the
    // computer, and its being loaded is the one reason left for not counting it.
    std::ofstream(folder_ / "saved.pgn") << "[White \"Player\"]\n[Black \"Grandmaster\"]\n[WhiteType \"human\"]\n"
                                            "[BlackType \"program\"]\n\n1. e4 e5 *\n";
    enum Begin { kStart, kSetUp, kLoaded };
    struct Case {
        const char *how;
        Begin begin;
        const char *recordAfter; // won,lost of Ann's profile once the game is resigned
    } cases[] = {
        {"a game from the start position", kStart, "0,1"},
        {"a game from a set-up position", kSetUp, "0,1"},
        {"a loaded game played on", kLoaded, "0,1"},
        {"a second game from the start position", kStart, "0,2"},
    };
    for (const Case &c : cases) {
        if (c.begin == kStart) {
            Replace(CSinglePlayerMenu::kNewGame);
            Settle(50);
        } else if (c.begin == kSetUp) {
            view_->OnMenuCommand(CSinglePlayerMenu::kSetUpPosition);
            CSetupControl *setup = view_->SetupControl();
            ASSERT_NE(setup, nullptr);
            // The palette holds its position as the palette's board kind.
            ChessBoardClass position;
            // The conversion reports through these two, so the error is checked before the
            // position is used.
            int error = 0;
            const char *at = nullptr;
            // Both rooks stand on the open a-file, so White can take one with the first move, and
            // the captured pieces can be checked after a single capture.
            ChessNotateClass::ConvertForsytheStringToBoard("r3k3/8/8/8/8/8/8/R3K3 w Q - 0 1", position, error, at);
            ASSERT_EQ(error, 0);
            position.ConvertToChessBoardKind(ExtendedChessBoard);
            setup->Position() = position;
            Press(setup, CSetupControl::kAccept);
            ASSERT_EQ(view_->SetupControl(), nullptr);
            ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().IsSetUp(); }));
            ASSERT_NE(view_->CapturedView(), nullptr);
            // Compared with a full set, 28 of the 32 pieces are missing from this position, and
            // none of them may be shown as taken.
            EXPECT_TRUE(view_->CapturedView()->Sprites().empty()) << "the pieces the set-up left out were not taken";
            Drag("a1", "a8");
            ASSERT_EQ(view_->Model().GetMoveCount(), 1);
            const auto &taken = view_->CapturedView()->Sprites();
            ASSERT_EQ(taken.size(), 1u) << "only the rook taken in this game";
            EXPECT_EQ(taken[0]->Kind(), chess::kRook);
            EXPECT_EQ(taken[0]->Colour(), chess::kBlack);
        } else {
            Replace(CSinglePlayerMenu::kLoadGame);
            DoubleClickFile("saved.pgn");
            ASSERT_EQ(view_->IsGameLoaded(), 1);
            ASSERT_EQ(view_->Header().black.isComputer, 1) << "a game against the computer";
            // A loaded game stands at its start. Two steps go through its two plies to the end,
            // where it is White's turn again.
            view_->OnMenuCommand(CSinglePlayerMenu::kForward);
            view_->OnMenuCommand(CSinglePlayerMenu::kForward);
        }
        Resign();
        ASSERT_TRUE(view_->IsDecided()) << c.how;
        BoxText(); // the end of the game is told; OK
        EXPECT_EQ(std::string(data_.User()->GetString("AnnSPProfile", "record", "")), c.recordAfter) << c.how;
    }
    // The shipped layout holds all fifteen pieces a side can lose, each
    // group on its own side of the rule and inside the window.
    CCapturedView *captured = view_->CapturedView();
    // The full starting position against one with the kings alone: 15 pieces are missing on each
    // side, so 30 sprites are expected. The boards are given to the window directly, as no game is
    // needed to fill it.
    ChessBoardClass start, bare;
    start.SetupInitialPosition();
    int error = 0;
    const char *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard("4k3/8/8/8/8/8/8/4K3 w - - 0 1", bare, error, at);
    captured->UpdateCaptured(start, bare);
    ASSERT_EQ(captured->Sprites().size(), 30u);
    const CPane *rule = captured->GetControl(CCapturedView::kDecorationId);
    const CPane *upper = captured->GetControl(CCapturedView::kUpperLabelId);
    const CPane *lower = captured->GetControl(CCapturedView::kLowerLabelId);
    ASSERT_TRUE(rule && upper && lower);
    for (const auto &sprite : captured->Sprites()) {
        // A piece belongs above the rule when it is White's and White is at the top, or Black's
        // and White is not. Comparing the two conditions covers both: a black piece with White at
        // the bottom gives false == false, so it is above.
        const bool above = (sprite->Colour() == chess::kWhite) == (captured->WhiteAtTop() != 0);
        // Each sprite must lie within the sides of the window, and in height between its own label
        // and the rule, so that no group runs over a label or into the other.
        EXPECT_GE(sprite->X(), captured->X());
        EXPECT_LE(sprite->X() + sprite->Width(), captured->X() + captured->Width());
        if (above) {
            EXPECT_GE(sprite->Y(), upper->Y() + upper->Height()) << "below the upper label";
            EXPECT_LE(sprite->Y() + sprite->Height(), rule->Y()) << "above the rule";
        } else {
            EXPECT_GE(sprite->Y(), rule->Y() + rule->Height()) << "below the rule";
            EXPECT_LE(sprite->Y() + sprite->Height(), lower->Y()) << "above the lower label";
        }
    }

    // The profile says which games count.
    view_->OnMenuCommand(CSinglePlayerMenu::kRecord);
    ASSERT_NE(view_->ProfileDialog(), nullptr);
    auto *note = view_->ProfileDialog()->GetControlAs<CDlgTextPane>(26819);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->FullText(), CDisplay::GetString(IDS_PROFILE_RATEDGAMES));
}

namespace {

// A minute each, so that a flag can fall.
class FinishedGamesTest : public SinglePlayerPositionsTest {
protected:
    // The extra keys continue the view's section, which User() leaves open. They must go through
    // the base constructor, since that is where the view reads its settings.
    FinishedGamesTest() : SinglePlayerPositionsTest(User() + "TCType=2\nTCMinsPerGame=1,0,1,0\n")
    {
        // By now the base has started its first engine, which does not know this file. A test that
        // uses EngineHasReadAll therefore begins a new game first.
        state_ = (fs::path(data_.h.ResFolder()) / "engine_state.txt").string();
        setenv("STANDIN_STATE", state_.c_str(), 1); // the engines of the next games
    }
    // Runs before the base destructor, so the setting is gone before the next fixture starts an
    // engine.
    ~FinishedGamesTest() override { unsetenv("STANDIN_STATE"); }
    // The engine has read (and logged) every line it was sent, and no fence
    // waits for its answer: whatever the game tells it is in its record.
    bool EngineHasReadAll()
    {
        // Without an engine the answer is false; a caller for whom no engine is fine has to allow
        // for it, as readAll does below.
        CEngineControl *engine = view_->EngineControl();
        std::ifstream in(state_);
        std::vector<std::string> state;
        for (std::string line; std::getline(in, line);)
            state.push_back(line);
        // The file must be complete, with seven lines or more. Its sixth line is the process
        // number, which keeps the file of an earlier engine from passing, and its seventh the
        // number of lines read, which must have caught up with the number sent.
        return engine && state.size() >= 7 && std::atoi(state[5].c_str()) == EnginePid() &&
               std::atoi(state[6].c_str()) == engine->GetWinboard()->LinesSent() && !view_->EngineGame().Settling();
    }
    std::string state_;
};

} // namespace

// A game that ended in a way its last position does not show, saved and
// loaded back, is ended at its last move as it was: gone through to the
// end it says its end, no engine plays on, the clocks stand, and saved
// again it is the same game.
TEST_F(FinishedGamesTest, AGameEndedByAgreementResignationOrTimeStaysEndedWhenReadBack)
{
    // Four ways to end a game that the board alone would not tell. Each starts after 1. e4 and the
    // reply, and the loop then puts all of them through the same save, load and play.
    struct Row {
        const char *name;
        std::function<void()> end; // after the first two moves, the person to move
        int entry;                 // the end the status line says
    } const rows[] = {
        {"a draw agreed, the engine to move",
         [&] {
             view_->OnMenuCommand(CSinglePlayerMenu::kOfferDraw);
             Drag("d2", "d4"); // the engine answers the offer before its move
             ASSERT_TRUE(WaitFor([&] { return view_->Model().GetGameStatus() == GameStatusDrawAgreed; }));
         },
         IDS_RESULT_DRAWAGREED},
        {"a resignation on the engine's turn",
         [&] {
             // The game is given up right after the move, without a wait for the reply, so that it
             // ends on the engine's turn.
             Drag("d2", "d4");
             Resign();
         },
         IDS_RESULT_WHITERESIGNS},
        {"the person's flag",
         [&] {
             // One minute is 60000 milliseconds, so 61000 takes White's clock past its end in one
             // jump. The steps after it let the view notice.
             g_now += 61000;
             Settle(500);
         },
         IDS_RESULT_WHITEOUTOFTIME},
        {"a resignation where Force Move took play up, three moves back",
         [&] {
             Drag("d2", "d4");
             ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 4; }));
             // Counts taken before and after show exactly which lines this part sent, whatever
             // earlier games left in the log.
             const int gos = Count("go");
             view_->OnMoveListCommand(MoveListEvent{kMoveListGoToPly, 1}.Pack()); // 1. e4, the engine to move
             view_->OnMenuCommand(CSinglePlayerMenu::kMoveNow);
             // The command and its answer are given here one by one and not through Resign(),
             // whose waiting would let the engine's move be read before the game is given up.
             view_->OnMenuCommand(CSinglePlayerMenu::kResign);
             auto *question = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
             ASSERT_NE(question, nullptr);
             question->EndDialog(IDYES);
             data_.h.Pump(); // before the engine's answer is read
             EXPECT_EQ(view_->Model().GetMoveCount(), 1) << "the game up to where it ended";
             EXPECT_EQ(view_->MoveList()->List()->RowCount(), 1) << "and its list";
             // Waiting until all sent lines are logged makes the next count final: a late "go"
             // would have been seen by then.
             ASSERT_TRUE(WaitFor([&] { return EngineHasReadAll(); }));
             EXPECT_EQ(Count("go"), gos + 1) << "Force Move's go, and none after the resignation";
             EXPECT_EQ(view_->Model().GetMoveCount(), 1) << "an answer that crossed it is not played";
         },
         IDS_RESULT_WHITERESIGNS},
    };
    // The engines take these from their environment, so they must be set before the loop starts
    // the engines that should follow them.
    setenv("STANDIN_DRAW", "accept", 1);
    setenv("STANDIN_DRAW_AT", "move", 1);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The row's place in the table gives each game its own file name: ended0, ended1 and so
        // on.
        const std::string name = "ended" + std::to_string(&row - rows);
        Replace(CSinglePlayerMenu::kNewGame);
        ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().IsSetUp(); }));
        Drag("e2", "e4");
        ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2; }));
        row.end();
        EXPECT_EQ(StatusLine(0), CDisplay::GetString(row.entry));
        // Also closes the message, which would otherwise stand before the save.
        BoxText(); // the end's message
        // The rows end at different lengths, down to a single ply in the last one, so the length
        // is kept for the comparison after loading.
        const int plies = view_->Model().GetMoveCount();
        SaveAs(name);
        const fs::path file = folder_ / (name + ".pgn");
        // Binary, so that the line ends are kept as they were written; the comparison below is
        // made character by character.
        std::ifstream in(file, std::ios::binary);
        const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

        Replace(CSinglePlayerMenu::kNewGame);
        Settle(50);
        Replace(CSinglePlayerMenu::kLoadGame);
        DoubleClickFile(name + ".pgn");
        ASSERT_EQ(view_->IsGameLoaded(), 1);
        ASSERT_EQ(view_->Model().GetMoveCount(), plies);
        // The engines' log holds all they were sent (none runs: the last
        // one read all before its "quit").
        auto readAll = [&] { return !view_->EngineControl() || EngineHasReadAll(); };
        // Lines still on their way from before would raise the count later and look like a game
        // played on.
        ASSERT_TRUE(WaitFor(readAll));
        const int gos = Count("go");
        view_->OnMoveListCommand(MoveListEvent{kMoveListEnd, 0}.Pack());
        const CGameTimer &clock = *view_->Model().GetGameTimer();
        // 1 asks for White's time and 0 for Black's. Both are kept before the wait and must be the
        // same after it.
        const int white = clock.GetTimeUsed(1), black = clock.GetTimeUsed(0);
        Settle(1000);
        EXPECT_EQ(StatusLine(0), CDisplay::GetString(row.entry)) << "its end, at its last move";
        ASSERT_TRUE(WaitFor(readAll));
        // A new "go" would mean that the engine was told to think in a game that is over.
        EXPECT_EQ(Count("go"), gos) << "no engine plays on";
        EXPECT_EQ(clock.GetTimeUsed(1), white) << "the clocks stand";
        EXPECT_EQ(clock.GetTimeUsed(0), black);
        for (CPlayerDlg *panel : {view_->PlayerPanel1(), view_->PlayerPanel2()}) {
            const int side = panel->IsWhite();
            // The time for this side at its number of moves, turned from milliseconds into the
            // seconds that the panel writes.
            const int shown = clock.GetDisplayTime(side, view_->Model().GetMoveCount(side)) / 1000;
            auto *text = panel->GetControlAs<CDlgTextPane>(CPlayerDlg::kClockId);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->FullText(), CGameTimer::GetTimeString(shown)) << "the panel shows the clock as it stands";
        }
        EXPECT_EQ(data_.h.Root()->MessageBoxPane(), nullptr) << "the end was said when it came, not again";
        if (row.entry == IDS_RESULT_WHITEOUTOFTIME) {
            CPlayerDlg *white = view_->PlayerPanel1()->IsWhite() ? view_->PlayerPanel1() : view_->PlayerPanel2();
            // The time that ran out has to be read back from the file as well, not just the
            // result.
            EXPECT_EQ(white->GetControlAs<CDlgTextPane>(CPlayerDlg::kClockId)->FullText(), "0:00")
                << "the clock that ran out";
        }

        // Saved again, the same game (but for the moment of saving).
        auto game = [](std::string text) {
            for (const char *tag : {"[Date ", "[Time "})
                if (size_t at = text.find(tag); at != std::string::npos)
                    text.erase(at, text.find("\r\n", at) + 2 - at);
            return text;
        };
        EXPECT_EQ(game(WritePGNGame(view_->Model(), view_->Header())), game(saved));

        // Taken back, the game is played on from the person's move before.
        view_->OnMenuCommand(CSinglePlayerMenu::kTakeback);
        // Play goes on from here and not from the end, so the end recorded for the last move no
        // longer holds.
        const int from = view_->Model().GetMoveCurrent();
        ASSERT_LT(from, plies);
        EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusInPlay) << "the position's own status";
        EXPECT_EQ(StatusLine(1), CDisplay::GetString(IDS_VIEW_GOINGTHROUGH));
        Drag("g1", "f3");
        EXPECT_EQ(view_->Model().GetMoveCurrent(), from + 1) << "the move is played";
        // The engine had been left without a game to play; it has to be brought to this position
        // and then answer once.
        EXPECT_TRUE(WaitFor([&] { return view_->Model().GetMoveCurrent() == from + 2; })) << "and answered";
        EXPECT_EQ(Count("go"), gos + 1) << "one go for the engine's move";
        EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusInPlay);
        // Two continuations from this ply: the move of the saved game and the one just played.
        // Playing on adds a line and does not erase the old one.
        EXPECT_EQ(view_->Model().GetMoveListPointer()->GetPossibleMoves(from), 2) << "the game's own line is kept";
    }
}

// Resigning while going through the moves gives up the game played: it ends
// at its last move, where play stood, not at the move shown.
TEST_F(FinishedGamesTest, AResignationWhileGoingThroughTheMovesEndsTheGameAtItsLastMove)
{
    ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().IsSetUp(); }));
    Drag("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCount() == 2; }));
    // Shows the position after 1. e4 without changing the game, which still has its 2 plies.
    view_->OnMoveListCommand(MoveListEvent{kMoveListGoToPly, 1}.Pack());
    ASSERT_EQ(StatusLine(1), CDisplay::GetString(IDS_VIEW_GOINGTHROUGH));
    Resign();
    // Resigning has brought the view back to the last ply. This differs from the row above where
    // Force Move took play up at ply 1, and the game then ended there.
    EXPECT_EQ(view_->Model().GetMoveCurrent(), 2);
    EXPECT_EQ(StatusLine(0), CDisplay::GetString(IDS_RESULT_WHITERESIGNS));
    // Away and back again, to show that the end is kept with the last ply and is not just a text
    // left on the status line.
    view_->OnMoveListCommand(MoveListEvent{kMoveListStart, 0}.Pack());
    view_->OnMoveListCommand(MoveListEvent{kMoveListEnd, 0}.Pack());
    EXPECT_EQ(StatusLine(0), CDisplay::GetString(IDS_RESULT_WHITERESIGNS)) << "its end stays where it is";
    EXPECT_NE(WritePGNGame(view_->Model(), view_->Header()).find("[Result \"0-1\"]"), std::string::npos);
}

// A famous game that ended without a mate (a resignation) is ended only at
// its last move: from an earlier one it is played on as a new line.
TEST_F(FinishedGamesTest, AFamousGameResignedIsPlayedOnFromAnEarlierMove)
{
    ASSERT_NO_FATAL_FAILURE(PlayFamousGame(4));
    ASSERT_EQ(view_->Header().white.name, "Georg Rotlewi");
    const int plies = view_->Model().GetMoveCount();
    view_->OnMoveListCommand(MoveListEvent{kMoveListEnd, 0}.Pack());
    EXPECT_EQ(StatusLine(0), CDisplay::GetString(IDS_RESULT_WHITERESIGNS));
    // Ply 7 is White's fourth move, as the odd plies are White's: (7 + 1) / 2 = 4. Black is then
    // to move.
    view_->OnMoveListCommand(MoveListEvent{kMoveListGoToPly, 7}.Pack()); // 4. c4
    EXPECT_EQ(StatusLine(0), "Akiba Rubinstein to move");
    EXPECT_EQ(StatusLine(1), CDisplay::GetString(IDS_VIEW_GOINGTHROUGH));
    Drag("b8", "d7");
    ASSERT_EQ(view_->Model().GetMoveCurrent(), 8) << "the move is played";
    // The count falls to 8 because it measures the line now being followed, which ends with the
    // move just played. The longer line is still there as the other continuation.
    EXPECT_EQ(view_->Model().GetMoveCount(), 8) << "as a new line";
    EXPECT_EQ(view_->Model().GetMoveListPointer()->GetPossibleMoves(7), 2) << "the game's own kept beside it";
    EXPECT_EQ(StatusLine(0), "Georg Rotlewi to move");
    // Chooses the first continuation at this ply, the game's own, and the count goes back to the
    // full length.
    view_->OnMoveListCommand(MoveListEvent{kMoveListVariation, 0}.Pack()); // back to the game's own line
    view_->OnMoveListCommand(MoveListEvent{kMoveListEnd, 0}.Pack());
    EXPECT_EQ(view_->Model().GetMoveCount(), plies);
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusInPlay) << "a move played lets the recorded end go";
}

// A loaded record that plays on past a repetition nobody claimed, gone back
// and played on by hand with its own next move into that repetition: the
// game ends there. The list's last-move button stays at the draw, no move
// is played after it, and the game saved is drawn and stops at that move.
TEST_F(SinglePlayerPositionsTest, ADrawPlayedBehindTheEndOfALoadedGameEndsItThere)
{
    // The knights go out and back twice, so the starting position stands on the board for the
    // third time after 4... Ng8, at ply 8. The record plays on to ply 10. Both sides are people,
    // so no engine answers the moves.
    std::ofstream(folder_ / "unclaimed.pgn")
        << "[White \"Anna\"]\n[Black \"Boris\"]\n[WhiteType \"human\"]\n[BlackType \"human\"]\n\n"
           "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. e4 e5 *\n";
    Replace(CSinglePlayerMenu::kLoadGame);
    DoubleClickFile("unclaimed.pgn");
    ASSERT_EQ(view_->IsGameLoaded(), 1);
    ASSERT_EQ(view_->Model().GetMoveCount(), 10) << "every move of the record";
    view_->OnMoveListCommand(MoveListEvent{kMoveListGoToPly, 7}.Pack()); // 4. Ng1, Boris to move
    const std::string drawn = CDisplay::GetString(IDS_RESULT_DRAWREPETITION);
    // The same move as in the record, but now played by hand, and so it is judged as a move of a
    // game: the third repetition ends it.
    Drag("f6", "g8"); // the record's own 4... Ng8
    ASSERT_EQ(view_->Model().GetMoveCurrent(), 8) << "the move is played";
    EXPECT_EQ(BoxText(), drawn);
    // Eight plies fill 4 rows; the fifth row, with the record's last two plies, is gone.
    EXPECT_EQ(view_->MoveList()->List()->RowCount(), 4) << "the list ends with the game";

    // The command for the last move is the one that could lead past the draw, if the rest of the
    // record were still in reach.
    view_->OnMoveListCommand(MoveListEvent{kMoveListEnd, 0}.Pack());
    Settle(50);
    EXPECT_EQ(view_->Model().GetMoveCurrent(), 8) << "the end stays at the draw";
    EXPECT_EQ(StatusLine(0), drawn);
    // The pawn could move in this position if the game were not over, so an unchanged ply shows
    // that it was refused for that reason.
    Drag("e2", "e4");
    EXPECT_EQ(view_->Model().GetMoveCurrent(), 8) << "no move after the end";

    SaveAs("drawn");
    std::ifstream in(folder_ / "drawn.pgn", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("[Result \"1/2-1/2\"]"), std::string::npos) << saved;
    EXPECT_NE(saved.find("4. Ng1 Ng8 1/2-1/2\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("e4"), std::string::npos) << "no move nobody played: " << saved;
}

TEST_F(SinglePlayerPositionsTest, TheStatusLineSaysMateWhenAGameIsGoneThroughAndADrawOfferAtOnce)
{
    auto line = [&](int n) {
        CTextPane *pane = view_->SidePanel() ? view_->SidePanel()->StatusLine(n) : nullptr;
        return pane && pane->TextElement() ? pane->TextElement()->Text() : std::string();
    };
    const std::string mated = CDisplay::GetString(IDS_VIEW_BLACKMATES);
    // The shortest mate, 4 plies long. The status is reached first ply by ply and later in one
    // jump, since both ways have to say the same.
    std::ofstream(folder_ / "mate.pgn") << "[White \"Ann\"]\n[Black \"Bob\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n";
    Replace(CSinglePlayerMenu::kLoadGame);
    DoubleClickFile("mate.pgn");
    ASSERT_EQ(view_->IsGameLoaded(), 1);
    ASSERT_EQ(view_->Model().GetMoveCurrent(), 0);
    for (int ply = 1; ply <= 4; ++ply)
        view_->OnMenuCommand(CSinglePlayerMenu::kForward); // forward, one move at a time
    EXPECT_EQ(line(0), mated);
    // The mated king is also in check, but the second line must stay empty when the first already
    // tells the mate.
    EXPECT_EQ(line(1), "") << "not \"Check!\"";
    view_->OnMoveListCommand(MoveListEvent{kMoveListStart, 0}.Pack());
    view_->OnMoveListCommand(MoveListEvent{kMoveListEnd, 0}.Pack());
    EXPECT_EQ(line(0), mated) << "straight to the end";

    Replace(CSinglePlayerMenu::kNewGame);
    Settle(50);
    // The offer is made to an engine that is ready for it.
    ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().IsSetUp(); }));
    view_->OnMenuCommand(CSinglePlayerMenu::kOfferDraw);
    // Read right after the command, with no rounds in between, so the words can't have come from
    // the engine's answer.
    EXPECT_EQ(line(1), CDisplay::GetString(IDS_VIEW_DRAWOFFERED)) << "the offer is shown at once";
}
