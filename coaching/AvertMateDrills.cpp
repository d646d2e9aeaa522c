/*
 * Builds random positions where a single move saves the colour to move from a mate in one. Each
 * Generate call makes one attempt at the level in m_state, and booking its result decides the
 * level of the next call. The final level adds the enemy queen and plays through the legal moves
 * to prove the defence unique. Reset has to run first, since it sets the attempt limits and
 * m_kingMoveWanted.
 */
#include "coaching/AvertMateDrills.h"

#include "chess/MoveGenerator.h"

using namespace chess;

int MakeAvertMateDrillClass::FindUniqueDefence()
{
    unsigned char c = m_color, o = Other();
    m_board.SetColorToMove(c);
    MoveGeneratorClass generator;
    generator.Generate(m_board, c, m_moves, 1, 1, 0, -1, 0);
    if (m_moves.GetNumMoves() == 0)
        return 0;
    int defences = 0;
    unsigned char defender = kEmpty;
    for (int i = 0; i < m_moves.GetNumMoves(); ++i) {
        ChessMoveClass &move = *m_moves.GetExistingMove(i);
        m_board.MakeMove(move);
        // HasMateInOne refills m_mateMoves and m_escapes but not m_moves, so this loop's list
        // survives the call.
        int mate = HasMateInOne(o);
        m_board.UnMakeMove(move);
        if (mate)
            continue;
        // A checking move that averts the mate spoils the position even beside a quiet defence; a
        // second quiet one raises defences to 2 and does the same.
        if (move.GetCheck() || ++defences > 1)
            return 0;
        m_solutionFrom = move.GetFromSquare();
        m_solutionTo = move.GetToSquare();
        defender = move.GetPiece();
    }
    // With m_kingMoveWanted 0, a rook's defence compares 0 == 0 and passes, while a king's
    // compares 1 == 0 and fails.
    return defences == 1 && (defender == kKing) == (m_kingMoveWanted == 1);
}

void MakeAvertMateDrillClass::PlaceQueenAndProve(int fewestMoves, int mostMoves)
{
    unsigned char c = m_color;
    int ok = Placed(PlaceAnywhere(kQueen, Other())) && !InCheck(c);
    if (ok) {
        int moves = CountLegalMoves(c);
        // With 2 or 3 legal moves and one defence, one or two moves lose at once, so the threat is
        // real. The cheap count runs before the search.
        ok = moves >= fewestMoves && moves <= mostMoves && FindUniqueDefence();
    }
    Finish(ok);
}

// ---- kind 4 -------------------------------------------------------------------

void MakeAvertMateDrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    SetLimit(0, 0, 10);
    SetLimit(1, 2, 5);
    SetLimit(3, 9, 3);
    m_kingMoveWanted = m_random.Random(3) == 0 ? 1 : 0;
}

void MakeAvertMateDrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    switch (m_state) {
    case 0: Hold(Placed(PlaceAnywhere(kKing, o))); break;
    case 1: HoldIfSafe(PlaceInner(kKing, c)); break;
    case 2: HoldIfSafe(PlaceAnywhere(kKnight, o)); break;
    case 3: HoldIfSafe(PlaceAnywhere(m_random.Random(2) == 0 ? kBishop : kKnight, o)); break;
    case 4: HoldIfSafe(PlaceAnywhere(kBishop, o)); break;
    case 5: {
        unsigned char kind = kRook;
        // Level 4 adds a bishop in any case, so a bishop from level 3 forces a rook here and o
        // never gets a third bishop.
        if (m_board.GetPiece(m_placed[3]) != kBishop)
            kind = m_random.Random(2) == 0 ? kRook : kBishop;
        HoldIfSafe(PlaceAnywhere(kind, o));
        break;
    }
    case 6: HoldIfSafe(PlaceAnywhere(kRook, o)); break;
    case 7:
    case 8:
        // A piece of c can only block lines to its own king, so o's king is tested instead: it may
        // not stand in check with c to move.
        Hold(Placed(PlaceAnywhere(static_cast<unsigned char>(kRook + m_random.Random(3)), c)) && !InCheck(o));
        break;
    default: PlaceQueenAndProve(4, MoveListClass::kCapacity); break;
    }
}

// ---- kind 8 -------------------------------------------------------------------

void MakeEasierAvertMateDrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    SetLimit(0, 0, 10);
    SetLimit(1, 2, 5);
    SetLimit(3, 5, 3);
    // c has nothing but its king here, so every defence is a king move.
    m_kingMoveWanted = 1;
}

void MakeEasierAvertMateDrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    switch (m_state) {
    case 0: Hold(Placed(PlaceAnywhere(kKing, o))); break;
    case 1: HoldIfSafe(PlaceInner(kKing, c)); break;
    case 2: HoldIfSafe(PlaceAnywhere(kKnight, o)); break;
    case 3: HoldIfSafe(PlaceAnywhere(m_random.Random(2) == 0 ? kBishop : kKnight, o)); break;
    case 4: HoldIfSafe(PlaceAnywhere(m_random.Random(2) == 0 ? kRook : kBishop, o)); break;
    default: PlaceQueenAndProve(2, 3); break;
    }
}

// ---- kind 15 ------------------------------------------------------------------

void MakeKQRRAvertMateDrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    SetLimit(0, 0, 10);
    SetLimit(1, 2, 5);
    SetLimit(3, 4, 3);
    m_kingMoveWanted = 1;
}

void MakeKQRRAvertMateDrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    switch (m_state) {
    case 0: Hold(Placed(PlaceAnywhere(kKing, o))); break;
    case 1: HoldIfSafe(PlaceInner(kKing, c)); break;
    case 2:
    case 3: HoldIfSafe(PlaceAnywhere(kRook, o)); break;
    default: PlaceQueenAndProve(2, 3); break;
    }
}
