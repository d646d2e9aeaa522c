/*
 * Turns a chess move and the engine's line behind it into a few sentences of advice. Explain keeps
 * the legal part of the line, analyses the position before the move, and either returns a warning
 * that the move loses or plays the move, analyses the result and lets a table of rules write the
 * text. The rules read what Explain has stored in the members (move, line, mover, before, after,
 * effects and the flags), so the order in which it fills them matters. Searches on copied boards
 * back up claims of mate, lost material, forks, skewers and pins. The phrase helpers at the end
 * all write through Say, which takes its wording from the language file.
 */
#include "coaching/AdviceExplainer.h"

#include "chess/BoardGeometry.h"
#include "chess/ChessNotate.h"
#include "coaching/AdviceMessages.h"
#include "coaching/AdviceRules.h"
#include "coaching/ForcingSearch.h"
#include "coaching/MateProof.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace chess;

namespace {

// A phrase buffer: what one helper writes, cut at kPhraseSize - 1.
struct Phrase {
    Phrase() = default;
    // Not copyable, because a copied writer would go on writing into the text of the original.
    Phrase(Phrase const &) = delete;
    Phrase &operator=(Phrase const &) = delete;
    char text[AdviceExplainerClass::kPhraseSize] = {};
    BoundedText writer{text, sizeof text};
};

// A move of the side to move that mates at once.
bool MateInOne(ChessBoardClass &board, ChessMoveClass *found);

// A piece taken in a line of play: its kind, where, and its value.
struct Taken {
    unsigned char kind = kEmpty;
    unsigned char square = kNoSquare;
    int value = 0;
};

// The piece of the mover's that the line (the opponent's move first, from
// `board`) wins for good: each piece the mover takes back cancels the last
// one of the same value the opponent took, and of those left the dearest is
// named, the first taken among equals. A piece the mover could already win
// in `earlier` (the position before its move, the mover to move), still on
// its square there, cancels nothing: the move gave it nothing, and its
// value goes to `regained`. False when no piece is left.
bool PieceLostForGood(ChessBoardClass board, MoveListClass const &line, ChessBoardClass earlier, Taken &lost,
                      int *regained = nullptr)
{
    // Here `mine` holds the mover's pieces that the opponent takes, and `theirs` the values of the
    // pieces taken back. `moved` lists the squares the line has touched so far.
    std::vector<Taken> mine;
    std::vector<int> theirs;
    std::vector<unsigned char> moved;
    if (regained)
        *regained = 0;
    // The line starts with the opponent's move, so the mover is the side not to move; the colours
    // are 1 and 2, and 3 minus one gives the other.
    unsigned char const mover = static_cast<unsigned char>(3 - board.GetColorToMove());
    for (int i = 0; i < line.GetNumMoves(); ++i) {
        ChessMoveClass step = *line.GetExistingMove(i);
        unsigned char const to = step.GetToSquare();
        // An en passant capture lands on an empty square, so its victim is not found there and is
        // set to a pawn by hand.
        unsigned char const kind = step.GetEnPassant() ? kPawn : board.GetPiece(to);
        if (step.GetCapture() && kind != kEmpty) {
            if (i % 2 == 0) {
                mine.push_back({kind, to, board.PieceValue(kind)});
            } else {
                // The piece stood there before if no move of the line left or reached the square
                // and the earlier position has the same kind of enemy piece on it.
                bool const stood = std::find(moved.begin(), moved.end(), to) == moved.end() &&
                                   earlier.GetPiece(to) == kind && earlier.GetColor(to) != mover;
                if (stood && !step.GetEnPassant() && ExchangeGain(earlier, to, mover) > 0) {
                    if (regained)
                        *regained += board.PieceValue(kind);
                } else {
                    theirs.push_back(board.PieceValue(kind));
                }
            }
        }
        // Recorded only after the capture was judged, or its own target square would count as
        // touched and no piece could have stood there.
        moved.push_back(step.GetFromSquare());
        moved.push_back(to);
        board.MakeMove(step);
    }
    // Values must match exactly. If the opponent took pieces worth 3, 5 and 3 and the mover took
    // back one 3, the later 3 is struck out and the 5 is named; a 9 taken back would cancel none
    // of them.
    for (int value : theirs) {
        auto const same = std::find_if(mine.rbegin(), mine.rend(), [&](Taken const &t) { return t.value == value; });
        // A reverse iterator's base() points one element further on, so it is advanced first to
        // erase the element that was found.
        if (same != mine.rend())
            mine.erase(std::next(same).base());
    }
    if (mine.empty())
        return false;
    lost =
        *std::max_element(mine.begin(), mine.end(), [](Taken const &a, Taken const &b) { return a.value < b.value; });
    return true;
}

// Check, capture and mate marks are left out, so that moves from different sources compare equal;
// the promotion piece is needed because four promotions share the same two squares.
bool SameMove(ChessMoveClass const &a, ChessMoveClass const &b)
{
    return a.GetFromSquare() == b.GetFromSquare() && a.GetToSquare() == b.GetToSquare() &&
           a.GetPiecePromotedTo() == b.GetPiecePromotedTo();
}

} // namespace

