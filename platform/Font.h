#pragma once

// Fonts rendered with FreeType.
//
// The game describes fonts the Windows way (a logical font: face name, cell
// height, weight, italic, underline, pitch and family). FontFace maps the
// face name onto a free font we ship in res/Fonts (Arial and the other sans
// faces to Liberation Sans, Times to Liberation Serif, Courier to Liberation
// Mono, DejaVu when Liberation is missing) at the size Windows would use:
// a positive height is the cell height (ascent + descent of the font's
// Windows metrics), a negative one the em size.
//
// Glyphs are rasterised once, on first use, into an atlas (white with the
// coverage in alpha) that the text layout draws from. The atlas grows when
// it fills; when it reaches its limit it is cleared and its generation
// number changes, which tells cached layouts to rebuild.

#include "platform/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Font weights, with their Windows values.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_BOLD = 700;

// The fields of a Windows logical font that the game sets.
struct LogFont {
    int height = 0;
    int width = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t pitchAndFamily = 0;
    std::string faceName; // at most 31 characters
};

// Where font files are looked for, in order. The default is "res/Fonts"
// (through ResolvePath) and then the system's Liberation and DejaVu folders.
void SetFontFolders(std::vector<std::string> folders);
const std::vector<std::string> &FontFolders();

// The file that serves a logical font, or empty when none exists. `synthBold`
// and `synthItalic` say whether the style must be made up from a plainer file.
std::string FindFontFile(const LogFont &font, bool *synthBold = nullptr, bool *synthItalic = nullptr);

class FontFace {
public:
    struct Glyph {
        int advance = 0;       // pen advance, pixels
        int left = 0, top = 0; // bitmap offset from the pen on the baseline (top is upwards)
        int width = 0, height = 0;
        int atlasX = 0, atlasY = 0; // where the bitmap sits in the atlas
    };

    // Null (and a reason in `error`) when no font file can be opened.
    static std::unique_ptr<FontFace> Create(const LogFont &font, std::string *error = nullptr);
    ~FontFace();
    FontFace(const FontFace &) = delete;
    FontFace &operator=(const FontFace &) = delete;

    const LogFont &Logical() const { return logical_; }
    const std::string &File() const { return file_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int LineHeight() const { return ascent_ + descent_; }
    int UnderlinePosition() const { return underlinePos_; } // pixels below the baseline
    int UnderlineThickness() const { return underlineThickness_; }
    int AverageCharWidth();

    // The glyph of a Unicode code point, rasterised on first use.
    const Glyph &GetGlyph(uint32_t codepoint);

    // The atlas, its generation (changes when cached glyph positions become
    // invalid) and the rows changed since the last MarkAtlasClean.
    const Image &Atlas() const { return atlas_; }
    uint32_t AtlasGeneration() const { return generation_; }
    bool AtlasDirty() const { return dirtyTop_ < dirtyBottom_; }
    int DirtyTop() const { return dirtyTop_; }
    int DirtyBottom() const { return dirtyBottom_; }
    void MarkAtlasClean();
    // An opaque white texel block used for underlines, at (0, 0), 2 x 2.
    static constexpr int kWhiteSize = 2;

private:
    FontFace() = default;
    bool Place(int w, int h, int &x, int &y);
    void ResetAtlas(int height);

    LogFont logical_;
    std::string file_;
    void *face_ = nullptr; // FT_Face
    bool synthBold_ = false, synthItalic_ = false;
    int ascent_ = 0, descent_ = 0, underlinePos_ = 1, underlineThickness_ = 1;
    int averageWidth_ = -1;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    Image atlas_;
    uint32_t generation_ = 1;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;
};

// Decodes the game's 8-bit texts: valid UTF-8 is taken as such, anything
// else as Windows-1252.
std::u32string DecodeText(std::string_view text);

} // namespace platform
