#pragma once

// TourDrillClass (kind 9): the drill piece takes eight pawns one after
// another, every move a capture, and exactly one order takes them all
// while some other order runs into a dead end. There are no kings; pawns
// may stand on ranks 1 and 8. The pawns are placed in the order of the
// tour, so the answer is the capture of the first one.

#include "coaching/Drill.h"

class TourDrillClass : public DrillClass {
public:
    TourDrillClass() : DrillClass(drill::kTour) {}
    void Reset(unsigned char color, unsigned char piece) override;

protected:
    void Generate() override;
    // On an empty board the piece could go from the last pawn to this one.
    int Reaches(int level) const;
    // No pawn stands on the line of an earlier capture.
    int OffEarlierLines(int level) const;
    // Exactly one complete tour, and more than one way to end.
    int OnlyOneTour();

    ChessBoardClass m_emptyBoard;
    int m_finalLevel = 8;
};
