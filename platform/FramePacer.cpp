#include "platform/FramePacer.h"

#include "platform/Time.h"

#include <thread>

namespace platform {

FramePacer::FramePacer()
{
    // Whole seconds and the rest apart: the counter times a million passes
    // the 64-bit range once a machine has been up for a few hours.
    clock_ = [] {
        const int64_t counter = PerformanceCounter(), frequency = PerformanceFrequency();
        return counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
    };
    sleeper_ = [](int64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); };
}

void FramePacer::Start(Mode mode, int refreshHz)
{
    mode_ = mode;
    period_ = 1000000 / (refreshHz > 0 ? refreshHz : 60);
    due_ = 0;
    windowFrames_ = -1;
}

void FramePacer::BeforePresent()
{
    if (mode_ != Mode::Sleep)
        return;
    int64_t now = clock_();
    if (due_ == 0 || now > due_ + period_) {
        due_ = now; // the first frame, or one late by more than a period
    } else if (now < due_) {
        sleeper_(due_ - now);
    }
    due_ += period_;
}

bool FramePacer::AfterPresent()
{
    if (mode_ != Mode::Driver)
        return false;
    int64_t now = clock_();
    if (windowFrames_ < 0) {
        windowStart_ = now;
        windowFrames_ = 0;
        return false;
    }
    if (++windowFrames_ < kJudgedFrames)
        return false;
    int64_t average = (now - windowStart_) / windowFrames_;
    windowStart_ = now;
    windowFrames_ = 0;
    if (average >= static_cast<int64_t>(period_ * kTooFast))
        return false;
    // The driver accepted the swap interval but does not wait for the
    // display: wait here from now on.
    mode_ = Mode::Sleep;
    due_ = 0;
    return true;
}

} // namespace platform
