// Font and text factories of CElementFactory.

#include "display/ElementFactory.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/DX8Resources.h"
#include "display/FontDX8.h"
#include "display/TextDX8.h"

#include <new>

// The first assignments are the complete fallback, a bold Arial of height 25, returned when there
// is no INI file or name. The same values serve again as defaults for the single keys, so the two
// sets must be kept in step.
platform::LogFont CElementFactory::ReadFontSection(CIniFile *ini, const char *fontName)
{
    platform::LogFont lf;
    lf.faceName = "Arial";
    lf.pitchAndFamily = 16;
    lf.height = 25;
    lf.weight = platform::FW_BOLD;
    if (!ini || !fontName)
        return lf;
    const char *face = ini->GetString(fontName, "face", "Arial");
    lf.faceName = face ? face : "Arial";
    // A Windows LOGFONT face name has room for 32 characters including the terminator, hence 31.
    if (lf.faceName.size() > 31)
        lf.faceName.resize(31);
    lf.pitchAndFamily = uint8_t(ini->GetInt(fontName, "family", 16));
    lf.height = ini->GetInt(fontName, "height", 25);
    lf.weight = ini->GetInt(fontName, "weight", platform::FW_BOLD);
    lf.italic = ini->GetInt(fontName, "italic", 0) != 0;
    lf.underline = ini->GetInt(fontName, "underline", 0) != 0;
    return lf;
}

int CElementFactory::CreateFont(CIniFile *ini, const char *fontName)
{
    if (!fontName || !*fontName)
        return 0;
    // Fonts are found by name alone. Once a name exists, its section is not read again, even if
    // another INI file describes it differently.
    if (m_resources.FindFont(fontName, nullptr))
        return 1;
    // If this is null too, ReadFontSection still returns its default font.
    if (!ini)
        ini = m_appIni;
    if (m_resources.CreateFont(ReadFontSection(ini, fontName), fontName))
        return 1;
    VC_LOG_ERROR("Failed to Create Font. ", {"FontName", fontName});
    return 0;
}

// The rectangle is both input and result: its width can limit the lines, and the measured box
// replaces it. On failure it is left untouched.
int CElementFactory::MeasureText(const char *text, uint32_t format, CIniFile *ini, const char *fontName,
                                 DisplayRect *rect)
{
    if (!rect || !m_resources.Primitive() || !CreateFont(ini, fontName))
        return 0;
    CFontDX8 *font = nullptr;
    if (!m_resources.FindFont(fontName, &font) || !font)
        return 0;
    platform::TextRect r{rect->left, rect->top, rect->right, rect->bottom};
    // DT_NOPREFIX matches what CreateTextElement adds, so an '&' is measured the same way as it is
    // drawn. The colour has no effect on measuring.
    font->DrawText(text ? text : "", &r, format | DT_CALCRECT | DT_NOPREFIX, 0xFFFFFFFF);
    *rect = {r.left, r.top, r.right, r.bottom};
    return 1;
}

// The INI file matters only for the font section; position, size, colour and format come from the
// caller. Without a file name, a loader or a loaded file, the application's INI file is used.
int CElementFactory::CreateTextFromIni(CTextDX8 **out, DisplayPoint pos, DisplayPoint size, const char *text,
                                       uint32_t color, uint32_t format, const char *iniFile, const char *fontName)
{
    CIniFile *ini = nullptr;
    if (iniFile && *iniFile && m_loadIni)
        ini = m_loadIni(iniFile, AppBaseDirectory());
    if (!ini)
        ini = m_appIni;
    if (!CreateFont(ini, fontName))
        return 0;
    return CreateTextElement(out, pos, size, text, color, format, fontName);
}

int CElementFactory::CreateText(CTextDX8 **out, CIniFile *ini, DisplayPoint pos, DisplayPoint size, const char *text,
                                uint32_t color, uint32_t format, const char *fontName)
{
    if (!CreateFont(ini, fontName))
        return 0;
    return CreateTextElement(out, pos, size, text, color, format, fontName);
}

int CElementFactory::CreateButtonText(CTextDX8 **out, const char *text, DisplayPoint size)
{
    if (!CreateFont(m_appIni, "ButtonFont"))
        return 0;
    return CreateTextElement(out, DisplayPoint{0, 0}, size, text, 0xFFFFFF, 0, "ButtonFont");
}

// Only looks the font up, so the creators above must run CreateFont first. The out pointer is
// written on success alone.
int CElementFactory::CreateTextElement(CTextDX8 **out, DisplayPoint pos, DisplayPoint size, const char *text,
                                       uint32_t color, uint32_t format, const char *fontName)
{
    if (!out)
        return 0;
    CFontDX8 *font = nullptr;
    if (!m_resources.FindFont(fontName, &font) || !font)
        return 0;
    // With nothrow, a failed allocation of the element gives null, which the test below relies on.
    auto *element = new (std::nothrow) CTextDX8(pos.x, pos.y, size.x, size.y, text, color, format | DT_NOPREFIX, font);
    if (!element) {
        VC_LOG_ERROR("failed to instantiate textDX8");
        return 0;
    }
    m_resources.texts.push_back(element);
    *out = element;
    return 1;
}
