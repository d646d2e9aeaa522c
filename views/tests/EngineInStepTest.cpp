// The game against the computer and its engine, checked against the
// stand-in engine's own record of what it was told, over the sequences
// players reported and random sequences of the game's commands (the
// person's move, Take Back, Forward, a step back or a click on any move of
// the move list, the list's end, Pause, Offer Draw, Switch Sides, Force
// Move, New Game, Hint and Advice followed at once by anything, Players,
// away and back), with the engine's answers slow and late (some cross a
// "force"):
//
// - once the game rests the engine searches nothing; its game is the game
//   shown, and it plays the game it was started for (no hint or advice run
//   left over); the status line never says "Thinking..." or "Finding a
//   hint..." then;
// - while the moves are gone through (the position shown behind the end of
//   the line) the engine is halted, both clocks stand and the status line
//   says so; at the end of the line the person's clock runs on his turn;
// - a held game's engine is halted, and its clocks stand;
// - the player panels show each player on the side he plays;
// - by the stand-ins' own tally, after every command from the first: a new
//   engine starts only for a command that calls for one (a new game or
//   position, other players, a hint or advice and its end, coming back to
//   the window), no "go" reaches an engine that searches already, no move
//   it is given is one its game cannot take (sent twice, or a move lost
//   before it), and no move is taken back from the engine's game ("undo")
//   but by a command that takes moves back or for a move that crossed a
//   "force";
// - by each engine's own record of the lines it read, each command tells
//   it exactly the "time" and "go" the command's decision asks for: none
//   before the command's own "force", none to an engine it lets go, one
//   "go" at most, right after its "time", and one when the game wants its
//   engine to search and it searched nothing.
// Two computers play as one engine: one process, one "go" a ply; the
// commands given while a move slides find it played.

#include "views/tests/SinglePlayerGameFixture.h"

#include "board/MoveList.h"
#include "chess/ChessNotate.h"
#include "display/StringIds.h"
#include "display/StringTable.h"
#include "display/TextDX8.h"
#include "enginelink/Winboard.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "ui/TextPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ComboBox.h"
#include "views/GameStep.h"
#include "views/PlayerDlg.h"
#include "views/dialogs/GameDlg.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

using single_player_test::g_chessNow;
using single_player_test::UserIni;

namespace {

enum class Command {
    kMove,
    kTakeBack,
    kForward,
    kListBack,
    kListClick,
    kListEnd,
    kAdvice,
    kPause,
    kOfferDraw,
    kSwitchSides,
    kMoveNow,
    kNewGame,
    kHint,
    kPlayers,
    kNewGameSwapped,
    kPaste,
    kAwayAndBack,
    kSave,
    kWait,
};

const char *Name(Command c)
{
    switch (c) {
    case Command::kMove: return "move";
    case Command::kTakeBack: return "Take Back";
    case Command::kForward: return "Forward";
    case Command::kListBack: return "move list back";
    case Command::kListClick: return "a click on a move of the list";
    case Command::kListEnd: return "move list end";
    case Command::kAdvice: return "Advice";
    case Command::kPause: return "Pause";
    case Command::kOfferDraw: return "Offer Draw";
    case Command::kSwitchSides: return "Switch Sides";
    case Command::kMoveNow: return "Force Move";
    case Command::kNewGame: return "New Game";
    case Command::kHint: return "Hint";
    case Command::kPlayers: return "Players";
    case Command::kNewGameSwapped: return "New Game... with the sides swapped";
    case Command::kPaste: return "Load of a pasted position";
    case Command::kAwayAndBack: return "away and back";
    case Command::kSave: return "Save";
    case Command::kWait: return "wait";
    }
    return "?";
}

// What the stand-in engine wrote down after its last line.
struct StandInState {
    bool read = false;
    std::string position; // placement and side to move
    bool force = true;
    char colour = 'b';
    bool searching = false;
    std::string level;
    int pid = -1;
    int linesRead = -1;
};

// The placement and side-to-move fields of a FEN.
std::string PositionOf(const std::string &fen)
{
    std::istringstream in(fen);
    std::string placement, side;
    in >> placement >> side;
    return placement + " " + side;
}

// What every engine of a test told its tally (the stand-in's STANDIN_TALLY)
// and the lines they were sent, counted.
struct Tallies {
    int starts = 0;  // engine processes started
    int crossed = 0; // moves sent by a search told to stop
    int goTwice = 0; // "go" to an engine that searched already
    int illegal = 0; // moves an engine's game could not take
    int gos = 0;
    int undos = 0;
};

// The engines a command calls for: a new game, other players, coming back
// to the window one; a hint or advice two (its own and the playing engine
// after it); the players' edit one, which starts when the edit ends.
int EnginesCalledFor(Command c)
{
    switch (c) {
    case Command::kHint:
    case Command::kAdvice: return 2;
    case Command::kNewGame:
    case Command::kNewGameSwapped:
    case Command::kPaste:
    case Command::kSwitchSides:
    case Command::kAwayAndBack:
    case Command::kPlayers: return 1;
    default: return 0;
    }
}

// A command that may take moves back from the engine's game.
bool TakesMovesBack(Command c)
{
    switch (c) {
    case Command::kTakeBack:
    case Command::kForward:
    case Command::kListBack:
    case Command::kListClick:
    case Command::kListEnd:
    case Command::kMove:
    case Command::kMoveNow: return true;
    default: return false;
    }
}

// The person plays white against Pip at five minutes and three seconds a
// move; the engine's draw answer comes with its next move, as Ostrel's does.
class EngineInStepTest : public single_player_test::SinglePlayerGameTest {
protected:
    EngineInStepTest()
        : SinglePlayerGameTest(UserIni("TCType=3\nTCFischer=5,3,5,3\n"
                                       "WhitePlayer=\"Player\",Avatar9,Grandmaster,0\n"
                                       "BlackPlayer=\"Pip\",Avatar1,Pip,1\n"))
    {
        state_ = (std::filesystem::path(data_.h.ResFolder()) / "standin_state.txt").string();
        setenv("STANDIN_STATE", state_.c_str(), 1);
        tally_ = (std::filesystem::path(data_.h.ResFolder()) / "standin_tally.txt").string();
        setenv("STANDIN_TALLY", tally_.c_str(), 1);
        setenv("STANDIN_DRAW", "decline", 1);
        setenv("STANDIN_DRAW_AT", "move", 1);
    }
    ~EngineInStepTest() override
    {
        unsetenv("STANDIN_SLOW");
        unsetenv("STANDIN_SEED");
        unsetenv("STANDIN_TALLY");
        unsetenv("STANDIN_LONG");
        unsetenv("STANDIN_VARY");
    }