AdviceExplainerClass::AdviceExplainerClass() : AdviceExplainerClass("LanguageData") {}

AdviceExplainerClass::AdviceExplainerClass(char const *languageFile)
{
    format[0] = 0;
    // The pointer is kept, not the text, so a name passed in has to stay valid for as long as
    // languageFileName is used.
    languageFileName = languageFile ? languageFile : "LanguageData";
    language.Open(languageFileName);
    CreateRules();
}

AdviceExplainerClass::~AdviceExplainerClass()
{
    // The rules are created with new in CreateRules and owned by this object.
    for (int i = 0; i < ruleCount; ++i)
        delete rules[i];
}

// A maxPriorCost of -1 sets no condition; any other value skips the rule once the rules chosen
// before it cost more than that. A budgetCap of -1 leaves the budget alone, and 0 ends the
// selection after the rule. So OnlyMoveRule(0, 0, 5) speaks only when nothing was said before it,
// and then stands alone.
void AdviceExplainerClass::CreateRules()
{
    // The table, in the order the rules are considered; the numbers are
    // maxPriorCost, budgetCap and cost.
    // clang-format off
    AdviceRuleClass *const table[] = {
        new BookMoveRule(-1, 0, 10),
        new MateRule(-1, 0, 10),
        new ForcedMateRule(-1, 0, 10),
        new OnlyMoveRule(0, 0, 5),
        new EnPassantRule(-1, -1, 2),
        new MateThreatRule(-1, -1, 7),
        new AttackPieceRule(-1, -1, 5),
        new AttackPiecesRule(-1, -1, 5),
        new EscapeRule(-1, -1, 5),
        new RescueRule(-1, -1, 5),
        new RescuePiecesRule(-1, -1, 5),
        new ForkRule(-1, -1, 7),
        new PinRule(-1, -1, 7),
        new SkewerRule(-1, -1, 7),
        new CaptureRule(-1, -1, 7),
        new OutpostRule(-1, -1, 5),
        new EnemyOutpostRule(10, -1, 5),
        new OutpostOccupiedRule(-1, -1, 5),
        new UnpinRule(-1, -1, 7),
        new PassedPawnPushRule(7, -1, 3),
        new NewPassedPawnRule(-1, -1, 3),
        new IsolateEnemyPawnRule(-1, -1, 3),
        new ConnectPawnRule(7, -1, 3),
        new BlockadeRule(3, -1, 2),
        new CastleRule(2, -1, 2),
        new ImprovePieceRule(3, -1, 2),
        new FreePiecesRule(3, -1, 2),
        new RestrictPiecesRule(3, -1, 2),
        new MaterialRule(3, -1, 2),
        new OppositionRule(-1, -1, 3),
        new EndgameRule(-1, -1, 2),
        new GeneralRemarkRule(2, -1, 1),
    };
    // clang-format on
    for (AdviceRuleClass *rule : table)
        rules[ruleCount++] = rule;
}

char *AdviceExplainerClass::ExplainMove(ChessBoardClass &board, MoveListClass const &givenLine,
                                        char const *givenBookText, char *out, int outSize)
{
    // Without a score the loss checks go by the engine's line instead, so a score left over from
    // an earlier call must not count.
    hasScore = 0;
    score = 0;
    return Explain(board, givenLine, givenBookText, out, outSize);
}

char *AdviceExplainerClass::ExplainMoveWithScore(ChessBoardClass &board, MoveListClass const &givenLine,
                                                 float givenScore, char const *givenBookText, char *out, int outSize)
{
    hasScore = 1;
    score = givenScore;
    return Explain(board, givenLine, givenBookText, out, outSize);
}

// Keeps the moves up to the first illegal one, or up to a full list, and leaves lineEndBoard at
// the position after the last move kept.
void AdviceExplainerClass::CheckLine(ChessBoardClass const &board, MoveListClass const &givenLine)
{
    checkedLine.ResetList();
    lineEndBoard = board;
    MoveListClass legal;
    for (int i = 0; i < givenLine.GetNumMoves(); ++i) {
        generator.Generate(lineEndBoard, lineEndBoard.GetColorToMove(), legal, 1, 1, 1, -1, 0);
        // The generator's own move is stored rather than the given one, because later code relies
        // on its capture, check and checkmate marks.
        ChessMoveClass const *found = legal.FindMoveInList(*givenLine.GetExistingMove(i));
        ChessMoveClass *slot = checkedLine.GetNextAvailMove();
        if (!found || !slot)
            return;
        *slot = *found;
        checkedLine.IncNumMoves();
        ChessMoveClass made = *found;
        lineEndBoard.MakeMove(made);
    }
}

