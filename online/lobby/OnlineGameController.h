#pragma once

// The online game on the view's board: a game starts from the server's game
// record, the user's moves go out and the opponent's come in (through the
// view's move path, CPlayedGameView), the clocks follow the server's, and
// draws, takebacks, resignations, time forfeits, the end of a game and
// leaving it (adjourned where the server keeps such games) are told both
// ways. Games of others are watched the same way. Once a game has ended
// the user goes through its moves with the move list's buttons.
//
// The view owns the model, the header and the board; the controller plays
// on them and owns the game's state: its id, the user's part in it, the
// opponent and the requests made.

#include "online/protocol/ProtocolRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class CChessModel;
class CMessageBox;
class COnlineGameView;
class COnlineSession;
class CPane;
class ChessMoveClass;
class PGNHeaderClass;

class COnlineGameController {
public:
    // How the user takes part in the current game.
    enum Role : int { kPlaying = 1, kObserving = 2, kRated = 4, kObserveRequested = 8 };
    enum RequestKind : int { kDrawOffered = 1, kTakebackAsked = 2, kDrawClaimed = 3 };

    explicit COnlineGameController(COnlineGameView &view);
    COnlineGameController(const COnlineGameController &) = delete;
    COnlineGameController &operator=(const COnlineGameController &) = delete;

    // ---- records from the server
    void RcvGameUpdate(GameState &state);
    // A player's profile for the panel of the game's side.
    void RcvSideProfile(Message &message, bool white);
    // The opponent offers a draw, or asks to take moves back to `ply` (the
    // ply of a later request replaces an earlier one's): a box asks the
    // user. A question never answers the other: one that comes while the
    // other is open waits until that one is answered (AskWaitingQuestion),
    // and one that comes again while it is open leaves it open.
    void OnDrawOffered();
    void OnTakebackAsked(int ply);
    // A frame: the question that waits is asked once no box is open, while
    // the game is played.
    void AskWaitingQuestion();

    // ---- the move path's hooks: the side to move is the person's when it
    // is the side the user plays
    int PersonToMove();
    void AfterMove(int fromOpponent);
    void OnMoveAdded();

    // ---- what the user asks
    void OfferDraw();
    void AskTakeback();
    void Resign();
    // The answer to the opponent's draw offer and takeback request.
    void AnswerDraw(bool accept);
    void AnswerTakeback(bool accept);
    // Watches a game of the list (leaving one watched).
    void ObserveGame(int gameId);
    void StopObserving();
    // The user chose to leave online play: a game in play is adjourned
    // where the server keeps such games, and resigned where the question
    // said leaving resigns it.
    void OnLeave();
    // The view closes unasked: a game in play is adjourned where the server
    // keeps such games; it is never resigned.
    void OnViewClosed();
    void SetLeaveAdjourns(bool adjourns) { m_leaveAdjourns = adjourns; }

    // ---- going through the moves of a game that has ended
    // The move list's buttons; 0 while a game goes on (its moves are the server's).
    int OnMoveListCommand(intptr_t moveListEvent);
    // The board at a ply of the game shown (also a takeback the server made).
    void GotoPly(int ply);
    // Whether the server keeps the game the user leaves as adjourned: it
    // does for an account where it keeps such games; a guest never comes
    // back under the name, so a guest's game is resigned.
    bool LeaveAdjourns() const;
    // A frame of a game in play: the user's flag, and a draw the position
    // makes claimed.
    void CheckClocks();

    bool IsInGame() const { return m_currentGame != -1; }
    bool IsPlaying() const { return IsInGame() && (m_role & kPlaying); }
    bool IsObserving() const { return (m_role & kObserving) != 0; }
    bool IsObserveRequested() const { return (m_role & kObserveRequested) != 0; }
    int CurrentGame() const { return m_currentGame; }
    int Role() const { return m_role; }
    int TakebackPly() const { return m_takebackPly; }
    const std::string &Opponent() const { return m_opponent; }

private:
    struct RequestMark {
        int kind = 0;
        bool marked = false;
        int value = 0;
    };

    CChessModel &Model() const;
    PGNHeaderClass &Header() const;
    COnlineSession &Session() const;
    // The moves and the end of the game watched or played.
    void UpdateGame(GameState &state);
    // A game begins: its players, clocks, moves so far and panels.
    void StartGame(GameState &state);
    // The clock of the side to move as the server keeps it in the record.
    void TakeKeptClock(const GameState &state);
    // The clocks of a move the server sent (the opponent's, or the echo of
    // the user's own), kept until the board holds the move.
    void KeepServerClocks(const GameState &state);
    // Once the board holds the moves they belong to, the server's clocks
    // set both sides' clocks: each side's time left after its last move,
    // and the side to move's clock running from the moment they came.
    void FollowServerClocks();
    void SetCurrentGame(int gameId, int kind, bool rated);
    // Leaves the current game; the status line says `statusEntry` (how the
    // game ended) or, without one, that the user left it.
    void LeaveGameChannel(int statusEntry = -1);
    void ShowGameResult();
    // A game begins: the last one's Game Over box, and its draw offer or
    // takeback question still open, close unanswered; they would lie over
    // the new game and take its drags.
    void CloseLastGamesBoxes();
    // The message box open and not yet answered; null without one.
    CMessageBox *OpenBox() const;
    // The opponent's question open (its box's result event); 0 for none.
    int OpenQuestion() const;
    // The opponent's question (a box result event) put to the user, or
    // left to wait while the other is open; none when it is open already.
    void Ask(int question);
    void StepBack();
    void StepForward();
    void SendLocalMove();
    // Asks the server to keep the game in play, once, as the user goes.
    void Adjourn();
    bool SendMove(int timeLeft, const std::string &moveText);
    bool SendGameRequest(int request, int timeLeft);
    int GetTimeLeftToMove();
    int ClockToMoveTime(int clock);
    void AddRequestMark(int kind);
    void MarkRequest(int kind, int value);
    void ClearRequestMark(int kind);
    bool IsRequestMarked(int kind) const;

    COnlineGameView &m_view;
    int m_currentGame = -1;
    int m_role = 0;
    std::string m_opponent;
    std::vector<RequestMark> m_requestMarks;
    int m_takebackPly = 0;
    // A question of the opponent's that came while the other was open (a
    // box result event); 0 for none.
    int m_waitingQuestion = 0;
    bool m_tabsPutAway = false; // the lobby's tabs were put away for a game
    // The server keeps a game a player leaves as adjourned ([MultiPlayer]
    // Adjourn), so leaving adjourns it instead of resigning it.
    bool m_leaveAdjourns = true;
    bool m_adjourned = false; // the player left the game adjourned
    // The side the user plays in the game on the board; none while
    // watching, and once the game is left. The players' records name both
    // sides as people.
    enum Side : int { kNoSide, kWhiteSide, kBlackSide };
    Side m_usersSide = kNoSide;
    bool IsUsersSide(bool white) const { return m_usersSide == (white ? kWhiteSide : kBlackSide); }
    // The server's clocks of its last move update (ms), for the position
    // after `ply` moves, and when they came (the view's tick).
    struct ServerClocks {
        bool waiting = false;
        int ply = 0;
        int white = 0, black = 0;
        uint32_t since = 0;
    };
    ServerClocks m_serverClocks;
    // The Game Over box last shown (its pane and its identity at the root:
    // the pointer alone may name a later box).
    const CPane *m_gameOverBox = nullptr;
    uint64_t m_gameOverBoxIdentity = 0;
};
