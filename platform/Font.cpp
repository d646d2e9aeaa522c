/*
 * Turns a Windows-style font request into glyph bitmaps packed in one growing image.
 * FontFace::Create picks a file by rough kind and style, opens it with FreeType and works out the
 * pixel metrics; GetGlyph then renders a character the first time it is asked for, and Place finds
 * room for it. The glyph map, the shelf position and the dirty rows all describe the same atlas,
 * so a reset has to renew them together. The FreeType library is shared by all faces, and the
 * folder list by all file searches.
 */
#include "platform/Font.h"

#include "platform/Paths.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

// Started on the first call and kept for the rest of the run. A failed start is remembered as
// null, so later calls return null too instead of trying again.
FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
        return lib;
    }();
    return library;
}

std::vector<std::string> &Folders()
{
    static std::vector<std::string> folders = {
        "res/Fonts",
        "/usr/share/fonts/truetype/liberation2",
        "/usr/share/fonts/truetype/liberation",
        "/usr/share/fonts/truetype/dejavu",
    };
    return folders;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which a signed char gives for
    // bytes from 0x80 up.
    for (char &c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

enum class Kind { Sans, Serif, Mono };

// Looks for known fragments in the lower-cased face name, then falls back on the family bits. The
// order counts: "lucida console" has to be met in the fixed-pitch list before plain "lucida" in
// the sans list claims it.
Kind KindOf(const LogFont &font)
{
    std::string face = Lower(font.faceName);
    static const char *const mono[] = {"courier", "lucida console", "consolas", "monaco", "fixedsys", "terminal"};
    static const char *const serif[] = {"times",    "georgia", "garamond",           "book antiqua",
                                        "palatino", "bookman", "century schoolbook", "cambria",
                                        "serif"};
    static const char *const sans[] = {"arial",  "helvetica", "verdana", "tahoma",  "sans",     "trebuchet",
                                       "gothic", "segoe",     "lucida",  "calibri", "franklin", "impact"};
    for (const char *m : mono)
        if (face.find(m) != std::string::npos)
            return Kind::Mono;
    // Names containing "serif" are held back here. "MS Sans Serif" passes on to the next test,
    // which makes it Sans before the serif list can match it.
    for (const char *s : sans)
        if (face.find(s) != std::string::npos && face.find("serif") == std::string::npos)
            return Kind::Sans;
    if (face.find("sans serif") != std::string::npos || face.find("sans-serif") != std::string::npos)
        return Kind::Sans;
    for (const char *s : serif)
        if (face.find(s) != std::string::npos)
            return Kind::Serif;
    // The family sits in the high four bits, so 0x12 gives 1. A roman family without a face name
    // still becomes Sans.
    switch (font.pitchAndFamily >> 4) {
    case 1: // roman
        return face.empty() ? Kind::Sans : Kind::Serif;
    case 3: // modern (fixed pitch)
        return Kind::Mono;
    default: return Kind::Sans;
    }
}

bool IsFile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Appends code points to `out` and returns true only if the text decoded and held at least one
// multi-byte sequence. Plain ASCII therefore returns false as well, and after a failure `out` may
// hold a partial result.
bool Utf8Decode(std::string_view s, std::u32string &out)
{
    bool multi = false;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int n = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        // A sequence cut off by the end of the text fails here, before its missing bytes are read.
        if (n < 0 || i + size_t(n) >= s.size())
            return false;
        // Keeps the payload bits of the lead byte. For C3 A9, n is 1 and the mask 0x1F, leaving 3;
        // the next byte adds 0x29, so cp is 3 << 6 | 0x29 = 0xE9.
        uint32_t cp = c & (0x3F >> n);
        for (int k = 1; k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (d & 0x3F);
        }
        // Refuses values written longer than needed, values above 0x10FFFF and the surrogate
        // range. Overlong two-byte forms never get here, since the leads C0 and C1 were turned
        // away above.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp < 0xE000))
            return false;
        out.push_back(cp);
        multi = true;
        i += size_t(n) + 1;
    }
    return multi;
}

} // namespace

std::u32string DecodeText(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    if (Utf8Decode(text, out))
        return out;
    // Only 0x80 to 0x9F differ from Latin-1, so the table covers just those: byte 0x93 reads entry
    // 19, the opening quote 0x201C. The five bytes without a character keep their own value.
    static const char16_t cp1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                        0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // Drops whatever the UTF-8 attempt appended before it gave up.
    out.clear();
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        out.push_back(c >= 0x80 && c < 0xA0 ? char32_t(cp1252[c - 0x80]) : char32_t(c));
    }
    return out;
}

// Affects later searches only; a face that is already open keeps its file.
void SetFontFolders(std::vector<std::string> folders) { Folders() = std::move(folders); }

const std::vector<std::string> &FontFolders() { return Folders(); }

