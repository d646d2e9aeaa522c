#pragma once

// Produces the moves of one colour on a board into a move list: all
// pseudo-legal moves or only legal ones, optionally marked with check and
// checkmate, optionally stopping early. Build one on the stack per call;
// it keeps nothing between calls. The board is changed and restored while
// it runs; nothing is allocated beyond the lists' own storage.
//
// Order: piece-table slots 0-15 of the colour (king, queen, rooks, bishops,
// knights, pawns in the start position), then en passant, then castling.

#include "chess/ChessBoard.h"
#include "chess/MoveList.h"

class MoveGeneratorClass {
public:
    MoveGeneratorClass() = default;

    // maximum > 0 stops once the list holds at least that many moves.
    void Generate(ChessBoardClass &board, unsigned char colour, MoveListClass &list, int legalOnly, int markCheck,
                  int markMate, int maximum, int keepRejected);

    // 1 when the colour's king is attacked and the colour has no legal move.
    static int IsMate(ChessBoardClass &board, unsigned char colour);

    void AddMove(unsigned char from, unsigned char to, unsigned char promotionKind, int enPassant, int kingSideCastle,
                 int queenSideCastle);
    void GenerateSlidingMoves(unsigned char square, int firstDirection, int lastDirection, int maxDistance);
    void GenerateKnightMoves(unsigned char square);
    void GeneratePawnMoves(unsigned char square);
    void AddPawnMove(unsigned char from, unsigned char to);

private:
    bool Full() const { return maximum_ > 0 && list_->GetNumMoves() >= maximum_; }
    void GenerateEnPassant();
    void GenerateCastling();

    unsigned char colour_ = 0;
    int isWhite_ = 0;
    ChessBoardClass *board_ = nullptr;
    MoveListClass *list_ = nullptr;
    int legalOnly_ = 0;
    int markCheck_ = 0;
    int markMate_ = 0;
    int maximum_ = -1;
    int keepRejected_ = 0;
};
