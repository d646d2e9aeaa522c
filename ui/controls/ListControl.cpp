/*
 * Keeps a scrolling grid of rows whose cells each hold a text, a picture or a child pane, and
 * draws it inside a frame. Most changes only mark the layout as out of date; LayoutRows then
 * places the boxes and cells from the top row down, before the next draw, mouse event or count of
 * visible rows. Mouse positions are turned into a row and a column, and a click or a movement key
 * ends in SelectRow, which posts the row's key to the parent. The selection is remembered by key,
 * so it follows its row when others are inserted or deleted, while the top row, the hovered row
 * and the last click are indexes.
 */
#include "ui/controls/ListControl.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "platform/Time.h"
#include "ui/IniValues.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"

#include <algorithm>
#include <string>
#include <utility>

// ---- cells and rows ------------------------------------------------------------------------

void CListCell::Clear()
{
    // The cell owns what it holds. Texts and pictures are display elements and go back through the
    // display, while a pane is deleted directly; the pointers are then nulled so that a second
    // Clear frees nothing twice.
    ElementDeleter{m_display}(m_text);
    ElementDeleter{m_display}(m_picture);
    delete m_pane;
    m_text = nullptr;
    m_picture = nullptr;
    m_pane = nullptr;
    m_kind = kEmpty;
}

// With `create`, the gap up to n is filled with empty cells: asking for cell 3 of a row that has
// one cell adds cells 1, 2 and 3. Growing the row moves only the owning pointers, so a cell
// pointer handed out earlier stays good.
CListCell *CListRow::GetCell(int n, int create)
{
    if (n < 0 || n >= kMaxCells)
        return nullptr;
    if (n >= int(m_cells.size())) {
        if (!create)
            return nullptr;
        while (int(m_cells.size()) <= n)
            m_cells.push_back(std::make_unique<CListCell>(m_display));
    }
    return m_cells[size_t(n)].get();
}

// Takes over the text whatever the result: when n is out of range the text is freed here and 0
// comes back, so the caller must not use it afterwards. A null text empties the cell and still
// counts as success.
int CListRow::SetCellText(int n, CTextDX8 *text)
{
    CListCell *cell = GetCell(n, 1);
    if (!cell) {
        ElementDeleter{m_display}(text);
        return 0;
    }
    // The old content is freed before the new is stored, so the text passed in must not be the one
    // the cell already holds.
    cell->Clear();
    cell->m_text = text;
    cell->m_kind = text ? CListCell::kText : CListCell::kEmpty;
    m_dirty = true;
    return 1;
}

// Same ownership as SetCellText: a picture that finds no cell is freed at once.
int CListRow::SetCellPicture(int n, CPictureDX8 *picture)
{
    CListCell *cell = GetCell(n, 1);
    if (!cell) {
        ElementDeleter{m_display}(picture);
        return 0;
    }
    cell->Clear();
    cell->m_picture = picture;
    cell->m_kind = picture ? CListCell::kPicture : CListCell::kEmpty;
    m_dirty = true;
    return 1;
}

// The pane belongs to the cell from here on, and is deleted when there is no cell for it. It needs
// no parent yet: LayoutRows gives it one when it is first placed.
int CListRow::SetCellPane(int n, CPane *pane)
{
    CListCell *cell = GetCell(n, 1);
    if (!cell) {
        delete pane;
        return 0;
    }
    cell->Clear();
    cell->m_pane = pane;
    cell->m_kind = pane ? CListCell::kPane : CListCell::kEmpty;
    m_dirty = true;
    return 1;
}

// ---- construction --------------------------------------------------------------------------

CListControl::CListControl(CDisplay *display, const DisplayRect &rect) : CFramePane(display, rect)
{
    // Has to run before the boxes are made: it sets the margins and the line height that size
    // them, and it frees any box that already exists.
    CListControl::ResetFields();
    int width = m_width - m_leftMargin - m_rightMargin;
    MakeBox(&m_selectionBox, 0x640000, 255, width, m_rowHeight, false);
    MakeBox(&m_hoverBox, 0xC80000, 255, width, m_rowHeight, false);
    SetCanFocus(1);
}

CListControl::CListControl(CDisplay *display, const char *frameSection, CIniFile *ini) : CFramePane(display)
{
    // The frame comes first, because ResetFields takes the margins from its title height and side
    // widths. No hover or selection box exists after this constructor; LoadItems or the colour
    // setters make them, so the box code checks for null.
    LoadFromIni(frameSection, ini);
    CListControl::ResetFields();
    SetCanFocus(1);
}

