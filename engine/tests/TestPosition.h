#pragma once

// Test support: sets up the engine's game position from a FEN text and
// builds colour-mirrored twins of positions. The engine's own "setboard"
// reader lives with the command code; tests and benches use this small one
// so they depend on nothing but the core.

#include "engine/Board.h"
#include "engine/Engs.h"

#include <cctype>
#include <cstring>

namespace ostrel::test {

// Sets GameBoard, the side-to-move bit and CastleRights from `fen`; returns
// the en-passant file (0..7) or -1. Builds the piece lists.
inline int SetupFen(engs &e, const char *fen)
{
    std::memset(e.GameBoard, 0, sizeof e.GameBoard);
    int sq = 0;
    const char *p = fen;
    for (; *p && *p != ' '; ++p) {
        char ch = *p;
        if (ch == '/') {
            sq = (sq & 0x70) + 16;
            if ((sq & 0x0F) != 0)
                sq &= 0x70;
            continue;
        }
        if (ch >= '1' && ch <= '8') {
            sq += ch - '0';
            continue;
        }
        const char *types = "pnbrqk";
        const char *t = std::strchr(types, std::tolower(ch));
        if (!t || (sq & 0x88))
            continue;
        int colour = std::isupper(static_cast<unsigned char>(ch)) ? White : Black;
        e.GameBoard[sq++] = uint8_t(colour | int(t - types));
    }
    while (*p == ' ')
        ++p;
    bool black = *p == 'b';
    if (*p)
        ++p;
    e.GameFlags = black ? GfBlackToMove : 0u;
    while (*p == ' ')
        ++p;
    e.CastleRights = 0;
    for (; *p && *p != ' '; ++p) {
        switch (*p) {
        case 'K': e.CastleRights |= 0x10; break;
        case 'Q': e.CastleRights |= 0x40; break;
        case 'k': e.CastleRights |= 0x20; break;
        case 'q': e.CastleRights |= 0x80; break;
        default: break;
        }
    }
    while (*p == ' ')
        ++p;
    int ep = -1;
    if (*p >= 'a' && *p <= 'h')
        ep = *p - 'a';
    BuildPieceLists(e);
    return ep;
}

// The colour-mirrored twin of the game position: ranks flipped, colours and
// castling rights swapped, the other side to move.
inline void MirrorGame(engs &e)
{
    uint8_t board[128];
    for (int sq = 0; sq < 128; ++sq) {
        if (sq & 0x88)
            continue;
        int cell = e.GameBoard[sq ^ 0x70];
        board[sq] = uint8_t(cell ? (cell ^ 0x30) : 0);
    }
    std::memcpy(e.GameBoard, board, sizeof board);
    int r = e.CastleRights;
    e.CastleRights = ((r & 0x10) << 1) | ((r & 0x20) >> 1) | ((r & 0x40) << 1) | ((r & 0x80) >> 1);
    e.GameFlags = e.GameFlags ^ GfBlackToMove;
    BuildPieceLists(e);
}

} // namespace ostrel::test
