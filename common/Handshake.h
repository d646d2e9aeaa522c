#pragma once

// The personality handshake between the game and its engine.
//
// When the game says "protover", the engine draws a challenge and reports
// it; the game answers with HandshakeAnswer(challenge) as the first field of
// the personality line, and the engine accepts the personality only while
// the answer matches the challenge it drew last. Both programs compile this
// one file, so the rule cannot drift between them.

#include <cstdint>

namespace vc {

// Smallest and largest challenge: always positive as a signed 32-bit number,
// so it prints the same in either reading.
inline constexpr std::uint32_t kHandshakeChallengeMin = 1;
inline constexpr std::uint32_t kHandshakeChallengeMax = 0x7FFFFFFF;

// A fresh challenge in 1..2^31-1; differs between runs and between calls.
std::uint32_t DrawHandshakeChallenge();

// The answer the game sends for `challenge` (full unsigned 32 bits).
std::uint32_t HandshakeAnswer(std::uint32_t challenge);

// True when `answer` is the answer to `challenge`. Challenge 0 is never
// drawn and never matches, so an engine that has not drawn one yet refuses
// every personality.
bool HandshakeMatches(std::uint32_t challenge, std::uint32_t answer);

} // namespace vc