    void Run(Command c)
    {
        const int ply = view_->Model().GetMoveCurrent();
        const bool mayForce = view_->EngineToMove() && !view_->IsDecided() && !paused_;
        const bool newGame = c == Command::kNewGame || c == Command::kNewGameSwapped || c == Command::kPaste;
        linesAtConfirm_ = EngineLines().size();
        CommandBegins();
        RunCommand(c);
        if (newGame) {
            // Nothing is set thinking on the way to a new game: once the
            // player confirmed it, the engine of the old one is told no
            // "go" before it quits (or, kept for the new game, before its
            // set-up).
            Synced();
            const std::vector<std::string> lines = EngineLines();
            for (size_t i = linesAtConfirm_; i < lines.size() && lines[i] != "quit" && lines[i] != "new"; ++i)
                EXPECT_NE(lines[i], "go") << Name(c) << ": a search on the way to a new game";
        }
        // Play is taken up behind the end of the line by a move made there
        // or by Force Move, and left again by a step through the moves.
        const bool moved = view_->Model().GetMoveCurrent() != ply;
        const bool step = c == Command::kTakeBack || c == Command::kForward || c == Command::kListBack ||
                          c == Command::kListClick || c == Command::kListEnd;
        if (c == Command::kNewGame || c == Command::kNewGameSwapped || c == Command::kPaste ||
            (step && (moved || c == Command::kListClick || c == Command::kListEnd)))
            playsOn_ = false;
        else if ((c == Command::kMove && moved) || (c == Command::kMoveNow && mayForce))
            playsOn_ = true;
    }

    // What the game was the moment a command acted, before any frame.
    struct Acted {
        int moves = 0;
        int ply = 0;
        bool sliding = false; // a move slides, or one waits for its turn
        bool dialog = false;  // the file dialog is open
    };
    void ActedNow()
    {
        acted_ = {view_->Model().GetMoveCount(), view_->Model().GetMoveCurrent(),
                  view_->PendingFromOpponent() || view_->KeptEngineMove(), view_->Dialogs().PgnFile() != nullptr};
    }
    void Menu(int command)
    {
        view_->OnMenuCommand(command);
        ActedNow();
    }
    // The player confirms a new game now: every line sent so far has been
    // read, and those read from now on were sent on its way.
    void Confirming()
    {
        Synced();
        linesAtConfirm_ = EngineLines().size();
        CommandBegins();
    }

    void RunCommand(Command c)
    {
        switch (c) {
        case Command::kMove: PlayAMove(); break;
        case Command::kTakeBack: Menu(CSinglePlayerMenu::kTakeback); break;
        case Command::kForward: view_->OnMenuCommand(CSinglePlayerMenu::kForward); break;
        case Command::kListBack: view_->OnMoveListCommand(MoveListEvent{kMoveListBack, 0}.Pack()); break;
        case Command::kListClick: {
            const int count = view_->Model().GetMoveCount();
            const int ply = int(random_() % unsigned(count + 1));
            view_->OnMoveListCommand(MoveListEvent{kMoveListGoToPly, ply}.Pack());
            break;
        }
        case Command::kListEnd: view_->OnMoveListCommand(MoveListEvent{kMoveListEnd, 0}.Pack()); break;
        case Command::kAdvice: view_->OnAdviceRequest(1); break;
        case Command::kPause:
            Menu(CSinglePlayerMenu::kPause);
            paused_ = !paused_;
            break;
        case Command::kOfferDraw: view_->OnMenuCommand(CSinglePlayerMenu::kOfferDraw); break;
        case Command::kSwitchSides: Menu(CSinglePlayerMenu::kSwitchSides); break;
        case Command::kMoveNow: view_->OnMenuCommand(CSinglePlayerMenu::kMoveNow); break;
        case Command::kNewGame: {
            CloseBoxes(); // a box left open would take the question's answer
            Synced();
            const bool asks = view_->HasSomethingToLose();
            if (!asks)
                Confirming();
            view_->OnMenuCommand(CSinglePlayerMenu::kNewGame);
            if (asks) {
                // "Start another game?": the game goes on while it is open.
                if (whileAsked_)
                    whileAsked_();
                Confirming();
                if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
                    box->EndDialog(IDYES);
                data_.h.Pump();
            }
            CommandDone();
            Settle(20);
            paused_ = false;
            return;
        }
        case Command::kHint: view_->OnMenuCommand(CSinglePlayerMenu::kHint); break;
        case Command::kPlayers: view_->OnMenuCommand(CSinglePlayerMenu::kPlayers); break;
        case Command::kNewGameSwapped: NewGameSwapped(); return;
        case Command::kPaste: Paste(); return;
        case Command::kAwayAndBack:
            // Another window takes the input, and gives it back: the game
            // waits meanwhile, and coming back lifts a pause too.
            view_->ReceiveEvent({UM_APP_ACTIVATE, 0, 0});
            CheckAtOnce("away");
            view_->ReceiveEvent({UM_APP_ACTIVATE, 1, 0});
            paused_ = false;
            break;
        case Command::kSave:
            // The file dialog opens on the game as it stands, and is closed.
            Menu(CSinglePlayerMenu::kSaveGame);
            if (CDialog *dialog = view_->Dialogs().PgnFile())
                dialog->ReceiveEvent({UM_COMMAND, IDCANCEL, 1});
            data_.h.Pump();
            break;
        case Command::kWait:
            CommandDone();
            Settle(300);
            return;
        }
        CommandDone();
    }

    // The person drags a piece: a legal move when it is the person's turn
    // (a random one), else one of the engine's pieces, which must go back
    // to its square.
    void PlayAMove()
    {
        ChessMoveClass move;
        const int count = view_->Model().GetLegalMoveCount();
        if (count == 0 || !view_->Model().GetLegalMove(int(random_() % unsigned(count)), move))
            return;
        char from[3] = {char('a' + move.GetSourceCol()), char('8' - move.GetSourceRow()), 0};
        char to[3] = {char('a' + move.GetDestCol()), char('8' - move.GetDestRow()), 0};
        const int ply = view_->Model().GetMoveCurrent();
        const bool personMayMove = !view_->EngineToMove() && !view_->IsDecided();
        Drag(from, to);
        if (view_->PromotionDialog())
            view_->ReceiveEvent({UM_COMMAND, CTacticalView::kPromotionId, chess::kQueen});
        if (!personMayMove && view_->Model().GetMoveCurrent() != ply) {
            // Only the engine's answer, landing while the piece was dragged,
            // may have moved: the move played is the one the engine said.
            ASSERT_EQ(view_->Model().GetMoveCurrent(), ply + 1) << "no move of the person while it is not his turn";
            const HistoryMoveClass *played = view_->Model().GetMoveListPointer()->GetExistingMove(ply);
            ASSERT_NE(played, nullptr);
            const CEngineControl *engine = view_->EngineControl();
            const std::string said = ". ... " + CWinboard::MoveText(*played);
            EXPECT_TRUE(engine && engine->Text().Text().find(said) != std::string::npos)
                << "no move of the person while it is not his turn: " << said << " was not the engine's";
        }
    }

