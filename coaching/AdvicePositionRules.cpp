// Rules 16-32: outposts, unpinning, pawns, castling, piece activity,
// material, the opposition, endings and the general remark.

#include "chess/BoardGeometry.h"
#include "chess/ChessNotate.h"
#include "coaching/AdviceMessages.h"
#include "coaching/AdviceRules.h"

#include <algorithm>
#include <cstdlib>

using namespace chess;
using namespace advice;

namespace {

constexpr int kOwnForm = AdviceExplainerClass::kOwnForm;
constexpr int kColouredForm = AdviceExplainerClass::kColouredForm;

std::string Algebraic(unsigned char square)
{
    char name[3];
    return ChessNotateClass::SquareName(square, name);
}

} // namespace

// ---- 16

int OutpostRule::Applies(AdviceExplainerClass &e)
{
    return e.after.TotalMaterialValue(e.Mover()) > 1 && e.effects.newOutposts.count > 0;
}

void OutpostRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &outposts = e.effects.newOutposts;
    unsigned char const first = outposts.squares[0];
    unsigned char const firstPawn = e.after.OutpostPawn(first);
    std::string const firstName = e.SquareName(first);
    if (outposts.count == 1) {
        std::string const word = e.Message(kOutpostWord, 1);
        // Placeholders are filled in order, so a name the sentence uses twice has to be passed
        // twice.
        e.Say(out, kOutpost, position, 0, 0, {firstName, word, firstName, e.Own(kPawn, firstPawn)});
        return;
    }
    unsigned char const second = outposts.squares[1];
    unsigned char const secondPawn = e.after.OutpostPawn(second);
    std::string const secondName = e.SquareName(second);
    std::string const word = e.Message(kOutpostWord, 0);
    // One pawn can hold both squares, as a white pawn on d5 does for c6 and e6. It is then named
    // once, and the message takes six texts instead of seven.
    if (firstPawn == secondPawn)
        e.Say(out, kOutpostsOnePawn, position, 0, 0,
              {firstName, secondName, word, firstName, secondName, e.Own(kPawn, firstPawn)});
    else
        e.Say(out, kOutpostsTwoPawns, position, 0, 0,
              {firstName, secondName, word, firstName, e.Own(kPawn, firstPawn), secondName, e.Own(kPawn, secondPawn)});
}

// ---- 17

int EnemyOutpostRule::Applies(AdviceExplainerClass &e)
{
    return e.after.TotalMaterialValue(e.Opponent()) > 1 && e.effects.enemyOutpostsGone.count > 0;
}

void EnemyOutpostRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &gone = e.effects.enemyOutpostsGone;
    if (gone.count == 1) {
        e.Say(out, kEnemyOutpostGone, position, 0, 0, {e.SquareName(gone.squares[0]), e.Message(kEnemyOutpostWord, 1)});
        return;
    }
    e.Say(out, kEnemyOutpostsGone, position, 0, 0,
          {e.SquareName(gone.squares[0]), e.SquareName(gone.squares[1]), e.Message(kEnemyOutpostWord, 0)});
}

// ---- 18

int OutpostOccupiedRule::Applies(AdviceExplainerClass &e)
{
    unsigned char pawn = e.after.OutpostPawn(e.Destination());
    // The pawn's square is checked against kNoSquare before the board is read with it. The colour
    // test keeps out a square that belongs to an enemy pawn.
    return pawn != kNoSquare && e.after.GetPiece(pawn) == kPawn && e.after.GetColor(pawn) == e.Mover();
}

void OutpostOccupiedRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    unsigned char const pawn = e.after.OutpostPawn(e.Destination());
    e.Say(out, kOutpostOccupied, position, 0, 0,
          {e.SquareName(e.Destination()), e.Own(e.move->GetPiece()), e.Own(kPawn, pawn)});
}

// ---- 19

int UnpinRule::Applies(AdviceExplainerClass &e) { return e.effects.ownUnpinned.count > 0; }

