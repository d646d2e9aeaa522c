/*
 * Holds one 64-bit stream and the seed it started from, and hands out numbers by mixing the stream
 * forward. With a fixed seed DecisionSeed rewinds the stream, so what is drawn after it depends on
 * the seed alone; otherwise it mixes the stream with the clock and a decision counter.
 */
#include "engine/Random.h"

#include "engine/Clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace ostrel {

namespace {

std::uint32_t g_seed = 1;
bool g_fixed = false;
std::uint64_t g_stream = 1;    // the engine's own stream (splitmix64)
std::uint32_t g_decisions = 0; // decisions seeded since start-up

std::uint64_t Mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t Next()
{
    g_stream = Mix(g_stream);
    return static_cast<std::uint32_t>(g_stream >> 32);
}

} // namespace

void SetEngineSeed(std::uint32_t seed, bool fixed)
{
    g_seed = seed;
    g_fixed = fixed;
    g_stream = seed;
    g_decisions = 0;
}

void SeedEngineRandom()
{
    // An empty OSTREL_SEED counts as unset; text that is no number reads as 0 and still fixes the
    // seed.
    if (const char *text = std::getenv("OSTREL_SEED"); text && *text) {
        SetEngineSeed(static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)), true);
        return;
    }
    // Wall clock and the monotonic clock's nanoseconds: engines started in
    // the same second still differ.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    SetEngineSeed(static_cast<std::uint32_t>(
                      Mix(static_cast<std::uint64_t>(std::time(nullptr)) ^ static_cast<std::uint64_t>(ticks))),
                  false);
}

bool EngineSeedFixed() { return g_fixed; }
std::uint32_t EngineSeed() { return g_seed; }

std::uint32_t DecisionSeed()
{
    if (g_fixed) {
        g_stream = g_seed; // every decision repeats from the seed
        // Setting bit 0 keeps the result from being 0, so seeds 6 and 7 both give 7.
        return g_seed | 1u;
    }
    // The stream does not advance here, so the counter tells apart two decisions that read the
    // same clock value.
    ++g_decisions;
    return static_cast<std::uint32_t>(
               Mix(g_stream ^ static_cast<std::uint64_t>(NowMs()) ^ (static_cast<std::uint64_t>(g_decisions) << 40))) |
           1u;
}

int EngineRand() { return static_cast<int>(Next() >> 17); }

unsigned BookSeconds() { return g_fixed ? Next() : static_cast<unsigned>(std::time(nullptr)); }

} // namespace ostrel
