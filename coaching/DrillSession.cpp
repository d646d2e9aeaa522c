#include "coaching/DrillSession.h"

#include "chess/ChessTypes.h"

DrillSession::DrillSession(DrillSessionHost &host, DrillStore &store) : m_host(host), m_store(store)
{
    m_board.SetupInitialPosition();
    m_model.Reset(m_board);
    m_playerMove.ZeroMoveData();
}

int DrillSession::NextDrill()
{
    if (!m_store.GetDrill(RequestKind(), RequestColour(), RequestPiece(), &m_drill))
        return 0;
    --m_remaining;
    StartDrill();
    return 1;
}

void DrillSession::StartDrill()
{
    m_board = m_drill.board;
    m_board.SetColorToMove(static_cast<unsigned char>(RequestColour()));
    m_model.Reset(m_board);
    OnDrillStarted();
    m_host.RefreshBoard();
}

int DrillSession::OnBoardDrop(int from, int to)
{
    if (m_state != kDrillSolving || from == to || from < 0 || to < 0 || (from & 0x88) || (to & 0x88))
        return 0;
    m_playerMove.ZeroMoveData();
    m_playerMove.SetFromSquare(static_cast<unsigned char>(from));
    m_playerMove.SetToSquare(static_cast<unsigned char>(to));
    // A drop that is no legal move is refused as on the game board: the
    // piece goes back with the refusal sound, and the drill neither judges
    // it nor charges time for it.
    ChessMoveClass legal = m_playerMove;
    if (!m_model.IsMoveLegal(legal)) {
        m_host.PlaySound("EMove");
        m_host.RefreshBoard();
        return 1;
    }
    OnMoveStarted();
    if (m_drill.kind == 9) {
        // A tour: every legal capture keeps the turn with the player; any
        // other move is refused and the piece goes back.
        if (legal.GetCapture() && MakePlayerMove()) {
            m_host.PlaySound("CMove");
            OnTourCapture();
            m_state = kDrillMoved;
        } else {
            m_host.PlaySound("EMove");
            m_host.RefreshBoard();
        }
        return 1;
    }
    OnPlainMove();
    m_state = kDrillMoved;
    m_host.PlaySound(m_model.IsMoveCapture(m_playerMove) ? "CMove" : "HMove");
    return 1;
}

int DrillSession::IsRightAnswer() const { return m_playerMove.MoveMatches(m_drill.answer, 0); }

int DrillSession::MakePlayerMove()
{
    // The model's own move carries the piece, the capture and the promotion;
    // a promotion takes the answer's kind.
    ChessMoveClass made;
    bool found = false;
    for (int i = 0; i < m_model.GetLegalMoveCount() && !found; ++i) {
        ChessMoveClass legal;
        m_model.GetLegalMove(i, legal);
        if (!legal.MoveMatches(m_playerMove, 0))
            continue;
        unsigned char promotion = legal.GetPiecePromotedTo();
        if (promotion && m_drill.answer.GetPiecePromotedTo() && promotion != m_drill.answer.GetPiecePromotedTo())
            continue;
        made = legal;
        found = true;
    }
    if (!found)
        return 0;
    m_board.MakeMove(made);
    m_playerMove = made;
    if (m_drill.kind == 9)
        m_board.SetColorToMove(static_cast<unsigned char>(RequestColour()));
    m_model.Reset(m_board);
    m_host.RefreshBoard();
    return 1;
}

int DrillSession::TourFinished() const
{
    return m_board.CountPiecesOfColor(static_cast<unsigned char>(3 - RequestColour())) == 0;
}

int DrillSession::CanCapture()
{
    for (int i = 0; i < m_model.GetLegalMoveCount(); ++i) {
        ChessMoveClass legal;
        if (m_model.GetLegalMove(i, legal) && legal.GetCapture())
            return 1;
    }
    return 0;
}

void DrillSession::ShowMessageBox(int type)
{
    CloseMessageBox();
    m_messageType = type;
    m_boxOpen = m_host.ShowMessage(type) ? 1 : 0;
}

void DrillSession::CloseMessageBox()
{
    if (m_boxOpen)
        m_host.CloseMessage();
    m_boxOpen = 0;
}

void DrillSession::MessageBoxClosed()
{
    int open = m_boxOpen;
    int type = m_messageType;
    CloseMessageBox();
    if (type == kDrillStillWaiting) {
        // Closing message 6 leaves the view waiting without a box; a click
        // or key after that is the session's to handle.
        if (!open)
            OnStillWaitingClick();
        return;
    }
    if (type == kDrillNoMessage)
        return;
    m_messageType = kDrillNoMessage;
    OnMessageClosed(type);
}
