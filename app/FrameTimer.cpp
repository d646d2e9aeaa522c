/*
 * Turns raw clock readings into seconds. The constructor decides once whether the high-resolution
 * counter is usable, and Now, GetElapsedCount and CountToSeconds branch on that flag, so a count
 * and its conversion share one unit. Tick measures from the last Tick or Reset, while the
 * millisecond methods keep a start mark of their own that Reset leaves alone.
 */
#include "app/FrameTimer.h"

#include "platform/Time.h"

namespace {

// count * 1,000,000 / frequency truncated to whole microseconds, without
// overflowing for any count a 64-bit counter can hold.
int64_t ToMicroseconds(int64_t count, int64_t frequency)
{
    __int128 us = static_cast<__int128>(count) * 1000000 / frequency;
    return static_cast<int64_t>(us);
}

} // namespace

CFrameTimer::Clock CFrameTimer::SystemClock()
{
    return Clock{&platform::TickCount, &platform::PerformanceCounter, &platform::PerformanceFrequency};
}

CFrameTimer::CFrameTimer(Clock clock) : m_clock(clock)
{
    m_msStart = m_clock.tickCount();
    m_frequency = m_clock.frequency ? m_clock.frequency() : 0;
    m_hasCounter = m_frequency > 0 && m_clock.counter;
    if (m_hasCounter)
        m_counterStart = m_clock.counter();
    else
        m_fallbackStart = m_msStart;
    m_lastTime = Now();
    m_frameDelta = kInitialFrameDelta;
}

void CFrameTimer::Reset()
{
    if (m_hasCounter)
        m_counterStart = m_clock.counter();
    else
        m_fallbackStart = m_clock.tickCount();
    m_lastTime = Now();
    m_frameDelta = kInitialFrameDelta;
}

double CFrameTimer::Now() const
{
    if (m_hasCounter)
        return double(ToMicroseconds(m_clock.counter() - m_counterStart, m_frequency)) * 0.000001;
    // Unsigned 32-bit subtraction survives a wrap of the tick count: start 0xFFFFFFF0 and now 0x10
    // give 32 ms, so 0.032 s.
    return double(uint32_t(m_clock.tickCount() - m_fallbackStart)) * 0.001;
}

void CFrameTimer::Tick()
{
    double t = Now();
    m_frameDelta = float(t - m_lastTime);
    // The unclamped time is stored, so what the clamp cuts off is dropped: after a 3 s pause this
    // delta is 0.1 and the next starts fresh.
    m_lastTime = t;
    if (m_frameDelta > kMaxFrameDelta)
        m_frameDelta = kMaxFrameDelta;
}

int64_t CFrameTimer::GetElapsedCount() const
{
    if (m_hasCounter)
        return m_clock.counter() - m_counterStart;
    return int64_t(uint32_t(m_clock.tickCount() - m_fallbackStart));
}

double CFrameTimer::CountToSeconds(int64_t count) const
{
    if (m_hasCounter)
        return double(ToMicroseconds(count, m_frequency)) * 0.000001;
    return double(count) * 0.001;
}

void CFrameTimer::RestartMs() { m_msStart = m_clock.tickCount(); }

uint32_t CFrameTimer::GetElapsedMs() const { return m_clock.tickCount() - m_msStart; }

double CFrameTimer::GetElapsedMsSeconds() const
{
    return double(int64_t(m_clock.tickCount()) - int64_t(m_msStart)) * 0.001;
}
