// The engine's side of the single-player view: reading every line the
// engine prints, the set-up sequence after its report, each committed move
// sent on, the hint, the advice and the thinking page, and the watch that
// replaces an engine that died or never answered.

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

constexpr int kAdviceThinkingEntry = 246;
constexpr int kDeclinedText = 382;
constexpr int kDeclinedCaption = 383;
constexpr char kAdviceBusy[] =
    "Advice unavailable while engine is thinking. Try the thinking tab, or wait until human turn to move";

} // namespace

// ---- lines ------------------------------------------------------------------------------------------------

int CSinglePlayerGameView::OnEngineOutput(intptr_t)
{
    const char *line = nullptr;
    // Handling a line may replace or delete the engine control: look again
    // before every line.
    while (CEngineControl *engine = EngineControl()) {
        if (!engine->GetLine(&line))
            break;
        HandleWinboardMessage(line);
    }
    return 0;
}

void CSinglePlayerGameView::HandleWinboardMessage(const char *line)
{
    CEngineControl *engine = EngineControl();
    if (!line || !engine)
        return;
    CWinboard *link = engine->GetWinboard();
    ChessMoveClass move;
    uint32_t challenge = 0;
    switch (CWinboard::ReadReply(line, &move, &challenge)) {
    case CWinboard::kReplyUnreadableMove:
        LogPrintf(kLogError, "CSinglePlayerGameView, the engine's move cannot be read: %.80s\n", line);
        if (!link->hintRequested && !link->adviceRequested && EngineToMove() && !IsDecided())
            RestartEngine();
        return;
    case CWinboard::kReplyMove:
        m_restartsInARow = 0;
        if (link->hintRequested)
            ShowHintMove(move);
        else if (link->adviceRequested)
            OnAdviceMove(move);
        else
            OnEngineMove(move);
        return;
    case CWinboard::kReplyHint:
        delete link->hintMove;
        link->hintMove = new HistoryMoveClass(move);
        return;
    case CWinboard::kReplyUnreadableHint:
        LogPrintf(kLogError, "CSinglePlayerGameView, the engine's hint cannot be read: %.80s\n", line);
        return;
    case CWinboard::kReplyProtocol: return;
    case CWinboard::kReplyHandshake: InitEngine(challenge); return;
    case CWinboard::kReplyOther: break;
    }
    if (std::strpbrk(line, ".~><") || std::strstr(line, "stat")) {
        if (link->hintRequested)
            return;
        if (link->adviceRequested)
            m_lastEngineLine = line;
        else if (ThinkingPage())
            ThinkingPage()->AddEngineLine(m_model.GetBoard(), m_header, link->hintMove, line);
        return;
    }
    if (std::strstr(line, "offer draw"))
        return;
    if (std::strstr(line, "accepted")) {
        // Only an answer to the player's own offer, in a game still going.
        if (link->drawOffered && !IsDecided()) {
            link->drawOffered = 0;
            m_model.SetGameStatus(GameStatusDrawAgreed);
            link->Force();
            EndGame();
        }
        return;
    }
    if (std::strstr(line, "declined")) {
        link->drawOffered = 0;
        if (Root())
            Root()->ShowMessageBox(nullptr, CDisplay::GetString(kDeclinedText), CDisplay::GetString(kDeclinedCaption),
                                   CMessageBox::kOk, -1);
    }
}

// ---- the set-up sequence ----------------------------------------------------------------------------------

