#pragma once

// The display hub's drawing-element factories: lines, arrows, rects and
// quads; pictures from sheet INI files in the three reference forms; fonts
// from INI font sections and text elements. CDisplay forwards its factory
// operations here; tests build one over a CDX8Resources with a recording
// backend and an INI loader of their own.
//
// Every factory returns 1 and stores the element in its out-pointer, or
// writes an error block to the log and returns 0 leaving the out-pointer
// untouched (pictures: set to null).

#include "display/DisplayElement.h"

#include <functional>
#include <string>

class CArrowDX8;
class CDX8Resources;
class CIniFile;
class CLineDX8;
class CPictureDX8;
class CPictureElementDX8;
class CQuadDX8;
class CRectDX8;
class CTextDX8;

namespace platform {
struct LogFont;
}

class CElementFactory {
public:
    // Loads an INI file through the hub's cache: name and folder as
    // CDisplay::LoadIni takes them; null when it cannot be loaded.
    using IniLoader = std::function<CIniFile *(const char *name, const char *folder)>;

    CElementFactory(CDX8Resources &resources, CIniFile *applicationIni, IniLoader loadIni);

    // ---- geometric elements (colours are colour references 0x00BBGGRR)
    int CreateLine(CLineDX8 **out, DisplayPoint p1, DisplayPoint p2, uint32_t color, int width, int alpha);
    int CreateRect(CRectDX8 **out, DisplayPoint topLeft, DisplayPoint size, uint32_t fillColor, int borderWidth,
                   uint32_t borderColor, int alpha);
    int CreateQuad(CQuadDX8 **out, const DisplayPoint *corners, int count, uint32_t fillColor, int borderWidth,
                   uint32_t borderColor, int alpha);
    int CreateArrow(CArrowDX8 **out, DisplayPoint tail, DisplayPoint tip, uint32_t color, int width, int headWidth,
                    int headLength, int alpha);

    // Deletes any element by its kind; see the .cpp for the results.
    int DestroyElement(CDisplayElement *element);
    int DeleteLine(CLineDX8 *element);
    int DeleteRect(CRectDX8 *element);
    int DeleteArrow(CArrowDX8 *element);
    int DeleteQuad(CQuadDX8 *element);
    int DeleteText(CTextDX8 *element);

    // ---- pictures (`ini` null: the application INI). width, height and
    // direct go to the tile creation: direct 0 tiles the source into a
    // texture of width x height (0 = the source's size).
    int CreatePicture(CPictureDX8 **out, CIniFile *ini, const char *section, const char *key, DisplayPoint pos,
                      int width, int height, int direct);
    int CreatePictureElement(CPictureElementDX8 **out, CIniFile *ini, const char *section, const char *key,
                             DisplayPoint pos, int width, int height, int direct);
    int CreatePictureFromSheet(CPictureElementDX8 **out, DisplayPoint pos, const char *sheetIni, const char *image,
                               int width, int height, int direct, const char *baseDirectory);
    int CreatePictureFromIni(CPictureDX8 **out, DisplayPoint pos, const char *sheetIni, const char *baseName, int width,
                             int height, int direct, const char *baseDirectory);
    int CreatePictureFromFile(CPictureDX8 **out, DisplayPoint pos, const char *imageFile, const DisplayRect &rect,
                              int width, int height, int direct);
    // l, t, r, b of [image] with right and bottom made exclusive; 1 when all
    // four are present and not negative.
    static int ReadImageRect(DisplayRect *out, CIniFile *sheet, const char *image);

    // '@' references followed deeper than this are refused (a sheet that
    // refers to itself, or to a missing file, would otherwise loop).
    static constexpr int kMaxReferenceDepth = 8;

    // ---- fonts and text (text colours are 0x00RRGGBB)
    static platform::LogFont ReadFontSection(CIniFile *ini, const char *fontName);
    int CreateFont(CIniFile *ini, const char *fontName);
    int MeasureText(const char *text, uint32_t format, CIniFile *ini, const char *fontName, DisplayRect *rect);
    int CreateTextFromIni(CTextDX8 **out, DisplayPoint pos, DisplayPoint size, const char *text, uint32_t color,
                          uint32_t format, const char *iniFile, const char *fontName);
    int CreateText(CTextDX8 **out, CIniFile *ini, DisplayPoint pos, DisplayPoint size, const char *text, uint32_t color,
                   uint32_t format, const char *fontName);
    int CreateButtonText(CTextDX8 **out, const char *text, DisplayPoint size);
    int CreateTextElement(CTextDX8 **out, DisplayPoint pos, DisplayPoint size, const char *text, uint32_t color,
                          uint32_t format, const char *fontName);

    CDX8Resources &Resources() { return m_resources; }
    CIniFile *ApplicationIni() const { return m_appIni; }

private:
    int CreatePictureAt(CPictureDX8 **out, CIniFile *ini, const char *section, const char *key, DisplayPoint pos,
                        int width, int height, int direct, int depth);
    CPictureElementDX8 *CreateTile(DisplayPoint pos, const char *imageFile, DisplayRect rect, int width, int height,
                                   int direct);
    const char *AppBaseDirectory() const;

    CDX8Resources &m_resources;
    CIniFile *m_appIni;
    IniLoader m_loadIni;
};
