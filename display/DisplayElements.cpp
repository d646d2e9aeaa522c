// The display hub's drawing-element, picture, font and text factories. They
// are kept in CElementFactory (display/ElementFactory.h), which works
// without a window; the hub's operations hand over to it.

#include "display/Display.h"

#include "display/ElementFactory.h"

// Without a factory this returns 0 and leaves *out as it was. A caller that tests the pointer
// instead of the result must set it to null first; the same holds for the rectangle, quad, arrow
// and text calls.
int CDisplay::CreateLine(CLineDX8 **out, DisplayPoint p1, DisplayPoint p2, uint32_t color, int width, int alpha)
{
    return m_elements ? m_elements->CreateLine(out, p1, p2, color, width, alpha) : 0;
}

// The second point is an extent, not the opposite corner: {470, 70} with {80, 50} reaches to x 550
// and y 120.
int CDisplay::CreateRect(CRectDX8 **out, DisplayPoint topLeft, DisplayPoint size, uint32_t fillColor, int borderWidth,
                         uint32_t borderColor, int alpha)
{
    return m_elements ? m_elements->CreateRect(out, topLeft, size, fillColor, borderWidth, borderColor, alpha) : 0;
}

int CDisplay::CreateQuad(CQuadDX8 **out, const DisplayPoint *corners, int count, uint32_t fillColor, int borderWidth,
                         uint32_t borderColor, int alpha)
{
    return m_elements ? m_elements->CreateQuad(out, corners, count, fillColor, borderWidth, borderColor, alpha) : 0;
}

int CDisplay::CreateArrow(CArrowDX8 **out, DisplayPoint tail, DisplayPoint tip, uint32_t color, int width,
                          int headWidth, int headLength, int alpha)
{
    return m_elements ? m_elements->CreateArrow(out, tail, tip, color, width, headWidth, headLength, alpha) : 0;
}

// With no factory nothing is deleted and the result is 0, so elements must be destroyed while the
// factory still exists.
int CDisplay::DestroyElement(CDisplayElement *element) { return m_elements ? m_elements->DestroyElement(element) : 0; }

int CDisplay::DeleteText(CTextDX8 *element) { return m_elements ? m_elements->DeleteText(element) : 0; }

int CDisplay::CreatePicture(CPictureDX8 **out, CIniFile *ini, const char *section, const char *key, DisplayPoint pos,
                            int width, int height, int direct)
{
    // The picture calls clear *out themselves when there is no factory, so a caller that looks
    // only at the pointer sees null and not a stale value. The test on out lets callers pass null
    // here.
    if (!m_elements) {
        if (out)
            *out = nullptr;
        return 0;
    }
    return m_elements->CreatePicture(out, ini, section, key, pos, width, height, direct);
}

int CDisplay::CreatePictureElement(CPictureElementDX8 **out, CIniFile *ini, const char *section, const char *key,
                                   DisplayPoint pos, int width, int height, int direct)
{
    // Same contract as CreatePicture, for the element type: null in *out and 0 as the result.
    if (!m_elements) {
        if (out)
            *out = nullptr;
        return 0;
    }
    return m_elements->CreatePictureElement(out, ini, section, key, pos, width, height, direct);
}

int CDisplay::CreatePictureFromSheet(CPictureElementDX8 **out, DisplayPoint pos, const char *sheetIni,
                                     const char *image, int width, int height, int direct, const char *baseDirectory)
{
    // The pointer is cleared here because the factory, which would otherwise deal with out, is
    // never reached.
    if (!m_elements) {
        if (out)
            *out = nullptr;
        return 0;
    }
    return m_elements->CreatePictureFromSheet(out, pos, sheetIni, image, width, height, direct, baseDirectory);
}

int CDisplay::CreatePictureFromIni(CPictureDX8 **out, DisplayPoint pos, const char *sheetIni, const char *baseName,
                                   int width, int height, int direct, const char *baseDirectory)
{
    // A caller may keep the pointer without checking the result, so it must not be left unset on
    // this path.
    if (!m_elements) {
        if (out)
            *out = nullptr;
        return 0;
    }
    return m_elements->CreatePictureFromIni(out, pos, sheetIni, baseName, width, height, direct, baseDirectory);
}

int CDisplay::CreatePictureFromFile(CPictureDX8 **out, DisplayPoint pos, const char *imageFile, const DisplayRect &rect,
                                    int width, int height, int direct)
{
    // Here the part of the image comes from rect instead of a sheet INI. The early exit still
    // clears *out, which the animation services rely on when they pass this call on.
    if (!m_elements) {
        if (out)
            *out = nullptr;
        return 0;
    }
    return m_elements->CreatePictureFromFile(out, pos, imageFile, rect, width, height, direct);
}

// Returns 0 when there is no factory to hold the font.
int CDisplay::CreateFont(CIniFile *ini, const char *fontName)
{
    return m_elements ? m_elements->CreateFont(ini, fontName) : 0;
}

// Without a factory rect is not written, so its contents mean nothing unless the caller filled it
// in or checked the result.
int CDisplay::MeasureText(const char *text, uint32_t format, CIniFile *ini, const char *fontName, DisplayRect *rect)
{
    return m_elements ? m_elements->MeasureText(text, format, ini, fontName, rect) : 0;
}

// Takes the INI by file name, where CreateText takes one that is already loaded. Neither touches
// *out when the factory is missing.
int CDisplay::CreateTextFromIni(CTextDX8 **out, DisplayPoint pos, DisplayPoint size, const char *text, uint32_t color,
                                uint32_t format, const char *iniFile, const char *fontName)
{
    return m_elements ? m_elements->CreateTextFromIni(out, pos, size, text, color, format, iniFile, fontName) : 0;
}

int CDisplay::CreateText(CTextDX8 **out, CIniFile *ini, DisplayPoint pos, DisplayPoint size, const char *text,
                         uint32_t color, uint32_t format, const char *fontName)
{
    return m_elements ? m_elements->CreateText(out, ini, pos, size, text, color, format, fontName) : 0;
}

int CDisplay::CreateButtonText(CTextDX8 **out, const char *text, DisplayPoint size)
{
    return m_elements ? m_elements->CreateButtonText(out, text, size) : 0;
}

// Takes no INI at all, so the choice of where fontName is looked up is left to the factory.
int CDisplay::CreateTextElement(CTextDX8 **out, DisplayPoint pos, DisplayPoint size, const char *text, uint32_t color,
                                uint32_t format, const char *fontName)
{
    return m_elements ? m_elements->CreateTextElement(out, pos, size, text, color, format, fontName) : 0;
}