void CSinglePlayerGameView::InitEngine(uint32_t challenge)
{
    CEngineControl *engine = EngineControl();
    if (!engine || engine->setupDone)
        return;
    engine->setupDone = 1;
    m_engineReported = 1;
    CWinboard *link = engine->GetWinboard();

    PlayerSetup w = m_header.white, b = m_header.black;
    if (!w.isComputer && !b.isComputer) {
        for (PlayerSetup *p : {&w, &b}) {
            p->timeControlKind = TimeSecondsPerMove;
            p->timeValue1 = 10000;
            p->timeValue2 = 0;
        }
    }
    if (link->adviceRequested || link->hintRequested) {
        w.name = "Grandmaster";
        w.isComputer = 1;
        w.timeControlKind = TimeSecondsPerMove;
        w.timeValue1 = link->adviceRequested ? std::max(m_adviceSeconds, 1) : 1;
        w.timeValue2 = 0;
        b = w;
    }
    const int whiteToMove = m_model.GetBoard().IsWhiteTurn();
    const PlayerSetup &mover = whiteToMove ? w : b;
    const PlayerSetup &other = whiteToMove ? b : w;
    const std::string name = mover.isComputer ? mover.name : other.isComputer ? other.name : std::string();
    CPersonality *personality = name.empty() ? nullptr : m_personalities.FindByName(name.c_str());
    if (!personality)
        personality = m_personalities.GetAt(0);
    CPersonality fallback;
    if (!personality)
        personality = &fallback;
    const bool anyEngine = w.isComputer || b.isComputer;

    link->SendRaw("tdelay=1\n");
    link->NewGame();
    link->SetPersonality(personality, challenge);
    link->SetLevel(mover);
    link->SetPonder(personality->easy ? 0 : 1);
    link->SetLearning(personality->GetName() == "Grandmaster" && !link->adviceRequested && anyEngine ? 1 : 0);
    link->SetPost(IsThinkingTabSelected() || link->adviceRequested ? 1 : 0);
    if (m_model.NonDefaultStartingPosition())
        link->SetBoard(&m_model.GetInitialBoard());
    const int ply = m_model.GetMoveCurrent();
    if (ply > 0) {
        if (!anyEngine)
            link->Analyze();
        else
            link->Force();
        for (int i = 1; i <= ply; ++i) {
            HistoryMoveClass move;
            if (!m_model.GetMove(move, i))
                break;
            link->SendMove(move);
        }
    }
    if (!anyEngine) {
        if (!link->analyzing)
            link->Analyze();
    } else if (link->adviceRequested || link->hintRequested) {
        link->Go();
    } else if (mover.isComputer && m_model.IsAtEndOfMoveList() && !IsDecided() && !m_userPaused) {
        link->SetTime(0, m_model.GetTimeLeftInMS(1) / 10);
        link->Go();
    }
    UpdateStatusLine();
}

// ---- a committed move -------------------------------------------------------------------------------------

int CSinglePlayerGameView::SendMoveToEngine()
{
    CEngineControl *engine = EngineControl();
    const int ply = m_model.GetMoveCurrent();
    if (!engine || ply == 0)
        return 0;
    CWinboard *link = engine->GetWinboard();
    if (link->hintRequested || link->adviceRequested) {
        RestartEngine();
        return 1;
    }
    // An engine that has not answered yet knows no game: the set-up its
    // answer brings gives it every move made so far.
    if (!engine->setupDone)
        return 1;
    HistoryMoveClass move;
    if (!m_model.GetMove(move, ply))
        return 0;
    const int over = IsDecided();
    const int whiteToMove = m_model.GetBoard().IsWhiteTurn();
    PlayerSetup &mover = whiteToMove ? m_header.white : m_header.black;
    PlayerSetup &other = whiteToMove ? m_header.black : m_header.white;
    if (m_pendingFromEngine) {
        m_pendingFromEngine = 0;
        if (!(mover.isComputer && other.isComputer) || over)
            return 1;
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
        link->SetTime(0, m_model.GetTimeLeftInMS(1) / 10);
        link->Go();
        return 1;
    }
    if (mover.isComputer) {
        if (over)
            link->Force();
        link->SetTime(0, m_model.GetTimeLeftInMS(1) / 10);
        link->SendMove(move);
        if (link->forceMode && !over && !m_userPaused)
            link->Go();
    } else {
        if (mover.isComputer || other.isComputer || over)
            link->Force();
        link->SendMove(move);
    }
    return 1;
}

// ---- restarts and the watch -------------------------------------------------------------------------------

int CSinglePlayerGameView::RestartEngine()
{
    m_engineStarted = Now();
    m_engineReported = 0;
    if (CreateEngineControl())
        return 1;
    ++m_restartsInARow;
    if (m_restartsInARow == 1 || m_restartsInARow == kMaxRestarts)
        TellPlayer("IDS_VIEW_ENGINEMISSING",
                   "The chess engine could not be started, so the computer cannot play. Check that the engine is "
                   "installed with the game.");
    return 0;
}

