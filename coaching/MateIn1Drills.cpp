/*
 * Builds random chess positions in which the side to move mates in one, each recipe being a class.
 * Generate does one step per call, picked by m_state: it places a piece, tests the board and
 * passes the outcome to Hold, or to Finish at the last level. Reset calls the base class, then
 * sets limits for the same level numbers that Generate branches on, so the two must be changed
 * together. O's king goes down first, the drill piece last.
 */
#include "coaching/MateIn1Drills.h"

using namespace chess;

namespace {

// The order is tied to the level arithmetic below: in MakeMateIn1DrillClass level 9 gives index 1,
// a bishop for O, and level 14 gives index 2, a rook for C.
constexpr unsigned char kMinorsToQueen[4] = {kKnight, kBishop, kRook, kQueen};

} // namespace

// ---- kind 2 -------------------------------------------------------------------

void MakeMateIn1DrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    SetLimit(0, 0, 100);
    SetLimit(1, 15, 2);
    SetLimit(16, 16, 5);
    m_restartLimit = 30000;
}

void MakeMateIn1DrillClass::PlaceHelper(unsigned char kind)
{
    // The drill piece's own kind is left out here because the last level places it.
    if (kind == m_piece)
        return Skip();
    Hold(Placed(PlaceAnywhere(kind, m_color)) && !InCheck(Other()) && (m_piece == kQueen || Pesters(m_state, 0, 0)));
}

void MakeMateIn1DrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    int level = m_state;
    // Levels 2 to 4 add pawns of C, 5 to 7 pawns of O, 8 to 11 O's pieces and 12 to 15 C's
    // helpers. A new piece can give check only to the other side, so from level 2 on just that
    // king is tested. A knight is exempt from the final distance test, as its move spans a king
    // distance of 2 and could never exceed it.
    if (level == 0)
        Hold(Placed(PlaceOnOwnHalf(kKing, o)));
    else if (level == 1)
        Hold(Placed(PlaceOnOwnHalf(kKing, c)) && !InCheck(c));
    else if (level <= 4)
        Hold(Placed(PlaceInRange(kPawn, c, 'a', 'h', 2, 7)) && !InCheck(o));
    else if (level <= 7)
        Hold(Placed(PlaceInRange(kPawn, o, 'a', 'h', 2, 7)) && !InCheck(c));
    else if (level <= 11)
        Hold(Placed(PlaceAnywhere(kMinorsToQueen[level - 8], o)) && !InCheck(c));
    else if (level <= 15)
        PlaceHelper(kMinorsToQueen[level - 12]);
    else
        // The mate must not be a short move next to the king, and the king
        // must have had a square to go to: the drill is a real search.
        Finish(Placed(PlaceAnywhere(m_piece, c)) && !InCheck(o) && m_board.NoSameSquareColorBishops(c) &&
               CountPieceMoves(kKing, o) > 0 && UniqueMateByDrillPiece() &&
               (m_piece == kKnight || KingDistance(m_solutionFrom, m_solutionTo) > 2));
}

// ---- kind 6 -------------------------------------------------------------------

void MakeEasierMateIn1DrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    SetLimit(0, 0, 100);
    SetLimit(1, 1, 8);
    SetLimit(2, 8, 4);
    SetLimit(9, 9, 20);
}

void MakeEasierMateIn1DrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    int level = m_state;
    // m_placed is indexed by level, so entry 0 is O's king. Levels 2 and 3 draw a rook, bishop or
    // knight for O; levels 5 to 8 walk through kMinorsToQueen from index 0.
    if (level == 0)
        Hold(Placed(PlaceOnOwnHalf(kKing, o)) && OnEdge(m_placed[0]));
    else if (level == 1)
        Hold(Placed(PlaceAnywhere(kKing, c)) && !InCheck(c));
    else if (level <= 3)
        Hold(Placed(PlaceAnywhere(static_cast<unsigned char>(kRook + m_random.Random(3)), o)) && !InCheck(c));
    else if (level == 4)
        Hold(Placed(PlaceAnywhere(kQueen, o)) && !InCheck(c));
    else if (level <= 8)
        PlaceHelper(kMinorsToQueen[level - 5]);
    else
        Finish(Placed(PlaceAnywhere(m_piece, c)) && !InCheck(o) && m_board.NoSameSquareColorBishops(c) &&
               UniqueMateByDrillPiece());
}

// ---- kind 10 ------------------------------------------------------------------

void MakeKRRvKMateIn1DrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    // Set after the base Reset, so the drill piece is a rook whatever the caller asked for.
    m_piece = kRook;
    SetLimit(0, 0, 1000);
    SetLimit(1, 2, 20);
    SetLimit(3, 3, 12);
}

void MakeKRRvKMateIn1DrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    switch (m_state) {
    case 0: Hold(Placed(PlaceOnOwnHalf(kKing, o))); break;
    case 1: Hold(Placed(PlaceAnywhere(kKing, c)) && !InCheck(c) && KingDistance(m_placed[0], m_placed[1]) <= 2); break;
    case 2: Hold(Placed(PlaceAnywhere(kRook, c)) && !InCheck(o)); break;
    default: Finish(Placed(PlaceAnywhere(kRook, c)) && !InCheck(o) && UniqueMateByDrillPiece()); break;
    }
}

// ---- kinds 11 and 12 ----------------------------------------------------------

void MakeKQvKMateIn1DrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    // The constructor's piece overrides the caller's, which lets one Generate serve both the queen
    // and the rook drill.
    m_piece = m_forcedPiece;
    SetLimit(0, 0, 1000);
    SetLimit(1, 1, 100);
    SetLimit(2, 2, 8);
}

void MakeKQvKMateIn1DrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    switch (m_state) {
    case 0: Hold(Placed(PlaceOnOwnHalf(kKing, o)) && OnEdge(m_placed[0])); break;
    case 1: Hold(Placed(PlaceAnywhere(kKing, c)) && !InCheck(c)); break;
    default: Finish(Placed(PlaceAnywhere(m_piece, c)) && !InCheck(o) && UniqueMateByDrillPiece()); break;
    }
}

// ---- kind 13 ------------------------------------------------------------------

void MakeAnotherMateIn1DrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    if (piece == kQueen || piece == kRook)
        m_piece = piece;
    else
        m_piece = m_random.Random(2) == 1 ? kQueen : kRook;
    SetLimit(0, 0, 100);
    SetLimit(1, 1, 8);
    SetLimit(2, 4, 4);
    SetLimit(5, 5, 20);
}

void MakeAnotherMateIn1DrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    int level = m_state;
    // Level 4 places whichever of queen and rook is not the drill piece, so with the piece of
    // level 5 C has one of each.
    if (level == 0)
        Hold(Placed(PlaceOnOwnHalf(kKing, o)));
    else if (level == 1)
        Hold(Placed(PlaceAnywhere(kKing, c)) && !InCheck(c));
    else if (level <= 3)
        Hold(Placed(PlaceInRange(kPawn, o, 'a', 'h', 2, 7)) && !InCheck(c));
    else if (level == 4)
        Hold(Placed(PlaceAnywhere(m_piece == kQueen ? kRook : kQueen, c)) && !InCheck(o) && Pesters(4, 0, 0));
    else
        Finish(Placed(PlaceAnywhere(m_piece, c)) && !InCheck(o) && UniqueMateByDrillPiece());
}
