// The move path of the views in which a game is played (see the header).

#include "views/PlayedGameView.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "board/BoardOverlay.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "chess/ChessTypes.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/StringTable.h"
#include "enginelink/Winboard.h"
#include "views/GameViewWindows.h"
#include "views/PlayerDlg.h"

const char *CPlayedGameView::StringOr(int entry, const char *fallback)
{
    const char *text = CDisplay::GetString(entry);
    return text && *text ? text : fallback;
}

std::string CPlayedGameView::FailureWords(CEngineGame::Failure failure)
{
    using Failure = CEngineGame::Failure;
    switch (failure) {
    case Failure::kSilent: return StringOr(IDS_VIEW_ENGINESILENT, "did not answer when it was started");
    case Failure::kRefused: return StringOr(IDS_VIEW_ENGINEREFUSED, "refused a move of the game");
    case Failure::kIllegalMove: return StringOr(IDS_VIEW_ENGINEILLEGAL, "played a move that is not legal here");
    case Failure::kUnreadable: return StringOr(IDS_VIEW_ENGINEUNREADABLE, "sent a move that could not be read");
    case Failure::kNone:
    case Failure::kNotStarted:
    case Failure::kStopped: break;
    }
    return StringOr(IDS_VIEW_ENGINESTOPPED, "stopped answering");
}

std::string CPlayedGameView::EngineLossText(IEngineGameHost::EngineLoss loss, int inARow, CEngineGame::Failure failure)
{
    using Loss = IEngineGameHost::EngineLoss;
    using Failure = CEngineGame::Failure;
    if (loss == Loss::kReplaced)
        return FillText(StringOr(IDS_VIEW_ENGINEGONE, "The engine %s. A new engine takes over the game."),
                        {FailureWords(failure)});
    // Given up after engines that started and then failed: how many, and
    // what the last one did (the replacements tried, and the engine before
    // them).
    if (loss == Loss::kGivenUp && failure != Failure::kNone && failure != Failure::kNotStarted)
        return FillText(StringOr(IDS_VIEW_ENGINEGIVENUP,
                                 "%s chess engines in a row failed this game, the last one because it %s, so the "
                                 "computer no longer plays it. A new game tries again."),
                        {std::to_string(inARow + 1), FailureWords(failure)});
    return StringOr(IDS_VIEW_ENGINEMISSING, "The chess engine could not be started, so the computer cannot play. "
                                            "Check that the engine is installed with the game.");
}

int CPlayedGameView::EndTextEntry(int status)
{
    switch (status) {
    case GameStatusStalemate: return IDS_RESULT_STALEMATE;
    case GameStatusWhiteMated: return IDS_VIEW_BLACKMATES;
    case GameStatusBlackMated: return IDS_RESULT_WHITEMATES;
    case GameStatusDrawMaterial: return IDS_RESULT_DRAWMATERIAL;
    case GameStatusDrawRepetition: return IDS_RESULT_DRAWREPETITION;
    case GameStatusDraw100Moves: return IDS_RESULT_DRAW100MOVES;
    case GameStatusDraw50Moves: return IDS_RESULT_DRAW50MOVES;
    case GameStatusWhiteOutOfTime: return IDS_RESULT_WHITEOUTOFTIME;
    case GameStatusBlackOutOfTime: return IDS_RESULT_BLACKOUTOFTIME;
    case GameStatusWhiteResigned: return IDS_RESULT_WHITERESIGNS;
    case GameStatusBlackResigned: return IDS_RESULT_BLACKRESIGNS;
    case GameStatusDrawAgreed: return IDS_RESULT_DRAWAGREED;
    default: return -1;
    }
}

int CPlayedGameView::IsDecided() { return PlayedModel().GetGameStatus() != GameStatusInPlay ? 1 : 0; }

int CPlayedGameView::OnBoardInput(intptr_t value)
{
    const BoardEvent e = BoardEvent::Unpack(value);
    if (e.kind == kBoardPieceDropped) {
        const bool moved = e.fromRow != e.toRow || e.fromCol != e.toCol;
        int committed = 0;
        if (moved && PersonMayMove() && !m_promotionPending) {
            m_pendingMove.ZeroMoveData();
            m_pendingMove.SetSource(e.fromRow, e.fromCol);
            m_pendingMove.SetDestination(e.toRow, e.toCol);
            m_pendingMove.SetMoveTime(PlayedModel().GetGameTimer()->GetTimeOnTheMove());
            m_pendingFromOpponent = 0;
            committed = TryMove();
        }
        if (!committed && Board())
            Board()->Refresh();
    } else if (e.kind == kBoardMoveAnimated) {
        // A move of the other side still sliding when the game was decided
        // (a resignation confirmed meanwhile, a flag fall) is not played.
        if (!m_pendingFromOpponent || !OpponentMoveWanted() || !TryMove()) {
            if (Board())
                Board()->Refresh();
        }
        // The engine's next move, which came during the slide, slides now.
        PlayKeptEngineMove();
    }
    OnBoardEvent(e);
    return 1;
}

