#pragma once

// Text layout with the meaning of the Windows DrawText format flags.
//
// LayoutText places the glyphs of a text in a rectangle:
// - lines break at "\n" (a "\r" before it is dropped) unless DT_SINGLELINE;
// - DT_WORDBREAK also breaks between words where a line would pass the
//   right edge (a word wider than the box stays whole on its own line);
// - DT_CENTER / DT_RIGHT align each line; DT_VCENTER / DT_BOTTOM place the
//   block of lines in the box (for several lines too, not only with
//   DT_SINGLELINE);
// - without DT_NOPREFIX an '&' is dropped and underlines the next character,
//   "&&" gives one '&';
// - DT_EXPANDTABS expands tabs to every 8 average character widths;
// - DT_CALCRECT draws nothing and moves the rectangle's right and bottom to
//   bound the text (the height the text needs when wrapped);
// - without DT_NOCLIP glyphs are cut at the rectangle's edges.
// The result is glyph quads in atlas pixels, ready to become vertices.

#include "platform/DrawBackend.h"
#include "platform/Font.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The DrawText format flags (the values are the game's, from its data files).
constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_EXPANDTABS = 0x40;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;

namespace platform {

struct TextRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// One glyph (or underline) to draw: destination pixels [x0, x1) x [y0, y1)
// and the matching atlas pixels.
struct GlyphQuad {
    int x0, y0, x1, y1;
    float ax0, ay0, ax1, ay1;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    int lineCount = 0;
    int textWidth = 0;  // widest line, pixels
    int textHeight = 0; // lines * line height
    uint32_t atlasGeneration = 0;
};

// Lays out `text` in `rect` with `format`. Returns what DrawText returns:
// the text height, or with DT_VCENTER / DT_BOTTOM the offset from the top of
// the rectangle to the bottom of the text. With DT_CALCRECT the rectangle is
// changed and `out` receives no quads.
int LayoutText(FontFace &font, std::string_view text, TextRect &rect, uint32_t format, TextLayout *out);

// Appends two triangles per quad, moved by (dx, dy), with atlas coordinates
// turned into texture coordinates for an atlas of the given size.
void AppendGlyphVertices(const TextLayout &layout, int dx, int dy, uint32_t argb, int atlasWidth, int atlasHeight,
                         std::vector<Vertex2D> &vertices);

} // namespace platform
