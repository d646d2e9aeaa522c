/*
 * Tests what the advice on a move claims against the position itself, and returns a sentence for
 * each claim found not to hold. CheckClaims hands the work to Checker, which plays the first move
 * and then the whole line on its own boards. Run goes through the rules the explainer chose, and
 * Check picks the test by the rule's type; a type without a branch passes unexamined. The squares
 * in question come from the explainer's effects, while the verdict rests mainly on legal moves,
 * exchanges and lines worked out here. The explainer must therefore have analysed the same board
 * and line.
 */
#include "tools/advise/ClaimCheck.h"

#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "coaching/AdviceRules.h"
#include "coaching/MateProof.h"
#include "coaching/PositionAnalysis.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace chess;

namespace advise {
namespace {

// Relies on the two colour values adding up to 3, so the argument must be a real colour.
unsigned char Other(unsigned char colour) { return static_cast<unsigned char>(3 - colour); }

// The buffer holds two characters and the terminator; returning a string copies them before it
// goes away.
std::string Name(unsigned char square)
{
    char name[3] = {};
    return ChessNotateClass::SquareName(square, name);
}

// The king's 1000 puts it above the other pieces when a pin or skewer compares front and back. A
// king in front of a queen thus counts as the dearer piece.
int Value(ChessBoardClass const &board, unsigned char square)
{
    unsigned char kind = board.GetPiece(square);
    return kind == kKing ? 1000 : board.PieceValue(kind);
}

// The piece on `from` gives check to a king on the square, or can take
// what stands there with a legal move.
bool Attacks(ChessBoardClass &board, unsigned char from, unsigned char square)
{
    // No legal move captures a king, so check is tested by removal: the king must be threatened
    // with the piece on the board and no longer threatened without it.
    if (board.GetPiece(square) == kKing) {
        unsigned char const king = board.GetColor(square);
        ChessBoardClass without = board;
        without.RemovePiece(from);
        return board.KingIsThreatened(king) && !without.KingIsThreatened(king);
    }
    // Moves are asked for the piece's own colour, whoever is to move on the board. A capture that
    // would expose its own king is not legal and does not count.
    for (ChessMoveClass const &move : LegalMoves(board, board.GetColor(from)))
        if (move.GetFromSquare() == from && move.GetToSquare() == square)
            return true;
    return false;
}

bool Mated(ChessBoardClass &board, unsigned char colour)
{
    // Having no legal move is not enough, since without check that is stalemate.
    return board.KingIsThreatened(colour) && LegalMoves(board, colour).empty();
}

// Kings are left out, so the sum holds just what can be traded.
int Material(ChessBoardClass const &board, unsigned char colour)
{
    int total = 0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            unsigned char square = MakeSquare(row, col);
            if (board.GetPiece(square) != kEmpty && board.GetPiece(square) != kKing && board.GetColor(square) == colour)
                total += board.PieceValue(board.GetPiece(square));
        }
    return total;
}

// The squares strictly between two squares on a line, or false when they
// share no line.
bool Between(unsigned char a, unsigned char b, std::vector<unsigned char> &squares)
{
    // On a shared row, column or diagonal the differences are zero or of equal size. Identical
    // squares give false, and neighbours give true with an empty list. When the result is false,
    // the list is left as it was.
    int dr = RowOf(b) - RowOf(a), dc = ColOf(b) - ColOf(a);
    if (!(dr == 0 || dc == 0 || std::abs(dr) == std::abs(dc)) || (dr == 0 && dc == 0))
        return false;
    // The signs give a step of -1, 0 or 1 in each direction, which is sure to land on b because
    // the line was checked above.
    int sr = (dr > 0) - (dr < 0), sc = (dc > 0) - (dc < 0);
    squares.clear();
    for (int r = RowOf(a) + sr, c = ColOf(a) + sc; r != RowOf(b) || c != ColOf(b); r += sr, c += sc)
        squares.push_back(MakeSquare(r, c));
    return true;
}

// The squares must already share a line, as InLine makes sure through Between; whatever is not
// straight is taken as diagonal.
bool Slides(unsigned char kind, unsigned char a, unsigned char b)
{
    bool const straight = RowOf(a) == RowOf(b) || ColOf(a) == ColOf(b);
    return kind == kQueen || (kind == kRook && straight) || (kind == kBishop && !straight);
}

// A slider on `a`, then `front`, then `back` on one line with nothing else
// between them; the colours as a pin or a skewer has them.
bool InLine(ChessBoardClass const &board, unsigned char a, unsigned char front, unsigned char back)
{
    // Both lists start next to `a`, so `front` must be the entry of the longer one just after the
    // shorter one ends. With a1, a3 and a6, first is {a2} and second is {a2, a3, a4, a5};
    // second[1] is a3. The size comparison comes first and keeps that index in range.
    std::vector<unsigned char> first, second;
    if (!Between(a, front, first) || !Between(a, back, second) || second.size() <= first.size() ||
        second[first.size()] != front || !Slides(board.GetPiece(a), a, front))
        return false;
    // `front` is the one piece allowed between the slider and `back`.
    for (unsigned char square : second)
        if (square != front && board.GetPiece(square) != kEmpty)
            return false;
    return board.GetColor(front) == board.GetColor(back) && board.GetColor(a) != board.GetColor(front);
}

// The piece on `front` stands between an enemy slider and an own piece on
// one line: the own king, or a dearer piece that, were `front` lifted, the
// enemy would win (or, with `winning` false, any dearer piece).
bool Pinned(ChessBoardClass const &board, unsigned char front, bool winning)
{
    // Tries all pairs of squares as slider and rear piece. InLine settles the geometry and the
    // colours, so the loops skip nothing but empty squares beforehand.
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            unsigned char const slider = MakeSquare(a / 8, a % 8), behind = MakeSquare(b / 8, b % 8);
            if (board.GetPiece(slider) == kEmpty || board.GetPiece(behind) == kEmpty ||
                !InLine(board, slider, front, behind))
                continue;
            // A king behind makes it a pin without any counting of gains.
            if (board.GetPiece(behind) == kKing)
                return true;
            // A piece of equal or lower value behind holds nothing in place.
            if (Value(board, behind) <= Value(board, front))
                continue;
            // Lifting the front piece opens the line. With `winning` set, the pin counts only if
            // the slider's side then gains on the rear square, so a well defended piece there does
            // not make one.
            ChessBoardClass lifted = board;
            lifted.RemovePiece(front);
            if (!winning || ExchangeGain(lifted, behind, board.GetColor(slider)) > 0)
                return true;
        }
    return false;
}

