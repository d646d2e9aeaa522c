/*
 * Builds small pictures in memory, encodes them as PNG, BMP, TGA, JPEG and DXT1, and checks what
 * DecodeImage makes of them. The BMP and TGA writers are local, PNG goes through SavePng and a
 * temporary file, and JPEG is encoded with libjpeg. Cut and malformed variants of such data must
 * make the decoder return false with a reason. Pixels are 32-bit values with alpha in the top
 * byte, then red, green and blue.
 */
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <string>

using platform::DecodeImage;
using platform::Image;

namespace {

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// vector, which then fails in the decoder.
std::vector<uint8_t> ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Low byte first, the byte order of both BMP and TGA headers.
void Put16(std::vector<uint8_t> &v, unsigned x) { v.push_back(uint8_t(x)), v.push_back(uint8_t(x >> 8)); }
void Put32(std::vector<uint8_t> &v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A 24-bit bottom-up BMP of the given pixels (alpha ignored).
std::vector<uint8_t> MakeBmp24(const Image &img)
{
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
    size_t stride = (size_t(img.width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> v = {'B', 'M'};
    // The pixels start at 54, after a 14-byte file header and a 40-byte info header. For the 5 x 3
    // sample the whole file is 54 + 16 * 3 = 102 bytes.
    Put32(v, uint32_t(54 + stride * img.height));
    Put32(v, 0);
    Put32(v, 54);
    Put32(v, 40);
    Put32(v, uint32_t(img.width));
    Put32(v, uint32_t(img.height));
    Put16(v, 1);
    Put16(v, 24);
    // Six zero fields of 4 bytes complete the info header: 16 bytes written so far and 24 here
    // make its 40.
    for (int i = 0; i < 6; ++i)
        Put32(v, 0);
    // A positive height means the bottom row comes first.
    for (int y = img.height - 1; y >= 0; --y) {
        size_t start = v.size();
        for (int x = 0; x < img.width; ++x) {
            uint32_t c = img.At(x, y);
            v.push_back(uint8_t(c)), v.push_back(uint8_t(c >> 8)), v.push_back(uint8_t(c >> 16));
        }
        while (v.size() - start < stride)
            v.push_back(0);
    }
    return v;
}

// An uncompressed 32-bit top-down TGA, or its run-length form.
std::vector<uint8_t> MakeTga32(const Image &img, bool rle)
{
    // Type 10 is run-length true colour, type 2 plain. These 12 bytes, the two sizes and the two
    // bytes after them form the 18-byte header.
    std::vector<uint8_t> v = {0, 0, uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(v, unsigned(img.width));
    Put16(v, unsigned(img.height));
    v.push_back(32);
    v.push_back(0x28); // top-down, 8 alpha bits
    for (uint32_t c : img.pixels) {
        if (rle)
            v.push_back(0x80); // a run of one
        v.push_back(uint8_t(c)), v.push_back(uint8_t(c >> 8)), v.push_back(uint8_t(c >> 16)),
            v.push_back(uint8_t(c >> 24));
    }
    return v;
}

// Each pixel differs from the others, so swapped rows, columns or channels show up: At(2, 1) is
// 0xFF646407. Column 0 has alpha 0 but keeps its colour, and the width of 5 forces padding in the
// BMP.
Image Sample()
{
    Image img(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.At(x, y) = uint32_t((x * 50) << 16 | (y * 100) << 8 | 7) | (x == 0 ? 0u : 0xFF000000u);
    return img;
}

} // namespace

// Comparing whole pixels also covers the colour under alpha 0, which a premultiplied copy would
// lose.
TEST(ImageTest, PngRoundTripKeepsEveryPixelAndAlpha)
{
    Image img = Sample();
    std::string path = testing::TempDir() + "/vc_image_roundtrip.png";
    ASSERT_TRUE(platform::SavePng(img, path));
    std::vector<uint8_t> bytes = ReadAll(path);
    Image back;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), back, &error)) << error;
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, img.pixels);
    std::remove(path.c_str());
}

TEST(ImageTest, BmpAndTgaDecodeToTheSamePixels)
{
    Image img = Sample();
    // A 24-bit BMP stores no alpha, so its pixels are expected back fully opaque.
    Image opaque = img;
    for (uint32_t &c : opaque.pixels)
        c |= 0xFF000000;
    // TGA has no signature at its start, so the name given as a hint identifies it; the upper-case
    // one checks that case does not matter. The BMP is recognised without a hint.
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *hint;
        const Image &expected;
    } cases[] = {
        {"bmp24", MakeBmp24(img), "", opaque},
        {"tga32", MakeTga32(img, false), "x.tga", img},
        {"tga32rle", MakeTga32(img, true), "X.TGA", img},
    };
    for (const Case &c : cases) {
        Image out;
        std::string error;
        ASSERT_TRUE(DecodeImage(c.bytes.data(), c.bytes.size(), out, &error, c.hint)) << c.name << ": " << error;
        EXPECT_EQ(out.pixels, c.expected.pixels) << c.name;
    }
}

