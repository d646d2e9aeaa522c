/*
 * Decodes raw Deflate data into one zeroed buffer of the expected size. Inflate resets the bit
 * reader, then reads block headers and hands each block to the stored, fixed or dynamic decoder;
 * the two Huffman kinds build their tables and meet in CodesBlock. Input passes through Need, Peek
 * and Drop on a shared bit buffer, lowest bit first, and output advances m_pos, which never passes
 * m_size. Fail discards the output, while Stop ends decoding and keeps what was written.
 */
#include "app/Inflater.h"

#include <cstring>
#include <new>

namespace {

// Base values and extra-bit counts of the length codes 257-285 and the
// distance codes 0-29.
const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Order in which the code-length code lengths are sent.
const uint8_t kLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr int kMaxBits = 15;
constexpr int kMaxOverReads = 2;

// Huffman codes arrive first bit first, but Peek puts the first bit lowest, so table indexes need
// the code mirrored. The 3-bit code 110 becomes 011.
uint32_t Reverse(uint32_t code, int length)
{
    uint32_t out = 0;
    for (int i = 0; i < length; ++i) {
        out = (out << 1) | (code & 1);
        code >>= 1;
    }
    return out;
}

} // namespace

// Canonical Huffman construction into a first-level table of 2^rootBits
// entries plus sub-tables for the longer codes. An over-subscribed set of
// lengths fails; an incomplete one leaves its unused entries invalid (99).
bool CInflater::BuildTable(const uint8_t *lengths, int count, int rootBits, Alphabet alphabet, Table &table)
{
    int lengthCount[kMaxBits + 1] = {};
    for (int s = 0; s < count; ++s)
        ++lengthCount[lengths[s]];
    // Length 0 marks an unused symbol; counting those here would shift the first code of each
    // length below.
    lengthCount[0] = 0;
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
        // The number of codes still free at this length. Three codes of length 1 give 2 - 3 = -1,
        // so the set is over-subscribed.
        left = (left << 1) - lengthCount[len];
        if (left < 0)
            return false;
    }
    uint32_t nextCode[kMaxBits + 2] = {};
    uint32_t code = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
        // First code of each length. Lengths 2, 1, 3, 3 give first codes 0, 10 and 110 in binary
        // for lengths 1, 2 and 3.
        code = (code + lengthCount[len - 1]) << 1;
        nextCode[len] = code;
    }

    const size_t rootSize = size_t(1) << rootBits;
    const uint32_t rootMask = uint32_t(rootSize - 1);
    std::vector<uint32_t> reversed(count, 0);
    std::vector<int> subBits(rootSize, 0);
    for (int s = 0; s < count; ++s) {
        int len = lengths[s];
        if (!len)
            continue;
        reversed[s] = Reverse(nextCode[len]++, len);
        if (len > rootBits) {
            // Long codes that share their first rootBits bits share a sub-table, which is sized
            // for the longest of them.
            int &bits = subBits[reversed[s] & rootMask];
            if (len - rootBits > bits)
                bits = len - rootBits;
        }
    }

    table.assign(rootSize, Entry{});
    for (size_t r = 0; r < rootSize; ++r) {
        if (!subBits[r])
            continue;
        table[r].op = uint8_t(16 + subBits[r]);
        table[r].bits = uint8_t(rootBits);
        // The link is an index, not a pointer, because the resize that follows may move the table.
        table[r].value = uint32_t(table.size());
        table.resize(table.size() + (size_t(1) << subBits[r]));
    }

    for (int s = 0; s < count; ++s) {
        int len = lengths[s];
        if (!len)
            continue;
        // A new entry starts as invalid (99), so literal symbols 286 and 287 and distance symbols
        // from 30 up stay invalid although they take up codes.
        Entry e;
        switch (alphabet) {
        case Alphabet::LengthCodes:
            e.op = 16;
            e.value = uint32_t(s);
            break;
        case Alphabet::Literals:
            if (s < 256) {
                e.op = 16;
                e.value = uint32_t(s);
            } else if (s == 256) {
                e.op = 15;
            } else if (s < 286) {
                e.op = kLengthExtra[s - 257];
                e.value = kLengthBase[s - 257];
            }
            break;
        case Alphabet::Distances:
            if (s < 30) {
                e.op = kDistanceExtra[s];
                e.value = kDistanceBase[s];
            }
            break;
        }
        uint32_t rev = reversed[s];
        if (len <= rootBits) {
            e.bits = uint8_t(len);
            // The bits above a short code can hold anything, so its entry is repeated for each
            // combination. A 7-bit code in a 9-bit root steps by 128 and fills 4 entries.
            for (size_t i = rev; i < rootSize; i += size_t(1) << len)
                table[i] = e;
        } else {
            const Entry &link = table[rev & rootMask];
            int sub = link.op - 16;
            e.bits = uint8_t(len - rootBits);
            for (size_t i = rev >> rootBits; i < (size_t(1) << sub); i += size_t(1) << e.bits)
                table[link.value + i] = e;
        }
    }
    return true;
}

