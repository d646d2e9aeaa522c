// One rule between a game against the computer and its engine, checked
// after every step of the sequences players reported and of random
// sequences of the game's commands (the person's move, Take Back, Forward,
// a step back in the move list, Pause, Offer Draw, Switch Sides, Force
// Move, New Game, Hint, Players) against a stand-in engine that plays at
// once and writes down its game:
//
// - while the game goes on and the engine's side is to move, the engine has
//   been told to think on the position shown, and its move comes; it is
//   never told to think while the person is to move, and its game is the
//   game shown;
// - the status line says "Thinking..." only then, and "Clocks stopped"
//   exactly while the pause command holds the game, which the pause
//   command lifts again;
// - the clock of the side to move runs in a game that goes on, and no
//   clock runs in a paused one;
// - a draw offer is answered or withdrawn by the next move;
// - the player panels show each player on the side he plays.

#include "views/tests/SinglePlayerGameFixture.h"

#include "board/MoveList.h"
#include "chess/ChessNotate.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "ui/TextPane.h"
#include "ui/controls/ButtonPanel.h"
#include "views/PlayerDlg.h"

#include <random>
#include <sstream>

using single_player_test::g_chessNow;
using single_player_test::UserIni;

namespace {

enum class Command {
    kMove,
    kTakeBack,
    kForward,
    kListBack,
    kPause,
    kOfferDraw,
    kSwitchSides,
    kMoveNow,
    kNewGame,
    kHint,
    kPlayers,
    kAwayAndBack,
    kWait,
};

const char *Name(Command c)
{
    switch (c) {
    case Command::kMove: return "move";
    case Command::kTakeBack: return "Take Back";
    case Command::kForward: return "Forward";
    case Command::kListBack: return "move list back";
    case Command::kPause: return "Pause";
    case Command::kOfferDraw: return "Offer Draw";
    case Command::kSwitchSides: return "Switch Sides";
    case Command::kMoveNow: return "Force Move";
    case Command::kNewGame: return "New Game";
    case Command::kHint: return "Hint";
    case Command::kPlayers: return "Players";
    case Command::kAwayAndBack: return "away and back";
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
};

// The placement and side-to-move fields of a FEN.
std::string PositionOf(const std::string &fen)
{
    std::istringstream in(fen);
    std::string placement, side;
    in >> placement >> side;
    return placement + " " + side;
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
        setenv("STANDIN_DRAW", "decline", 1);
        setenv("STANDIN_DRAW_AT", "move", 1);
    }

    void Run(Command c)
    {
        switch (c) {
        case Command::kMove: PlayAMove(); break;
        case Command::kTakeBack: view_->OnMenuCommand(CSinglePlayerMenu::kTakeback); break;
        case Command::kForward: view_->OnMenuCommand(CSinglePlayerMenu::kForward); break;
        case Command::kListBack: view_->OnMoveListCommand(MoveListEvent{kMoveListBack, 0}.Pack()); break;
        case Command::kPause:
            view_->OnMenuCommand(CSinglePlayerMenu::kPause);
            paused_ = !paused_;
            break;
        case Command::kOfferDraw:
            view_->OnMenuCommand(CSinglePlayerMenu::kOfferDraw);
            if (view_->EngineGame().IsDrawOffered())
                offeredAt_ = Position();
            break;
        case Command::kSwitchSides: view_->OnMenuCommand(CSinglePlayerMenu::kSwitchSides); break;
        case Command::kMoveNow: view_->OnMenuCommand(CSinglePlayerMenu::kMoveNow); break;
        case Command::kNewGame:
            CloseBoxes(); // a box left open would take the question's answer
            view_->OnMenuCommand(CSinglePlayerMenu::kNewGame);
            if (auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane()))
                box->EndDialog(IDYES); // "Start another game?"
            Settle(20);
            paused_ = false;
            break;
        case Command::kHint: view_->OnMenuCommand(CSinglePlayerMenu::kHint); break;
        case Command::kPlayers: view_->OnMenuCommand(CSinglePlayerMenu::kPlayers); break;
        case Command::kAwayAndBack:
            // Another window takes the input, and gives it back: the game
            // waits meanwhile, and coming back lifts a pause too.
            view_->ReceiveEvent({UM_APP_ACTIVATE, 0, 0});
            away_ = true;
            CheckAtOnce("away");
            view_->ReceiveEvent({UM_APP_ACTIVATE, 1, 0});
            away_ = false;
            paused_ = false;
            break;
        case Command::kWait: Settle(300); break;
        }
    }