// Several freed pieces are only listed. For a single one the text tells how the pin ended, worked
// out by comparing the move's squares with the old pin line: pinner, pinned piece, piece behind.
// That line is read from the position before the move, since the pin is gone afterwards.
void UnpinRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &freed = e.effects.ownUnpinned;
    if (freed.count >= 2) {
        e.Say(out, kUnpinSeveral, position, freed.count, 0, {e.PieceList(freed, kOwnForm, e.Mover(), 1)});
        return;
    }
    PositionAnalysisClass const &before = e.before;
    unsigned char const front = freed.squares[0];
    unsigned char const pinnerSquare = before.PinAttacker(front);
    unsigned char const behindSquare = before.PinnedTo(front);
    unsigned char const destination = e.Destination();
    std::string const unpinned = e.Own(before.GetPiece(front), front);
    std::string const pinner = e.Enemy(before.GetPiece(pinnerSquare), pinnerSquare);
    std::string const behind = e.Own(before.GetPiece(behindSquare), behindSquare);
    // Read from the position after the move, so a pawn that promoted is named as its new piece.
    std::string const moved = e.Own(e.after.GetPiece(destination), destination);
    std::string const line = e.Line(pinnerSquare, front);

    // Tested first, because the piece behind may itself take the pinner; the next branch would
    // then say that it only stepped away.
    if (destination == pinnerSquare) {
        e.Say(out, kUnpinTakePinner, position, 0, 0, {unpinned, pinner, unpinned, line, behind});
    } else if (e.Origin() == behindSquare) {
        // Here the piece behind has moved. If its new square still lies in the direction from the
        // pinner through the pinned piece, it stayed on the line: with a pinner on e8, a step from
        // e1 to e2 keeps to the file, one to d1 does not.
        if (!SameDirection(pinnerSquare, destination, front))
            e.Say(out, kUnpinMoveBehind, position, 0, 0, {unpinned, pinner, behind, line, unpinned, behind});
        else
            e.Say(out, kUnpinMoveBehindOnLine, position, 0, 0, {unpinned, pinner, behind, unpinned, behind});
    } else if (SameDirection(pinnerSquare, destination, front) &&
               KingSteps(pinnerSquare, destination) < KingSteps(pinnerSquare, front)) {
        // The moved piece is nearer to the pinner than the pinned one, so it stands in front: with
        // a pinner on e8 and the pinned piece on e4, a move to e6 gives 2 steps against 4.
        e.Say(out, kUnpinBlock, position, 0, 0, {unpinned, moved, pinner, unpinned, unpinned, behind});
    } else if (SameDirection(pinnerSquare, destination, front) &&
               KingSteps(pinnerSquare, destination) < KingSteps(pinnerSquare, behindSquare)) {
        // Beyond the pinned piece but before the one behind: with the latter on e1, a move to e3
        // gives 5 steps, which is not below 4 but is below 7.
        e.Say(out, kUnpinBetween, position, 0, 0, {unpinned, moved, unpinned, behind, unpinned, behind, pinner});
    } else {
        e.Say(out, kUnpinOther, position, 0, 0, {unpinned, behind, unpinned, behind, pinner});
    }
}

// ---- 20

int PassedPawnPushRule::Applies(AdviceExplainerClass &e) { return e.effects.passedPawnAdvanced; }

void PassedPawnPushRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    e.Say(out, kPassedPawnPush, position, 0, 0);
}

// ---- 21

int NewPassedPawnRule::Applies(AdviceExplainerClass &e) { return e.effects.ownNewPassedPawns.count > 0; }

void NewPassedPawnRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &passed = e.effects.ownNewPassedPawns;
    // The count itself is not passed: 1 stands for exactly one pawn and 0 for more. The advice
    // that follows is a message of its own without conditions.
    e.Say(out, kNewPassedPawn, position, passed.count == 1 ? 1 : 0, 0, {e.SquareList(passed, 1)});
    out.Append(' ');
    e.Say(out, kPassedPawnAdvice, 0, 0, 0);
}

// ---- 22

