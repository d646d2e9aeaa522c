// Games against a stand-in engine that plays and logs what it is told, and
// one against Ostrel itself, all played through the main screen with a
// fresh User.ini and the mouse: pieces are dragged across the board with
// the pointer's moves in between. The tests read the exact lines the engine
// was sent, the game's status at the end, and whether the engine process
// is gone once the player left.

#include "views/SinglePlayerGameView.h"

#include "board/BoardControl2d.h"
#include "board/BoardOverlay.h"
#include "board/CapturedPieces.h"
#include "board/ChessPiece.h"
#include "board/MoveList.h"
#include "board/SetupControl.h"
#include "chess/ChessNotate.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "enginelink/EngineControl.h"
#include "enginelink/PersonalityList.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/PlayerDlg.h"
#include "views/SinglePlayerMenu.h"
#include "views/ThinkingDlg.h"
#include "views/screens/MainChooser.h"
#include "views/screens/MainScreen.h"
#include "views/tests/GameData.h"
#include "views/tests/GameViewDriver.h"
#include "views/tests/SinglePlayerGameFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

using single_player_test::g_chessNow;
using single_player_test::SinglePlayerGameTest;
using single_player_test::UserIni;

TEST_F(SinglePlayerGameTest, AGameFromTheMenuAndBackWithTheExactEngineLines)
{
    setenv("STANDIN_MOVES", "e7e5,b8c6", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; })) << "the set-up sequence ran";

    CPersonalityList list;
    list.Reload(data_.App(), data_.User());
    ASSERT_NE(list.FindByName("Grandmaster"), nullptr);
    std::string personality = list.FindByName("Grandmaster")->FormatEngineLine(424242);
    personality.pop_back();
    const std::vector<std::string> setUp = {"protover 2", "tdelay=1", "new",     personality, "level 1 0:1 0",
                                            "allpvs",     "hard",     "learnon", "nopost"};
    EXPECT_EQ(EngineLines(), setUp) << "a fresh User.ini: the person is white, Grandmaster black";

    Drag("e2", "e4");
    EXPECT_EQ(Plies(), 1);
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2; })) << "the engine's reply slid and was played";
    Drag("g1", "f3");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 4; }));
    std::vector<std::string> lines = EngineLines();
    ASSERT_GE(lines.size(), setUp.size() + 4);
    EXPECT_EQ(lines[setUp.size()].rfind("time ", 0), 0u) << "the engine's clock before the move";
    EXPECT_EQ(lines[setUp.size() + 1], "e2e4");
    EXPECT_EQ(lines[setUp.size() + 3], "g1f3");
    EXPECT_EQ(Count("go"), 0) << "the engine was never in force mode";

    char e5[8] = "";
    view_->Model().GetMoveString(ShortAlgebraicNotation, 2, e5, sizeof e5);
    EXPECT_STREQ(e5, "e5");
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusInPlay);
    EXPECT_EQ(view_->MoveList()->List()->RowCount(), 2);

    // An illegal drop plays nothing and puts the piece back.
    Drag("f3", "f5");
    Settle(50);
    EXPECT_EQ(Plies(), 4);
    EXPECT_EQ(Board()->SpriteAt(5, 5)->Kind(), chess::kKnight);

    // Escape asks, and "yes" leaves the game: the menu comes back and the
    // engine is gone.
    const int pid = EnginePid();
    ASSERT_GT(pid, 0);
    data_.h.Char(27);
    Settle(20);
    EXPECT_NE(screen_->GameView(), nullptr) << "Escape alone leaves nothing";
    auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
    ASSERT_NE(box, nullptr);
    box->EndDialog(IDYES);
    Settle(50);
    EXPECT_EQ(screen_->GameView(), nullptr);
    EXPECT_NE(screen_->MainChooser(), nullptr);
    EXPECT_FALSE(kill(pid, 0) == 0) << "the engine process is gone after leaving";
    EXPECT_TRUE(WaitForRecord([&] { return Count("quit") == 1; })) << "it was told to quit";
}

TEST_F(SinglePlayerGameTest, PromotionWaitsForTheChoiceAndABadChoiceIsDropped)
{
    setenv("STANDIN_MOVES", "h7h5,h5h4,h4h3,h3g2,g2h1q", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    const char *moves[][2] = {{"b2", "b4"}, {"b4", "b5"}, {"b5", "b6"}, {"b6", "a7"}};
    for (auto &m : moves) {
        const int before = Plies();
        Drag(m[0], m[1]);
        ASSERT_TRUE(WaitFor([&] { return Plies() == before + 2; })) << m[0] << m[1];
    }
    Drag("a7", "b8");
    Settle(30);
    EXPECT_EQ(Plies(), 8) << "the move waits for the piece";
    ASSERT_NE(view_->PromotionDialog(), nullptr);
    CPane *knight = view_->PromotionDialog()->GetControl(chess::kKnight);
    ASSERT_NE(knight, nullptr);
    data_.h.Click(knight->X() + 10, knight->Y() + 10);
    ASSERT_TRUE(WaitFor([&] { return Plies() == 10; }));
    EXPECT_EQ(view_->Model().GetBoard().GetPiece(0, 1), chess::kKnight) << "b8 holds the new knight";
    EXPECT_EQ(Count("a7b8n"), 1);

    // A stray promotion choice afterwards plays nothing and sends nothing
    // (by the engine's record, once it has read all it was sent).
    ASSERT_TRUE(WaitForRecord([&] { return EngineHasReadAll(); }));
    const size_t sent = EngineLines().size();
    view_->ReceiveEvent({UM_COMMAND, CTacticalView::kPromotionId, chess::kKnight});
    view_->OnPromotionChosen(9);
    Settle(50);
    EXPECT_EQ(Plies(), 10);
    ASSERT_TRUE(WaitForRecord([&] { return EngineHasReadAll(); }));
    EXPECT_EQ(EngineLines().size(), sent);
}

TEST_F(SinglePlayerGameTest, TakebackHintAndAResignationOnTheEnginesTurn)
{
    setenv("STANDIN_MOVES", "e7e5,g8f6,b8c6", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    Drag("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2; }));

    // Take back: against the engine the person gets the move back.
    view_->OnMenuCommand(CSinglePlayerMenu::kTakeback);
    EXPECT_EQ(Plies(), 2) << "the moves stay in the list";
    EXPECT_EQ(view_->Model().GetMoveCurrent(), 0);
    EXPECT_TRUE(WaitFor([&] { return Count("undo") == 2; }));
    Drag("d2", "d4");
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetMoveCurrent() == 2; }));
    EXPECT_EQ(view_->Model().GetMoveListPointer()->GetPossibleMoves(0), 2) << "e4 stays as a variation";
    EXPECT_TRUE(WaitFor([&] { return Count("go") >= 1; })) << "the engine in force mode is told to go";

    // A hint: a new engine thinks for the person and an arrow shows its move.
    setenv("STANDIN_MOVES", "c2c4", 1);
    const int before = Count("protover 2");
    view_->OnMenuCommand(CSinglePlayerMenu::kHint);
    ASSERT_TRUE(WaitFor([&] { return Board()->GetOverlay() && Board()->GetOverlay()->GetArrowCount(6 * 8 + 2) == 1; }))
        << "c2 to c4";
    EXPECT_EQ(view_->Model().GetMoveCurrent(), 2) << "a hint plays nothing";
    ASSERT_TRUE(WaitFor([&] { return Count("protover 2") >= before + 2; })) << "a playing engine took over again";

    // Resigning asks first: "no" keeps the game.
    view_->OnMenuCommand(CSinglePlayerMenu::kResign);
    auto *question = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
    ASSERT_NE(question, nullptr) << "Resign asks first";
    question->EndDialog(IDNO);
    Settle(20);
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusInPlay);
    EXPECT_FALSE(BoxShown());

    // Resigning while the engine is to move resigns for the person.
    unsetenv("STANDIN_MOVES");
    Drag("c2", "c4");
    Resign();
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusWhiteResigned);
    EXPECT_TRUE(BoxShown());
    CloseBox();
    const int plies = Plies();
    Settle(300);
    EXPECT_EQ(Plies(), plies) << "a decided game takes no more moves";
    Drag("g1", "f3");
    EXPECT_EQ(Plies(), plies);
}