CListControl::~CListControl()
{
    for (CRectDX8 **box : {&m_hoverBox, &m_selectionBox, &m_backgroundBox}) {
        ElementDeleter{m_display}(*box);
        *box = nullptr;
    }
    m_rows.clear();
}

void CListControl::ResetFields()
{
    SetType(kPaneListControl);
    m_rows.clear();
    m_rowHeight = 20;
    std::fill(std::begin(m_columnWidths), std::end(m_columnWidths), 10);
    m_highlightEnabled = 1;
    m_hoverRow = m_hoverColumn = -1;
    m_mouseSelectionDisabled = 0;
    m_cellHighlight = 0;
    // The rows start halfway into the frame's own parts: a title 30 high gives a top margin of 15.
    m_topMargin = m_titleHeight / 2;
    m_bottomMargin = m_bottomHeight / 2;
    m_leftMargin = m_leftWidth / 2;
    m_rightMargin = m_rightWidth / 2;
    for (CRectDX8 **box : {&m_hoverBox, &m_selectionBox, &m_backgroundBox}) {
        ElementDeleter{m_display}(*box);
        *box = nullptr;
    }
    m_topRow = 0;
    m_visibleRows = 0;
    // No row is selected as long as none carries the key -1, since LayoutRows simply compares
    // keys.
    m_selectedKey = -1;
    m_selectedTextColor = 0;
    m_boxAlphaLimit = 255;
    m_lastClickRow = m_lastClickColumn = m_lastClickMessage = -1;
    m_lastClickTime = 0;
    m_clearingClick = {};
    m_layoutDirty = true;
    PostChanged();
}

void CListControl::PostChanged() { PostToParent(UM_CHANGED, m_id, m_topRow); }

// Replaces a box with a new one of another colour or size. With keepPlace the new box takes over
// the position and visibility of the old one; otherwise it starts visible at 0, 0 until a layout
// places or hides it.
void CListControl::MakeBox(CRectDX8 **box, uint32_t colorRef, int alpha, int width, int height, bool keepPlace)
{
    int x = 0, y = 0;
    bool visible = true;
    if (*box && keepPlace) {
        x = (*box)->GetX();
        y = (*box)->GetY();
        visible = (*box)->IsVisible();
    }
    // The old box goes before the new one is made, so a failure leaves the slot null rather than
    // pointing at a freed box.
    ElementDeleter{m_display}(*box);
    *box = nullptr;
    if (!m_display)
        return;
    CRectDX8 *made = nullptr;
    if (!m_display->CreateRect(&made, {x, y}, {width, height}, colorRef, 0, 0, alpha))
        return;
    made->SetMaxAlpha(alpha);
    made->SetVisible(visible);
    *box = made;
}

// ---- look ------------------------------------------------------------------------------------

void CListControl::SetBgColor(uint32_t colorRef, int alpha)
{
    // The box is made anew, so SetBorderColor, which works on the box that exists, belongs after
    // this call.
    ElementDeleter{m_display}(m_backgroundBox);
    m_backgroundBox = nullptr;
    if (!m_display)
        return;
    CRectDX8 *box = nullptr;
    if (m_display->CreateRect(&box, {m_x, m_y}, {m_width, m_height}, colorRef, 0, 0, alpha)) {
        box->SetMaxAlpha(alpha);
        m_backgroundBox = box;
    }
    m_layoutDirty = true;
}

void CListControl::SetBorderColor(uint32_t colorRef)
{
    if (m_backgroundBox) {
        m_backgroundBox->SetBorderWidth(2, 0);
        m_backgroundBox->SetBorderColor(colorRef, 1);
    }
    // The border is 2 wide on both sides, hence the 4: a pane 200 wide with side margins of 10
    // gets highlight boxes of 176, which LayoutRows starts just inside the border.
    int width = m_width - m_leftMargin - m_rightMargin - 4;
    for (CRectDX8 *box : {m_hoverBox, m_selectionBox})
        if (box)
            box->SetSize({width, box->GetHeight()}, 1);
    m_layoutDirty = true;
}

void CListControl::SetHighlightColor(uint32_t colorRef, int alpha)
{
    // A border set earlier is taken off on both sides, so the new box does not cover it.
    int border = m_backgroundBox ? m_backgroundBox->GetBorderWidth() : 0;
    MakeBox(&m_hoverBox, colorRef, alpha, m_width - m_leftMargin - m_rightMargin - 2 * border, m_rowHeight, true);
    m_layoutDirty = true;
}

