#pragma once

// The mate-in-two drills: the colour to move has exactly one key move
// after which every reply allows a mate, and no mate in one.
//
//   kind 1  MakeMateIn2DrillClass           three extra pieces, any key move
//   kind 5  MakeEasierMateIn2DrillClass     the key move gives check
//   kind 14 MakeKRvKMateIn2DrillClass       king and rook against king
//   none    MakePromotionMateIn2DrillClass  the key move promotes a pawn
//
// The drill piece is first placed on the key move's target square and the
// position proved to be a forced mate; then it is taken off and placed on
// its start square, where the key-move test proves the key unique.

#include "coaching/Drill.h"

class MakeMateIn2DrillClass : public DrillClass {
public:
    MakeMateIn2DrillClass() : DrillClass(drill::kMateIn2) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    explicit MakeMateIn2DrillClass(int kind) : DrillClass(kind) {}
    void Generate() override;
    // The kinds of the three extra attacking pieces, for the drill piece.
    void DrawExtraKinds();
    // Levels 2-4: the extra piece of the level, giving no check, with C's
    // bishops on squares of both colours.
    void PlaceExtraPiece(int level);
    // Level m_toLevel: the drill piece (already placed on `square`) makes a
    // forced mate (and, with `bishops`, C has no two bishops on one colour
    // of square); then it is taken off again.
    void TestTarget(unsigned char square, int keyGivesCheck, int bishops = 1);
    // Level m_fromLevel: the piece on its start square has exactly one key
    // move, to the target square, and there is no mate in one. `reach`
    // asks that the piece can move to the target at all.
    int KeyMoveTest(int reach);
    int IsKey(ChessMoveClass const &move) const;

    unsigned char m_extraKinds[3] = {};
    int m_fromLevel = 6;
    int m_toLevel = 5;
};

class MakeEasierMateIn2DrillClass : public MakeMateIn2DrillClass {
public:
    MakeEasierMateIn2DrillClass() : MakeMateIn2DrillClass(drill::kEasierMateIn2) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    void Generate() override;
};

class MakeKRvKMateIn2DrillClass : public MakeMateIn2DrillClass {
public:
    MakeKRvKMateIn2DrillClass() : MakeMateIn2DrillClass(drill::kKRvKMateIn2) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    void Generate() override;
};

// The drill piece is the kind the pawn promotes to: the answer carries it
// as its promotion kind. Asked for no piece (or one a pawn cannot become)
// it draws a bishop or a knight, the under-promotions worth a drill.
class MakePromotionMateIn2DrillClass : public MakeMateIn2DrillClass {
public:
    MakePromotionMateIn2DrillClass() : MakeMateIn2DrillClass(0) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    void Generate() override;
};