    // New Game..., each side's type turned to the other's: the person takes
    // the engine's side and the engine the person's (its field names the
    // opponent it plays).
    void NewGameSwapped()
    {
        CloseBoxes();
        Synced();
        view_->OnMenuCommand(CSinglePlayerMenu::kNewGameDialog);
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(IDYES); // "Start another game?"
        data_.h.Pump();
        auto *dialog = dynamic_cast<CGameDlg *>(view_->Dialogs().Game());
        ASSERT_NE(dialog, nullptr) << "the new-game dialog";
        const bool whiteIsEngine = view_->IsEngine(1), blackIsEngine = view_->IsEngine(0);
        for (auto [list, row] : {std::pair{int(CGameDlg::kWhiteTypeList), whiteIsEngine ? 0 : 1},
                                 std::pair{int(CGameDlg::kBlackTypeList), blackIsEngine ? 0 : 1}}) {
            CComboBox *combo = dialog->Combo(list);
            ASSERT_NE(combo, nullptr);
            combo->SelectRow(row, 0, kListClick);
            data_.h.Pump();
        }
        Confirming();
        dialog->ReceiveEvent({UM_COMMAND, IDOK, 1});
        CommandDone();
        Settle(20);
        paused_ = false;
        playsOn_ = false;
        EXPECT_EQ(view_->IsEngine(1) != 0, !whiteIsEngine) << "New Game... gives white the type its field shows";
        EXPECT_EQ(view_->IsEngine(0) != 0, !blackIsEngine) << "New Game... gives black the type its field shows";
        const PlayerSetup &person = whiteIsEngine ? view_->Header().white : view_->Header().black;
        EXPECT_EQ(person.name, "Player") << "the person keeps his name on the side he takes";
        EXPECT_EQ(view_->Model().GetMoveCount(), 0) << "a fresh game";
    }

    // Game > Load, a position pasted into the Name field as FEN "...", OK:
    // the game goes on from it (the engine moves at once when it is to).
    void Paste()
    {
        CloseBoxes();
        Synced();
        view_->OnMenuCommand(CSinglePlayerMenu::kLoadGame);
        if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
            box->EndDialog(IDYES); // "Start another game?"
        Settle(20);
        CDialog *dialog = view_->Dialogs().PgnFile();
        ASSERT_NE(dialog, nullptr) << "the load dialog";
        platform::SetClipboardText("FEN \"r2q1rk1/pp1bbppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R1BQ1RK1 b - - 0 9\"");
        dialog->ReceiveEvent({WM_CHAR, 22, 0});
        Confirming();
        dialog->ReceiveEvent({UM_COMMAND, IDOK, 1});
        CommandDone();
        Settle(20);
        paused_ = false;
        playsOn_ = false;
        EXPECT_EQ(view_->Model().NonDefaultStartingPosition(), 1) << "the pasted position is the game";
    }

