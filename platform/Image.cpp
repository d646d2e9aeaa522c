/*
 * Turns the bytes of five picture formats into 32-bit ARGB images, writes images as PNG and copies
 * rectangles between them. DecodeImage chooses a decoder by signature, or by name for TGA. Each
 * decoder checks the sizes its header claims and touches the caller's image only once decoding has
 * succeeded. The PNG and JPEG libraries report errors by longjmp, so those two decoders keep their
 * buffers on the heap and free them by hand.
 */
#include "platform/Image.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace platform {

namespace {

// The largest picture we decode (64 MB of pixels); larger claims in a
// header are refused before anything is allocated.
constexpr uint64_t kMaxPixels = uint64_t(4096) * 4096;

// The product is 64-bit, so two 32-bit sides cannot wrap it. Only the area counts here: 16384 x
// 1024 equals the limit and still passes.
bool TooLarge(uint64_t w, uint64_t h) { return w == 0 || h == 0 || w * h > kMaxPixels; }

// Returns false so that a decoder can give its reason and leave in one statement.
bool Fail(std::string *error, const char *why)
{
    if (error)
        *error = why;
    return false;
}

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters.
uint16_t Le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
// The top byte is made unsigned before the shift; as a signed int, 128 or more would run into the
// sign bit.
uint32_t Le32(const uint8_t *p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

// Each channel must already be within 0..255, or it would spill into its neighbour.
uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// ---------------------------------------------------------------- PNG

struct PngSource {
    const uint8_t *data;
    size_t size;
    // Bytes already handed to libpng. It never exceeds size, so size - pos cannot wrap.
    size_t pos;
};

// libpng expects exactly `count` bytes and has no notion of a short read, so running out has to
// end in png_error, which does not return.
void PngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto *src = static_cast<PngSource *>(png_get_io_ptr(png));
    if (count > src->size - src->pos)
        png_error(png, "truncated PNG");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

// libpng requires that its error handler not return. The text is stored first, in the message
// string of DecodePng, and the jump then lands in its setjmp branch.
void PngError(png_structp png, png_const_charp message)
{
    auto *error = static_cast<std::string *>(png_get_error_ptr(png));
    if (error)
        *error = message;
    png_longjmp(png, 1);
}

// Given to libpng so that warnings are dropped instead of going to its default handler, which
// prints them.
void PngWarning(png_structp, png_const_charp) {}

// Asks libpng to convert whatever the file holds to rows of 8-bit R, G, B, A, reads them into one
// buffer and repacks that into ARGB pixels.
bool DecodePng(const uint8_t *data, size_t size, Image &out, std::string *error)
{
    // A general reason to start with; PngError replaces it with libpng's own text.
    std::string message = "bad PNG";
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, PngError, PngWarning);
    if (!png)
        return Fail(error, "out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Fail(error, "out of memory");
    }
    PngSource src{data, size, 0};
    // Everything below may longjmp back here; nothing with a destructor may
    // live between this point and the end of the decode.
    Image *target = &out;
    // Both pointers are set before setjmp and not changed after it, so they still hold after a
    // jump back. A local changed in between would have an indeterminate value there.
    std::vector<png_bytep> *rowsPtr = new std::vector<png_bytep>;
    std::vector<uint8_t> *bufferPtr = new std::vector<uint8_t>;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rowsPtr;
        delete bufferPtr;
        return Fail(error, message.c_str());
    }
    png_set_read_fn(png, &src, PngRead);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    // Refused before any row memory is requested. Going through png_error reuses the cleanup in
    // the setjmp branch.
    if (w > 16384 || h > 16384 || TooLarge(w, h))
        png_error(png, "PNG size out of range");
    int colorType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // From here on each colour type is brought to four 8-bit channels. A 2-bit grey picture with a
    // tRNS chunk, for example, is widened to 8 bits, gets its alpha from tRNS and is then spread
    // to RGB.
    if (depth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // colorType is the type in the file, so this is also asked for when tRNS supplies the alpha.
    // The row length check below refuses any layout other than four bytes a pixel.
    if (!(colorType & PNG_COLOR_MASK_ALPHA))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Has to come before png_read_update_info, which settles the transformations and the row size.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng writes rowbytes into each row, while the row pointers below are w * 4 bytes apart; a
    // longer row would overrun the buffer.
    if (png_get_rowbytes(png, info) != size_t(w) * 4)
        png_error(png, "unexpected PNG row layout");
    bufferPtr->resize(size_t(w) * h * 4);
    rowsPtr->resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        (*rowsPtr)[y] = bufferPtr->data() + size_t(y) * w * 4;
    png_read_image(png, rowsPtr->data());
    png_read_end(png, nullptr);
    // libpng is finished at this point, so no longjmp can skip the destructors of what follows.
    png_destroy_read_struct(&png, &info, nullptr);

    *target = Image(int(w), int(h));
    // Bytes 10 20 30 FF (R, G, B, A) become the pixel 0xFF102030.
    const uint8_t *p = bufferPtr->data();
    for (size_t i = 0; i < target->pixels.size(); ++i, p += 4)
        target->pixels[i] = Argb(p[3], p[0], p[1], p[2]);
    delete rowsPtr;
    delete bufferPtr;
    return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegError {
    // Must stay the first member: libjpeg holds a pointer to it, which JpegExit casts back to the
    // whole JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Called by libjpeg for fatal errors, and must not return. The text is formatted before the jump,
// while cinfo still describes the error; libjpeg's default would end the process.
void JpegExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Takes warnings as well as trace messages, so a damaged JPEG that libjpeg can still fill in
// counts as decoded.
void JpegSilence(j_common_ptr, int) {}

// Decodes one scanline at a time as RGB and writes it into a heap image with full alpha; that
// image is moved to `out` at the end.
bool DecodeJpeg(const uint8_t *data, size_t size, Image &out, std::string *error)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    // Cleared so that the first character of message shows, after a jump, whether a reason was
    // written.
    std::memset(&err, 0, sizeof err);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegExit;
    err.mgr.emit_message = JpegSilence;
    // libjpeg leaves by longjmp, past every destructor: what lives across
    // it is on the heap and freed here.
    std::vector<uint8_t> *row = new std::vector<uint8_t>;
    // Allocated before setjmp, as in DecodePng, so that the error branch finds valid pointers.
    Image *img = new Image;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete row;
        delete img;
        return Fail(error, err.message[0] ? err.message : "bad JPEG");
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header fills in a default here and jpeg_start_decompress acts on the value, so it
    // has to be set between the two.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int w = int(cinfo.output_width), h = int(cinfo.output_height);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || TooLarge(uint64_t(w), uint64_t(h)) ||
        cinfo.output_components != 3) {
        // Takes the same way out as libjpeg's own errors, so that the decoder, row and img are all
        // released in one place.
        std::strcpy(err.message, "JPEG size out of range");
        longjmp(err.jump, 1);
    }
    *img = Image(w, h);
    row->resize(size_t(w) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = int(cinfo.output_scanline);
        JSAMPROW rp = row->data();
        jpeg_read_scanlines(&cinfo, &rp, 1);
        const uint8_t *p = row->data();
        for (int x = 0; x < w; ++x, p += 3)
            img->At(x, y) = Argb(0xFF, p[0], p[1], p[2]);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    delete row;
    out = std::move(*img);
    delete img;
    return true;
}

// ---------------------------------------------------------------- BMP

// Value of `v` under `mask`, scaled to 0..255 (255 when the mask is empty
// and `missing` says so).
unsigned MaskChannel(uint32_t v, uint32_t mask, unsigned missing)
{
    if (!mask)
        return missing;
    // The mask is not zero here, so the loop stops at its lowest set bit. For mask 0x03E0 and v =
    // 0x0200, shift is 5, m is 31 and x is 16, which gives 16 * 255 / 31 = 131.
    int shift = 0;
    while (!(mask >> shift & 1))
        ++shift;
    uint32_t m = mask >> shift;
    uint32_t x = (v & mask) >> shift;
    return unsigned(x * 255u / m);
}

// Reads either the 12-byte header or one of 40 bytes and more, then finds masks and palette
// relative to that header's size. Pixels are looked up in the palette, split by masks or taken as
// plain blue, green, red bytes.
bool DecodeBmp(const uint8_t *data, size_t size, Image &out, std::string *error)
{
    // The 14-byte file header plus the shortest info header. A longer one is measured again once
    // its size is known.
    if (size < 14 + 12)
        return Fail(error, "truncated BMP");
    uint32_t pixelOffset = Le32(data + 10);
    const uint8_t *hdr = data + 14;
    uint32_t hdrSize = Le32(hdr);
    int32_t w, h;
    int bpp;
    uint32_t compression = 0, colorsUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    // The short header has 16-bit sides and no fields for compression or colour count, which
    // therefore stay 0.
    if (hdrSize == 12) {
        w = Le16(hdr + 4);
        h = int16_t(Le16(hdr + 6));
        bpp = Le16(hdr + 10);
    } else {
        if (hdrSize < 40 || 14 + size_t(hdrSize) > size)
            return Fail(error, "truncated BMP");
        w = int32_t(Le32(hdr + 4));
        h = int32_t(Le32(hdr + 8));
        bpp = Le16(hdr + 14);
        compression = Le32(hdr + 16);
        colorsUsed = Le32(hdr + 32);
        if (compression == 3 || compression == 6) {
            // A header of 52 bytes or more contains the masks; a shorter one is followed by them.
            // With 40 bytes both ways lead to byte 54.
            size_t maskAt = hdrSize >= 52 ? 14 + 40 : 14 + hdrSize;
            // Without a fourth mask masks[3] stays 0, and MaskChannel then answers 255, so the
            // picture is opaque.
            size_t maskCount = compression == 6 || hdrSize >= 56 ? 4 : 3;
            if (maskAt + maskCount * 4 > size)
                return Fail(error, "truncated BMP");
            for (size_t i = 0; i < maskCount; ++i)
                masks[i] = Le32(data + maskAt + i * 4);
        }
    }
    // A negative height means that the first row in the file is the top one.
    bool topDown = h < 0;
    if (topDown) {
        // INT32_MIN has no positive counterpart, so negating it would overflow.
        if (h == INT32_MIN)
            return Fail(error, "BMP size out of range");
        h = -h;
    }
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || TooLarge(uint64_t(w), uint64_t(h)))
        return Fail(error, "BMP size out of range");
    if (compression != 0 && compression != 3 && compression != 6)
        return Fail(error, "compressed BMP not supported");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail(error, "BMP bit depth not supported");

    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        // A colour count of 0 stands for the full table, such as 16 entries at 4 bits. The test
        // for 256 comes first, which keeps count * entry small.
        size_t count = colorsUsed ? colorsUsed : (1u << bpp);
        size_t entry = hdrSize == 12 ? 3 : 4;
        size_t at = 14 + hdrSize;
        if (count > 256 || at + count * entry > size)
            return Fail(error, "truncated BMP palette");
        for (size_t i = 0; i < count; ++i) {
            const uint8_t *p = data + at + i * entry;
            // Entries are stored blue first. A fourth byte, where there is one, is skipped.
            palette.push_back(Argb(0xFF, p[2], p[1], p[0]));
        }
    }
    // Without masks in the file a 16-bit pixel has five bits for each colour. masks[3] stays 0, so
    // the top bit is ignored.
    if (compression == 0 && bpp == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    }
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, and (120 +
    // 31) / 32 * 4 = 16 bytes.
    size_t stride = (size_t(w) * bpp + 31) / 32 * 4;
    // pixelOffset is compared first so that the subtraction cannot wrap. The row loop relies on
    // this check and tests no further bounds.
    if (pixelOffset > size || stride * h > size - pixelOffset)
        return Fail(error, "truncated BMP pixels");

    Image img(w, h);
    for (int row = 0; row < h; ++row) {
        const uint8_t *line = data + pixelOffset + stride * row;
        int y = topDown ? row : h - 1 - row;
        for (int x = 0; x < w; ++x) {
            uint32_t c;
            if (bpp <= 8) {
                // Small indexes are packed from the high bits down: at 4 bits, x = 0 is the upper
                // half of the byte; at 1 bit, it is bit 7.
                unsigned idx;
                if (bpp == 8)
                    idx = line[x];
                else if (bpp == 4)
                    idx = (line[x / 2] >> (x % 2 ? 0 : 4)) & 15;
                else
                    idx = (line[x / 8] >> (7 - x % 8)) & 1;
                // A file may declare fewer colours than its pixels use; such indexes become opaque
                // black.
                c = idx < palette.size() ? palette[idx] : 0xFF000000;
            } else if (bpp == 24) {
                const uint8_t *p = line + x * 3;
                c = Argb(0xFF, p[2], p[1], p[0]);
            } else if (bpp == 16 || compression != 0) {
                uint32_t v = bpp == 16 ? Le16(line + x * 2) : Le32(line + x * 4);
                c = Argb(MaskChannel(v, masks[3], 255), MaskChannel(v, masks[0], 0), MaskChannel(v, masks[1], 0),
                         MaskChannel(v, masks[2], 0));
            } else {
                // Plain 32-bit rows: the fourth byte is unused, the picture opaque.
                const uint8_t *p = line + x * 4;
                c = Argb(0xFF, p[2], p[1], p[0]);
            }
            img.At(x, y) = c;
        }
    }
    out = std::move(img);
    return true;
}

// ---------------------------------------------------------------- TGA

bool DecodeTga(const uint8_t *data, size_t size, Image &out, std::string *error)
{
    // The fixed header is 18 bytes long, followed by the id, the colour map and the pixels. Pixels
    // are first unpacked in file order into `linear` and turned the right way up at the end, so
    // that packets may run across row ends.
    if (size < 18)
        return Fail(error, "truncated TGA");
    unsigned idLength = data[0];
    unsigned mapType = data[1];
    unsigned type = data[2];
    unsigned mapLength = Le16(data + 5);
    unsigned mapDepth = data[7];
    int w = Le16(data + 12), h = Le16(data + 14);
    unsigned bpp = data[16];
    unsigned desc = data[17];
    // Run-length kinds are the plain ones plus 8: 10 becomes 2 (colour) and 11 becomes 3 (grey).
    // Colour-mapped pictures are refused.
    bool rle = type >= 9;
    unsigned base = rle ? type - 8 : type;
    if ((base != 2 && base != 3) || (base == 2 && bpp != 24 && bpp != 32 && bpp != 16) || (base == 3 && bpp != 8))
        return Fail(error, "TGA kind not supported");
    if (w <= 0 || h <= 0 || TooLarge(uint64_t(w), uint64_t(h)))
        return Fail(error, "TGA size out of range");
    // A map may be present even though the accepted kinds do not use it, so it is stepped over.
    // Entry sizes are rounded up to bytes: 15 bits take 2.
    size_t pos = 18 + idLength + (mapType ? size_t(mapLength) * ((mapDepth + 7) / 8) : 0);
    size_t bytes = bpp / 8;
    // Enough data for the pixels claimed? A run packet gives at most 128
    // pixels for 1 + bytes bytes.
    uint64_t avail = pos < size ? size - pos : 0;
    uint64_t need = uint64_t(w) * uint64_t(h);
    // The added 128 makes up for the division rounding down: with 10 bytes left at 24 bits, 10 / 4
    // * 128 + 128 = 384 pixels may be claimed. This only stops a short file from demanding a huge
    // image; the loop still checks each read.
    if (rle ? need > avail / (1 + bytes) * 128 + 128 : need * bytes > avail)
        return Fail(error, "truncated TGA");
    Image img(w, h);
    auto pixelAt = [&](const uint8_t *p) -> uint32_t {
        if (bpp == 8)
            return Argb(0xFF, p[0], p[0], p[0]);
        if (bpp == 16) {
            // Five bits for each colour, scaled so that 31 gives 255. The top bit has no effect on
            // alpha.
            unsigned v = Le16(p);
            return Argb(v & 0x8000 ? 0xFF : 0xFF, (v >> 10 & 31) * 255 / 31, (v >> 5 & 31) * 255 / 31,
                        (v & 31) * 255 / 31);
        }
        return Argb(bpp == 32 ? p[3] : 0xFF, p[2], p[1], p[0]);
    };
    size_t count = size_t(w) * h;
    std::vector<uint32_t> linear;
    linear.reserve(count);
    while (linear.size() < count) {
        if (!rle) {
            if (pos + bytes > size)
                return Fail(error, "truncated TGA");
            linear.push_back(pixelAt(data + pos));
            pos += bytes;
            continue;
        }
        if (pos >= size)
            return Fail(error, "truncated TGA");
        unsigned head = data[pos++];
        // The low seven bits hold the length less one: 0x82 repeats one pixel 3 times, while 0x02
        // is followed by 3 separate pixels.
        unsigned n = (head & 0x7F) + 1;
        if (head & 0x80) {
            if (pos + bytes > size)
                return Fail(error, "truncated TGA");
            uint32_t c = pixelAt(data + pos);
            pos += bytes;
            // The second condition cuts off a last packet that is longer than the picture.
            for (unsigned i = 0; i < n && linear.size() < count; ++i)
                linear.push_back(c);
        } else {
            for (unsigned i = 0; i < n && linear.size() < count; ++i) {
                if (pos + bytes > size)
                    return Fail(error, "truncated TGA");
                linear.push_back(pixelAt(data + pos));
                pos += bytes;
            }
        }
    }
    // Two descriptor bits name the corner the file starts from, by default the bottom left: with h
    // = 4 the first file row then goes to y = 3.
    bool topDown = desc & 0x20;
    bool rightToLeft = desc & 0x10;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            int y = topDown ? row : h - 1 - row;
            int x = rightToLeft ? w - 1 - col : col;
            img.At(x, y) = linear[size_t(row) * w + col];
        }
    out = std::move(img);
    return true;
}

