/*
 * Builds mate-in-two positions backwards. After the kings and other pieces, TestTarget puts the
 * drill piece on the square it will reach, checks that every reply allows mate, and removes it. At
 * the next level the piece goes to its starting square, and KeyMoveTest confirms that the move
 * between the squares exists, that nothing mates at once and that no other move forces mate. The
 * two steps share m_placed through m_fromLevel and m_toLevel, which each Reset sets to match the
 * levels in Generate.
 */
#include "coaching/MateIn2Drills.h"

#include "chess/MoveGenerator.h"

using namespace chess;

// ---- shared by the mate-in-two kinds -------------------------------------------

void MakeMateIn2DrillClass::DrawExtraKinds()
{
    auto minor = [&] { return static_cast<unsigned char>(kRook + m_random.Random(3)); };
    if (m_piece == kQueen) {
        for (unsigned char &kind : m_extraKinds)
            kind = minor();
        // Three of a kind are broken up by redrawing the last one: three rooks end as two rooks
        // and a bishop or knight.
        while (m_extraKinds[0] == m_extraKinds[1] && m_extraKinds[1] == m_extraKinds[2])
            m_extraKinds[2] = minor();
        return;
    }
    m_extraKinds[0] = kQueen;
    m_extraKinds[1] = minor();
    // Two equal extras are refused only when they match the drill piece too; with a rook drill,
    // two rooks are redrawn but two knights stay.
    do
        m_extraKinds[2] = minor();
    while (m_extraKinds[1] == m_extraKinds[2] && m_extraKinds[2] == m_piece);
}

void MakeMateIn2DrillClass::PlaceExtraPiece(int level)
{
    unsigned char c = m_color;
    Hold(Placed(PlaceAnywhere(m_extraKinds[level - 2], c)) && !InCheck(Other()) && m_board.NoSameSquareColorBishops(c));
}

void MakeMateIn2DrillClass::TestTarget(unsigned char square, int keyGivesCheck, int bishops)
{
    unsigned char c = m_color;
    int ok = Placed(square) && (!keyGivesCheck || InCheck(Other())) &&
             (!bishops || m_board.NoSameSquareColorBishops(c)) && EveryReplyAllowsMate();
    // The square stays readable in m_placed after the removal, and KeyMoveTest takes the
    // solution's destination from there.
    RemovePlaced(m_placed[m_toLevel]);
    Hold(ok);
}

int MakeMateIn2DrillClass::KeyMoveTest(int reach)
{
    unsigned char c = m_color;
    m_solutionFrom = m_placed[m_fromLevel];
    m_solutionTo = m_placed[m_toLevel];
    // C is to move, so O's king may not already stand in check.
    if (InCheck(Other()))
        return 0;
    if (reach && !Influences(m_fromLevel, m_toLevel, 0))
        return 0;
    m_board.SetColorToMove(c);
    MoveGeneratorClass generator;
    generator.Generate(m_board, c, m_moves, 1, 1, 1, -1, 0);
    int keyFound = 0;
    for (int i = 0; i < m_moves.GetNumMoves(); ++i) {
        ChessMoveClass const &move = *m_moves.GetExistingMove(i);
        if (move.GetCheckmate())
            return 0;
        keyFound |= IsKey(move);
    }
    if (!keyFound)
        return 0;
    // The key needs no second trial, since TestTarget has tried the position after it. Each other
    // move is undone before the result is used, so the board is restored on the early return as
    // well.
    for (int i = 0; i < m_moves.GetNumMoves(); ++i) {
        ChessMoveClass &move = *m_moves.GetExistingMove(i);
        if (IsKey(move))
            continue;
        m_board.MakeMove(move);
        int forcesMate = EveryReplyAllowsMate();
        m_board.UnMakeMove(move);
        if (forcesMate)
            return 0;
    }
    m_board.SetColorToMove(c);
    return 1;
}

int MakeMateIn2DrillClass::IsKey(ChessMoveClass const &move) const
{
    // Comparing the promotion piece makes a queen promotion on the key square a different move
    // when the solution is a knight.
    return move.GetFromSquare() == m_solutionFrom && move.GetToSquare() == m_solutionTo &&
           move.GetPiecePromotedTo() == m_solutionPromotion;
}

// ---- kind 1 -------------------------------------------------------------------

void MakeMateIn2DrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    SetLimit(0, 0, 1000);
    SetLimit(1, 5, 3);
    SetLimit(6, 6, 10);
    DrawExtraKinds();
    m_fromLevel = 6;
    m_toLevel = 5;
}

