#pragma once

// A drill session: the state machine both drill views run on their frame
// tick, without any pane.
//
// The session holds the drill being solved, the position the player moves
// on and the game model the board shows; it takes drills from a DrillStore,
// judges the player's answers, keeps the clock and decides which drill
// message to show. What it needs of the screen (the message box, the status
// panel, the board pane, sounds, the clock) it asks of its host, which the
// view implements and tests fake.
//
// States:
//   0 wanted    a new drill is wanted (taken at the next tick)
//   1 solving   the player is solving and the clock runs
//   2 moved     the player has moved; the move is judged at the next tick
//   3 message   a message is shown (or, after message 6, none)
//   4 choosing  no series runs; the selection dialog may be open
//               (the single-player trainer only)
//
// Two sessions derive from this one: the single-player trainer
// (SinglePlayerDrillSession) and the adventure's drill challenge
// (AdventureDrillSession). Each keeps its own clock.

#include "chess/ChessBoard.h"
#include "chess/ChessModel.h"
#include "chess/ChessMove.h"
#include "coaching/DrillStore.h"

#include <cstdint>
#include <string>

// The message types of the drill message box.
enum DrillMessageType : int {
    kDrillNoMessage = -1,
    kDrillRight = 0,
    kDrillWrong = 1, // also the single-player penalty command
    kDrillKeepGoing = 2,
    kDrillSetOver = 3,
    kDrillNewHighscore = 4,
    kDrillWaiting = 5,      // no position is ready yet
    kDrillStillWaiting = 6, // shown when message 5 is closed
    kDrillPaused = 7,
    kDrillTimeUp = 8,
};

enum DrillState : int {
    kDrillWanted = 0,
    kDrillSolving = 1,
    kDrillMoved = 2,
    kDrillMessage = 3,
    kDrillChoosing = 4,
};

// What a session asks of its view.
class DrillSessionHost {
public:
    virtual ~DrillSessionHost() = default;

    // The tick count in milliseconds (never 0; it may wrap).
    virtual uint32_t Now() = 0;
    // Opens the message box of that type in place of an open one; 1 when a
    // box is shown (a box whose layout cannot be built is not).
    virtual int ShowMessage(int type) = 0;
    // Closes the open box; nothing when none is open.
    virtual void CloseMessage() = 0;
    // The status panel: the drill kind, the clock, the set's size and the
    // drills still to be taken.
    virtual void ShowStatus(int kind, int seconds, int total, int remaining) = 0;
    // The model was reset to another position: the board pane shows it.
    virtual void RefreshBoard() = 0;
    // A sound of [Sounds]: "CMove", "HMove", "EMove".
    virtual void PlaySound(char const *key) = 0;
    // Single-player: opens the selection dialog; 1 when it opened.
    virtual int ShowSelection() { return 0; }
    // Single-player: today's date as a high score keeps it.
    virtual std::string Today() { return {}; }
    // Adventure: the series is over; reason 0 passed, 3 failed.
    virtual void ReportResult(int reason) { (void)reason; }
};

class DrillSession {
public:
    DrillSession(DrillSessionHost &host, DrillStore &store);
    virtual ~DrillSession() = default;
    DrillSession(DrillSession const &) = delete;
    DrillSession &operator=(DrillSession const &) = delete;

    // The frame tick: the state machine.
    virtual void OnTick() = 0;
    // A piece dropped on the board (0x88 squares); only a move while a
    // drill is being solved counts. 1 when taken; a drop that is no legal
    // move is taken only to be refused ("EMove", the board refreshed), and
    // leaves the drill, its clock and its penalties as they were.
    int OnBoardDrop(int from, int to);
    // The player closed the message: the box's own click, or a click or key
    // on the view in state 3. With no box open nothing is closed.
    void MessageBoxClosed();
    // The status panel's penalty command (state 1 only).
    virtual void PenaltyCommand() = 0;
    // The clock as the status panel shows it.
    virtual void UpdateStatus() = 0;
    virtual int TimeExceeded() = 0;

    int State() const { return m_state; }
    // The type of the open box, or of the message asked for when its box
    // could not be shown; kDrillNoMessage when none.
    int MessageType() const { return m_messageType; }
    int IsMessageOpen() const { return m_boxOpen; }
    int Remaining() const { return m_remaining; }
    DrillPosition const &Drill() const { return m_drill; }
    ChessBoardClass const &Board() const { return m_board; }
    CChessModel &Model() { return m_model; }
    ChessMoveClass const &PlayerMove() const { return m_playerMove; }
    DrillStore &Store() { return m_store; }

protected:
    // The kind, colour and piece asked of the store.
    virtual int RequestKind() const = 0;
    virtual int RequestColour() const = 0;
    virtual int RequestPiece() const = 0;
    // What a session does on the move: first on any move, then on a plain
    // one or on a tour's capture.
    virtual void OnMoveStarted() {}
    virtual void OnPlainMove() = 0;
    virtual void OnTourCapture() = 0;
    virtual void OnDrillStarted() = 0;
    // Closing a message of that type (the box is already closed).
    virtual void OnMessageClosed(int type) = 0;
    // A click or key after message 6 with no box open.
    virtual void OnStillWaitingClick() = 0;

    // Takes the next drill from the store; 1 and the drill started.
    int NextDrill();
    // The drill's position on the board and in the model, the clock set.
    void StartDrill();
    // Shows the box (closing an open one) and remembers its type.
    virtual void ShowMessageBox(int type);
    void CloseMessageBox();
    // The player's move equals the answer (from and to squares).
    int IsRightAnswer() const;
    // Plays the player's move on the working position as the legal move
    // of the model (piece, capture, promotion and undo data), the model
    // reset to it and the board refreshed; 0 when it is not legal there.
    int MakePlayerMove();
    // Kind 9, after a capture: every piece of the other side is taken.
    int TourFinished() const;
    // The model has a legal capture.
    int CanCapture();

    DrillSessionHost &m_host;
    DrillStore &m_store;
    CChessModel m_model;
    ChessBoardClass m_board;
    DrillPosition m_drill;
    ChessMoveClass m_playerMove;
    int m_remaining = 0;
    int m_state = kDrillWanted;
    int m_messageType = kDrillNoMessage;
    int m_boxOpen = 0;
};

// Milliseconds from `then` to `now` on a tick count that may wrap.
inline uint32_t TicksSince(uint32_t now, uint32_t then) { return now - then; }
