#pragma once

// Text that creeps upwards by itself (dialog Type "SmoothScroll": the
// credits).
//
// One centred line per line of its text, rising one pixel every 40 ms and
// starting again from the first line after the last. The wheel jumps whole
// lines; a right click asks the parent to close (UM_COMMAND (id, 1)). The
// lines take their font, colour and width from the fixed section
// "CreditsText" (a font section with W and Color); the first line and every
// line after an empty one are headings (half transparent), and lines with
// the player's name light up while Ctrl is held.

#include "ui/Pane.h"

#include <string>
#include <vector>

class CTextDX8;

class CSmoothScroll : public CPane {
public:
    static constexpr int kStepMs = 40;

    CSmoothScroll(CDisplay *display, int left, int top, int right, int bottom, int layer, int id);
    ~CSmoothScroll() override;

    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    // The lines keep their own alphas.
    void SetAlpha(int alpha) override { (void)alpha; }

    // Line height from "Height" of the style (14) + 1; then SetText.
    virtual int LoadFromIni(const char *text, CIniFile *ini, const char *style);
    virtual void OnTimer();
    virtual void SetText(CIniFile *ini, const char *text);
    virtual void SetTopLine(int line);
    virtual int GetTopLine() const { return m_topLine; }
    virtual int GetLineCount() const { return int(m_lines.size()); }

    int LineHeight() const { return m_lineHeight; }
    CTextDX8 *LineElement(int index) const;

private:
    void DeleteLines();
    void PlaceLinesFrom(int line);

    uint32_t m_lastStep = 0;
    int m_stepInterval = kStepMs;
    int m_pixels = 0;
    int m_lineHeight = 15;
    int m_topLine = 0;
    std::vector<CTextDX8 *> m_lines; // owned; null for a line that could not be made
};