int CPlayedGameView::TryMove()
{
    CChessModel &model = PlayedModel();
    if (!model.IsMoveLegal(m_pendingMove)) {
        if (m_pendingFromOpponent) {
            LogPrintf(kLogError, "%s::TryMove, the other side's move %s is not legal here\n", LogName(),
                      CWinboard::MoveText(m_pendingMove).c_str());
            m_pendingFromOpponent = 0;
            OnOpponentMoveIllegal();
        } else {
            PlayViewSound("EMove");
        }
        return 0;
    }
    if (!m_pendingFromOpponent && model.IsMovePromotion(m_pendingMove)) {
        m_promotionPending = 1;
        const int shown = Dialogs().ShowPromotion();
        if (!shown)
            m_promotionPending = 0;
        return shown;
    }
    const int fromOpponent = m_pendingFromOpponent;
    m_pendingFromOpponent = 0;
    if (!AddMove()) {
        // The engine holds a move the game does not: a new one replays it.
        if (fromOpponent)
            OnOpponentMoveIllegal();
        return 0;
    }
    AfterMove(fromOpponent);
    return 1;
}

int CPlayedGameView::OnPromotionChosen(int kind)
{
    // Only a promotion that waits, and only to a piece a pawn may become;
    // anything else is dropped and never plays a move again.
    const int waiting = m_promotionPending;
    m_promotionPending = 0;
    if (!waiting || kind < chess::kQueen || kind > chess::kKnight || !PersonMayMove()) {
        if (Board())
            Board()->Refresh();
        return 0;
    }
    m_pendingMove.SetPiecePromotedTo(static_cast<unsigned char>(kind));
    m_pendingMove.SetMoveTime(PlayedModel().GetGameTimer()->GetTimeOnTheMove());
    m_pendingFromOpponent = 0;
    if (!AddMove())
        return 0;
    AfterMove(0);
    return 1;
}

bool CPlayedGameView::AddMove()
{
    CChessModel &model = PlayedModel();
    const bool capture = model.IsMoveCapture(m_pendingMove) != 0;
    const int moverIsWhite = model.GetBoard().IsWhiteTurn();
    if (!model.AddMove(m_pendingMove)) {
        LogPrintf(kLogError, "%s::AddMove, the game refused the move %s\n", LogName(),
                  CWinboard::MoveText(m_pendingMove).c_str());
        return false;
    }
    PlayMoveSound(capture ? "CMove" : "HMove");
    OnMoveAdded(moverIsWhite);
    RefreshGameWindows();
    return true;
}

void CPlayedGameView::RefreshGameWindows()
{
    if (CapturedView())
        CapturedView()->UpdateCaptured(&PlayedModel());
    if (Board()) {
        if (Board()->GetOverlay())
            Board()->GetOverlay()->ClearArrows();
        Board()->Refresh();
    }
    if (MoveList())
        MoveList()->UpdateMoves();
    for (CPlayerDlg *panel : {PlayerPanel1(), PlayerPanel2()})
        if (panel)
            panel->UpdatePlayer(CPlayerDlg::kUpdateClock | CPlayerDlg::kUpdateFrame);
}

void CPlayedGameView::PlayOpponentMove(const ChessMoveClass &move, int moveTime, bool slide)
{
    m_pendingMove = HistoryMoveClass(move);
    m_pendingMove.SetMoveTime(moveTime);
    m_pendingFromOpponent = 1;
    if (slide && Board())
        Board()->AnimateMove(move.GetSourceRow(), move.GetSourceCol(), move.GetDestRow(), move.GetDestCol());
    else
        TryMove();
}

ChessBoardClass CPlayedGameView::PositionAhead()
{
    CChessModel &model = PlayedModel();
    ChessBoardClass board = model.GetBoard();
    ChessMoveClass move = m_pendingMove;
    if (m_pendingFromOpponent && model.IsMoveLegal(move))
        board.MakeMove(move);
    return board;
}

std::vector<ChessMoveClass> CPlayedGameView::LineShown()
{
    std::vector<ChessMoveClass> line;
    CChessModel &model = PlayedModel();
    const int ply = model.GetMoveCurrent();
    line.reserve(size_t(ply) + 2);
    // Read in place: a copy of a move would copy its annotation too.
    CThreadedMoveList *moves = model.GetMoveListPointer();
    for (int i = 0; i < ply; ++i) {
        const HistoryMoveClass *move = moves->GetExistingMove(i);
        if (!move)
            break;
        line.push_back(*move);
    }
    if (m_pendingFromOpponent)
        line.push_back(m_pendingMove);
    if (m_hasKeptMove)
        line.push_back(m_keptMove);
    return line;
}

