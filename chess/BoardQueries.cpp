// The questions asked of a position without changing it: attacks, influence,
// counts and material.

#include "chess/BoardGeometry.h"
#include "chess/ChessBoard.h"
#include "chess/PieceOnSquareList.h"

#include <cstdlib>

using namespace chess;

// The result indexes directionOffsets_: 1 to 4 are up, right, down and left with row 0 at the top,
// 5 to 8 the diagonals clockwise from up-right. Two equal squares come out as 4, not 0, so a
// caller must sort that case out first, as PieceAtSquareInfluencesSquare does.
int DirectionBetweenSquares(int row1, int col1, int row2, int col2)
{
    if (row1 == row2)
        return col2 > col1 ? 2 : 4;
    if (col1 == col2)
        return row2 > row1 ? 3 : 1;
    // A diagonal needs rows and columns to change by the same amount; two rows and one column, a
    // knight's jump, gives 0.
    if (std::abs(row2 - row1) != std::abs(col2 - col1))
        return 0;
    if (row2 > row1)
        return col2 > col1 ? 6 : 7;
    return col2 > col1 ? 5 : 8;
}

int DirectionBetweenSquares(unsigned char origin, unsigned char target)
{
    return DirectionBetweenSquares(RowOf(origin), ColOf(origin), RowOf(target), ColOf(target));
}

// The direction runs from the attacked square out to the piece, the reverse of the way the piece
// captures. Blockers are the caller's concern: it must stop at the first piece it meets. Knights
// get 0 because they are tested by their own offsets.
int PieceAttacksAlongRay(unsigned char kind, unsigned char colour, int direction, int distance)
{
    switch (kind) {
    case kKing: return distance <= 1;
    case kQueen: return 1;
    case kRook: return direction >= 1 && direction <= 4;
    case kBishop: return direction >= 5 && direction <= 8;
    case kPawn:
        if (distance != 1)
            return 0;
        // White pawns capture towards lower rows, so one that attacks a square stands a row below
        // it, at +17 or +15, which are directions 6 and 7.
        return colour == kWhite ? (direction == 6 || direction == 7) : (direction == 5 || direction == 8);
    default: return 0;
    }
}

// The colour is that of the threatened side; the pieces listed belong to the other one. What
// stands on the square itself is not read, so it may be empty. Rays are walked before knight
// jumps, so a limit can cut knights off. A negative max means no limit.
int ChessBoardClass::MakeListOfSquaresThatThreatenSquare(PieceOnSquareListClass &list, unsigned char square,
                                                         unsigned char colour, int max) const
{
    list.Clear();
    if (!OnBoard(square))
        return 0;
    unsigned char enemy = static_cast<unsigned char>(3 - colour);
    for (int direction = 1; direction <= 8; ++direction) {
        int step = directionOffsets_[direction];
        int sq = square + step;
        // OnBoard has to pass before board_ is read: one step of 1 from 0x77 gives 0x78, which
        // lies off the board.
        for (int distance = 1; OnBoard(sq); ++distance, sq += step) {
            unsigned char byte = board_[sq];
            if (!byte)
                continue;
            if ((byte >> 3) == enemy && PieceAttacksAlongRay(byte & 7, enemy, direction, distance)) {
                list.Add(byte & 7, static_cast<unsigned char>(sq));
                if (max >= 0 && list.count >= max)
                    return list.count;
            }
            // The first piece met ends the ray whether it attacks or not, since it blocks whatever
            // stands behind it.
            break;
        }
    }
    unsigned char enemyKnight = static_cast<unsigned char>(kKnight | enemy << 3);
    for (int i = 1; i <= 8; ++i) {
        int sq = square + knightOffsets_[i];
        if (OnBoard(sq) && board_[sq] == enemyKnight) {
            list.Add(kKnight, static_cast<unsigned char>(sq));
            if (max >= 0 && list.count >= max)
                return list.count;
        }
    }
    return list.count;
}

int ChessBoardClass::SquareIsThreatened(unsigned char square, unsigned char colour) const
{
    // The same walk as the list above with max 1, without building the list:
    // the move generator asks this for every move it tries.
    if (!OnBoard(square))
        return 0;
    unsigned char enemy = static_cast<unsigned char>(3 - colour);
    unsigned char const enemyBits = static_cast<unsigned char>(enemy << 3);
    for (int i = 1; i <= 8; ++i) {
        int sq = square + knightOffsets_[i];
        if (OnBoard(sq) && board_[sq] == (kKnight | enemyBits))
            return 1;
    }
    for (int direction = 1; direction <= 8; ++direction) {
        int step = directionOffsets_[direction];
        int sq = square + step;
        for (int distance = 1; OnBoard(sq); ++distance, sq += step) {
            unsigned char byte = board_[sq];
            if (!byte)
                continue;
            if ((byte & 0x18) == enemyBits && PieceAttacksAlongRay(byte & 7, enemy, direction, distance))
                return 1;
            break;
        }
    }
    return 0;
}