// Style is the outer loop, so the right style in a late folder wins over a plainer one in an early
// folder; within a folder Liberation comes before DejaVu. When nothing is found the two flags are
// left as they were.
std::string FindFontFile(const LogFont &font, bool *synthBold, bool *synthItalic)
{
    bool bold = font.weight >= FW_SEMIBOLD;
    bool italic = font.italic;
    Kind kind = KindOf(font);
    const char *liberation = kind == Kind::Mono    ? "LiberationMono"
                             : kind == Kind::Serif ? "LiberationSerif"
                                                   : "LiberationSans";
    const char *dejavu = kind == Kind::Mono ? "DejaVuSansMono" : kind == Kind::Serif ? "DejaVuSerif" : "DejaVuSans";
    // Styles tried in order of preference, with what must then be synthesised.
    struct Style {
        const char *lib, *dv;
        bool needBold, needItalic;
    };
    std::vector<Style> styles;
    // Bold italic has four steps: the true file, bold with a made-up slant, italic with made-up
    // weight, and regular with both made up.
    if (bold && italic)
        styles.push_back({"-BoldItalic", kind == Kind::Serif ? "-BoldItalic" : "-BoldOblique", false, false});
    if (bold)
        styles.push_back({"-Bold", "-Bold", false, italic});
    if (italic)
        styles.push_back({"-Italic", kind == Kind::Serif ? "-Italic" : "-Oblique", bold, false});
    // The regular DejaVu file has no style suffix: "DejaVuSans.ttf" beside
    // "LiberationSans-Regular.ttf".
    styles.push_back({"-Regular", "", bold, italic});

    for (const Style &st : styles) {
        for (const std::string &folder : Folders()) {
            std::string dir = ResolvePath(folder);
            for (int family = 0; family < 2; ++family) {
                std::string path =
                    dir + "/" + (family == 0 ? liberation : dejavu) + (family == 0 ? st.lib : st.dv) + ".ttf";
                if (IsFile(path)) {
                    if (synthBold)
                        *synthBold = st.needBold;
                    if (synthItalic)
                        *synthItalic = st.needItalic;
                    return path;
                }
            }
        }
    }
    return {};
}

std::unique_ptr<FontFace> FontFace::Create(const LogFont &font, std::string *error)
{
    FT_Library lib = Library();
    if (!lib) {
        if (error)
            *error = "FreeType could not start";
        return nullptr;
    }
    // Held by the pointer from the start, so each early return frees it; the destructor skips the
    // FreeType face while face_ is still null.
    std::unique_ptr<FontFace> f(new FontFace);
    f->logical_ = font;
    if (f->logical_.faceName.size() > 31)
        f->logical_.faceName.resize(31);
    f->file_ = FindFontFile(font, &f->synthBold_, &f->synthItalic_);
    if (f->file_.empty()) {
        if (error)
            *error = "no font file for face \"" + font.faceName + "\"";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(lib, f->file_.c_str(), 0, &face) != 0 || !face) {
        if (error)
            *error = "cannot open font file " + f->file_;
        return nullptr;
    }
    f->face_ = face;

    // Windows sizes a positive height as the cell (win ascent + win descent).
    double unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
    // FreeType gives the descender as a negative number, hence the sign change. These values stay
    // in use when the OS/2 table is absent or its two metrics add up to zero.
    double winAscent = face->ascender, winDescent = -face->descender;
    if (auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
    }
    double em;
    // With an em of 2048 units and win metrics adding up to 2288, a height of 16 gives 16 * 2048 /
    // 2288, an em of about 14.3 pixels.
    if (font.height > 0)
        em = font.height * unitsPerEm / (winAscent + winDescent);
    else if (font.height < 0)
        em = -font.height;
    else
        em = 12;
    em = std::clamp(em, 1.0, 512.0);
    // FreeType takes the size in 64ths of a point, and at 72 dpi a point is one pixel.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72);
    double scale = em / unitsPerEm;
    f->ascent_ = int(std::lround(winAscent * scale));
    f->descent_ = int(std::lround(winDescent * scale));
    // Rounding both parts can miss the requested cell. Height 10 with win metrics 1536 and 512 in
    // an em of 2048 gives 7.5 and 2.5, rounded to 8 and 3, so the descent becomes 2.
    if (font.height > 0 && f->ascent_ + f->descent_ != font.height)
        f->descent_ = font.height - f->ascent_;
    // The font states the position as negative below the baseline; here it is positive, and at
    // least one pixel so the line stays clear of the baseline.
    f->underlinePos_ = std::max(1, int(std::lround(-face->underline_position * scale)));
    f->underlineThickness_ = std::max(1, int(std::lround(face->underline_thickness * scale)));
    f->ResetAtlas(256);
    return f;
}

FontFace::~FontFace()
{
    if (face_)
        FT_Done_Face(static_cast<FT_Face>(face_));
}