// The caller's board is moved forward for the analysis and put back before returning. If no legal
// move is given, the text comes back empty.
char *AdviceExplainerClass::Explain(ChessBoardClass &board, MoveListClass const &givenLine, char const *givenBookText,
                                    char *out, int outSize)
{
    BoundedText text(out, outSize);
    text.Clear();
    chosenRules.clear();
    chosenPositions.clear();
    warnedOfLoss = false;
    movedPieceHangs = false;
    mateThreatParried = false;
    forkHolds = skewerHolds = false;
    lineMateProved = false;
    threatsRefuted = false;
    move = nullptr;
    line = nullptr;
    moveText = "";
    bookText = givenBookText ? givenBookText : "";

    CheckLine(board, givenLine);
    if (checkedLine.GetNumMoves() == 0)
        return out;
    line = &checkedLine;
    move = checkedLine.GetExistingMove(0);
    // Set before any of the checks below, since they work out the opponent and the legal replies
    // from it.
    mover = board.GetColorToMove();

    madeMove = *move;
    // The notation is made while the board still shows the position before the move, which the
    // short form needs to tell apart pieces that reach the same square.
    char const *notation = ChessNotateClass::Notate(ShortAlgebraicNotation, madeMove, board);
    std::snprintf(moveTextBuffer, sizeof moveTextBuffer, "%s", notation ? notation : "");
    moveText = moveTextBuffer;

    before.SetPosition(board);
    before.Analyse();
    lineMateProved = ProveLineMate(board);
    // A move that loses is told as such first, and nothing praises it.
    if (const std::string warning = LossWarning(board); !warning.empty()) {
        warnedOfLoss = true;
        text.Append(warning.c_str());
        // Leaving here needs no undo: the move has not been made on the caller's board yet.
        return out;
    }
    Say(text, advice::kOpening, 0, 0, 0, {moveText});
    text.Append('\n');

    // Balance counts for the side to move, here the mover, so the sign is turned to match the
    // opponent's view after the move. From a level position, a forced balance of 1 for the
    // opponent gives 1 - 0 >= 1, and the threats count as refuted.
    int const balanceBefore = -forcing::Balance(board);
    madeMove = *move;
    board.MakeMove(madeMove);
    after.SetPosition(board);
    after.Analyse();
    effects.Compare(*move, before, after);
    // A piece whose every capture is answered by mate does not hang.
    if (ExchangeGain(board, move->GetToSquare(), Opponent()) > 0)
        for (ChessMoveClass capture : LegalMoves(board, Opponent())) {
            if (capture.GetToSquare() != move->GetToSquare() || !capture.GetCapture())
                continue;
            board.MakeMove(capture);
            // One capture that does not run into mate is enough to make the piece hang. After the
            // capture the mover is to move, so this looks for the mover's mate.
            movedPieceHangs |= !MateInOne(board, nullptr);
            board.UnMakeMove(capture);
        }
    // A mate threat is taken as parried when the piece just moved can simply be captured.
    mateThreatParried = movedPieceHangs && effects.mateThreat[0];
    // The balance before the move against what the opponent's forcing
    // answer makes of it, both from the opponent's side.
    threatsRefuted = forcing::ForcedBalance(board) - balanceBefore >= 1;
    std::vector<unsigned char> forked, skewered;
    for (int i = 0; i < effects.forkedPieces.count; ++i)
        forked.push_back(effects.forkedPieces.squares[i]);
    for (int i = 0; i < effects.enemyNewlySkewered.count; ++i) {
        skewered.push_back(effects.enemyNewlySkewered.squares[i]);
        // Both ends of the skewer are listed, the piece in front and the one behind it, since
        // winning either will do. A missing target is kNoSquare, which WinsAfterEveryReply passes
        // over.
        skewered.push_back(after.SkewerTarget(effects.enemyNewlySkewered.squares[i]));
    }
    // The test for an empty list matters when the opponent has no legal reply: WinsAfterEveryReply
    // would then return true with nothing to win.
    forkHolds = !forked.empty() && WinsAfterEveryReply(board, forked);
    skewerHolds = !skewered.empty() && WinsAfterEveryReply(board, skewered);

    // The first pass only counts, because a sentence's wording depends on how many there will be.
    // The second pass writes, so a rule's Applies has to answer the same both times.
    int chosen = SelectRules(0, nullptr);
    SelectRules(chosen, &text);

    board.UnMakeMove(madeMove);
    return out;
}

namespace {

// Relies on the generator marking checkmate on the moves it lists, so no move has to be tried
// here. `found` may be null and is left untouched when there is no mate.
bool MateInOne(ChessBoardClass &board, ChessMoveClass *found)
{
    MoveListClass list;
    MoveGeneratorClass().Generate(board, board.GetColorToMove(), list, 1, 1, 1, -1, 0);
    for (int i = 0; i < list.GetNumMoves(); ++i)
        if (list.GetExistingMove(i)->GetCheckmate()) {
            if (found)
                *found = *list.GetExistingMove(i);
            return true;
        }
    return false;
}

std::string Notation(ChessMoveClass move, ChessBoardClass &board)
{
    char const *text = ChessNotateClass::Notate(ShortAlgebraicNotation, move, board);
    return text ? text : "";
}

} // namespace

