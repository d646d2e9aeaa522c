#pragma once

// The random source of one drill generator. Each object keeps its own
// state, so two generators never disturb each other and a run seeded with
// the same number makes the same positions on every machine.

#include "chess/Random.h"

#include <cstdint>

class DrillRandomClass : public RandomClass {
public:
    void Seed(int seed) override;
    int Random(int n) override;
    void SeedFromTime() override;

private:
    uint64_t state_ = 0;
};