TEST_F(SinglePlayerGameTest, AHintThatTakesAMomentSaysSoWhileTheGameGoesOn)
{
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    auto second = [&] { return view_->SidePanel()->StatusLine(1)->TextElement()->Text(); };
    const std::string notice = CDisplay::GetString(IDS_VIEW_HINTSEARCH);

    // The hint's engine does not answer at once: the screen goes on, and
    // once a moment has passed the status line says a hint is coming.
    Misbehave("silent");
    view_->OnMenuCommand(CSinglePlayerMenu::kHint);
    Step();
    EXPECT_NE(second(), notice) << "not for a hint that comes at once";
    Settle(int(CTacticalView::kHintNoticeMs) + 20);
    EXPECT_EQ(second(), notice);
    EXPECT_TRUE(view_->EngineGame().IsHintRun());
    EXPECT_EQ(view_->Model().GetMoveCurrent(), 0) << "a hint plays nothing";

    // When that engine is given up, a playing one takes over and the notice goes.
    data_.h.Advance(CEngineGame::kHandshakeMs);
    ASSERT_TRUE(WaitFor([&] { return !view_->EngineGame().IsHintRun(); }));
    Settle(20);
    EXPECT_NE(second(), notice);
}

TEST_F(SinglePlayerGameTest, DrawOffersAreSentOnceAndAnAgreedDrawStays)
{
    setenv("STANDIN_DRAW", "accept", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    Drag("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2; }));
    view_->OnMenuCommand(CSinglePlayerMenu::kOfferDraw);
    view_->OnMenuCommand(CSinglePlayerMenu::kOfferDraw);
    ASSERT_TRUE(WaitFor([&] { return view_->Model().GetGameStatus() == GameStatusDrawAgreed; }));
    ASSERT_TRUE(WaitForRecord([&] { return EngineHasReadAll(); }));
    EXPECT_EQ(Count("draw"), 1) << "a second offer before the answer is not sent";
    EXPECT_TRUE(BoxShown());
    CloseBox();

    // A late move of the engine is dropped and the draw stays a draw.
    HistoryMoveClass late;
    ChessNotateClass::ConvSimpleStringToMove("g1f3", late);
    view_->OnEngineMove(late);
    view_->EngineGame().HandleLine("accepted");
    Settle(100);
    EXPECT_EQ(Plies(), 2);
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusDrawAgreed);
}

TEST_F(SinglePlayerGameTest, AnIllegalOrEmptySquareEngineMoveBringsANewEngine)
{
    Misbehave("illegal");
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    const int firstPid = EnginePid();
    Drag("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2; }, 20)) << "a new engine replayed the game and moved";
    EXPECT_EQ(Count("protover 2"), 2) << "the illegal move restarted the engine once";
    EXPECT_NE(EnginePid(), firstPid);
    EXPECT_FALSE(kill(firstPid, 0) == 0);
    EXPECT_EQ(Count("e2e4"), 2) << "the new engine was given the game so far";
    EXPECT_FALSE(BoxShown()) << "nothing to tell the player";

    Misbehave("empty");
    Drag("g1", "f3");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 4; }, 20)) << "a move from an empty square: a new engine";
    EXPECT_EQ(Count("protover 2"), 3);
}

TEST_F(SinglePlayerGameTest, AnEngineThatDiesOrNeverAnswersIsShownAndReplaced)
{
    Misbehave("die");
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    Drag("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return BoxShown(); })) << "the player is told";
    CloseBox();
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2; }, 20)) << "and the game goes on with a new engine";
    EXPECT_FALSE(BoxShown());

    // An engine that never introduces itself.
    Misbehave("silent");
    view_->OnMenuCommand(CSinglePlayerMenu::kNewGame);
    Settle(20);
    // Moves were played: New Game asks first.
    EXPECT_EQ(data_.BoxText(), CDisplay::GetString(IDS_VIEW_DISCARDQUESTION));
    CloseBox(IDYES);
    Settle(100);
    EXPECT_FALSE(BoxShown());
    Settle(int(CEngineGame::kHandshakeMs));
    EXPECT_TRUE(BoxShown()) << "silence is told to the player";
    CloseBox();
    ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().IsSetUp(); }));
}

// A move made while the engine has not answered yet is not sent on its
// own (an engine without "new" would take it for a game of its own and
// answer it); the set-up the answer brings gives it to the engine.
TEST_F(SinglePlayerGameTest, AMoveMadeBeforeTheEngineAnswersReachesItOnlyInTheSetUp)
{
    Misbehave("silent");
    ASSERT_NE(StartFromTheMenu(), nullptr);
    Drag("e2", "e4");
    ASSERT_EQ(Plies(), 1);
    Settle(100);
    ASSERT_TRUE(WaitForRecord([&] { return EngineHasReadAll(); }));
    EXPECT_EQ(EngineLines(), std::vector<std::string>{"protover 2"});
    Settle(int(CEngineGame::kHandshakeMs));
    CloseBox(); // the silent engine was replaced
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2; })) << "the new engine answered the move";
    const std::vector<std::string> lines = EngineLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "e2e4"), 1);
    const auto force = std::find(lines.begin(), lines.end(), "force");
    ASSERT_NE(force, lines.end());
    EXPECT_EQ(*(force + 1), "e2e4") << "the move comes with the game, after the set-up";
}