bool Passed(ChessBoardClass const &board, unsigned char square)
{
    unsigned char const colour = board.GetColor(square);
    // White pawns advance towards row 0, so "ahead" is a falling row number for White and a rising
    // one for Black.
    int const step = colour == kWhite ? -1 : 1;
    // Looks along the pawn's own column and both neighbours up to the edge. Enemy pawns there
    // spoil the claim; own pawns and other pieces do not.
    for (int row = RowOf(square) + step; row >= 0 && row < 8; row += step)
        for (int col = ColOf(square) - 1; col <= ColOf(square) + 1; ++col)
            if (col >= 0 && col < 8 && board.GetPiece(MakeSquare(row, col)) == kPawn &&
                board.GetColor(MakeSquare(row, col)) != colour)
                return false;
    return true;
}

// Holds three positions: before the move, after it, and at the end of the line. Check compares
// them from the view of mover_, the side to move at the start.
class Checker {
public:
    Checker(AdviceExplainerClass &explainer, ChessBoardClass const &board, MoveListClass const &line)
        : e_(explainer), before_(board), line_(line)
    {
        // The line must have a first move; CheckClaims turns away empty ones before building this
        // object.
        move_ = *line.GetExistingMove(0);
        mover_ = board.GetColorToMove();
        after_ = board;
        // MakeMove is given a copy, so move_ and the caller's line keep their contents whatever it
        // writes into its argument.
        ChessMoveClass made = move_;
        after_.MakeMove(made);
        end_ = board;
        // Replays from the starting board, first move included, so a line of one move ends in the
        // same position as after_.
        for (int i = 0; i < line.GetNumMoves(); ++i) {
            ChessMoveClass next = *line.GetExistingMove(i);
            end_.MakeMove(next);
        }
    }

