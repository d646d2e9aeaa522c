#pragma once

// The framed list of the whole program: rows of cells in up to 20 columns.
//
// Each row has a key (the caller's identifier) and cells holding a text
// element, a picture or a child pane (a button). The list shows the whole
// rows that fit its height from a top row on, paints a hover box under the
// row (or cell) under the mouse and a selection box under the selected row
// (the selection is kept by key), scrolls by the wheel and by its owner,
// and tells its parent, through the queue:
//   UM_COMMAND (id, ListCommand)  a row was clicked (2), double-clicked (3)
//                                 or right-clicked (5); see ListCommandKey
//   UM_CHANGED (id, top row)      rows were added or removed
//   UM_SCROLLED (id, top row)     the top row changed
// Owners fill it with GetRow (n, 1) and CListRow::SetCellText. Layout is
// done once before the next draw or hit, however many rows were added.
// A list takes the keyboard focus when clicked; then Up, Down, Page Up,
// Page Down, Home and End move the selection (each a click on the row).
// When a click has the rows replaced (Clear: a folder entered), the second
// click of that double click, at the same place within the double-click
// time, selects nothing among the new rows.
//
// Dialog Type "List" (keys LineHeight, HLColor, SelectedHLColor, BgColor,
// BorderColor) builds one; LoadItems fills one from a section of Width0..,
// ColorA, ColorS, BgColor and Item0.. keys (popup menus).

#include "ui/FramePane.h"

#include <memory>
#include <vector>

class CPictureDX8;
class CRectDX8;
class CTextDX8;

// The second parameter of a list's UM_COMMAND: the row's key in bits 0-15,
// the column in bits 16-23, the click in bits 24-31 (2 click, 3 double
// click, 5 right click) and, since parameters are pointer-sized, the whole
// key in bits 32-63.
inline intptr_t MakeListCommand(int key, int column, int click)
{
    return intptr_t((uint64_t(uint32_t(key)) << 32) | uint64_t(uint32_t(key) & 0xFFFF) |
                    uint64_t(uint32_t(column) & 0xFF) << 16 | uint64_t(uint32_t(click) & 0xFF) << 24);
}
inline int ListCommandKey(intptr_t command) { return int(uint32_t(uint64_t(command) >> 32)); }
inline int ListCommandColumn(intptr_t command) { return int((uint64_t(command) >> 16) & 0xFF); }
inline int ListCommandClick(intptr_t command) { return int((uint64_t(command) >> 24) & 0xFF); }

enum ListClick : int { kListClick = 2, kListDoubleClick = 3, kListRightClick = 5 };

class CListCell {
public:
    enum Kind : int { kEmpty = 0, kText = 1, kPicture = 2, kPane = 3 };

    explicit CListCell(CDisplay *display) : m_display(display) {}
    ~CListCell() { Clear(); }
    CListCell(const CListCell &) = delete;
    CListCell &operator=(const CListCell &) = delete;

    // Deletes what the cell held.
    void Clear();
    int Kind() const { return m_kind; }
    CTextDX8 *Text() const { return m_text; }
    CPictureDX8 *Picture() const { return m_picture; }
    CPane *Pane() const { return m_pane; }

private:
    friend class CListRow;
    CDisplay *m_display;
    int m_kind = kEmpty;
    CTextDX8 *m_text = nullptr;
    CPictureDX8 *m_picture = nullptr;
    CPane *m_pane = nullptr;
};

class CListRow {
public:
    static constexpr int kMaxCells = 20;

    CListRow(CDisplay *display, int height) : m_display(display), m_height(height) {}

    // Cell n (0 .. 19), made empty on demand; null beyond the columns.
    CListCell *GetCell(int n, int create);
    // Make cell n hold the object (deleting what it held); the row is laid
    // out again before the next draw. 0 (and the object deleted) for a
    // cell beyond the columns.
    int SetCellText(int n, CTextDX8 *text);
    int SetCellPicture(int n, CPictureDX8 *picture);
    int SetCellPane(int n, CPane *pane);
    int CellCount() const { return int(m_cells.size()); }

    int Key() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    int Height() const { return m_height; }
    void SetHeight(int height) { m_height = height; }
    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }

private:
    CDisplay *m_display;
    int m_height;
    int m_key = 0;
    std::vector<std::unique_ptr<CListCell>> m_cells;
    bool m_dirty = true;
};

class CListControl : public CFramePane {
public:
    static constexpr int kMaxColumns = CListRow::kMaxCells;
    static constexpr uint32_t kDoubleClickMs = 500;

    // A list over the rectangle with a hover and a selection box.
    CListControl(CDisplay *display, const DisplayRect &rect);
    // A list in the frame of an INI section (no highlight boxes until set).
    CListControl(CDisplay *display, const char *frameSection, CIniFile *ini = nullptr);
    ~CListControl() override;

    void SetLayer(int layer) override;
    void Show(int flag) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    void SetAlpha(int alpha) override;
    void ResetFields() override;

    virtual void SetSize(int width, int height);
    // Places the rows, boxes and cells (done lazily before drawing).
    virtual void LayoutRows();
    // Selects row `index` and tells the parent (nothing without a parent or
    // a row).
    virtual void SelectRow(int index, int column, int click);
    virtual void Clear();