TEST_F(SinglePlayerGameTest, TheCapturedPiecesCommandBringsBackAClosedWindow)
{
    ASSERT_NE(StartFromTheMenu(), nullptr);
    auto button = [&] { return view_->SidePanel() && view_->SidePanel()->Button(CTacticalView::kCapturedId); };
    ASSERT_NE(view_->CapturedView(), nullptr);
    ASSERT_TRUE(view_->CapturedView()->IsVisible()) << "a fresh User.ini shows the captured pieces";
    for (int round = 0; round < 2; ++round) {
        // Closed by its close button: hidden, its button waits on the side panel.
        view_->ReceiveEvent({UM_DIALOG_CLOSED, CTacticalView::kCapturedId, 0});
        Settle(20);
        ASSERT_FALSE(view_->CapturedView()->IsVisible()) << round;
        ASSERT_TRUE(button()) << round;
        // The View menu's command shows it again (the window is made anew
        // from its saved state, which says hidden).
        view_->OnMenuCommand(CSinglePlayerMenu::kCapturedPieces);
        Settle(20);
        ASSERT_NE(view_->CapturedView(), nullptr);
        EXPECT_TRUE(view_->CapturedView()->IsVisible()) << round;
        EXPECT_FALSE(button()) << round;
    }
    // Asked for while it is shown, it stays shown.
    view_->OnMenuCommand(CSinglePlayerMenu::kCapturedPieces);
    Settle(20);
    EXPECT_TRUE(view_->CapturedView()->IsVisible());
}

// Each command that puts another game (or the lessons) in the game's place
// asks "Start another game?" first when something would be lost: moves
// played, or a position set up that is not the standard start (played
// from before its first move); not for a fresh game nor for the standard
// start set up again. The question holds the game: No keeps it, Yes
// carries the command out (for New Game... its dialog opens).
TEST_F(SinglePlayerGameTest, CommandsThatReplaceTheGameAskFirstOnlyWhenSomethingWouldBeLost)
{
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    ASSERT_FALSE(std::string(CDisplay::GetString(IDS_VIEW_DISCARDQUESTION)).empty());
    enum class Game { kFresh, kMoves, kSetUp, kStandardSetUp };
    const struct {
        const char *what;
        int command;
        Game game;
        bool asked;
    } cases[] = {
        {"New Game, no move played", CSinglePlayerMenu::kNewGame, Game::kFresh, false},
        {"New Game..., no move played", CSinglePlayerMenu::kNewGameDialog, Game::kFresh, false},
        {"Load, no move played", CSinglePlayerMenu::kLoadGame, Game::kFresh, false},
        {"Historic Games, no move played", CSinglePlayerMenu::kFamousGames, Game::kFresh, false},
        {"New Game after moves", CSinglePlayerMenu::kNewGame, Game::kMoves, true},
        {"New Game... after moves", CSinglePlayerMenu::kNewGameDialog, Game::kMoves, true},
        {"Load after moves", CSinglePlayerMenu::kLoadGame, Game::kMoves, true},
        {"Historic Games after moves", CSinglePlayerMenu::kFamousGames, Game::kMoves, true},
        {"Info, Tutorial on a position set up", CSinglePlayerMenu::kLessons, Game::kSetUp, true},
        {"New Game... on a position set up", CSinglePlayerMenu::kNewGameDialog, Game::kSetUp, true},
        {"New Game on the standard start set up", CSinglePlayerMenu::kNewGame, Game::kStandardSetUp, false},
    };
    // What each command does once it is carried out: a new game has no
    // move, a load opens the file dialog, the famous games their list, New
    // Game... its dialog, the lessons take the game's place.
    auto carriedOut = [&](int command) {
        switch (command) {
        case CSinglePlayerMenu::kNewGame: return Plies() == 0 && !view_->Model().NonDefaultStartingPosition();
        case CSinglePlayerMenu::kLoadGame: return view_->Dialogs().PgnFile() != nullptr;
        case CSinglePlayerMenu::kNewGameDialog: return view_->Dialogs().Game() != nullptr;
        case CSinglePlayerMenu::kLessons: return screen_->GameView() != view_;
        default: return view_->Dialogs().HistoricalGames() != nullptr;
        }
    };
    auto answer = [&](int button) {
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(button);
        Settle(20);
    };
    auto setUp = [&](bool change) {
        view_->OnMenuCommand(CSinglePlayerMenu::kSetUpPosition);
        CSetupControl *setup = view_->SetupControl();
        ASSERT_NE(setup, nullptr);
        if (change)
            setup->Position().RemovePiece(1, 0); // the pawn on a7
        view_->OnSetupCommand(CSetupControl::kAccept);
        ASSERT_EQ(view_->SetupControl(), nullptr);
        Settle(20);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A position set up with no move yet is what would be lost.
        const std::string question =
            CDisplay::GetString(c.game == Game::kSetUp ? IDS_VIEW_DISCARDPOSITIONQUESTION : IDS_VIEW_DISCARDQUESTION);
        // The last case's dialog closed as its Cancel closes it.
        if (view_->Dialogs().PgnFile())
            view_->ReceiveEvent({UM_COMMAND, CTacticalView::kPgnFileId, 0});
        if (view_->Dialogs().HistoricalGames())
            view_->ReceiveEvent({UM_COMMAND, CTacticalView::kHistoricalGameId, 0});
        if (view_->Dialogs().Game())
            view_->ReceiveEvent({UM_COMMAND, CTacticalView::kGameDialogId, 0});
        view_->NewGame();
        Settle(20);
        switch (c.game) {
        case Game::kFresh: break;
        case Game::kMoves:
            Drag("e2", "e4");
            ASSERT_TRUE(WaitFor([&] { return Plies() == 2; }));
            break;
        case Game::kSetUp: ASSERT_NO_FATAL_FAILURE(setUp(true)); break;
        case Game::kStandardSetUp: ASSERT_NO_FATAL_FAILURE(setUp(false)); break;
        }
        const int plies = Plies();
        view_->OnMenuCommand(c.command);
        Settle(20);
        if (!c.asked) {
            EXPECT_NE(data_.BoxText(), question) << "nothing to lose: not asked";
            EXPECT_TRUE(carriedOut(c.command));
            answer(IDOK); // a box of the file dialog's own
            continue;
        }
        ASSERT_EQ(data_.BoxText(), question);
        EXPECT_FALSE(carriedOut(c.command)) << "nothing is done before the answer";
        answer(IDNO);
        EXPECT_EQ(Plies(), plies) << "No keeps the game";
        EXPECT_EQ(screen_->GameView(), view_);
        EXPECT_FALSE(c.command != CSinglePlayerMenu::kNewGame && carriedOut(c.command));
        if (c.command == CSinglePlayerMenu::kLessons)
            continue; // Yes would leave the view (another test follows it there)
        view_->OnMenuCommand(c.command);
        Settle(20);
        ASSERT_EQ(data_.BoxText(), question);
        answer(IDYES);
        EXPECT_TRUE(carriedOut(c.command)) << "Yes carries the command out";
        if (c.command == CSinglePlayerMenu::kNewGameDialog) {
            // OK starts the new game.
            view_->ReceiveEvent({UM_COMMAND, CTacticalView::kGameDialogId, 1});
            Settle(20);
            EXPECT_EQ(view_->Dialogs().Game(), nullptr);
            EXPECT_EQ(Plies(), 0) << "a new game";
            EXPECT_EQ(view_->Model().NonDefaultStartingPosition(), 0);
        }
        answer(IDOK);
    }
}

