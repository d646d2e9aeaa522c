#pragma once

// Perft node counts shared by every move generator of the project: the
// chess library's and the engine's must both reproduce these exactly.
// Each row is a position (FEN), a depth and the number of leaf nodes of the
// legal-move tree at that depth. Depths are chosen so the whole table runs
// in a few seconds in an optimised build.

#include <cstdint>

struct PerftCase {
    char const *fen;
    int depth;
    uint64_t nodes;
};

inline constexpr PerftCase kPerftTable[] = {
    // Start position.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1, 20},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 3, 8902},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 5, 4865609},
    // "Kiwipete": castling through and out of attacked squares, pins, promotions.
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
    // En passant along a rank with the king behind (a pinned pawn), discovered checks.
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    // Promotions with check, castling rights lost to captures.
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    // A quiet middlegame.
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
    // En passant that would expose the king; en passant that gives check.
    {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 5, 185429},
    {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 5, 135655},
    {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 5, 206379},
    // Castling that gives check; castling rights and castling through attacks.
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 5, 120330},
    {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 5, 141077},
    {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3, 27826},
    {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3, 50509},
    // Promotion out of check, discovered check, promotion and under-promotion giving check.
    {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 5, 266199},
    {"8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 4, 31961},
    {"4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
    {"8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
    // Self stalemate, stalemate and mate, double check.
    {"K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 6, 43261},
    {"8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
};
