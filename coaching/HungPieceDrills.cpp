/*
 * Builds a position where X attacks several enemy pieces and only H hangs. Each Generate call
 * places the piece for the level in m_state, tests it with LevelHolds and reports to Hold, or to
 * Finish at m_lastLevel. m_hungKind is drawn once per Reset, while the kind of a later piece is
 * drawn anew on each call.
 */
#include "coaching/HungPieceDrills.h"

using namespace chess;

void MakeFindHungPieceDrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    SetLimit(0, 0, 150);
    SetLimit(1, 1, 25);
    SetLimit(2, 7, 30);
    m_hungKind = DrawDefender();
}

void MakeEasierFindHungPieceDrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    SetLimit(0, 0, 150);
    SetLimit(1, 1, 25);
    SetLimit(2, 4, 30);
    m_hungKind = DrawDefender();
}

int MakeFindHungPieceDrillClass::DefendedBy(int level, std::initializer_list<int> by) const
{
    for (int defender : by)
        if (Defends(defender, level))
            return 1;
    return 0;
}

int MakeFindHungPieceDrillClass::LevelHolds(int level) const
{
    switch (level) {
    case 0: return 1;
    case 1: return Attacks(1);
    // Earlier attacks are tested again because the new piece may stand in X's line.
    case 2: return Attacks(1) && Attacks(2) && !Defends(2, 1) && GainsLess(2);
    case 3: return Attacks(1) && Attacks(2) && Attacks(3) && !Defends(3, 1) && DefendedBy(3, {1, 2}) && GainsLess(3);
    case 4: {
        int ok = Attacks(1) && Attacks(2) && Attacks(3) && Attacks(4) && !Defends(4, 1) && DefendedBy(4, {1, 2, 3}) &&
                 GainsLess(4);
        // With levels 5 to 7 still to come, a later piece may yet defend D2, so that test waits.
        if (m_lastLevel > 4)
            return ok;
        // D4 may stand in the line of a defence tested earlier: both other
        // targets must still be defended, or two pieces would hang.
        return ok && DefendedBy(2, {1, 3, 4}) && DefendedBy(3, {1, 2, 4});
    }
    default:
        return !Attacks(level) && !Defends(level, 1) && DefendedBy(2, {1, 3, 4, level}) &&
               DefendedBy(3, {1, 2, 4, level}) && DefendedBy(4, {1, 2, 3, level});
    }
}

int MakeFindHungPieceDrillClass::GainsLess(int level) const
{
    auto value = [&](int l) { return m_board.PieceValue(m_board.GetPiece(m_placed[l])); };
    // With X worth 5 and H worth 3, a target of 9 gains 4 and is refused; one of 5 gains 0 and
    // passes.
    return value(level) - value(0) < value(1);
}

void MakeFindHungPieceDrillClass::Generate()
{
    int level = m_state;
    unsigned char square;
    if (level == 0)
        square = PlaceInner(m_piece, m_color);
    else
        square = PlaceAnywhere(level == 1 ? m_hungKind : DrawDefender(), Other());
    int ok = Placed(square) && LevelHolds(level);
    if (level < m_lastLevel)
        return Hold(ok);
    // The answer is X taking H.
    m_solutionFrom = m_placed[0];
    m_solutionTo = m_placed[1];
    Finish(ok);
}
