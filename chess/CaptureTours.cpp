#include "chess/CaptureTours.h"

using namespace chess;

void CountCaptureTours(ChessBoardClass &board, unsigned char square, unsigned char colour, int &ended, int &complete)
{
    unsigned char enemy = static_cast<unsigned char>(3 - colour);
    unsigned char kind = board.GetPiece(square);

    // The targets are gathered before any capture is made: making and
    // taking back a capture may move pieces between piece-table slots, so
    // walking the table while recursing could skip a piece or visit one twice.
    unsigned char targets[ExtendedPieceTableClass::kSlots];
    int pieces = 0, count = 0;
    for (int slot = 0; slot < board.MaxPieceTableEntries(); ++slot) {
        unsigned char target = board.GetPieceTableEntry(enemy, slot)->square;
        if (target == kNoSquare)
            continue;
        ++pieces;
        if (board.PieceAtSquareInfluencesSquare(kind, colour, square, target, 0))
            targets[count++] = target;
    }

    for (int i = 0; i < count; ++i) {
        ChessMoveClass capture;
        capture.SetPiece(kind);
        capture.SetFromSquare(square);
        capture.SetToSquare(targets[i]);
        capture.SetCapture();
        board.MakeMove(capture);
        board.SetColorToMove(colour);
        CountCaptureTours(board, targets[i], colour, ended, complete);
        board.UnMakeMove(capture);
        board.SetColorToMove(colour);
    }

    if (pieces == 0) {
        ++ended;
        ++complete;
    } else if (count == 0) {
        ++ended;
    }
}