    // The person drags a piece: a legal move when it is the person's turn
    // (the first of the list, or a random one), else one of the engine's
    // pieces, which must go back to its square.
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
        if (!personMayMove) {
            EXPECT_EQ(view_->Model().GetMoveCurrent(), ply) << "no move of the person while it is not his turn";
        }
    }

    // A new game with the person on white again (Switch Sides keeps the
    // sides it made for the games after).
    void NewGameAsWhite()
    {
        CIniFile *user = data_.User();
        user->SetValue(CSinglePlayerGameView::kSection, "WhitePlayer", "\"Player\",Avatar9,Grandmaster,0");
        user->SetValue(CSinglePlayerGameView::kSection, "BlackPlayer", "\"Pip\",Avatar1,Pip,1");
        Run(Command::kNewGame);
        ASSERT_EQ(view_->Model().GetMoveCount(), 0) << "a new game";
        ASSERT_FALSE(view_->IsEngine(1));
        ASSERT_TRUE(view_->IsEngine(0));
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
        std::string fen, force, colour;
        if (!std::getline(in, fen) || !std::getline(in, force) || !std::getline(in, colour))
            return s;
        s.read = true;
        s.position = PositionOf(fen);
        s.force = force == "1";
        s.colour = colour.empty() ? '?' : colour[0];
        return s;
    }

    std::string StatusLine(int n)
    {
        CTextPane *pane = view_->SidePanel() ? view_->SidePanel()->StatusLine(n) : nullptr;
        return pane && pane->TextElement() ? pane->TextElement()->Text() : "";
    }

    bool PlayingEngineSetUp()
    {
        const CEngineGame &engine = view_->EngineGame();
        return engine.IsSetUp() && engine.CurrentRun() == CEngineGame::Run::kPlay && !engine.IsAnalyzing();
    }

    // The end of a game, a declined offer: boxes the player closes.
    void CloseBoxes()
    {
        for (int i = 0; i < 4 && BoxShown(); ++i)
            CloseBox();
    }

    // Waits until the game rests: the engine set up when it plays, no
    // engine move on its way, and the engine's move come when it is to
    // move in a game that goes on.
    bool Rest()
    {
        return WaitFor(
            [&] {
                CloseBoxes();
                // The players' edit goes on without an engine.
                const bool editing = view_->PlayerPanel1() && view_->PlayerPanel1()->IsEditing();
                const bool engineNeeded = (view_->IsEngine(1) || view_->IsEngine(0)) && !editing;
                const bool engineReady = !engineNeeded || view_->EngineGame().GaveUp() || PlayingEngineSetUp();
                return engineReady && !view_->PendingFromOpponent() && !(view_->GameGoesOn() && view_->EngineToMove());
            },
            10);
    }

    // The rule, as it must hold at once after every command.
    void CheckAtOnce(const std::string &where)
    {
        const bool goesOn = view_->GameGoesOn();
        const bool engineTurn = view_->EngineToMove();
        const bool editing = view_->PlayerPanel1() && view_->PlayerPanel1()->IsEditing();
        EXPECT_EQ(!goesOn, paused_ || away_ || view_->IsDecided() || editing) << where << ": what holds the game";
        if (PlayingEngineSetUp() && !view_->PendingFromOpponent()) {
            EXPECT_EQ(view_->EngineGame().IsThinking(), goesOn && engineTurn)
                << where << ": the engine is told to think exactly when its side is to move in a game that goes on";
        }
        if (PlayingEngineSetUp() && !goesOn) {
            EXPECT_TRUE(view_->EngineGame().IsForceMode()) << where << ": a held game's engine is halted";
        }
        const std::string notice = StatusLine(1);
        if (notice == CDisplay::GetString(IDS_VIEW_THINKING)) {
            EXPECT_TRUE(goesOn && engineTurn) << where << ": \"Thinking...\" only when the engine is to think";
        }
        if (view_->IsDecided())
            return;
        const bool hintNotice = view_->EngineGame().IsHintRun();
        if (!hintNotice) {
            EXPECT_EQ(notice == CDisplay::GetString(IDS_VIEW_PAUSED), paused_)
                << where << ": the status line says when the game is paused (it says \"" << notice << "\")";
        }
        if (view_->EngineGame().IsDrawOffered()) {
            EXPECT_EQ(Position(), offeredAt_) << where << ": an offer lasts until a move or a takeback";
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

    // The rule once the game rests: the engine answered, knows the game
    // shown and plays only its own side; the clocks run as the game does.
    void CheckAtRest(const std::string &where)
    {
        ASSERT_TRUE(Rest()) << where << ": the engine never moved (status \"" << StatusLine(0) << " / " << StatusLine(1)
                            << "\")";
        CheckAtOnce(where + ", at rest");
        const bool goesOn = view_->GameGoesOn();
        if (PlayingEngineSetUp()) {
            // The engine reads its lines in its own time: what it wrote
            // down must come to agree with the game.
            const char toMove = view_->Model().GetBoard().IsWhiteTurn() ? 'w' : 'b';
            const bool personToMove = !view_->EngineToMove();
            auto agrees = [&](const StandInState &engine) {
                return engine.read && engine.position == Position() && (goesOn || engine.force) &&
                       !(personToMove && !engine.force && engine.colour == toMove);
            };
            WaitFor([&] { return agrees(StandIn()); }, 5);
            const StandInState engine = StandIn();
            EXPECT_EQ(engine.position, Position()) << where << ": the engine's game is the game shown";
            if (!goesOn) {
                EXPECT_TRUE(engine.force) << where << ": the engine of a held game follows moves only";
            }
            if (personToMove) {
                EXPECT_FALSE(!engine.force && engine.colour == toMove)
                    << where << ": the engine would play the person's move";
            }
        }
        // The clocks over a fifth of a second of the game's time.
        const int white = view_->Model().GetGameTimer()->GetTimeLeft(1, 0);
        const int black = view_->Model().GetGameTimer()->GetTimeLeft(0, 0);
        const bool whiteToMove = view_->Model().GetBoard().IsWhiteTurn();
        Settle(200);
        if (view_->EngineToMove() && goesOn)
            return; // the engine may have moved meanwhile
        const int whiteUsed = white - view_->Model().GetGameTimer()->GetTimeLeft(1, 0);
        const int blackUsed = black - view_->Model().GetGameTimer()->GetTimeLeft(0, 0);
        const bool runs = goesOn && view_->Model().GetMoveCurrent() > 0;
        EXPECT_EQ(whiteUsed > 0, runs && whiteToMove) << where << ": white's clock";
        EXPECT_EQ(blackUsed > 0, runs && !whiteToMove) << where << ": black's clock";
    }

    // Plays the commands, checking the rule after each one and, where the
    // sequence says so, once the game rests.
    void Play(const std::vector<Command> &commands, const std::string &name, bool restAfterEach)
    {
        std::string done = name + ":";
        for (Command c : commands) {
            done += std::string(" ") + Name(c);
            Run(c);
            CheckAtOnce(done);
            if (restAfterEach || c == Command::kWait)
                CheckAtRest(done);
            if (HasFatalFailure() || HasFailure())
                return;
        }
        CheckAtRest(done + " (the end)");
    }

    std::string state_;
    bool paused_ = false;
    bool away_ = false;
    std::string offeredAt_;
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
        {"Switch Sides in a pause at the start", {C::kPause, C::kSwitchSides, C::kWait, C::kPause}},
        {"Forward after a takeback", {C::kMove, C::kWait, C::kTakeBack, C::kForward}},
        {"a single step back", {C::kMove, C::kWait, C::kListBack}},
        {"a move in a pause after a takeback", {C::kMove, C::kWait, C::kTakeBack, C::kPause, C::kMove, C::kPause}},
        {"the whole report",
         {C::kMove, C::kWait, C::kTakeBack, C::kForward, C::kPause, C::kPause, C::kOfferDraw, C::kForward,
          C::kOfferDraw, C::kMove, C::kSwitchSides}},
        {"a draw offered in a pause on the engine's turn", {C::kPause, C::kMove, C::kOfferDraw, C::kWait, C::kPause}},
        {"Players dropped by Take Back", {C::kMove, C::kWait, C::kPlayers, C::kTakeBack}},
    };
    ASSERT_NE(StartFromTheMenu(), nullptr);
    for (const auto &row : rows) {
        NewGameAsWhite();
        random_.seed(1); // the first legal moves, row after row
        Play(row.commands, row.name, false);
        if (HasFailure())
            return;
    }
}

