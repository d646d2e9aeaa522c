/*
 * Turns a list control into a drop-down by changing the pane's height and choosing what to draw
 * and which events to let through. Open switches between the two states, and SelectRow closes the
 * list once a row is chosen. The optional scroll bar is a separate pane owned here, so moves,
 * layers, alpha and visibility are handed on to it by hand. Rows scroll through CScrollLink or the
 * base list, and ShowTopRowOnBar then brings the thumb into line.
 */
#include "ui/controls/ComboBox.h"

#include "display/PictureDX8.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "ui/controls/Button.h"
#include "ui/controls/ScrollBar.h"
#include "ui/controls/ScrollLink.h"

// The height given at creation is remembered, since Open overwrites m_height and closing has to
// restore it.
CComboBox::CComboBox(CDisplay *display, const DisplayRect &rect) : CListControl(display, rect)
{
    m_closedHeight = m_height;
}

CComboBox::~CComboBox()
{
    delete m_scrollBar;
    m_scrollBar = nullptr;
}

// The new bar is fully built before the old one is deleted, so a failed call leaves the present
// bar and limit in place.
int CComboBox::AttachScrollBar(CIniFile *ini, const char *section, int maxItems)
{
    if (maxItems == -1)
        return 0;
    auto *bar = new CScrollBar(m_display);
    if (!bar->Create(ini, section)) {
        delete bar;
        return 0;
    }
    bar->SetSize(bar->Width(), maxItems * m_rowHeight);
    // The bar stands inside the right edge with 5 pixels to spare: for a box at x 100, 200 wide,
    // and a bar 16 wide, it goes to x 279.
    bar->MoveTo(m_x + m_width - bar->Width() - 5, m_y);
    bar->SetLayer(kLayerTooltip);
    bar->SetParent(this);
    bar->Show(0);
    delete m_scrollBar;
    m_scrollBar = bar;
    m_maxItems = maxItems;
    return 1;
}

void CComboBox::Open(int flag)
{
    if (flag) {
        m_open = 1;
        // Starts from room for all rows and is cut down only when a bar exists and there are more
        // rows than it allows. With rows 20 high and a limit of 5, 4 rows give 80 without a bar,
        // and 12 rows give 100 with one.
        int height = RowCount() * m_rowHeight;
        m_scrollBarShown = 0;
        if (m_scrollBar)
            m_scrollBar->Show(0);
        if (m_scrollBar && m_maxItems < RowCount()) {
            m_scrollBarShown = 1;
            // The bar spans the open list, whatever the row height became
            // since it was attached.
            m_scrollBar->SetSize(m_scrollBar->Width(), m_maxItems * m_rowHeight);
            m_scrollBar->Show(1);
            height = m_maxItems * m_rowHeight;
        }
        SetSize(m_width, height);
        // A top row chosen while closed may leave the open list short of rows.
        if (m_topRow > LastTopRow())
            SetTopRow(m_topRow);
        LayoutRows();
        ShowTopRowOnBar();
        return;
    }
    m_open = 0;
    SetSize(m_width, m_closedHeight);
    // The selection and hover boxes belong to the open list and would otherwise stay over the
    // closed field.
    for (CRectDX8 *box : {m_selectionBox, m_hoverBox})
        if (box)
            box->SetVisible(0);
    if (m_scrollBar)
        m_scrollBar->Show(0);
    m_scrollBarShown = 0;
}

// An index without a row leaves the list open.
void CComboBox::SelectRow(int index, int column, int click)
{
    CListControl::SelectRow(index, column, click);
    if (GetRow(index, 0))
        Open(0);
}