void MakeMateIn2DrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    int level = m_state;
    if (level == 0)
        Hold(Placed(PlaceInner(kKing, o)));
    else if (level == 1)
        Hold(Placed(PlaceAnywhere(kKing, c)) && !InCheck(c));
    else if (level <= 4)
        PlaceExtraPiece(level);
    else if (level == m_toLevel)
        TestTarget(PlaceAnywhere(m_piece, c), 0);
    else
        Finish(Placed(PlaceAnywhere(m_piece, c)) && KeyMoveTest(1));
}

// ---- kind 5 -------------------------------------------------------------------

void MakeEasierMateIn2DrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    SetLimit(0, 0, 1000);
    SetLimit(1, 7, 4);
    SetLimit(8, 8, 10);
    m_restartLimit = 100000;
    DrawExtraKinds();
    m_fromLevel = 8;
    m_toLevel = 7;
}

void MakeEasierMateIn2DrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    int level = m_state;
    // Levels 5 and 6 give O two pieces drawn from queen to knight. Here TestTarget also demands
    // that O be in check once the drill piece stands on its target.
    if (level == 0)
        Hold(Placed(PlaceOnOwnHalf(kKing, o)) && OnEdge(m_placed[0]));
    else if (level == 1)
        Hold(Placed(PlaceAnywhere(kKing, c)) && !InCheck(c));
    else if (level <= 4)
        PlaceExtraPiece(level);
    else if (level <= 6)
        Hold(Placed(PlaceAnywhere(static_cast<unsigned char>(kQueen + m_random.Random(4)), o)) && !InCheck(c) &&
             m_board.NoSameSquareColorBishops(o));
    else if (level == m_toLevel)
        TestTarget(PlaceAnywhere(m_piece, c), 1);
    else
        Finish(Placed(PlaceAnywhere(m_piece, c)) && KeyMoveTest(1));
}

// ---- kind 14 ------------------------------------------------------------------

void MakeKRvKMateIn2DrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    if (m_piece != kKing && m_piece != kRook)
        m_piece = m_random.Random(2) == 1 ? kKing : kRook;
    SetLimit(0, 0, 1000);
    SetLimit(1, 1, 10);
    SetLimit(2, 3, 20);
    m_fromLevel = 3;
    m_toLevel = 2;
}

void MakeKRvKMateIn2DrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    switch (m_state) {
    case 0: Hold(Placed(PlaceOnOwnHalf(kKing, o)) && OnEdge(m_placed[0])); break;
    // This is the one of king and rook that is not the drill piece; the drill piece waits for
    // levels 2 and 3.
    case 1: Hold(Placed(PlaceAnywhere(m_piece == kKing ? kRook : kKing, c)) && !InCheck(o)); break;
    case 2: TestTarget(PlaceAnywhere(m_piece, c), 0, 0); break;
    default: Finish(Placed(PlaceAnywhere(m_piece, c)) && KeyMoveTest(1)); break;
    }
}

// ---- promotion ----------------------------------------------------------------

void MakePromotionMateIn2DrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    // A request from queen to knight is kept, anything else becomes a bishop or a knight.
    if (piece < kQueen || piece > kKnight)
        m_piece = static_cast<unsigned char>(kBishop + m_random.Random(2));
    SetLimit(0, 0, 1000);
    SetLimit(1, 3, 4);
    SetLimit(4, 5, 3);
    SetLimit(6, 6, 6);
    m_extraKinds[0] = kQueen;
    m_extraKinds[1] = kRook;
    m_extraKinds[2] = m_piece;
    m_fromLevel = 6;
    m_toLevel = 5;
    // KeyMoveTest leaves this field alone, so it has to be set here for IsKey to accept the
    // promotion.
    m_solutionPromotion = m_piece;
}

void MakePromotionMateIn2DrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    int level = m_state;
    // Level 5 tries the promoted piece on rank 8, level 6 sets the pawn on rank 7. KeyMoveTest
    // gets 0 for reach, so the link between the squares rests on the generated moves alone.
    if (level == 0)
        Hold(Placed(PlaceInner(kKing, o)));
    else if (level == 1)
        Hold(Placed(PlaceAnywhere(kKing, c)) && !InCheck(c));
    else if (level <= 4)
        PlaceExtraPiece(level);
    else if (level == m_toLevel)
        TestTarget(PlaceOnOwnSide(m_piece, c, 'a', 'h', 8, 8), 0, 0);
    else
        // The pawn's move to the promotion square is the key; its other
        // promotions there count as other moves.
        Finish(Placed(PlaceOnOwnSide(kPawn, c, 'a', 'h', 7, 7)) && KeyMoveTest(0));
}
