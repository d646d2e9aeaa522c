// Fuzz harness for the text layout: the first bytes choose the format
// flags and the box, the rest is the text. Every glyph quad must stay in
// the box unless the format says not to clip.

#include "platform/TextLayout.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::unique_ptr<platform::FontFace> font = [] {
        platform::SetFontFolders({VC_SOURCE_DIR "/res/Fonts"});
        platform::LogFont lf;
        lf.faceName = "Arial";
        lf.height = 16;
        return platform::FontFace::Create(lf);
    }();
    if (!font || size < 4)
        return 0;
    uint32_t format = uint32_t(data[0]) | uint32_t(data[1] & 0x0F) << 8;
    format &= ~DT_CALCRECT;
    platform::TextRect box{10, 20, 10 + data[2], 20 + data[3]};
    std::string_view text(reinterpret_cast<const char *>(data + 4), size - 4);
    platform::TextLayout layout;
    platform::TextRect r = box;
    platform::LayoutText(*font, text, r, format, &layout);
    if (!(format & DT_NOCLIP))
        for (const platform::GlyphQuad &q : layout.quads)
            if (q.x0 < box.left || q.x1 > box.right || q.y0 < box.top || q.y1 > box.bottom || q.x0 >= q.x1)
                std::abort();
    platform::TextRect measure = box;
    platform::LayoutText(*font, text, measure, format | DT_CALCRECT, nullptr);
    if (measure.bottom < measure.top || measure.right < measure.left)
        std::abort();
    return 0;
}