// Starts an empty atlas with the white block in its corner and marks all rows dirty. It leaves
// glyphs_ and generation_ alone, so a caller with cached glyphs must clear the one and raise the
// other.
void FontFace::ResetAtlas(int height)
{
    atlas_ = Image(512, height, 0);
    for (int y = 0; y < kWhiteSize; ++y)
        for (int x = 0; x < kWhiteSize; ++x)
            atlas_.At(x, y) = 0xFFFFFFFF;
    shelfX_ = kWhiteSize + 1;
    shelfY_ = 0;
    shelfH_ = kWhiteSize;
    dirtyTop_ = 0;
    dirtyBottom_ = atlas_.height;
}

void FontFace::MarkAtlasClean() { dirtyTop_ = dirtyBottom_ = 0; }

// Fills shelves from left to right with a one-pixel gap after each glyph: 10 pixels placed at x =
// 3 put the next glyph at 14. False means too wide, or more than 4096 rows needed; the shelf may
// have moved by then.
bool FontFace::Place(int w, int h, int &x, int &y)
{
    if (w + 1 > atlas_.width)
        return false;
    if (shelfX_ + w + 1 > atlas_.width) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > atlas_.height) {
        int newHeight = atlas_.height * 2;
        while (shelfY_ + h + 1 > newHeight)
            newHeight *= 2;
        if (newHeight > 4096)
            return false;
        Image grown(atlas_.width, newHeight, 0);
        // The width is unchanged, so the old pixels are exactly the first rows of the new image.
        std::copy(atlas_.pixels.begin(), atlas_.pixels.end(), grown.pixels.begin());
        atlas_ = std::move(grown);
        // Positions in pixels stay valid; the texture must be made again.
        dirtyTop_ = 0;
        dirtyBottom_ = atlas_.height;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// The reference holds until the atlas overflows: a later call for another character may clear the
// map, so copy what must outlast it. A glyph that fails to load is cached empty and not tried
// again.
const FontFace::Glyph &FontFace::GetGlyph(uint32_t codepoint)
{
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end())
        return it->second;
    FT_Face face = static_cast<FT_Face>(face_);
    Glyph g;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    // Characters the font lacks are shown as a question mark; a missing blank is not.
    if (index == 0 && codepoint != ' ' && codepoint >= 0x20)
        index = FT_Get_Char_Index(face, '?');
    if (codepoint < 0x20) {
        // Control characters take no room, as in Windows text output.
        return glyphs_.emplace(codepoint, g).first->second;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
        FT_GlyphSlot slot = face->glyph;
        // Both change the glyph's outline, so they have to run before it is rendered.
        if (synthBold_)
            FT_GlyphSlot_Embolden(slot);
        if (synthItalic_)
            FT_GlyphSlot_Oblique(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap &bm = slot->bitmap;
            // Rounds from 64ths to whole pixels: 544 (8.5 pixels) plus 32, shifted by 6, gives 9.
            g.advance = int((slot->advance.x + 32) >> 6);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = int(bm.width);
            g.height = int(bm.rows);
            if (g.width > 0 && g.height > 0) {
                int ax, ay;
                if (!Place(g.width, g.height, ax, ay)) {
                    // Full: start again; every cached layout is now stale.
                    glyphs_.clear();
                    ResetAtlas(atlas_.height);
                    ++generation_;
                    // A glyph that finds no room even in the emptied atlas keeps its advance but
                    // has no bitmap.
                    if (!Place(g.width, g.height, ax, ay))
                        ax = ay = 0, g.width = g.height = 0;
                }
                g.atlasX = ax;
                g.atlasY = ay;
                for (int y = 0; y < g.height; ++y) {
                    const unsigned char *row = bm.buffer + y * bm.pitch;
                    for (int x = 0; x < g.width; ++x) {
                        // One-bit bitmaps store the leftmost pixel in the highest bit: x = 10 is
                        // bit 5 of byte 1.
                        unsigned a =
                            bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] >> (7 - x % 8) & 1) * 255 : row[x];
                        atlas_.At(ax + x, ay + y) = uint32_t(a) << 24 | 0xFFFFFF;
                    }
                }
                // An empty range is replaced, not extended; taking the minimum with its 0 would
                // mark every row from the top.
                if (dirtyTop_ >= dirtyBottom_) {
                    dirtyTop_ = ay;
                    dirtyBottom_ = ay + g.height;
                } else {
                    dirtyTop_ = std::min(dirtyTop_, ay);
                    dirtyBottom_ = std::max(dirtyBottom_, ay + g.height);
                }
            }
        }
    }
    return glyphs_.emplace(codepoint, g).first->second;
}

// Computed once, with -1 meaning not yet, and it renders the letters a to z into the atlas on the
// way. Adding 13 rounds to nearest: a total of 200 gives 213 / 26 = 8.
int FontFace::AverageCharWidth()
{
    if (averageWidth_ < 0) {
        // Windows takes the average over the lower-case letters and the blank.
        int total = 0;
        for (char c = 'a'; c <= 'z'; ++c)
            total += GetGlyph(uint32_t(c)).advance * 1;
        averageWidth_ = std::max(1, (total + 13) / 26);
    }
    return averageWidth_;
}

} // namespace platform
