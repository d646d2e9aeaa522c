#pragma once

// The adventure's drill challenge: a series of drills whose kind, colour,
// piece, number, time limit and penalty the challenge fixes. The series is
// passed when every drill is solved, and failed when the time limit passes;
// the session reports either once through its host. Tour drills (kind 9)
// are solved capture by capture.
//
// The clock counts milliseconds. Each attempt runs from its start to the
// move that answers it; what the finished attempts took is kept, penalties
// come on top, and time spent paused (the application in the background,
// or frozen by the Time Slower artifact until the next move) does not count.
// A pause counts only while an attempt's clock runs, and the clock never
// runs backwards. With a time limit the status panel counts down.

#include "coaching/DrillSession.h"

// What a drill challenge asks.
struct DrillChallengeTerms {
    int kind = 0;
    int colour = 1;
    int piece = 0;
    int count = 1;          // drills in the series
    int timeLimit = 0;      // seconds, 0 none
    int penaltySeconds = 0; // per wrong answer or penalty command

    // Kind 1-15, colour 1 or 2, piece 0 or queen to knight, at least one drill.
    bool IsValid() const;
};

class AdventureDrillSession : public DrillSession {
public:
    // Reasons ReportResult is given.
    static constexpr int kPassed = 0;
    static constexpr int kFailed = 3;

    AdventureDrillSession(DrillSessionHost &host, DrillStore &store, DrillChallengeTerms const &terms);

    void OnTick() override;
    void PenaltyCommand() override;
    void UpdateStatus() override;
    int TimeExceeded() override;

    // The application was deactivated (1) or activated again (0); the view
    // also pauses around its board-style command. Nothing while frozen.
    void Pause(int on);
    // The Time Slower artifact: the clock stands still until the next move.
    int UseTimeSlower();
    int ElapsedSeconds() const { return static_cast<int>(ElapsedMs() / 1000); }
    long long ElapsedMs() const;
    // 1 once the result was reported.
    int Reported() const { return m_reported; }
    int IsPaused() const { return m_pauseTick != 0; }
    int IsFrozen() const { return m_timerFrozen; }
    DrillChallengeTerms const &Terms() const { return m_terms; }

protected:
    int RequestKind() const override { return m_terms.kind; }
    int RequestColour() const override { return m_terms.colour; }
    int RequestPiece() const override { return m_terms.piece; }
    void OnMoveStarted() override;
    void OnPlainMove() override;
    void OnTourCapture() override { m_stopTick = m_host.Now(); }
    void OnDrillStarted() override;
    void OnMessageClosed(int type) override;
    void OnStillWaitingClick() override { m_state = kDrillWanted; }
    // Types 3 and 8 report the result instead of showing a box.
    void ShowMessageBox(int type) override;

private:
    void EvaluateMove();
    void EvaluateTour();
    // Adds the attempt's time up to the stop tick and stops the clock;
    // nothing while the clock is stopped.
    void CommitTime();
    // A new attempt's clock starts now.
    void StartClock();
    // The running attempt's milliseconds up to `end`, pauses taken off.
    long long RunningMs(uint32_t end) const;

    DrillChallengeTerms m_terms;
    uint32_t m_startTick = 0; // 0: the clock is stopped
    uint32_t m_stopTick = 0;  // the answering move (or command)
    uint32_t m_pauseTick = 0; // 0: not paused
    long long m_pausedMs = 0; // of the running attempt
    long long m_accumulatedMs = 0;
    int m_penaltySeconds = 0;
    int m_timerFrozen = 0;
    int m_reported = 0;
};
