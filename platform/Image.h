#pragma once

// Decoded pictures in memory.
//
// Every picture the game loads (PNG, JPEG, BMP, TGA and DDS) is decoded into
// an Image: 32-bit pixels 0xAARRGGBB, rows top to bottom. The display keeps
// this CPU copy beside the GL texture so that transparent-pixel tests and
// colour searches read the pixels without a round trip to the GPU.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ImageFormat { Unknown, Png, Jpeg, Bmp, Tga, Dds };

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // width * height, 0xAARRGGBB, row-major from the top

    Image() = default;
    Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    uint32_t &At(int x, int y) { return pixels[size_t(y) * width + x]; }
};

// Guesses the format from the first bytes (signatures); TGA, which has none,
// is taken when the name ends in ".tga".
ImageFormat DetectImageFormat(const uint8_t *data, size_t size, std::string_view nameHint = {});

// Decodes a whole file image. On failure returns false and, when `error` is
// given, says why ("not a picture", "truncated PNG", ...). Never throws and
// never reads past `size`.
bool DecodeImage(const uint8_t *data, size_t size, Image &out, std::string *error = nullptr,
                 std::string_view nameHint = {});

// Reads a file (Windows-style name, see Paths.h) and decodes it.
bool LoadImageFile(std::string_view windowsPath, Image &out, std::string *error = nullptr);

// Writes an 8-bit RGBA PNG (frame dumps, test pictures). False on any failure.
bool SavePng(const Image &image, const std::string &path);

// Copies a rectangle of `src` into `dst` at (dx, dy), clipped to both images.
void BlitImage(const Image &src, int sx, int sy, int w, int h, Image &dst, int dx, int dy);

} // namespace platform
