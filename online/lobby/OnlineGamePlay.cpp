// The online view's side of a game on its board: the board's events, and
// going through the moves of a game that has ended (the move list's
// buttons). The game itself is COnlineGameController's.

#include "online/lobby/OnlineGameView.h"

#include "board/BoardEvent.h"
#include "board/MoveList.h"
#include "ui/RootPane.h"

void COnlineGameView::OnBoardEvent(const BoardEvent &e)
{
    if (e.kind == kBoardSquarePressed && Root())
        Root()->SetFocus(this);
}

int COnlineGameView::OnMoveListCommand(intptr_t value)
{
    if (IsInGame())
        return 0;
    const MoveListEvent e = MoveListEvent::Unpack(value);
    switch (e.kind) {
    case kMoveListBack: StepBack(); break;
    case kMoveListForward: StepForward(); break;
    case kMoveListEnd: GotoPly(m_model.GetMoveCount()); break;
    case kMoveListStart: GotoPly(0); break;
    case kMoveListGoToPly: GotoPly(e.ply); break;
    case kMoveListVariation: {
        const int p = m_model.GetMoveCurrent();
        const int count = p > 0 ? m_model.GetMoveListPointer()->GetPossibleMoves(p - 1) : 0;
        if (count >= 2) {
            StepBack();
            m_model.GetMoveListPointer()->SelectThread(p - 1, count - 1);
            StepForward();
        }
        break;
    }
    default: break;
    }
    return 1;
}

void COnlineGameView::GotoPly(int ply)
{
    if (ply < 0 || ply > m_model.GetMoveCount())
        return;
    while (m_model.GetMoveCurrent() > ply && m_model.Takeback()) {
    }
    while (m_model.GetMoveCurrent() < ply && m_model.Forward()) {
    }
    RefreshGameWindows();
}

void COnlineGameView::StepBack()
{
    if (m_model.GetMoveCurrent() > 0)
        GotoPly(m_model.GetMoveCurrent() - 1);
}

void COnlineGameView::StepForward()
{
    if (m_model.GetMoveCurrent() < m_model.GetMoveCount())
        GotoPly(m_model.GetMoveCurrent() + 1);
}
