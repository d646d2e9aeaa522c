#pragma once

// One game: the position now and the one it started from, the moves played
// as a tree with variations (its main line is the line of play), a cache of
// the legal moves, the chess clock, the game status and who resigned.
// Every game view, the training screens and the PGN reader drive one.
//
// The status and the legal moves are computed once per position and kept
// until the position changes (a move, a step back or forward, a reset). The draws it
// decides itself: insufficient material, threefold repetition, the 50-move
// rule and, for king, rook and bishop against king and rook, 100 moves.

#include "chess/ChessBoard.h"
#include "chess/GameTimer.h"
#include "chess/HistoryMove.h"
#include "chess/MoveList.h"
#include "chess/ThreadedMoveList.h"

#include <cstdint>

enum EGameStatus {
    GameStatusNotComputed = 0,
    GameStatusInPlay = 1,
    GameStatusStalemate = 2,
    GameStatusWhiteMated = 3,
    GameStatusBlackMated = 4,
    GameStatusDrawMaterial = 5,
    GameStatusDrawRepetition = 6,
    GameStatusDraw100Moves = 7,
    GameStatusDraw50Moves = 8,
    GameStatusWhiteOutOfTime = 9,
    GameStatusBlackOutOfTime = 10,
    GameStatusWhiteResigned = 11,
    GameStatusBlackResigned = 12,
    GameStatusDrawAgreed = 13,
    GameStatusAdventureEnded = 14,
};

struct TimeControlData {
    ETimeType kind = TimeNone;
    int first = 0;
    int second = 0;
};

// The position key of a board: an XOR of fixed per-(piece, colour, square)
// keys; side to move, castling and en passant are not part of it.
uint32_t BoardSignature(ChessBoardClass const &board);

class CChessModel {
public:
    CChessModel();
    CChessModel(CChessModel const &other);
    CChessModel &operator=(CChessModel const &other);
    ~CChessModel();

    static void Version(int *major, int *minor, int *build, int *revision);

    void Reset();
    // Starts again from a given position; the clocks go on (the time on
    // the move is charged to the side that spent it, and the side to move
    // has the clock from now).
    void Reset(ChessBoardClass const &start);

    // A move played where the line goes on follows it when it is the
    // line's own next move (the moves after it stay); a move that ends the
    // game there by itself (a mate, stalemate, a draw by the rules) ends the
    // line at it, as SetGameStatus does.
    int AddMove(HistoryMoveClass const &move);
    // A step back from the end of the main line keeps the time on the move
    // there, and a step that comes back to that same end (no move made
    // meanwhile) lets the clock run on from it; between them no clock runs.
    int Takeback();
    int Forward();
    int MakeMoveFromString(NotationType type, char const *text, ChessMoveClass &out);
    int GetMove(HistoryMoveClass &out, int moveNumber);
    void SetMoveAnnotation(char const *text, int moveNumber);
    int GetMoveString(NotationType type, int moveNumber, char *buf, int bufSize);
    int GetMoveCount() const { return moves_.GetNumMoves(); }
    int GetMoveCount(int isWhite) const;
    int GetMoveCurrent() const { return currentPly_; }
    int IsAtEndOfMoveList() const { return currentPly_ >= moves_.GetNumMoves(); }
    int GetWhiteFirstToMove() const;
    CThreadedMoveList const &GetMoveList() const { return moves_; }
    CThreadedMoveList *GetMoveListPointer() { return &moves_; }

    int GetLegalMoveCount();
    int GetLegalMove(int i, ChessMoveClass &out);
    int IsMoveOrigin(int row, int col);
    int IsMoveLegal(ChessMoveClass &move);
    // AddMove takes the move as it stands: legal here, naming the piece a
    // promotion becomes and none for any other move.
    int IsMovePlayable(ChessMoveClass const &move);
    int IsMoveCapture(ChessMoveClass const &move);
    int IsMovePromotion(ChessMoveClass const &move);
    int IsMovementOrigin(int row, int col);
    int IsMovementLegal(ChessMoveClass const &move);