// An empty square has colour 0, which makes the enemy 3, a colour no piece carries, so the answer
// is 0.
int ChessBoardClass::PieceIsThreatened(unsigned char square) const
{
    return SquareIsThreatened(square, GetColor(square));
}

int ChessBoardClass::KingIsThreatened(unsigned char colour) const
{
    unsigned char king = KingSquare(colour);
    // A colour without a king counts as not threatened, which lets positions under construction be
    // queried.
    if (king == kNoSquare)
        return 0;
    return SquareIsThreatened(king, colour);
}

// The list function expects the threatened side, so passing 3 - colour makes this count the pieces
// of the given colour that attack the square. SquareIsThreatened reads its colour the other way
// round.
int ChessBoardClass::SquareThreatenedCount(unsigned char square, unsigned char colour) const
{
    PieceOnSquareListClass list;
    return MakeListOfSquaresThatThreatenSquare(list, square, static_cast<unsigned char>(3 - colour), -1);
}

// The direction must be 1 to 8: offset 0 is 0, and from an empty origin the loop would not
// advance.
bool ChessBoardClass::RayReaches(unsigned char origin, unsigned char target, int direction, unsigned char colour,
                                 int throughEnemies) const
{
    int step = directionOffsets_[direction];
    for (int sq = origin + step; OnBoard(sq); sq += step) {
        // The target is tested before the blocker, so an occupied target is still reached,
        // whichever colour stands on it.
        if (sq == target)
            return true;
        unsigned char byte = board_[sq];
        // With throughEnemies set, enemy pieces are transparent and just a piece of the given
        // colour stops the ray.
        if (byte && (!throughEnemies || (byte >> 3) == colour))
            return false;
    }
    return false;
}

// Kind and colour come from the caller and the origin's content is not read, so this also answers
// for a piece that is not standing there. A target held by the piece's own colour counts as
// influenced.
int ChessBoardClass::PieceAtSquareInfluencesSquare(unsigned char kind, unsigned char colour, unsigned char origin,
                                                   unsigned char target, int throughEnemies) const
{
    if (!OnBoard(origin) || !OnBoard(target))
        return 0;
    switch (kind) {
    case kKing: {
        int rows = std::abs(RowOf(origin) - RowOf(target));
        int cols = std::abs(ColOf(origin) - ColOf(target));
        // The larger of the two distances is the number of king steps; asking for exactly 1 leaves
        // out the king's own square.
        return (rows > cols ? rows : cols) == 1;
    }
    case kKnight:
        for (int i = 1; i <= 8; ++i)
            if (origin + knightOffsets_[i] == target)
                return 1;
        return 0;
    case kPawn:
        // No edge test is needed: from 0x17 on the right edge, -15 leads to 0x08, which is off the
        // board and so cannot equal a checked target.
        if (colour == kWhite)
            return target == origin - 17 || target == origin - 15;
        return target == origin + 15 || target == origin + 17;
    case kQueen:
    case kRook:
    case kBishop: {
        if (origin == target)
            return 0;
        int direction = DirectionBetweenSquares(origin, target);
        // Directions 1 to 4 are straight and 5 to 8 diagonal, so a rook drops the upper half and a
        // bishop the lower, while a queen passes both tests.
        if (direction == 0 || (kind == kRook && direction >= 5) || (kind == kBishop && direction <= 4))
            return 0;
        return RayReaches(origin, target, direction, colour, throughEnemies);
    }
    default: return 0;
    }
}

int ChessBoardClass::SquareInfluencesSquare(unsigned char origin, unsigned char target, int throughEnemies) const
{
    return PieceAtSquareInfluencesSquare(GetPiece(origin), GetColor(origin), origin, target, throughEnemies);
}

// Asks whether the piece on origin influences at least one neighbour of target. The target square
// itself is not tried.
int ChessBoardClass::SquarePestersSquare(unsigned char origin, unsigned char target, int throughEnemies) const
{
    for (int direction = 1; direction <= 8; ++direction) {
        int sq = target + directionOffsets_[direction];
        if (OnBoard(sq) && SquareInfluencesSquare(origin, static_cast<unsigned char>(sq), throughEnemies))
            return 1;
    }
    return 0;
}

// Counts the enemy pieces that the piece on this square attacks, not those attacking it.
int ChessBoardClass::PieceThreatCount(unsigned char square) const
{
    unsigned char colour = GetColor(square);
    if (!GetPiece(square))
        return 0;
    PieceTableEntryType const *enemies = Table(static_cast<unsigned char>(3 - colour));
    int count = 0;
    for (int i = 0; i < MaxPieceTableEntries(); ++i)
        if (enemies[i].square != kNoSquare && SquareInfluencesSquare(square, enemies[i].square, 0))
            ++count;
    return count;
}

