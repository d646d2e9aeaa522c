#pragma once

// Moves to text and text to moves and positions: long coordinate notation
// (e2-e4), short algebraic notation with the least disambiguation needed,
// the engine's coordinate form (e2e4, e7e8q), piece letters, square names
// and FEN. The text of a move is cached in the move itself.

#include "chess/ChessBoard.h"
#include "chess/ChessMove.h"
#include "chess/MoveList.h"

// Error codes of ConvertForsytheStringToBoard.
enum ForsytheErrorType {
    ForsytheOK = 0,
    ForsytheOutsideBoard = 1,   // a piece beyond the eighth row or column
    ForsytheUnexpectedChar = 2, // an unexpected character in any field
    ForsytheTooManyPieces = 3,  // more pieces of a colour than its piece table holds
};

class ChessNotateClass {
public:
    // Room GenerateForsytheString needs: 71 placement characters, the three short fields.
    static constexpr int kForsytheSize = 96;

    static char PieceChar(unsigned char kind);
    static unsigned char CharToPiece(char c);
    static char *SquareName(int row, int col, char *out);
    static char *SquareName(unsigned char square, char *out);

    static char *NotateSpecifiedMove(ChessMoveClass &move, NotationType type);
    static char *Notate(NotationType type, ChessMoveClass &move);
    static char *Notate(NotationType type, ChessMoveClass &move, ChessBoardClass &board);
    static char *NotateAlgebraic(ChessMoveClass &move, ChessBoardClass &board);

    // Reads e2e4 / e7e8q; reads no further than the text's end.
    static void ConvSimpleStringToMove(char const *text, ChessMoveClass &move);
    static char const *ConvMoveToSimpleString(ChessMoveClass const *move);
    // An engine's coordinate move at text ("e2e4", "e7e8q") up to a blank or
    // the end: true and the move when the text holds one; nothing beyond
    // five characters is read.
    static bool ReadCoordinateMove(char const *text, ChessMoveClass &move);

    // out needs kForsytheSize bytes.
    static char *GenerateForsytheString(ChessBoardClass const &board, char *out);
    // The position a new game starts from: the pieces, the side to move,
    // the castling rights and no en-passant square.
    static bool IsStandardStart(ChessBoardClass const &board);
    static void ConvertForsytheStringToBoard(char const *text, ChessBoardClass &board, int &error,
                                             char const *&errorPos);

private:
    friend class CChessModel; // shares the disambiguation of its legal-move cache
    static void NotateLongCoordinate(ChessMoveClass &move);
    static void NotateShortAlgebraic(ChessMoveClass &move);
    static void SetListSpecificity(MoveListClass &list);
    static int MovesNeedSpecificity(ChessMoveClass const &a, ChessMoveClass const &b, int level);
    static char *NotateFromBoard(NotationType type, ChessMoveClass &move, ChessBoardClass &board, int marks);
};
