#pragma once

// CRC-32 as used by ZIP (ISO-HDLC: reflected polynomial 0xEDB88320, initial
// value and final XOR 0xFFFFFFFF). The text "123456789" gives 0xCBF43926.
// Every entry read from a resource archive is checked with it.

#include <cstddef>
#include <cstdint>

class CCrc32 {
public:
    CCrc32();

    uint32_t Compute(const void *data, size_t length) const;

private:
    const uint32_t *m_table;
};
