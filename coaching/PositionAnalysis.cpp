/*
 * Analyses a chess position for the advisor: attacks, winnable pieces, pins, skewers, mobility,
 * pawn structure and outposts, kept in per-square tables. Analyse clears the tables, generates
 * both sides' moves, then runs its three steps, of which the pin search reads the en prise flags
 * left by MarkAttacks. Pins and skewers in the tables come from lifting a piece off a copy and
 * marking attacks again. StandsPinned is a separate test on a bare board, built on ExchangeGain,
 * which plays captures out on the caller's board and takes them back.
 */
#include "coaching/PositionAnalysis.h"

#include "chess/BoardGeometry.h"
#include "chess/MoveGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace chess;

namespace {

unsigned char Other(unsigned char colour) { return static_cast<unsigned char>(3 - colour); }

int Value(ChessBoardClass const &board, unsigned char square)
{
    unsigned char kind = board.GetPiece(square);
    return kind == kKing ? 1000 : board.PieceValue(kind);
}

// Takes back on the square while it pays, cheapest piece first.
int Recapture(ChessBoardClass &board, unsigned char square, unsigned char side)
{
    ChessMoveClass cheapest;
    // Stands for "no capture found" and must stay above every piece value, the king's 1000
    // included.
    int cheapestValue = 100000;
    for (ChessMoveClass const &move : LegalMoves(board, side))
        if (move.GetToSquare() == square && move.GetCapture() && !move.GetEnPassant()) {
            int value = Value(board, move.GetFromSquare());
            if (value < cheapestValue)
                cheapestValue = value, cheapest = move;
        }
    if (cheapestValue == 100000)
        return 0;
    int const taken = Value(board, square);
    unsigned char const toMove = board.GetColorToMove();
    // LegalMoves has put the caller's side to move back, so it is set again before the move is
    // made. The nested call restores what it changes, which lets UnMakeMove find the position
    // MakeMove left.
    board.SetColorToMove(side);
    board.MakeMove(cheapest);
    int const answer = Recapture(board, square, Other(side));
    board.UnMakeMove(cheapest);
    board.SetColorToMove(toMove);
    // The side may decline to take back, so a loss counts as 0. Taking a piece worth 3 when the
    // answer wins 5 would give -2, and the result is 0.
    return std::max(0, taken - answer);
}

} // namespace

// Sets the side to move for the generator and restores it before returning. The moves are copied
// out because the list is local to this call.
std::vector<ChessMoveClass> LegalMoves(ChessBoardClass &board, unsigned char colour)
{
    unsigned char const toMove = board.GetColorToMove();
    board.SetColorToMove(colour);
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, colour, list, 1, 1, 1, -1, 0);
    board.SetColorToMove(toMove);
    std::vector<ChessMoveClass> moves;
    for (int i = 0; i < list.GetNumMoves(); ++i)
        moves.push_back(*list.GetExistingMove(i));
    return moves;
}

int ExchangeGain(ChessBoardClass &board, unsigned char square, unsigned char side)
{
    int best = 0;
    // An empty square or an own piece offers nothing to win. An en passant capture lands on an
    // empty square, so it is not valued here either.
    int const taken = board.GetPiece(square) == kEmpty || board.GetColor(square) == side ? 0 : Value(board, square);
    if (taken == 0)
        return 0;
    unsigned char const toMove = board.GetColorToMove();
    // Tries each first capture, not just the cheapest, and keeps the best. A queen worth 9 that
    // takes a pawn worth 1 and is lost for nothing gives 1 - 9 = -8, which cannot lower the
    // starting 0.
    for (ChessMoveClass move : LegalMoves(board, side)) {
        if (move.GetToSquare() != square || !move.GetCapture())
            continue;
        board.SetColorToMove(side);
        board.MakeMove(move);
        best = std::max(best, taken - Recapture(board, square, Other(side)));
        board.UnMakeMove(move);
        board.SetColorToMove(toMove);
    }
    return best;
}

namespace {

// The first occupied square from `square` stepping (dr, dc), or kNoSquare.
unsigned char FirstPiece(ChessBoardClass const &board, unsigned char square, int dr, int dc)
{
    for (int row = RowOf(square) + dr, col = ColOf(square) + dc; row >= 0 && row < 8 && col >= 0 && col < 8;
         row += dr, col += dc)
        if (board.GetPiece(MakeSquare(row, col)) != kEmpty)
            return MakeSquare(row, col);
    return kNoSquare;
}

// Whether a piece of this kind moves along the step (dr, dc): a zero in either part means a rank
// or file, otherwise a diagonal.
bool SlidesAlong(unsigned char kind, int dr, int dc)
{
    bool const straight = dr == 0 || dc == 0;
    return kind == kQueen || (kind == kRook && straight) || (kind == kBishop && !straight);
}

} // namespace