// ---------------------------------------------------------------- DDS

uint32_t Rgb565(unsigned v)
{
    unsigned r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
    return Argb(0xFF, r * 255 / 31, g * 255 / 63, b * 255 / 31);
}

// Weighted mean of each colour channel, rounded down; wa + wb must equal d to stay within 8 bits.
// Channel values 255 and 0 with weights 2 and 1 over 3 give 170. Alpha is not mixed but set to
// 255.
uint32_t Mix(uint32_t a, uint32_t b, unsigned wa, unsigned wb, unsigned d)
{
    uint32_t out = 0xFF000000;
    for (int s = 0; s < 24; s += 8)
        out |= (((a >> s & 255) * wa + (b >> s & 255) * wb) / d) << s;
    return out;
}

// One 4x4 colour block of DXT1/3/5; `dxt1` allows the 3-colour mode with
// transparent black.
void DecodeColorBlock(const uint8_t *p, bool dxt1, uint32_t out[16])
{
    unsigned c0 = Le16(p), c1 = Le16(p + 2);
    uint32_t pal[4] = {Rgb565(c0), Rgb565(c1), 0, 0};
    // The order of the two raw 16-bit values selects the mode, so they are compared before
    // conversion. Blocks with separate alpha use four colours whatever the order.
    if (c0 > c1 || !dxt1) {
        pal[2] = Mix(pal[0], pal[1], 2, 1, 3);
        pal[3] = Mix(pal[0], pal[1], 1, 2, 3);
    } else {
        pal[2] = Mix(pal[0], pal[1], 1, 1, 2);
        pal[3] = 0;
    }
    // Two bits a pixel, lowest first, from left to right and top to bottom.
    uint32_t bits = Le32(p + 4);
    for (int i = 0; i < 16; ++i)
        out[i] = pal[bits >> (2 * i) & 3];
}

