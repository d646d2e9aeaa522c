/*
 * Collects pairs in two parallel arrays in which only the first count entries are valid; clearing
 * resets the count and leaves the old entries behind it.
 */
#pragma once

// Up to sixteen (kind, square) pairs: the attackers of a square.

class PieceOnSquareListClass {
public:
    static constexpr int kCapacity = 16;

    void Clear() { count = 0; }
    int Add(unsigned char kind, unsigned char square)
    {
        // A seventeenth pair is dropped, and the returned count stays 16.
        if (count < kCapacity) {
            kinds[count] = kind;
            squares[count] = square;
            ++count;
        }
        return count;
    }
    bool Contains(unsigned char square) const
    {
        for (int i = 0; i < count; ++i)
            if (squares[i] == square)
                return true;
        return false;
    }

    int count = 0;
    unsigned char kinds[kCapacity] = {};
    unsigned char squares[kCapacity] = {};
};
