/*
 * Stacks a one-row title list on top of a body list and drives the two as one control. LoadFromIni
 * builds both from the section; until then they are null and the forwarding methods do nothing to
 * them. Both lists get the table's own parent, so their notices go straight to the dialog and do
 * not pass through here. Moves, alpha, layer and visibility go to both lists, while ReceiveEvent
 * hands mouse events to the list under the pointer.
 */
#include "ui/controls/TableControl.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/TextDX8.h"
#include "ui/IniValues.h"
#include "ui/controls/ListControl.h"

#include <algorithm>
#include <string>

CTableControl::CTableControl(CDisplay *display, const DisplayRect &rect) : CPane(display), m_initial(rect)
{
    SetType(kPaneTableControl);
    SetPosition(rect.left, rect.top);
    SetPaneSize(rect.right - rect.left, rect.bottom - rect.top);
}

CTableControl::~CTableControl()
{
    delete m_header;
    delete m_body;
}

// Can be called again: both lists are deleted and rebuilt, so the body's rows and the ids given by
// SetListIds are lost, and pointers from Header() or Body() no longer hold.
int CTableControl::LoadFromIni(CIniFile *ini, const char *section)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    if (!ini || !m_display)
        return 0;
    CIniFile *app = m_display->AppIni();
    std::string font = ini->GetString(section, "HeaderFont", "Font1");
    // A copy, because MeasureText writes its result into the rectangle. "Gg" has a capital and a
    // descender, so the height suits any title. A text 16 high gives a header of 19, and the body
    // gets the rest of the table's height.
    DisplayRect measured{m_initial.left, m_initial.top, m_initial.right, m_initial.bottom};
    m_display->MeasureText("Gg", DT_SINGLELINE, app, font.c_str(), &measured);
    const int headerHeight = measured.bottom - measured.top + 3;

    delete m_header;
    m_header = new CListControl(m_display, DisplayRect{m_x, m_y, m_x + m_width, m_y + headerHeight});
    // The parent may be set before or after loading: here it is passed to the new lists, and
    // SetParent passes on a later one.
    if (m_parent)
        m_header->SetParent(m_parent);

    int requested = ini->GetInt(section, "Column", 1);
    if (requested > CListControl::kMaxColumns)
        VC_LOG_WARNING("CTableControl::LoadFromIni, more columns than 20; the first 20 are shown", {"Section", section},
                       {"Columns", requested});
    // A count of 0 or less becomes 1, which also keeps the division in widthOf from dividing by
    // zero.
    m_columns = std::clamp(requested, 1, int(CListControl::kMaxColumns));
    // Used for header and body alike, so titles and cells line up. A table 300 wide with 4 columns
    // defaults to 75 each; the remainder of an uneven division is left over at the right.
    auto widthOf = [&](int i) { return ini->GetIntN(section, "ColumnWidth", i, m_width / m_columns); };
    for (int i = 0; i < m_columns; ++i)
        m_header->SetColumnWidth(i, widthOf(i));
    m_header->SetLineHeight(headerHeight);
    CListRow *titles = m_header->GetRow(0, 1);
    // Both lists report under one id, so this key is what tells a title from a row. A body row
    // with the same key would look like a title click.
    titles->SetKey(kHeaderKey);
    IniColor headerColor = ReadIniColor(ini, section, "HeaderColor", {0, 0, 0, 255});
    m_header->SetBoxAlphaLimit(headerColor.alpha);
    for (int n = 0; n < m_columns; ++n) {
        std::string title = IniText(ini, section, ("Header" + std::to_string(n + 1)).c_str());
        CTextDX8 *text = nullptr;
        // The text is made as wide as its column, so the column widths must be set before this
        // loop.
        if (m_display->CreateText(&text, app, {0, 0}, {m_header->ColumnWidth(n), headerHeight}, title.c_str(),
                                  headerColor.Value(), 0, font.c_str()))
            titles->SetCellText(n, text);
    }

    delete m_body;
    m_body = new CListControl(m_display, DisplayRect{m_x, m_y + headerHeight, m_x + m_width, m_y + m_height});
    if (m_parent)
        m_body->SetParent(m_parent);
    m_body->SetLineHeight(ini->GetInt(section, "LineHeight", 19));
    IniColor bg = ReadIniColor(ini, section, "BgColor", {0, 0, 0, 0});
    m_header->SetBgColor(bg.Value(), bg.alpha);
    m_body->SetBgColor(bg.Value(), bg.alpha);
    IniColor hover = ReadIniColor(ini, section, "HLColor", {0, 0, 0, 128});
    m_body->SetHighlightColor(hover.Value(), hover.alpha);
    IniColor selected = ReadIniColor(ini, section, "SelectedHLColor", {0, 0, 255, 128});
    m_body->SetSelectedColor(selected.Value(), selected.alpha);
    for (int i = 0; i < m_columns; ++i)
        m_body->SetColumnWidth(i, widthOf(i));
    // The titles take neither highlight nor focus; those are left to the body.
    m_header->SetHighlightEnabled(0);
    m_header->SetCanFocus(0);
    m_header->LayoutRows();
    return 1;
}

