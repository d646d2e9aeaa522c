/*
 * Runs the solo trainer as a state machine advanced by OnTick: choosing, drill wanted, solving,
 * moved, message. A move only records its time, and the next tick in the moved state judges it;
 * closing a message then selects the next state. Elapsed and penalty seconds add up across a
 * series, while the running attempt is measured from m_startTick and added when the clock is shown
 * or tested. Cache filling is spread over the ticks.
 */
#include "coaching/SinglePlayerDrillSession.h"

SinglePlayerDrillSession::SinglePlayerDrillSession(DrillSessionHost &host, DrillStore &store)
    : DrillSession(host, store)
{
    m_state = kDrillChoosing;
}

void SinglePlayerDrillSession::OnTick()
{
    switch (m_state) {
    case kDrillWanted:
        // Tested before NextDrill, so a finished set fetches no further drill. The score is saved
        // only if it is a new best.
        if (m_timedSet && m_remaining <= 0) {
            // The set is over. A new best time is announced only once kept.
            ShowMessageBox(IsNewHighscore() && SaveHighscore() ? kDrillNewHighscore : kDrillSetOver);
            m_state = kDrillMessage;
        } else if (NextDrill()) {
            CloseMessageBox();
            m_messageType = kDrillNoMessage;
            m_state = kDrillSolving;
        } else if (m_messageType == kDrillWaiting) {
            m_store.FillCache();
        } else {
            // The state stays at wanted, so later ticks keep asking for a drill and close this
            // message themselves when one comes.
            ShowMessageBox(kDrillWaiting);
        }
        break;
    case kDrillSolving:
        UpdateStatus();
        if (TimeExceeded()) {
            ShowMessageBox(kDrillTimeUp);
            m_state = kDrillMessage;
        } else {
            m_store.FillCache();
        }
        break;
    case kDrillMoved: EvaluateMove(); break;
    case kDrillMessage: {
        UpdateStatus();
        uint32_t now = m_host.Now();
        // While a message is open the cache is filled at most about once a second.
        if (TicksSince(now, m_lastFillTick) > kMessageFillIntervalMs) {
            m_store.FillCache();
            m_lastFillTick = now;
        }
        break;
    }
    case kDrillChoosing: m_store.FillCache(); break;
    default: break;
    }
}

void SinglePlayerDrillSession::OnPlainMove()
{
    m_model.Reset(m_board);
    // Stops the attempt's clock at the move, so the wait until the next tick costs the player
    // nothing.
    m_moveTick = m_host.Now();
}

void SinglePlayerDrillSession::OnDrillStarted()
{
    m_moveTick = 0;
    m_startTick = m_host.Now();
    UpdateStatus();
}

void SinglePlayerDrillSession::EvaluateMove()
{
    // Booked once, here: in the moved state neither UpdateStatus nor TimeExceeded adds the running
    // attempt, so it is not counted double.
    m_elapsedSeconds += AttemptSeconds(m_moveTick);
    if (IsRightAnswer()) {
        MakePlayerMove();
        ShowMessageBox(kDrillRight);
        m_state = kDrillMessage;
        if (!m_timedSet)
            ResetTimes(); // practice shows each drill's own time
    } else {
        m_penaltySeconds += kWrongPenaltySeconds;
        ShowMessageBox(TimeExceeded() ? kDrillTimeUp : kDrillWrong);
        m_state = kDrillMessage;
    }
    UpdateStatus();
}

void SinglePlayerDrillSession::OnMessageClosed(int type)
{
    switch (type) {
    case kDrillRight: m_state = kDrillWanted; break;
    case kDrillSetOver:
    case kDrillNewHighscore:
    case kDrillTimeUp: ShowSelection(); break;
    case kDrillWaiting:
        ShowMessageBox(kDrillStillWaiting);
        m_state = kDrillMessage;
        break;
    default:
        // A wrong answer or the penalty command: the same drill again, and
        // the failed attempt's time counts once more.
        m_penaltySeconds += AttemptSeconds(m_host.Now());
        // Comes after the penalty is added, because OnDrillStarted resets m_startTick. A wrong
        // move after 7 seconds with the message closed at 9 costs 7 + 10 + 9 = 26 seconds.
        StartDrill();
        m_state = kDrillSolving;
        break;
    }
}

void SinglePlayerDrillSession::PenaltyCommand()
{
    if (m_state != kDrillSolving)
        return;
    m_elapsedSeconds += AttemptSeconds(m_host.Now());
    m_penaltySeconds += kWrongPenaltySeconds;
    // The board still takes moves while the message is shown.
    ShowMessageBox(TimeExceeded() ? kDrillTimeUp : kDrillWrong);
}

void SinglePlayerDrillSession::UpdateStatus()
{
    int t = m_elapsedSeconds + m_penaltySeconds;
    // During a wrong-answer message the clock keeps running, matching the time that closing it
    // will add.
    if (m_state == kDrillSolving || (m_state == kDrillMessage && m_messageType == kDrillWrong))
        t += AttemptSeconds(m_host.Now());
    // With a limit the clock counts down, without one (0) it counts up.
    int shown = m_timeLimit ? m_timeLimit - t : t;
    m_shownSeconds = shown;
    m_host.ShowStatus(m_drillKind, shown, kSetSize, m_remaining);
}

int SinglePlayerDrillSession::TimeExceeded()
{
    if (!m_timeLimit)
        return 0;
    int t = m_elapsedSeconds + m_penaltySeconds;
    if (m_state == kDrillSolving)
        t += AttemptSeconds(m_host.Now());
    return t > m_timeLimit;
}

int SinglePlayerDrillSession::ShowSelection()
{
    m_state = kDrillChoosing;
    return m_host.ShowSelection();
}

// Only stores the choice and clears the times; the drills start with BeginDrills.
void SinglePlayerDrillSession::Choose(int kind, int timedSet)
{
    m_drillKind = kind;
    m_timedSet = timedSet ? 1 : 0;
    m_remaining = kSetSize;
    ResetTimes();
}

void SinglePlayerDrillSession::BeginDrills()
{
    UpdateStatus();
    m_state = kDrillWanted;
}

void SinglePlayerDrillSession::StartPractice()
{
    CloseMessageForMenu();
    m_timedSet = 0;
    ResetTimes();
}

void SinglePlayerDrillSession::StartTimedSet()
{
    CloseMessageForMenu();
    m_timedSet = 1;
    m_remaining = kSetSize;
    ResetTimes();
}

void SinglePlayerDrillSession::ResetTimes()
{
    m_timeLimit = 0;
    m_lastFillTick = m_startTick = m_moveTick = 0;
    m_elapsedSeconds = m_penaltySeconds = m_shownSeconds = 0;
}

int SinglePlayerDrillSession::IsNewHighscore()
{
    int best = 0;
    char date[DrillStore::kDateBufferSize] = "";
    if (!m_store.GetHighscore(m_drillKind, kHighscoreColour, kHighscorePiece, &best, date, sizeof date))
        best = 0;
    // A stored 0 or a failed lookup means no record yet. Equalling the record is not enough: 50
    // against 50 gives 0. The time compared is the one UpdateStatus last showed.
    return best == 0 || best > m_shownSeconds;
}

int SinglePlayerDrillSession::SaveHighscore()
{
    std::string date = m_host.Today();
    return m_store.StoreHighscore(m_drillKind, kHighscoreColour, kHighscorePiece, m_shownSeconds, date.c_str());
}
