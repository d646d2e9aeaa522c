// Rules 1-6: the book, mates, forced lines, the only move, en passant and
// mate threats.

#include "chess/BoardGeometry.h"
#include "coaching/AdviceMessages.h"
#include "coaching/AdviceRules.h"

#include <cstdlib>
#include <vector>

using namespace chess;
using namespace advice;

namespace {

// Counts diagonals, and a square also counts as adjacent to itself. The mate text uses it to see
// that no square lies between checker and king.
bool Adjacent(int a, int b) { return std::abs(RowOf(a) - RowOf(b)) <= 1 && std::abs(ColOf(a) - ColOf(b)) <= 1; }

// The mover's pieces that attack a square of the position (the first one
// found when limit is 1).
void MoverAttackers(AdviceExplainerClass &e, ChessBoardClass const &board, unsigned char square,
                    PieceOnSquareListClass &out, int limit = -1)
{
    // The third argument is the side under attack, not the attacking one, so the opponent is
    // passed to find the mover's pieces; DefenderAttackers passes the mover.
    board.MakeListOfSquaresThatThreatenSquare(out, square, e.Opponent(), limit);
}

// The mated side's pieces that attack a square.
void DefenderAttackers(AdviceExplainerClass &e, ChessBoardClass const &board, unsigned char square,
                       PieceOnSquareListClass &out)
{
    board.MakeListOfSquaresThatThreatenSquare(out, square, e.Mover(), -1);
}

} // namespace

// ---- 1

int BookMoveRule::Applies(AdviceExplainerClass &e) { return e.bookText && e.bookText[0]; }

void BookMoveRule::Write(AdviceExplainerClass &e, int, BoundedText &out)
{
    // A BoundedText goes on from the text already in its buffer: this one
    // starts empty, or whatever the stack held came before the book's words.
    char copy[AdviceExplainerClass::kMaxBookText + 1] = {};
    BoundedText(copy, sizeof copy).Append(e.bookText);
    out.Append(copy);
}

// ---- 2

int MateRule::Applies(AdviceExplainerClass &e) { return e.move->GetCheckmate(); }

// Explains a mate step by step: who gives check, why the checker cannot be taken, why the check
// cannot be blocked, where the king cannot go. It counts on the position being mate, since pieces
// that might take or block are called pinned without a further test.
void MateRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PositionAnalysisClass &after = e.after;
    unsigned char const mated = e.Opponent();
    unsigned char const king = after.KingSquare(mated);

    PieceOnSquareListClass checkers;
    MoverAttackers(e, after, king, checkers);
    e.Say(out, kMateIntro, position, mated, 0);
    out.Append(' ');
    e.Say(out, kMateBy, mated, checkers.count == 1 ? 1 : 2, 0,
          {e.PieceList(checkers, AdviceExplainerClass::kPlainForm, 0, 1)});

    // Why nothing takes the checker.
    unsigned char checker = checkers.count > 0 ? checkers.squares[0] : kNoSquare;
    unsigned char checkerKind = checkers.count > 0 ? checkers.kinds[0] : kEmpty;
    if (checkers.count >= 2) {
        out.Append(' ');
        e.Say(out, kMateCheckers, mated, 0, 0, {e.PieceList(checkers, AdviceExplainerClass::kPlainForm, 0, 0)});
    } else if (checker != kNoSquare) {
        PieceOnSquareListClass takers;
        DefenderAttackers(e, after, checker, takers);
        if (takers.count == 0) {
            out.Append(' ');
            e.Say(out, kMateNoCapture, mated, 0, 0);
        }
        PieceOnSquareListClass pinned;
        // In a mate by a single checker no capture is legal, so a taker other than the king must
        // be pinned. The king gets a sentence of its own, naming a guard of the checker.
        for (int i = 0; i < takers.count; ++i) {
            if (takers.kinds[i] != kKing) {
                pinned.Add(takers.kinds[i], takers.squares[i]);
                continue;
            }
            PieceOnSquareListClass guards;
            MoverAttackers(e, after, checker, guards);
            std::string guard = guards.count > 0 ? e.Coloured(guards.kinds[0], e.Mover(), guards.squares[0]) : "";
            out.Append(' ');
            e.Say(out, kMateKingCannotTake, mated, checkerKind, 0, {guard});
        }
        if (pinned.count > 0) {
            out.Append(' ');
            // The kind is passed for one piece and 0 for several, as the two catalogue rows for
            // this message demand: one pinned rook gives 3 and 1, two pieces give 0 and 2.
            e.Say(out, kMateCapturersPinned, mated, pinned.count == 1 ? pinned.kinds[0] : 0, pinned.count,
                  {e.PieceList(pinned, AdviceExplainerClass::kColouredForm, mated, 1)});
        }
    }

    // Why nothing blocks it.
    out.Append(' ');
    // Order matters: one move cannot block two checkers, a neighbour leaves no square between, and
    // a knight jumps. What is left is a line piece, which the walk in the last branch needs.
    if (checkers.count >= 2) {
        e.Say(out, kMateDoubleCheck, mated, 0, 0);
    } else if (checker == kNoSquare || Adjacent(checker, king)) {
        e.Say(out, kMateAdjacent, mated, 0, 0);
    } else if (checkerKind == kKnight) {
        e.Say(out, kMateKnight, mated, 0, 0);
    } else {
        PieceOnSquareListClass blockers;
        int step = after.DirectionOffset(DirectionBetweenSquares(king, checker));
        // Walks the empty squares from the king to the checker. With the king on g8 (index 6) and
        // a rook on d8 (index 3) the step is -1, so 5 and 4 are looked at and 3 ends the loop.
        for (int sq = king + step; OnBoard(sq) && after.GetPiece(static_cast<unsigned char>(sq)) == kEmpty;
             sq += step) {
            PieceOnSquareListClass reaching;
            DefenderAttackers(e, after, static_cast<unsigned char>(sq), reaching);
            // King and pawns are left out: a king cannot shield itself, and a pawn's attack on an
            // empty square is no ordinary move to it. Contains keeps a piece that reaches two
            // squares from being listed twice.
            for (int i = 0; i < reaching.count; ++i)
                if (reaching.kinds[i] != kKing && reaching.kinds[i] != kPawn && !blockers.Contains(reaching.squares[i]))
                    blockers.Add(reaching.kinds[i], reaching.squares[i]);
        }
        if (blockers.count > 0)
            e.Say(out, kMateBlockersPinned, mated, blockers.count == 1 ? blockers.kinds[0] : 0, blockers.count,
                  {e.PieceList(blockers, AdviceExplainerClass::kColouredForm, mated, 1)});
        else
            e.Say(out, kMateNoBlock, mated, 0, 0);
    }

    // Where the king cannot go, grouped by the piece that covers it.
    e.generator.Generate(after, mated, e.scratchMoves, 0, 0, 0, -1, 0);
    std::vector<unsigned char> coverers;
    std::vector<PieceOnSquareListClass> flights;
    bool kingMoves = false;
    for (int i = 0; i < e.scratchMoves.GetNumMoves(); ++i) {
        ChessMoveClass flight = *e.scratchMoves.GetExistingMove(i);
        if (flight.GetPiece() != kKing)
            continue;
        // Set before the destination test, so a king that could only step onto the moved piece's
        // square still counts as having a move.
        kingMoves = true;
        if (flight.GetToSquare() == e.Destination())
            continue;
        // The king is moved first so that it no longer shields the square behind it: against a
        // rook on a8, a king on e8 finds f8 covered only once it has left e8. The move is taken
        // back at once because the position is used again.
        after.MakeMove(flight);
        PieceOnSquareListClass cover;
        MoverAttackers(e, after, flight.GetToSquare(), cover, 1);
        after.UnMakeMove(flight);
        if (cover.count == 0)
            continue;
        size_t group = 0;
        while (group < coverers.size() && coverers[group] != cover.squares[0])
            ++group;
        if (group == coverers.size()) {
            coverers.push_back(cover.squares[0]);
            flights.emplace_back();
        }
        flights[group].Add(kKing, flight.GetToSquare());
    }
    for (size_t group = 0; group < coverers.size(); ++group) {
        out.Append(' ');
        unsigned char by = coverers[group];
        e.Say(out, kMateEscapeCovered, mated, flights[group].count, 0,
              {e.SquareList(flights[group], 0), e.Own(after.GetPiece(by), by)});
    }
    if (!kingMoves) {
        out.Append(' ');
        e.Say(out, kMateNoEscape, mated, 0, 0);
    }
}

