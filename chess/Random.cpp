/*
 * Draws from the C library's rand, whose state belongs to the whole process, so seeding one object
 * also restarts the sequence for the others.
 */
#include "chess/Random.h"

#include <cstdlib>
#include <ctime>

void RandomClass::Seed(int seed)
{
    std::srand(static_cast<unsigned>(seed));
    seeded_ = 1;
}

int RandomClass::Random(int n)
{
    if (!seeded_)
        SeedFromTime();
    if (n < 1)
        return 0;
    return std::rand() % n;
}

void RandomClass::SeedFromTime() { Seed(static_cast<int>(std::time(nullptr))); }
