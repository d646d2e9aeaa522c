#pragma once

// The royal-fork generators (no drill kind of their own): the drill piece
// X moves to the fork square, from where it checks the king and attacks an
// undefended piece T. A guard G of the drill's side defends the fork
// square when T or the king could take there.
//
//   MakeForkDrillClass          with pawns on both sides
//   MakeEasierForkDrillClass    without pawns
//
// Levels of the full program: 0 O king, 1 X on the fork square (taken off
// again), 2 T, 3 X on its start square, 4 G or nothing, 5-7 O pawns,
// 8-10 C pawns, 11-12 O pieces, 13-15 C pieces, 16 C king. The easier
// program skips the pawn levels and numbers the rest from 5.

#include "coaching/Drill.h"

#include <initializer_list>

class MakeForkDrillClass : public DrillClass {
public:
    MakeForkDrillClass() : MakeForkDrillClass(1) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    explicit MakeForkDrillClass(int withPawns) : DrillClass(0), m_withPawns(withPawns) {}
    void Generate() override;

    // The level of the full program that this level plays.
    int Stage(int level) const { return m_withPawns || level < 5 ? level : level + 6; }
    int OtherPieceLevel(int which) const { return (m_withPawns ? 11 : 5) + which; }
    void PlaceGuard();
    // X on its start square still reaches the fork square, and from there
    // attacks T and the king; the guard, if any, still defends it.
    int ForkStillThere() const;
    // No legal move of C mates, and no checking move other than the key
    // lands where its piece attacks one of the pieces of `levels`.
    int NoMateNorOtherForkingCheck(std::initializer_list<int> levels);
    // A pawn of a group does not share a file with the group's earlier pawns.
    int OnOwnFile(int level, int firstOfGroup) const;

    unsigned char m_targetKind = 2;
    int m_withPawns = 1;
};

class MakeEasierForkDrillClass : public MakeForkDrillClass {
public:
    MakeEasierForkDrillClass() : MakeForkDrillClass(0) {}
};