    // A new game with the person on white again (Switch Sides keeps the
    // sides it made for the games after).
    void NewGameAsWhite()
    {
        NewGameOf("\"Player\",Avatar9,Grandmaster,0", "\"Pip\",Avatar1,Pip,1", "5,3,5,3");
        ASSERT_FALSE(view_->IsEngine(1));
        ASSERT_TRUE(view_->IsEngine(0));
    }
    // A new game of these players (as the set-up record writes them) on
    // these clocks (white's minutes and seconds a move, then black's).
    void NewGameOf(const char *white, const char *black, const char *clocks)
    {
        CIniFile *user = data_.User();
        user->SetValue(CSinglePlayerGameView::kSection, "WhitePlayer", white);
        user->SetValue(CSinglePlayerGameView::kSection, "BlackPlayer", black);
        user->SetValue(CSinglePlayerGameView::kSection, "TCFischer", clocks);
        Run(Command::kNewGame);
        ASSERT_EQ(view_->Model().GetMoveCount(), 0) << "a new game";
    }
    // The level of an engine that plays (its side's clock); a hint or
    // advice run has its own.
    bool PlayingLevel(const std::string &level)
    {
        const PGNHeaderClass &h = view_->Header();
        return (h.white.isComputer && level == CWinboard::LevelLine(h.white)) ||
               (h.black.isComputer && level == CWinboard::LevelLine(h.black));
    }
    Tallies Tally()
    {
        Tallies t;
        t.starts = game_view_test::CountLines(tally_, "start");
        t.crossed = game_view_test::CountLines(tally_, "crossed");
        t.goTwice = game_view_test::CountLines(tally_, "go twice");
        t.illegal = game_view_test::CountLines(tally_, "illegal");
        t.gos = Count("go");
        t.undos = Count("undo");
        return t;
    }
    // The engine the game talks to has read every line it was sent (so
    // that the log holds them), and nothing waits to be sent after a fence
    // (an engine halted in its search), or there is none.
    void Synced()
    {
        WaitFor(
            [&] {
                const StandInState engine = StandIn();
                return !view_->EngineControl() || (engine.pid == EnginePid() && engine.linesRead == LinesSent() &&
                                                   !view_->EngineGame().Settling());
            },
            2);
    }
    // ---- what each command tells the engines, by their own records
    // The engine the game talks to: its process, the lines it was sent so
    // far, whether it is a playing engine set up, and whether it owes the
    // game a move.
    struct Told {
        int pid = -1;
        int lines = 0;
        bool playing = false;
        bool thinking = false;
    };
    Told TellingNow()
    {
        CEngineGame &engine = view_->EngineGame();
        return {EnginePid(), LinesSent(), engine.IsSetUp() && engine.CurrentRun() == CEngineGame::Run::kPlay,
                engine.IsThinking()};
    }
    // The playing engine has what it was told in hand: it is set up, and
    // not halted in its search with its fence unanswered. Its lines are
    // taken without a frame, so that nothing slides on meanwhile.
    void EngineInHand()
    {
        CEngineGame &engine = view_->EngineGame();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (engine.Control() && engine.CurrentRun() == CEngineGame::Run::kPlay &&
               (!engine.IsSetUp() || engine.Settling()) && std::chrono::steady_clock::now() < end) {
            data_.h.Send(UM_ENGINE_DATA, reinterpret_cast<intptr_t>(view_), CTacticalView::kEngineControlId);
            data_.h.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A command begins, or is confirmed on its way to a new game: what the
    // engines are told is counted from here.
    void CommandBegins()
    {
        if (!countTold_)
            return;
        EngineInHand();
        told_ = TellingNow();
    }
    // The command has acted; the rest of its decision follows the engine's
    // answers (what an engine halted in its search is told once it answered
    // its fence, a new engine's set-up). Then what it told each engine is
    // checked.
    void CommandDone()
    {
        if (!countTold_)
            return;
        EngineInHand();
        CheckTold();
    }
    // The lines an engine read from the `from`-th on, once it has read
    // `upTo` of them (-1: up to its "quit"), by its own record; a short
    // real wait, no frame.
    std::vector<std::string> ReadBy(int pid, int from, int upTo)
    {
        const std::string record = records_ + "/" + std::to_string(pid) + ".txt";
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::vector<std::string> lines = game_view_test::FileLines(record);
        while ((upTo < 0 ? lines.empty() || lines.back() != "quit" : int(lines.size()) < upTo) &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            lines = game_view_test::FileLines(record);
        }
        if (upTo >= 0 && int(lines.size()) > upTo)
            lines.resize(size_t(upTo));
        lines.erase(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(from, std::ptrdiff_t(lines.size())));
        return lines;
    }
    static bool IsMoveLine(const std::string &line)
    {
        return (line.size() == 4 || line.size() == 5) && line[0] >= 'a' && line[0] <= 'h' && line[1] >= '1' &&
               line[1] <= '8' && line[2] >= 'a' && line[2] <= 'h' && line[3] >= '1' && line[3] <= '8';
    }
    // What the command told the engine it began with and the one it ended
    // with: exactly the "time" and "go" its own decision asks for. None
    // before its own "force" (a search it halts at once nothing asked
    // for), none to a playing engine it lets go; one "go" at most, right
    // after its "time", and a "time" only with a "go" or the person's move
    // the engine answers; and when the game wants its playing engine to
    // search, the engine was told to (or searched already and was not
    // halted), and one told to search searches (or has moved).
    void CheckTold()
    {
        const Told now = TellingNow();
        const bool same = now.pid == told_.pid;
        // Each engine from the line it was at; the one the game talks to
        // now up to the lines it was sent, one let go up to its "quit".
        struct Checked {
            Told told;
            bool current;
            int upTo;
        };
        std::vector<Checked> engines;
        if (told_.pid > 0 && told_.playing)
            engines.push_back({told_, same, same ? now.lines : -1});
        if (now.pid > 0 && now.playing && !same)
            engines.push_back({Told{now.pid, 0, true, false}, true, now.lines});
        for (const Checked &e : engines) {
            const std::vector<std::string> lines = ReadBy(e.told.pid, e.told.lines, e.upTo);
            std::string said;
            for (const std::string &line : lines)
                said += line + " | ";
            const std::string where = where_ + (e.current ? "" : " (the engine let go)") + ": told " + said;
            int gos = 0;
            bool asked = false, halted = false;
            for (size_t i = 0; i < lines.size(); ++i) {
                const bool time = lines[i].rfind("time ", 0) == 0, go = lines[i] == "go";
                if (lines[i] == "force") {
                    EXPECT_FALSE(asked) << where << "a \"time\" or \"go\" before the command's own \"force\"";
                    halted = true;
                }
                if (go) {
                    ++gos;
                    EXPECT_TRUE(i > 0 && lines[i - 1].rfind("time ", 0) == 0)
                        << where << "a \"go\" without its \"time\"";
                }
                if (time) {
                    EXPECT_TRUE(i + 1 < lines.size() && (lines[i + 1] == "go" || IsMoveLine(lines[i + 1])))
                        << where << "a \"time\" with no \"go\" or move after it";
                }
                asked = asked || time || go;
            }
            EXPECT_LE(gos, 1) << where << "more than one \"go\"";
            if (!e.current) {
                EXPECT_FALSE(asked) << where << "a search asked of an engine the command let go";
                continue;
            }
            const bool set = gos > 0 || (lines.size() >= 2 && IsMoveLine(lines.back()) &&
                                         lines[lines.size() - 2].rfind("time ", 0) == 0);
            CEngineGame &engine = view_->EngineGame();
            if (!engine.IsSetUp() || engine.Settling())
                continue;
            const bool searches = engine.IsThinking() || view_->PendingFromOpponent() || view_->KeptEngineMove();
            const GameStep step = view_->DecideStep();
            if (step.run == GameStep::Run::kPlay && step.mode == GameStep::Mode::kThink) {
                EXPECT_TRUE(searches && (set || (e.told.thinking && !halted && same)))
                    << where << "the game wants its engine to search, and it was not told to";
            }
            if (set) {
                EXPECT_TRUE(searches) << where << "told to search, and it searches nothing";
            }
        }
    }

    // Two computers play on: the game never rests.
    bool TwoComputersPlayOn()
    {
        return view_->IsEngine(1) && view_->IsEngine(0) && !view_->IsDecided() && !paused_ && !Behind() && !Editing() &&
               !Says(IDS_VIEW_NOENGINE);
    }

    std::string Position()
    {
        char fen[ChessNotateClass::kForsytheSize] = "";
        ChessNotateClass::GenerateForsytheString(view_->Model().GetBoard(), fen);
        return PositionOf(fen);
    }

    StandInState StandIn()
    {
        StandInState s;
        std::ifstream in(state_);
        std::string fen, force, colour, searching, level, pid, lines;
        if (!std::getline(in, fen) || !std::getline(in, force) || !std::getline(in, colour) ||
            !std::getline(in, searching) || !std::getline(in, level) || !std::getline(in, pid) ||
            !std::getline(in, lines))
            return s;
        s.linesRead = std::atoi(lines.c_str());
        s.read = true;
        s.position = PositionOf(fen);
        s.force = force == "1";
        s.colour = colour.empty() ? '?' : colour[0];
        s.searching = searching == "1";
        s.level = level;
        s.pid = std::atoi(pid.c_str());
        return s;
    }

    std::string StatusLine(int n)
    {
        CTextPane *pane = view_->SidePanel() ? view_->SidePanel()->StatusLine(n) : nullptr;
        return pane && pane->TextElement() ? pane->TextElement()->Text() : "";
    }
    bool Says(int entry) { return StatusLine(1) == CDisplay::GetString(entry); }

    // The end of a game, a declined offer: boxes the player closes.
    void CloseBoxes()
    {
        for (int i = 0; i < 4 && BoxShown(); ++i)
            CloseBox();
    }

    int LinesSent()
    {
        CEngineControl *engine = view_->EngineControl();
        return engine ? engine->GetWinboard()->LinesSent() : -1;
    }
    bool Editing() { return view_->PlayerPanel1() && view_->PlayerPanel1()->IsEditing(); }
    bool Behind() { return view_->Model().GetMoveCurrent() < view_->Model().GetMoveCount() && !playsOn_; }

    // The rule as it must hold at once after every command.
    void CheckAtOnce(const std::string &where)
    {
        if (Says(IDS_VIEW_THINKING)) {
            EXPECT_TRUE(view_->EngineToMove()) << where << ": \"Thinking...\" only on the engine's turn";
        }
        for (CPlayerDlg *panel : {view_->PlayerPanel1(), view_->PlayerPanel2()}) {
            if (!panel || panel->IsEditing())
                continue;
            const PlayerSetup &player = panel->IsWhite() ? view_->Header().white : view_->Header().black;
            EXPECT_EQ(panel->Player().name, player.name)
                << where << ": the panel of " << (panel->IsWhite() ? "white" : "black");
            EXPECT_EQ(panel->Player().isComputer, player.isComputer) << where;
        }
    }

    // Waits until the game rests as the stand-in records it: no search
    // under way in the engine the game talks to, its game the game shown.
    // A box the game shows is closed as the player closes it.
    bool Rest()
    {
        return WaitFor(
            [&] {
                CloseBoxes();
                if (view_->PendingFromOpponent())
                    return false;
                if (Says(IDS_VIEW_NOENGINE) || Editing() || !(view_->IsEngine(1) || view_->IsEngine(0)))
                    return true;
                // The engine read every line it was sent, and has nothing
                // on its way.
                const StandInState engine = StandIn();
                return engine.read && engine.pid == EnginePid() && engine.linesRead == LinesSent() &&
                       !engine.searching && engine.position == Position() && PlayingLevel(engine.level);
            },
            15);
    }

    // The rule once the game rests, read from the stand-in's own record,
    // the status line and the clocks.
    void CheckAtRest(const std::string &where)
    {
        const bool rested = Rest();
        const std::string words = StatusLine(1);
        EXPECT_TRUE(rested) << where << ": the game never came to rest (status \"" << StatusLine(0) << " / " << words
                            << "\")";
        EXPECT_NE(words, CDisplay::GetString(IDS_VIEW_THINKING)) << where << ": \"Thinking...\" with no search";
        EXPECT_NE(words, CDisplay::GetString(IDS_VIEW_HINTSEARCH)) << where << ": a hint said with no hint run";
        if (!rested || HasFailure()) {
            ADD_FAILURE() << where << ": the engine's last lines: " << LastLines();
            return;
        }
        CheckAtOnce(where + ", at rest");
        const bool engineToMove = view_->EngineToMove() != 0;
        const bool decided = view_->IsDecided() != 0;
        const bool noEngine = Says(IDS_VIEW_NOENGINE);
        const bool playing = (view_->IsEngine(1) || view_->IsEngine(0)) && !Editing() && !noEngine;
        const StandInState engine = StandIn();
        if (playing) {
            EXPECT_EQ(engine.pid, EnginePid()) << where << ": the record is the engine's the game talks to";
            EXPECT_EQ(engine.position, Position()) << where << ": the engine's game is the game shown";
            EXPECT_TRUE(PlayingLevel(engine.level)) << where << ": a playing engine, no hint or advice run";
            const char toMove = view_->Model().GetBoard().IsWhiteTurn() ? 'w' : 'b';
            EXPECT_FALSE(!engine.force && engine.colour == toMove && !decided)
                << where << ": an engine out of force mode on its turn would search";
            if (engineToMove && !decided) {
                EXPECT_TRUE(engine.force) << where << ": at rest on its turn the engine is halted";
            }
        }
        if (noEngine) {
            EXPECT_EQ(view_->EngineControl(), nullptr) << where << ": \"No engine\" said while one runs";
        }
        if (Behind() && !decided && !paused_ && !Editing()) {
            EXPECT_EQ(words, CDisplay::GetString(IDS_VIEW_GOINGTHROUGH))
                << where << ": the moves are being gone through (it says \"" << words << "\")";
        }
        if (!decided && !Editing()) {
            EXPECT_EQ(words == CDisplay::GetString(IDS_VIEW_PAUSED), paused_)
                << where << ": \"Clocks stopped\" exactly while paused (it says \"" << words << "\")";
        }
        // The clocks over a fifth of a second of the game's time.
        const CGameTimer *timer = view_->Model().GetGameTimer();
        const int white = timer->GetTimeLeft(1, 0), black = timer->GetTimeLeft(0, 0);
        const bool whiteToMove = view_->Model().GetBoard().IsWhiteTurn();
        Settle(200);
        const bool whiteRan = timer->GetTimeLeft(1, 0) < white, blackRan = timer->GetTimeLeft(0, 0) < black;
        const bool goesOn = !decided && !Behind() && !paused_ && !Editing() && !engineToMove;
        const bool runs = goesOn && view_->Model().GetMoveCurrent() > 0;
        EXPECT_EQ(whiteRan, runs && whiteToMove) << where << ": white's clock (status \"" << words << "\")";
        EXPECT_EQ(blackRan, runs && !whiteToMove) << where << ": black's clock (status \"" << words << "\")";
    }

    // Plays the commands, checking the rule after each one and, where the
    // sequence says so, once the game rests.
    // With the tallies counted around it.
    void Play(const std::vector<Command> &commands, const std::string &name, bool restAfterEach)
    {
        std::string done = name + ":";
        // From the first command on, the game's own engine has started.
        ASSERT_TRUE(WaitFor([&] { return Settled(); })) << name << ": the game's engine is set up";
        startsAllowed_ = Tally().starts;
        const CountTold counting(this);
        for (Command c : commands) {
            done += std::string(" ") + Name(c);
            const Tallies before = Tally();
            startsAllowed_ += EnginesCalledFor(c);
            where_ = done;
            Run(c);
            CheckAtOnce(done);
            const bool help = c == Command::kHint || c == Command::kAdvice;
            if (help && cutHelpShort_) {
                // The search is under way when the next command cuts it short.
                EXPECT_TRUE(WaitFor([&] {
                    const StandInState engine = StandIn();
                    return engine.pid == EnginePid() && engine.searching && !PlayingLevel(engine.level);
                })) << done
                    << ": the hint or advice engine searches";
            } else if ((restAfterEach || c == Command::kWait) && !TwoComputersPlayOn()) {
                CheckAtRest(done);
            }
            Synced();
            CheckTallies(done, c, before);
            if (HasFatalFailure() || HasFailure())
                return;
        }
        // Two computers rest only in a pause.
        if (TwoComputersPlayOn()) {
            const Tallies before = Tally();
            done += " Pause";
            where_ = done;
            Run(Command::kPause);
            Synced();
            CheckTallies(done, Command::kPause, before);
        }
        CheckAtRest(done + " (the end)");
    }

    // What the commands called for has started: no hint or advice is asked,
    // the players are not being edited, and the engine the game wants plays
    // it (or none is wanted, or it was given up).
    bool Settled()
    {
        if (Editing() || view_->AskPending())
            return false;
        if (!view_->IsEngine(1) && !view_->IsEngine(0))
            return true;
        const CEngineGame &engine = view_->EngineGame();
        return engine.GaveUp() || (engine.IsSetUp() && engine.CurrentRun() == CEngineGame::Run::kPlay);
    }

    // The last lines the engines were sent, for a failure's message.
    std::string LastLines()
    {
        std::string tail;
        const std::vector<std::string> lines = EngineLines();
        for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i)
            tail += lines[i] + " | ";
        return tail;
    }

    // What the engines' tally says of one command.
    void CheckTallies(const std::string &where, Command c, const Tallies &before)
    {
        const bool failed = HasFailure();
        const Tallies after = Tally();
        EXPECT_LE(after.starts, startsAllowed_) << where << ": a new engine that nothing called for";
        EXPECT_EQ(after.goTwice, before.goTwice) << where << ": a \"go\" to an engine that searched already";
        EXPECT_EQ(after.illegal, before.illegal)
            << where << ": a move the engine's game could not take (sent twice, or a move before it lost)";
        if (!TakesMovesBack(c))
            unaskedUndos_ += after.undos - before.undos;
        EXPECT_LE(unaskedUndos_, after.crossed)
            << where << ": a move taken back from the engine's game that no command took back and that crossed "
            << "no \"force\"";
        if (HasFailure() && !failed)
            ADD_FAILURE() << where << ": the engine's last lines: " << LastLines();
        // Once what was called for has started, nothing more is.
        if (Settled())
            startsAllowed_ = after.starts;
    }

    // Waits for a move of the engine to slide. With `kept`, the engine is
    // set thinking during the slide (nothing in the game does that) and its
    // answer, which comes before the slide has ended, waits for its turn.
    bool MeetASlide(bool kept)
    {
        if (!WaitFor([&] {
                CloseBoxes();
                return view_->PendingFromOpponent() && Board() && Board()->IsAnimating();
            }))
            return false;
        if (!kept)
            return true;
        view_->EngineGame().Think();
        // Only the engine's lines: no frame, so the slide stands meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!view_->KeptEngineMove() && std::chrono::steady_clock::now() < end) {
            data_.h.Send(UM_ENGINE_DATA, reinterpret_cast<intptr_t>(view_), CTacticalView::kEngineControlId);
            data_.h.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return view_->KeptEngineMove() != nullptr && Board()->IsAnimating();
    }

    // Two computers play on; each command the player may give while a move
    // slides, and while the engine's next move waits for that slide, finds
    // them played (the engine told nothing on the way), with the tallies
    // and, where the game rests, the engine's record checked. It ends paused.
    void CrossSlides(const std::string &name)
    {
        using C = Command;
        const struct {
            Command command;
            bool kept;
        } crossings[] = {
            {C::kTakeBack, false}, {C::kTakeBack, true}, {C::kPause, false},       {C::kPause, true},
            {C::kSave, false},     {C::kSave, true},     {C::kSwitchSides, false}, {C::kSwitchSides, true},
            {C::kNewGame, false},  {C::kNewGame, true},
        };
        std::string done = name + ", commands while a move slides:";
        const CountTold counting(this);
        auto give = [&](Command c) {
            done += std::string(" ") + Name(c);
            const Tallies before = Tally();
            startsAllowed_ += EnginesCalledFor(c);
            where_ = done;
            Run(c);
            CheckAtOnce(done);
            if (!TwoComputersPlayOn())
                CheckAtRest(done);
            Synced();
            CheckTallies(done, c, before);
        };
        ASSERT_TRUE(WaitFor([&] { return Settled(); }));
        startsAllowed_ = Tally().starts;
        give(C::kPause); // lifted
        for (const auto &x : crossings) {
            bool met = false;
            int moves = 0;
            auto meet = [&] {
                met = MeetASlide(x.kept);
                moves = view_->Model().GetMoveCount();
            };
            if (x.command == C::kNewGame)
                whileAsked_ = meet;
            else
                meet();
            acted_ = {};
            give(x.command);
            whileAsked_ = nullptr;
            done += x.kept ? " (a move sliding, the next kept)" : " (a move sliding)";
            ASSERT_TRUE(met) << done << ": no slide to meet";
            // The moves that slid and waited were played first.
            const int landed = x.kept ? 2 : 1;
            switch (x.command) {
            case C::kTakeBack:
                EXPECT_EQ(acted_.moves, moves + landed) << done;
                EXPECT_EQ(acted_.ply, acted_.moves - 1) << done << ": the last of them taken back";
                break;
            case C::kPause:
            case C::kSave:
            case C::kSwitchSides:
                EXPECT_EQ(acted_.moves, moves + landed) << done;
                EXPECT_EQ(acted_.ply, acted_.moves) << done;
                break;
            default: break;
            }
            EXPECT_FALSE(acted_.sliding) << done << ": no move slides or waits after the command";
            if (x.command == C::kSave) {
                EXPECT_TRUE(acted_.dialog) << done << ": the file dialog opened on that game";
            }
            if (HasFailure())
                return;
            // Play goes on.
            if (x.command == C::kTakeBack)
                give(C::kListEnd);
            else if (x.command == C::kPause)
                give(C::kPause);
        }
        give(C::kPause);
    }

    // While one lives, what each command tells the engines is counted.
    struct CountTold {
        explicit CountTold(EngineInStepTest *test) : test(test) { test->countTold_ = true; }
        ~CountTold() { test->countTold_ = false; }
        EngineInStepTest *test;
    };

    std::string state_, tally_;
    bool countTold_ = false;    // what each command tells the engines is counted
    Told told_;                 // the engine as the command began
    std::string where_;         // the commands so far, for a failure's message
    int startsAllowed_ = 0;     // engine starts the commands so far called for
    size_t linesAtConfirm_ = 0; // the engines' lines when a new game was confirmed
    Acted acted_;
    std::function<void()> whileAsked_; // while "Start another game?" is open
    bool cutHelpShort_ = false;        // a hint or advice searches until a command cuts it short
    int unaskedUndos_ = 0;             // "undo" lines sent for no command that takes moves back
    bool paused_ = false;
    bool playsOn_ = false; // play was taken up behind the end of the line
    std::mt19937 random_{1};
};

} // namespace

TEST_F(EngineInStepTest, TheSequencesPlayersReported)
{
    using C = Command;
    const struct {
        const char *name;
        std::vector<Command> commands;
    } rows[] = {
        {"one step back after the engine's reply holds the game", {C::kMove, C::kWait, C::kListBack}},
        {"and on to the end again", {C::kMove, C::kWait, C::kListBack, C::kWait, C::kListEnd, C::kMove}},
        {"Switch Sides, the engine's first move, Take Back", {C::kSwitchSides, C::kWait, C::kTakeBack, C::kWait}},
        {"Force Move from a move gone back to", {C::kSwitchSides, C::kWait, C::kTakeBack, C::kMoveNow, C::kWait}},
        {"a hint cut short by a step back", {C::kMove, C::kWait, C::kHint, C::kListBack, C::kWait, C::kPause}},
        {"a hint cut short by Take Back, then Force Move",
         {C::kMove, C::kWait, C::kHint, C::kTakeBack, C::kMoveNow, C::kWait}},
        {"advice cut short by a move", {C::kMove, C::kWait, C::kAdvice, C::kMove, C::kWait}},
        {"Forward after a takeback", {C::kMove, C::kWait, C::kTakeBack, C::kForward}},
        {"Switch Sides in a pause at the start", {C::kPause, C::kSwitchSides, C::kWait, C::kPause}},
        {"a move in a pause after a takeback", {C::kMove, C::kWait, C::kTakeBack, C::kPause, C::kMove, C::kPause}},
        {"the whole report of the last round",
         {C::kMove, C::kWait, C::kTakeBack, C::kForward, C::kPause, C::kPause, C::kOfferDraw, C::kForward,
          C::kOfferDraw, C::kMove, C::kSwitchSides}},
        {"Players dropped by Take Back", {C::kMove, C::kWait, C::kPlayers, C::kTakeBack}},
        {"New Game... taking Black, then back", {C::kNewGameSwapped, C::kWait, C::kMove, C::kNewGameSwapped, C::kMove}},
        {"a pasted position, a hint and at once a step back",
         {C::kPaste, C::kWait, C::kHint, C::kListBack, C::kMoveNow}},
    };
    ASSERT_NE(StartFromTheMenu(), nullptr);
    for (const auto &row : rows) {
        // The rows that cut a hint or advice short find it searching: a
        // search at its level of a second or two goes on until cut.
        const std::string name = row.name;
        cutHelpShort_ = name.rfind("a hint cut short", 0) == 0 || name.rfind("advice cut short", 0) == 0;
        if (cutHelpShort_)
            setenv("STANDIN_LONG", "level 1 ", 1);
        else
            unsetenv("STANDIN_LONG");
        NewGameAsWhite();
        random_.seed(1);
        Play(row.commands, row.name, true);
        if (HasFailure())
            return;
    }
    unsetenv("STANDIN_LONG");
    cutHelpShort_ = false;
}

TEST_F(EngineInStepTest, RandomSequencesOfCommandsWithSlowAndLateAnswers)
{
    using C = Command;
    // How often each command comes, out of 100.
    const std::pair<Command, int> weights[] = {
        {C::kMove, 28},          {C::kTakeBack, 7}, {C::kForward, 6},   {C::kListBack, 5},    {C::kListClick, 5},
        {C::kListEnd, 4},        {C::kPause, 8},    {C::kOfferDraw, 6}, {C::kSwitchSides, 5}, {C::kMoveNow, 5},
        {C::kNewGame, 1},        {C::kHint, 5},     {C::kAdvice, 3},    {C::kPlayers, 2},     {C::kAwayAndBack, 2},
        {C::kNewGameSwapped, 2}, {C::kPaste, 1},    {C::kWait, 5},
    };
    ASSERT_NE(StartFromTheMenu(), nullptr);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        // Each seed its own engines: searches up to a fifth of a second,
        // one in three of them crossing the "force" that stops them.
        setenv("STANDIN_SLOW", "200", 1);
        setenv("STANDIN_SEED", std::to_string(seed).c_str(), 1);
        std::mt19937 pick(seed);
        random_.seed(seed);
        std::vector<Command> commands;
        for (int i = 0; i < 40; ++i) {
            int r = int(pick() % 100);
            for (const auto &[c, w] : weights) {
                if (r < w) {
                    commands.push_back(c);
                    break;
                }
                r -= w;
            }
        }
        NewGameAsWhite();
        Play(commands, "seed " + std::to_string(seed), seed % 2 == 0);
        if (HasFailure())
            return;
    }
}