    std::vector<std::string> Run()
    {
        // The chosen rule numbers count from 1, while Rule takes an index from 0.
        for (int number : e_.ChosenRules())
            Check(e_.Rule(number - 1));
        return faults_;
    }

private:
    void Fault(std::string text) { faults_.push_back(std::move(text)); }
    unsigned char Opponent() const { return Other(mover_); }

    // The piece on the square can be won by `side` moving next.
    bool Winnable(ChessBoardClass const &board, unsigned char square, unsigned char side)
    {
        // Works out the exchange on a copy. An even trade gains 0 and is not a win.
        ChessBoardClass copy = board;
        return ExchangeGain(copy, square, side) > 0;
    }

    void Check(AdviceRuleClass *rule)
    {
        // Only the first matching branch runs. Should one rule type derive from another, the
        // derived one has to be tested first.
        MoveEffectsClass const &effects = e_.effects;
        if (dynamic_cast<MateRule *>(rule)) {
            if (!Mated(after_, Opponent()))
                Fault("a mate that is none");
        } else if (dynamic_cast<ForcedMateRule *>(rule)) {
            // Without the advisor's proof the sentence tells an attack.
            if (!Mated(end_, end_.GetColorToMove()))
                Fault("a forced mate whose line does not end in mate");
            else if (e_.LineMateProved())
                ProveForcedMate();
        } else if (dynamic_cast<EnPassantRule *>(rule)) {
            if (!move_.GetEnPassant())
                Fault("en passant, but the move is none");
        } else if (dynamic_cast<MateThreatRule *>(rule)) {
            // Gives the mover a second turn, as though the opponent had passed, and tries all
            // moves for one that mates at once.
            bool threat = false;
            for (ChessMoveClass next : LegalMoves(after_, mover_)) {
                ChessBoardClass copy = after_;
                copy.SetColorToMove(mover_);
                copy.MakeMove(next);
                threat |= Mated(copy, Opponent());
            }
            if (!threat)
                Fault("a mate threat, but no mate in one follows a pass");
        } else if (dynamic_cast<AttackPieceRule *>(rule) || dynamic_cast<AttackPiecesRule *>(rule)) {
            // Message 110 ("puts pressure") claims no gain: it is said when
            // no piece of the mover wins the target.
            for (int i = 0; i < effects.enemyNewlyEnPrise.count; ++i) {
                unsigned char square = effects.enemyNewlyEnPrise.squares[i];
                if (!Winnable(after_, square, mover_) && !SaysPressureOnly(rule, square))
                    Fault("the piece on " + Name(square) + " is said to be won, but no legal capture wins it");
            }
        } else if (dynamic_cast<EscapeRule *>(rule) || dynamic_cast<RescueRule *>(rule) ||
                   dynamic_cast<RescuePiecesRule *>(rule)) {
            for (int i = 0; i < effects.ownNoLongerEnPrise.count; ++i) {
                unsigned char square = effects.ownNoLongerEnPrise.squares[i];
                // Asks whether the opponent could have won the piece had it been their turn before
                // the move.
                if (!Winnable(before_, square, Opponent()))
                    Fault("the piece on " + Name(square) + " is said to be rescued, but it was never lost");
                // A piece that moved away is told of as EscapeRule tells
                // (below); one that stayed must be safe now.
                if (square != move_.GetFromSquare() && Winnable(after_, square, Opponent()))
                    Fault("the piece on " + Name(square) + " is said to be rescued, but it can still be won");
            }
            if (dynamic_cast<EscapeRule *>(rule)) {
                // Any legal capture on the new square counts as an attack, even a losing one. The
                // claim is wrong if it differs from that in either direction, so both mistakes are
                // reported.
                unsigned char const square = move_.GetToSquare();
                bool taken = false;
                for (ChessMoveClass const &reply : LegalMoves(after_, Opponent()))
                    taken |= reply.GetToSquare() == square;
                if (taken != EscapeSquareAttacked(e_))
                    Fault(std::string("the escaped piece's square ") + Name(square) +
                          (taken ? " is said to be safe, but it can be taken"
                                 : " is said to be attacked, but nothing can take there"));
            }
        } else if (dynamic_cast<ForkRule *>(rule)) {
            for (int i = 0; i < effects.forkedPieces.count; ++i) {
                unsigned char square = effects.forkedPieces.squares[i];
                // The attack has to come from the square the move ended on; a line opened for some
                // other piece does not support the fork.
                if (!Attacks(after_, move_.GetToSquare(), square))
                    Fault("the fork names the piece on " + Name(square) + ", which the moved piece does not attack");
            }
        } else if (dynamic_cast<PinRule *>(rule)) {
            for (int i = 0; i < effects.enemyNewlyPinned.count; ++i) {
                unsigned char pinned = effects.enemyNewlyPinned.squares[i];
                // The explainer names the attacker and the piece behind; their line is then
                // checked on after_. Behind the pinned piece must stand a king or something
                // dearer.
                unsigned char pinner = e_.after.PinAttacker(pinned);
                unsigned char behind = e_.after.PinnedTo(pinned);
                if (pinner == kNoSquare || behind == kNoSquare || !InLine(after_, pinner, pinned, behind) ||
                    (after_.GetPiece(behind) != kKing && Value(after_, behind) <= Value(after_, pinned)))
                    Fault("the piece on " + Name(pinned) + " is said to be pinned, but it is not");
            }
        } else if (dynamic_cast<UnpinRule *>(rule)) {
            for (int i = 0; i < effects.ownUnpinned.count; ++i) {
                unsigned char const freed = effects.ownUnpinned.squares[i];
                // The old pin is judged loosely: any dearer piece behind will do. The one after
                // the move must threaten a real gain, so a pin that has lost its force counts as
                // lifted.
                if (!Pinned(before_, freed, false))
                    Fault("the piece on " + Name(freed) + " is said to be freed from a pin, but it was not pinned");
                else if (Pinned(after_, freed, true))
                    Fault("the piece on " + Name(freed) + " is said to be freed from a pin, but it is still pinned");
            }
        } else if (dynamic_cast<SkewerRule *>(rule)) {
            for (int i = 0; i < effects.enemyNewlySkewered.count; ++i) {
                unsigned char front = effects.enemyNewlySkewered.squares[i];
                // The reverse of a pin: the dearer piece stands in front, as with a queen before a
                // rook.
                unsigned char attacker = e_.after.SkewerAttacker(front);
                unsigned char target = e_.after.SkewerTarget(front);
                if (attacker == kNoSquare || target == kNoSquare || !InLine(after_, attacker, front, target) ||
                    Value(after_, front) <= Value(after_, target))
                    Fault("the piece on " + Name(front) + " is said to be skewered, but it is not");
            }
        } else if (dynamic_cast<CaptureRule *>(rule)) {
            if (!move_.GetCapture())
                Fault("a capture, but the move takes nothing");
        } else if (dynamic_cast<NewPassedPawnRule *>(rule)) {
            for (int i = 0; i < effects.ownNewPassedPawns.count; ++i) {
                unsigned char square = effects.ownNewPassedPawns.squares[i];
                if (after_.GetPiece(square) != kPawn || after_.GetColor(square) != mover_ || !Passed(after_, square))
                    Fault("the pawn on " + Name(square) + " is said to be passed, but it is not");
            }
        } else if (dynamic_cast<MaterialRule *>(rule)) {
            // Just equal or unequal is compared. A wrong amount, or the wrong side named as ahead,
            // would not show here.
            int balance = Material(after_, mover_) - Material(after_, Opponent());
            bool const saidEqual = e_.after.TotalMaterialValue(mover_) == e_.after.TotalMaterialValue(Opponent());
            if (saidEqual != (balance == 0))
                Fault("the material balance is told wrongly");
        } else if (dynamic_cast<OppositionRule *>(rule)) {
            // The kings must stand on one row or column with a single square between them, and the
            // king must have made the move. Diagonal and distant opposition are not accepted.
            unsigned char own = after_.KingSquare(mover_), enemy = after_.KingSquare(Opponent());
            int dr = std::abs(RowOf(own) - RowOf(enemy)), dc = std::abs(ColOf(own) - ColOf(enemy));
            if (move_.GetPiece() != kKing || !((dr == 2 && dc == 0) || (dr == 0 && dc == 2)))
                Fault("the opposition, but the kings do not face each other");
        }
    }