TEST_F(SinglePlayerGameTest, TheMenusDisabledChoicesAndLeavingTheProgram)
{
    screen_->Init(1024, 768);
    CMainChooser *menu = screen_->MainChooser();
    ASSERT_NE(menu, nullptr);
    for (int id : {CMainScreen::kLaunchOnline}) {
        auto *button = menu->GetControlAs<CButton>(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->IsVisible()) << id;
        EXPECT_TRUE(button->IsDisabled()) << id;
        Settle(100);
        data_.h.Click(button->X() + 20, button->Y() + 20);
        menu->ReceiveEvent({UM_COMMAND, id, 1});
        Settle(20);
        EXPECT_EQ(screen_->MainChooser(), menu) << "nothing happens, the program goes on";
        EXPECT_EQ(quits_, 0);
    }
    // Escape: the exit screen; there, leaving ends the program.
    data_.h.Char(27);
    Settle(20);
    ASSERT_NE(screen_->ExitDialog(), nullptr);
    EXPECT_EQ(screen_->ExitDialog()->Id(), CMainScreen::kExitDialogToQuitId);
    EXPECT_EQ(quits_, 0);
    screen_->ExitDialog()->EndDialog(IDCANCEL);
    Settle(20);
    EXPECT_EQ(quits_, 1);
}

// ---- against the real engine -------------------------------------------------------------------------------

class RealEngineGameTest : public SinglePlayerGameTest {
protected:
    // A quick opponent of the player's own: the engine searches two plies.
    RealEngineGameTest()
        : SinglePlayerGameTest(UserIni("WhitePlayer=\"Tester\",Avatar9,Grandmaster,0\n"
                                       "BlackPlayer=\"Player\",Avatar9,Quick,1\n") +
                               "[Personalities]\nNames=Quick\n"
                               "Quick=5,QUORLIX OP=1.0 OQ=9.0 ON=3.0 OB=3.0 OR=5.0 CP=1.0 CQ=9.0 CN=3.0 CB=3.0 "
                               "CR=5.0 EL=100 KS=100 PW=100 FD=2 MP=0 CD=0,Quick,Fast,Avatar1,900,1\n")
    {
        setenv("OSTREL_NO_HOST_WATCH", "1", 1);
        setenv("OSTREL_SEED", "7", 1);
        data_.App()->SetValue("App", "Engine", (std::string(VC_ENGINE_DIR) + "/Ostrel").c_str());
    }
    ~RealEngineGameTest() override
    {
        unsetenv("OSTREL_NO_HOST_WATCH");
        unsetenv("OSTREL_SEED");
    }
};

TEST_F(RealEngineGameTest, AWholeGameAgainstOstrelEndsAndTheEngineGoesWithTheView)
{
    ASSERT_NE(StartFromTheMenu(), nullptr);
    EXPECT_EQ(view_->Header().black.name, "Quick");
    ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().IsSetUp(); }, 20));
    // The person plays the first legal move each time; the engine wins or
    // the game reaches its end another way.
    for (int turn = 0; turn < 120 && view_->Model().GetGameStatus() == GameStatusInPlay; ++turn) {
        ChessMoveClass move;
        ASSERT_TRUE(view_->Model().GetLegalMove(0, move));
        char from[3] = {char('a' + move.GetSourceCol()), char('8' - move.GetSourceRow()), 0};
        char to[3] = {char('a' + move.GetDestCol()), char('8' - move.GetDestRow()), 0};
        const int before = Plies();
        Drag(from, to);
        if (view_->PromotionDialog())
            view_->ReceiveEvent({UM_COMMAND, CTacticalView::kPromotionId, chess::kQueen});
        ASSERT_EQ(Plies(), before + 1) << "turn " << turn << ": " << from << to;
        if (view_->Model().GetGameStatus() != GameStatusInPlay)
            break;
        ASSERT_TRUE(WaitFor([&] { return Plies() == before + 2 || view_->IsDecided(); }, 20)) << "turn " << turn;
    }
    if (!view_->IsDecided())
        Resign();
    const int status = view_->Model().GetGameStatus();
    EXPECT_NE(status, GameStatusInPlay);
    EXPECT_TRUE(BoxShown()) << "the end is shown";
    CloseBox();
    const int pid = EnginePid();
    ASSERT_GT(pid, 0);
    view_->OnMenuCommand(CSinglePlayerMenu::kLeave);
    EXPECT_EQ(data_.BoxText(), CDisplay::GetString(IDS_VIEW_EXITDISCARDQUESTION)) << "its moves would be lost";
    CloseBox(IDYES);
    Settle(50);
    EXPECT_EQ(screen_->GameView(), nullptr);
    EXPECT_FALSE(kill(pid, 0) == 0) << "Ostrel ended with the view";
}

// ---- the thinking page ---------------------------------------------------------------------------------------

class PonderingTest : public SinglePlayerGameTest {
protected:
    // The Move Info window on its Thinking tab; the engine names the reply
    // it expects and thinks on the person's time (STANDIN_PONDER).
    PonderingTest() : SinglePlayerGameTest(UserIni("MoveInfo=160,552,1\nTabSelected=2\n"))
    {
        setenv("STANDIN_PONDER", "1", 1);
    }
    ~PonderingTest() override { unsetenv("STANDIN_PONDER"); }

    // The variation cells of the thinking page's rows.
    std::vector<std::string> Variations()
    {
        std::vector<std::string> out;
        CThinkingDlg *page = view_->MoveInfoWindow().ThinkingPage();
        for (int i = 0; page && i < page->RowCount(); ++i) {
            CListCell *cell = page->Table()->Body()->GetRow(i, 0)->GetCell(4, 0);
            out.push_back(cell && cell->Text() ? cell->Text()->Text() : "");
        }
        return out;
    }
    // The stand-in's line on the person's time from the game as it stands:
    // the person's first legal move in short notation, then the engine's
    // first legal answer and the person's first legal move after that, as
    // the engine writes them.
    std::vector<std::string> PonderLine()
    {
        CChessModel scratch = view_->Model();
        std::vector<std::string> line;
        for (int i = 0; i < 3; ++i) {
            ChessMoveClass move;
            if (!scratch.GetLegalMove(0, move))
                break;
            ChessBoardClass before = scratch.GetBoard();
            const char *text = i == 0 ? ChessNotateClass::Notate(ShortAlgebraicNotation, move, before)
                                      : ChessNotateClass::ConvMoveToSimpleString(&move);
            line.push_back(text ? text : "");
            HistoryMoveClass record(move);
            scratch.AddMove(record);
        }
        return line;
    }
};