int CComboBox::ReceiveEvent(const PaneEvent &event)
{
    const int message = event.message;
    const int x = EventX(event), y = EventY(event);
    // The click that opens the list ends here, so the same release does not also choose a row.
    if (!m_open && (message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK)) {
        Open(1);
        PostToParent(UM_COMBO_OPENED, m_id, 0);
        return 1;
    }
    // The shown bar gets the mouse before the list does, because it lies over the rows and a click
    // on it must not select one.
    if (m_open && m_scrollBarShown && m_scrollBar &&
        (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
         message == WM_LBUTTONDBLCLK) &&
        m_scrollBar->HitTest(x, y))
        return m_scrollBar->ReceiveEvent(event);
    // The bar's arrow buttons report here as their parent; each click moves the rows by one.
    if (message == UM_COMMAND && event.lParam == CButton::kClickedNotice &&
        (event.wParam == CScrollBar::kDownId || event.wParam == CScrollBar::kUpId)) {
        CScrollLink::ScrollBy(this, event.wParam == CScrollBar::kDownId ? 1 : -1);
        ShowTopRowOnBar();
        return 1;
    }
    if (message == UM_SET_POSITION) {
        CScrollLink::ScrollTo(this, int(event.lParam));
        ShowTopRowOnBar();
        return 1;
    }
    // The tick goes to the bar and then on to the list below, so there is no return here.
    if (message == WM_TIMER && m_scrollBar)
        m_scrollBar->ReceiveEvent(event);
    if (!m_open && IsMouseMessage(message))
        return 0; // closed: no hover, no selection
    const int result = CListControl::ReceiveEvent(event);
    // The wheel and the keys scroll the rows; the bar's thumb goes with them.
    ShowTopRowOnBar();
    return result;
}

void CComboBox::ShowTopRowOnBar()
{
    if (m_scrollBar && m_scrollBarShown)
        CScrollLink::Show(this, m_scrollBar->Slider());
}

void CComboBox::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    // Only a closed box with a selected row is drawn specially; an open one, or one with nothing
    // selected, draws as a plain list.
    CListRow *selected = m_open ? nullptr : FindRow(m_selectedKey);
    if (!selected) {
        CListControl::Draw(area);
        if (m_scrollBar && m_scrollBarShown)
            m_scrollBar->Draw(area);
        return;
    }
    // Calls the frame's drawing directly, skipping the list's, which would paint the rows.
    CFramePane::Draw(area);
    if (m_backgroundBox)
        m_backgroundBox->Draw(nullptr);
    int x = m_x + m_leftWidth;
    for (int c = 0; c < selected->CellCount() && c < kMaxColumns; ++c) {
        CListCell *cell = selected->GetCell(c, 0);
        if (cell->Text()) {
            cell->Text()->SetPos(x + 5 + m_closedTextX, m_y + m_closedTextY);
            cell->Text()->Draw(nullptr);
        } else if (cell->Picture()) {
            cell->Picture()->SetPos(x, m_y);
            cell->Picture()->Draw(nullptr);
        }
        // An empty cell still takes its column's width, so later cells keep their places.
        x += ColumnWidth(c);
    }
    // The cells go back to their list places at the next layout.
    m_layoutDirty = true;
}

// Names its own MoveBy, so the bar shifts by the same distance as the box.
int CComboBox::MoveTo(int x, int y) { return CComboBox::MoveBy(x - m_x, y - m_y); }

int CComboBox::MoveBy(int dx, int dy)
{
    CListControl::MoveBy(dx, dy);
    if (m_scrollBar)
        m_scrollBar->MoveBy(dx, dy);
    return 1;
}

void CComboBox::SetAlpha(int alpha)
{
    CListControl::SetAlpha(alpha);
    if (m_scrollBar)
        m_scrollBar->SetAlpha(alpha);
}

void CComboBox::SetLayer(int layer)
{
    CListControl::SetLayer(layer);
    // One layer above the list, as the bar overlaps the rows.
    if (m_scrollBar)
        m_scrollBar->SetLayer(layer + 1);
}

void CComboBox::Show(int flag)
{
    CListControl::Show(flag);
    // Showing the pane again brings the bar back only if the open list was using it.
    if (m_scrollBar)
        m_scrollBar->Show(flag && m_scrollBarShown);
}