// Treats each of the eight directions as the way to a possible pinner and looks the opposite way
// for the piece shielded. Both searches stop at the first occupied square, so nothing can stand
// between the three.
bool StandsPinned(ChessBoardClass const &board, unsigned char square)
{
    unsigned char const kind = board.GetPiece(square);
    if (kind == kEmpty || kind == kKing)
        return false;
    unsigned char const colour = board.GetColor(square);
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0)
                continue;
            unsigned char const pinner = FirstPiece(board, square, dr, dc);
            unsigned char const behind = FirstPiece(board, square, -dr, -dc);
            if (pinner == kNoSquare || behind == kNoSquare || board.GetColor(pinner) == colour ||
                board.GetColor(behind) != colour || !SlidesAlong(board.GetPiece(pinner), dr, dc))
                continue;
            // A king behind settles it at once; the value and exchange tests below are only for
            // other pieces.
            if (board.GetPiece(behind) == kKing)
                return true;
            // A piece behind of equal or lower value makes no pin.
            if (Value(board, behind) <= Value(board, square))
                continue;
            ChessBoardClass lifted = board;
            lifted.RemovePiece(square);
            // The tests run on the copy without the front piece, so the line is open and that
            // piece no longer counts as a guard. SquareIsThreatened takes the colour of the side
            // under attack, so passing the enemy's colour asks whether an own piece guards the
            // square. ExchangeGain comes last because it generates moves and is needed only when
            // the cheaper tests fail.
            if (!lifted.SquareIsThreatened(behind, Other(colour)) || Value(board, pinner) < Value(board, behind) ||
                ExchangeGain(lifted, behind, Other(colour)) > 0)
                return true;
        }
    return false;
}

int KingSteps(int a, int b) { return std::max(std::abs(RowOf(a) - RowOf(b)), std::abs(ColOf(a) - ColOf(b))); }

