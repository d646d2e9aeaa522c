#pragma once

// The mate-in-one drills: the colour to move has exactly one mating move,
// made by the drill piece.
//
//   kind 2  MakeMateIn1DrillClass          a full position
//   kind 6  MakeEasierMateIn1DrillClass    fewer pieces, the king on an edge
//   kind 10 MakeKRRvKMateIn1DrillClass     king and two rooks against king
//   kind 11 MakeKQvKMateIn1DrillClass      king and queen against king
//   kind 12 MakeKRvKMateIn1DrillClass      king and rook against king
//   kind 13 MakeAnotherMateIn1DrillClass   king, queen and rook against king and two pawns

#include "coaching/Drill.h"

class MakeMateIn1DrillClass : public DrillClass {
public:
    MakeMateIn1DrillClass() : DrillClass(drill::kMateIn1) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    explicit MakeMateIn1DrillClass(int kind) : DrillClass(kind) {}
    void Generate() override;
    // A piece of C of that kind placed anywhere, or nothing when it is the
    // drill piece's kind; it must not check O, and unless the drill piece is
    // the queen it must control a square next to O's king.
    void PlaceHelper(unsigned char kind);
};

class MakeEasierMateIn1DrillClass : public MakeMateIn1DrillClass {
public:
    MakeEasierMateIn1DrillClass() : MakeMateIn1DrillClass(drill::kEasierMateIn1) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    void Generate() override;
};

class MakeKRRvKMateIn1DrillClass : public MakeMateIn1DrillClass {
public:
    MakeKRRvKMateIn1DrillClass() : MakeMateIn1DrillClass(drill::kKRRvKMateIn1) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    void Generate() override;
};

// Kinds 11 and 12 share one program; the drill piece is forced.
class MakeKQvKMateIn1DrillClass : public MakeMateIn1DrillClass {
public:
    MakeKQvKMateIn1DrillClass() : MakeMateIn1DrillClass(drill::kKQvKMateIn1) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    MakeKQvKMateIn1DrillClass(int kind, unsigned char forcedPiece)
        : MakeMateIn1DrillClass(kind), m_forcedPiece(forcedPiece)
    {}
    void Generate() override;

private:
    unsigned char m_forcedPiece = 2;
};

class MakeKRvKMateIn1DrillClass : public MakeKQvKMateIn1DrillClass {
public:
    MakeKRvKMateIn1DrillClass() : MakeKQvKMateIn1DrillClass(drill::kKRvKMateIn1, 3) {}
};

class MakeAnotherMateIn1DrillClass : public MakeMateIn1DrillClass {
public:
    MakeAnotherMateIn1DrillClass() : MakeMateIn1DrillClass(drill::kAnotherMateIn1) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    void Generate() override;
};