// Looks for mate first, then for lost material, and returns an empty string when there is nothing
// to warn of. It works on copies and leaves the caller's board as it was.
std::string AdviceExplainerClass::LossWarning(ChessBoardClass &board)
{
    if (!move || move->GetCheckmate())
        return {};
    // This local board hides the member of the same name, which Explain fills only after the
    // warning has been ruled out.
    ChessBoardClass after = board;
    ChessMoveClass played = *move;
    after.MakeMove(played);

    // Mate at once, where some other move does not allow it.
    ChessMoveClass mate;
    if (MateInOne(after, &mate)) {
        for (ChessMoveClass other : LegalMoves(board, mover)) {
            if (SameMove(other, *move))
                continue;
            ChessBoardClass instead = board;
            instead.MakeMove(other);
            if (!MateInOne(instead, nullptr)) {
                Phrase phrase;
                Say(phrase.writer, advice::kLosesToMate, 0, 0, 0, {moveText, Notation(mate, after)});
                return phrase.text;
            }
        }
        // Every other move allows mate at once too, so the advised one is not to blame and no
        // warning is given, not even of lost material.
        return {};
    }

    // The line ends in the mover's mate: whatever it gives, it wins.
    const int length = LineLength();
    // Move 0 is the mover's, so in a line of odd length the last move is the mover's as well: with
    // 3 moves it is move 2.
    if (length > 1 && length % 2 == 1 && LineMove(length - 1).GetCheckmate())
        return {};
    const MaterialLoss loss = FindMaterialLoss(board);
    if (!loss.found)
        return {};
    // The engine's own reply when its line wins the same piece (by a check
    // first, say, that attacks the piece too) or takes it at once.
    unsigned char lineKind = kEmpty, lineSquare = kNoSquare;
    // The engine's line has to lose the same kind of piece on the same square as the advisor's own
    // search, or it does not count as support.
    bool const lineLoses =
        LineLosesPiece(board, lineKind, lineSquare) && lineKind == loss.kind && lineSquare == loss.square;
    // The advisor's search alone is not enough: without the engine's line or its agreement no loss
    // is claimed.
    if (!lineLoses && !EngineAgreesOnLoss(loss))
        return {};
    ChessMoveClass reply = loss.reply;
    if (lineLoses || (length > 1 && LineMove(1).GetCapture() && LineMove(1).GetToSquare() == loss.square))
        reply = LineMove(1);
    Phrase phrase;
    Say(phrase.writer, advice::kLosesMaterial, 0, 0, 0,
        {moveText, Notation(reply, after), Own(loss.kind, loss.square)});
    return phrase.text;
}

// Gives what the move costs the mover once forcing play has ended, or nothing when the search did
// not complete, so that callers do not build on half a result.
std::optional<int> AdviceExplainerClass::ForcedLoss(ChessBoardClass &board, ChessMoveClass const &played,
                                                    forcing::Limits const &limits, forcing::Outcome *outcome)
{
    ChessBoardClass next = board;
    ChessMoveClass made = played;
    next.MakeMove(made);
    forcing::Outcome result = forcing::ForcedPlay(next, limits);
    if (!result.complete)
        return std::nullopt;
    // The first balance is the mover's and the second the opponent's, so their sum is the loss. A
    // mover who was 1 ahead and ends 2 behind gives 1 + 2 = 3.
    const int lost = forcing::Balance(board) + result.balance;
    if (outcome)
        *outcome = std::move(result);
    return lost;
}

AdviceExplainerClass::MaterialLoss AdviceExplainerClass::FindMaterialLoss(ChessBoardClass &board)
{
    MaterialLoss loss;
    forcing::Outcome outcome;
    const std::optional<int> lost = ForcedLoss(board, *move, kLossSearch, &outcome);
    // A mate the forcing play finds is no loss of material to tell.
    if (!lost || outcome.balance >= forcing::kMated / 2)
        return loss;
    ChessBoardClass replay = board;
    ChessMoveClass made = *move;
    replay.MakeMove(made);
    // What the mover takes back of a piece it could win before its move
    // makes up for nothing: after Bc4?, Qh4+ and Qxc4 lose the bishop even
    // where dxc6 then takes one that hung already.
    Taken lostPiece;
    int regained = 0;
    // Adding `regained` undoes a false comfort: if a piece worth 3 is lost and one worth 3 that
    // already hung is taken, *lost is 0, but 0 + 3 is what the move threw away. The dearer test of
    // the other moves comes last and runs only when a loss is worth telling.
    if (!PieceLostForGood(replay, outcome.line, board, lostPiece, &regained) || *lost + regained < kLosingMaterial ||
        !AnotherMoveLosesLess(board, *lost))
        return loss;
    loss.kind = lostPiece.kind;
    loss.square = lostPiece.square;
    loss.found = true;
    // The line cannot be empty here, since a piece was found to be lost in it.
    loss.reply = *outcome.line.GetExistingMove(0);
    return loss;
}

// A loss is blamed on the move only if another one avoids at least kLosingMaterial of it. Where
// all moves lose about as much, nothing is said.
bool AdviceExplainerClass::AnotherMoveLosesLess(ChessBoardClass &board, int lost)
{
    for (ChessMoveClass const &other : LegalMoves(board, mover)) {
        // After a check's answer the search lets the mover stand pat, blind
        // to what the answer threatens: a check keeps nothing for sure.
        if (SameMove(other, *move) || other.GetCheck())
            continue;
        // A search that did not complete gives no number and does not count as a better move.
        if (const std::optional<int> instead = ForcedLoss(board, other, kOtherMoveSearch, nullptr);
            instead && *instead <= lost - kLosingMaterial)
            return true;
    }
    return false;
}