int IsolateEnemyPawnRule::Applies(AdviceExplainerClass &e) { return e.effects.enemyNewlyIsolatedPawns.count > 0; }

void IsolateEnemyPawnRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &pawns = e.effects.enemyNewlyIsolatedPawns;
    e.Say(out, kIsolateEnemyPawn, position, pawns.count, 0, {e.PieceList(pawns, kColouredForm, e.Opponent(), 1)});
}

// ---- 23

int ConnectPawnRule::Applies(AdviceExplainerClass &e) { return e.effects.ownPawnsNoLongerIsolated.count > 0; }

void ConnectPawnRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &pawns = e.effects.ownPawnsNoLongerIsolated;
    e.Say(out, kConnectPawn, position, pawns.count, 0, {e.PieceList(pawns, kOwnForm, e.Mover(), 1)});
}

// ---- 24

int BlockadeRule::Applies(AdviceExplainerClass &e) { return e.effects.blockadeSquare != kNoSquare; }

void BlockadeRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    e.Say(out, kBlockade, position, 0, 0, {e.SquareName(e.effects.blockadeSquare)});
}

// ---- 25

int CastleRule::Applies(AdviceExplainerClass &e) { return e.move->GetOO() || e.move->GetOOO(); }

void CastleRule::Write(AdviceExplainerClass &e, int, BoundedText &out)
{
    e.Say(out, kCastle, e.move->GetOO() ? 1 : 2, 0, 0);
}

// ---- 26

int ImprovePieceRule::Applies(AdviceExplainerClass &e) { return e.effects.movedPieceMobilityGained; }

void ImprovePieceRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    unsigned char const moved = e.move->GetPiece();
    unsigned char const origin = e.Origin();
    std::string const bare = e.Own(moved);
    // Mobility is taken at the origin before the move and at the destination after it. The
    // catalogue has words for 0 to 27 moves, and 27 is what a queen has from the centre of an
    // empty board.
    e.Say(out, kImprovePiece, position, moved, 0,
          {Algebraic(e.Destination()), bare, Algebraic(origin), e.Message(kMobilityWords, e.before.Mobility(origin)),
           bare, e.Message(kMobilityWords, e.after.Mobility(e.Destination()))});
    // A knight's move shifts it one or two files, so from the a- or h-file it surely leaves that
    // file and the destination needs no test.
    if (moved == kKnight && (ColOf(origin) == 0 || ColOf(origin) == 7)) {
        out.Append(' ');
        e.Say(out, kKnightOffRim, 0, 0, 0);
    }
    if (moved == kQueen && (ColOf(origin) == 0 || ColOf(origin) == 7) && (RowOf(origin) == 0 || RowOf(origin) == 7)) {
        out.Append(' ');
        e.Say(out, kQueenOutOfCorner, 0, 0, 0);
    }
}

// ---- 27

int FreePiecesRule::Applies(AdviceExplainerClass &e) { return e.effects.ownMobilityGained.count > 0; }

void FreePiecesRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &freed = e.effects.ownMobilityGained;
    e.Say(out, kFreePieces, position, freed.count, 0, {e.PieceList(freed, kOwnForm, e.Mover(), 1)});
}

// ---- 28

int RestrictPiecesRule::Applies(AdviceExplainerClass &e) { return e.effects.enemyMobilityLost.count > 0; }

void RestrictPiecesRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &cramped = e.effects.enemyMobilityLost;
    e.Say(out, kRestrictPieces, position, cramped.count, e.Opponent(),
          {e.PieceList(cramped, kColouredForm, e.Opponent(), 1)});
}

// ---- 29

namespace {

bool MaterialEqual(AdviceExplainerClass &e)
{
    return e.after.TotalMaterialValue(e.Mover()) == e.after.TotalMaterialValue(e.Opponent());
}

} // namespace

int MaterialRule::Applies(AdviceExplainerClass &e)
{
    // Equal material can be stated at once. Otherwise the rule speaks only if MaterialDifference
    // finds words for the gap, so Write has a text to fill in.
    return MaterialEqual(e) || !e.MaterialDifference(e.after, e.Mover()).empty();
}

