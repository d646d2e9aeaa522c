#pragma once

// Frame pacing.
//
// Direct3D's default presentation waits for the display's refresh, so a
// game that renders one frame per idle pass shows at most one frame per
// refresh and leaves the processor alone in between. FramePacer gives our
// GL presentation the same pace:
//
//  - Driver: the driver's swap interval of 1 does the waiting. The pacer
//    keeps an eye on it: a driver that accepts the interval but does not
//    wait (frames come much faster than the refresh) is noticed within a
//    few dozen frames and the pacer takes over (Sleep);
//  - Sleep: the pacer waits until the frame's due time on a grid of refresh
//    periods; a frame that is late by more than a period starts a new grid
//    instead of rushing to catch up;
//  - Off: frames go out as fast as they are made (benchmarks).
//
// The clock and the sleep can be replaced for tests.

#include <cstdint>
#include <functional>

namespace platform {

class FramePacer {
public:
    enum class Mode { Off, Driver, Sleep };

    using Clock = std::function<int64_t()>;       // microseconds, monotonic
    using Sleeper = std::function<void(int64_t)>; // microseconds

    FramePacer();

    // A refresh rate of 0 (unknown, as on a virtual X server) counts as 60.
    void Start(Mode mode, int refreshHz);
    // Right before the frame is handed to the display: in Sleep mode waits
    // until it is due.
    void BeforePresent();
    // Right after: in Driver mode checks that the driver waited. True when
    // the pacer has just taken the waiting over (the caller then turns the
    // driver's swap interval off).
    bool AfterPresent();

    Mode CurrentMode() const { return mode_; }
    int64_t PeriodMicroseconds() const { return period_; }

    void SetClock(Clock clock, Sleeper sleeper)
    {
        clock_ = std::move(clock);
        sleeper_ = std::move(sleeper);
    }

    // Frames looked at before the driver's waiting is judged, and the share
    // of a refresh period below which frames count as not waited for.
    static constexpr int kJudgedFrames = 30;
    static constexpr double kTooFast = 0.6;

private:
    Mode mode_ = Mode::Off;
    int64_t period_ = 16667;
    int64_t due_ = 0;
    int64_t windowStart_ = 0;
    int windowFrames_ = -1; // -1: no frame seen yet
    Clock clock_;
    Sleeper sleeper_;
};

} // namespace platform