TEST_F(PonderingTest, RowsOfTheSearchOnThePersonsTimeBeginWithTheMoveTheEngineExpects)
{
    setenv("STANDIN_MOVES", "e7e5,b8c6", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("post") == 1; })) << "the thinking tab asks for the lines";
    // The engine's move comes with its lines on the person's time, all
    // while the move slides.
    Drag("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2 && Variations().size() == 3; }));
    std::vector<std::string> ponder = PonderLine();
    ASSERT_EQ(ponder.size(), 3u);
    EXPECT_EQ(Variations(), (std::vector<std::string>{"  e7e5", // its own search, for its move
                                                      "  " + ponder[0] + " " + ponder[1],
                                                      "  " + ponder[0] + " " + ponder[1] + " " + ponder[2]}));

    // The person's move ends the expectation: the engine's own search
    // shows its line alone, on a page emptied for the new move.
    Drag("g1", "f3");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 4 && Variations().size() == 3; }));
    ponder = PonderLine();
    ASSERT_EQ(ponder.size(), 3u);
    EXPECT_EQ(Variations(), (std::vector<std::string>{"  b8c6", "  " + ponder[0] + " " + ponder[1],
                                                      "  " + ponder[0] + " " + ponder[1] + " " + ponder[2]}));
}

// Closed, by its close button or by Escape, Move Information takes the
// thinking lines with it: the engine is told to stop them and none that
// still comes is shown; brought back by the bar's button, it asks for them
// again and shows them.
TEST_F(PonderingTest, ClosingMoveInformationStopsTheThinkingLinesAndBringingItBackAsksAgain)
{
    setenv("STANDIN_MOVES", "a7a6,b7b6,c7c6,d7d6,e7e6,f7f6", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("post") == 1; })) << "the thinking tab asks for the lines";
    auto clickOn = [&](CPane *pane) {
        ASSERT_NE(pane, nullptr);
        const int x = pane->X() + pane->Width() / 2, y = pane->Y() + pane->Height() / 2;
        data_.h.MouseMove(x, y);
        data_.h.Click(x, y);
        Settle(20);
    };
    // White's pawns one step each, the engine's answered: two plies.
    char file = 'a';
    auto push = [&] {
        const std::string from{file, '2'}, to{file, '3'};
        ++file;
        const int plies = Plies() + 2;
        Drag(from.c_str(), to.c_str());
        ASSERT_TRUE(WaitFor([&] { return Plies() == plies; })) << "the engine answered " << from << to;
    };
    auto shown = [&] { return view_->MoveInfo() && view_->MoveInfo()->IsVisible(); };
    ASSERT_NO_FATAL_FAILURE(push());
    ASSERT_TRUE(WaitFor([&] { return !Variations().empty(); })) << "the lines shown on the page seen";

    const struct {
        const char *way;
        std::function<void()> close;
    } ways[] = {
        {"its close button", [&] { clickOn(view_->MoveInfo()->CloseButton()); }},
        {"Escape",
         [&] {
             data_.h.Char(27);
             Settle(20);
         }},
    };
    int stops = 0, asks = 1;
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        ASSERT_TRUE(shown());
        w.close();
        ASSERT_FALSE(shown()) << "closed";
        EXPECT_TRUE(WaitFor([&] { return Count("nopost") == stops + 1; })) << "the engine told to stop its lines";
        ++stops;
        // Two answers, so that the first one's lines have surely come (the
        // page is emptied for each move).
        ASSERT_NO_FATAL_FAILURE(push());
        ASSERT_NO_FATAL_FAILURE(push());
        EXPECT_EQ(Variations(), std::vector<std::string>{}) << "no line shown on the closed page";
        EXPECT_EQ(Count("post"), asks) << "nobody asked for them";

        ASSERT_NO_FATAL_FAILURE(clickOn(view_->SidePanel()->Button(CTacticalView::kMoveInfoId)));
        ASSERT_TRUE(shown()) << "the bar's button brought it back";
        EXPECT_TRUE(WaitFor([&] { return Count("post") == asks + 1; })) << "the lines asked for again";
        ++asks;
        ASSERT_NO_FATAL_FAILURE(push());
        EXPECT_TRUE(WaitFor([&] { return !Variations().empty(); })) << "shown again";
        EXPECT_EQ(data_.BoxText(), "") << "nothing asked";
        if (HasFailure())
            return;
    }
}

// ---- the clock --------------------------------------------------------------------------------------------

class FlagFallTest : public SinglePlayerGameTest {
protected:
    FlagFallTest() : SinglePlayerGameTest(UserIni("TCType=2\nTCMinsPerGame=1,0,1,0\n")) {}
};

TEST_F(FlagFallTest, ThePersonsFlagFallsOnceAndEndsTheGame)
{
    ASSERT_NE(StartFromTheMenu(), nullptr);
    EXPECT_EQ(view_->Header().white.timeControlKind, TimeMinutesPerGame);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    Drag("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2; }));
    Settle(500);
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusInPlay);
    g_chessNow += 61000; // the person thinks too long
    Settle(500);
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusWhiteOutOfTime);
    EXPECT_TRUE(BoxShown());
    CloseBox();
    Settle(1000);
    EXPECT_FALSE(BoxShown()) << "the flag falls once";
    Drag("d2", "d4");
    EXPECT_EQ(Plies(), 2) << "the game is over";

    // A position set up after the end starts a game with the clocks of its
    // time control: the flag that fell stays with the game that ended.
    view_->OnMenuCommand(CSinglePlayerMenu::kSetUpPosition);
    CSetupControl *setup = view_->SetupControl();
    ASSERT_NE(setup, nullptr);
    setup->Position().RemovePiece(1, 0); // the pawn on a7
    view_->OnSetupCommand(CSetupControl::kAccept);
    ASSERT_EQ(view_->SetupControl(), nullptr);
    Settle(1000);
    EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusInPlay);
    EXPECT_FALSE(BoxShown());
    for (int white : {1, 0})
        EXPECT_EQ(view_->Model().GetGameTimer()->GetTimeLeft(white, 0), 60000) << white;
    Drag("d2", "d4");
    EXPECT_EQ(Plies(), 1) << "the game set up is played";
}

