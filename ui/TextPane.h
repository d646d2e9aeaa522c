#pragma once

// A pane that shows one text element.
//
// The text is drawn in a font named by an INI font section, optionally with
// a black one-pixel shadow (mode 1: right and below, mode 2: left and
// above), over a filled box (SetBackground) and a picture
// (SetBackgroundPicture). Style sections read by LoadFromIni:
//
//   [StaticText]
//   Color=255,255,255        ; red, green, blue of the text
//   Font=Font1               ; a font section of the INI
//   Format=DT_WORDBREAK      ; DT_CENTER and DT_WORDBREAK are understood
//
// Captions of panels and tooltips, labels of views and the frame-rate
// text are text panes; the static text of dialogs (CDlgTextPane), the edit
// pane and the scrolling text derive from it. It draws its own elements
// only (not the element list, not children).

#include "ui/ElementPtr.h"
#include "ui/Pane.h"

#include <string>

class CPictureDX8;
class CRectDX8;
class CTextDX8;

class CTextPane : public CPane {
public:
    CTextPane(CDisplay *display, int left, int top, int right, int bottom, int layer, int id);
    ~CTextPane() override;

    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    // Gives the alpha to the text, the shadow and the box (at most 128
    // while full opacity is not allowed); the pane's own alpha stays.
    void SetAlpha(int alpha) override;

    // Reads Color, Font and Format of the style section and creates the text
    // (CreateText). The element or null.
    virtual CTextDX8 *LoadFromIni(const char *text, CIniFile *ini, const char *section, int shadowMode);
    // Creates the text element over the pane in font section `fontName` of
    // `fontIni` (null: the application INI), with a text colour 0x00RRGGBB
    // and DrawText format bits; shadowMode 1 or 2 adds the shadow. The
    // element or null (then nothing is drawn).
    virtual CTextDX8 *CreateText(const char *text, uint32_t color, uint32_t format, CIniFile *fontIni,
                                 const char *fontName, int shadowMode);
    // Sets the pane's size and the box's.
    virtual void SetSize(int width, int height);

    // The same with the font INI named by its file (loaded through the
    // hub's cache; the application INI when it does not load).
    CTextDX8 *CreateText(const char *text, uint32_t color, uint32_t format, const char *iniFileName,
                         const char *fontName, int shadowMode);
    // A box two pixels up and left of the pane, of its size, with a
    // one-pixel border (colour references).
    void SetBackground(uint32_t fillColor, uint32_t borderColor);
    // The picture of an image reference (key of section), placed at (x, y).
    void SetBackgroundPicture(CIniFile *ini, const char *section, int x, int y, const char *key);
    // Where the text stands inside the pane.
    void SetTextOffset(int dx, int dy);
    // Changes the shown string (and the shadow's).
    void SetDisplayedText(const char *text);
    void SetShowBackground(int flag) { m_showBackground = flag; }
    void SetFullOpacityAllowed(int flag) { m_fullOpacity = flag; }

    CTextDX8 *TextElement() const { return m_text.get(); }
    CTextDX8 *ShadowElement() const { return m_shadow.get(); }
    CRectDX8 *BackgroundBox() const { return m_box.get(); }
    CPictureDX8 *BackgroundPicture() const { return m_picture.get(); }
    const std::string &FontName() const { return m_fontName; }

    // Width and height of a text laid out in this pane's font, wrapped at
    // `width` (0 and 0 without a text element).
    void MeasureBox(const std::string &text, int width, int *outWidth, int *outHeight) const;

    // DrawText bits of a style's Format text (DT_CENTER, DT_WORDBREAK).
    static uint32_t FormatBits(const char *format);

protected:
    ElementPtr<CTextDX8> m_text;
    ElementPtr<CTextDX8> m_shadow;
    ElementPtr<CRectDX8> m_box;
    int m_fullOpacity = 1;
    int m_showBackground = 1;
    int m_textOffsetX = 0, m_textOffsetY = 0;
    ElementPtr<CPictureDX8> m_picture;
    int m_shadowMode = 0;
    std::string m_fontName;
};
