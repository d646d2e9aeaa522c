#pragma once

// A grid with a title header over a scrolling body (dialog Type "Table").
//
// Two lists share the column widths: a header with one row (key 8999) of
// column titles, and the body the owning dialog fills row by row (Body()).
// Both report to the dialog under the table's id, so a click on a title is
// a list UM_COMMAND whose key is 8999 and whose column says which title;
// the table itself does not sort. A right click on the body reaches the
// dialog as event 517 with the mouse position.
//
// Keys: Column (count, default 1), ColumnWidth (one value per column,
// default the width shared out), Header1, Header2, ... (titles, '@' names
// a string), HeaderFont (default Font1), HeaderColor (text colour; a fourth
// value limits the header boxes' alpha), LineHeight (19), BgColor,
// HLColor, SelectedHLColor (box colours with an alpha).

#include "ui/Pane.h"

class CListControl;

class CTableControl : public CPane {
public:
    static constexpr int kHeaderKey = 8999;

    CTableControl(CDisplay *display, const DisplayRect &rect);
    ~CTableControl() override;

    void SetLayer(int layer) override;
    void Show(int flag) override;
    void SetParent(CPane *parent) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    void SetAlpha(int alpha) override;
    // Empties the body; the titles stay.
    virtual void Clear();

    // 1, or 0 when no header was made.
    int LoadFromIni(CIniFile *ini, const char *section);
    void SetColumnWidth(int index, int width);
    // Both lists report under this id.
    void SetListIds(int id);
    CListControl *Header() const { return m_header; }
    CListControl *Body() const { return m_body; }
    int ColumnCount() const { return m_columns; }

private:
    CListControl *m_header = nullptr; // owned
    CListControl *m_body = nullptr;   // owned
    DisplayRect m_initial;
    int m_columns = 0;
};
