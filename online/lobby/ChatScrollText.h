#pragma once

// The lines of one chat channel inside the chat dialog.
//
// Every line is wrapped to the control's width once, when it is added: the
// sender's name and ": " start its first display line, and the message
// runs on from there, continuation lines starting at the left edge. A
// message taller than the window is kept as one record a display line, so
// every message is shown. The control shows the whole records that fit
// from a top line (a record index) on, rows line height + 3 pixels apart;
// the top line goes no further than the one that shows the last record at
// the bottom (LastTopLine), where a scroll bar's track ends (CScrollLink).
// It follows the newest line while the user has not scrolled away from
// the end, and selects the line clicked (the chat dialog takes the sender
// of the selected line for its player menu). Each record keeps the colour of its style: grey for the
// user's own lines, light blue for lines addressed to the user, yellow for
// other users' lines in a channel.
//
// The server decides how much is said, so a window keeps at most
// kMaxLines records; the oldest go first.
//
// Its parent hears UM_SCROLLED (pane id, top line) whenever the top line is
// set or advanced. Its look comes from an INI section (LoadFromIni):
//   Color     text colour (blue, green, red), default 0,0,0
//   Font      font section, default ButtonFont
//   Format    DT_WORDBREAK wraps (without it nothing is wrapped), DT_CENTER
//   BgColor   fill of a background box (red, green, blue; none by default)
//   BgBorder  its border colour
//   HLColor   the selected line's box, default 125,125,125

#include "ui/ElementPtr.h"
#include "ui/Pane.h"
#include "ui/controls/ScrollLink.h"

#include <deque>
#include <string>
#include <vector>

class CIniFile;
class CRectDX8;
class CTextDX8;

enum ChatLineStyle : int {
    kChatOwnLine = 0,     // the user's own line
    kChatToUser = 1,      // a line addressed to the user
    kChatChannelLine = 2, // a channel line from another user
};

struct ChatLine {
    int id = 0;
    std::string name;               // the sender and ": "
    std::vector<std::string> lines; // the message, one entry per display line
    int style = kChatChannelLine;
    uint32_t color = 0;     // 0x00RRGGBB
    int nameWidth = 0;      // of the name in the control's font (0 for a continuation)
    bool continued = false; // the rest of a message taller than the window: no name drawn
    int DisplayLines() const { return lines.empty() ? 1 : int(lines.size()); }
};

class CChatScrollText : public CPane, public IScrollContent {
public:
    static constexpr int kRowGap = 3;
    static constexpr int kMaxLines = 500;
    static constexpr int kFirstLineId = 1000;

    CChatScrollText(CDisplay *display, int left, int top, int right, int bottom, int layer, int id);
    ~CChatScrollText() override;

    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    // Left or right button up: selects the line under the point. Always 0.
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    void SetAlpha(int alpha) override;
    // Selects the record under the point; 0 when the point is above the
    // control or below the rows shown.
    int OnLButtonUp(PanePoint point) override;

    // Reads the look (see above) and calls SetFormat; 1 when it worked.
    virtual int LoadFromIni(CIniFile *ini, const char *section);
    // Makes the text of the lines in a font of the INI (null: the
    // application INI) and measures the line height.
    virtual int SetFormat(uint32_t color, uint32_t format, CIniFile *fontIni, const char *fontName);

    // A box two pixels up and left of the control, of its size (colour
    // references).
    void SetBackground(uint32_t fillColor, uint32_t borderColor);
    // Appends a record; its line id.
    int AddLine(const std::string &sender, const std::string &message, int style);
    // Clamps the record index to 0 .. LastTopLine, follows the end again
    // when the end is in view, tells the parent.
    void SetTopLine(int index);
    // The records from the top line to the end fit the rows.
    bool IsAtEnd() const;
    // The highest top line: the one from which the records to the end fit
    // the rows (0 while all fit).
    int LastTopLine() const;
    // The records shown from the top line on.
    int ShownLines() const;
    // For the scroll bar (CScrollLink): records from the top line.
    ScrollExtent Extent() const override;
    void ScrollTo(int first) override { SetTopLine(first); }
    // The selected record's name text ("Anna: "); false when no line is
    // selected or its record is gone.
    bool GetSelectedName(std::string *name) const;
    void ClearSelection();

    // Breaks "name: message" into display lines that fit the width (each
    // ending in a space); returns the count. The first line's text, without
    // the name and ": ", is the first entry.
    int WrapLine(const std::string &name, const std::string &message, std::vector<std::string> *lines) const;

    static uint32_t StyleColor(int style);

    int LineCount() const { return int(m_lines.size()); }
    const ChatLine &Line(int index) const { return m_lines[size_t(index)]; }
    int TopLine() const { return m_topLine; }
    bool FollowsEnd() const { return m_followEnd; }
    int SelectedLine() const { return m_selectedLine; }
    int LineHeight() const { return m_lineHeight; }
    int VisibleLines() const { return m_visibleLines; }
    uint32_t Format() const { return m_format; }
    CRectDX8 *Highlight() const { return m_highlight.get(); }

private:
    struct Slot {
        ElementPtr<CTextDX8> name;
        ElementPtr<CTextDX8> text;
    };
    int RowPitch() const { return m_lineHeight + kRowGap; }
    CTextDX8 *MakeText();
    void NotifyScrolled();
    void FollowEnd();
    void DropOldest();

    std::deque<ChatLine> m_lines;
    int m_nextLineId = kFirstLineId;
    CIniFile *m_fontIni = nullptr;
    std::string m_fontName;
    uint32_t m_color = 0;
    uint32_t m_format = 0;
    ElementPtr<CTextDX8> m_measure;
    ElementPtr<CRectDX8> m_background;
    ElementPtr<CRectDX8> m_highlight;
    int m_highlightY = 0;
    std::vector<Slot> m_slots;
    uint32_t m_highlightColor = 0x7D7D7D;
    int m_lineHeight = 1;
    int m_visibleLines = 1;
    int m_topLine = 0;
    bool m_followEnd = true;
    int m_selectedLine = -1;
};
