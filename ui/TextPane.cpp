/*
 * Shows one text over an optional box and picture, with an optional shadow behind it. LoadFromIni
 * turns a style section into colour, font and format bits and passes them to CreateText, which
 * replaces the text and shadow elements. These elements hold absolute positions, worked out from
 * the pane's corner and the text offset when they are created and shifted along by MoveBy.
 * SetDisplayedText and MeasureBox work on the existing element, so they need a successful
 * CreateText first.
 */
#include "ui/TextPane.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/FontDX8.h"
#include "display/PictureDX8.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "ui/IniValues.h"

#include <algorithm>
#include <cstring>

// Takes edges, not a size: left 10 and right 110 give a width of 100. No element exists yet, so
// Draw shows nothing until one is created.
CTextPane::CTextPane(CDisplay *display, int left, int top, int right, int bottom, int layer, int id)
    : CPane(display), m_text(nullptr, {display}), m_shadow(nullptr, {display}), m_box(nullptr, {display}),
      m_picture(nullptr, {display})
{
    SetType(kPaneTextPane);
    SetPosition(left, top);
    SetPaneSize(right - left, bottom - top);
    m_layer = layer;
    m_id = id;
    m_visible = 1;
}

// Defined here because the header only forward-declares the element classes; they are complete at
// this point.
CTextPane::~CTextPane() = default;

// Looks for the words as substrings, so any separator will do: "DT_CENTER | DT_WORDBREAK" sets
// both bits. Null, or a text with neither word, gives 0, which is left-aligned without wrapping.
uint32_t CTextPane::FormatBits(const char *format)
{
    uint32_t bits = 0;
    if (format && std::strstr(format, "DT_CENTER"))
        bits |= DT_CENTER;
    if (format && std::strstr(format, "DT_WORDBREAK"))
        bits |= DT_WORDBREAK;
    return bits;
}

CTextDX8 *CTextPane::LoadFromIni(const char *text, CIniFile *ini, const char *section, int shadowMode)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    IniColor color = ReadIniColor(ini, section, "Color", {0, 0, 0, 255});
    std::string font = ini ? ini->GetString(section, "Font", "ButtonFont") : "ButtonFont";
    std::string format = ini ? ini->GetString(section, "Format", "DT_LEFT") : "DT_LEFT";
    return CreateText(text, color.Value(), FormatBits(format.c_str()), ini, font.c_str(), shadowMode);
}

// A font section counts as found in `fontIni` when it has a "face" or a "height" value; otherwise
// the application INI supplies the font.
CTextDX8 *CTextPane::CreateText(const char *text, uint32_t color, uint32_t format, CIniFile *fontIni,
                                const char *fontName, int shadowMode)
{
    // The old elements go first, so a failure further down leaves the pane without text instead of
    // with the previous one.
    m_text.reset();
    m_shadow.reset();
    m_shadowMode = 0;
    if (!m_display)
        return nullptr;
    // A style in a layout file may name a font of the application's.
    if (!fontIni || (fontName && !fontIni->GetValue(fontName, "face") && !fontIni->GetValue(fontName, "height")))
        fontIni = m_display->AppIni();
    m_fontName = fontName ? fontName : "";
    const char *shown = text ? text : "";
    CTextDX8 *element = nullptr;
    if (!m_display->CreateText(&element, fontIni, {m_x + m_textOffsetX, m_y + m_textOffsetY}, {m_width, m_height},
                               shown, color, format, fontName))
        return nullptr;
    m_text.reset(element);
    if (shadowMode == 1 || shadowMode == 2) {
        // The shadow is the same text in black, one pixel off on both axes: for a text at (50,
        // 20), mode 1 puts it at (51, 21) and mode 2 at (49, 19). If it cannot be created, the
        // text stays and m_shadowMode remains 0.
        int d = shadowMode == 1 ? 1 : -1;
        CTextDX8 *shadow = nullptr;
        if (m_display->CreateText(&shadow, fontIni, {m_x + m_textOffsetX + d, m_y + m_textOffsetY + d},
                                  {m_width, m_height}, shown, 0, format, fontName)) {
            m_shadow.reset(shadow);
            m_shadowMode = shadowMode;
        }
    }
    return element;
}