    // The forced mate the line ends in, proved by trying every move of
    // both sides (MateProof): the mover's mate in n holds against every
    // reply; the opponent's ("whatever you do") follows every move the
    // mover has. Mates longer than kProvedMate (the opponent's: kProvedMate
    // - 1) are left to the line.
    void ProveForcedMate()
    {
        int const length = line_.GetNumMoves();
        // The length counts single moves. With an odd length the mover mates: 5 gives n = 3. With
        // an even one the opponent does: 4 gives n = 2.
        int const n = (length + 1) / 2;
        // The first move is already on after_, so each reply must leave a mate in n - 1. For a
        // length of 5, ForcesMate is asked for 2 after every reply.
        if (length % 2 == 1 && n <= kProvedMate) {
            for (ChessMoveClass reply : LegalMoves(after_, Opponent())) {
                ChessBoardClass next = after_;
                next.MakeMove(reply);
                if (!mateproof::ForcesMate(next, n - 1)) {
                    Fault("a forced mate in " + std::to_string(n) + " that " + Name(reply.GetFromSquare()) +
                          Name(reply.GetToSquare()) + " escapes");
                    // One escape disproves the claim, so the search ends with a single fault.
                    return;
                }
            }
        } else if (length % 2 == 0 && n < kProvedMate) {
            // Starts from before_, not after_, because the claim covers whatever the mover plays,
            // not just the move in the line. Four single moves ask for mate in 2 after each
            // alternative; six would give n = 3 and are left out.
            for (ChessMoveClass other : LegalMoves(before_, mover_)) {
                ChessBoardClass next = before_;
                next.MakeMove(other);
                if (!mateproof::ForcesMate(next, n)) {
                    Fault("mate in " + std::to_string(n) + " whatever the mover does, but " +
                          Name(other.GetFromSquare()) + Name(other.GetToSquare()) + " escapes it");
                    return;
                }
            }
        }
    }