TEST(ImageTest, JpegDecodesCloseToTheSource)
{
    // Encode a flat 16 x 8 colour with libjpeg, then decode it.
    std::vector<uint8_t> rgb(16 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 200, rgb[i + 1] = 100, rgb[i + 2] = 50;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *mem = nullptr;
    unsigned long memSize = 0;
    // libjpeg allocates the output itself. Pointer and size are final after jpeg_finish_compress,
    // and the memory stays the caller's to free, even after the compressor is destroyed.
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = 16;
    cinfo.image_height = 8;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rgb.data() + cinfo.next_scanline * 16 * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(mem, mem + memSize);
    free(mem);

    Image out;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), out, &error)) << error;
    EXPECT_EQ(out.width, 16);
    EXPECT_EQ(out.height, 8);
    uint32_t c = out.At(5, 3);
    EXPECT_EQ(c >> 24, 0xFFu);
    // JPEG is lossy, so even a flat colour is compared with a tolerance.
    EXPECT_NEAR(int(c >> 16 & 255), 200, 4);
    EXPECT_NEAR(int(c >> 8 & 255), 100, 4);
    EXPECT_NEAR(int(c & 255), 50, 4);
}

// The cuts fall at different stages: 60 bytes of BMP are the headers and 6 bytes of pixels, 30
// bytes of TGA the header, two whole runs and part of a third.
TEST(ImageTest, BrokenFilesFailWithAReasonInsteadOfCrashing)
{
    Image img = Sample();
    std::string path = testing::TempDir() + "/vc_image_broken.png";
    ASSERT_TRUE(platform::SavePng(img, path));
    std::vector<uint8_t> png = ReadAll(path);
    std::remove(path.c_str());
    std::vector<uint8_t> bmp = MakeBmp24(img);
    std::vector<uint8_t> tga = MakeTga32(img, true);
    std::vector<uint8_t> dds(130, 0);
    std::copy_n("DDS ", 4, dds.begin());

    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *hint;
    } cases[] = {
        {"empty", {}, ""},
        {"text", {'h', 'e', 'l', 'l', 'o'}, ""},
        {"png cut", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)), ""},
        {"png header only", std::vector<uint8_t>(png.begin(), png.begin() + 8), ""},
        {"bmp cut", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 60), ""},
        {"tga cut", std::vector<uint8_t>(tga.begin(), tga.begin() + 30), "a.tga"},
        {"jpeg marker only", {0xFF, 0xD8, 0xFF, 0xE0}, ""},
        // Its Huffman table for the AC terms is missing: libjpeg gives up
        // while the rows are read, after the picture was allocated (found
        // by fuzzing: the picture leaked).
        {"jpeg without its AC table",
         {
             0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
             0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
             0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
             0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF,
             0xC0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00,
             0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
             0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x3F, 0x00,
             0x00, 0x0F, 0xFF, 0x0A, 0x00, 0x00, 0x00, 0x8D, 0x49, 0x46, 0x44, 0x52, 0x00, 0x00, 0x03, 0x00, 0xD9,
         },
         ""},
        {"dds zero size", dds, ""},
    };
    for (const Case &c : cases) {
        // Picture and error start empty for each case, so a reason left from the one before cannot
        // satisfy the check.
        Image out;
        std::string error;
        EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), out, &error, c.hint)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(ImageTest, DxtBlocksDecode)
{
    // One 4x4 DXT1 block: colour 0 pure red, colour 1 pure blue, every texel
    // index 0 except the last (index 1).
    std::vector<uint8_t> v(128, 0);
    std::copy_n("DDS ", 4, v.begin());
    // The header's own size; with the 4-byte signature before it the block data starts at 128.
    v[4] = 124;
    v[12] = 4;   // height
    v[16] = 4;   // width
    v[76] = 32;  // pixel format size
    v[80] = 0x4; // four-cc
    std::copy_n("DXT1", 4, v.begin() + 84);
    // The colours are 5-6-5 values, low byte first: 0xF800 is red, 0x001F blue. Four index bytes
    // follow, one per row with the leftmost texel in the lowest bits, so 0x40 in the last gives
    // index 1 to texel (3, 3).
    uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x40};
    v.insert(v.end(), block, block + 8);
    Image out;
    std::string error;
    ASSERT_TRUE(DecodeImage(v.data(), v.size(), out, &error)) << error;
    EXPECT_EQ(out.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(out.At(3, 3), 0xFF0000FFu);
}
