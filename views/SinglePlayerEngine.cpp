// The engine's side of the single-player view: what it tells its engine
// game (the players, the opponent, the policy), what it does with what the
// engine says (moves, hints, advice, thinking lines, draw answers, a lost
// engine), and each committed move sent on.

#include "display/StringIds.h"
#include "views/SinglePlayerGameView.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "chess/ChessNotate.h"
#include "coaching/AdviceRequest.h"
#include "display/Display.h"
#include "display/StringTable.h"
#include "enginelink/EngineControl.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/MoveInfoPages.h"
#include "views/ThinkingDlg.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr int kAdviceThinkingEntry = IDS_TAB_THINKING;
constexpr int kDeclinedText = IDS_VIEW_DRAWDECLINED;
constexpr int kDeclinedCaption = IDS_VIEW_DRAWCAPTION;
constexpr int kSilentEntry = IDS_THINKING_SILENT;
constexpr int kSilentOpponentEntry = IDS_THINKING_SILENTOPPONENT;
constexpr char kAdviceBusy[] =
    "Advice unavailable while engine is thinking. Try the thinking tab, or wait until human turn to move";

} // namespace

// ---- the engine game's host ---------------------------------------------------------------------------------

CChessModel &CSinglePlayerGameView::EngineModel() { return m_model; }

void CSinglePlayerGameView::EnginePlayers(PlayerSetup *white, PlayerSetup *black)
{
    *white = m_header.white;
    *black = m_header.black;
}

const CPersonality *CSinglePlayerGameView::EnginePersonality(const std::string &name)
{
    CPersonality *personality = name.empty() ? nullptr : m_personalities.FindByName(name.c_str());
    return personality ? personality : m_personalities.GetAt(0);
}

EngineGamePolicy CSinglePlayerGameView::EnginePolicy()
{
    EngineGamePolicy policy;
    policy.learning = true;
    policy.post = MoveInfoWindow().IsThinkingTabSelected() != 0;
    policy.analyseWithoutEngine = true;
    policy.timeWithMove = true;
    return policy;
}

bool CSinglePlayerGameView::EngineMoveAwaited() { return EngineToMove() && !IsDecided(); }

bool CSinglePlayerGameView::EngineMayStart() { return GameGoesOn(); }

void CSinglePlayerGameView::OnEngineThinking(const char *line, const HistoryMoveClass *hint)
{
    if (MoveInfoWindow().ThinkingPage())
        MoveInfoWindow().ThinkingPage()->AddEngineLine(PositionAhead(), m_header, hint, line);
}

void CSinglePlayerGameView::NoteSilentEngine()
{
    CThinkingDlg *page = MoveInfoWindow().ThinkingPage();
    if (!page || !EnginePolicy().post || m_engineGame.LinesPostedForLastMove() > 0)
        return;
    // "easy" leaves out the lines of a search under a second, so at a short
    // clock such an opponent posts nothing at all.
    const PlayerSetup &mover = m_model.GetBoard().IsWhiteTurn() ? m_header.white : m_header.black;
    const CPersonality *opponent = m_personalities.FindByName(mover.name.c_str());
    if (opponent && opponent->easy)
        page->ShowNote(FillText(CDisplay::GetString(kSilentOpponentEntry), {mover.name}).c_str());
    else
        page->ShowNote(CDisplay::GetString(kSilentEntry));
}

void CSinglePlayerGameView::OnEngineDrawAnswer(bool accepted)
{
    if (accepted) {
        // Only in a game still going.
        if (IsDecided())
            return;
        m_model.SetGameStatus(GameStatusDrawAgreed);
        EndGame();
        KeepGameInStep();
        return;
    }
    UpdateStatusLine();
    if (Root())
        Root()->ShowMessageBox(nullptr, CDisplay::GetString(kDeclinedText), CDisplay::GetString(kDeclinedCaption),
                               CMessageBox::kOk, CMessageBox::kNoNotify);
}

void CSinglePlayerGameView::OnEngineSetUp() { KeepGameInStep(); }

void CSinglePlayerGameView::OnEngineLost(EngineLoss loss, int inARow)
{
    constexpr const char *kMissing = "The chess engine could not be started, so the computer cannot play. Check "
                                     "that the engine is installed with the game.";
    (void)inARow;
    if (loss == EngineLoss::kReplaced)
        TellPlayer(IDS_VIEW_ENGINEGONE, "The engine stopped answering. A new engine takes over the game.");
    else
        TellPlayer(IDS_VIEW_ENGINEMISSING, kMissing);
    KeepGameInStep();
}

// ---- a committed move -------------------------------------------------------------------------------------

