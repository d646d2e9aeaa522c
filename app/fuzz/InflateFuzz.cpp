// Fuzz harness for the inflater. An input that starts with an archive's
// local entry header is taken as that entry (its data and its announced
// size), so packed archives make good seeds; any other input is two bytes
// of announced size followed by raw Deflate data.

#include "app/Inflater.h"

#include <cstdint>
#include <cstdlib>

namespace {

uint32_t U32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    size_t announced = size_t(data[0] | data[1] << 8);
    const uint8_t *stream = data + 2;
    size_t length = size - 2;
    uint32_t signature = size >= 30 ? U32(data) : 0;
    if (signature == 0x04034B50 || signature == 0x02044744) {
        size_t start = 30 + size_t(data[26] | data[27] << 8) + size_t(data[28] | data[29] << 8);
        if (start > size)
            return 0;
        announced = U32(data + 22) & 0xFFFFF; // at most 1 MiB
        stream = data + start;
        length = size - start;
    }
    CInflater inflater;
    size_t produced = 0;
    auto out = inflater.Inflate(stream, length, announced, &produced);
    if (out && (out[announced] != 0 || produced > announced))
        std::abort();
    return 0;
}
