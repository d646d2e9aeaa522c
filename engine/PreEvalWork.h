#pragma once

// Working data and small board helpers shared by the parts of the root
// pre-evaluation (PreEval.cpp: material, phase, rays and the driver;
// PreEvalTables.cpp: the piece-square tables; PreEvalPatterns.cpp: levers,
// fixed patterns, development and king attack). Internal to those files.
//
// The parts work in each colour's own view: squares written as white sees
// them are turned into board squares with Own(c, sq) (ranks flipped for
// black). Tables are indexed with Idx(c, sq): a black piece's value on s
// lives at s + 8.

#include "engine/Board.h"
#include "engine/Engs.h"

namespace ostrel::preeval {

inline int Own(int c, int sq) { return c == White ? sq : sq ^ 0x70; }
inline int Idx(int c, int sq) { return sq + (c == Black ? 8 : 0); }
// Relative rank index 0..7 from the colour's own back rank.
inline int RelIndex(int c, int sq) { return c == White ? 7 - Row(sq) : Row(sq); }
inline int Sq(int file, int rank) { return (8 - rank) * 16 + file; } // white's view, rank 1..8

constexpr int A1 = 0x70, B1 = 0x71, C1 = 0x72, D1 = 0x73, E1 = 0x74, F1 = 0x75, G1 = 0x76, H1 = 0x77;

struct Work {
    int base[2][128];
    int bishop[2][128];
    int rook[2][128];
    int g;
    int blocked[2];
    int stm, other;
};

inline int CellType(const engs &e, int sq, int colour)
{
    int p = e.SearchBoard[sq];
    if (!p || (p & 0x30) != colour)
        return -1;
    return e.PieceType[p];
}

inline bool Has(const engs &e, int sq, int colour, int type) { return OnBoard(sq) && CellType(e, sq, colour) == type; }

inline bool QueenOnBoard(const engs &e, int colour)
{
    int q = colour + 1;
    return e.PieceSquare[q] != NotOnBoard && e.PieceType[q] == Queen;
}

inline int PawnRow(const engs &e, int c, int r)
{
    if (r < 1 || r > 8)
        return 0;
    return e.PawnRows[(c == White ? 8 : 0) + r - 1];
}

inline int Officers(const engs &e, int c) { return e.EnemyOfficers[Side(Opposite(c))]; }

inline bool OppositeWings(const engs &e)
{
    int wk = e.PieceSquare[White], bk = e.PieceSquare[Black];
    return OnBoard(wk) && OnBoard(bk) && (File(wk) < 4) != (File(bk) < 4);
}

// True when an enemy pawn of `c`'s opponent attacks sq.
inline bool EnemyPawnAttacks(const engs &e, int sq, int c)
{
    int o = Opposite(c);
    for (int d : {PawnCapture1(c), PawnCapture2(c)}) {
        int s = sq + d;
        if (OnBoard(s) && Has(e, s, o, Pawn))
            return true;
    }
    return false;
}

// Whether a queen may settle on the square without being chased away at
// once: no enemy pawn or knight attacks it. Those are the attackers that
// win a tempo on the queen for next to nothing; a bishop or rook attack is
// left to the search, as it costs the attacker a piece of value.
inline bool QueenSafeSquare(const engs &e, int sq, int c)
{
    if (EnemyPawnAttacks(e, sq, c))
        return false;
    int o = Opposite(c);
    for (int d = 0; d < 8; ++d) {
        int s = sq + KnightDirections[d];
        if (OnBoard(s) && Has(e, s, o, Knight))
            return false;
    }
    return true;
}

// Piece-square tables of both colours from the ray values (PreEvalTables.cpp).
void PieceTablesPass(engs &e, Work &w);
// Pawn chains, holes and passed pawns into the tables (PreEvalTables.cpp).
void PawnStructurePass(engs &e, Work &w);
// Pawn levers in the centre, counted across searches (PreEvalPatterns.cpp).
void MarkPawnLevers(engs &e);
// Fixed opening patterns (PreEvalPatterns.cpp).
void Patterns(engs &e, Work &w);
// Pieces on their home squares, king attack, queen at home (PreEvalPatterns.cpp).
void Development(engs &e, Work &w);
void KingAttackPatterns(engs &e, Work &w);
void QueenAtHome(engs &e, Work &w);

} // namespace ostrel::preeval