bool SameDirection(int a, int b, int c)
{
    int direction = DirectionBetweenSquares(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
    return a != b && direction != 0 &&
           direction == DirectionBetweenSquares(static_cast<unsigned char>(a), static_cast<unsigned char>(c));
}

namespace {

// Row 0 is rank 8 and a row is 16 apart in 0x88 numbering, so white pawns advance towards lower
// numbers.
int Forward(unsigned char colour) { return colour == kWhite ? -16 : 16; }

// The board test comes first so that callers may pass a neighbour beyond the edge: one left of
// 0x30 is 0x2F, which is no square.
bool HoldsPawnOf(ChessBoardClass const &board, int square, unsigned char colour)
{
    return OnBoard(square) && board.GetPiece(static_cast<unsigned char>(square)) == kPawn &&
           board.GetColor(static_cast<unsigned char>(square)) == colour;
}

template <class F> void ForEachSquare(F f)
{
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            f(static_cast<unsigned char>(MakeSquare(row, col)));
}

} // namespace

PositionAnalysisClass::PositionAnalysisClass() { Reset(); }

void PositionAnalysisClass::Reset()
{
    Initialize();
    ClearTables();
}

// Copies the board part only. Tables and move lists still describe the earlier position until they
// are cleared or Analyse runs.
void PositionAnalysisClass::SetPosition(ChessBoardClass const &board) { ChessBoardClass::operator=(board); }

void PositionAnalysisClass::ClearTables()
{
    std::memset(squareFlags, 0, sizeof squareFlags);
    std::memset(mobility, 0, sizeof mobility);
    // Filling by bytes works because these entries are one byte wide and kNoSquare fits in a byte.
    std::memset(winningAttacker, kNoSquare, sizeof winningAttacker);
    std::memset(pinAttacker, kNoSquare, sizeof pinAttacker);
    std::memset(pinnedTo, kNoSquare, sizeof pinnedTo);
    std::memset(skewerAttacker, kNoSquare, sizeof skewerAttacker);
    std::memset(skewerTarget, kNoSquare, sizeof skewerTarget);
    std::memset(outpostPawn, kNoSquare, sizeof outpostPawn);
}

void PositionAnalysisClass::Analyse()
{
    ClearTables();
    MoveGeneratorClass generator;
    unsigned char toMove = GetColorToMove();
    generator.Generate(*this, toMove, sideToMoveMoves, 1, 1, 1, -1, 1);
    if (toMove == kWhite || toMove == kBlack) {
        ToggleColorToMove();
        generator.Generate(*this, GetColorToMove(), otherSideMoves, 1, 1, 1, -1, 1);
        ToggleColorToMove();
    } else {
        // With no side to move there is no opposite side to generate for; the list is emptied so
        // that moves from an earlier analysis do not enter the mobility counts.
        otherSideMoves.ResetList();
    }
    // MarkAttacks must precede the pin search, which compares its SquareEnPrise flags with those
    // of a copy.
    MarkAttacks();
    FindPinsAndSkewers();
    CountMobilityAndPawns();
}

// Sets the flags square by square on top of cleared tables; bits are only added, so old ones would
// survive without ClearTables.
void PositionAnalysisClass::MarkAttacks()
{
    PieceOnSquareListClass winners;
    ForEachSquare([&](unsigned char square) {
        unsigned char kind = GetPiece(square);
        if (kind == kEmpty)
            return;
        unsigned char colour = GetColor(square);
        int &flags = squareFlags[AnalysisIndex(square)];
        if (SquareIsThreatened(square, colour))
            flags |= SquareAttacked;
        if (SquareIsThreatened(square, static_cast<unsigned char>(3 - colour)))
            flags |= SquareDefended;
        // The attacked and defended bits have to be stored first, because FindWinningAttackers
        // reads them. A limit of 1 is enough, as only the first winner is recorded.
        FindWinningAttackers(kind, square, colour, winners, 1);
        if (winners.count > 0) {
            flags |= SquareEnPrise;
            winningAttacker[AnalysisIndex(square)] = winners.squares[0];
        }
    });
}

int PositionAnalysisClass::CanTake(unsigned char from, unsigned char to) const
{
    // A piece pinned to its own king attacks without threatening: taking
    // would leave the king in check.
    unsigned char kind = GetPiece(from), colour = GetColor(from);
    // Without a king there is no check to expose.
    if (KingSquare(colour) == kNoSquare)
        return 1;
    if (kind == kKing) {
        // A king takes nothing that is guarded.
        ChessBoardClass board = *this;
        // LegalMoves switches the side to move, so it works on a copy and this method can stay
        // const.
        for (ChessMoveClass const &move : LegalMoves(board, colour))
            if (move.GetFromSquare() == from && move.GetToSquare() == to)
                return 1;
        return 0;
    }
    // Sets up the position after the capture and looks for check. A rook pinned on a file may thus
    // still take its pinner, since it ends up on the same line. That `from` really attacks `to` is
    // not tested here; the caller must know it.
    ChessBoardClass taken = *this;
    taken.RemovePiece(to);
    taken.RemovePiece(from);
    taken.AddPiece(to, kind, colour);
    return !taken.KingIsThreatened(colour);
}

void PositionAnalysisClass::FindWinningAttackers(unsigned char kind, unsigned char square, unsigned char colour,
                                                 PieceOnSquareListClass &out, int limit)
{
    out.Clear();
    if (!OnBoard(square) || !Has(square, SquareAttacked))
        return;
    PieceOnSquareListClass attackers;
    MakeListOfSquaresThatThreatenSquare(attackers, square, colour, -1);
    bool defended = Has(square, SquareDefended);
    for (int i = 0; i < attackers.count; ++i) {
        // An unguarded piece falls to any attacker able to take it, a guarded one only to a
        // strictly cheaper one: a bishop wins a guarded rook, another rook does not.
        if ((!defended || PieceValue(attackers.kinds[i]) < PieceValue(kind)) && CanTake(attackers.squares[i], square))
            out.Add(attackers.kinds[i], attackers.squares[i]);
        if (limit > 0 && out.count >= limit)
            return;
    }
}

void PositionAnalysisClass::FindPinsAndSkewers()
{
    // The copy is the position with one front piece lifted off: whatever
    // becomes en prise behind it, along a line from its attacker, was held
    // by the lifted piece.
    PositionAnalysisClass copy;
    ForEachSquare([&](unsigned char front) {
        unsigned char frontKind = GetPiece(front);
        if (frontKind == kEmpty)
            return;
        unsigned char frontColour = GetColor(front);
        copy.SetPosition(*this);
        copy.RemovePiece(front);
        // SetPosition leaves the tables alone, so the flags from the previous front piece must go
        // before attacks are marked again.
        copy.ClearTables();
        copy.MarkAttacks();
        bool found = false;
        ForEachSquare([&](unsigned char behind) {
            // One front piece gets at most one pin or skewer: the first match in row and column
            // order.
            if (found || GetPiece(behind) == kEmpty || GetColor(behind) != frontColour)
                return;
            // Only a piece that was not winnable before and becomes so after the lift was shielded
            // by the front piece.
            if (Has(behind, SquareEnPrise) || !copy.Has(behind, SquareEnPrise))
                return;
            unsigned char attacker = copy.WinningAttacker(behind);
            // The front piece must lie on the line between them. With a rook on e1, a front piece
            // on e4 and one behind on e8, the direction is the same and 3 steps are fewer than 7.
            if (!SameDirection(attacker, behind, front) || KingSteps(attacker, front) >= KingSteps(attacker, behind))
                return;
            // Two pieces of one value on a line are neither: taking the
            // front one gains as much as taking the one behind.
            if (PieceValue(frontKind) == PieceValue(GetPiece(behind)))
                return;
            found = true;
            int index = AnalysisIndex(front);
            // A cheaper piece in front is pinned to the one behind; a dearer one in front is
            // skewered.
            if (PieceValue(frontKind) < PieceValue(GetPiece(behind))) {
                pinAttacker[index] = attacker;
                pinnedTo[index] = behind;
            } else {
                skewerAttacker[index] = attacker;
                skewerTarget[index] = behind;
            }
        });
    });
}

void PositionAnalysisClass::CountMobilityAndPawns()
{
    for (MoveListClass const *list : {&sideToMoveMoves, &otherSideMoves})
        for (int i = 0; i < list->GetNumMoves(); ++i) {
            unsigned char &count = mobility[AnalysisIndex(list->GetExistingMove(i)->GetFromSquare())];
            // The table holds bytes, so the count stops at 255 instead of wrapping to 0.
            if (count < 255)
                ++count;
        }
    int pawnsOnFile[3][8] = {};
    ForEachSquare([&](unsigned char square) {
        if (GetPiece(square) == kPawn)
            ++pawnsOnFile[GetColor(square)][ColOf(square)];
    });
    // Needs a second pass, because the isolated test reads the finished file counts.
    ForEachSquare([&](unsigned char square) {
        if (GetPiece(square) == kPawn)
            MarkPawnStructure(square, pawnsOnFile);
    });
}

void PositionAnalysisClass::MarkPawnStructure(unsigned char square, int const pawnsOnFile[3][8])
{
    unsigned char colour = GetColor(square);
    auto holdsEnemyPawn = [&](int sq) { return HoldsPawnOf(*this, sq, static_cast<unsigned char>(3 - colour)); };
    int &flags = squareFlags[AnalysisIndex(square)];

    bool passed = true;
    // Starts one row ahead, so an enemy pawn level with this one does not stop it from being
    // passed. For a white pawn on e4 the d, e and f files are searched from rank 5 upwards.
    for (int sq = square + Forward(colour); OnBoard(sq) && passed; sq += Forward(colour))
        if (holdsEnemyPawn(sq) || holdsEnemyPawn(sq - 1) || holdsEnemyPawn(sq + 1))
            passed = false;
    if (passed)
        flags |= PassedPawn;

    int file = ColOf(square);
    // Beyond the a or h file there is no neighbour, which counts as empty and keeps the index in
    // range.
    bool leftEmpty = file == 0 || pawnsOnFile[colour][file - 1] == 0;
    bool rightEmpty = file == 7 || pawnsOnFile[colour][file + 1] == 0;
    if (leftEmpty && rightEmpty)
        flags |= IsolatedPawn;

    if (!passed)
        MarkOutposts(square);
}

void PositionAnalysisClass::MarkOutposts(unsigned char square)
{
    unsigned char colour = GetColor(square);
    int row = RowOf(square);
    // White pawns qualify from rank 4 onwards and black ones from rank 5 downwards, so the guarded
    // square lies in the enemy half.
    if ((colour == kWhite && row > 4) || (colour == kBlack && row < 3))
        return;
    int forward = Forward(colour);
    auto holdsEnemyPawn = [&](int sq) { return HoldsPawnOf(*this, sq, static_cast<unsigned char>(3 - colour)); };
    // East before west: north-east then north-west for white, south-east
    // then south-west for black.
    for (int side : {1, -1}) {
        int capture = square + forward + side;
        // A pawn of either colour on the square rules it out; another piece may stand there.
        if (!OnBoard(capture) || GetPiece(static_cast<unsigned char>(capture)) == kPawn)
            continue;
        bool reachable = false;
        // Enemy pawns attack the square from the neighbouring files, coming from further ahead.
        // For a white pawn on e4 and the square f5, a black pawn on e6, e7, g6 or g7 spoils the
        // outpost.
        for (int sq = capture + forward; OnBoard(sq) && !reachable; sq += forward)
            reachable = holdsEnemyPawn(sq - 1) || holdsEnemyPawn(sq + 1);
        // When two pawns guard the same square, the one on the higher column is visited later and
        // is the one recorded.
        if (!reachable)
            outpostPawn[AnalysisIndex(capture)] = square;
    }
}

void ClearPieceCounts(PieceCountsType &counts) { std::memset(counts.counts, 0, sizeof counts.counts); }

void CountPieces(PieceCountsType &counts, ChessBoardClass const &board, unsigned char colour)
{
    ClearPieceCounts(counts);
    // Relies on the kinds being numbered in one run from king to pawn; index 0 stays 0.
    for (unsigned char kind = kKing; kind <= kPawn; ++kind)
        counts.counts[kind] = board.CountSpecificPieceKind(kind, colour);
}
