#pragma once

// A Deflate (RFC 1951) decoder for the compressed entries of the resource
// archives. An entry is inflated whole into a buffer of its known size; the
// buffer itself is the history for back references, so there is no sliding
// window and no streaming.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CInflater {
public:
    // Inflates `length` bytes of raw Deflate data into a new buffer of
    // `size` + 1 bytes whose last byte is NUL. Null when the data asks for a
    // reserved block type, needs more input than there is, or produces more
    // than `size` bytes. A broken code table or an impossible back reference
    // stops decoding early and returns what was produced so far (the rest is
    // zero), so the caller's CRC check rejects it. `produced`, when given,
    // receives the number of bytes actually decoded.
    std::unique_ptr<char[]> Inflate(const void *data, size_t length, size_t size, size_t *produced = nullptr);

private:
    // One decoding-table entry. op: 16 literal, 15 end of block, 99 invalid
    // code, 0-13 extra bits of a length or distance, 17 and above a sub-table
    // indexed by (op - 16) further bits starting at `value`.
    struct Entry {
        uint8_t op = 99;
        uint8_t bits = 0;
        uint32_t value = 0;
    };
    using Table = std::vector<Entry>;

    enum class Status { Ok, Stop, Fail };
    enum class Alphabet { LengthCodes, Literals, Distances };

    static bool BuildTable(const uint8_t *lengths, int count, int rootBits, Alphabet alphabet, Table &table);

    bool Need(int bits);
    uint32_t Peek(int bits) const { return uint32_t(m_bitBuffer & ((uint64_t(1) << bits) - 1)); }
    void Drop(int bits)
    {
        m_bitBuffer >>= bits;
        m_bitCount -= bits;
    }
    bool Take(int bits, uint32_t &value);
    Status Decode(const Table &table, int rootBits, const Entry *&entry);

    Status StoredBlock();
    Status FixedBlock();
    Status DynamicBlock();
    Status CodesBlock(const Table &literals, int literalBits, const Table &distances, int distanceBits);

    const uint8_t *m_in = nullptr;
    size_t m_inLeft = 0;
    int m_overReads = 0; // zero bytes served past the end of the input
    uint64_t m_bitBuffer = 0;
    int m_bitCount = 0;
    uint8_t *m_out = nullptr;
    size_t m_pos = 0;
    size_t m_size = 0;
};