void CListControl::SetSelectedColor(uint32_t colorRef, int alpha)
{
    int border = m_backgroundBox ? m_backgroundBox->GetBorderWidth() : 0;
    MakeBox(&m_selectionBox, colorRef, alpha, m_width - m_leftMargin - m_rightMargin - 2 * border, m_rowHeight, true);
    m_layoutDirty = true;
}

void CListControl::SetCellHighlight(int flag)
{
    m_cellHighlight = flag;
    if (!flag) {
        // In cell mode LayoutRows shrinks the hover box to one column, so the full row width has
        // to be put back when the mode ends.
        int width = m_width - m_leftMargin - m_rightMargin;
        for (CRectDX8 *box : {m_hoverBox, m_selectionBox})
            if (box)
                box->SetSize({width, m_rowHeight}, 1);
    }
    m_layoutDirty = true;
}

void CListControl::SetLineHeight(int height)
{
    // At least 1, because the line height is used as a divisor and as the smallest step between
    // rows.
    m_rowHeight = std::max(height, 1);
    for (CRectDX8 *box : {m_hoverBox, m_selectionBox})
        if (box)
            box->SetSize({box->GetWidth(), m_rowHeight}, 1);
    for (auto &row : m_rows) {
        // This overwrites heights given to single rows, so a row that should be taller must be set
        // after this call.
        row->SetHeight(m_rowHeight);
        row->SetDirty(true);
    }
    m_layoutDirty = true;
}

void CListControl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= kMaxColumns)
        return;
    // Texts receive the column width when they are created, so widths should be set before the
    // cells are filled; a later change moves the columns but does not remake the texts.
    m_columnWidths[column] = width;
    m_layoutDirty = true;
}

int CListControl::ColumnWidth(int column) const
{
    return column >= 0 && column < kMaxColumns ? m_columnWidths[column] : 0;
}

// ---- rows --------------------------------------------------------------------------------------

CListRow *CListControl::GetRow(int n, int create)
{
    if (n < 0)
        return nullptr;
    if (n >= int(m_rows.size())) {
        if (!create)
            return nullptr;
        // Missing rows up to n are added, each with its own UM_CHANGED: GetRow (4, 1) on an empty
        // list adds and posts five times. Row pointers given out earlier stay valid, as only the
        // owning pointers move.
        while (int(m_rows.size()) <= n) {
            m_rows.push_back(std::make_unique<CListRow>(m_display, m_rowHeight));
            PostChanged();
        }
    }
    // Laid out again before the next draw or hit, once for any number of rows.
    m_layoutDirty = true;
    return m_rows[size_t(n)].get();
}

CListRow *CListControl::InsertRow(int index)
{
    if (index < 0)
        return nullptr;
    // Past the end this appends and fills the gap: index 5 in a list of two rows leaves six rows.
    if (index >= int(m_rows.size()))
        return GetRow(index, 1);
    // The top row index stays as it is, so a row inserted above it pushes the rows on show down by
    // one.
    m_rows.insert(m_rows.begin() + index, std::make_unique<CListRow>(m_display, m_rowHeight));
    m_layoutDirty = true;
    PostChanged();
    return m_rows[size_t(index)].get();
}

CListRow *CListControl::InsertRowBefore(int key)
{
    // An empty list accepts any key and the new row becomes the first; otherwise an unknown key
    // inserts nothing and gives null. The new row does not receive `key`, which only names its
    // neighbour.
    int index = m_rows.empty() ? 0 : FindRowIndex(key);
    if (index < 0)
        return nullptr;
    m_rows.insert(m_rows.begin() + index, std::make_unique<CListRow>(m_display, m_rowHeight));
    m_layoutDirty = true;
    PostChanged();
    return m_rows[size_t(index)].get();
}

int CListControl::DeleteRow(int key)
{
    // Only the first row with this key goes. The selected key is left alone, so a row added later
    // under the same key shows as selected.
    int index = FindRowIndex(key);
    if (index < 0)
        return 0;
    m_rows.erase(m_rows.begin() + index);
    // The rows left end at the bottom, as after any scroll.
    m_topRow = std::min(m_topRow, LastTopRow());
    m_layoutDirty = true;
    PostChanged();
    return 1;
}

int CListControl::FindRowIndex(int key) const
{
    // The first match wins. Keys should differ from row to row: with keys 5, 5, 6 a selected
    // second row is found as the first, and the Down key would pick the second again.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->Key() == key)
            return int(i);
    return -1;
}

CListRow *CListControl::FindRow(int key) const
{
    int index = FindRowIndex(key);
    return index < 0 ? nullptr : m_rows[size_t(index)].get();
}

