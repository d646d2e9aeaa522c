#pragma once

// The command bar along the bottom of the game views.
//
// A background of three pictures (left end, stretched middle, right end), a
// row of buttons placed from the right edge of the middle picture leftwards,
// and two status lines at its left, one above the other in the recessed
// window of the left end (300 wide: the longest end of a game fits, and a
// 24-letter name "to move"). A click on any button reaches the
// panel's parent as UM_COMMAND (panel id, button id), and the other buttons
// go back up.
//
//   [GamePanel]
//   leftPanel=...  stretchPanel=...  rightPanel=...   ; picture references
//   Button0=201,HintButton     ; id and the button's section (ToolTip there: its tip)
//   Button1=202,UndoButton     ; ... up to the first missing number

#include "ui/ElementPtr.h"
#include "ui/Pane.h"

class CButton;
class CPictureDX8;
class CTextPane;

class CButtonPanel : public CPane {
public:
    static constexpr int kButtonLayer = 9991;
    // Where the status lines stand: left and right edges, the first line's
    // top below the bar's top, the height of a row, and the room kept below.
    static constexpr int kStatusLeft = 12, kStatusRight = 312;
    static constexpr int kStatusTop = 8, kStatusRow = 17, kStatusBottomMargin = 4;

    explicit CButtonPanel(CDisplay *display);
    ~CButtonPanel() override;

    // Takes every event: ticks and mouse to the buttons, clicks to the parent.
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    // The background pictures only.
    void SetAlpha(int alpha) override;

    // 1 when the background was built (null INI: the application INI).
    int LoadFromIni(CIniFile *ini, const char *section);
    int LoadButtons(CIniFile *ini, const char *section);
    // Builds a button from a section with the id; position -1 appends it,
    // 1.. inserts it there. 0 when it cannot be built.
    int AddButton(CButton **out, const char *section, int id, int position);
    void Layout();
    int AddDynamicButton(const char *caption, int id);
    int AddButtonWithCaption(const char *caption, const char *section, int id);
    int InsertButton(const char *section, int id, int position);
    void RemoveButton(int id);
    void SetButtonText(const char *caption, int id, const char *tooltip);
    void FlashButton(int id, int periodMs);
    void SetStatusText(const char *text, int line);
    void ReleaseOthers(int id);

    CButton *Button(int id) const;
    CTextPane *StatusLine(int line) const { return line == 0 ? m_status0 : line == 1 ? m_status1 : nullptr; }

private:
    CIniFile *m_ini = nullptr;
    ElementPtr<CPictureDX8> m_left, m_right, m_stretch;
    CTextPane *m_status0 = nullptr, *m_status1 = nullptr; // owned
};
