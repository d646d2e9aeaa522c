/*
 * Runs the series as a state machine driven by OnTick: a drill is wanted, being solved, answered
 * by a move, or waiting behind a message. The move callbacks only note the stop tick; the next
 * tick in kDrillMoved judges the answer, and closing its message leads to the next drill or to the
 * same one again. Every change of state leans on one clock, which StartClock opens and CommitTime
 * closes into the accumulated time. ElapsedMs adds penalties to that, and both the time limit and
 * the status panel read it.
 */
#include "coaching/AdventureDrillSession.h"

#include "app/AppLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

bool DrillChallengeTerms::IsValid() const
{
    // Piece 0 leaves the piece open; 1 and 6 are refused, as are a count of 0 and any colour but 1
    // or 2.
    return kind >= 1 && kind <= 15 && (colour == 1 || colour == 2) && (piece == 0 || (piece >= 2 && piece <= 5)) &&
           count >= 1;
}

namespace {

// Milliseconds from `from` to `to`, 0 when `to` is not later.
long long MsBetween(uint32_t from, uint32_t to) { return std::max(0, static_cast<int32_t>(to - from)); }

__attribute__((format(printf, 1, 2))) void TracePause(char const *format, ...)
{
    char text[80];
    va_list values;
    va_start(values, format);
    std::vsnprintf(text, sizeof text, format, values);
    va_end(values);
    DebugTrace(text);
}

} // namespace

AdventureDrillSession::AdventureDrillSession(DrillSessionHost &host, DrillStore &store,
                                             DrillChallengeTerms const &terms)
    : DrillSession(host, store), m_terms(terms)
{
    // Neither a negative limit nor a negative penalty may turn the clock back.
    m_terms.timeLimit = std::max(0, m_terms.timeLimit);
    m_terms.penaltySeconds = std::max(0, m_terms.penaltySeconds);
    m_remaining = m_terms.count;
    m_state = kDrillWanted;
}

void AdventureDrillSession::OnTick()
{
    UpdateStatus();
    switch (m_state) {
    case kDrillWanted:
        if (m_remaining <= 0) {
            // No box opens for this type: the override reports the pass. Moving to kDrillMessage
            // with no message type then leaves later ticks nothing to do but refresh the status
            // and fill the cache.
            ShowMessageBox(kDrillSetOver); // passed
            m_state = kDrillMessage;
        } else if (NextDrill()) {
            CloseMessageBox();
            m_messageType = kDrillNoMessage;
            m_state = kDrillSolving;
            m_store.FillCache();
        } else if (m_messageType == kDrillWaiting) {
            // With the waiting box already up, the cache is filled twice a tick, since the series
            // cannot go on until a drill arrives.
            m_store.FillCache();
            m_store.FillCache();
        } else {
            ShowMessageBox(kDrillWaiting);
            m_store.FillCache();
        }
        break;
    case kDrillSolving:
        if (TimeExceeded()) {
            ShowMessageBox(kDrillTimeUp); // failed
            m_state = kDrillMessage;
        }
        m_store.FillCache();
        break;
    case kDrillMoved:
        if (m_drill.kind == 9)
            EvaluateTour();
        else
            EvaluateMove();
        m_store.FillCache();
        break;
    case kDrillMessage:
        // After a wrong answer the clock has not been committed, so it runs on behind the box and
        // the limit can pass there. A right answer has stopped it, and its box is left alone.
        if (m_messageType == kDrillWrong && TimeExceeded()) {
            ShowMessageBox(kDrillTimeUp);
            m_state = kDrillMessage;
        }
        m_store.FillCache();
        break;
    default: break;
    }
}

void AdventureDrillSession::ShowMessageBox(int type)
{
    if (type != kDrillSetOver && type != kDrillTimeUp) {
        DrillSession::ShowMessageBox(type);
        return;
    }
    // The end of the series: reported once, with no drill message.
    CloseMessageBox();
    m_messageType = kDrillNoMessage;
    if (m_reported)
        return;
    m_reported = 1;
    m_host.ReportResult(type == kDrillSetOver ? kPassed : kFailed);
}

void AdventureDrillSession::OnPlainMove() { m_stopTick = m_host.Now(); }

void AdventureDrillSession::OnDrillStarted() { StartClock(); }

void AdventureDrillSession::EvaluateMove()
{
    if (IsRightAnswer()) {
        // The time is committed before the move is made and the box opens, so neither adds to the
        // attempt.
        CommitTime();
        MakePlayerMove();
        ShowMessageBox(kDrillRight);
    } else {
        // The penalty goes on before the limit is tested, so it can end the series by itself: with
        // a limit of 60, 55 seconds used and a penalty of 10, the total of 65 gives kDrillTimeUp.
        m_penaltySeconds += m_terms.penaltySeconds;
        ShowMessageBox(TimeExceeded() ? kDrillTimeUp : kDrillWrong);
    }
    m_state = kDrillMessage;
    UpdateStatus();
}