void CListControl::Clear()
{
    // The click that had the rows replaced (a folder entered) may be the
    // first of a double click: its second click lands on the new rows, on
    // one the player never chose, and is let go (ReceiveEvent).
    m_clearingClick = {};
    // Must come before the fields are reset below. The row is stored counted from the top row, as
    // RowAt counts: with top row 4 and a click on row 6 it is 2, the place a second click at the
    // same spot hits once the new list starts at 0.
    if (m_lastClickMessage == WM_LBUTTONUP && m_lastClickTime != 0 && m_lastClickRow >= m_topRow)
        m_clearingClick = {m_lastClickRow - m_topRow, m_lastClickColumn, m_lastClickTime};
    m_rows.clear();
    m_topRow = 0;
    m_hoverRow = -1;
    m_lastClickRow = m_lastClickColumn = m_lastClickMessage = -1;
    m_lastClickTime = 0;
    m_layoutDirty = true;
    // With no rows left, this pass hides the hover and selection boxes and sets the visible count
    // to 0. The selected key survives, so refilling the list with the same keys brings the
    // selection back.
    LayoutRows();
    PostChanged();
}

int CListControl::SetCellText(int row, int column, const char *text, uint32_t color)
{
    // The row is created even when making the text then fails. A column the row cannot hold gives
    // 0, and the row frees the text.
    CListRow *r = GetRow(row, 1);
    if (!r || !m_display)
        return 0;
    std::string shown = ResolveStringRef(text ? text : "");
    CTextDX8 *element = nullptr;
    if (!m_display->CreateButtonText(&element, shown.c_str(), {ColumnWidth(column), m_rowHeight}))
        return 0;
    element->SetColor(color);
    return r->SetCellText(column, element);
}

void CListControl::LoadItems(CIniFile *ini, const char *section)
{
    // Without a file of its own the list reads the application's.
    if (!ini && m_display)
        ini = m_display->AppIni();
    if (!ini || !section)
        return;
    m_lastClickRow = m_lastClickColumn = m_lastClickMessage = -1;
    m_lastClickTime = 0;
    int columns = 0;
    // Widths are read from Width0 up to the first missing one; those beyond the last column are
    // read but not stored.
    for (int i = 0;; ++i) {
        int width = ini->GetInt(section, ("Width" + std::to_string(i)).c_str(), -1);
        if (width == -1)
            break;
        if (i < kMaxColumns)
            m_columnWidths[i] = width;
        columns = i + 1;
    }
    columns = std::min(columns, kMaxColumns);
    // Each box's alpha is its first value again.
    auto box = [&](const char *key, CRectDX8 **slot, int w, int h) {
        IniColor c = ReadIniColor(ini, section, key, {0, 0, 0, 255});
        MakeBox(slot, c.Value(), c.v0, w, h, false);
    };
    int inner = m_width - m_leftMargin - m_rightMargin;
    box("ColorA", &m_hoverBox, inner, m_rowHeight);
    box("ColorS", &m_selectionBox, inner, m_rowHeight);
    box("BgColor", &m_backgroundBox, m_width, m_height);
    if (m_backgroundBox)
        m_backgroundBox->PlaceAt(m_x, m_y, 1);

    // Rows are not cleared first: Item n fills row n, and rows beyond the last item stay. Reading
    // stops at the first gap, so with Item0, Item1 and Item3 only two rows are loaded.
    for (int n = 0;; ++n) {
        std::string key = "Item" + std::to_string(n);
        if (!ini->GetValue(section, key.c_str()))
            break;
        CListRow *row = GetRow(n, 1);
        row->SetKey(ini->GetIntN(section, key.c_str(), 0, 0));
        int values = ini->CountValues(section, key.c_str());
        // The first value is the row's key and the cells follow, so value v belongs to cell v - 1:
        // 7, "Sword", "Iron" gives key 7 with Sword in cell 0 and Iron in cell 1.
        for (int v = 1; v < values; ++v) {
            std::string value = ini->GetStringN(section, key.c_str(), v, "");
            if (value.empty())
                break;
            int cell = v - 1;
            if (cell >= kMaxColumns) {
                VC_LOG_WARNING("CListControl::LoadItems, a row has more cells than 20 columns; the rest are cut",
                               {"Section", section}, {"Key", key});
                break;
            }
            std::string text;
            // A value that is neither quoted nor a reference leaves its cell untouched, and the
            // next value still goes to its own column. An empty value, in contrast, ends the row.
            if (!ItemText(value, &text))
                continue;
            CTextDX8 *element = nullptr;
            if (m_display && m_display->CreateButtonText(&element, text.c_str(), {ColumnWidth(cell), m_rowHeight}))
                row->SetCellText(cell, element);
        }
    }
    (void)columns;
    LayoutRows();
}

