#pragma once

// The frame timer: seconds since a start from the high-resolution counter,
// the time between frames (clamped to 0.1 s, so a pause never makes
// animations jump), and a millisecond stopwatch from the tick count.
// The application object owns the one the program uses.

#include <cstdint>

class CFrameTimer {
public:
    // Where the timer reads its time. The default reads platform/Time.h; a
    // test passes its own. A frequency of 0 means there is no counter and
    // the tick count serves as the high-resolution clock.
    struct Clock {
        uint32_t (*tickCount)();
        int64_t (*counter)();
        int64_t (*frequency)();
    };
    static Clock SystemClock();

    explicit CFrameTimer(Clock clock = SystemClock());

    void Reset();
    // Seconds since the start (whole microseconds with a counter).
    double Now() const;
    // frame delta := seconds since the last Tick, at most 0.1.
    void Tick();
    float GetFrameDelta() const { return m_frameDelta; }
    double GetLastTime() const { return m_lastTime; }

    int64_t GetElapsedCount() const;
    double CountToSeconds(int64_t count) const;

    void RestartMs();
    uint32_t GetElapsedMs() const;
    double GetElapsedMsSeconds() const;

    static constexpr float kMaxFrameDelta = 0.1f;
    static constexpr float kInitialFrameDelta = 0.01f;

private:
    Clock m_clock;
    uint32_t m_msStart = 0;
    bool m_hasCounter = false;
    uint32_t m_fallbackStart = 0;
    int64_t m_counterStart = 0;
    int64_t m_frequency = 0;
    double m_lastTime = 0;
    float m_frameDelta = kInitialFrameDelta;
};
