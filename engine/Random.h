#pragma once

// The engine's randomness: the random additions to the root keys and the
// root moves' scores of a decision, whether the book is asked at a given
// strength, and which of its moves is picked.
//
// It is seeded from the clock at start-up, so two games differ even at a
// fixed depth. A fixed seed makes runs repeat: "OSTREL_SEED=<number>" in the
// environment (tests, the reproduction of a game) and the bench. With a
// fixed seed every decision starts from that seed, so the same position
// searched the same way gives the same result however many searches came
// before it.

#include <cstdint>

namespace ostrel {

// Seeds from OSTREL_SEED when it is set, otherwise from the clock. Called
// once at start-up.
void SeedEngineRandom();
// A fixed seed from now on (`fixed` false goes back to the clock).
void SetEngineSeed(std::uint32_t seed, bool fixed);
bool EngineSeedFixed();
std::uint32_t EngineSeed();

// The seed of a new decision's generator (never 0).
std::uint32_t DecisionSeed();
// 0..32767 from the engine's own stream.
int EngineRand();
// The book's clock in seconds: the time of day, or with a fixed seed a
// number drawn from the stream.
unsigned BookSeconds();

} // namespace ostrel