    bool SaysPressureOnly(AdviceRuleClass *rule, unsigned char square)
    {
        // The exception is for the rule about one piece; the rule about several gets no such
        // allowance.
        if (!dynamic_cast<AttackPieceRule *>(rule))
            return false;
        PieceOnSquareListClass winners;
        // Asks the explainer's own analysis, since the question is which sentence it chose, not
        // what the board shows. No winning attacker means the milder wording.
        e_.after.FindWinningAttackers(e_.after.GetPiece(square), square, Opponent(), winners, -1);
        return winners.count == 0;
    }

    // This and line_ are references, so the explainer and the line must outlive the checker; the
    // boards are copies.
    AdviceExplainerClass &e_;
    // Limits the full search, whose cost multiplies with each further move.
    static constexpr int kProvedMate = 3;

    ChessBoardClass before_;
    MoveListClass const &line_;
    ChessBoardClass after_;
    ChessBoardClass end_;
    ChessMoveClass move_;
    unsigned char mover_ = kWhite;
    std::vector<std::string> faults_;
};

} // namespace

// `board` is the position before the line's first move, since its side to move is taken as the
// mover. An empty result means that no fault was found, which is also the answer for an empty
// line.
std::vector<std::string> CheckClaims(AdviceExplainerClass &explainer, ChessBoardClass const &board,
                                     MoveListClass const &line)
{
    if (line.GetNumMoves() == 0)
        return {};
    return Checker(explainer, board, line).Run();
}

} // namespace advise