// Decodes the first picture in the file, either as 4x4 blocks or as masked pixels of 16, 24 or 32
// bits; data after that picture is ignored.
bool DecodeDds(const uint8_t *data, size_t size, Image &out, std::string *error)
{
    // The signature and header take 128 bytes together, so this one check covers each header field
    // read below.
    if (size < 128)
        return Fail(error, "truncated DDS");
    const uint8_t *h = data + 4;
    int height = int(Le32(h + 8)), width = int(Le32(h + 12));
    const uint8_t *pf = h + 72;
    uint32_t pfFlags = Le32(pf + 4);
    uint32_t fourcc = Le32(pf + 8);
    uint32_t bits = Le32(pf + 12);
    uint32_t masks[4] = {Le32(pf + 16), Le32(pf + 20), Le32(pf + 24), Le32(pf + 28)};
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || TooLarge(uint64_t(width), uint64_t(height)))
        return Fail(error, "DDS size out of range");
    const uint8_t *px = data + 128;
    size_t avail = size - 128;
    Image img;
    if (pfFlags & 0x4) {
        int kind = fourcc == 0x31545844 ? 1 : fourcc == 0x33545844 ? 3 : fourcc == 0x35545844 ? 5 : 0;
        if (!kind)
            return Fail(error, "DDS compression not supported");
        size_t blockBytes = kind == 1 ? 8 : 16;
        // Sides are rounded up to whole blocks: a 10 x 5 picture has 3 x 2 of them.
        int bw = (width + 3) / 4, bh = (height + 3) / 4;
        if (size_t(bw) * bh * blockBytes > avail)
            return Fail(error, "truncated DDS");
        img = Image(width, height);
        for (int by = 0; by < bh; ++by)
            for (int bx = 0; bx < bw; ++bx) {
                const uint8_t *b = px + (size_t(by) * bw + bx) * blockBytes;
                uint32_t c[16];
                // The 16-byte kinds keep eight bytes of alpha in front of the colour block.
                DecodeColorBlock(kind == 1 ? b : b + 8, kind == 1, c);
                unsigned alpha[16];
                // This is the final alpha for kind 1, where the transparent entry gives 0 and
                // others 255; the other two kinds overwrite it.
                for (int i = 0; i < 16; ++i)
                    alpha[i] = c[i] >> 24;
                if (kind == 3) {
                    // Four bits a pixel; times 17 spreads 0..15 evenly over 0..255, so 8 becomes
                    // 136.
                    for (int i = 0; i < 16; ++i)
                        alpha[i] = (b[i / 2] >> (i % 2 * 4) & 15) * 17;
                } else if (kind == 5) {
                    unsigned a0 = b[0], a1 = b[1];
                    unsigned pal[8] = {a0, a1};
                    // A larger first value gives six steps between the two: 210 and 0 yield 180,
                    // 150 and so on down to 30. Otherwise there are four steps, and the last two
                    // entries are fixed at 0 and 255.
                    if (a0 > a1)
                        for (int i = 1; i < 7; ++i)
                            pal[i + 1] = ((7 - i) * a0 + i * a1) / 7;
                    else {
                        for (int i = 1; i < 5; ++i)
                            pal[i + 1] = ((5 - i) * a0 + i * a1) / 5;
                        pal[6] = 0, pal[7] = 255;
                    }
                    // The 3-bit indexes can straddle bytes (pixel 2 uses bits 6 to 8), so all 48
                    // bits are gathered before they are split.
                    uint64_t abits = 0;
                    for (int i = 0; i < 6; ++i)
                        abits |= uint64_t(b[2 + i]) << (8 * i);
                    for (int i = 0; i < 16; ++i)
                        alpha[i] = pal[abits >> (3 * i) & 7];
                }
                for (int i = 0; i < 16; ++i) {
                    int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                    // Blocks at the right and bottom edges may reach beyond the picture; their
                    // spare pixels are dropped.
                    if (x < width && y < height)
                        img.At(x, y) = (c[i] & 0xFFFFFF) | uint32_t(alpha[i]) << 24;
                }
            }
    } else if ((pfFlags & 0x40) && (bits == 32 || bits == 24 || bits == 16)) {
        size_t bpp = bits / 8;
        // Rows are taken to follow each other without padding.
        if (size_t(width) * height * bpp > avail)
            return Fail(error, "truncated DDS");
        img = Image(width, height);
        bool hasAlpha = pfFlags & 0x1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t *p = px + (size_t(y) * width + x) * bpp;
                uint32_t v = bpp == 4 ? Le32(p) : bpp == 3 ? uint32_t(p[0] | p[1] << 8 | p[2] << 16) : Le16(p);
                img.At(x, y) = Argb(hasAlpha ? MaskChannel(v, masks[3], 255) : 255, MaskChannel(v, masks[0], 0),
                                    MaskChannel(v, masks[1], 0), MaskChannel(v, masks[2], 0));
            }
    } else {
        return Fail(error, "DDS pixel format not supported");
    }
    out = std::move(img);
    return true;
}

