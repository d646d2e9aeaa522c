// Rules 7-15: attacks, escapes and rescues, forks, pins, skewers and
// captures.

#include "chess/BoardGeometry.h"
#include "coaching/AdviceMessages.h"
#include "coaching/AdviceRules.h"

#include <algorithm>
#include <cstdlib>

using namespace chess;
using namespace advice;

namespace {

constexpr int kOwnForm = AdviceExplainerClass::kOwnForm;
constexpr int kColouredForm = AdviceExplainerClass::kColouredForm;

int Value(ChessBoardClass const &board, unsigned char kind) { return board.PieceValue(kind); }

} // namespace

// ---- 7

// A piece the opponent wins at once threatens nothing: taking it parries
// the threat. Its check is still told.
int AttackPieceRule::Applies(AdviceExplainerClass &e)
{
    // Exactly one newly attacked piece belongs here; two or more are left to AttackPiecesRule.
    if (e.effects.enemyNewlyEnPrise.count != 1)
        return 0;
    unsigned char const square = e.effects.enemyNewlyEnPrise.squares[0];
    if (e.after.GetPiece(square) == kKing)
        return 1;
    PieceOnSquareListClass winners;
    e.after.FindWinningAttackers(e.after.GetPiece(square), square, e.Opponent(), winners, 0);
    if (winners.count == 0)
        return 1; // "puts pressure", no threat
    // A hanging moved piece spoils the threat only when it is itself one of the winners. If
    // another piece, uncovered by the move, does the winning, the threat can stand although the
    // moved piece is lost.
    if (e.ThreatsRefuted() || (e.MovedPieceHangs() && winners.Contains(e.Destination())) || !e.CaptureGains(square))
        return 0;
    // And a capture that gives as much back elsewhere is no threat.
    for (int i = 0; i < winners.count; ++i)
        if (!e.CaptureUndone(winners.squares[i], square))
            return 1;
    // Reached when the capture by each of the winners is undone elsewhere; a single one that holds
    // would have returned 1 above.
    return 0;
}

