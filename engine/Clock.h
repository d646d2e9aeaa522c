#pragma once

// Milliseconds of the monotonic clock, for the engine's time keeping.

#include <chrono>
#include <cstdint>

namespace ostrel {

inline std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace ostrel