// Two computers play as one engine, with the board's slides: one process
// for the whole game, one "time" and one "go" a ply, before it the side to
// move's opponent when the names differ and its level when the clocks
// differ, a move never taken back. The stand-ins never repeat a position,
// so the game goes on: Take Back, Pause, Save, Switch Sides and New Game
// given while a move slides, and while the engine's next move waits for
// that slide, find both played, and the engine's record shows no move lost
// or sent twice and no "go" beyond one a ply. Then the random commands over
// such a game, with the engine's answers slow and late.
TEST_F(EngineInStepTest, TwoComputersPlayAsOneEngine)
{
    const struct {
        const char *name;
        const char *white, *black, *clocks;
        bool sameNames, sameClocks, crossSlides;
    } games[] = {
        {"Wren against Pip on other clocks", "\"Wren\",Avatar12,Wren,1", "\"Pip\",Avatar1,Pip,1", "5,3,4,2", false,
         false, true},
        {"Pip against Pip on equal clocks", "\"Pip\",Avatar1,Pip,1", "\"Pip\",Avatar1,Pip,1", "5,3,5,3", true, true,
         false},
    };
    setenv("STANDIN_VARY", "1", 1);
    ASSERT_NE(StartFromTheMenu(), nullptr);
    // The lines that begin with `prefix` (and hold `field`: the opponent's
    // lines, not the fences that come back from the engine in turn).
    auto countStarting = [&](const std::string &prefix, const std::string &field = "") {
        int n = 0;
        for (const std::string &line : EngineLines())
            n += line.rfind(prefix, 0) == 0 && line.find(field) != std::string::npos ? 1 : 0;
        return n;
    };
    unsigned seed = 11;
    for (const auto &g : games) {
        SCOPED_TRACE(g.name);
        unsetenv("STANDIN_SLOW");
        ASSERT_TRUE(Rest()) << "the game before rests, its engine set up";
        const Tallies before = Tally();
        const int personalities = countStarting("QUORLIX", "OP="), levels = countStarting("level "),
                  times = countStarting("time ");
        NewGameOf(g.white, g.black, g.clocks);
        ASSERT_TRUE(view_->IsEngine(1) && view_->IsEngine(0));
        // The engine answers at once; its moves slide one after the other.
        // The game is paused while a move slides, when no answer is on its
        // way (nothing crosses the pause).
        bool slid = false;
        ASSERT_TRUE(WaitFor(
            [&] {
                CloseBoxes();
                slid = slid || (Board() && Board()->IsAnimating());
                return (Plies() >= 12 && view_->PendingFromOpponent()) || view_->IsDecided();
            },
            60))
            << "the game goes on (" << Plies() << " plies)";
        ASSERT_FALSE(view_->IsDecided()) << "the game lasts";
        EXPECT_TRUE(slid) << "the moves slide";
        Play({Command::kPause}, std::string(g.name) + ", paused", true);
        const int plies = Plies();
        const Tallies after = Tally();
        EXPECT_EQ(after.starts - before.starts, 1) << "one engine for the whole game";
        EXPECT_EQ(after.gos - before.gos, plies) << "one go a ply";
        EXPECT_EQ(after.undos - before.undos, 0) << "no move taken back";
        EXPECT_EQ(countStarting("time ") - times, plies) << "one time a ply";
        EXPECT_EQ(countStarting("QUORLIX", "OP=") - personalities, g.sameNames ? 1 : plies)
            << "the opponent at the set-up, and each side's before its go when the names differ";
        EXPECT_EQ(countStarting("level ") - levels, g.sameClocks ? 1 : plies)
            << "the level at the set-up, and each side's before its go when the clocks differ";
        if (HasFailure())
            return;
        if (g.crossSlides)
            CrossSlides(g.name);
        if (HasFailure())
            return;

        // The game's commands over it, answers slow and late.
        setenv("STANDIN_SLOW", "200", 1);
        setenv("STANDIN_SEED", std::to_string(seed).c_str(), 1);
        random_.seed(seed);
        std::mt19937 pick(seed++);
        const Command choice[] = {Command::kTakeBack,    Command::kForward, Command::kListBack, Command::kListClick,
                                  Command::kListEnd,     Command::kPause,   Command::kMoveNow,  Command::kSwitchSides,
                                  Command::kMove,        Command::kWait,    Command::kWait,     Command::kWait,
                                  Command::kAwayAndBack, Command::kPlayers, Command::kNewGame,  Command::kSave};
        std::vector<Command> commands{Command::kPause}; // the pause lifted
        for (int i = 0; i < 24; ++i)
            commands.push_back(choice[pick() % std::size(choice)]);
        Play(commands, std::string(g.name) + ", random commands", false);
        if (HasFailure())
            return;
    }
}