int CSinglePlayerGameView::SendMoveToEngine(int fromEngine)
{
    CEngineGame &engine = m_engineGame;
    const int ply = m_model.GetMoveCurrent();
    if (!engine.Control() || ply == 0)
        return 0;
    if (engine.IsHintRun() || engine.IsAdviceRun()) {
        RestartEngine();
        return 1;
    }
    // An engine that has not answered yet knows no game: the set-up its
    // answer brings gives it every move made so far.
    if (!engine.IsSetUp())
        return 1;
    HistoryMoveClass move;
    if (!m_model.GetMove(move, ply))
        return 0;
    const int over = IsDecided();
    const int whiteToMove = m_model.GetBoard().IsWhiteTurn();
    PlayerSetup &mover = whiteToMove ? m_header.white : m_header.black;
    PlayerSetup &other = whiteToMove ? m_header.black : m_header.white;
    if (fromEngine) {
        if (!(mover.isComputer && other.isComputer) || over)
            return 1;
        // One engine plays both sides: it takes the other's personality and clock.
        engine.PlayBothSides(mover, other, m_personalities.FindByName(mover.name.c_str()));
        return 1;
    }
    if (mover.isComputer && !over)
        engine.Answer(move, GameGoesOn());
    else
        engine.Replay(move);
    return 1;
}

// ---- the rule between the game and its engine -----------------------------------------------------------

bool CSinglePlayerGameView::GameGoesOn() { return !m_hold.Holds() && !IsDecided(); }

void CSinglePlayerGameView::KeepGameInStep()
{
    CEngineGame &engine = m_engineGame;
    const bool goesOn = GameGoesOn();
    const bool engineTurn = EngineToMove() != 0;
    // A hint or advice run, or an analysis, is no playing engine: the
    // playing one comes back, set up from the game as it then stands.
    if (engine.IsSetUp() && engine.CurrentRun() == CEngineGame::Run::kPlay && !engine.IsAnalyzing()) {
        if (!goesOn)
            engine.Halt();
        else if (engineTurn && !PendingFromOpponent() && !engine.IsThinking())
            engine.Think();
    }
    const bool sideCanPlay = !engineTurn || !engine.GaveUp();
    m_model.RunClock(goesOn && sideCanPlay && m_model.GetMoveCurrent() > 0);
    UpdateStatusLine();
}

void CSinglePlayerGameView::LandEngineMove()
{
    if (PendingFromOpponent() && !PromotionPending() && OpponentMoveWanted())
        TryMove();
}

// ---- restarts ----------------------------------------------------------------------------------------------

int CSinglePlayerGameView::RestartEngine(CEngineGame::Run run, int adviceSeconds)
{
    // The new engine is set up from the game: a move of the old one still
    // sliding is played first, or it would be the old engine's alone.
    LandEngineMove();
    m_engineGame.Configure(Display(), this, kEngineControlId, EnginePath(), CGameViewWindows::kLayer);
    const int started = m_engineGame.Restart(run, adviceSeconds);
    KeepGameInStep();
    return started;
}

void CSinglePlayerGameView::RestartOrDropEngine()
{
    if (IsEngine(1) || IsEngine(0) || MoveInfoWindow().IsThinkingTabSelected()) {
        RestartEngine();
        return;
    }
    m_engineGame.Stop();
    KeepGameInStep();
}

int CSinglePlayerGameView::OnEngineOutput(intptr_t)
{
    m_engineGame.PumpLines();
    return 0;
}

// ---- hint, advice and thinking ----------------------------------------------------------------------------

void CSinglePlayerGameView::OnEngineHint(const ChessMoveClass &move)
{
    ShowHintArrow(move);
    if (MoveInfo() && MoveInfoWindow().NltPage()) {
        ChessMoveClass notated = move;
        ChessBoardClass position = m_model.GetBoard();
        ChessNotateClass::Notate(ShortAlgebraicNotation, notated, position);
        char text[33] = "";
        notated.GetMoveString(text, sizeof text, ShortAlgebraicNotation, 0);
        MoveInfoWindow().SelectPage(kNltPageId);
        MoveInfoWindow().NltPage()->SetText(text);
    }
    RestartOrDropEngine();
}

int CSinglePlayerGameView::OnAdviceRequest(int seconds)
{
    if (EngineToMove() && EngineControl() && !m_engineGame.IsForceMode()) {
        if (MoveInfoWindow().NltPage())
            MoveInfoWindow().NltPage()->SetText(kAdviceBusy);
        return 0;
    }
    if (IsDecided())
        return 0;
    if (MoveInfoWindow().NltPage())
        MoveInfoWindow().NltPage()->SetText(CDisplay::GetString(kAdviceThinkingEntry));
    return RestartEngine(CEngineGame::Run::kAdvice, seconds);
}

void CSinglePlayerGameView::OnEngineAdvice(const ChessMoveClass &move, const std::string &lastLine)
{
    char text[4096] = "";
    auto book = [this](CChessModel &line, int ply) {
        std::string comment;
        m_openingBook.Lookup(line, ply, nullptr, &comment, nullptr);
        return comment;
    };
    const int shown = WriteAdviceFromEngine(m_model, lastLine.c_str(), move, book, text, sizeof text);
    if (shown) {
        ShowTab(kNltPageId);
        if (MoveInfoWindow().NltPage())
            MoveInfoWindow().NltPage()->SetText(text);
    }
    RestartOrDropEngine();
}

int CSinglePlayerGameView::ShowThinking(int show)
{
    if (show) {
        RestartEngine();
        return 1;
    }
    if (!m_engineGame.Control())
        return 1;
    if (IsEngine(1) || IsEngine(0))
        m_engineGame.StopPosting();
    else
        m_engineGame.Stop();
    return 1;
}