// A slot is in use when its square is set. The kind cannot tell, because a free slot keeps its
// starting kind.
int ChessBoardClass::CountPiecesOfColor(unsigned char colour) const
{
    PieceTableEntryType const *table = Table(colour);
    int count = 0;
    for (int i = 0; i < MaxPieceTableEntries(); ++i)
        count += table[i].square != kNoSquare;
    return count;
}

int ChessBoardClass::GetPieceCount(int isWhite) const { return CountPiecesOfColor(isWhite ? kWhite : kBlack); }

int ChessBoardClass::CountSpecificPieceKind(unsigned char kind, unsigned char colour) const
{
    PieceTableEntryType const *table = Table(colour);
    int count = 0;
    for (int i = 0; i < MaxPieceTableEntries(); ++i)
        count += table[i].square != kNoSquare && table[i].kind == kind;
    return count;
}

int ChessBoardClass::GetPieceCount(int isWhite, unsigned char kind) const
{
    return CountSpecificPieceKind(kind, isWhite ? kWhite : kBlack);
}

int ChessBoardClass::GetPieceCount(unsigned char kind) const
{
    return CountSpecificPieceKind(kind, kWhite) + CountSpecificPieceKind(kind, kBlack);
}

// The king's 9999 is left out, so a full initial army adds up to 9 + 10 + 6 + 6 + 8 = 39 and a
// bare king to 0, which CalcEndGameStatus relies on.
int ChessBoardClass::TotalMaterialValue(unsigned char colour) const
{
    PieceTableEntryType const *table = Table(colour);
    int total = 0;
    for (int i = 0; i < MaxPieceTableEntries(); ++i)
        if (table[i].square != kNoSquare && table[i].kind != kKing)
            total += PieceValue(table[i].kind);
    return total;
}

unsigned char ChessBoardClass::GetBishopSquareColor(int isWhite) const
{
    PieceTableEntryType const *table = Table(isWhite ? kWhite : kBlack);
    for (int i = 0; i < MaxPieceTableEntries(); ++i)
        if (table[i].square != kNoSquare && table[i].kind == kBishop) {
            unsigned char sq = table[i].square;
            // Equal parity of row and column gives 1, otherwise 2: c1 is row 7, column 2, so 2.
            // The first bishop in slot order decides, and 3 means there is none.
            return ((RowOf(sq) & 1) == (ColOf(sq) & 1)) ? 1 : 2;
        }
    return 3;
}

int ChessBoardClass::NoSameSquareColorBishops(unsigned char colour) const
{
    PieceTableEntryType const *table = Table(colour);
    int seen[2] = {0, 0};
    for (int i = 0; i < MaxPieceTableEntries(); ++i)
        if (table[i].square != kNoSquare && table[i].kind == kBishop) {
            unsigned char sq = table[i].square;
            int shade = (RowOf(sq) & 1) == (ColOf(sq) & 1) ? 0 : 1;
            // The old count is tested before it grows, so the second bishop on one shade ends the
            // search. No bishop or a single one gives 1.
            if (seen[shade]++)
                return 0;
        }
    return 1;
}

// Judged by numbers alone, so a promoted queen that replaces a captured one still returns 1.
int ChessBoardClass::NoPiecesFromPromotion(unsigned char colour) const
{
    if (CountSpecificPieceKind(kQueen, colour) > 1)
        return 0;
    for (unsigned char kind : {kRook, kBishop, kKnight})
        if (CountSpecificPieceKind(kind, colour) > 2)
            return 0;
    return 1;
}

int ChessBoardClass::IsLegalChessPosition() const
{
    if (CountSpecificPieceKind(kKing, kWhite) != 1 || CountSpecificPieceKind(kKing, kBlack) != 1)
        return 0;
    // The side that has just moved may not have left its king attacked. Since kings attack at
    // distance 1, adjacent kings fail here too.
    return !KingIsThreatened(static_cast<unsigned char>(3 - colorToMove_));
}

// Returns the colour that has enough pieces to win against a bare king, or 3 when neither side
// qualifies.
unsigned char ChessBoardClass::CalcEndGameStatus() const
{
    unsigned char c;
    // A value of 0 means a bare king, as even one pawn adds 1. With two bare kings c becomes
    // kBlack, and the piece test below then gives 3.
    if (TotalMaterialValue(kWhite) == 0)
        c = kBlack;
    else if (TotalMaterialValue(kBlack) == 0)
        c = kWhite;
    else
        return 3;
    int bishops = CountSpecificPieceKind(kBishop, c);
    int knights = CountSpecificPieceKind(kKnight, c);
    // Pawns are not considered, so king and pawn against king gives 3, as do a lone bishop or
    // knight and two knights.
    if (CountSpecificPieceKind(kQueen, c) || CountSpecificPieceKind(kRook, c) ||
        (bishops > 1 && NoSameSquareColorBishops(c)) || (bishops >= 1 && knights >= 1) || knights > 2)
        return c;
    return 3;
}