// An engine whose program cannot be started is gone for good: the status
// line says so, the clock of its side stands, and the player can still
// take back and start a new game (which tries once more).
TEST_F(EngineInStepTest, AnEngineThatNeverStartsIsSaidAndItsClockStands)
{
    data_.App()->SetValue("App", "Engine", "/nonexistent/engine/Ostrel");
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return BoxShown(); })) << "the player is told the engine could not be started";
    EXPECT_EQ(data_.BoxText(), CDisplay::GetString(IDS_VIEW_ENGINEMISSING));
    // The box of the game's first moments takes Return as every box does.
    data_.h.KeyDown(platform::VK_RETURN);
    data_.h.Char(platform::VK_RETURN);
    data_.h.KeyUp(platform::VK_RETURN);
    Settle(20);
    EXPECT_FALSE(BoxShown()) << "Return closes the box";
    CloseBoxes();
    Drag("e2", "e4");
    ASSERT_EQ(Plies(), 1) << "the person plays on";
    EXPECT_TRUE(Says(IDS_VIEW_NOENGINE)) << StatusLine(1);
    CheckAtRest("no engine, its side to move"); // its clock stands, none runs
    view_->OnMenuCommand(CSinglePlayerMenu::kTakeback);
    EXPECT_EQ(view_->Model().GetMoveCurrent(), 0) << "a takeback without an engine";
    Run(Command::kNewGame);
    CloseBoxes();
    EXPECT_EQ(Plies(), 0);
    EXPECT_EQ(StatusLine(0), "Player to move");
}

