#pragma once

// What a challenge view tells the challenge it plays, so the challenge can
// judge the attempt (ChallengeClass::Evaluate). Plain data, built on the
// stack for one judging call; each view sets the fields it knows.

#include "chess/ChessBoard.h"
#include "chess/ChessMove.h"

class CChessModel;
class ChoiceClass;

class ChallengeProgressClass {
public:
    ChallengeProgressClass() = default;

    // The game view's record: the move at the current ply, the position now,
    // and the time used and moves made by the side that made that move;
    // playerColour 2 when the engine plays white, else 1.
    void FillFromGame(CChessModel &model, int whiteIsEngine, int repetitionDraw, int fiftyMoveDraw,
                      int attemptFinished = 0);

    int attempted = 0;       // the view submits a finished attempt
    int repetition = 0;      // the game is drawn by threefold repetition
    int fiftyMoves = 0;      // the game is drawn by the 50-move rule
    int abandoned = 0;       // the attempt failed by the view's own verdict
    ChessMoveClass lastMove; // zeroed when there is none
    ChessBoardClass board;   // the position after the last move
    int timeUsed = 0;        // seconds
    int moveCount = 0;
    ChoiceClass const *chosenAnswer = nullptr; // multiple choice; null when none was chosen
    int score = 0;                             // points (a tutorial's "score")
    unsigned char playerColour = 3;            // 1 white, 2 black, 3 not given
};
