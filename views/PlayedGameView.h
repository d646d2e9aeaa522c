#pragma once

// The base of the views in which a game is played on the board: the game
// against the computer, the adventure's game challenge and the online game.
//
// It holds the one move path they share. A move of the person travels
//   board drop -> OnBoardInput -> TryMove -> (promotion dialog)
//   -> AddMove -> AfterMove
// and a move of the other side (an engine's or a remote player's)
//   PlayOpponentMove -> slide on the board -> OnBoardInput (slide ended)
//   -> TryMove -> AddMove -> AfterMove.
// The derived views say who may move, what follows a move (judging the
// game, sending the move to the engine or the server) and what is done
// with an illegal move of the other side.
//
// An engine move is checked before it slides (AcceptEngineMove): one that
// comes when the game no longer waits for it, or that moves no piece of the
// side to move, is dropped and the engine replaced. One that comes while
// the move before it still slides is kept, and slides when that one has
// landed: the engine's game holds it already.

#include "chess/ChessModel.h"
#include "chess/HistoryMove.h"
#include "views/TacticalView.h"

#include <vector>

struct BoardEvent;

class CPlayedGameView : public CTacticalView {
public:
    explicit CPlayedGameView(CDisplay *display) : CTacticalView(display) {}

    // Drops and slides are the move path's; then every board event goes to
    // OnBoardEvent.
    int OnBoardInput(intptr_t boardEvent) override;
    int OnPromotionChosen(int kind) override;

    // Plays the pending move when it is legal (a promotion of the person
    // opens the promotion dialog first); 1 when it was played or waits for
    // the dialog.
    int TryMove();
    // Adds the pending move to the game and redraws what shows the game;
    // false (logged, nothing redrawn, nothing follows) when the game
    // refuses it.
    bool AddMove();
    // Redraws what shows the game: the board (without arrows), the move
    // list, the captured pieces and the player panels' clocks.
    void RefreshGameWindows();
    // The string-table entry that tells how a game ended by the rules (a
    // mate, stalemate, a draw, time, resignation, a draw agreed); -1 for
    // any other status.
    static int EndTextEntry(int status);

    // The game is decided and takes no more moves.
    virtual int IsDecided();
    // The side to move is played by the person at the screen.
    virtual int PersonToMove() = 0;
    // The move of the other side is slid across the board (or played at
    // once without a slide or a board).
    void PlayOpponentMove(const ChessMoveClass &move, int moveTime, bool slide = true);
    // The moves from the start to the position shown, with the other
    // side's move that still slides and an engine move kept for after it:
    // the line the engine follows.
    std::vector<ChessMoveClass> LineShown();
    // The position the game is heading for: the board with the other
    // side's move that still slides played on it (an engine that moved
    // thinks from there while its move slides); the board otherwise.
    ChessBoardClass PositionAhead();
    // The move waiting to be played, and whether it is the other side's.
    const HistoryMoveClass &PendingMove() const { return m_pendingMove; }
    int PendingFromOpponent() const { return m_pendingFromOpponent; }
    int PromotionPending() const { return m_promotionPending; }
    // An engine move that came while the move before it slid, kept to
    // slide when that one has landed (null when none waits).
    const ChessMoveClass *KeptEngineMove() const { return m_hasKeptMove ? &m_keptMove : nullptr; }
    // No move waits any more (a new game, a new position).
    void ForgetPendingMove()
    {
        m_pendingMove.ZeroMoveData();
        m_pendingFromOpponent = 0;
        m_promotionPending = 0;
        m_hasKeptMove = false;
    }

protected:
    // The game played.
    virtual CChessModel &PlayedModel() = 0;
    // A drop of the person may become a move now.
    virtual int PersonMayMove() { return PersonToMove() && !IsDecided(); }
    // The other side's move that ends its slide is still played.
    virtual int OpponentMoveWanted() { return !IsDecided(); }
    // What follows a move added to the game (the pending move; fromOpponent
    // when the other side made it).
    virtual void AfterMove(int fromOpponent) = 0;
    // The model took the move (the side that moved given); the board, the
    // move list, the captured pieces and the panels are redrawn next.
    virtual void OnMoveAdded(int moverIsWhite) { (void)moverIsWhite; }
    // The other side's move is not legal here, or moves no piece of its
    // own (logged already): an engine is out of step with the game, so a
    // new one replays it.
    virtual void OnOpponentMoveIllegal() = 0;
    // Every board event, after the move path took what is its own.
    virtual void OnBoardEvent(const BoardEvent &e) { (void)e; }
    virtual void PlayMoveSound(const char *key) { PlayViewSound(key); }
    // The view's name in the log.
    virtual const char *LogName() const = 0;

    // An engine's move: kept while the move before it slides (it slides
    // when that one has landed; without `slide` it is played at once); dropped (and OnLateEngineMove or
    // OnOpponentMoveIllegal called) when the game no longer waits for it or
    // it moves no piece of the side to move; else it slides and is played.
    void AcceptEngineMove(const ChessMoveClass &move, bool slide = true);
    // The kept engine move, if one waits, takes its turn now: it slides
    // (or is played at once without `slide`).
    void PlayKeptEngineMove(bool slide = true);
    // An engine move came late: the engine no longer knows the game.
    virtual void OnLateEngineMove() { OnOpponentMoveIllegal(); }

    // Brings the game and its engine in step by rounds of `round`. What the
    // engine says while it is told something (its set-up, a lost engine)
    // asks again, and another round (four at most) decides anew once this
    // one is done; a call made while a round runs only asks again and
    // returns false.
    template <class Round> bool KeepInStep(Round &&round)
    {
        if (m_keeping) {
            m_keepAgain = true;
            return false;
        }
        m_keeping = true;
        for (int i = 0; i < 4; ++i) {
            m_keepAgain = false;
            round();
            if (!m_keepAgain)
                break;
        }
        m_keeping = false;
        return true;
    }

    HistoryMoveClass m_pendingMove;
    int m_pendingFromOpponent = 0;
    int m_promotionPending = 0;
    ChessMoveClass m_keptMove;
    bool m_hasKeptMove = false;
    bool m_keeping = false;   // KeepInStep runs (or the engine is told nothing for now)
    bool m_keepAgain = false; // and was asked again meanwhile
};
