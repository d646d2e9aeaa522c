// Feeds any bytes to the PDU decoder. Whatever it reads must stay within the
// record's capacities, and a record that decoded must encode again, and
// decode from that text to the same text once more.

#include "online/protocol/Pdu.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_input;

void Require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\ninput: \"%s\"\n", what, g_input.c_str());
        std::abort();
    }
}

void CheckCapacities(const CPdu &pdu)
{
    for (int code = 1; code <= kPduFieldCount; ++code) {
        int n = pdu.Count(PduField(code));
        Require(n >= 0 && n <= FieldInfo(code)->capacity, "list count within capacity");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    g_input.assign(reinterpret_cast<const char *>(data), size);
    static CPdu pdu;
    int error = pdu.Decode(g_input.c_str());
    Require(error >= 0 && error <= 7 && error != 3, "a known error code");
    CheckCapacities(pdu);

    // A short buffer: any outcome, but always a terminated text.
    char small[64];
    std::memset(small, 'x', sizeof small);
    pdu.Encode(small, sizeof small);
    Require(std::memchr(small, 0, sizeof small - 4) != nullptr, "encode stays within its room");

    static char text[1 << 14];
    bool encoded = pdu.Encode(text, sizeof text);
    if (error == kPduDecoded)
        Require(encoded, "a decoded PDU encodes");
    if (encoded) {
        static CPdu again;
        Require(again.Decode(text) == kPduDecoded, "an encoded PDU decodes");
        CheckCapacities(again);
        static char second[1 << 14];
        Require(again.Encode(second, sizeof second), "and encodes again");
        Require(std::strcmp(text, second) == 0, "to the same text");
    }
    return 0;
}