// Only `s` is lowered, so `tail` must be given in lower case. The cast matters because tolower is
// undefined for negative char values.
bool EndsWithNoCase(std::string_view s, std::string_view tail)
{
    if (s.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

} // namespace

// Signatures win over the name: a PNG called x.tga is still read as PNG. Each size test stands
// before the bytes it guards.
ImageFormat DetectImageFormat(const uint8_t *data, size_t size, std::string_view nameHint)
{
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, png, 8) == 0)
        return ImageFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageFormat::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return ImageFormat::Bmp;
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return ImageFormat::Dds;
    if (EndsWithNoCase(nameHint, ".tga"))
        return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

bool DecodeImage(const uint8_t *data, size_t size, Image &out, std::string *error, std::string_view nameHint)
{
    if (!data || size == 0)
        return Fail(error, "empty file");
    switch (DetectImageFormat(data, size, nameHint)) {
    case ImageFormat::Png: return DecodePng(data, size, out, error);
    case ImageFormat::Jpeg: return DecodeJpeg(data, size, out, error);
    case ImageFormat::Bmp: return DecodeBmp(data, size, out, error);
    case ImageFormat::Tga: return DecodeTga(data, size, out, error);
    case ImageFormat::Dds: return DecodeDds(data, size, out, error);
    case ImageFormat::Unknown: break;
    }
    return Fail(error, "not a picture");
}