// ---- 3

int ForcedMateRule::Applies(AdviceExplainerClass &e)
{
    // A line of one move is this move mating at once, which MateRule explains, so at least two are
    // needed.
    return e.LineLength() > 1 && e.LineMove(e.LineLength() - 1).GetCheckmate();
}

void ForcedMateRule::Write(AdviceExplainerClass &e, int, BoundedText &out)
{
    int moves = e.LineLength();
    // Half-moves become full moves, rounded up: 5 give 3, 4 give 2. The line starts with the
    // mover, so an odd length means the mover mates and an even one the opponent. The wording for
    // mate in one is reached only with length 2.
    int n = (moves + 1) / 2;
    std::string words = e.Message(kMateInWords, n);
    std::string rest = e.Moves(*e.line, 1, e.before);
    // A mate is named only when it is proved; else the line is an attack.
    if (!e.LineMateProved())
        e.Say(out, moves % 2 == 1 ? kMatingAttack : kMatingAttackAgainst, e.Opponent(), 0, 0, {e.moveText, rest});
    else if (moves % 2 == 1)
        e.Say(out, kForcedMate, e.Opponent(), 0, 0, {words, e.moveText, rest});
    else if (n >= 2)
        e.Say(out, kForcedMatedIn, e.Opponent(), 0, 0, {words, e.moveText, rest});
    else
        e.Say(out, kForcedMatedInOne, e.Opponent(), 0, 0, {e.moveText, rest});
}

// ---- 4

int OnlyMoveRule::Applies(AdviceExplainerClass &e) { return e.effects.legalMoveCount == 1; }

void OnlyMoveRule::Write(AdviceExplainerClass &e, int, BoundedText &out)
{
    e.Say(out, e.before.KingIsThreatened(e.Mover()) ? kOnlyMoveInCheck : kOnlyMove, 0, 0, 0, {e.moveText});
}

// ---- 5

int EnPassantRule::Applies(AdviceExplainerClass &e) { return e.move->GetEnPassant(); }

void EnPassantRule::Write(AdviceExplainerClass &e, int, BoundedText &out)
{
    // Both squares are needed because they differ: a pawn going from e5 to d6 takes the pawn on
    // d5.
    e.Say(out, kEnPassant, 0, 0, 0, {e.SquareName(e.CapturedSquare()), e.SquareName(e.Destination())});
}

// ---- 6

int MateThreatRule::Applies(AdviceExplainerClass &e)
{
    // The threat text is tested first; where it is empty there is nothing to be parried or
    // refuted.
    return e.effects.mateThreat[0] != 0 && !e.MateThreatParried() && !e.ThreatsRefuted();
}

void MateThreatRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    e.Say(out, kMateThreat, position, e.Opponent(), 0, {e.effects.mateThreat});
}
