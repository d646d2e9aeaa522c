/*
 * Draws a string from a cached glyph layout. SetText and the base class setters only store new
 * values; the next visible Draw compares them with the cached copies and lays out again if they
 * differ.
 */
#include "display/TextDX8.h"

void CTextDX8::Draw(void *)
{
    if (!m_font || !IsVisible())
        return;
    if (!m_layoutValid || m_layoutText != m_text || m_layoutFormat != m_format || m_layoutWidth != m_width ||
        m_layoutHeight != m_height || m_font->IsStale(m_layout)) {
        platform::TextRect box{0, 0, m_width, m_height};
        m_font->Layout(m_text, box, m_format & ~DT_CALCRECT, &m_layout);
        m_layoutValid = true;
        m_layoutText = m_text;
        m_layoutFormat = m_format;
        m_layoutWidth = m_width;
        m_layoutHeight = m_height;
        ++m_layouts;
    }
    // Colour and alpha are applied here, so fading needs no new layout: alpha 0x80 over 0xFF0000
    // gives 0x80FF0000.
    m_font->DrawLayout(m_layout, GetX(), GetY(), uint32_t(m_alpha & 0xFF) << 24 | m_color);
}

void CTextDX8::SetText(const char *text) { m_text = text ? text : ""; }

int CTextDX8::MeasureText(const char *text, const DisplayRect &rect)
{
    if (!m_font)
        return 0;
    platform::TextRect r{rect.left, rect.top, rect.right, rect.bottom};
    return m_font->DrawText(text ? text : "", &r, DT_CALCRECT | DT_NOCLIP | DT_WORDBREAK,
                            uint32_t(m_alpha & 0xFF) << 24 | m_color);
}