void CPlayedGameView::AcceptEngineMove(const ChessMoveClass &move, bool slide)
{
    const bool animating = slide && Board() && Board()->IsAnimating();
    // A move that comes while the engine's move before it still slides
    // answers the position that move leads to: it waits for its turn.
    if (animating && m_pendingFromOpponent && !m_hasKeptMove) {
        LogPrintf(kLogInfo, "%s::OnEngineMove, the engine's move %s waits for the slide before it\n", LogName(),
                  CWinboard::MoveText(move).c_str());
        m_keptMove = move;
        m_hasKeptMove = true;
        return;
    }
    // A move that arrives when the game no longer wants one (decided, the
    // person to move, a slide or a promotion under way) is dropped; the
    // engine then no longer knows the game, so a new one takes over.
    if (IsDecided() || PersonToMove() || m_promotionPending || animating) {
        LogPrintf(kLogError, "%s::OnEngineMove, a late engine move %s was dropped\n", LogName(),
                  CWinboard::MoveText(move).c_str());
        if (!IsDecided())
            OnLateEngineMove();
        return;
    }
    // A move the game would not take is dropped before it slides: the
    // engine is replaced the moment it answers, and the clock of its side
    // does not run on while a move that is never played crosses the board.
    CChessModel &model = PlayedModel();
    if (!model.IsMovePlayable(move)) {
        LogPrintf(kLogError, "%s::OnEngineMove, the engine's move %s is not legal here\n", LogName(),
                  CWinboard::MoveText(move).c_str());
        // It is the move tried, as TryMove leaves a refused one, unless a
        // move of the other side still waits to be played: the view names
        // it when it replaces the engine.
        if (!m_pendingFromOpponent)
            m_pendingMove = HistoryMoveClass(move);
        OnOpponentMoveIllegal();
        return;
    }
    PlayOpponentMove(move, model.GetGameTimer()->GetTimeOnTheMove(), slide);
}

void CPlayedGameView::PlayKeptEngineMove(bool slide)
{
    if (!m_hasKeptMove || m_pendingFromOpponent)
        return;
    m_hasKeptMove = false;
    AcceptEngineMove(m_keptMove, slide);
}

void CPlayedGameView::LandEngineMove()
{
    // The command that lands the move brings the engine in step when it is
    // done: nothing is told on the way (no "go" before a pause, a takeback
    // or a new game).
    const TellEngineNothing quiet(*this);
    if (m_pendingFromOpponent && !m_promotionPending && OpponentMoveWanted())
        TryMove();
    PlayKeptEngineMove(false);
}

// ---- the engine of the views that play one ------------------------------------------------------------------

CEngineGame::Task CPlayedGameView::TaskOf(GameStep::Mode mode)
{
    switch (mode) {
    case GameStep::Mode::kThink: return CEngineGame::Task::kThink;
    case GameStep::Mode::kWait: return CEngineGame::Task::kWait;
    case GameStep::Mode::kAnalyse: return CEngineGame::Task::kAnalyse;
    case GameStep::Mode::kHalt: break;
    }
    return CEngineGame::Task::kHalt;
}

CEngineGame::Run CPlayedGameView::RunOf(GameStep::Run run)
{
    switch (run) {
    case GameStep::Run::kHint: return CEngineGame::Run::kHint;
    case GameStep::Run::kAdvice: return CEngineGame::Run::kAdvice;
    case GameStep::Run::kNone:
    case GameStep::Run::kPlay: break;
    }
    return CEngineGame::Run::kPlay;
}

GameStep::Run CPlayedGameView::RunOf(CEngineGame::Run run)
{
    switch (run) {
    case CEngineGame::Run::kHint: return GameStep::Run::kHint;
    case CEngineGame::Run::kAdvice: return GameStep::Run::kAdvice;
    case CEngineGame::Run::kPlay: break;
    }
    return GameStep::Run::kPlay;
}

bool CPlayedGameView::KeepEngineRun(CEngineGame &engine, GameStep::Run run, bool serves, int adviceSeconds)
{
    if (run == GameStep::Run::kNone) {
        if (engine.Control())
            engine.Stop();
        return false;
    }
    const CEngineGame::Run wanted = RunOf(run);
    // An engine given up stays so until the game tries again.
    if ((serves && engine.Serves(wanted)) || engine.GaveUp())
        return false;
    BeforeNewEngine();
    engine.Configure(Display(), this, kEngineControlId, EnginePath(), CGameViewWindows::kLayer);
    return engine.Restart(wanted, adviceSeconds) != 0;
}
