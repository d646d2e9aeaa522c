#include "common/Handshake.h"

#include <atomic>
#include <chrono>
#include <random>

namespace vc {

namespace {

// A 32-bit finaliser (the one MurmurHash3 uses): every input bit reaches
// every output bit, so neighbouring challenges have unrelated answers.
std::uint32_t Mix(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}

} // namespace

std::uint32_t DrawHandshakeChallenge()
{
    static std::atomic<std::uint32_t> counter{0};
    std::random_device device;
    std::uint64_t now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint32_t seed =
        device() ^ Mix(static_cast<std::uint32_t>(now) ^ static_cast<std::uint32_t>(now >> 32)) ^ Mix(++counter);
    std::uint32_t value = Mix(seed) % kHandshakeChallengeMax; // 0 .. 2^31-2
    return value + kHandshakeChallengeMin;
}

std::uint32_t HandshakeAnswer(std::uint32_t challenge) { return Mix(challenge ^ 0x51A7C0DEu) ^ 0x0B57E1u; }

bool HandshakeMatches(std::uint32_t challenge, std::uint32_t answer)
{
    return challenge >= kHandshakeChallengeMin && challenge <= kHandshakeChallengeMax &&
           HandshakeAnswer(challenge) == answer;
}

} // namespace vc
