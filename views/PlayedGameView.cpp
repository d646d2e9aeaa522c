// The move path of the views in which a game is played (see the header).

#include "views/PlayedGameView.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "board/BoardOverlay.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "chess/ChessTypes.h"
#include "display/StringIds.h"
#include "enginelink/Winboard.h"
#include "views/PlayerDlg.h"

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
    CChessModel &model = PlayedModel();
    const ChessBoardClass &board = model.GetBoard();
    if (!chess::OnBoard(move.GetFromSquare()) || !chess::OnBoard(move.GetToSquare()) ||
        board.GetPiece(move.GetFromSquare()) == chess::kEmpty ||
        board.GetColor(move.GetFromSquare()) != board.GetColorToMove()) {
        LogPrintf(kLogError, "%s::OnEngineMove, the engine moved no piece of its own: %s\n", LogName(),
                  CWinboard::MoveText(move).c_str());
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
