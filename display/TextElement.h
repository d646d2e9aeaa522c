#pragma once

// A string drawn in a box with one colour (0x00RRGGBB; the element alpha
// goes in front when drawing) and a set of DrawText format flags.

#include "display/DisplayElement.h"

#include <string>

class CTextElement : public CDisplayElement {
public:
    CTextElement(int x, int y, int width, int height, const char *text, uint32_t color, uint32_t format)
        : CDisplayElement(kElementText, x, y), m_color(color & 0xFFFFFF), m_format(format), m_width(width),
          m_height(height), m_text(text ? text : "")
    {}

    virtual void SetText(const char *text) = 0;
    virtual int GetWidth() const { return m_width; }
    virtual int GetHeight() const { return m_height; }
    // The height the text needs when wrapped to the rectangle's width.
    virtual int MeasureText(const char *text, const DisplayRect &rect) = 0;

    const std::string &Text() const { return m_text; }
    uint32_t Color() const { return m_color; }
    uint32_t Format() const { return m_format; }
    void SetColor(uint32_t color) { m_color = color & 0xFFFFFF; }
    void SetFormat(uint32_t format) { m_format = format; }
    void SetBoxSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

protected:
    uint32_t m_color;
    uint32_t m_format;
    int m_width, m_height;
    std::string m_text;
};