void CSinglePlayerGameView::RestartOrDropEngine()
{
    if (IsEngine(1) || IsEngine(0) || IsThinkingTabSelected())
        RestartEngine();
    else
        DeleteEngineControl();
}

void CSinglePlayerGameView::WatchEngine()
{
    CEngineControl *engine = EngineControl();
    if (!engine)
        return;
    const bool gone = engine->GetWinboard()->EngineGone() != 0;
    const bool silent = !engine->setupDone && Now() - m_engineStarted > kHandshakeMs;
    if (!gone && !silent)
        return;
    LogPrintf(kLogError, "CSinglePlayerGameView, the engine %s; it is replaced\n",
              gone ? "stopped" : "did not introduce itself");
    ++m_restartsInARow;
    if (m_restartsInARow > kMaxRestarts) {
        DeleteEngineControl();
        TellPlayer("IDS_VIEW_ENGINEMISSING",
                   "The chess engine could not be started, so the computer cannot play. Check that the engine is "
                   "installed with the game.");
        return;
    }
    TellPlayer("IDS_VIEW_ENGINEGONE", "The engine stopped answering. A new engine takes over the game.");
    const int restarts = m_restartsInARow;
    RestartEngine();
    m_restartsInARow = restarts;
}

// ---- hint, advice and thinking ----------------------------------------------------------------------------

void CSinglePlayerGameView::ShowHintMove(const ChessMoveClass &move)
{
    if (Board()) {
        if (CBoardOverlay *overlay = Board()->GetOverlay()) {
            overlay->ClearArrows();
            overlay->AddArrow(move.GetSourceRow() * 8 + move.GetSourceCol(), move.GetDestRow() * 8 + move.GetDestCol(),
                              0);
        }
        Board()->Refresh();
    }
    if (MoveInfo() && NltPage()) {
        ChessMoveClass notated = move;
        ChessBoardClass position = m_model.GetBoard();
        ChessNotateClass::Notate(ShortAlgebraicNotation, notated, position);
        char text[33] = "";
        notated.GetMoveString(text, sizeof text, ShortAlgebraicNotation, 0);
        for (int i = 0; i < MoveInfo()->TabCount(); ++i)
            if (MoveInfo()->Page(i) == static_cast<CDialog *>(NltPage()) && MoveInfo()->CurrentTab() != i)
                MoveInfo()->SelectTab(i);
        NltPage()->SetText(text);
    }
    RestartOrDropEngine();
}

int CSinglePlayerGameView::OnAdviceRequest(int seconds)
{
    CEngineControl *engine = EngineControl();
    if (EngineToMove() && engine && !engine->GetWinboard()->forceMode) {
        if (NltPage())
            NltPage()->SetText(kAdviceBusy);
        return 0;
    }
    if (IsDecided())
        return 0;
    if (NltPage())
        NltPage()->SetText(CDisplay::GetString(kAdviceThinkingEntry));
    m_lastEngineLine.clear();
    if (!RestartEngine())
        return 0;
    EngineControl()->GetWinboard()->adviceRequested = 1;
    m_adviceSeconds = seconds;
    return 1;
}

void CSinglePlayerGameView::OnAdviceMove(const ChessMoveClass &move)
{
    char text[4096] = "";
    auto book = [this](CChessModel &line, int ply) {
        std::string comment;
        LookupOpeningBook(line, ply, nullptr, &comment, nullptr);
        return comment;
    };
    const int shown = WriteAdviceFromEngine(m_model, m_lastEngineLine.c_str(), move, book, text, sizeof text);
    if (shown) {
        ShowNLTTab();
        if (NltPage())
            NltPage()->SetText(text);
    }
    RestartOrDropEngine();
}

int CSinglePlayerGameView::ShowThinking(int show)
{
    if (show) {
        RestartEngine();
        return 1;
    }
    if (CEngineControl *engine = EngineControl()) {
        if (IsEngine(1) || IsEngine(0))
            engine->GetWinboard()->SetPost(0);
        else
            DeleteEngineControl();
    }
    return 1;
}