// The person leaves his game for another, his clock running: from the
// question "Start another game?" on, under the list or the dialog that
// chooses the next game, no clock of that game runs and nothing of it
// ends; Cancel (or No, for the lessons and the drills) gives it back with
// its clocks as they stood, and they run on from there. A draw the engine
// accepts while the game stands ends it only once it goes on again.
TEST_F(FlagFallTest, AGameLeftForAnotherStandsUnderTheListUntilCancelled)
{
    setenv("STANDIN_DRAW", "accept", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    Drag("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2; }));
    CChessModel &model = view_->Model();
    auto whiteLeft = [&] { return model.GetGameTimer()->GetTimeLeft(1, model.GetMoveCount(1)); };
    const struct {
        const char *name;
        int command;
        std::function<CDialog *()> list; // null: answered No
    } rows[] = {
        {"Historic Games", CSinglePlayerMenu::kFamousGames, [&] { return view_->Dialogs().HistoricalGames(); }},
        {"Load", CSinglePlayerMenu::kLoadGame, [&] { return view_->Dialogs().PgnFile(); }},
        {"Info, Tutorial, answered No", CSinglePlayerMenu::kLessons, nullptr},
        {"Info, Puzzles, answered No", CSinglePlayerMenu::kDrills, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        g_chessNow += 5000; // the person thinks
        Settle(20);
        view_->OnMenuCommand(row.command);
        Settle(20);
        auto *question = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
        ASSERT_NE(question, nullptr) << "the moves would be lost: asked";
        const int asked = whiteLeft();
        g_chessNow += 7000; // the person reads the question
        Settle(20);
        EXPECT_EQ(whiteLeft(), asked) << "the game stands while he is asked";
        if (!row.list) {
            question->EndDialog(IDNO);
            Settle(20);
            ASSERT_EQ(screen_->GameView(), view_);
            EXPECT_EQ(Plies(), 2) << "the same game";
            EXPECT_NEAR(whiteLeft(), asked, 30) << "its clock as it stood";
            Settle(1000);
            EXPECT_NEAR(whiteLeft(), asked - 1000, 50) << "and running on";
            continue;
        }
        question->EndDialog(IDYES);
        Settle(20);
        CDialog *list = row.list();
        ASSERT_NE(list, nullptr);
        const int left = whiteLeft(), black = model.GetGameTimer()->GetTimeUsed(0);
        ASSERT_GT(left, 0);
        g_chessNow += 61000; // longer than the clock has left
        Settle(1000);
        EXPECT_EQ(whiteLeft(), left) << "the person's clock stands";
        EXPECT_EQ(model.GetGameTimer()->GetTimeUsed(0), black);
        EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay) << "no flag falls under the list";
        EXPECT_EQ(data_.h.Root()->MessageBoxPane(), nullptr);
        CPane *cancel = list->GetControl(IDCANCEL);
        ASSERT_NE(cancel, nullptr);
        data_.h.Click(cancel->X() + cancel->Width() / 2, cancel->Y() + cancel->Height() / 2);
        Settle(20);
        ASSERT_EQ(row.list(), nullptr);
        EXPECT_EQ(Plies(), 2) << "the same game";
        EXPECT_NEAR(whiteLeft(), left, 30) << "its clock as it stood";
        Settle(1000);
        EXPECT_NEAR(whiteLeft(), left - 1000, 50) << "and running on";
    }

    // Paused, the person offers a draw and the engine takes it at once; he
    // leaves for the list, then cancels: the game still stands (paused),
    // and ends drawn when it goes on.
    view_->OnMenuCommand(CSinglePlayerMenu::kPause);
    Settle(20);
    view_->OnMenuCommand(CSinglePlayerMenu::kOfferDraw);
    ASSERT_TRUE(WaitFor([&] {
        const CEngineControl *engine = view_->EngineControl();
        return engine && engine->Text().Text().find("accepted") != std::string::npos;
    })) << "the engine's answer was read";
    Settle(20);
    EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay) << "nothing of a game held ends";
    EXPECT_FALSE(BoxShown());
    view_->OnMenuCommand(CSinglePlayerMenu::kFamousGames);
    Settle(20);
    CloseBox(IDYES);
    CDialog *list = view_->Dialogs().HistoricalGames();
    ASSERT_NE(list, nullptr);
    CPane *cancel = list->GetControl(IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    data_.h.Click(cancel->X() + cancel->Width() / 2, cancel->Y() + cancel->Height() / 2);
    Settle(20);
    EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay) << "the game is still paused";
    view_->OnMenuCommand(CSinglePlayerMenu::kPause);
    Settle(20);
    EXPECT_EQ(model.GetGameStatus(), GameStatusDrawAgreed) << "the draw taken ends the game once it goes on";
    EXPECT_EQ(Plies(), 2);

    // Yes to the lessons: they take the game's place.
    struct Lessons {
        Lessons()
        {
            CMainScreen::SetScreenMaker(CMainScreen::kTutorialViewId, [](CDisplay *display, CPane *parent) -> CPane * {
                auto *lessons = new CRecordingPane(display);
                lessons->SetParent(parent);
                display->AddPane(lessons);
                return lessons;
            });
        }
        ~Lessons() { CMainScreen::SetScreenMaker(CMainScreen::kTutorialViewId, nullptr); }
    } const lessons;
    CloseBox(); // the game's end
    view_->OnMenuCommand(CSinglePlayerMenu::kLessons);
    Settle(20);
    auto *question = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
    ASSERT_NE(question, nullptr);
    question->EndDialog(IDYES);
    Settle(20);
    EXPECT_EQ(screen_->GameView(), nullptr);
    EXPECT_NE(screen_->TutorialView(), nullptr);
}

// Five minutes each; the person plays white.
class ClockTest : public SinglePlayerGameTest {
protected:
    ClockTest() : SinglePlayerGameTest(UserIni("TCType=2\nTCMinsPerGame=5,0,5,0\n")) {}
    int WhiteLeft() { return view_->Model().GetGameTimer()->GetTimeLeft(1, view_->Model().GetMoveCount(1)); }
    void Press(int button)
    {
        CPane *pane = view_->MoveList()->GetControl(button);
        ASSERT_NE(pane, nullptr) << button;
        data_.h.Click(pane->X() + pane->Width() / 2, pane->Y() + pane->Height() / 2);
        Settle(20);
    }
};

// The person thinks on his move, looks at earlier moves and comes back to
// the end without moving: his clock runs on from where it stood, the time
// he spent is not given back. Then the sides are switched, and the engine,
// now white, is told the time its clock shows.
TEST_F(ClockTest, LookingAtEarlierMovesGivesNoTimeBackAndTheEngineIsToldItsClock)
{
    setenv("STANDIN_MOVES", "e7e5,b8c6,g8f6", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    Drag("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2; }));
    struct Row {
        const char *name;
        std::function<void()> look;
        const char *from, *to; // the person's move after it
    } const rows[] = {
        {"back and forward on the move list",
         [&] {
             Press(CMoveListControl::kBackButtonId);
             Press(CMoveListControl::kForwardButtonId);
         },
         "d2", "d4"},
        {"Take Back, then Forward to the end",
         [&] {
             view_->OnMenuCommand(CSinglePlayerMenu::kTakeback);
             Settle(20);
             EXPECT_EQ(view_->Model().GetMoveCurrent(), Plies() - 2) << "the person's move and its answer";
             view_->OnMenuCommand(CSinglePlayerMenu::kForward);
             view_->OnMenuCommand(CSinglePlayerMenu::kForward);
             Settle(20);
         },
         "g1", "f3"},
        {"a click on the first move, then to the end",
         [&] {
             view_->MoveList()->ReceiveEvent({UM_COMMAND, CMoveListControl::kListId,
                                              MakeListCommand(CMoveListControl::kFirstRowKey, 1, kListClick)});
             Settle(20);
             EXPECT_EQ(view_->Model().GetMoveCurrent(), 1);
             Press(CMoveListControl::kEndButtonId);
         },
         nullptr, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        g_chessNow += 7000; // the person thinks
        Settle(20);
        const int before = WhiteLeft();
        row.look();
        ASSERT_TRUE(view_->Model().IsAtEndOfMoveList());
        EXPECT_NEAR(WhiteLeft(), before, 200) << "the time on the move is kept";
        Settle(1000);
        EXPECT_NEAR(WhiteLeft(), before - 1000, 300) << "and the clock runs on from there";
        if (row.from) {
            const int plies = Plies();
            Drag(row.from, row.to);
            ASSERT_TRUE(WaitFor([&] { return Plies() == plies + 2; }));
        }
    }

    // Switch Sides: the engine plays white from here, told its clock.
    const int gos = Count("go");
    view_->OnMenuCommand(CSinglePlayerMenu::kSwitchSides);
    ASSERT_TRUE(WaitFor([&] { return Count("go") == gos + 1; })) << ::testing::PrintToString(EngineLines());
    std::vector<std::string> lines = EngineLines();
    const auto go = std::find(lines.rbegin(), lines.rend(), "go");
    ASSERT_NE(go + 1, lines.rend());
    ASSERT_EQ((go + 1)->rfind("time ", 0), 0u) << *(go + 1);
    EXPECT_NEAR(std::atoi((go + 1)->c_str() + 5), WhiteLeft() / 10, 100) << "the centiseconds its clock shows";
}

// The person opens the set-up palette in the middle of his move and stays
// there a while: both clocks stand, the position composed starts with the
// clocks as they were when the palette opened, and his first move there is
// charged only the time he spends on it.
TEST_F(ClockTest, BothClocksStandWhileAPositionIsSetUp)
{
    setenv("STANDIN_MOVES", "e7e5", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    Drag("e2", "e4");
    ASSERT_TRUE(WaitFor([&] { return Plies() == 2; }));
    g_chessNow += 7000; // the person thinks
    Settle(20);
    const CGameTimer &clock = *view_->Model().GetGameTimer();
    const int white = clock.GetTimeUsed(1), black = clock.GetTimeUsed(0);
    view_->OnMenuCommand(CSinglePlayerMenu::kSetUpPosition);
    ASSERT_NE(view_->SetupControl(), nullptr);
    g_chessNow += 51000; // at the palette
    Settle(20);
    EXPECT_EQ(clock.GetTimeUsed(1), white) << "the palette open";
    EXPECT_EQ(clock.GetTimeUsed(0), black) << "the palette open";
    view_->OnSetupCommand(CSetupControl::kAccept);
    Settle(20);
    EXPECT_EQ(clock.GetTimeUsed(1), white) << "the position composed";
    EXPECT_EQ(clock.GetTimeUsed(0), black) << "the position composed";
    ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().IsSetUp(); }));
    g_chessNow += 2000;
    Settle(20);
    Drag("d2", "d4");
    ASSERT_EQ(Plies(), 1);
    HistoryMoveClass first;
    ASSERT_TRUE(view_->Model().GetMove(first, 1));
    EXPECT_LT(first.GetMoveTime(), 2500) << "the first move is charged its own time";
    EXPECT_NEAR(clock.GetTimeUsed(1), white + first.GetMoveTime(), 100);
    EXPECT_EQ(clock.GetTimeUsed(0), black);
}

// The person thinks 30 s on his move, takes it back and hands his side to
// the computer while he goes through the moves, looks 20 s and comes
// forward to the end. The 30 s were spent by his side, whose engine is now
// told the clock with them gone; the other side is charged none of it, and
// the 20 s of looking are nobody's.
TEST_F(ClockTest, TimeKeptBehindTheEndStaysWithItsSideWhenAComputerTakesItOver)
{
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    Drag("e2", "e4");
    struct Row {
        const char *name;
        std::function<void()> takeOver;
    } const rows[] = {
        {"Switch Sides: the engine plays the person's white",
         [&] { view_->OnMenuCommand(CSinglePlayerMenu::kSwitchSides); }},
        {"the players' edit: a computer for the person's black",
         [&] {
             view_->OnMenuCommand(CSinglePlayerMenu::kPlayers);
             CPlayerDlg *person =
                 view_->PlayerPanel1()->Player().isComputer ? view_->PlayerPanel2() : view_->PlayerPanel1();
             view_->OnPlayerPanelCommand(person, CPlayerDlg::kMakeComputer);
             view_->OnPlayerPanelCommand(person, CPlayerDlg::kEndEdit);
             ASSERT_TRUE(view_->IsEngine(1) && view_->IsEngine(0));
         }},
    };
    const CGameTimer &clock = *view_->Model().GetGameTimer();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().IsSetUp() && !view_->EngineToMove(); }));
        const int side = view_->Model().GetBoard().IsWhiteTurn();
        g_chessNow += 30000; // the person thinks
        Settle(20);
        const int left = clock.GetTimeLeft(side, view_->Model().GetMoveCount(side));
        const int otherUsed = clock.GetTimeUsed(!side);
        ASSERT_LT(left, 5 * 60000 - 30000);
        view_->OnMenuCommand(CSinglePlayerMenu::kTakeback);
        ASSERT_FALSE(view_->Model().IsAtEndOfMoveList());
        row.takeOver();
        Settle(20);
        g_chessNow += 20000; // looking at the moves
        Settle(20);
        const size_t told = TimeLines().size();
        view_->OnMenuCommand(CSinglePlayerMenu::kForward);
        view_->OnMenuCommand(CSinglePlayerMenu::kForward);
        ASSERT_TRUE(view_->Model().IsAtEndOfMoveList());
        EXPECT_EQ(clock.GetTimeUsed(!side), otherUsed) << "the other side is charged nothing";
        ASSERT_TRUE(WaitFor([&] { return TimeLines().size() > told; }));
        EXPECT_NEAR(TimeLines()[told], left / 10, 50) << "the centiseconds the side had left, its 30 s gone";
    }
}