// Accepts a quoted text, whose outer characters are dropped, or an @ reference, which is looked
// up. Anything else gives false and leaves `*text` unchanged.
bool CListControl::ItemText(const std::string &value, std::string *text)
{
    if (value.empty())
        return false;
    if (value[0] == '"') {
        // The characters between the first and the last: a lone quote is empty.
        *text = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
        return true;
    }
    if (value[0] == '@') {
        *text = ResolveStringRef(value);
        return true;
    }
    return false;
}

// Counts each row as one line high: 5 rows of 20 with margins of 10 and 10 give a height of 120.
// Taller rows need more than this.
void CListControl::ResizeToRows() { SetSize(m_width, RowCount() * m_rowHeight + m_topMargin + m_bottomMargin); }

// ---- position ---------------------------------------------------------------------------------

void CListControl::SetTopRow(int n)
{
    // A scroll puts other rows under the mouse, so clicks before and after it are not paired into
    // a double click.
    m_lastClickRow = m_lastClickColumn = m_lastClickMessage = -1;
    m_lastClickTime = 0;
    // Never past the end: the last row stays at the bottom.
    m_topRow = std::clamp(n, 0, LastTopRow());
    m_layoutDirty = true;
    LayoutRows();
    // Posted even when nothing moved, and with the limited value, so the parent learns where the
    // list really stands.
    PostToParent(UM_SCROLLED, m_id, m_topRow);
}

int CListControl::LastTopRow() const
{
    // Measured as LayoutRows places rows: from below the top margin, each
    // row as high as it is, and the last one shown when its bottom (at
    // least a line below its top) does not pass the pane's bottom.
    const int count = RowCount();
    if (count < 2)
        return 0;
    // What is left above the last row. With height 100, top margin 10 and rows of 20 it is 70:
    // three more rows fit (60, while 80 would not), so ten rows give a top row of 6. If the last
    // row is taller than the pane this is negative, and that row itself becomes the top.
    const int space = m_height - m_topMargin - std::max(m_rows[size_t(count - 1)]->Height(), m_rowHeight);
    int top = count - 1, above = 0;
    while (top > 0 && above + m_rows[size_t(top - 1)]->Height() <= space) {
        above += m_rows[size_t(top - 1)]->Height();
        --top;
    }
    return top;
}

int CListControl::RowsThatFit() const
{
    // An estimate from the line height alone, used for the page step; VisibleRows gives the count
    // the layout really reached.
    int inner = m_height - m_topMargin - m_bottomMargin;
    return m_rowHeight > 0 ? std::max(inner / m_rowHeight, 0) : 0;
}

int CListControl::VisibleRows()
{
    EnsureLayout();
    return m_visibleRows;
}

void CListControl::EnsureSelectedVisible()
{
    int index = FindRowIndex(m_selectedKey);
    if (index < 0)
        return;
    // The rows shown as laid out: a tall row leaves room for fewer.
    if (index >= m_topRow && index < m_topRow + VisibleRows())
        return;
    // The row is brought to the top, not just to the nearest edge: with rows 0 to 3 on show,
    // selecting row 4 makes it the top row unless the end of the list stops it earlier.
    SetTopRow(index);
}

void CListControl::SetSize(int width, int height)
{
    // Comes first, because the background is sized from the new width and height.
    ResizeBy(width - m_width, height - m_height);
    if (m_backgroundBox) {
        m_backgroundBox->PlaceAt(m_x + m_leftMargin, m_y + m_topMargin, 0);
        m_backgroundBox->SetSize({m_width - m_leftMargin - m_rightMargin, m_height - m_topMargin - m_bottomMargin}, 1);
    }
    m_layoutDirty = true;
}

int CListControl::MoveTo(int x, int y) { return CListControl::MoveBy(x - m_x, y - m_y); }

int CListControl::MoveBy(int dx, int dy)
{
    CFramePane::MoveBy(dx, dy);
    MoveElementBy(m_backgroundBox, dx, dy);
    m_layoutDirty = true;
    // Cells are not shifted by dx and dy; the layout places them afresh from the pane's new
    // corner.
    LayoutRows();
    return 1;
}

