#pragma once

// The single-player drill trainer's session: the player picks a drill kind
// and either practises (an endless series, the clock showing each drill's
// own time) or solves a timed set of six whose total time may become the
// kind's high score. White solves, and the generator chooses the piece.
//
// The clock counts whole seconds per attempt. A wrong answer costs 10
// seconds, and the failed attempt's time counts twice: once when the move is
// judged (or the penalty command given) and once more, from the attempt's
// start to the closing of the message, when the same drill starts again.

#include "coaching/DrillSession.h"

class SinglePlayerDrillSession : public DrillSession {
public:
    static constexpr int kSetSize = 6;
    static constexpr int kWrongPenaltySeconds = 10;
    static constexpr uint32_t kMessageFillIntervalMs = 1000;
    // Where the high scores are kept.
    static constexpr int kHighscoreColour = 1;
    static constexpr int kHighscorePiece = 4;

    SinglePlayerDrillSession(DrillSessionHost &host, DrillStore &store);

    void OnTick() override;
    void PenaltyCommand() override;
    void UpdateStatus() override;
    int TimeExceeded() override;

    // Opens the selection dialog: state 4. 1 when it opened.
    int ShowSelection();
    // The selection dialog's choice: a new series of that kind.
    void Choose(int kind, int timedSet);
    // A new series of the current kind (the view has made its status
    // panel): state 0.
    void BeginDrills();
    // The menu's practice and timed-set commands.
    void StartPractice();
    void StartTimedSet();
    // Leaves whatever runs for the selection dialog (menu "new drills").
    void CloseMessageForMenu() { CloseMessageBox(), m_messageType = kDrillNoMessage; }
    void ResetTimes();

    int IsNewHighscore();
    // 1 when the high score was kept.
    int SaveHighscore();

    int DrillKind() const { return m_drillKind; }
    int TimedSet() const { return m_timedSet; }
    int ShownSeconds() const { return m_shownSeconds; }
    int ElapsedSeconds() const { return m_elapsedSeconds; }
    int PenaltySeconds() const { return m_penaltySeconds; }

protected:
    int RequestKind() const override { return m_drillKind; }
    int RequestColour() const override { return 1; }
    int RequestPiece() const override { return 0; }
    void OnPlainMove() override;
    void OnTourCapture() override { m_moveTick = m_host.Now(); }
    void OnDrillStarted() override;
    void OnMessageClosed(int type) override;
    void OnStillWaitingClick() override {}

private:
    void EvaluateMove();
    // Whole seconds since the attempt started.
    int AttemptSeconds(uint32_t until) const { return static_cast<int>(TicksSince(until, m_startTick) / 1000); }

    int m_drillKind = 6;
    int m_timedSet = 0;
    int m_timeLimit = 0;
    uint32_t m_lastFillTick = 0;
    uint32_t m_startTick = 0;
    uint32_t m_moveTick = 0;
    int m_elapsedSeconds = 0;
    int m_penaltySeconds = 0;
    int m_shownSeconds = 0;
};