// Ten seconds a move. Every engine is told the whole time of a move it has
// not begun: the time the person spent on the move before the sides were
// switched stays his (at the end of the moves, or kept there while they are
// gone through), and a clock stands while its engine is started again
// (the program back in sight) and set up, and while the engine it replaces
// ends.
class PerMoveClockTest : public SinglePlayerGameTest {
protected:
    PerMoveClockTest() : SinglePlayerGameTest(UserIni("TCType=5\nTCSecsPerMove=10,0,10,0\n")) {}

    // The chess clock from now on counts the real time the program spends
    // too: an engine slow to end holds it up for real, not on the test's clock.
    static void CountRealTimeToo()
    {
        s_realFrom = std::chrono::steady_clock::now();
        CGameTimer::SetTickSource([] { return g_chessNow + RealSince(); });
    }
    // From now on the chess clock counts only the real time the program
    // spends, not the test's steps while it waits for an engine: what a
    // move costs is then what the program took.
    static void CountOnlyRealTime()
    {
        s_base = g_chessNow + RealSince();
        s_realFrom = std::chrono::steady_clock::now();
        CGameTimer::SetTickSource([] { return s_base + RealSince(); });
    }
    // Milliseconds of real time since the clock began counting it.
    static uint32_t RealSince()
    {
        const auto real = std::chrono::steady_clock::now() - s_realFrom;
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(real).count());
    }
    static inline std::chrono::steady_clock::time_point s_realFrom;
    static inline uint32_t s_base = 0;
};