// Needs at least one reply in the line, and gives up when the engine's score is above
// kLosingScore. The two output values are written only when the answer is true.
bool AdviceExplainerClass::LineLosesPiece(ChessBoardClass const &board, unsigned char &kind,
                                          unsigned char &square) const
{
    if (LineLength() < 2 || (hasScore && score > kLosingScore))
        return false;
    // The advised move is left out, because PieceLostForGood expects a line that starts with the
    // opponent.
    MoveListClass rest;
    for (int i = 1; i < LineLength(); ++i)
        if (ChessMoveClass *slot = rest.GetNextAvailMove()) {
            *slot = LineMove(i);
            rest.IncNumMoves();
        }
    ChessBoardClass played = board;
    ChessMoveClass first = *move;
    played.MakeMove(first);
    Taken lost;
    if (!PieceLostForGood(played, rest, board, lost))
        return false;
    kind = lost.kind;
    square = lost.square;
    return true;
}

bool AdviceExplainerClass::EngineAgreesOnLoss(MaterialLoss const &loss) const
{
    // A lone move is the game's own when the engine gave no line, with no
    // score or a score of 0: the advisor's own count is all there is.
    if (LineLength() < 2)
        return !hasScore || score == 0 || score <= kLosingScore;
    // A score decides by itself; the reply is compared only when there is none.
    if (hasScore)
        return score <= kLosingScore;
    // The engine agrees if it answers with the same move, or with any other capture on the square
    // of the lost piece.
    ChessMoveClass const &reply = LineMove(1);
    return SameMove(reply, loss.reply) || (reply.GetCapture() && reply.GetToSquare() == loss.square);
}

// Checks by search that the mate at the end of the line is forced, and not only reached because
// one side played along. A line that does not end in checkmate, or has fewer than two moves, is
// not examined.
bool AdviceExplainerClass::ProveLineMate(ChessBoardClass const &board)
{
    int const length = LineLength();
    if (length < 2 || !LineMove(length - 1).GetCheckmate())
        return false;
    // The mover's mate in n: every reply to the advised move runs into mate
    // within n - 1 more. The opponent's: every move the mover has does.
    mateproof::Limits const limits{line, 0, kMateProofPositions};
    // With an even length the opponent mates, and the mover has length / 2 moves to defend with: 4
    // moves mean mate in 2 from the position before the advised move.
    if (length % 2 == 0)
        return mateproof::ProveEveryDefenceFails(board, length / 2, limits) == mateproof::Verdict::kMates;
    ChessBoardClass played = board;
    ChessMoveClass first = *move;
    played.MakeMove(first);
    // With an odd length the mover mates. After the first move of 5, (5 - 1) / 2 = 2 more are
    // needed, and the opponent is the one defending.
    return mateproof::ProveEveryDefenceFails(played, (length - 1) / 2, {line, 1, kMateProofPositions}) ==
           mateproof::Verdict::kMates;
}

// A double threat holds if, whatever the opponent replies, at least one of the listed squares
// still holds an enemy piece that can be won by exchange. A piece that has moved off its square no
// longer counts, so the other one has to remain winnable.
bool AdviceExplainerClass::WinsAfterEveryReply(ChessBoardClass &board, std::vector<unsigned char> const &squares)
{
    unsigned char const opponent = Opponent();
    for (ChessMoveClass reply : LegalMoves(board, opponent)) {
        board.MakeMove(reply);
        bool wins = false;
        for (unsigned char square : squares)
            wins |= square != kNoSquare && board.GetPiece(square) != kEmpty && board.GetPiece(square) != kKing &&
                    board.GetColor(square) == opponent && ExchangeGain(board, square, mover) > 0;
        // The reply is taken back before the early return, so the board is unchanged on every way
        // out.
        board.UnMakeMove(reply);
        if (!wins)
            return false;
    }
    return true;
}

// Asks whether winning the target would cost the mover as much elsewhere. A capture that gains 3
// but leaves a piece to be won for 3 or more is undone; if the capture is not legal, the answer is
// false.
bool AdviceExplainerClass::CaptureUndone(unsigned char from, unsigned char target)
{
    ChessBoardClass board = after;
    unsigned char const opponent = Opponent();
    // The turn is handed to the mover as if the opponent had passed, because the capture is still
    // a threat at this point.
    board.SetColorToMove(mover);
    int const gain = ExchangeGain(board, target, mover);
    for (ChessMoveClass capture : LegalMoves(board, mover)) {
        if (capture.GetFromSquare() != from || capture.GetToSquare() != target)
            continue;
        board.MakeMove(capture);
        int back = 0;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                unsigned char const square = MakeSquare(row, col);
                // The target square is left out, since a recapture there is already part of the
                // gain.
                if (square != target && board.GetPiece(square) != kEmpty && board.GetPiece(square) != kKing &&
                    board.GetColor(square) == mover)
                    back = std::max(back, ExchangeGain(board, square, opponent));
            }
        return back >= gain;
    }
    return false;
}