// Fills the bit buffer one byte at a time. The last code of a stream may be
// looked up with more bits than remain, so two bytes past the end are served
// as zeros; a third means the data is truncated.
bool CInflater::Need(int bits)
{
    while (m_bitCount < bits) {
        uint64_t byte = 0;
        if (m_inLeft) {
            byte = *m_in++;
            --m_inLeft;
        } else if (m_overReads < kMaxOverReads) {
            ++m_overReads;
        } else {
            return false;
        }
        m_bitBuffer |= byte << m_bitCount;
        m_bitCount += 8;
    }
    return true;
}

// Asking for 0 bits succeeds with value 0 and reads nothing, so length and distance codes without
// extra bits need no special case. On failure `value` is left untouched.
bool CInflater::Take(int bits, uint32_t &value)
{
    if (!Need(bits))
        return false;
    value = Peek(bits);
    Drop(bits);
    return true;
}

CInflater::Status CInflater::Decode(const Table &table, int rootBits, const Entry *&entry)
{
    if (!Need(rootBits))
        return Status::Fail;
    entry = &table[Peek(rootBits)];
    if (entry->op > 16 && entry->op != 99) {
        int sub = entry->op - 16;
        uint32_t base = entry->value;
        // The root bits are used up before the second lookup, so the bits field of a sub-table
        // entry counts just the part of the code beyond them.
        Drop(rootBits);
        if (!Need(sub))
            return Status::Fail;
        entry = &table[base + Peek(sub)];
    }
    if (entry->op == 99)
        return Status::Stop;
    Drop(entry->bits);
    return Status::Ok;
}

CInflater::Status CInflater::StoredBlock()
{
    // Stored data starts on a byte boundary. The buffer is filled in whole bytes, so the remainder
    // modulo 8 is the unread part of the current byte: with 13 bits held, 5 are dropped.
    Drop(m_bitCount & 7);
    uint32_t length = 0, complement = 0;
    if (!Take(16, length) || !Take(16, complement))
        return Status::Fail;
    // The complement is not checked: a damaged length shows up as a CRC
    // mismatch. What matters is that the copy stays inside both buffers.
    if (m_bitCount / 8 < m_overReads)
        return Status::Fail;
    size_t buffered = size_t(m_bitCount / 8 - m_overReads); // real bytes already in the bit buffer
    if (length > buffered + m_inLeft)
        return Status::Fail;
    // Written as a subtraction because m_pos + length could wrap, while m_pos is never above
    // m_size.
    if (length > m_size - m_pos)
        return Status::Fail;
    while (length && m_bitCount >= 8) {
        m_out[m_pos++] = uint8_t(Peek(8));
        Drop(8);
        --length;
    }
    if (length)
        std::memcpy(m_out + m_pos, m_in, length);
    m_pos += length;
    m_in += length;
    m_inLeft -= length;
    return Status::Ok;
}

CInflater::Status CInflater::CodesBlock(const Table &literals, int literalBits, const Table &distances,
                                        int distanceBits)
{
    // Each round decodes a literal, the end of the block, or a length followed by a distance.
    // Length symbol 266 has base 13 and one extra bit, so it means 13 or 14; distance symbol 4 has
    // base 5 and one extra bit, so 5 or 6.
    for (;;) {
        const Entry *e = nullptr;
        Status st = Decode(literals, literalBits, e);
        if (st != Status::Ok)
            return st;
        if (e->op == 16) {
            if (m_pos >= m_size)
                return Status::Fail;
            m_out[m_pos++] = uint8_t(e->value);
            continue;
        }
        if (e->op == 15)
            return Status::Ok;
        uint32_t extra = 0;
        if (!Take(e->op, extra))
            return Status::Fail;
        size_t length = e->value + extra;

        st = Decode(distances, distanceBits, e);
        if (st != Status::Ok)
            return st;
        if (e->op > 13)
            return Status::Stop; // a literal where a distance belongs
        if (!Take(e->op, extra))
            return Status::Fail;
        size_t distance = e->value + extra;
        if (distance > m_pos)
            return Status::Stop; // reaches before the start of the output
        if (length > m_size - m_pos)
            return Status::Fail;
        const uint8_t *from = m_out + m_pos - distance;
        // With distance 1 and length 5 each step reads the byte just written, repeating the last
        // byte five times; memcpy would not allow the overlap.
        for (size_t i = 0; i < length; ++i)
            m_out[m_pos + i] = from[i]; // may overlap: byte by byte on purpose
        m_pos += length;
    }
}