TEST_F(PerMoveClockTest, AnEngineIsToldTheWholeTimeOfAMoveItBegins)
{
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    Drag("e2", "e4");
    struct Row {
        const char *name;
        std::function<void()> cross; // the person to move; the engine's move begins after it
    } const rows[] = {
        {"the sides switched after 30 s of the person's thought",
         [&] {
             g_chessNow += 30000;
             Settle(20);
             view_->OnMenuCommand(CSinglePlayerMenu::kSwitchSides);
         }},
        {"30 s on the person's move, Take Back, the sides switched, 20 s looking, Forward to the end",
         [&] {
             g_chessNow += 30000;
             Settle(20);
             view_->OnMenuCommand(CSinglePlayerMenu::kTakeback);
             view_->OnMenuCommand(CSinglePlayerMenu::kSwitchSides);
             Settle(20);
             g_chessNow += 20000;
             Settle(20);
             view_->OnMenuCommand(CSinglePlayerMenu::kForward);
             view_->OnMenuCommand(CSinglePlayerMenu::kForward);
             ASSERT_TRUE(view_->Model().IsAtEndOfMoveList());
         }},
        {"the sides switched out of sight, and back: the new engine 20 s in starting",
         [&] {
             view_->Pause(1);
             Settle(20);
             view_->OnMenuCommand(CSinglePlayerMenu::kSwitchSides);
             view_->Pause(0);
             g_chessNow += 20000;
         }},
        {"two computers, the sides switched: the engine replaced takes 0.7 s to end",
         [&] {
             // The person's side becomes another opponent in the players'
             // edit; their engine ends slowly.
             setenv("STANDIN_QUIT_MS", "700", 1);
             view_->OnMenuCommand(CSinglePlayerMenu::kPlayers);
             CPlayerDlg *person =
                 view_->PlayerPanel1()->Player().isComputer ? view_->PlayerPanel2() : view_->PlayerPanel1();
             view_->OnPlayerPanelCommand(person, CPlayerDlg::kMakeComputer);
             view_->OnPlayerPanelCommand(person, CPlayerDlg::kNextButton);
             view_->OnPlayerPanelCommand(person, CPlayerDlg::kEndEdit);
             ASSERT_TRUE(view_->IsEngine(1) && view_->IsEngine(0));
             ASSERT_NE(view_->Header().white.name, view_->Header().black.name) << "other players once switched";
             const int plies = Plies();
             ASSERT_TRUE(WaitFor([&] { return Plies() >= plies + 2 && view_->EngineGame().IsSetUp(); }));
             CountRealTimeToo();
             const int started = Count("protover 2");
             const size_t told = TimeLines().size();
             view_->OnMenuCommand(CSinglePlayerMenu::kSwitchSides);
             ASSERT_TRUE(WaitFor([&] { return Count("protover 2") > started && TimeLines().size() > told; }));
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(WaitFor([&] { return view_->EngineGame().IsSetUp() && !view_->EngineToMove(); }));
        const size_t told = TimeLines().size();
        const int plies = Plies();
        row.cross();
        ASSERT_TRUE(WaitFor([&] { return Plies() > plies && TimeLines().size() > told; }));
        const std::vector<int> times = TimeLines();
        for (size_t i = told; i < times.size(); ++i)
            EXPECT_GE(times[i], 980) << "the centiseconds of a move the engine has not begun: all but a fiftieth";
    }
    // Two computers still, their engine slow to end: it plays an illegal
    // move and is replaced. Whichever side takes the word, the move is one
    // of its own pieces that only the rules refuse (a look at whose piece
    // moves would let it slide). The new engine is told the time of the
    // move less only what the old one took for its move (real time, some
    // milliseconds), its 0.7 s end charged to nobody.
    SCOPED_TRACE("two computers, an illegal move: the engine replaced takes 0.7 s to end");
    ASSERT_TRUE(view_->IsEngine(1) && view_->IsEngine(0));
    CountOnlyRealTime();
    const int started = Count("protover 2");
    // The first "time" line the replacement is sent, 0 until it comes.
    auto newEngineTime = [&] {
        int engines = 0;
        for (const std::string &line : EngineLines()) {
            engines += line == "protover 2";
            if (engines > started && line.rfind("time ", 0) == 0)
                return std::atoi(line.c_str() + 5);
        }
        return 0;
    };
    Misbehave("illegal");
    // The engine takes the word as it sends its move (the control file
    // goes); the move before it has landed by then, as two computers
    // think only once a move is in. A slide from then until the
    // replacement is told its time is the move refused crossing the board.
    bool slid = false;
    ASSERT_TRUE(WaitFor([&] {
        if (newEngineTime() > 0)
            return true;
        slid = slid || (!fs::exists(control_) && Board()->IsAnimating());
        return false;
    }));
    EXPECT_FALSE(slid) << "a move the game would not take never slides";
    EXPECT_GE(newEngineTime(), 960) << "the replacement's first time line";
}

// White has three minutes and black five; the engine plays one colour.
struct TimeLineCase {
    const char *players;
    int engineWhite;
};

class TimeLineTest : public SinglePlayerGameTest, public ::testing::WithParamInterface<TimeLineCase> {
protected:
    TimeLineTest()
        : SinglePlayerGameTest(UserIni(std::string("TCType=2\nTCMinsPerGame=3,0,5,0\n") + GetParam().players))
    {}
};

TEST_P(TimeLineTest, EveryTimeLineCarriesTheClockOfTheEngineToMove)
{
    const bool engineWhite = GetParam().engineWhite;
    setenv("STANDIN_MOVES", engineWhite ? "e2e4,g1f3" : "e7e5,b8c6", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Count("nopost") == 1; }));
    if (engineWhite) {
        ASSERT_TRUE(WaitFor([&] { return Plies() == 1; }));
        Drag("e7", "e5");
        ASSERT_TRUE(WaitFor([&] { return Plies() == 3; }));
    } else {
        Drag("e2", "e4");
        ASSERT_TRUE(WaitFor([&] { return Plies() == 2; }));
        Drag("g1", "f3");
        ASSERT_TRUE(WaitFor([&] { return Plies() == 4; }));
    }
    // The centiseconds left: 18000 for white's three minutes, 30000 for
    // black's five, less what the engine spent on its own move.
    const int whole = engineWhite ? 18000 : 30000;
    const std::vector<int> times = TimeLines();
    ASSERT_EQ(times.size(), 2u);
    for (int t : times) {
        EXPECT_LE(t, whole);
        EXPECT_GT(t, whole - 500) << "not the other side's clock";
    }
}

INSTANTIATE_TEST_SUITE_P(BothColours, TimeLineTest,
                         ::testing::Values(TimeLineCase{"WhitePlayer=\"Player\",Avatar9,Grandmaster,1\n"
                                                        "BlackPlayer=\"Tester\",Avatar9,Grandmaster,0\n",
                                                        1},
                                           TimeLineCase{"", 0}),
                         [](const auto &info) { return info.param.engineWhite ? "EngineWhite" : "EngineBlack"; });