void CListControl::SetLayer(int layer)
{
    CPane::SetLayer(layer);
    for (auto &row : m_rows)
        for (int c = 0; c < row->CellCount(); ++c)
            if (CListCell *cell = row->GetCell(c, 0); cell && cell->Pane())
                cell->Pane()->SetLayer(layer + 1);
}

void CListControl::Show(int flag)
{
    CPane::Show(flag);
    if (!m_visible)
        for (CRectDX8 *box : {m_hoverBox, m_selectionBox, m_backgroundBox})
            if (box)
                box->SetVisible(0);
    // Only the background returns at once. Whether the hover and selection boxes show depends on
    // the rows, so the next layout decides.
    if (m_visible && m_backgroundBox)
        m_backgroundBox->SetVisible(1);
    m_layoutDirty = true;
}

void CListControl::SetAlpha(int alpha)
{
    CFramePane::SetAlpha(alpha);
    // The boxes stop at their limit while the cells take the full value: with a limit of 128, an
    // alpha of 200 gives boxes 128 and texts 200.
    for (CRectDX8 *box : {m_hoverBox, m_selectionBox, m_backgroundBox})
        SetElementAlpha(box, std::min(alpha, m_boxAlphaLimit));
    for (auto &row : m_rows)
        for (int c = 0; c < row->CellCount(); ++c) {
            CListCell *cell = row->GetCell(c, 0);
            SetElementAlpha(cell->Text(), alpha);
            SetElementAlpha(cell->Picture(), alpha);
            // Among child panes only buttons are faded here.
            if (auto *button = dynamic_cast<CButton *>(cell->Pane()))
                button->ApplyAlpha(alpha);
        }
}

// ---- layout -------------------------------------------------------------------------------------

void CListControl::EnsureLayout()
{
    if (m_layoutDirty)
        LayoutRows();
}

void CListControl::LayoutRows()
{
    m_layoutDirty = false;
    ++m_layoutCount;
    int y = m_y + m_topMargin;
    m_visibleRows = 0;
    int border = 0;
    if (m_backgroundBox) {
        m_backgroundBox->PlaceAt(m_x + m_leftMargin, y, 1);
        border = m_backgroundBox->GetBorderWidth();
    }
    const int x0 = m_x + m_leftMargin + border;
    // Both boxes start hidden and are shown again only on a row that is placed below, so a
    // selected row scrolled out of view leaves no box behind.
    for (CRectDX8 *box : {m_hoverBox, m_selectionBox})
        if (box)
            box->SetVisible(0);
    for (int r = m_topRow; r < RowCount(); ++r) {
        CListRow *row = m_rows[size_t(r)].get();
        // Whole rows only, each of its own height (a row of wrapped text is
        // taller than the line height); the top row shows all the same
        // when a line of it fits.
        const int height = r == m_topRow ? m_rowHeight : std::max(row->Height(), m_rowHeight);
        if (y + height > m_y + m_height)
            break;
        ++m_visibleRows;
        const bool selected = row->Key() == m_selectedKey;
        if (!m_mouseSelectionDisabled && m_highlightEnabled && r == m_hoverRow && !m_cellHighlight && m_hoverBox) {
            m_hoverBox->PlaceAt(x0, y, 1);
            m_hoverBox->SetVisible(1);
        }
        // A selected row is marked either by this box or, when a selected text colour is set, by
        // recolouring its texts.
        if (m_highlightEnabled && selected && !m_selectedTextColor && !m_cellHighlight && m_selectionBox) {
            m_selectionBox->PlaceAt(x0, y, 1);
            m_selectionBox->SetVisible(1);
        }
        int x = x0;
        for (int c = 0; c < row->CellCount() && c < kMaxColumns; ++c) {
            CListCell *cell = row->GetCell(c, 0);
            // In cell mode the box depends only on the hovered row and column, not on
            // m_highlightEnabled, and it is cut to the column's width.
            if (m_cellHighlight && c == m_hoverColumn && r == m_hoverRow && m_hoverBox) {
                m_hoverBox->PlaceAt(x, y, 0);
                m_hoverBox->SetSize({m_columnWidths[c], m_rowHeight}, 1);
                m_hoverBox->SetVisible(1);
            }
            if (cell->Text()) {
                cell->Text()->SetPos(x + kTextIndent, y);
                if (selected && m_selectedTextColor)
                    cell->Text()->SetColor(m_selectedTextColor);
            } else if (cell->Picture()) {
                cell->Picture()->SetPos(x, y);
            } else if (cell->Pane()) {
                // A pane without a parent of its own reports to the list's.
                if (!cell->Pane()->Parent())
                    cell->Pane()->SetParent(m_parent ? m_parent : this);
                cell->Pane()->MoveTo(x, y);
            }
            // Columns advance by their set width even for an empty cell, so cells line up from row
            // to row.
            x += m_columnWidths[c];
        }
        row->SetDirty(false);
        y += row->Height();
    }
}

