/*
 * Keeps the time of a game by storing tick values and working out elapsed time only when asked.
 * OnTheMove books time to the side that moved and starts the other side's clock; Pause,
 * ChargeTimeOnTheMove and ResumeTimeOnTheMove adjust the move in progress. The time left and
 * display queries build on GetTimeUsed, which adds the running move to the booked total.
 */
#include "chess/GameTimer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

uint32_t SteadyTick()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CGameTimer::TickSource g_tickSource = SteadyTick;

// Milliseconds from one tick to a later one, correct across the 32-bit wrap.
int TicksBetween(int earlier, int later)
{
    // Unsigned subtraction wraps by definition where a signed one would overflow: from 2147483640
    // to -2147483640 gives 16.
    return static_cast<int>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

} // namespace

void CGameTimer::SetTickSource(TickSource source) { g_tickSource = source ? source : SteadyTick; }

int CGameTimer::Now()
{
    uint32_t tick = g_tickSource();
    return static_cast<int>(tick == 0 ? 1u : tick);
}

void CGameTimer::Reset()
{
    whiteKind_ = whiteBase_ = whiteThird_ = 0;
    blackKind_ = blackBase_ = blackThird_ = 0;
    whiteTurn_ = 0;
    moveStart_ = 0;
    whiteUsed_ = blackUsed_ = 0;
    pauseStart_ = 0;
    pauseTotal_ = 0;
}

// The third value depends on the kind: a move count for TimeMovesInMinutes, an increment in
// milliseconds for TimeFischer, otherwise 0. Ninety minutes for 40 moves stores 5400000 and 40.
void CGameTimer::SetTimeControl(ETimeType kind, int isWhite, int first, int second)
{
    int base = 0, third = 0;
    switch (kind) {
    case TimeMovesInMinutes:
        base = first * 60000;
        third = second;
        break;
    case TimeMinutesPerGame: base = first * 60000; break;
    case TimeFischer:
        base = first * 60000;
        third = second * 1000;
        break;
    case TimeHourglass:
    case TimeSecondsPerMove: base = first * 1000; break;
    default: break;
    }
    (isWhite ? whiteKind_ : blackKind_) = kind;
    (isWhite ? whiteBase_ : blackBase_) = base;
    (isWhite ? whiteThird_ : blackThird_) = third;
}

void CGameTimer::OnTheMove(int isWhiteToMove, unsigned long ms)
{
    Pause(0);
    // The argument names the side to move next, so the time belongs to the other side:
    // OnTheMove(0, 5000) charges white five seconds.
    AddTime(!isWhiteToMove, static_cast<int>(ms));
    whiteTurn_ = isWhiteToMove ? 1 : 0;
    moveStart_ = Now();
    pauseStart_ = 0;
    pauseTotal_ = 0;
}

// Returns the start tick when a pause begins and its length when it ends. Asking for the state
// already in force changes nothing and returns the argument; with no move timed the result is 0.
int CGameTimer::Pause(int on)
{
    if (moveStart_ == 0)
        return 0;
    if ((on != 0) == (pauseStart_ != 0))
        return on;
    if (on) {
        pauseStart_ = Now();
        return pauseStart_;
    }
    int paused = TicksBetween(pauseStart_, Now());
    pauseTotal_ += paused;
    pauseStart_ = 0;
    return paused;
}

void CGameTimer::ClearTimeOnTheMove()
{
    moveStart_ = 0;
    pauseTotal_ = 0;
}

void CGameTimer::ChargeTimeOnTheMove()
{
    if (moveStart_ == 0)
        return;
    const bool stood = pauseStart_ != 0;
    // Charge before restarting, since GetTimeOnTheMove reads the start and pause fields reset
    // below.
    AddTime(whiteTurn_, GetTimeOnTheMove());
    moveStart_ = Now();
    pauseStart_ = stood ? moveStart_ : 0;
    pauseTotal_ = 0;
}

void CGameTimer::ResumeTimeOnTheMove(int isWhite, int ms)
{
    whiteTurn_ = isWhite ? 1 : 0;
    moveStart_ = Now();
    // Start and pause share one tick, so elapsed is 0; with ms 3000 the reading is 0 - (-3000) =
    // 3000.
    pauseStart_ = moveStart_;
    // The time spent before now counts as time the move has taken: a pause
    // total below zero.
    pauseTotal_ = ms > 0 ? -ms : 0;
}

int CGameTimer::GetTimeOnTheMove() const
{
    if (moveStart_ == 0)
        return 0;
    // During a pause the reading freezes at the pause start. Start 1000, now 4000 and 500 already
    // paused give 2500.
    int end = pauseStart_ ? pauseStart_ : Now();
    return TicksBetween(moveStart_, end) - pauseTotal_;
}

int CGameTimer::GetTimeUsed(int isWhite) const
{
    int used = isWhite ? whiteUsed_ : blackUsed_;
    if ((isWhite != 0) == (whiteTurn_ != 0) && moveStart_ != 0)
        used += GetTimeOnTheMove();
    return used;
}

int CGameTimer::GetTimeLeft(int isWhite, int movesMade) const
{
    int base = isWhite ? whiteBase_ : blackBase_;
    int third = isWhite ? whiteThird_ : blackThird_;
    switch (Kind(isWhite)) {
    case TimeMovesInMinutes:
        if (third == 0)
            return 0;
        // Each completed period grants another: with 40 moves per period, move 40 gives 40 / 40 +
        // 1 = 2 periods.
        return base * (movesMade / third + 1) - GetTimeUsed(isWhite);
    case TimeMinutesPerGame: return base - GetTimeUsed(isWhite);
    case TimeFischer: return base + movesMade * third - GetTimeUsed(isWhite);
    case TimeHourglass: return base + GetTimeUsed(!isWhite) - GetTimeUsed(isWhite);
    case TimeSecondsPerMove:
        if ((isWhite != 0) != (whiteTurn_ != 0) || moveStart_ == 0)
            return base;
        return base - GetTimeOnTheMove();
    default: return 0;
    }
}

int CGameTimer::GetDisplayTime(int isWhite, int movesMade) const
{
    int kind = Kind(isWhite);
    // Relies on the enumerators 1 to 4 being consecutive; the other kinds show time used, counting
    // up.
    if (kind >= TimeMovesInMinutes && kind <= TimeHourglass)
        return GetTimeLeft(isWhite, movesMade);
    return GetTimeUsed(isWhite);
}

char const *CGameTimer::GetTimeString(int seconds)
{
    static char text[32];
    // Widened so that negating INT_MIN cannot overflow. 75 gives 1:15 and 3725 gives 1:02:05.
    long long value = seconds;
    char const *sign = value < 0 ? "-" : "";
    if (value < 0)
        value = -value;
    long long hours = value / 3600, minutes = value / 60 % 60, secs = value % 60;
    if (hours == 0)
        std::snprintf(text, sizeof text, "%s%lld:%02lld", sign, value / 60, secs);
    else
        std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", sign, hours, minutes, secs);
    return text;
}
