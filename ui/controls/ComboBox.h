#pragma once

// A list that shows only its selected row until it is clicked (dialog Type
// "ComboBox").
//
// Closed, it shows the cells of the row with the selected key in a box of
// its first height (at Pos inside it); a click opens it downwards over its
// rows (at most MaxItems with a scroll bar beside them) and tells the
// parent UM_COMBO_OPENED (id, 0), on which a dialog closes its other combo
// boxes. Choosing a row selects it (UM_COMMAND as for a list) and closes
// it again.

#include "ui/controls/ListControl.h"

class CScrollBar;

class CComboBox : public CListControl {
public:
    CComboBox(CDisplay *display, const DisplayRect &rect);
    ~CComboBox() override;

    void SetLayer(int layer) override;
    void Show(int flag) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    void SetAlpha(int alpha) override;
    void SelectRow(int index, int column, int click) override;

    // A scroll bar from the section (nothing for maxItems -1); 1 when made.
    int AttachScrollBar(CIniFile *ini, const char *section, int maxItems);
    void Open(int flag);
    int IsOpen() const { return m_open; }
    void SetClosedTextOffset(int x, int y) { m_closedTextX = x, m_closedTextY = y; }
    CScrollBar *ScrollBar() const { return m_scrollBar; }
    int ClosedHeight() const { return m_closedHeight; }

private:
    // The thumb at the top row, on a track that ends at the last top row.
    void ShowTopRowOnBar();

    int m_open = 0;
    CScrollBar *m_scrollBar = nullptr; // owned
    int m_maxItems = 0;
    int m_scrollBarShown = 0;
    int m_closedHeight = 0;
    int m_closedTextX = 0, m_closedTextY = 0;
};