bool AdviceExplainerClass::CaptureGains(unsigned char target)
{
    ChessBoardClass board = after;
    // A side in check cannot pass, so the trick of handing over the turn would give an impossible
    // position; the capture is then taken to gain.
    if (board.KingIsThreatened(Opponent()))
        return true;
    board.SetColorToMove(mover);
    int const standing = forcing::Balance(board);
    for (ChessMoveClass capture : LegalMoves(board, mover)) {
        if (capture.GetToSquare() != target || !capture.GetCapture())
            continue;
        board.MakeMove(capture);
        // After the capture the opponent is to move, so the forced balance is theirs and its sign
        // is turned. From a standing of 0, winning 3 and then losing 5 leaves the opponent 2
        // ahead, which makes a gain of -2.
        int const gain = -forcing::ForcedBalance(board) - standing;
        board.UnMakeMove(capture);
        if (gain >= 1)
            return true;
    }
    return false;
}

bool AdviceExplainerClass::PinHolds(unsigned char pinned)
{
    unsigned char const behind = after.PinnedTo(pinned);
    unsigned char const pinner = after.PinAttacker(pinned);
    // A piece pinned to its king may not leave the line by the rules of chess, so there is nothing
    // to try out.
    if (behind == kNoSquare || after.GetPiece(behind) == kKing)
        return true;
    ChessBoardClass board = after;
    for (ChessMoveClass step : LegalMoves(board, Opponent())) {
        unsigned char const to = step.GetToSquare();
        // Skips the moves that do not break the pin: those of other pieces, the capture of the
        // pinner, and steps that stay on the line between the pinner and the piece behind.
        if (step.GetFromSquare() != pinned || to == pinner ||
            (pinner != kNoSquare && SameDirection(pinner, to, behind) &&
             KingSteps(pinner, to) < KingSteps(pinner, behind)))
            continue;
        board.MakeMove(step);
        bool const lost = ExchangeGain(board, behind, mover) > 0;
        board.UnMakeMove(step);
        // One step off the line that leaves the piece behind safe is enough to show that the pin
        // does not hold, for example when the step itself defends that piece.
        if (!lost)
            return false;
    }
    return true;
}

// Walks the table in order and returns how many rules apply. With `out` null nothing is written;
// otherwise chosenCount must be the result of such a counting pass.
int AdviceExplainerClass::SelectRules(int chosenCount, BoundedText *out)
{
    int total = 0;
    int budget = 999999;
    int n = 0;
    for (int i = 0; i < ruleCount && budget > 0; ++i) {
        AdviceRuleClass *rule = rules[i];
        // For example, after MateThreatRule has cost 7, CastleRule with its limit of 2 is skipped,
        // while PassedPawnPushRule with 7 may still speak.
        if (rule->maxPriorCost >= 0 && rule->maxPriorCost < total)
            continue;
        if (!rule->Applies(*this))
            continue;
        total += rule->cost;
        budget -= rule->cost;
        ++n;
        // A cap only ever lowers what is left. A cap of 0 ends the loop at its next test.
        if (rule->budgetCap >= 0 && budget >= rule->budgetCap)
            budget = rule->budgetCap;
        if (out) {
            int position = PositionCode(n, chosenCount);
            // Rule numbers are recorded from 1, in table order.
            chosenRules.push_back(i + 1);
            chosenPositions.push_back(position);
            // The rule writes into a scratch buffer first: a sentence the
            // explanation already holds is not said again.
            std::vector<char> scratch(static_cast<size_t>(out->Size() > 0 ? out->Size() : 1), '\0');
            BoundedText written(scratch.data(), static_cast<int>(scratch.size()));
            rule->Write(*this, position, written);
            // A rule that adds no new sentence still counts in n and in the cost, which keeps the
            // positions in step with the counting pass.
            std::string fresh = NewSentences(out->Data(), written.Data());
            if (!fresh.empty()) {
                if (n > 1)
                    out->Append('\n');
                out->Append(fresh.c_str());
            }
        }
    }
    return n;
}

// j counts from 1 and n is the total. With three rules the codes are first, second and last; with
// two, the second gets a code of its own, so it can be worded as the end of a pair.
int AdviceExplainerClass::PositionCode(int j, int n)
{
    if (j <= 1)
        return advice::kFirstSentence;
    if (j == 2)
        return n == 2 ? advice::kSecondOfTwo : advice::kSecondSentence;
    if (j == n)
        return advice::kLastSentence;
    return advice::kInnerSentence;
}

unsigned char AdviceExplainerClass::CapturedSquare() const
{
    if (!move || !move->GetCapture())
        return kNoSquare;
    // Rows lie 16 apart and row 0 is the eighth rank, so the pawn taken stands one row nearer the
    // capturing side: White's exd6 en passant takes the pawn on d5, which is 16 further on.
    if (move->GetEnPassant())
        return static_cast<unsigned char>(move->GetToSquare() + (mover == kWhite ? 16 : -16));
    return move->GetToSquare();
}

unsigned char AdviceExplainerClass::CapturedKind() const
{
    unsigned char square = CapturedSquare();
    // Read from the position before the move, because afterwards the captured piece is gone.
    return square == kNoSquare ? kEmpty : before.GetPiece(square);
}

// ---- Messages