void MaterialRule::Write(AdviceExplainerClass &e, int, BoundedText &out)
{
    if (MaterialEqual(e)) {
        e.Say(out, kMaterialEqual, 0, 0, 0);
        return;
    }
    // Not zero here, as the equal case has returned: 14 against 11 gives 3 and code 1, 11 against
    // 14 gives -3 and code 2.
    int const balance = e.after.TotalMaterialValue(e.Mover()) - e.after.TotalMaterialValue(e.Opponent());
    e.Say(out, kMaterialDifference, balance >= 1 ? 1 : 2, 0, 0, {e.MaterialDifference(e.after, e.Mover())});
}

// ---- 30

namespace {

// In a pawn ending after a quiet king move: 1 when the kings stand on one
// file or rank with one square between them, 2 with three or five, else 0.
// The opponent is to move, so the mover holds the opposition.
int Opposition(AdviceExplainerClass &e)
{
    if (e.move->GetPiece() != kKing || e.move->GetCapture())
        return 0;
    // One queen, rook, bishop or knight of either colour is enough to give 0, so only kings and
    // pawns are left below.
    for (unsigned char colour : {kWhite, kBlack})
        for (unsigned char kind : {kQueen, kRook, kBishop, kKnight})
            if (e.after.CountSpecificPieceKind(kind, colour) != 0)
                return 0;
    unsigned char const own = e.after.KingSquare(e.Mover());
    unsigned char const enemy = e.after.KingSquare(e.Opponent());
    int const rows = std::abs(RowOf(own) - RowOf(enemy));
    int const cols = std::abs(ColOf(own) - ColOf(enemy));
    // Distance along a shared file or rank, 0 when the kings share neither. Kings on e4 and e6
    // differ by two rows and no columns, which gives 2: one square between. Odd distances end as 0
    // in the last line.
    int const apart = rows == 0 ? cols : cols == 0 ? rows : 0;
    if (apart == 2)
        return 1;
    return apart == 4 || apart == 6 ? 2 : 0;
}

} // namespace

int OppositionRule::Applies(AdviceExplainerClass &e) { return Opposition(e) != 0; }

void OppositionRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    e.Say(out, kOpposition, position, Opposition(e), 0);
}

// ---- 31

int EndgameRule::Applies(AdviceExplainerClass &e)
{
    // Write uses a status other than 3 as the colour of the stronger side. The line must end with
    // such a status, and either it held before the move or the move itself captures, so an
    // exchange later in the line is not enough.
    return e.lineEndBoard.CalcEndGameStatus() != 3 && (e.before.CalcEndGameStatus() != 3 || e.move->GetCapture());
}

void EndgameRule::Write(AdviceExplainerClass &e, int, BoundedText &out)
{
    // Whichever board is chosen, its status is not 3: either this test says so, or Applies has
    // said it of the end of the line.
    bool const fromBefore = e.before.CalcEndGameStatus() != 3 && !e.move->GetCapture();
    ChessBoardClass const &board = fromBefore ? static_cast<ChessBoardClass const &>(e.before) : e.lineEndBoard;
    unsigned char const strong = board.CalcEndGameStatus();
    PieceCountsType strongCounts, weakCounts;
    CountPieces(strongCounts, board, strong);
    // Colours are 1 and 2, so 3 - strong is the other side.
    CountPieces(weakCounts, board, static_cast<unsigned char>(3 - strong));
    e.Say(out, kEndgame, strong == e.Mover() ? 1 : 0, e.Opponent(), 0,
          {e.Counts(strongCounts.counts, 1), e.Counts(weakCounts.counts, 1)});
}

// ---- 32

int GeneralRemarkRule::Applies(AdviceExplainerClass &) { return 1; }

// Applies accepts every move, so the remark has to fit all of them and takes nothing from the
// position.
void GeneralRemarkRule::Write(AdviceExplainerClass &e, int, BoundedText &out) { e.Say(out, kGeneralRemark, 0, 0, 0); }
