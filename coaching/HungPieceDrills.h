#pragma once

// The hung-piece drills (no kings on the board): the drill piece X attacks
// four pieces of the other side, and exactly one of them, the hung piece
// H, is undefended; the answer is X taking it.
//
//   kind 3  MakeFindHungPieceDrillClass          three more pieces X does not attack
//   kind 7  MakeEasierFindHungPieceDrillClass    only the four attacked pieces
//
// Levels: 0 X, 1 H, 2-4 the defended targets D2-D4, 5-7 further pieces.
// Every defended target is worth less than H and X together, so no exchange
// gains as much as taking H. X "attacks" with any piece blocking its line; a piece "defends" a square
// through pieces of the drill's side, since X stands there after taking.

#include "coaching/Drill.h"

#include <initializer_list>

class MakeFindHungPieceDrillClass : public DrillClass {
public:
    MakeFindHungPieceDrillClass() : DrillClass(drill::kFindHungPiece) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    MakeFindHungPieceDrillClass(int kind, int lastLevel) : DrillClass(kind), m_lastLevel(lastLevel) {}
    void Generate() override;
    // The test of a level, on the pieces placed so far.
    int LevelHolds(int level) const;
    int Attacks(int level) const { return Influences(0, level, 0); }
    int Defends(int a, int b) const { return Influences(a, b, 1); }
    // The piece of `level` is defended by one of the pieces of `by`.
    int DefendedBy(int level, std::initializer_list<int> by) const;
    // Taking the defended target of `level` costs the drill piece (its side
    // has no other): that exchange gains less than the hung piece, so the
    // answer is the best capture by static exchange, not only the safe one.
    int GainsLess(int level) const;
    unsigned char DrawDefender() { return static_cast<unsigned char>(2 + m_random.Random(4)); }

    unsigned char m_hungKind = 2;
    int m_lastLevel = 7;
};

class MakeEasierFindHungPieceDrillClass : public MakeFindHungPieceDrillClass {
public:
    MakeEasierFindHungPieceDrillClass() : MakeFindHungPieceDrillClass(drill::kEasierFindHungPiece, 4) {}
    void Reset(unsigned char color, unsigned char piece) override;
};
