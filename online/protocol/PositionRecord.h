#pragma once

// The two small value types in which online games carry positions and moves.

#include <cstddef>

// A move as the server writes it: from-file 'a'-'h', from-rank '1'-'8',
// to-file, to-rank, a promotion letter or 0 (upper case for a move to rank
// 8, lower case for a move to rank 1), and a terminating 0. The first bytes
// read as the move text ("e2e4", "e7e8Q").
struct CoordMove {
    char text[6] = {};

    bool IsEmpty() const { return text[0] == 0; }
    const char *c_str() const { return text; }
    bool operator==(const CoordMove &other) const;
};

// Builds a CoordMove from text; anything past five characters is dropped.
CoordMove MakeCoordMove(const char *text);

// A position as games and PDUs keep it. Byte offsets count: 0 side, 1-65
// board, 66-68 en passant, 69-72 castling.
struct PositionRecord {
    unsigned char side; // 1 White to move, 0 Black
    char board[65];     // rank 8 first, a to h: PNBRQK, pnbrqk or blank; then 0
    char enPassant[3];  // file letter, rank digit, 0; first byte 0 for none
    unsigned char whiteKingSide;
    unsigned char whiteQueenSide;
    unsigned char blackKingSide;
    unsigned char blackQueenSide;
    int halfMoveClock;
    int fullMoveNumber;
};

static_assert(offsetof(PositionRecord, board) == 1);
static_assert(offsetof(PositionRecord, enPassant) == 66);
static_assert(offsetof(PositionRecord, whiteKingSide) == 69);
static_assert(offsetof(PositionRecord, blackQueenSide) == 72);
