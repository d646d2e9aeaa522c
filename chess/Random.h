#pragma once

// A seedable random-number source. It seeds itself from the time of day on
// first use when nobody seeded it; derived classes may supply another source.

class RandomClass {
public:
    RandomClass() = default;
    virtual void Seed(int seed);
    // A number in 0 .. n - 1; 0 when n < 1.
    virtual int Random(int n);
    virtual void SeedFromTime();
    virtual ~RandomClass() = default;

protected:
    int seeded_ = 0;
};
