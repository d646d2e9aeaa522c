// Fuzz harness for the picture decoders: any bytes, under every name hint
// that changes how they are read. A picture that does not decode must fail
// cleanly; one that does must have as many pixels as its size says.

#include "platform/Image.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const char *hint : {"", "x.tga"}) {
        platform::Image img;
        std::string error;
        if (platform::DecodeImage(data, size, img, &error, hint)) {
            if (img.width <= 0 || img.height <= 0 || img.pixels.size() != size_t(img.width) * size_t(img.height))
                std::abort();
        } else if (error.empty()) {
            std::abort();
        }
    }
    return 0;
}