// ---- selection and events --------------------------------------------------------------------------

void CListControl::SelectRow(int index, int column, int click)
{
    // Without a parent there is nobody to tell, and the selection does not change either.
    if (!m_parent)
        return;
    CListRow *row = GetRow(index, 0);
    if (!row)
        return;
    EnsureLayout();
    m_selectedKey = row->Key();
    m_layoutDirty = true;
    // The parent gets the row's key, not its index, and hears of a repeated click on the row
    // already selected. Scrolling to the row is left to the caller.
    PostToParent(UM_COMMAND, m_id, MakeListCommand(row->Key(), column, click));
}

// Gives the row counted from the top row, not its index. With heights 20, 60, 20 an offset of 50
// passes the first row, leaves 30 and gives 1. The pane's bottom is not checked; ReceiveEvent
// compares the result with the visible count.
int CListControl::RowAt(int y) const
{
    int offset = y - m_y - m_topMargin;
    if (offset < 0 || m_rowHeight <= 0)
        return -1;
    // Rows may be taller than the line height: walk them from the top row.
    for (int r = m_topRow; r < RowCount(); ++r) {
        const int height = std::max(m_rows[size_t(r)]->Height(), m_rowHeight);
        if (offset < height)
            return r - m_topRow;
        offset -= height;
    }
    return -1;
}

int CListControl::InnerWidth() const
{
    const int border = m_backgroundBox ? m_backgroundBox->GetBorderWidth() : 0;
    return std::max(m_width - m_leftMargin - m_rightMargin - 2 * border, 0);
}

// Finds the first column whose right edge lies beyond x: with the left edge at 100 and widths 50
// and 80, x = 160 gives 1. A point left of the first column also gives 0, so callers test
// separately that the point is in the pane.
int CListControl::ColumnAt(int x) const
{
    int right = m_x + m_leftMargin;
    for (int c = 0; c < kMaxColumns; ++c) {
        right += m_columnWidths[c];
        if (right > x)
            return c;
    }
    return -1;
}

CPane *CListControl::PaneCellAt(int x, int y) const
{
    // Relies on a current layout, for both the visible count and the panes' positions;
    // ReceiveEvent makes sure of it first.
    int last = std::min(m_topRow + m_visibleRows, RowCount());
    for (int r = m_topRow; r < last; ++r) {
        CListRow *row = m_rows[size_t(r)].get();
        for (int c = 0; c < row->CellCount(); ++c) {
            CPane *pane = row->GetCell(c, 0)->Pane();
            if (pane && pane->HitTest(x, y))
                return pane;
        }
    }
    return nullptr;
}

int CListControl::OnKeyDown(int key)
{
    int count = RowCount();
    if (count == 0)
        return 0;
    int current = FindRowIndex(m_selectedKey);
    // A page is one row less than what fits, so a row stays on show as a landmark: 10 rows that
    // fit give a step of 9.
    int page = std::max(RowsThatFit() - 1, 1);
    int next;
    switch (key) {
    case platform::VK_UP: next = current < 0 ? 0 : current - 1; break;
    case platform::VK_DOWN: next = current < 0 ? 0 : current + 1; break;
    case platform::VK_PRIOR: next = current - page; break;
    case platform::VK_NEXT: next = current < 0 ? page : current + page; break;
    case platform::VK_HOME: next = 0; break;
    case platform::VK_END: next = count - 1; break;
    default: return 0;
    }
    // With nothing selected current is -1, so Page Up comes out below 0 and lands on the first row
    // here.
    next = std::clamp(next, 0, count - 1);
    if (next != current) {
        SelectRow(next, 0, kListClick);
        // Works from the selected key, so it has to follow SelectRow.
        EnsureSelectedVisible();
    }
    // Handled even at either end of the list, where nothing moved.
    return 1;
}