    // ---- rows
    // Row n; with create, missing rows up to n are appended.
    CListRow *GetRow(int n, int create);
    CListRow *InsertRow(int index);
    CListRow *InsertRowBefore(int key);
    int DeleteRow(int key);
    CListRow *FindRow(int key) const;
    int FindRowIndex(int key) const;
    int RowCount() const { return int(m_rows.size()); }
    // A text cell in the list's font: `text` in row n, column c (the row
    // is made when missing). A value beginning with '@' names a string.
    int SetCellText(int row, int column, const char *text, uint32_t color = 0xFFFFFF);

    // ---- look and metrics
    // How far a text cell stands right of its column's left edge.
    static constexpr int kTextIndent = 5;
    void SetLineHeight(int height);
    int RowHeight() const { return m_rowHeight; }
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;
    // The width inside the border and margins, where the columns stand.
    int InnerWidth() const;
    void SetBgColor(uint32_t colorRef, int alpha);
    void SetBorderColor(uint32_t colorRef);
    void SetHighlightColor(uint32_t colorRef, int alpha);
    void SetSelectedColor(uint32_t colorRef, int alpha);
    void SetCellHighlight(int flag);
    void SetHighlightEnabled(int flag) { m_highlightEnabled = flag, m_layoutDirty = true; }
    void SetMouseSelectionDisabled(int flag) { m_mouseSelectionDisabled = flag; }
    void SetSelectedTextColor(uint32_t color) { m_selectedTextColor = color, m_layoutDirty = true; }
    void SetBoxAlphaLimit(int alpha) { m_boxAlphaLimit = alpha; }
    // Fills the list from an INI section (columns, colours, rows).
    void LoadItems(CIniFile *ini, const char *section);
    // The text of an item's cell value: "literal" or @IDS_NAME; false for
    // any other value (an empty cell).
    static bool ItemText(const std::string &value, std::string *text);
    // Sizes the list to its rows.
    void ResizeToRows();

    // ---- position and selection
    // Shows the rows from n on, n kept within 0 .. LastTopRow (); posts
    // UM_SCROLLED.
    void SetTopRow(int n);
    int TopRow() const { return m_topRow; }
    int VisibleRows();
    // The number of whole rows that fit (from the size, not the rows).
    int RowsThatFit() const;
    // The highest top row: the one that shows the last row at the bottom
    // (0 while every row fits). SetTopRow goes no further, so wheel, keys,
    // buttons and thumb all stop there, and a scroll bar's track ends there
    // (CScrollLink).
    int LastTopRow() const;
    void EnsureSelectedVisible();
    int SelectedKey() const { return m_selectedKey; }
    void SetSelectedKey(int key) { m_selectedKey = key, m_layoutDirty = true; }
    int HoverRow() const { return m_hoverRow; }
    int TopMargin() const { return m_topMargin; }
    int BottomMargin() const { return m_bottomMargin; }
    CRectDX8 *HoverBox() const { return m_hoverBox; }
    CRectDX8 *SelectionBox() const { return m_selectionBox; }
    CRectDX8 *BackgroundBox() const { return m_backgroundBox; }
    // How many times the rows were laid out (layout is batched).
    int LayoutCount() const { return m_layoutCount; }

protected:
    void EnsureLayout();
    void MakeBox(CRectDX8 **box, uint32_t colorRef, int alpha, int width, int height, bool keepPlace);
    // The row index under y (relative to the list), or -1; the column under x, or -1.
    int RowAt(int y) const;
    int ColumnAt(int x) const;
    CPane *PaneCellAt(int x, int y) const;
    void PostChanged();
    int OnKeyDown(int virtualKey);

    std::vector<std::unique_ptr<CListRow>> m_rows;
    int m_rowHeight = 20;
    int m_columnWidths[kMaxColumns];
    int m_highlightEnabled = 1;
    int m_hoverRow = -1;
    int m_mouseSelectionDisabled = 0;
    int m_cellHighlight = 0;
    int m_hoverColumn = -1;
    int m_topMargin = 0, m_bottomMargin = 0, m_leftMargin = 0, m_rightMargin = 0;
    CRectDX8 *m_hoverBox = nullptr;      // owned
    CRectDX8 *m_selectionBox = nullptr;  // owned
    CRectDX8 *m_backgroundBox = nullptr; // owned
    int m_topRow = 0;
    int m_visibleRows = 0;
    int m_selectedKey = -1;
    uint32_t m_selectedTextColor = 0;
    int m_boxAlphaLimit = 255;
    int m_lastClickRow = -1, m_lastClickColumn = -1, m_lastClickMessage = -1;
    uint32_t m_lastClickTime = 0;
    // Where the last left click before a Clear hit (its row counted from
    // the top row shown) and when; time 0: none.
    struct ClickPlace {
        int row = -1, column = -1;
        uint32_t time = 0;
    };
    ClickPlace m_clearingClick;
    bool m_layoutDirty = true;
    int m_layoutCount = 0;
};
