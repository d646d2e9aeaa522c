/*
 * Works out what one move changed by comparing the analyses of the positions before and after it,
 * and sorts the changes into lists for the side that moved and for its enemy. Compare drives the
 * work: it resets the results, looks for a mate threat, runs CompareSquare over the board and adds
 * what that misses about the moved piece. Then it prunes some of the lists by playing out
 * exchanges and checking pins again. Forks and escapes are read from the pruned lists, so they
 * have to come after that.
 */
#include "coaching/MoveEffects.h"

#include "chess/ChessNotate.h"
#include "chess/StringUtil.h"

using namespace chess;

void MoveEffectsClass::Reset()
{
    legalMoveCount = 0;
    // CompareSquare only adds to the lists, so one left out here would carry entries from the
    // previous Compare into the next.
    for (PieceOnSquareListClass *list :
         {&enemyNewlyEnPrise, &ownNewlyEnPrise,   &enemyNoLongerEnPrise,    &ownNoLongerEnPrise,
          &enemyLostDefence,  &ownLostDefence,    &enemyNewlyDefended,      &ownNewlyDefended,
          &enemyNewlyPinned,  &ownUnpinned,       &enemyNewlySkewered,      &ownUnskewered,
          &forkedPieces,      &ownNewPassedPawns, &ownMobilityGained,       &enemyMobilityLost,
          &newOutposts,       &enemyOutpostsGone, &enemyNewlyIsolatedPawns, &ownPawnsNoLongerIsolated})
        list->Clear();
    movedPieceMobilityGained = 0;
    passedPawnAdvanced = 0;
    escapeSquare = kNoSquare;
    blockadeSquare = kNoSquare;
    mateThreat[0] = 0;
}

void MoveEffectsClass::Compare(ChessMoveClass const &move, PositionAnalysisClass const &before,
                               PositionAnalysisClass &after)
{
    Reset();
    unsigned char const origin = move.GetFromSquare();
    unsigned char const destination = move.GetToSquare();
    // The colour is read after the move, when the moved piece stands on its destination. The two
    // colours are 1 and 2, so 3 - mover is the other side.
    unsigned char const mover = after.GetColor(destination);
    unsigned char const enemy = static_cast<unsigned char>(3 - mover);

    for (int i = 0; i < before.sideToMoveMoves.GetNumMoves(); ++i)
        legalMoveCount += !before.sideToMoveMoves.GetExistingMove(i)->GetRejected();

    // The threat is looked for among the mover's own next moves, as if the enemy passed. After a
    // check the enemy has to answer it first, so no threat is recorded.
    if (!move.GetCheck())
        FindMateThreat(after, mover);

    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            CompareSquare(MakeSquare(row, col), move, before, after, mover);

    unsigned char const landed = after.GetPiece(destination);
    // CompareSquare sees only flags that were not on the same square before. If the move took a
    // piece that was itself en prise, the flag was already set there and the moved piece would be
    // missed; Contains keeps it from being listed twice.
    if (after.Has(destination, SquareEnPrise) && !ownNewlyEnPrise.Contains(destination))
        ownNewlyEnPrise.Add(landed, destination);
    if (after.Has(destination, SquareDefended) && !ownNewlyDefended.Contains(destination))
        ownNewlyDefended.Add(landed, destination);

    // An isolated pawn that moved beside a friend. Only a pawn that is still
    // a pawn: a promoted one has nothing to be isolated from.
    if (before.Has(origin, IsolatedPawn) && landed == kPawn && !after.Has(destination, IsolatedPawn) &&
        !ownPawnsNoLongerIsolated.Contains(destination))
        ownPawnsNoLongerIsolated.Add(kPawn, destination);

    unsigned char const moved = move.GetPiece();
    // The piece changed squares, so its new square is measured against its old one: from 3 to 5
    // counts, from 3 to 4 does not. CompareSquare leaves the destination out of ownMobilityGained
    // for this reason.
    if (moved != kKing && moved != kPawn && after.Mobility(destination) - before.Mobility(origin) >= 2)
        movedPieceMobilityGained = 1;

    KeepWhatTheExchangeBearsOut(move, before, after, mover);
    KeepPinsThatAreGone(after);

    PieceOnSquareListClass winners;
    for (int i = 0; i < enemyNewlyEnPrise.count; ++i) {
        after.FindWinningAttackers(enemyNewlyEnPrise.kinds[i], enemyNewlyEnPrise.squares[i], enemy, winners, 0);
        // Only targets that the moved piece itself wins count towards a fork. If two pieces are
        // newly en prise but one of them only to a piece behind an opened line, one entry remains
        // and the list is cleared below.
        if (winners.Contains(destination))
            forkedPieces.Add(enemyNewlyEnPrise.kinds[i], enemyNewlyEnPrise.squares[i]);
    }
    if (forkedPieces.count < 2)
        forkedPieces.Clear();

    // Relies on the destination check above, which also lists a moved piece that landed on a
    // square already marked en prise.
    if (ownNoLongerEnPrise.Contains(origin) && !ownNewlyEnPrise.Contains(destination))
        escapeSquare = destination;

    if (moved != kPawn) {
        // White moves towards lower squares, 16 to a row, so this is the square in front of the
        // piece as its own side sees it. An enemy pawn there is heading straight into the piece.
        // The sum can leave the board or fall below zero, hence the int and the OnBoard test
        // before any lookup. The square stored is the pawn's, not the blocker's.
        int ahead = destination + (mover == kWhite ? -16 : 16);
        if (OnBoard(ahead) && after.Has(ahead, PassedPawn) &&
            after.GetColor(static_cast<unsigned char>(ahead)) == enemy)
            blockadeSquare = static_cast<unsigned char>(ahead);
    }
}

