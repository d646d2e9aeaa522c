#include "coaching/DrillRandom.h"

#include <chrono>

void DrillRandomClass::Seed(int seed)
{
    state_ = static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
    seeded_ = 1;
}

int DrillRandomClass::Random(int n)
{
    if (!seeded_)
        SeedFromTime();
    if (n < 1)
        return 0;
    // splitmix64: one multiply-xorshift step per number, good enough for
    // drawing squares and kinds, and the same everywhere.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<int>(z % static_cast<uint64_t>(n));
}

void DrillRandomClass::SeedFromTime()
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    Seed(static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}
