// Feeds arbitrary bytes to the message database reader as a whole file:
// every record it can reach is read, every cell looked up by its own
// conditions and by conditions no byte holds, into small and full-sized
// buffers, and every text must end within its buffer.

#include "coaching/LanguageData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Require(bool ok, char const *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

void RequireTerminated(char const *text, size_t size)
{
    Require(std::memchr(text, 0, size) != nullptr, "unterminated");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<char> bytes(data, data + size);
    std::FILE *stream = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!stream)
        return 0;
    LanguageDataClass reader;
    reader.Random().Seed(1);
    if (!reader.OpenStream(stream))
        return 0;
    char small[9], full[600];
    int const messages = reader.GetMessageCount() < 300 ? reader.GetMessageCount() : 300;
    for (int id = -1; id <= messages; ++id) {
        int const cells = reader.GetCellCount(id) < 200 ? reader.GetCellCount(id) : 200;
        for (int cell = 0; cell < cells; ++cell) {
            int c[3];
            for (int which = 1; which <= 3; ++which)
                c[which - 1] = reader.GetCellCondition(id, cell, which);
            reader.GetMessage(id, c[0], c[1], c[2], full, sizeof full);
            RequireTerminated(full, sizeof full);
            reader.GetMessage(id, c[0], c[1], c[2], small, sizeof small);
            RequireTerminated(small, sizeof small);
            std::strcpy(small, "abc");
            reader.AppendMessage(id, c[0], c[1], c[2], small, sizeof small);
            RequireTerminated(small, sizeof small);
            int const variants = reader.GetVariantCount(id, cell) < 20 ? reader.GetVariantCount(id, cell) : 20;
            for (int v = -1; v <= variants; ++v) {
                reader.GetVariantText(id, cell, v, full, sizeof full);
                RequireTerminated(full, sizeof full);
            }
        }
        reader.GetMessage(id, 256, -1, 0, full, sizeof full);
        Require(full[0] == 0, "a condition outside a byte matched");
    }
    return 0;
}