void AdviceExplainerClass::Say(BoundedText &out, int id, int c1, int c2, int c3,
                               std::initializer_list<std::string> values)
{
    // `format` is shared by all messages. The values must therefore be finished strings: the
    // helpers that make them call Say too and would overwrite a template that is still in use.
    language.GetMessage(id, c1, c2, c3, format, sizeof format);
    char const *texts[9] = {};
    int count = 0;
    // A template has at most nine values to fill; further ones are dropped.
    for (std::string const &value : values)
        if (count < 9)
            texts[count++] = value.c_str();
    FillPlaceholders(out, format, texts, count);
}

void AdviceExplainerClass::SayNumbers(BoundedText &out, int id, std::initializer_list<int> numbers)
{
    language.GetMessage(id, 0, 0, 0, format, sizeof format);
    // The digits need storage of their own, because `texts` only points at them until the
    // placeholders are filled. Sixteen characters hold any 32-bit number with its sign.
    char digits[9][16];
    char const *texts[9] = {};
    int count = 0;
    for (int number : numbers)
        if (count < 9) {
            std::snprintf(digits[count], sizeof digits[count], "%d", number);
            texts[count] = digits[count];
            ++count;
        }
    FillPlaceholders(out, format, texts, count);
}

std::string AdviceExplainerClass::Message(int id, int c1, int c2, int c3)
{
    Phrase phrase;
    Say(phrase.writer, id, c1, c2, c3);
    return phrase.text;
}

// ---- Phrase helpers

void AdviceExplainerClass::DescribeOnePiece(unsigned char kind, int form, unsigned char colour, unsigned char square,
                                            BoundedText &out)
{
    switch (form) {
    case kNameForm: Say(out, advice::kPieceName, kind, 0, 0); break;
    case kPlainForm: Say(out, advice::kThePiece, kind, 0, 0); break;
    case kOwnForm: Say(out, advice::kOwnPiece, kind, 0, 0); break;
    case kColouredForm: Say(out, advice::kColouredPiece, kind, colour, 0); break;
    default: break;
    }
    // Without a square the phrase ends after the piece, so callers can pass kNoSquare to name the
    // piece alone.
    if (square == kNoSquare)
        return;
    out.Append(' ');
    Say(out, advice::kOnWord, 1, 0, 0);
    out.Append(' ');
    Say(out, advice::kSquareName, square, 0, 0);
}

// index is the number of items already written. With three items this gives "A, B, and C", with
// two "A and B", and after the last one nothing; andFlag 1 picks the word for "and", any other
// value the one for "or".
void AdviceExplainerClass::ListSeparator(int index, int count, int andFlag, BoundedText &out)
{
    if (index + 1 < count) {
        out.Append(", ");
    } else if (index + 1 == count) {
        out.Append(count >= 3 ? ", " : " ");
        Say(out, andFlag == 1 ? advice::kAndWord : advice::kOrWord, 0, 0, 0);
        out.Append(' ');
    }
}

void AdviceExplainerClass::DescribePieceList(PieceOnSquareListClass const &list, int form, unsigned char colour,
                                             int andFlag, BoundedText &out)
{
    for (int i = 0; i < list.count; ++i) {
        DescribeOnePiece(list.kinds[i], form, colour, list.squares[i], out);
        ListSeparator(i + 1, list.count, andFlag, out);
    }
}

void AdviceExplainerClass::DescribeSquareList(PieceOnSquareListClass const &list, int andFlag, BoundedText &out)
{
    for (int i = 0; i < list.count; ++i) {
        Say(out, advice::kSquareName, list.squares[i], 0, 0);
        ListSeparator(i + 1, list.count, andFlag, out);
    }
}

void AdviceExplainerClass::DescribeNumber(int n, BoundedText &out)
{
    Phrase words;
    Say(words.writer, advice::kNumberWords, n, 0, 0);
    // Numbers for which the language file has no words are written as digits followed by the unit.
    if (words.text[0]) {
        out.Append(words.text);
        return;
    }
    out.AppendNumber(n).Append(' ');
    Say(out, advice::kNumberUnit, 0, 0, 0);
}

void AdviceExplainerClass::DescribeCounts(int const counts[7], int andFlag, BoundedText &out)
{
    // The kinds present are counted first, as the separators depend on how many items are still to
    // come. Entry 0 of the array is not used.
    int present = 0;
    for (int kind = kKing; kind <= kPawn; ++kind)
        present += counts[kind] != 0;
    int index = 0;
    for (int kind = kKing; kind <= kPawn; ++kind) {
        if (counts[kind] == 0)
            continue;
        // The sign is dropped here, so a shortage reads the same as a surplus and the caller has
        // to say which side is meant.
        Say(out, advice::kPieceCount, kind, std::abs(counts[kind]), 0);
        ListSeparator(++index, present, andFlag, out);
    }
}

