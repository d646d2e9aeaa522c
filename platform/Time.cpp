/*
 * Reads the monotonic clock, as milliseconds cut to 32 bits or as full nanoseconds.
 */
#include "platform/Time.h"

#include <time.h>

namespace platform {

uint32_t TickCount()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    uint32_t tick = static_cast<uint32_t>(ms);
    // At 4294967296 ms the cast gives 0, so 1 is returned instead.
    return tick ? tick : 1;
}

int64_t PerformanceCounter()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t PerformanceFrequency() { return 1000000000; }

} // namespace platform
