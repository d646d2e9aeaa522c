#include "engine/PreEval.h"

#include "engine/Board.h"
#include "engine/Evaluate.h"
#include "engine/Tactics.h"

#include <cstring>

namespace ostrel {

int SquareColour(int sq) { return ((Row(sq) + File(sq)) & 1) ? 2 : 1; }

void BuildPawnRows(engs &e)
{
    std::memset(e.PawnRows, 0, sizeof e.PawnRows);
    for (int c : {White, Black})
        for (int i = c + 1; i <= e.LastPiece[Side(c)]; ++i)
            if (e.PieceSquare[i] != NotOnBoard && e.PieceType[i] == Pawn)
                TogglePawnBit(e, e.PieceSquare[i], i);
}

void ClearLeverCounts(engs &e) { std::memset(e.LeverCounts, 0, sizeof e.LeverCounts); }

void PreEvaluate(engs &e)
{
    std::memset(e.PieceTables, 0, sizeof e.PieceTables);
    BuildPawnRows(e);
}

} // namespace ostrel