void AdventureDrillSession::EvaluateTour()
{
    if (TourFinished()) {
        CommitTime();
        ShowMessageBox(kDrillRight);
        m_state = kDrillMessage;
    } else if (m_model.GetLegalMoveCount() == 0 || !CanCapture()) {
        // Pieces are left that cannot be reached: the wrong order.
        m_penaltySeconds += m_terms.penaltySeconds;
        ShowMessageBox(TimeExceeded() ? kDrillTimeUp : kDrillWrong);
        m_state = kDrillMessage;
    } else {
        // Capture on, with the clock running.
        m_host.RefreshBoard();
        // Dropping the stop tick while keeping the start tick lets one attempt's clock run through
        // all the captures.
        m_stopTick = 0;
        m_state = kDrillSolving;
    }
}

void AdventureDrillSession::OnMessageClosed(int type)
{
    switch (type) {
    case kDrillRight: m_state = kDrillWanted; break;
    case kDrillWaiting:
        ShowMessageBox(kDrillStillWaiting);
        m_state = kDrillMessage;
        break;
    default:
        // A wrong answer: the attempt's time is kept, and the same drill
        // starts again.
        m_stopTick = m_host.Now();
        // The stop tick was just moved to now, so the time the box stood open counts against the
        // player too. Committing must come before the same drill starts, because StartClock
        // overwrites the start tick.
        CommitTime();
        StartDrill();
        m_state = kDrillSolving;
        break;
    }
}

void AdventureDrillSession::PenaltyCommand()
{
    if (m_state != kDrillSolving)
        return;
    m_stopTick = m_host.Now();
    CommitTime();
    m_penaltySeconds += m_terms.penaltySeconds;
    if (TimeExceeded()) {
        ShowMessageBox(kDrillTimeUp);
        // The state stays kDrillSolving here; the next tick finds the limit passed again and moves
        // on, and m_reported keeps the result from being sent twice.
        return;
    }
    // The attempt goes on: from now its time counts again.
    StartClock();
}

void AdventureDrillSession::StartClock()
{
    uint32_t now = m_host.Now();
    m_startTick = now;
    m_stopTick = 0;
    m_pausedMs = 0;
    if (m_pauseTick)
        m_pauseTick = now; // a pause under way counts from the start
}

void AdventureDrillSession::CommitTime()
{
    if (!m_startTick)
        return;
    m_accumulatedMs += RunningMs(m_stopTick ? m_stopTick : m_host.Now());
    m_pausedMs = 0;
    m_startTick = m_stopTick = 0;
}

long long AdventureDrillSession::RunningMs(uint32_t end) const
{
    if (!m_startTick)
        return 0;
    // For example, a start at 1000, 500 ms of finished pauses, a pause open since 5000 and an end
    // at 6000 give 5000 - 500 - 1000 = 3500 ms.
    long long running = MsBetween(m_startTick, end) - m_pausedMs;
    if (m_pauseTick)
        running -= MsBetween(m_pauseTick, end);
    return std::max(0LL, running);
}

long long AdventureDrillSession::ElapsedMs() const
{
    // The stop tick counts only until the answer is judged; in the other states a running clock is
    // read up to now.
    uint32_t end = m_state == kDrillMoved && m_stopTick ? m_stopTick : m_host.Now();
    return m_accumulatedMs + 1000LL * m_penaltySeconds + RunningMs(end);
}

void AdventureDrillSession::UpdateStatus()
{
    int t = ElapsedSeconds();
    int shown = m_terms.timeLimit > 0 ? m_terms.timeLimit - t : t;
    m_host.ShowStatus(m_terms.kind, shown, m_terms.count, m_remaining);
}

// Whole seconds are compared, rounded down: with a limit of 60, 60999 ms still passes and 61000 ms
// does not, so the panel shows 0 for a full second first.
int AdventureDrillSession::TimeExceeded() { return m_terms.timeLimit > 0 && ElapsedSeconds() > m_terms.timeLimit; }

void AdventureDrillSession::Pause(int on)
{
    if (m_timerFrozen)
        return;
    uint32_t now = m_host.Now();
    if (on) {
        // A second pause keeps the first one's tick, so pauses do not nest and one Pause(0) ends
        // them.
        if (!m_pauseTick) {
            m_pauseTick = now;
            TracePause("CChessDrillView::paused at %d\n", static_cast<int>(now));
        }
        return;
    }
    if (!m_pauseTick)
        return;
    if (m_startTick) {
        // Only the part of the pause within the attempt's running time.
        uint32_t end = m_state == kDrillMoved && m_stopTick ? m_stopTick : now;
        m_pausedMs += MsBetween(m_pauseTick, end);
    }
    m_pauseTick = 0;
    TracePause("CChessDrillView::UNpaused at %d\n", static_cast<int>(now));
}

int AdventureDrillSession::UseTimeSlower()
{
    // A pause already under way keeps its earlier tick. The frozen flag then makes Pause ignore
    // the application's return, which would otherwise start the clock again.
    if (!m_pauseTick)
        m_pauseTick = m_host.Now();
    m_timerFrozen = 1;
    return 1;
}

void AdventureDrillSession::OnMoveStarted()
{
    // The Time Slower's freeze ends with the player's move.
    m_timerFrozen = 0;
    // The flag has to be cleared first, as Pause returns at once while it is set.
    Pause(0);
}