void MoveEffectsClass::KeepWhatTheExchangeBearsOut(ChessMoveClass const &move, PositionAnalysisClass const &before,
                                                   PositionAnalysisClass const &after, unsigned char mover)
{
    // The attack tables see neither a defender standing behind an attacker
    // nor a capture that only opens a line for a recapture; the exchange,
    // played out with legal moves, does. A king stays: it is never taken,
    // and an attack on it is a check.
    unsigned char const enemy = static_cast<unsigned char>(3 - mover);
    // Both analyses are const here, so the exchanges get board copies of their own.
    ChessBoardClass beforeBoard = before, afterBoard = after;
    PieceOnSquareListClass kept;
    for (int i = 0; i < enemyNewlyEnPrise.count; ++i) {
        unsigned char const square = enemyNewlyEnPrise.squares[i];
        // An even trade gains 0 and is dropped: the piece is attacked, but nothing is won by
        // taking it.
        if (enemyNewlyEnPrise.kinds[i] == kKing || ExchangeGain(afterBoard, square, mover) > 0)
            kept.Add(enemyNewlyEnPrise.kinds[i], square);
    }
    enemyNewlyEnPrise = kept;
    // The same list is used again for the mover's pieces, so the enemy's entries must go first.
    kept.Clear();
    for (int i = 0; i < ownNoLongerEnPrise.count; ++i) {
        // Lost before the move, and, unless it moved away, safe after it.
        unsigned char const square = ownNoLongerEnPrise.squares[i];
        // The origin is empty after a move away, so there is no exchange to try there; whether the
        // new square is any better is left to the escape test in Compare.
        bool const moved = square == move.GetFromSquare();
        if (ownNoLongerEnPrise.kinds[i] == kKing ||
            (ExchangeGain(beforeBoard, square, enemy) > 0 && (moved || ExchangeGain(afterBoard, square, enemy) == 0)))
            kept.Add(ownNoLongerEnPrise.kinds[i], square);
    }
    ownNoLongerEnPrise = kept;
}

void MoveEffectsClass::KeepPinsThatAreGone(ChessBoardClass const &after)
{
    // The analysis finds a pin where the pinner could take what stands
    // behind; after a check it can take nothing but the checker, yet the pin
    // stands, and the piece is no freer than before.
    PieceOnSquareListClass kept;
    for (int i = 0; i < ownUnpinned.count; ++i)
        if (!StandsPinned(after, ownUnpinned.squares[i]))
            kept.Add(ownUnpinned.kinds[i], ownUnpinned.squares[i]);
    ownUnpinned = kept;
}