// Tells the attack in one of two ways. The first block explains it by who wins the target: the
// moved piece, an uncovered piece, or both. The part after it explains a target that lost its
// defence, either because the defender was taken or because its line was cut.
void AttackPieceRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PositionAnalysisClass &after = e.after;
    unsigned char const target = e.effects.enemyNewlyEnPrise.squares[0];
    unsigned char const kind = e.effects.enemyNewlyEnPrise.kinds[0];
    unsigned char const destination = e.Destination();
    unsigned char const moved = e.move->GetPiece();
    unsigned char const landed = after.GetPiece(destination);
    bool const check = e.move->GetCheck() != 0;
    int const opponent = e.Opponent();

    // A checked king is en prise, so after a check the one newly attacked
    // piece is the king itself, and its "winners" are the checking pieces:
    // the check branches below tell a check, a double and a discovered one.
    PieceOnSquareListClass winners;
    after.FindWinningAttackers(kind, target, e.Opponent(), winners, 0);
    if (winners.count == 0) {
        e.Say(out, kAttackNoWinner, 0, 0, 0);
        return;
    }
    // Control gets past this block only when the target lost a defender and the moved piece is not
    // among the winners. If the moved piece does win it, the attack is told even though a defender
    // went too.
    if (!e.effects.enemyLostDefence.Contains(target) || winners.Contains(destination)) {
        std::string const enemy = e.Enemy(kind, target);
        if (winners.count == 2) {
            // The moved piece and the other winner; when neither stands on
            // the destination (the move uncovered both), the two winners.
            bool const movedWins = winners.Contains(destination);
            // Index of the winner that is not on the destination: 1 when the first entry is the
            // moved piece, else 0. It is used only when movedWins is true.
            int other = winners.squares[0] == destination ? 1 : 0;
            std::string const mine =
                movedWins ? e.Own(moved, destination) : e.Own(winners.kinds[0], winners.squares[0]);
            std::string const second = movedWins ? e.Own(winners.kinds[other], winners.squares[other])
                                                 : e.Own(winners.kinds[1], winners.squares[1]);
            if (!check)
                e.Say(out, kAttackTwice, opponent, 0, 0, {enemy, mine, second});
            else
                e.Say(out, kAttackTwiceCheck, opponent, 0, 0, {e.SquareName(target), mine, second});
        } else if (winners.count == 1 && winners.squares[0] == destination) {
            // The order of these tests matters: check comes first, then an undefended target, and
            // values are compared only for a defended one. A pawn attacking an undefended rook is
            // therefore told as attacking a loose piece, not as the cheaper attacker.
            if (check) {
                e.Say(out, kAttackWithCheck, position, opponent, 0, {e.SquareName(target), e.Own(moved, destination)});
            } else if (!after.Has(target, SquareDefended)) {
                e.Say(out, kAttackUndefended, position, opponent, 0, {enemy, e.Own(landed, destination)});
            } else if (Value(after, moved) < Value(after, kind)) {
                e.Say(out, kAttackCheaper, position, 0, 0, {enemy});
                out.Append(' ');
                e.Say(
                    out, kAttackCheaperValues, opponent, 0, 0,
                    {enemy, e.Number(Value(after, kind)), e.Own(landed, destination), e.Number(Value(after, landed))});
            } else {
                // The target is defended and worth no more than the moved piece, so neither usual
                // reason fits and just the two values are reported.
                e.SayNumbers(out, kAttackValues, {Value(after, moved), Value(after, kind)});
            }
        } else if (winners.count == 1) {
            // The sole winner stands somewhere other than the destination, so the moved piece is
            // named as the one that opened the line and the winner as the one attacking along it.
            std::string const mine = e.Own(moved, destination);
            std::string const uncovered = e.Own(winners.kinds[0], winners.squares[0]);
            if (!check)
                e.Say(out, kDiscoveredAttack, opponent, 0, 0, {enemy, mine, uncovered});
            else
                e.Say(out, kDiscoveredAttackCheck, opponent, 0, 0, {e.SquareName(target), mine, uncovered});
        } else {
            // Counts of 0, 1 and 2 are dealt with above, so this is three winners or more, and
            // only their number is given.
            e.SayNumbers(out, kAttackManyWinners, {winners.count});
        }
        return;
    }
    // The piece lost its defender, and the moved piece is not what wins it.
    if (e.move->GetCapture()) {
        e.Say(out, kAttackTookDefender, position, kind, 0,
              {e.Enemy(kind, target), e.Enemy(e.CapturedKind(), destination)});
        return;
    }
    // Without a capture, the defence must have been cut by the moved piece landing between target
    // and defender. A direction of 0 means the two squares share no line, so there is no cut to
    // describe.
    int direction = target == destination ? 0 : DirectionBetweenSquares(target, destination);
    if (direction == 0) {
        e.Say(out, kAttackNoLine, 0, 0, 0);
        return;
    }
    int step = after.DirectionOffset(direction);
    // Walks on from the destination, away from the target, to the first occupied square. With the
    // target on a8 and the moved piece landing on d8, it tries e8, f8, g8 and h8; a rook found on
    // h8 is named as the defender cut off.
    for (int sq = destination + step; OnBoard(sq); sq += step) {
        unsigned char cut = static_cast<unsigned char>(sq);
        if (after.GetPiece(cut) == kEmpty)
            continue;
        std::string const enemy = e.Enemy(kind, target);
        e.Say(out, kAttackCutDefence, kind, 0, 0, {e.Enemy(after.GetPiece(cut), cut), enemy, enemy});
        return;
    }
    // The walk left the board without meeting a piece, so no defender can be named.
    e.Say(out, kAttackNoDefender, 0, 0, 0);
}

// ---- 8

int AttackPiecesRule::Applies(AdviceExplainerClass &e)
{
    PieceOnSquareListClass const &attacked = e.effects.enemyNewlyEnPrise;
    // More than one forked piece is ForkRule's case, and as that rule asks for at least two, the
    // two rules never both apply. Unlike in AttackPieceRule, a hanging moved piece silences this
    // rule whichever piece does the attacking.
    if (attacked.count < 2 || e.effects.forkedPieces.count > 1 || e.MovedPieceHangs() || e.ThreatsRefuted())
        return 0;
    // One target that is a king or worth capturing is enough, yet Write lists all the newly
    // attacked pieces, including those whose capture gains nothing.
    for (int i = 0; i < attacked.count; ++i)
        if (e.after.GetPiece(attacked.squares[i]) == kKing || e.CaptureGains(attacked.squares[i]))
            return 1;
    return 0;
}

void AttackPiecesRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &attacked = e.effects.enemyNewlyEnPrise;
    e.Say(out, kAttackPieces, position, e.Opponent(), attacked.count,
          {e.PieceList(attacked, kColouredForm, e.Opponent(), 1),
           e.Own(e.after.GetPiece(e.Destination()), e.Destination())});
}

// ---- 9

int EscapeRule::Applies(AdviceExplainerClass &e)
{
    // EscapeRule, RescueRule and RescuePiecesRule share the list of own pieces no longer en prise:
    // one entry goes to the first two, two or more to the third.
    return e.effects.ownNoLongerEnPrise.count == 1 && e.effects.escapeSquare != kNoSquare;
}

bool EscapeSquareAttacked(AdviceExplainerClass &e)
{
    // A piece pinned to its king attacks the square without threatening it.
    PieceOnSquareListClass attackers;
    // The side passed here is the one whose square is threatened, not the attacking side: the
    // mover gives the enemy attackers, while the opponent, as in the guard lists below, gives the
    // mover's own pieces.
    e.after.MakeListOfSquaresThatThreatenSquare(attackers, e.Destination(), e.Mover(), -1);
    for (int i = 0; i < attackers.count; ++i)
        if (e.after.CanTake(attackers.squares[i], e.Destination()))
            return true;
    return false;
}

void EscapeRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    unsigned char const moved = e.move->GetPiece();
    unsigned char const origin = e.Origin();
    unsigned char const destination = e.Destination();
    int const opponent = e.Opponent();

    // The attackers are looked up on the board before the move and at the origin, since the
    // sentence tells what the piece ran away from.
    PieceOnSquareListClass attackers;
    e.before.FindWinningAttackers(moved, origin, e.Mover(), attackers, 0);
    std::string const attackerList = e.PieceList(attackers, kColouredForm, e.Opponent(), 1);
    std::string const bare = e.Own(moved);
    // When the only attacker stood on the destination, the piece saved itself by taking it: a
    // bishop on c4 attacked by a lone knight on d5 that plays Bxd5 gets this text instead of the
    // plain escape.
    if (attackers.count == 1 && attackers.squares[0] == destination)
        e.Say(out, kEscapeByCapture, position, opponent, 0, {e.Own(moved, origin), attackerList});
    else
        e.Say(out, kEscape, position, opponent, 0, {e.Own(moved, origin), e.SquareName(origin), bare, attackerList});

    out.Append(' ');
    // Guards matter only when an enemy piece can really take on the new square. Otherwise the
    // square is told as safe, without a word on whether it is defended.
    if (EscapeSquareAttacked(e)) {
        PieceOnSquareListClass guards;
        e.after.MakeListOfSquaresThatThreatenSquare(guards, destination, e.Opponent(), -1);
        if (guards.count == 0)
            e.Say(out, kEscapeUnprotected, 0, 0, 0);
        else
            e.Say(out, kEscapeDefended, opponent, 0, 0,
                  {e.SquareName(destination), bare, e.PieceList(guards, kOwnForm, e.Mover(), 1)});
    } else {
        e.Say(out, kEscapeSafe, opponent, 0, 0, {bare, e.SquareName(destination), e.SquareName(destination)});
    }
}

// ---- 10

int RescueRule::Applies(AdviceExplainerClass &e)
{
    // The saved piece did not start on the origin square, so something other than its own move
    // rescued it.
    return e.effects.ownNoLongerEnPrise.count == 1 && e.effects.ownNoLongerEnPrise.squares[0] != e.Origin();
}

void RescueRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    unsigned char const saved = e.effects.ownNoLongerEnPrise.squares[0];
    unsigned char const kind = e.effects.ownNoLongerEnPrise.kinds[0];
    // The captured piece's own square is preferred because in an en passant capture it differs
    // from the destination. On a quiet move the fallback is harmless: the destination was empty
    // before, so no attacker listed from that board can stand there.
    unsigned char const captured = e.CapturedSquare() != kNoSquare ? e.CapturedSquare() : e.Destination();
    int const opponent = e.Opponent();

    // Protection is the explanation only while the piece is still attacked. If the attack has gone
    // as well, the move is told below as a capture or a block, even when it added a defender.
    if (e.effects.ownNewlyDefended.Contains(saved) && e.after.Has(saved, SquareAttacked)) {
        PieceOnSquareListClass guards;
        e.after.MakeListOfSquaresThatThreatenSquare(guards, saved, e.Opponent(), -1);
        // The list holds each own piece guarding the square after the move, not just the new one,
        // so a name is given only when there is a single guard; otherwise their number is
        // reported.
        if (guards.count == 1)
            e.Say(out, kRescueDefend, position, opponent, 0,
                  {e.Own(kind, saved), e.Own(guards.kinds[0], guards.squares[0])});
        else
            e.SayNumbers(out, kRescueManyDefenders, {guards.count});
        return;
    }
    PieceOnSquareListClass attackers;
    // One former attacker leaves two explanations: it was on the captured square and is gone, or
    // the moved piece now stands in its way. With any other number no single cause can be named,
    // so the count is given.
    e.before.FindWinningAttackers(kind, saved, e.Mover(), attackers, 0);
    if (attackers.count == 1 && attackers.squares[0] == captured)
        e.Say(out, kRescueCapture, position, opponent, kind,
              {e.Own(kind, saved), e.Enemy(attackers.kinds[0], attackers.squares[0])});
    else if (attackers.count == 1)
        e.Say(out, kRescueBlock, position, opponent, kind,
              {e.Own(kind, saved), e.Own(e.after.GetPiece(e.Destination()), e.Destination()),
               e.Enemy(attackers.kinds[0], attackers.squares[0])});
    else
        e.SayNumbers(out, kRescueManyAttackers, {attackers.count});
}

// ---- 11

int RescuePiecesRule::Applies(AdviceExplainerClass &e) { return e.effects.ownNoLongerEnPrise.count >= 2; }

void RescuePiecesRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &saved = e.effects.ownNoLongerEnPrise;
    e.Say(out, kRescuePieces, position, e.Opponent(), saved.count, {e.PieceList(saved, kOwnForm, e.Mover(), 1)});
}

// ---- 12

int ForkRule::Applies(AdviceExplainerClass &e)
{
    return e.effects.forkedPieces.count >= 2 && !e.MovedPieceHangs() && e.ForkHolds() && !e.ThreatsRefuted();
}

void ForkRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &forked = e.effects.forkedPieces;
    // The order of the numbers belongs to each message: here the count of forked pieces is the
    // third, while in kForkBy below it is the second. Swapping them would still compile.
    e.Say(out, kFork, position, e.Opponent(), forked.count, {e.PieceList(forked, kColouredForm, e.Opponent(), 1)});
    out.Append(' ');
    e.Say(out, kForkBy, e.Opponent(), forked.count, 0, {e.Own(e.after.GetPiece(e.Destination()), e.Destination())});
}

// ---- 13

// A pin against a piece that one move of the pinned piece keeps guarded
// (a queen pinning to a rook the bishop steps back to guard) is none.
int PinRule::Applies(AdviceExplainerClass &e)
{
    PieceOnSquareListClass const &pins = e.effects.enemyNewlyPinned;
    // Each new pin has to hold: a single one that fails silences the rule, even when others are
    // sound. With an empty list the loop does nothing and the final test gives 0.
    if (e.ThreatsRefuted())
        return 0;
    for (int i = 0; i < pins.count; ++i)
        if (!e.PinHolds(pins.squares[i]))
            return 0;
    return pins.count > 0;
}

void PinRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &pins = e.effects.enemyNewlyPinned;
    if (pins.count >= 2) {
        e.Say(out, kPinSeveral, position, e.Opponent(), pins.count,
              {e.PieceList(pins, kColouredForm, e.Opponent(), 1)});
        return;
    }
    PositionAnalysisClass &after = e.after;
    // From here on there is exactly one pin. Three squares describe it, read from the position
    // after the move: the pinned piece in front, the pinner, and the piece behind that the pin is
    // against.
    unsigned char const front = pins.squares[0];
    unsigned char const pinnerSquare = after.PinAttacker(front);
    unsigned char const behindSquare = after.PinnedTo(front);
    std::string const pinned = e.Enemy(pins.kinds[0], front);
    std::string const pinnedBare = e.Enemy(pins.kinds[0]);
    std::string const pinner = e.Own(after.GetPiece(pinnerSquare), pinnerSquare);
    std::string const behind = e.Enemy(after.GetPiece(behindSquare), behindSquare);
    std::string const behindBare = e.Enemy(after.GetPiece(behindSquare));

    // A pin comes about in one of three ways, tried in order: the moved piece pins, it uncovers a
    // pinner, or it changes what guards the piece behind.
    if (pinnerSquare == e.Destination()) {
        // True when the origin lay between pinner and pinned piece, so that leaving it opened the
        // line. With a rook on a1, a knight leaving a3 and the pinned piece on a6, the origin is 2
        // king steps from the rook and the pinned piece 5.
        e.Say(out, kPinByMove, position, 0, 0, {pinned, pinnedBare, behind, pinner, pinnedBare});
    } else if (SameDirection(pinnerSquare, e.Origin(), front) &&
               KingSteps(pinnerSquare, e.Origin()) < KingSteps(pinnerSquare, front)) {
        e.Say(out, kPinDiscovered, position, 0, 0,
              {pinned, e.Own(e.move->GetPiece(), e.Destination()), pinner, pinned, pinnedBare});
    } else {
        std::string taken;
        if (e.move->GetCapture()) {
            taken = e.Enemy(e.CapturedKind(), e.Destination());
        } else {
            // Without a capture the sentence needs an enemy piece that guarded the rear square
            // before the move. The first one in the list is taken, and with none the rule writes
            // its short message and stops, leaving out the consequence sentence.
            PieceOnSquareListClass guards;
            e.before.MakeListOfSquaresThatThreatenSquare(guards, behindSquare, e.Mover(), -1);
            if (guards.count == 0) {
                e.Say(out, kPinNoAttacker, 0, 0, 0);
                return;
            }
            taken = e.Enemy(guards.kinds[0], guards.squares[0]);
        }
        e.Say(out, e.move->GetCapture() ? kPinCapture : kPinThreat, position, 0, 0,
              {pinned, behind, taken, pinner, pinned, behind});
    }
    out.Append(' ');
    // The second number is 1 when the piece behind is the king, which the pinned piece may not
    // legally expose, and 0 for a pin against another piece.
    e.Say(out, kPinConsequence, position, after.GetPiece(behindSquare) == kKing ? 1 : 0, 0,
          {pinned, pinner, behind, behindBare});
}

// ---- 14

int SkewerRule::Applies(AdviceExplainerClass &e)
{
    PieceOnSquareListClass const &skewers = e.effects.enemyNewlySkewered;
    if (skewers.count == 0 || !e.SkewerHolds() || e.ThreatsRefuted())
        return 0;
    // A hanging moved piece spoils only the skewers it makes itself. One skewer made by another
    // piece is enough for the rule to apply, whereas PinRule needs all its pins to hold.
    for (int i = 0; i < skewers.count; ++i)
        if (!e.MovedPieceHangs() || e.after.SkewerAttacker(skewers.squares[i]) != e.Destination())
            return 1;
    return 0;
}

void SkewerRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    PieceOnSquareListClass const &skewers = e.effects.enemyNewlySkewered;
    if (skewers.count >= 2) {
        e.Say(out, kSkewerSeveral, position, e.Opponent(), skewers.count,
              {e.PieceList(skewers, kColouredForm, e.Opponent(), 1)});
        return;
    }
    PositionAnalysisClass &after = e.after;
    // The front piece is the key to both lookups: SkewerAttacker gives the piece behind the attack
    // and SkewerTarget the one standing to be hit once the front piece leaves the line.
    unsigned char const front = skewers.squares[0];
    unsigned char const attacker = after.SkewerAttacker(front);
    unsigned char const target = after.SkewerTarget(front);
    std::string const skewered = e.Enemy(skewers.kinds[0], front);
    // An attacker not on the destination was already in place, so the skewer is told as uncovered
    // by the move.
    e.Say(out, attacker == e.Destination() ? kSkewerByMove : kSkewerDiscovered, position, 0, 0, {skewered});
    out.Append(' ');
    e.Say(out, kSkewerDetail, 0, 0, 0,
          {skewered, e.Line(attacker, front), e.Enemy(after.GetPiece(target), target),
           e.Own(after.GetPiece(attacker), attacker)});
}

// ---- 15

