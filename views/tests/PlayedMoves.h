#pragma once

// A game from the start position with moves in coordinate notation
// ("e2e4"); false when a move cannot be played.

#include "chess/ChessModel.h"
#include "chess/HistoryMove.h"

#include <initializer_list>

inline bool PlayMovesFromStart(CChessModel &model, std::initializer_list<const char *> moves)
{
    model.Reset();
    for (const char *text : moves) {
        ChessMoveClass move;
        if (!model.MakeMoveFromString(LongCoordinateNotation, text, move) || !model.AddMove(HistoryMoveClass(move)))
            return false;
    }
    return true;
}
