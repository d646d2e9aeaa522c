/*
 * Takes a snapshot of a running game so that a challenge can judge it, with the clock and the move
 * count read for the side that moved last.
 */
#include "scenario/ChallengeProgress.h"

#include "chess/ChessModel.h"

void ChallengeProgressClass::FillFromGame(CChessModel &model, int whiteIsEngine, int repetitionDraw, int fiftyMoveDraw,
                                          int attemptFinished)
{
    HistoryMoveClass move;
    if (model.GetMove(move, model.GetMoveCurrent()))
        lastMove = move;
    else
        lastMove.ZeroMoveData();
    // The side that made the last move is the one not to move now.
    int moverIsWhite = !model.GetBoard().IsWhiteTurn();
    playerColour = whiteIsEngine ? chess::kBlack : chess::kWhite;
    // The timer's value is divided by 1000 and rounded down, so 59999 gives 59.
    timeUsed = model.GetGameTimer()->GetTimeUsed(moverIsWhite) / 1000;
    board = model.GetBoard();
    moveCount = model.GetMoveCount(moverIsWhite);
    repetition = repetitionDraw;
    fiftyMoves = fiftyMoveDraw;
    attempted = attemptFinished;
}
