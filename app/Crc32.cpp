#include "app/Crc32.h"

#include <array>

namespace {

uint32_t Reflect(uint32_t value, int bits)
{
    uint32_t out = 0;
    for (int i = 0; i < bits; ++i)
        if (value & (1u << i))
            out |= 1u << (bits - 1 - i);
    return out;
}

// Built the textbook way: each byte value, bit-reversed into the top byte, is
// divided by the polynomial MSB-first, and the remainder is reversed back.
// The result is the usual reflected table. It is built once and shared.
const std::array<uint32_t, 256> &Table()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = Reflect(i, 8) << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
            t[i] = Reflect(r, 32);
        }
        return t;
    }();
    return table;
}

} // namespace

CCrc32::CCrc32() : m_table(Table().data()) {}

uint32_t CCrc32::Compute(const void *data, size_t length) const
{
    const auto *p = static_cast<const uint8_t *>(data);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ m_table[(crc ^ p[i]) & 0xFF];
    return ~crc;
}