void MoveEffectsClass::CompareSquare(unsigned char square, ChessMoveClass const &move,
                                     PositionAnalysisClass const &before, PositionAnalysisClass const &after,
                                     unsigned char mover)
{
    unsigned char const enemy = static_cast<unsigned char>(3 - mover);
    // An empty square gets colour 0, which matches neither side, so the tests against mover and
    // enemy below fail for it.
    unsigned char const beforeColour = before.GetPiece(square) ? before.GetColor(square) : 0;
    unsigned char const afterColour = after.GetPiece(square) ? after.GetColor(square) : 0;
    unsigned char const kindAfter = after.GetPiece(square);
    unsigned char const kindBefore = before.GetPiece(square);
    // Lists about what stopped being true name the piece that was there
    // when the move left the square empty.
    unsigned char const kindGone = kindAfter ? kindAfter : kindBefore;
    auto appeared = [&](int flag) { return after.Has(square, flag) && !before.Has(square, flag); };
    auto vanished = [&](int flag) { return before.Has(square, flag) && !after.Has(square, flag); };
    int const row = RowOf(square);

    if (appeared(SquareEnPrise))
        (afterColour == mover ? ownNewlyEnPrise : enemyNewlyEnPrise).Add(kindAfter, square);
    if (appeared(SquareDefended))
        (afterColour == mover ? ownNewlyDefended : enemyNewlyDefended).Add(kindAfter, square);
    if (vanished(SquareEnPrise))
        (beforeColour == mover ? ownNoLongerEnPrise : enemyNoLongerEnPrise).Add(kindGone, square);
    if (vanished(SquareDefended))
        (beforeColour == mover ? ownLostDefence : enemyLostDefence).Add(kindGone, square);

    bool const pinnedBefore = before.PinAttacker(square) != kNoSquare;
    bool const pinnedAfter = after.PinAttacker(square) != kNoSquare;
    if (!pinnedBefore && pinnedAfter && afterColour == enemy)
        enemyNewlyPinned.Add(kindAfter, square);
    // A pinned piece that moved has left its square rather than been freed on it, so the origin is
    // left out. The skewer test below has no such exception: stepping out of a skewer counts.
    if (pinnedBefore && !pinnedAfter && beforeColour == mover && square != move.GetFromSquare())
        ownUnpinned.Add(kindBefore, square);
    bool const skeweredBefore = before.SkewerAttacker(square) != kNoSquare;
    bool const skeweredAfter = after.SkewerAttacker(square) != kNoSquare;
    if (!skeweredBefore && skeweredAfter && afterColour == enemy)
        enemyNewlySkewered.Add(kindAfter, square);
    if (skeweredBefore && !skeweredAfter && beforeColour == mover)
        ownUnskewered.Add(kindBefore, square);

    if (appeared(PassedPawn) && afterColour == mover) {
        // A passed pawn that advances makes the flag appear on its new square. From e5 to e6 it is
        // the same passed pawn, so it is noted as an advance and not as a new one.
        if (square == move.GetToSquare() && before.Has(move.GetFromSquare(), PassedPawn))
            passedPawnAdvanced = 1;
        else
            ownNewPassedPawns.Add(kindAfter, square);
    }
    if (row >= 1 && row <= 6) {
        if (appeared(IsolatedPawn) && afterColour == enemy)
            enemyNewlyIsolatedPawns.Add(kPawn, square);
        // Only a pawn that was the mover's before: an isolated enemy pawn
        // taken is no own pawn that found a friend.
        if (vanished(IsolatedPawn) && afterColour == mover && beforeColour == mover)
            ownPawnsNoLongerIsolated.Add(kPawn, square);
    }

    // Both counts are for the same square, so a piece that stayed put is compared with itself. An
    // enemy piece going from 5 to 3 is listed, from 5 to 4 is not.
    int const gained = after.Mobility(square) - before.Mobility(square);
    bool const officer = kindAfter != kEmpty && kindAfter != kPawn && kindAfter != kKing;
    if (officer && gained >= 2 && afterColour == mover && square != move.GetToSquare())
        ownMobilityGained.Add(kindAfter, square);
    if (officer && gained <= -2 && afterColour == enemy)
        enemyMobilityLost.Add(kindAfter, square);

    // OutpostPawn gives the pawn whose colour tells whose outpost the square is. That colour is
    // looked up in the position the pawn came from, since the move may have changed what stands
    // there. The lists hold the outpost square itself, always with the kind kPawn.
    unsigned char const pawnAfter = after.OutpostPawn(square);
    unsigned char const pawnBefore = before.OutpostPawn(square);
    if (pawnBefore == kNoSquare && pawnAfter != kNoSquare && after.GetColor(pawnAfter) == mover)
        newOutposts.Add(kPawn, square);
    if (pawnBefore != kNoSquare && pawnAfter == kNoSquare && before.GetColor(pawnBefore) == enemy)
        enemyOutpostsGone.Add(kPawn, square);
}

void MoveEffectsClass::FindMateThreat(PositionAnalysisClass &after, unsigned char mover)
{
    for (int i = 0; i < after.otherSideMoves.GetNumMoves(); ++i) {
        ChessMoveClass candidate = *after.otherSideMoves.GetExistingMove(i);
        if (candidate.GetRejected() || !candidate.GetCheckmate())
            continue;
        unsigned char toMove = after.GetColorToMove();
        // The candidate belongs to the mover, while the position has the enemy to move, so the
        // side is switched for the notation. It must be put back, because Compare goes on to copy
        // this board for the exchanges.
        after.SetColorToMove(mover);
        char const *text = ChessNotateClass::Notate(ShortAlgebraicNotation, candidate, after);
        after.SetColorToMove(toMove);
        // The notation writer reuses a static buffer, so the text is copied out. Only the first
        // mate found is kept; with none, mateThreat stays empty from Reset.
        StringUtilClass::StrCpy(mateThreat, text ? text : "", kMateThreatSize - 1);
        return;
    }
}
