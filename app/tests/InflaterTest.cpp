#include "app/Inflater.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Raw Deflate with zlib, switching level and strategy between chunks so that
// each chunk ends up in a block of its own kind.
struct Chunk {
    std::string text;
    int level;
    int strategy;
};

Bytes Compress(const std::vector<Chunk> &chunks)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, chunks.front().level, Z_DEFLATED, -15, 8, chunks.front().strategy), Z_OK);
    Bytes out(1 << 20);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (i) {
            EXPECT_EQ(deflateParams(&z, chunks[i].level, chunks[i].strategy), Z_OK);
        }
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunks[i].text.data()));
        z.avail_in = uInt(chunks[i].text.size());
        int flush = i + 1 == chunks.size() ? Z_FINISH : Z_BLOCK;
        EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Text(size_t n, unsigned seed)
{
    static const char *words[] = {"pawn ", "knight ", "bishop ", "rook ", "queen ", "king ", "e4 ", "Nf3 ", "O-O "};
    std::string s;
    while (s.size() < n) {
        seed = seed * 1103515245 + 12345;
        s += words[(seed >> 16) % 9];
    }
    s.resize(n);
    return s;
}

std::string Inflate(const Bytes &data, size_t size, bool *ok, size_t *produced = nullptr)
{
    CInflater inflater;
    auto out = inflater.Inflate(data.data(), data.size(), size, produced);
    *ok = out != nullptr;
    if (!out)
        return {};
    EXPECT_EQ(out[size], 0);
    return std::string(out.get(), size);
}

// Minimal LSB-first bit writer for hand-made fixed-code blocks.
struct BitWriter {
    Bytes bytes;
    int used = 0;
    void Bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (used % 8 == 0)
                bytes.push_back(0);
            if (value >> i & 1)
                bytes.back() |= uint8_t(1 << (used % 8));
            ++used;
        }
    }
    void Code(uint32_t code, int length) // Huffman codes go MSB first
    {
        for (int i = length - 1; i >= 0; --i)
            Bits(code >> i & 1, 1);
    }
};

} // namespace

TEST(Inflater, BlockKindsAgainstZlib)
{
    const std::string small = "Ostrel thinks.", big = Text(20000, 7);
    struct Case {
        const char *name;
        std::vector<Chunk> chunks;
        int firstBlockType;
    } cases[] = {
        {"stored", {{big, 0, Z_DEFAULT_STRATEGY}}, 0},
        {"fixed", {{big, 9, Z_FIXED}}, 1},
        {"dynamic", {{big, 9, Z_DEFAULT_STRATEGY}}, 2},
        {"stored+fixed+dynamic",
         {{small, 0, Z_DEFAULT_STRATEGY}, {small, 9, Z_FIXED}, {big, 9, Z_DEFAULT_STRATEGY}},
         0},
        {"empty input", {{"", 9, Z_DEFAULT_STRATEGY}}, -1},
        {"many stored blocks", {{Text(200000, 3), 0, Z_DEFAULT_STRATEGY}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected;
        for (const Chunk &ch : c.chunks)
            expected += ch.text;
        Bytes stream = Compress(c.chunks);
        if (c.firstBlockType >= 0) {
            EXPECT_EQ((stream[0] >> 1) & 3, c.firstBlockType);
        }
        bool ok = false;
        size_t produced = 0;
        EXPECT_EQ(Inflate(stream, expected.size(), &ok, &produced), expected);
        EXPECT_TRUE(ok);
        EXPECT_EQ(produced, expected.size());
    }
}

TEST(Inflater, EdgeCases)
{
    bool ok = false;
    // An empty fixed block: final bit, type 1, end-of-block code.
    EXPECT_EQ(Inflate(Bytes{0x03, 0x00}, 0, &ok), "");
    EXPECT_TRUE(ok);

    const std::string text = Text(5000, 11);
    Bytes fixed = Compress({{text, 9, Z_FIXED}});
    Bytes dynamic = Compress({{text, 9, Z_DEFAULT_STRATEGY}});
    Bytes stored = Compress({{text, 0, Z_DEFAULT_STRATEGY}});
    for (const Bytes *b : {&fixed, &dynamic, &stored}) {
        Inflate(*b, text.size() - 1, &ok); // one byte short of the real output
        EXPECT_FALSE(ok);
        // Truncated input: no result, or a short one the CRC check rejects.
        Bytes cut(b->begin(), b->begin() + b->size() / 2);
        size_t produced = 0;
        Inflate(cut, text.size(), &ok, &produced);
        EXPECT_TRUE(!ok || produced < text.size());
    }
    Inflate(Bytes{0x07, 0, 0, 0}, 10, &ok); // reserved block type 3
    EXPECT_FALSE(ok);
    // A stored block announcing more bytes than the input holds.
    Inflate(Bytes{0x01, 0x10, 0x00, 0xEF, 0xFF, 'a', 'b'}, 16, &ok);
    EXPECT_FALSE(ok);
    Inflate(Bytes{}, 0, &ok);
    EXPECT_FALSE(ok);
}

TEST(Inflater, BackReferenceBeforeTheStartStopsDecoding)
{
    BitWriter w;
    w.Bits(1, 1);          // final
    w.Bits(1, 2);          // fixed codes
    w.Code(0x30 + 'a', 8); // literal 'a'
    w.Code(1, 7);          // length 3 (symbol 257)
    w.Code(4, 5);          // distance code 4: 5 + 1 extra bit
    w.Bits(0, 1);
    w.Code(0, 7); // end of block
    bool ok = false;
    size_t produced = 0;
    std::string out = Inflate(w.bytes, 4, &ok, &produced);
    EXPECT_TRUE(ok); // a buffer comes back, but short: the CRC check will reject it
    EXPECT_EQ(produced, 1u);
    EXPECT_EQ(out[0], 'a');
}