// Reaches only lists that exist, so call it after LoadFromIni.
void CTableControl::SetListIds(int id)
{
    for (CListControl *list : {m_header, m_body})
        if (list)
            list->SetId(id);
}

// The limit is the lists' own maximum, not m_columns, and ColumnCount does not change.
void CTableControl::SetColumnWidth(int index, int width)
{
    if (index < 0 || index >= CListControl::kMaxColumns)
        return;
    for (CListControl *list : {m_header, m_body})
        if (list)
            list->SetColumnWidth(index, width);
}

void CTableControl::Clear()
{
    if (m_body)
        m_body->Clear();
}

void CTableControl::SetParent(CPane *parent)
{
    CPane::SetParent(parent);
    for (CListControl *list : {m_header, m_body})
        if (list)
            list->SetParent(parent);
}

void CTableControl::SetLayer(int layer)
{
    CPane::SetLayer(layer);
    for (CListControl *list : {m_header, m_body})
        if (list)
            list->SetLayer(layer);
}

void CTableControl::Show(int flag)
{
    for (CListControl *list : {m_header, m_body})
        if (list)
            list->Show(flag);
    CPane::Show(flag);
}

// The distance is worked out before anything moves, and the qualified call keeps to this class's
// MoveBy even if a derived class overrides it.
int CTableControl::MoveTo(int x, int y) { return CTableControl::MoveBy(x - m_x, y - m_y); }

int CTableControl::MoveBy(int dx, int dy)
{
    CPane::MoveBy(dx, dy);
    // The lists hold screen positions of their own, so they must move by the same distance to stay
    // inside the table.
    for (CListControl *list : {m_header, m_body})
        if (list)
            list->MoveBy(dx, dy);
    return 1;
}

void CTableControl::SetAlpha(int alpha)
{
    for (CListControl *list : {m_header, m_body})
        if (list)
            list->SetAlpha(alpha);
}

void CTableControl::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    for (CListControl *list : {m_header, m_body})
        if (list)
            list->Draw(area);
}

// The result is 0 for every event, even one a list has handled. Keys and timer events are not
// passed to the lists.
int CTableControl::ReceiveEvent(const PaneEvent &event)
{
    const int x = EventX(event), y = EventY(event);
    switch (event.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (m_header && m_header->HitTest(x, y))
            m_header->ReceiveEvent(event);
        else if (m_body && m_body->HitTest(x, y))
            m_body->ReceiveEvent(event);
        return 0;
    // The wheel scrolls only while the pointer is over the body; over the titles it does nothing.
    case WM_MOUSEWHEEL:
        if (m_body && m_body->HitTest(x, y))
            m_body->ReceiveEvent(event);
        return 0;
    case WM_RBUTTONUP:
        // Posted by the table itself with both parameters unchanged, so the dialog can read the
        // mouse position from them. The body does not see the click.
        if (m_body && m_body->HitTest(x, y))
            PostToParent(WM_RBUTTONUP, event.wParam, event.lParam);
        return 0;
    default: return 0;
    }
}