CTextDX8 *CTextPane::CreateText(const char *text, uint32_t color, uint32_t format, const char *iniFileName,
                                const char *fontName, int shadowMode)
{
    // The typed null also selects the CIniFile overload below; a bare nullptr would fit both
    // overloads.
    CIniFile *ini = nullptr;
    if (m_display && iniFileName && *iniFileName)
        ini = m_display->LoadIni(iniFileName, m_display->AppBaseDirectory().c_str(), 0);
    return CreateText(text, color, format, ini, fontName, shadowMode);
}

void CTextPane::SetSize(int width, int height)
{
    SetPaneSize(width, height);
    if (m_box)
        m_box->SetSize({width, height}, 1);
    // Text and shadow were created with the old size as their layout box, so they need the new one
    // too.
    for (CTextDX8 *element : {m_text.get(), m_shadow.get()})
        if (element)
            element->SetBoxSize(width, height);
}

void CTextPane::SetBackground(uint32_t fillColor, uint32_t borderColor)
{
    m_box.reset();
    if (!m_display)
        return;
    CRectDX8 *box = nullptr;
    if (m_display->CreateRect(&box, {m_x - 2, m_y - 2}, {m_width, m_height}, fillColor, 1, borderColor, 255))
        m_box.reset(box);
}

void CTextPane::SetBackgroundPicture(CIniFile *ini, const char *section, int x, int y, const char *key)
{
    m_picture.reset();
    if (!m_display)
        return;
    CPictureDX8 *picture = nullptr;
    if (m_display->CreatePicture(&picture, ini, section, key, {x, y}))
        m_picture.reset(picture);
}

void CTextPane::SetTextOffset(int dx, int dy)
{
    // The offset is kept for the next CreateText. Positions are counted from the pane's corner, so
    // repeated calls do not add up: (4, 2) given twice still puts the text at m_x + 4, m_y + 2.
    m_textOffsetX = dx;
    m_textOffsetY = dy;
    PlaceElementAt(m_text.get(), m_x + dx, m_y + dy);
    PlaceElementAt(m_shadow.get(), m_x + dx + 1, m_y + dy + 1);
}

void CTextPane::SetDisplayedText(const char *text)
{
    // The string goes only to existing elements and is not remembered by the pane. Null shows as
    // an empty text.
    for (CTextDX8 *element : {m_text.get(), m_shadow.get()})
        if (element)
            element->SetText(text ? text : "");
}

void CTextPane::MeasureBox(const std::string &text, int width, int *outWidth, int *outHeight) const
{
    int w = 0, h = 0;
    if (m_text && m_text->Font()) {
        platform::TextRect r{0, 0, width, 0};
        // DT_CALCRECT makes DrawText write the extent into `r` without drawing; DT_NOPREFIX
        // measures an ampersand as an ordinary character.
        m_text->Font()->DrawText(text, &r, DT_CALCRECT | DT_NOCLIP | DT_WORDBREAK | DT_NOPREFIX, 0);
        w = r.Width();
        h = r.Height();
    }
    if (outWidth)
        *outWidth = w;
    if (outHeight)
        *outHeight = h;
}

// The qualified call does not reach a MoveBy overridden in a derived class.
int CTextPane::MoveTo(int x, int y) { return CTextPane::MoveBy(x - m_x, y - m_y); }

int CTextPane::MoveBy(int dx, int dy)
{
    CPane::MoveBy(dx, dy);
    MoveElementBy(m_text.get(), dx, dy);
    MoveElementBy(m_shadow.get(), dx, dy);
    MoveElementBy(m_box.get(), dx, dy);
    return 1;
}

// 0 means not consumed, so a key goes on to the parent pane.
int CTextPane::ReceiveEvent(const PaneEvent &) { return 0; }

void CTextPane::Draw(const DisplayRect &)
{
    if (!m_visible)
        return;
    // Drawn back to front. m_showBackground switches off only the box, not the picture.
    if (m_picture)
        m_picture->Draw(nullptr);
    if (m_box && m_showBackground)
        m_box->Draw(nullptr);
    if (m_shadow)
        m_shadow->Draw(nullptr);
    if (m_text)
        m_text->Draw(nullptr);
}

void CTextPane::SetAlpha(int alpha)
{
    // Without full opacity 255 becomes 128, while 100 stays 100.
    if (!m_fullOpacity)
        alpha = std::min(alpha, 128);
    SetElementAlpha(m_text.get(), alpha);
    SetElementAlpha(m_shadow.get(), alpha);
    SetElementAlpha(m_box.get(), alpha);
}