void AdviceExplainerClass::DescribeMaterialDifference(ChessBoardClass const &board, unsigned char colour,
                                                      BoundedText &out)
{
    int differences[7] = {};
    bool ahead = false, behind = false;
    unsigned char other = static_cast<unsigned char>(3 - colour);
    for (unsigned char kind = kKing; kind <= kPawn; ++kind) {
        differences[kind] = board.CountSpecificPieceKind(kind, colour) - board.CountSpecificPieceKind(kind, other);
        ahead |= differences[kind] > 0;
        behind |= differences[kind] < 0;
    }
    // Writes nothing when the material is level, and nothing when each side has more of something:
    // a rook more but a pawn fewer sets both flags, and no simple list would describe that.
    if (ahead == behind)
        return;
    DescribeCounts(differences, 1, out);
}

void AdviceExplainerClass::DescribeLine(unsigned char a, unsigned char b, BoundedText &out)
{
    switch (DirectionBetweenSquares(a, b)) {
    case 1:
    case 3: Say(out, advice::kFileName, ColOf(a) + 1, 0, 0); break;
    // Rows count down from the eighth rank, so row 0 is named 8 and row 7 is named 1.
    case 2:
    case 4: Say(out, advice::kRankName, 8 - RowOf(a), 0, 0); break;
    case 5:
    case 7: Say(out, advice::kDiagonalName, a, 2, 0); break;
    case 6:
    case 8: Say(out, advice::kDiagonalName, a, 1, 0); break;
    default: Say(out, advice::kNoLineName, 0, 0, 0); break;
    }
}

// Every move is played on the copy, but only those from `first` on are written, so the board given
// must be the position before move 0 even when the text starts later.
void AdviceExplainerClass::FormatLine(MoveListClass const &moves, int first, ChessBoardClass const &board,
                                      BoundedText &out)
{
    ChessBoardClass copy = board;
    bool written = false;
    for (int i = 0; i < moves.GetNumMoves(); ++i) {
        ChessMoveClass played = *moves.GetExistingMove(i);
        if (i >= first) {
            // Notated before it is played, since the notation depends on the position the move is
            // made from.
            char const *notation = ChessNotateClass::Notate(ShortAlgebraicNotation, played, copy);
            if (written)
                out.Append(' ');
            out.Append(notation ? notation : "");
            written = true;
        }
        copy.MakeMove(played);
    }
}

std::string AdviceExplainerClass::Own(unsigned char kind, unsigned char square)
{
    Phrase phrase;
    DescribeOnePiece(kind, kOwnForm, mover, square, phrase.writer);
    return phrase.text;
}

std::string AdviceExplainerClass::Enemy(unsigned char kind, unsigned char square)
{
    return Coloured(kind, Opponent(), square);
}

std::string AdviceExplainerClass::Coloured(unsigned char kind, unsigned char colour, unsigned char square)
{
    Phrase phrase;
    DescribeOnePiece(kind, kColouredForm, colour, square, phrase.writer);
    return phrase.text;
}

std::string AdviceExplainerClass::Plain(unsigned char kind, unsigned char square)
{
    Phrase phrase;
    DescribeOnePiece(kind, kPlainForm, 0, square, phrase.writer);
    return phrase.text;
}

std::string AdviceExplainerClass::SquareName(unsigned char square) { return Message(advice::kSquareName, square); }

std::string AdviceExplainerClass::PieceList(PieceOnSquareListClass const &list, int form, unsigned char colour,
                                            int andFlag)
{
    Phrase phrase;
    DescribePieceList(list, form, colour, andFlag, phrase.writer);
    return phrase.text;
}

std::string AdviceExplainerClass::SquareList(PieceOnSquareListClass const &list, int andFlag)
{
    Phrase phrase;
    DescribeSquareList(list, andFlag, phrase.writer);
    return phrase.text;
}

std::string AdviceExplainerClass::Number(int n)
{
    Phrase phrase;
    DescribeNumber(n, phrase.writer);
    return phrase.text;
}

std::string AdviceExplainerClass::Counts(int const counts[7], int andFlag)
{
    Phrase phrase;
    DescribeCounts(counts, andFlag, phrase.writer);
    return phrase.text;
}

std::string AdviceExplainerClass::MaterialDifference(ChessBoardClass const &board, unsigned char colour)
{
    Phrase phrase;
    DescribeMaterialDifference(board, colour, phrase.writer);
    return phrase.text;
}

std::string AdviceExplainerClass::Line(unsigned char a, unsigned char b)
{
    Phrase phrase;
    DescribeLine(a, b, phrase.writer);
    return phrase.text;
}

std::string AdviceExplainerClass::Moves(MoveListClass const &moves, int first, ChessBoardClass const &board)
{
    Phrase phrase;
    FormatLine(moves, first, board, phrase.writer);
    return phrase.text;
}

std::string AdviceExplainerClass::LineMoveText(int index)
{
    if (!line || index < 0 || index >= line->GetNumMoves())
        return "";
    // Starts from the position before the advised move and replays the moves ahead of the one
    // wanted, so index 0 is the advised move itself. An index outside the line gives an empty
    // string.
    ChessBoardClass copy = before;
    for (int i = 0; i < index; ++i) {
        ChessMoveClass played = *line->GetExistingMove(i);
        copy.MakeMove(played);
    }
    ChessMoveClass target = *line->GetExistingMove(index);
    char const *notation = ChessNotateClass::Notate(ShortAlgebraicNotation, target, copy);
    return notation ? notation : "";
}
