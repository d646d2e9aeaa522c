#pragma once

// A text element drawn with a font of the font cache (not owned). The laid
// out glyphs are kept between frames and made again only when the text,
// box or format changes or the font's atlas started over.

#include "display/FontDX8.h"
#include "display/TextElement.h"

class CTextDX8 : public CTextElement {
public:
    CTextDX8(int x, int y, int width, int height, const char *text, uint32_t color, uint32_t format, CFontDX8 *font)
        : CTextElement(x, y, width, height, text, color, format), m_font(font)
    {}

    void Draw(void *context) override;
    void SetText(const char *text) override;
    int MeasureText(const char *text, const DisplayRect &rect) override;

    CFontDX8 *Font() const { return m_font; }
    // Number of layouts made so far (the cache at work).
    int LayoutCount() const { return m_layouts; }

private:
    CFontDX8 *m_font;
    platform::TextLayout m_layout;
    bool m_layoutValid = false;
    std::string m_layoutText;
    uint32_t m_layoutFormat = 0;
    int m_layoutWidth = 0, m_layoutHeight = 0;
    int m_layouts = 0;
};
