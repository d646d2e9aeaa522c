#pragma once

// The avert-mate drills: the other side threatens mate, and the colour to
// move has exactly one move after which no mate in one is left. That move
// gives no check (a checking defence is too easy to find).
//
//   kind 4  MakeAvertMateDrillClass         pieces on both sides; the
//                                           defence is a king move in about
//                                           one run of three, else not
//   kind 8  MakeEasierAvertMateDrillClass   a lone king with two or three moves
//   kind 15 MakeKQRRAvertMateDrillClass     a lone king against queen and two rooks

#include "coaching/Drill.h"

class MakeAvertMateDrillClass : public DrillClass {
public:
    MakeAvertMateDrillClass() : DrillClass(drill::kAvertMate) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    explicit MakeAvertMateDrillClass(int kind) : DrillClass(kind) {}
    void Generate() override;
    // The final test: exactly one defence, giving no check, a king move
    // exactly when m_kingMoveWanted; it becomes the answer.
    int FindUniqueDefence();
    // The last level of every avert-mate kind.
    void PlaceQueenAndProve(int fewestMoves, int mostMoves);
    void HoldIfSafe(unsigned char square) { Hold(Placed(square) && !InCheck(m_color)); }

    int m_kingMoveWanted = 0;
};

class MakeEasierAvertMateDrillClass : public MakeAvertMateDrillClass {
public:
    MakeEasierAvertMateDrillClass() : MakeAvertMateDrillClass(drill::kEasierAvertMate) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    void Generate() override;
};

class MakeKQRRAvertMateDrillClass : public MakeAvertMateDrillClass {
public:
    MakeKQRRAvertMateDrillClass() : MakeAvertMateDrillClass(drill::kKQRRAvertMate) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    void Generate() override;
};