    // The status of the position shown. An end set on the game (a flag
    // fall, a resignation, an agreement, the adventure's verdict) stands at
    // the move where it was set, on the line it was set on: a step back
    // from there shows the position's own status, a step forward to it
    // shows the end again, and a move played lets it go.
    EGameStatus GetGameStatus();
    // A status other than GameStatusNotComputed is an end set on the game
    // here; GameStatusNotComputed has the position's own judged again (an
    // end set stays where it was set). The game ends at the position shown:
    // the moves stored after it leave the main line (they stay in the tree
    // as the alternatives a move played here would leave).
    EGameStatus SetGameStatus(EGameStatus status);
    // The status the position shown gives by itself (a mate, stalemate, a
    // draw by the rules, or in play), whatever end is set on the game.
    EGameStatus GetPositionStatus() { return PositionStatus(); }
    // The status shown is an end set on the game that the position does
    // not give by itself (a flag fall, a resignation, an agreement, a draw
    // on a clock): only the game's record tells it.
    int IsEndOfRecord();
    static int IsGameOver(EGameStatus status, int unused = 0);
    // Ends the game here as SetGameStatus does.
    void ResignPlayer(int isWhite);
    int GetResignMove() const { return resignMove_; }
    unsigned char GetResignColor() const { return resignColour_; }

    void SetTimeControl(int isWhite, TimeControlData const &data);
    int Pause(int on) { return timer_.Pause(on); }
    int IsPaused() const { return timer_.Paused(); }
    void StartClock(int isWhite) { timer_.OnTheMove(isWhite, 0); }
    // Someone else plays on (other players take the clocks): what was spent
    // on the move so far stays on that side's clock, and the move is timed
    // afresh from now. Behind the end of the line that is the move kept at
    // its end (Takeback): it is timed afresh once play comes back to it.
    void ChargeTimeOnTheMove();
    // The flag of the side to move fell here: what it had left is its
    // time on this move, and its clock stands at nothing left.
    void RunOutTimeOnTheMove();
    // The side to move has already spent `ms` on this move (a game taken
    // up again whose clocks another keeps): its clock runs on from there,
    // or stands if it stood.
    void SetTimeOnTheMove(int ms);
    // The colour's clock as another keeps it (a game server): `ms` left
    // after its last move of the line shown, the difference charged to
    // that move, so going back and forward keeps it; a move in progress
    // is timed on as before. 0 (nothing changed) when the colour has made
    // no move there.
    int SetTimeLeft(int isWhite, int ms);
    // The clock of the side to move runs (a clock that times no move, or
    // the other side's, starts timing this one now) or stands still.
    void RunClock(bool run);
    int GetTimeLeftInMS(int onMove) const;
    int GetDisplayTimeInMS(int onMove) const;
    CGameTimer const *GetGameTimer() const { return &timer_; }

    ChessBoardClass const &GetBoard() const { return board_; }
    ChessBoardClass const &GetInitialBoard() const { return initialBoard_; }
    int NonDefaultStartingPosition() const { return nonDefaultStart_; }

private:
    void GetLegalMoves();
    ChessMoveClass const *FindLegal(ChessMoveClass const &move, int comparePromotion);
    HistoryMoveClass *MainLineMove(int ply) { return moves_.GetMovePointer(ply); }
    int DrawByMaterial() const;
    int Apply100MoveRule() const;
    int DrawBy3Fold();
    // The position after the main line's move at ply (one on the board).
    ChessBoardClass PositionAfter(int ply);
    EGameStatus MoveRuleStatus();
    // The status the position shown gives, kept until the position changes.
    EGameStatus PositionStatus();
    // The main line up to a move (that many moves, and the last of them).
    struct LineKey {
        int ply = -1;
        int from = 0, to = 0;
        uint32_t signature = 0;
        bool operator==(LineKey const &) const = default;
    };
    LineKey MoveAt(int ply);
    // The position shown is the one an end was set at (the end of the
    // line it was set on).
    bool AtSetEnd();
    void SetEndHere(EGameStatus status);

    ChessBoardClass board_;
    ChessBoardClass initialBoard_;
    MoveListClass legalMoves_;
    CThreadedMoveList moves_;
    CGameTimer timer_;
    int nonDefaultStart_ = 0;
    int currentPly_ = 0;
    int legalMoveCount_ = 0;
    int resignMove_ = 0;
    unsigned char resignColour_ = 3;
    EGameStatus status_ = GameStatusNotComputed;
    // An end set on the game (SetGameStatus, ResignPlayer): its status and
    // the line up to the move it was set at.
    struct SetEnd {
        EGameStatus status = GameStatusNotComputed;
        LineKey at;
    } setEnd_;
    // The time on the move at the end of the main line while the position
    // shown is behind it: which end, whose move and how long (ms < 0: none).
    struct KeptMove {
        LineKey end;
        int white = 0;
        int ms = -1;
    } kept_;
};
