/*
 * Lays text out in the manner of the Windows DrawText flags and turns the result into textured
 * triangles. Prepare decodes the text and resolves the & prefixes, WrapParagraph splits it into
 * measured lines, and Layout places glyph and underline quads, in pixels on screen and texels in
 * the atlas. LayoutText wraps Layout to cope with an atlas that restarts midway.
 * AppendGlyphVertices then converts the quads to vertices; it must run while the font's atlas
 * generation still equals the one stored in the layout.
 */
#include "platform/TextLayout.h"

#include <algorithm>

namespace platform {

namespace {

struct Char {
    char32_t code;
    bool underline;
};

// A run of characters with its end excluded; the width is in pixels. Lines ended by wrapping leave
// out the blanks at the break.
struct Line {
    size_t begin, end; // into the character vector
    int width;
};

// Characters after prefix handling; line feeds stay as '\n', CRs are dropped.
std::vector<Char> Prepare(std::string_view text, uint32_t format)
{
    std::u32string codes = DecodeText(text);
    std::vector<Char> out;
    out.reserve(codes.size());
    bool prefix = !(format & DT_NOPREFIX);
    for (size_t i = 0; i < codes.size(); ++i) {
        char32_t c = codes[i];
        if (c == '\r')
            continue;
        // "&&" gives a plain '&', and "&File" gives "File" with the F underlined. An '&' at the
        // end of the text or before a line break vanishes, and the break itself is handled on the
        // next turn.
        if (prefix && c == '&') {
            if (i + 1 < codes.size() && codes[i + 1] == '&') {
                out.push_back({'&', false});
                ++i;
            } else if (i + 1 < codes.size() && codes[i + 1] != '\r' && codes[i + 1] != '\n') {
                out.push_back({codes[i + 1], true});
                ++i;
            }
            continue;
        }
        // Single-line text loses its line feeds without a blank in their place: "a\nb" becomes
        // "ab".
        if (c == '\n' && (format & DT_SINGLELINE))
            continue;
        out.push_back({c, false});
    }
    return out;
}

class Measurer {
public:
    Measurer(FontFace &font, uint32_t format) : font_(font), format_(format) {}
    // Advance of character c when the pen is at x (relative to the line start).
    int Advance(char32_t c, int x)
    {
        if (c == '\t') {
            if (!(format_ & DT_EXPANDTABS))
                return 0;
            int tab = 8 * font_.AverageCharWidth();
            // Moves to the next tab stop, strictly beyond x. With an average width of 6 the stops
            // are 48 apart: from 50 the advance is 46, and from exactly 48 it is a full 48.
            return (x / tab + 1) * tab - x;
        }
        return font_.GetGlyph(uint32_t(c)).advance;
    }
    int Width(const std::vector<Char> &chars, size_t begin, size_t end)
    {
        int x = 0;
        // The running x is passed on because a tab's advance depends on where it starts.
        for (size_t i = begin; i < end; ++i)
            x += Advance(chars[i].code, x);
        return x;
    }

private:
    FontFace &font_;
    uint32_t format_;
};

bool IsSpace(char32_t c) { return c == ' ' || c == '\t'; }

// Breaks one paragraph [begin, end) into lines no wider than maxWidth where
// word boundaries allow.
void WrapParagraph(const std::vector<Char> &chars, size_t begin, size_t end, int maxWidth, bool wrap, Measurer &m,
                   std::vector<Line> &lines)
{
    if (!wrap) {
        lines.push_back({begin, end, m.Width(chars, begin, end)});
        return;
    }
    size_t start = begin;
    while (true) {
        // Leading blanks of a continuation line are dropped.
        if (start != begin)
            while (start < end && chars[start].code == ' ')
                ++start;
        int x = 0;
        size_t i = start;
        size_t lastBreak = std::string::npos; // end of the last word that fits
        bool inSpace = false;
        for (; i < end; ++i) {
            char32_t c = chars[i].code;
            if (IsSpace(c)) {
                // Only the first blank of a run is noted, so the line ends right after the word
                // and the other blanks do not count in its width.
                if (!inSpace)
                    lastBreak = i;
                inSpace = true;
            } else {
                inSpace = false;
            }
            int adv = m.Advance(c, x);
            // Blanks never force a break and may run past the edge. A word with no break before it
            // stays whole and overflows. Requiring lastBreak beyond start rules out an empty line
            // that would repeat forever. With characters 10 wide and a limit of 40, "ab cd" breaks
            // at the d (40 + 10 > 40) and leaves "ab", 20 wide.
            if (!IsSpace(c) && x + adv > maxWidth && lastBreak != std::string::npos && lastBreak > start)
                break;
            x += adv;
        }
        // The rest fits or cannot be broken, so it is the last line. An empty paragraph also gets
        // a line here, which gives blank lines their height.
        if (i >= end) {
            size_t e = end;
            if (start != begin || e > start)
                lines.push_back({start, e, m.Width(chars, start, e)});
            else
                lines.push_back({start, e, 0});
            return;
        }
        lines.push_back({start, lastBreak, m.Width(chars, start, lastBreak)});
        start = lastBreak;
    }
}

} // namespace

namespace {

int Layout(FontFace &font, std::string_view text, TextRect &rect, uint32_t format, TextLayout *out);

} // namespace

int LayoutText(FontFace &font, std::string_view text, TextRect &rect, uint32_t format, TextLayout *out)
{
    // When the glyph atlas fills up while this text is placed, it starts
    // over and the glyphs placed before that point are gone: lay the text
    // out once more in the fresh atlas.
    uint32_t generation = font.AtlasGeneration();
    // DT_CALCRECT overwrites the right and bottom edges, so a second pass needs the original
    // rectangle to wrap at the same width.
    TextRect original = rect;
    int result = Layout(font, text, rect, format, out);
    if (out && font.AtlasGeneration() != generation) {
        rect = original;
        result = Layout(font, text, rect, format, out);
    }
    return result;
}

namespace {

int Layout(FontFace &font, std::string_view text, TextRect &rect, uint32_t format, TextLayout *out)
{
    std::vector<Char> chars = Prepare(text, format);
    Measurer m(font, format);
    std::vector<Line> lines;
    bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    int maxWidth = rect.Width();
    if (!chars.empty()) {
        size_t begin = 0;
        // Runs one step past the last character so that the end of the text closes a paragraph as
        // a line feed does. "a\n" therefore gives two lines, the second empty; empty text gives
        // none.
        for (size_t i = 0; i <= chars.size(); ++i) {
            if (i == chars.size() || chars[i].code == '\n') {
                WrapParagraph(chars, begin, i, maxWidth, wrap, m, lines);
                begin = i + 1;
            }
        }
    }
    int lineHeight = font.LineHeight();
    int widest = 0;
    for (const Line &l : lines)
        widest = std::max(widest, l.width);
    int total = int(lines.size()) * lineHeight;

    if (out) {
        out->quads.clear();
        out->lineCount = int(lines.size());
        out->textWidth = widest;
        out->textHeight = total;
        out->atlasGeneration = font.AtlasGeneration();
    }
    // Measuring only: left and top stay, the other edges close around the text, and no quads are
    // made.
    if (format & DT_CALCRECT) {
        rect.right = rect.left + widest;
        rect.bottom = rect.top + total;
        return total;
    }

    int y = rect.top;
    if (format & DT_VCENTER)
        y = rect.top + (rect.Height() - total) / 2;
    else if (format & DT_BOTTOM)
        y = rect.bottom - total;
    // For centred and bottom text the result reaches from the rectangle's top to the text's
    // bottom: a height of 100 with 40 of text starts at 30 and returns 70. Text taller than the
    // rectangle starts above its top.
    int result = (format & (DT_VCENTER | DT_BOTTOM)) ? y - rect.top + total : total;
    if (!out)
        return result;

    bool clip = !(format & DT_NOCLIP);
    // Trims a quad to the rectangle and its atlas area in proportion, so the glyph is cut and not
    // squeezed. A quad from 10 to 20 showing texels 40 to 50, with the left edge at 13, starts at
    // texel 43. The scales are taken first, because trimming changes the sizes they come from.
    auto emit = [&](int x0, int y0, int x1, int y1, float ax0, float ay0, float ax1, float ay1) {
        if (clip) {
            float sx = x1 > x0 ? (ax1 - ax0) / float(x1 - x0) : 0.0f;
            float sy = y1 > y0 ? (ay1 - ay0) / float(y1 - y0) : 0.0f;
            if (x0 < rect.left) {
                ax0 += sx * float(rect.left - x0);
                x0 = rect.left;
            }
            if (x1 > rect.right) {
                ax1 -= sx * float(x1 - rect.right);
                x1 = rect.right;
            }
            if (y0 < rect.top) {
                ay0 += sy * float(rect.top - y0);
                y0 = rect.top;
            }
            if (y1 > rect.bottom) {
                ay1 -= sy * float(y1 - rect.bottom);
                y1 = rect.bottom;
            }
        }
        // A quad wholly outside has been trimmed to nothing or turned inside out by now, and is
        // dropped.
        if (x1 > x0 && y1 > y0)
            out->quads.push_back({x0, y0, x1, y1, ax0, ay0, ax1, ay1});
    };

    for (const Line &l : lines) {
        int x = rect.left;
        if (format & DT_CENTER)
            x = rect.left + (rect.Width() - l.width) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - l.width;
        int baseline = y + font.Ascent();
        int pen = 0;
        for (size_t i = l.begin; i < l.end; ++i) {
            char32_t c = chars[i].code;
            int adv = m.Advance(c, pen);
            if (c != '\t') {
                const FontFace::Glyph &g = font.GetGlyph(uint32_t(c));
                if (g.width > 0 && g.height > 0) {
                    int gx = x + pen + g.left, gy = baseline - g.top;
                    emit(gx, gy, gx + g.width, gy + g.height, float(g.atlasX), float(g.atlasY),
                         float(g.atlasX + g.width), float(g.atlasY + g.height));
                }
            }
            bool underline = chars[i].underline || font.Logical().underline;
            if (underline && adv > 0) {
                // Centres the line's thickness on the underline position: baseline 20, position 2
                // and thickness 2 cover 21 to 23. Each character draws its own piece as wide as
                // its advance, so neighbouring pieces join, also under blanks.
                int uy = baseline + font.UnderlinePosition() - font.UnderlineThickness() / 2;
                emit(x + pen, uy, x + pen + adv, uy + font.UnderlineThickness(), 0.5f, 0.5f, 1.5f, 1.5f);
            }
            pen += adv;
        }
        y += lineHeight;
    }
    // Glyphs placed while laying out may have started a new atlas.
    out->atlasGeneration = font.AtlasGeneration();
    return result;
}

} // namespace

// Adds two triangles, six vertices, for each quad and keeps what the vector already holds. Texels
// become fractions of the atlas (128 of 256 gives 0.5), so both atlas sizes must be nonzero. The
// half-pixel shift suits the Direct3D 9 and earlier convention that pixel centres lie on whole
// coordinates.
void AppendGlyphVertices(const TextLayout &layout, int dx, int dy, uint32_t argb, int atlasWidth, int atlasHeight,
                         std::vector<Vertex2D> &vertices)
{
    float iw = 1.0f / float(atlasWidth), ih = 1.0f / float(atlasHeight);
    for (const GlyphQuad &q : layout.quads) {
        float x0 = float(q.x0 + dx) - 0.5f, y0 = float(q.y0 + dy) - 0.5f;
        float x1 = float(q.x1 + dx) - 0.5f, y1 = float(q.y1 + dy) - 0.5f;
        float u0 = q.ax0 * iw, v0 = q.ay0 * ih, u1 = q.ax1 * iw, v1 = q.ay1 * ih;
        Vertex2D a{x0, y0, 0.1f, 1.0f / 109.0f, argb, u0, v0};
        Vertex2D b{x1, y0, 0.1f, 1.0f / 109.0f, argb, u1, v0};
        Vertex2D c{x0, y1, 0.1f, 1.0f / 109.0f, argb, u0, v1};
        Vertex2D d{x1, y1, 0.1f, 1.0f / 109.0f, argb, u1, v1};
        // Both triangles share the edge from b to c and wind the same way, so culling treats them
        // alike.
        vertices.insert(vertices.end(), {a, b, c, c, b, d});
    }
}

} // namespace platform