int CListControl::ReceiveEvent(const PaneEvent &event)
{
    CFramePane::ReceiveEvent(event);
    const int message = event.message;
    if (message == WM_KEYDOWN)
        return OnKeyDown(int(event.wParam));
    if (!IsMouseMessage(message))
        return 0;
    EnsureLayout();
    const int x = EventX(event), y = EventY(event);
    const int r = RowAt(y);
    const int c = ColumnAt(x);
    // A row under the mouse is one of the rows shown, counted from the top row.
    const bool rowUnder = r >= 0 && m_topRow + r < RowCount() && r < m_visibleRows;
    switch (message) {
    case WM_MOUSEMOVE: {
        if (m_mouseSelectionDisabled)
            return 0;
        if (!CPane::HitTest(x, y)) {
            // This move arrives from outside the pane because the list holds the capture taken
            // below; it ends the hover and gives the capture back.
            m_hoverRow = -1;
            CPane::ReleaseCapture();
            if (m_hoverBox)
                m_hoverBox->SetVisible(0);
            m_layoutDirty = true;
            return 1;
        }
        if (CPane *pane = PaneCellAt(x, y)) {
            pane->ReceiveEvent(event);
            return 0;
        }
        m_hoverRow = -1;
        if (rowUnder) {
            m_hoverRow = m_topRow + r;
            // Right of the last column there is no column, and the previous one is kept.
            if (c >= 0)
                m_hoverColumn = c;
            LayoutRows();
            if (m_display && m_display->GetCapturePane() != this)
                m_display->SetCapture(this);
        } else {
            LayoutRows();
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (CPane *pane = PaneCellAt(x, y)) {
            pane->ReceiveEvent(event);
            return 0;
        }
        // Pressing only takes the focus; the row is selected when the button is released.
        if (!m_mouseSelectionDisabled && CanFocus() && Root() && CPane::HitTest(x, y))
            Root()->SetFocus(this);
        return 0;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP: {
        if (m_mouseSelectionDisabled)
            return 0;
        m_hoverRow = -1;
        // Unlike a press or a move, a release over a child pane goes to the pane and then selects
        // its row as well.
        if (CPane *pane = PaneCellAt(x, y))
            pane->ReceiveEvent(event);
        if (!rowUnder || c < 0 || !CPane::HitTest(x, y)) {
            LayoutRows();
            return 0;
        }
        int click = message;
        uint32_t now = Now();
        // The second click of a double click whose first click replaced
        // the rows: it belongs to the row the first one hit, which is gone.
        const ClickPlace clearing = std::exchange(m_clearingClick, {});
        if (message != WM_RBUTTONUP && clearing.time != 0 && clearing.row == r && clearing.column == c &&
            platform::TicksBetween(clearing.time, now) < kDoubleClickMs) {
            LayoutRows();
            return 0;
        }
        // Two releases on the same cell within kDoubleClickMs become a double click. The plain
        // message is what gets stored, so a third quick release counts as a double click too.
        if (m_lastClickRow == m_topRow + r && m_lastClickColumn == c && m_lastClickMessage == message &&
            m_lastClickTime != 0 && platform::TicksBetween(m_lastClickTime, now) < kDoubleClickMs &&
            message == WM_LBUTTONUP)
            click = WM_LBUTTONDBLCLK;
        // Recorded before the parent is told, because Clear reads it when the parent replaces the
        // rows in answer to the click.
        m_lastClickRow = m_topRow + r;
        m_lastClickColumn = c;
        m_lastClickMessage = message;
        m_lastClickTime = now;
        // Only the low byte of the message travels in the command: WM_LBUTTONUP, 0x202, becomes 2.
        SelectRow(m_topRow + r, c, click & 0xFF);
        return 0;
    }
    case WM_MOUSEWHEEL: SetTopRow(m_topRow + WheelLines(event)); return 0;
    default: return 0;
    }
}

void CListControl::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    // Comes before any drawing, since it decides which boxes are visible and how many rows are
    // shown.
    EnsureLayout();
    CFramePane::Draw(area);
    // Drawn ahead of the cells so that they lie behind them, with the selection over the hover
    // box.
    for (CRectDX8 *box : {m_backgroundBox, m_hoverBox, m_selectionBox})
        if (box && box->IsVisible())
            box->Draw(nullptr);
    int last = std::min(m_topRow + m_visibleRows, RowCount());
    for (int r = m_topRow; r < last; ++r) {
        CListRow *row = m_rows[size_t(r)].get();
        // Setting a cell through a row pointer marks only the row, not the list, so the change is
        // noticed here. One pass clears the mark on all rows it places.
        if (row->IsDirty())
            LayoutRows();
        for (int c = 0; c < row->CellCount(); ++c) {
            CListCell *cell = row->GetCell(c, 0);
            if (cell->Text())
                cell->Text()->Draw(nullptr);
            else if (cell->Picture())
                cell->Picture()->Draw(nullptr);
            else if (cell->Pane())
                cell->Pane()->Draw(area);
        }
    }
}