bool LoadImageFile(std::string_view windowsPath, Image &out, std::string *error)
{
    std::string bytes;
    if (!ReadWholeFile(windowsPath, &bytes))
        return Fail(error, "file not found");
    // The path also serves as the name hint, without which a TGA file could not be recognised.
    return DecodeImage(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), out, error, windowsPath);
}

// Unpacks the pixels into R, G, B, A bytes and lets libpng's simplified interface write the file.
bool SavePng(const Image &image, const std::string &path)
{
    if (image.Empty())
        return false;
    png_image out;
    // The simplified interface expects a cleared structure, with only the version and the
    // picture's description filled in.
    std::memset(&out, 0, sizeof out);
    out.version = PNG_IMAGE_VERSION;
    out.width = png_uint_32(image.width);
    out.height = png_uint_32(image.height);
    out.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t c = image.pixels[i];
        rgba[i * 4 + 0] = uint8_t(c >> 16);
        rgba[i * 4 + 1] = uint8_t(c >> 8);
        rgba[i * 4 + 2] = uint8_t(c);
        rgba[i * 4 + 3] = uint8_t(c >> 24);
    }
    // The first 0 asks for no conversion to 8 bits, the second for tightly packed rows.
    return png_image_write_to_file(&out, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// Clips pixel by pixel, so the rectangle may start at negative positions or reach past either
// image, and a negative w or h copies nothing. There is no temporary copy: with overlapping
// rectangles in one image, pixels already written may be read again.
void BlitImage(const Image &src, int sx, int sy, int w, int h, Image &dst, int dx, int dy)
{
    for (int y = 0; y < h; ++y) {
        int syy = sy + y, dyy = dy + y;
        if (syy < 0 || syy >= src.height || dyy < 0 || dyy >= dst.height)
            continue;
        for (int x = 0; x < w; ++x) {
            int sxx = sx + x, dxx = dx + x;
            if (sxx < 0 || sxx >= src.width || dxx < 0 || dxx >= dst.width)
                continue;
            dst.At(dxx, dyy) = src.At(sxx, syy);
        }
    }
}

} // namespace platform
