/*
 * Builds a capture tour one square per level: Generate places the piece at level 0 and a pawn at
 * each later level, testing it against the squares in m_placed, and counts the tours on the full
 * board at the last.
 */
#include "coaching/TourDrill.h"

#include "chess/BoardGeometry.h"
#include "chess/CaptureTours.h"

using namespace chess;

void TourDrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    SetLimit(0, 1, 150);
    SetLimit(2, 8, 10);
    m_emptyBoard.Initialize();
    m_finalLevel = 8;
}

int TourDrillClass::Reaches(int level) const
{
    return m_emptyBoard.PieceAtSquareInfluencesSquare(m_piece, m_color, m_placed[level - 1], m_placed[level], 0);
}

int TourDrillClass::OffEarlierLines(int level) const
{
    unsigned char square = m_placed[level];
    // The loop stops at level - 2 because the capture from level - 1 lands on the new pawn itself.
    // With the piece starting on a1 and the first pawn on a5, a second pawn on a3 fails: same
    // direction, distance 2 against 4.
    for (int k = 0; k <= level - 2; ++k) {
        unsigned char from = m_placed[k], to = m_placed[k + 1];
        if (DirectionBetweenSquares(from, to) == DirectionBetweenSquares(from, square) &&
            KingDistance(from, square) < KingDistance(from, to))
            return 0;
    }
    return 1;
}

int TourDrillClass::OnlyOneTour()
{
    int ended = 0, complete = 0;
    CountCaptureTours(m_board, m_placed[0], m_color, ended, complete);
    return ended > 1 && complete == 1;
}

void TourDrillClass::Generate()
{
    int level = m_state;
    if (level == 0)
        return Hold(Placed(PlaceAnywhere(m_piece, m_color)));
    int ok = Placed(PlaceAnywhere(kPawn, Other())) && Reaches(level) && (m_piece == kKnight || OffEarlierLines(level));
    if (level < m_finalLevel)
        return Hold(ok);
    m_solutionFrom = m_placed[0];
    m_solutionTo = m_placed[1];
    Finish(ok && OnlyOneTour());
}