CInflater::Status CInflater::FixedBlock()
{
    // Built on first use and then only read, so all decoders share it. The 30 distance codes of 5
    // bits leave two of the 32 table entries invalid, which makes Decode return Stop.
    static const struct Fixed {
        Table literals, distances;
        Fixed()
        {
            uint8_t lengths[288];
            for (int i = 0; i < 288; ++i)
                lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
            BuildTable(lengths, 288, 7, Alphabet::Literals, literals);
            uint8_t d[30];
            std::memset(d, 5, sizeof d);
            BuildTable(d, 30, 5, Alphabet::Distances, distances);
        }
    } fixed;
    return CodesBlock(fixed.literals, 7, fixed.distances, 5);
}

// The block carries its own tables, themselves compressed: first the lengths of a small code, then
// with that code the literal and distance lengths, and from those the two tables for CodesBlock.
CInflater::Status CInflater::DynamicBlock()
{
    uint32_t hlit = 0, hdist = 0, hclen = 0;
    if (!Take(5, hlit) || !Take(5, hdist) || !Take(4, hclen))
        return Status::Fail;
    hlit += 257;
    hdist += 1;
    hclen += 4;

    uint8_t codeLengths[19] = {};
    for (uint32_t i = 0; i < hclen; ++i) {
        uint32_t v = 0;
        if (!Take(3, v))
            return Status::Fail;
        codeLengths[kLengthOrder[i]] = uint8_t(v);
    }
    Table lengthTable;
    if (!BuildTable(codeLengths, 19, 7, Alphabet::LengthCodes, lengthTable))
        return Status::Stop;

    // Room for the largest counts the header can express: 31 + 257 = 288 literal lengths and 31 +
    // 1 = 32 distance lengths.
    uint8_t lengths[288 + 32] = {};
    const uint32_t total = hlit + hdist;
    uint32_t n = 0;
    // Both sets are read as one sequence, because a repeat may start in the literal lengths and
    // run on into the distance lengths.
    while (n < total) {
        const Entry *e = nullptr;
        Status st = Decode(lengthTable, 7, e);
        if (st != Status::Ok)
            return st;
        uint32_t sym = e->value;
        if (sym < 16) {
            lengths[n++] = uint8_t(sym);
            continue;
        }
        uint32_t repeat = 0;
        uint8_t value = 0;
        // Symbol 16 repeats the previous length 3 to 6 times, so it cannot come first. Symbol 17
        // writes 3 to 10 zeros and symbol 18 writes 11 to 138.
        if (sym == 16) {
            if (n == 0)
                return Status::Stop;
            value = lengths[n - 1];
            if (!Take(2, repeat))
                return Status::Fail;
            repeat += 3;
        } else if (sym == 17) {
            if (!Take(3, repeat))
                return Status::Fail;
            repeat += 3;
        } else {
            if (!Take(7, repeat))
                return Status::Fail;
            repeat += 11;
        }
        if (n + repeat > total)
            return Status::Stop;
        while (repeat--)
            lengths[n++] = value;
    }

    Table literals, distances;
    if (!BuildTable(lengths, int(hlit), 9, Alphabet::Literals, literals) ||
        !BuildTable(lengths + hlit, int(hdist), 6, Alphabet::Distances, distances))
        return Status::Stop;
    return CodesBlock(literals, 9, distances, 6);
}

std::unique_ptr<char[]> CInflater::Inflate(const void *data, size_t length, size_t size, size_t *produced)
{
    if (produced)
        *produced = 0;
    // size + 1 would wrap to 0 and allocate nothing for the NUL.
    if (size == SIZE_MAX)
        return nullptr;
    // The trailing parentheses zero the buffer, which gives the zero tail after an early stop.
    std::unique_ptr<char[]> out(new (std::nothrow) char[size + 1]());
    if (!out)
        return nullptr;
    m_in = static_cast<const uint8_t *>(data);
    m_inLeft = data ? length : 0;
    m_overReads = 0;
    m_bitBuffer = 0;
    m_bitCount = 0;
    m_out = reinterpret_cast<uint8_t *>(out.get());
    m_pos = 0;
    m_size = size;

    for (;;) {
        uint32_t last = 0, type = 0;
        if (!Take(1, last) || !Take(2, type))
            return nullptr;
        Status st = Status::Fail;
        switch (type) {
        case 0: st = StoredBlock(); break;
        case 1: st = FixedBlock(); break;
        case 2: st = DynamicBlock(); break;
        default: return nullptr;
        }
        if (st == Status::Fail)
            return nullptr;
        // Stop leaves the loop just as the last block does; `produced` may then be smaller than
        // `size`.
        if (st == Status::Stop || last)
            break;
    }
    out[size] = 0;
    if (produced)
        *produced = m_pos;
    // The buffer now belongs to the caller, so no member keeps pointing into it.
    m_out = nullptr;
    return out;
}
