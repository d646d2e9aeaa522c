#pragma once

// MoveEffectsClass: what one move changed, found by comparing the analyses
// of the position before it (mover to move) and after it. "Own" means the
// mover's side, "enemy" the other. Lists hold at most 16 (kind, square)
// entries; the kind is read after the move, except for the unpinned and
// unskewered pieces (read before it) and for a square the move emptied
// (the piece that stood there).

#include "chess/ChessMove.h"
#include "chess/PieceOnSquareList.h"
#include "coaching/PositionAnalysis.h"

class MoveEffectsClass {
public:
    static constexpr int kMateThreatSize = 11; // ten characters and the terminator

    MoveEffectsClass() { Reset(); }

    void Reset();
    // Fills the record; both positions must have been analysed. `after` is
    // only borrowed to write the mate threat's notation (its side to move is
    // switched and restored).
    void Compare(ChessMoveClass const &move, PositionAnalysisClass const &before, PositionAnalysisClass &after);

    int legalMoveCount;
    PieceOnSquareListClass enemyNewlyEnPrise;
    PieceOnSquareListClass ownNewlyEnPrise;
    PieceOnSquareListClass enemyNoLongerEnPrise;
    PieceOnSquareListClass ownNoLongerEnPrise;
    PieceOnSquareListClass enemyLostDefence;
    PieceOnSquareListClass ownLostDefence;
    PieceOnSquareListClass enemyNewlyDefended;
    PieceOnSquareListClass ownNewlyDefended;
    PieceOnSquareListClass enemyNewlyPinned;
    PieceOnSquareListClass ownUnpinned;
    PieceOnSquareListClass enemyNewlySkewered;
    PieceOnSquareListClass ownUnskewered;
    PieceOnSquareListClass forkedPieces;
    PieceOnSquareListClass ownNewPassedPawns;
    PieceOnSquareListClass ownMobilityGained;
    PieceOnSquareListClass enemyMobilityLost;
    PieceOnSquareListClass newOutposts;
    PieceOnSquareListClass enemyOutpostsGone;
    PieceOnSquareListClass enemyNewlyIsolatedPawns;
    PieceOnSquareListClass ownPawnsNoLongerIsolated;
    int movedPieceMobilityGained;
    unsigned char escapeSquare;
    int passedPawnAdvanced;
    unsigned char blockadeSquare;
    char mateThreat[kMateThreatSize];

private:
    void CompareSquare(unsigned char square, ChessMoveClass const &move, PositionAnalysisClass const &before,
                       PositionAnalysisClass const &after, unsigned char mover);
    void FindMateThreat(PositionAnalysisClass &after, unsigned char mover);
    // Drops the enemy pieces newly en prise that no exchange wins, and the
    // own pieces no longer en prise that no exchange won before or that an
    // exchange still wins where they stayed.
    void KeepWhatTheExchangeBearsOut(ChessMoveClass const &move, PositionAnalysisClass const &before,
                                     PositionAnalysisClass const &after, unsigned char mover);
    // Drops the own pieces no longer pinned that still stand pinned on the
    // board after the move (StandsPinned).
    void KeepPinsThatAreGone(ChessBoardClass const &after);
};
