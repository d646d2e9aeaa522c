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
// comes when the game no longer waits for it, or that the game would not
// take (not legal here), is dropped and the engine replaced at once, no
// clock running on for a move that is never played. One that comes while
// the move before it still slides is kept, and slides when that one has
// landed: the engine's game holds it already.
//
// The two views that play an engine (the game against the computer and the
// adventure's battle) keep it in step the same way: after every change a
// round (KeepInStep) decides what the game wants, keeps or starts the
// engine run it wants (KeepEngineRun) and has the engine follow the line
// shown with a task (TaskOf). A command that changes the game tells the
// engine nothing on the way (TellEngineNothing, as LandEngineMove does)
// and brings it in step once it is done.

#include "chess/ChessModel.h"
#include "chess/HistoryMove.h"
#include "enginelink/EngineGame.h"
#include "views/GameStep.h"
#include "views/TacticalView.h"

#include <string>
#include <utility>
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
    // An engine move still sliding across the board (and one kept for
    // after it) is played at once, so that a command that changes the game
    // finds it in step with the engine; the engine is told nothing on the
    // way, and the command brings it in step when it is done.
    void LandEngineMove();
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
    // The other side's move is not legal here (logged already): an engine
    // is out of step with the game, so a new one replays it.
    virtual void OnOpponentMoveIllegal() = 0;
    // Every board event, after the move path took what is its own.
    virtual void OnBoardEvent(const BoardEvent &e) { (void)e; }
    virtual void PlayMoveSound(const char *key) { PlayViewSound(key); }
    // The view's name in the log.
    virtual const char *LogName() const = 0;

    // An engine's move: kept while the move before it slides (it slides
    // when that one has landed; without `slide` it is played at once); dropped (and OnLateEngineMove or
    // OnOpponentMoveIllegal called) when the game no longer waits for it or
    // would not take it; else it slides and is played.
    void AcceptEngineMove(const ChessMoveClass &move, bool slide = true);
    // The kept engine move, if one waits, takes its turn now: it slides
    // (or is played at once without `slide`).
    void PlayKeptEngineMove(bool slide = true);
    // An engine move came late: the engine no longer knows the game.
    virtual void OnLateEngineMove() { OnOpponentMoveIllegal(); }

    // ---- the engine of the views that play one
    // Brings the game and its engine in step by rounds of `round`. What the
    // engine says while it is told something (its set-up, a lost engine)
    // asks again, and another round (four at most) decides anew once this
    // one is done; a call made while a round runs, or while the engine is
    // told nothing (TellEngineNothing), only asks again and returns false.
    template <class Round> bool KeepInStep(Round &&round)
    {
        if (m_roundRuns || m_tellEngineNothing) {
            m_keepAgain = true;
            return false;
        }
        m_roundRuns = true;
        for (int i = 0; i < 4; ++i) {
            m_keepAgain = false;
            round();
            if (!m_keepAgain)
                break;
        }
        m_roundRuns = false;
        return true;
    }
    // While one lives (or until End) the engine is told nothing: a command
    // under way changes the game in several steps and brings it in step
    // when it is done.
    class TellEngineNothing {
    public:
        explicit TellEngineNothing(CPlayedGameView &view)
            : m_view(&view), m_was(std::exchange(view.m_tellEngineNothing, true))
        {}
        ~TellEngineNothing() { End(); }
        TellEngineNothing(const TellEngineNothing &) = delete;
        TellEngineNothing &operator=(const TellEngineNothing &) = delete;
        void End()
        {
            if (m_view)
                m_view->m_tellEngineNothing = std::exchange(m_was, false);
            m_view = nullptr;
        }

    private:
        CPlayedGameView *m_view;
        bool m_was;
    };
    // What the engine that follows the line shown does, for the mode the
    // decision says (an analysis only when it asks for one).
    static CEngineGame::Task TaskOf(GameStep::Mode mode);
    static CEngineGame::Run RunOf(GameStep::Run run);
    // The run an engine was started for, as the decision names runs.
    static GameStep::Run RunOf(CEngineGame::Run run);
    // Keeps the engine run the decision wants: none stops the engine; an
    // engine of that run that serves the game as it stands (a playing one
    // set up for the host's game, CEngineGame::Serves) and on the view's own
    // terms (`serves`) is kept; else, unless the engine was given up, a new
    // one is started in place of any that runs (after BeforeNewEngine).
    // True when a new engine was started.
    bool KeepEngineRun(CEngineGame &engine, GameStep::Run run, bool serves, int adviceSeconds = 0);
    // A new engine is about to be set up from the game.
    virtual void BeforeNewEngine() {}
    // What the player is told of an engine lost to the game (the engine
    // game's host is told `loss` and `inARow`): what the engine did this
    // time (`failure`) and what becomes of the game.
    static std::string EngineLossText(IEngineGameHost::EngineLoss loss, int inARow, CEngineGame::Failure failure);
    // The string-table entry's text, or `fallback` when it has none.
    static const char *StringOr(int entry, const char *fallback);

    HistoryMoveClass m_pendingMove;
    int m_pendingFromOpponent = 0;
    int m_promotionPending = 0;
    ChessMoveClass m_keptMove;
    bool m_hasKeptMove = false;

private:
    // What an engine that failed did, as the player is told it.
    static std::string FailureWords(CEngineGame::Failure failure);

    bool m_roundRuns = false;         // a round of KeepInStep runs
    bool m_keepAgain = false;         // and was asked again meanwhile
    bool m_tellEngineNothing = false; // a command under way tells the engine nothing
};