// An engine that refuses every move of the game, and one that never
// answers: after the limit the game goes on without one. Each box says what
// happened: an engine that never answered was replaced (each time), then
// how many engines failed in a row and what the last one did.
TEST_F(EngineInStepTest, AnEngineThatKeepsFailingIsGivenUpNotRestartedWithoutEnd)
{
    const std::string refused = CDisplay::GetString(IDS_VIEW_ENGINEREFUSED),
                      silent = CDisplay::GetString(IDS_VIEW_ENGINESILENT);
    const std::string replaced = FillText(CDisplay::GetString(IDS_VIEW_ENGINEGONE), {silent});
    auto givenUp = [](const std::string &what) {
        return FillText(CDisplay::GetString(IDS_VIEW_ENGINEGIVENUP),
                        {std::to_string(CEngineGame::kMaxRestarts + 1), what});
    };
    const struct {
        const char *name;
        const char *setting; // the stand-ins' misbehaviour
        std::vector<std::string> told;
    } cases[] = {
        {"refusing every move", "STANDIN_REFUSE", {givenUp(refused)}},
        {"never answering", "STANDIN_SILENT", {replaced, replaced, replaced, givenUp(silent)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setenv(c.setting, "1", 1);
        if (!view_) {
            ASSERT_NE(StartFromTheMenu(), nullptr);
        }
        const int starts = game_view_test::CountLines(tally_, "start");
        NewGameAsWhite();
        Drag("e2", "e4");
        std::vector<std::string> told;
        ASSERT_TRUE(WaitFor([&] {
            if (BoxShown())
                told.push_back(data_.BoxText());
            CloseBoxes();
            // An engine that never answers is given its time at once.
            if (c.setting == std::string("STANDIN_SILENT"))
                data_.h.Advance(CEngineGame::kHandshakeMs);
            return Says(IDS_VIEW_NOENGINE);
        })) << "given up (status \""
            << StatusLine(1) << "\")";
        unsetenv(c.setting);
        EXPECT_LE(game_view_test::CountLines(tally_, "start") - starts, CEngineGame::kMaxRestarts + 1)
            << "never restarted without end";
        EXPECT_EQ(told, c.told);
        CheckAtRest("given up, its side to move"); // its clock stands, none runs
    }
}

// A draw offered on the person's turn stands over his move; the engine's
// answer with its next move is shown ("declined" in a box, "accepted" as
// the end of the game), also the answer of an engine that replaced the one
// it was made to, and Take Back withdraws an offer.
TEST_F(EngineInStepTest, ADrawOfferStandsUntilTheEngineAnswersIt)
{
    for (const char *answer : {"decline", "accept"}) {
        SCOPED_TRACE(answer);
        setenv("STANDIN_DRAW", answer, 1);
        if (!view_) {
            ASSERT_NE(StartFromTheMenu(), nullptr);
        }
        NewGameAsWhite();
        ASSERT_TRUE(Rest());
        view_->OnMenuCommand(CSinglePlayerMenu::kOfferDraw);
        EXPECT_TRUE(Says(IDS_VIEW_DRAWOFFERED)) << StatusLine(1);
        Drag("e2", "e4");
        ASSERT_EQ(Plies(), 1);
        EXPECT_TRUE(Says(IDS_VIEW_DRAWOFFERED)) << "the offer stands over the person's move: " << StatusLine(1);
        ASSERT_TRUE(WaitFor([&] { return BoxShown(); })) << "the engine's answer is shown";
        if (std::string(answer) == "accept") {
            EXPECT_EQ(view_->Model().GetGameStatus(), GameStatusDrawAgreed);
        } else {
            auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(view_->Model().GetGameStatus() == GameStatusDrawAgreed, false);
        }
        CloseBoxes();
        EXPECT_FALSE(Says(IDS_VIEW_DRAWOFFERED)) << "answered";
    }
    // The offer is the game's: an engine that replaces the one it was made
    // to (coming back to the window, a hint) is offered it again, and its
    // answer is shown.
    setenv("STANDIN_DRAW", "decline", 1);
    for (Command replacing : {Command::kAwayAndBack, Command::kHint}) {
        SCOPED_TRACE(Name(replacing));
        NewGameAsWhite();
        ASSERT_TRUE(Rest());
        const int engines = game_view_test::CountLines(tally_, "start"), draws = Count("draw");
        view_->OnMenuCommand(CSinglePlayerMenu::kOfferDraw);
        Run(replacing);
        ASSERT_TRUE(Rest());
        EXPECT_GT(game_view_test::CountLines(tally_, "start"), engines) << "a new engine plays";
        EXPECT_EQ(Count("draw"), draws + 2) << "the offer went to the new engine too";
        EXPECT_TRUE(Says(IDS_VIEW_DRAWOFFERED)) << StatusLine(1);
        Drag("e2", "e4");
        ASSERT_TRUE(WaitFor([&] { return BoxShown(); })) << "the new engine's answer is shown";
        EXPECT_EQ(data_.BoxText(), CDisplay::GetString(IDS_VIEW_DRAWDECLINED));
        CloseBoxes();
        EXPECT_FALSE(Says(IDS_VIEW_DRAWOFFERED)) << "answered";
    }
    // Withdrawn by Take Back.
    NewGameAsWhite();
    Drag("e2", "e4");
    ASSERT_TRUE(Rest());
    view_->OnMenuCommand(CSinglePlayerMenu::kOfferDraw);
    EXPECT_TRUE(Says(IDS_VIEW_DRAWOFFERED));
    view_->OnMenuCommand(CSinglePlayerMenu::kTakeback);
    EXPECT_FALSE(Says(IDS_VIEW_DRAWOFFERED)) << StatusLine(1);
}