TEST_F(EngineInStepTest, RandomSequencesOfCommands)
{
    using C = Command;
    // How often each command comes, out of 100.
    const std::pair<Command, int> weights[] = {
        {C::kMove, 30},     {C::kTakeBack, 9},    {C::kForward, 9}, {C::kListBack, 7}, {C::kPause, 10},
        {C::kOfferDraw, 7}, {C::kSwitchSides, 6}, {C::kMoveNow, 4}, {C::kNewGame, 2},  {C::kHint, 4},
        {C::kPlayers, 3},   {C::kAwayAndBack, 2}, {C::kWait, 7},
    };
    ASSERT_NE(StartFromTheMenu(), nullptr);
    for (unsigned seed = 1; seed <= 6; ++seed) {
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

// An engine that cannot be had (its program ends at once, every time) is
// given up: the status line says so, and the clock of its side, which
// nobody can play, stands.
TEST_F(EngineInStepTest, AnEngineGoneForGoodStopsTheClockOfItsSide)
{
    data_.App()->SetValue("App", "Engine", "/bin/false");
    ASSERT_NE(StartFromTheMenu(), nullptr);
    ASSERT_TRUE(WaitFor([&] {
        CloseBoxes();
        return view_->EngineGame().GaveUp();
    })) << "the engine is given up";
    CloseBoxes();
    Drag("e2", "e4");
    ASSERT_EQ(Plies(), 1) << "the person plays on";
    EXPECT_EQ(StatusLine(1), CDisplay::GetString(IDS_VIEW_NOENGINE));
    const int black = view_->Model().GetGameTimer()->GetTimeLeft(0, 0);
    Settle(300);
    EXPECT_EQ(view_->Model().GetGameTimer()->GetTimeLeft(0, 0), black) << "the clock of the engine's side stands";
    EXPECT_EQ(StatusLine(1), CDisplay::GetString(IDS_VIEW_NOENGINE));
}