int CaptureRule::Applies(AdviceExplainerClass &e) { return e.move->GetCapture() && e.LineLength() > 1; }

void CaptureRule::Write(AdviceExplainerClass &e, int position, BoundedText &out)
{
    unsigned char const mover = e.Mover();
    int const opponent = e.Opponent();
    ChessBoardClass const &end = e.lineEndBoard;
    std::string const captured = e.Enemy(e.CapturedKind(), e.CapturedSquare());
    std::string const capturer = e.Own(e.after.GetPiece(e.Destination()));

    // Index 0 of the line is the advised capture and 1 the opponent's reply. Applies demands more
    // than one move, so the reply exists.
    std::string const reply = e.LineMoveText(1);
    std::string const rest = e.Moves(*e.line, 2, e.before);

    // The verdict: the engine's score when it tells more than the count of
    // material at the end of the line, else that count.
    int const balance = end.TotalMaterialValue(mover) - end.TotalMaterialValue(static_cast<unsigned char>(opponent));
    char verdictText[AdviceExplainerClass::kPhraseSize] = {};
    BoundedText verdict(verdictText, sizeof verdictText);
    // A line that stops on a capture may stop in the middle of an exchange, where the count
    // misleads. Then a score at least half a pawn away from it decides: a balance of 3 with a
    // score of 0.4 differs by 2.6, so the score is told, and as 0.4 is not above 0.5 the verdict
    // is level.
    bool const lastCaptures = e.LineMove(e.LineLength() - 1).GetCapture() != 0;
    if (e.hasScore && lastCaptures && std::abs(e.score - static_cast<float>(balance)) >= 0.5f) {
        e.Say(verdict, kEvaluation, opponent, e.score > 0.5f ? 1 : (e.score < -0.5f ? 2 : 0), 3);
    } else {
        // An empty text means the difference has no description in pieces. The bare size of the
        // balance replaces it, and the last number changes from 2 to 1 so that the message matches
        // the value it receives.
        std::string difference = e.MaterialDifference(end, mover);
        bool const described = !difference.empty();
        if (!described)
            difference = e.Number(std::abs(balance));
        e.Say(verdict, kEvaluation, opponent, balance >= 1 ? 1 : (balance < 0 ? 2 : 0), described ? 2 : 1,
              {difference});
    }

    bool recapture = false, otherCapture = false, furtherCapture = false, promotion = false;
    // Starts after the advised move, so odd indexes are the opponent's moves and even ones the
    // mover's. In Bxf6 gxf6 Rxd8 the reply lands on the destination and is the recapture, and
    // index 2 is a further capture. An opponent's capture on that same square at index 3 counts as
    // another capture, since only the immediate reply can be the recapture.
    for (int i = 1; i < e.LineLength(); ++i) {
        ChessMoveClass const &later = e.LineMove(i);
        if (later.GetPiecePromotedTo())
            promotion = true;
        if (!later.GetCapture())
            continue;
        if (i % 2 == 0)
            furtherCapture = true;
        else if (i == 1 && later.GetToSquare() == e.Destination())
            recapture = true;
        else
            otherCapture = true;
    }
    bool const more = otherCapture || furtherCapture || promotion;
    int const byKing = e.move->GetPiece() == kKing ? 1 : 0;
    // The texts go from the shortest story to the longest: nothing follows, only a recapture, a
    // recapture and more, a two-move line whose reply captures elsewhere, and last the whole
    // sequence. A later promotion counts as more, so it brings in the longer texts even without
    // another capture.
    if (!recapture && !more)
        e.Say(out, kCapture, position, opponent, byKing ? 2 : (e.move->GetPiecePromotedTo() ? 1 : 0),
              {captured, capturer, verdictText});
    else if (recapture && !more)
        e.Say(out, kCaptureRecapture, position, opponent, 0, {captured, capturer, reply, verdictText});
    else if (recapture)
        e.Say(out, kCaptureRecaptureMore, position, opponent, 0, {captured, capturer, reply, rest, verdictText});
    else if (e.LineLength() == 2 && otherCapture)
        e.Say(out, kCaptureOtherReply, position, opponent, byKing, {captured, capturer, reply, verdictText});
    else
        e.Say(out, kCaptureSequence, position, opponent, byKing, {captured, capturer, reply, rest, verdictText});
}
