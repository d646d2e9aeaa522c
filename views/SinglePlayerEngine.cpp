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
#include "display/Display.h"
#include "enginelink/EngineControl.h"
#include "training/core/AdviceRequest.h"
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

bool CSinglePlayerGameView::EngineMayStart()
{
    return m_model.IsAtEndOfMoveList() && !IsDecided() && !m_hold.UserPaused();
}

void CSinglePlayerGameView::OnEngineThinking(const char *line, const HistoryMoveClass *hint)
{
    if (MoveInfoWindow().ThinkingPage())
        MoveInfoWindow().ThinkingPage()->AddEngineLine(m_model.GetBoard(), m_header, hint, line);
}

void CSinglePlayerGameView::OnEngineDrawAnswer(bool accepted)
{
    if (accepted) {
        // Only in a game still going.
        if (IsDecided())
            return;
        m_model.SetGameStatus(GameStatusDrawAgreed);
        if (CWinboard *link = EngineGame().Link())
            link->Force();
        EndGame();
        return;
    }
    if (Root())
        Root()->ShowMessageBox(nullptr, CDisplay::GetString(kDeclinedText), CDisplay::GetString(kDeclinedCaption),
                               CMessageBox::kOk, -1);
}

void CSinglePlayerGameView::OnEngineSetUp() { UpdateStatusLine(); }

void CSinglePlayerGameView::OnEngineLost(EngineLoss loss, int inARow)
{
    constexpr const char *kMissing = "The chess engine could not be started, so the computer cannot play. Check "
                                     "that the engine is installed with the game.";
    switch (loss) {
    case EngineLoss::kNotStarted:
        if (inARow == 1 || inARow == CEngineGame::kMaxRestarts)
            TellPlayer(IDS_VIEW_ENGINEMISSING, kMissing);
        break;
    case EngineLoss::kReplaced:
        TellPlayer(IDS_VIEW_ENGINEGONE, "The engine stopped answering. A new engine takes over the game.");
        break;
    case EngineLoss::kGivenUp: TellPlayer(IDS_VIEW_ENGINEMISSING, kMissing); break;
    }
}

// ---- a committed move -------------------------------------------------------------------------------------

int CSinglePlayerGameView::SendMoveToEngine(int fromEngine)
{
    CEngineGame &engine = EngineGame();
    CWinboard *link = engine.Link();
    const int ply = m_model.GetMoveCurrent();
    if (!link || ply == 0)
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
        if (mover.name != other.name) {
            CPersonality *p = m_personalities.FindByName(mover.name.c_str());
            if (p) {
                link->SetPersonality(p, 0);
                link->SetPonder(p->easy ? 0 : 1);
            } else {
                link->SetPonder(0);
            }
        }
        if (mover.timeValue1 != other.timeValue1 || mover.timeValue2 != other.timeValue2 ||
            mover.timeControlKind != other.timeControlKind)
            link->SetLevel(mover);
        engine.SendTime();
        link->Go();
        return 1;
    }
    if (mover.isComputer) {
        if (over)
            link->Force();
        engine.SendMove(move, true);
        if (engine.IsForceMode() && !over && !m_hold.UserPaused())
            link->Go();
    } else {
        if (other.isComputer || over)
            link->Force();
        engine.SendMove(move, false);
    }
    return 1;
}

// ---- restarts ----------------------------------------------------------------------------------------------

void CSinglePlayerGameView::RestartOrDropEngine()
{
    if (IsEngine(1) || IsEngine(0) || MoveInfoWindow().IsThinkingTabSelected())
        RestartEngine();
    else
        EngineGame().Stop();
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
    if (EngineToMove() && EngineControl() && !EngineGame().IsForceMode()) {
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
    if (CWinboard *link = EngineGame().Link()) {
        if (IsEngine(1) || IsEngine(0))
            link->SetPost(0);
        else
            EngineGame().Stop();
    }
    return 1;
}
