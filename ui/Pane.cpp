/*
 * Keeps a pane's rectangle, its drawing elements and its child panes, and passes drawing and
 * events down to them. Construction registers the pane with the root pane, and destruction empties
 * both owned lists before it unregisters. Drawing runs from Draw to the elements and then the
 * children, so children appear over their parent's elements. Events go down through
 * DispatchToChildren, while news for the parent goes through the display's queue instead of a
 * direct call.
 */
#include "ui/Pane.h"

#include "display/Display.h"
#include "ui/ElementPtr.h"
#include "ui/RootPane.h"

#include <algorithm>

namespace {

// Indexed by pane type, so the order here must match the type constants; entry 0 also serves any
// type out of range.
const char *const kPaneTypeNames[kPaneTypeCount] = {
    "Unknown pane",
    "CArtifactControl",
    "CBoardControl2d",
    "CBoardControl3d",
    "CButton",
    "CButtonMenu",
    "CButtonPanel",
    "CCapturedView",
    "CChatScrollText",
    "CChessDrillView",
    "CChessGameView",
    "CChessProblemView",
    "CCutsceneDlg",
    "CDialog",
    "CDlgTextPane",
    "CDrillStatusControl",
    "CEditPane",
    "CFrameControl",
    "CFramePane",
    "CIntroScreen",
    "CKing",
    "CListControl",
    "CLocation",
    "CMainScreen",
    "CMapControl",
    "COnlineGameView",
    "CPicturePane",
    "CProgressBar",
    "CPuzzleView",
    "CScenarioView",
    "CScrollBar",
    "CSeparator",
    "CSinglePlayerGameView",
    "CSlider",
    "CTabbedDialog",
    "CTableControl",
    "CTextPane",
    "CToolTip",
    "CTutorialView",
};

} // namespace

const char *PaneTypeName(int type)
{
    return type >= 0 && type < kPaneTypeCount ? kPaneTypeNames[type] : kPaneTypeNames[0];
}

CPane::CPane(CDisplay *display) : m_display(display)
{
    // The root pane itself is made before the hub knows it, so it never
    // registers with itself.
    m_root = display ? CRootPane::Of(display) : nullptr;
    if (m_root)
        m_root->Register(this);
}

CPane::~CPane()
{
    // Elements and children go while this pane is still registered; leaving the registry comes
    // last.
    DeleteAllElements();
    DeleteAllChildren();
    if (m_root)
        m_root->Unregister(this);
}

// ---- virtual operations ------------------------------------------------------

void CPane::SetLayer(int layer) { m_layer = layer; }

void CPane::Show(int flag)
{
    // A request made while locked is dropped, not remembered for the unlock.
    if (!m_hiddenLock)
        m_visible = flag;
}

void CPane::LockHidden(int flag)
{
    // The lock is lifted first because Show ignores calls while it is set. LockHidden(0) therefore
    // shows the pane even if it was already hidden before the lock.
    m_hiddenLock = 0;
    Show(!flag);
    m_hiddenLock = flag;
}

void CPane::ReleaseCapture()
{
    if (m_display && m_display->GetCapturePane() == this)
        m_display->ReleaseCapture();
}

void CPane::SaveFocus()
{
    // The serial is kept beside the pointer because an address alone cannot tell the saved pane
    // from a later one at the same place.
    m_savedFocus = m_root ? m_root->FocusPane() : nullptr;
    m_savedFocusSerial = m_root ? m_root->Identity(m_savedFocus) : 0;
}

void CPane::RestoreFocus()
{
    // The saved pane counts only while it is the very pane that was saved,
    // not a new one that happens to live at the same address.
    if (m_root && m_savedFocus && m_root->IsAlive(m_savedFocus, m_savedFocusSerial))
        m_root->SetFocus(m_savedFocus);
    // Cleared even when nothing was restored, so a second call without a new SaveFocus does
    // nothing.
    m_savedFocus = nullptr;
    m_savedFocusSerial = 0;
}

void CPane::TakeOverSavedFocus(const CPane &going)
{
    // The alive test comes before IsWithin, so a saved pane that is gone is not looked up inside
    // `going`.
    if (!m_root || !m_root->IsAlive(m_savedFocus, m_savedFocusSerial) || !m_root->IsWithin(m_savedFocus, &going))
        return;
    // Example: dialog B saved the focus of edit E, then dialog C saved a button of B. When B goes,
    // C takes over E, and closing C returns the focus to E.
    m_savedFocus = going.m_savedFocus;
    m_savedFocusSerial = going.m_savedFocusSerial;
}

int CPane::SetFocused(int flag)
{
    // Tested before CanFocus, so repeating the present state succeeds even for a pane that cannot
    // take the focus.
    if (m_focused == flag)
        return 1;
    if (!CanFocus())
        return 0;
    m_focused = flag;
    return 1;
}

void CPane::OnActivate(int active) { PostToParent(UM_ACTIVATED, m_id, active); }

int CPane::HitTest(int x, int y)
{
    // With m_x = 10 and m_width = 5, x from 10 to 14 hits and 15 does not, so adjoining panes
    // never share a pixel.
    return m_visible && x >= m_x && x < m_x + m_width && y >= m_y && y < m_y + m_height;
}

int CPane::MoveTo(int x, int y)
{
    // Only this pane's own corner changes; a class whose elements or children must follow has to
    // override MoveTo and MoveBy.
    m_x = x;
    m_y = y;
    return 1;
}

int CPane::MoveBy(int dx, int dy)
{
    m_x += dx;
    m_y += dy;
    return 1;
}

int CPane::ReceiveEvent(const PaneEvent &event)
{
    // Opening the menu does not consume the event: the result stays 0.
    if (event.message == WM_RBUTTONUP && !m_popupMenuSection.empty() && m_root)
        m_root->ShowPopupMenu(m_popupMenuSection.c_str(), EventX(event), EventY(event));
    return 0;
}

void CPane::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    DrawElements(area);
    DrawChildren(area);
}

void CPane::DrawChildren(const DisplayRect &area)
{
    // Tested again because derived classes can call this without going through Draw.
    if (!m_visible)
        return;
    for (CPane *child : m_children)
        if (child->IsVisible())
            child->Draw(area);
}

void CPane::DrawElements(const DisplayRect &)
{
    if (!m_visible)
        return;
    for (CDisplayElement *element : m_elements)
        if (element->IsVisible())
            element->Draw(nullptr);
}

void CPane::SaveSettings(const char *, const char *, CIniFile *) {}

int CPane::LoadSettings(const char *, const char *, CIniFile *) { return 0; }

int CPane::OnLButtonUp(PanePoint point) { return HitTest(point.x, point.y); }

int CPane::OnLButtonDown(PanePoint point) { return HitTest(point.x, point.y); }

int CPane::OnMouseMove(PanePoint point) { return HitTest(point.x, point.y); }

// ---- children and elements -----------------------------------------------------

int CPane::DispatchToChildren(const PaneEvent &event)
{
    // A copy: a child may add or delete children while it handles the event.
    std::vector<CPane *> children = m_children;
    if (IsMouseMessage(event.message)) {
        int x = EventX(event), y = EventY(event);
        for (CPane *child : children)
            if (child->HitTest(x, y)) {
                // The loop ends after this call, so the copied pointers are not used again once
                // the child has run.
                child->ReceiveEvent(event);
                break;
            }
        return 0;
    }
    // Each pointer is looked up in the live list before use, so a child removed by an earlier one
    // is skipped without being touched. Children added meanwhile are not in the copy and miss this
    // event.
    for (CPane *child : children)
        if (std::find(m_children.begin(), m_children.end(), child) != m_children.end())
            child->ReceiveEvent(event);
    return 0;
}

void CPane::MoveChildrenTo(int x, int y)
{
    for (CPane *child : m_children)
        child->MoveTo(x, y);
}

void CPane::MoveChildrenBy(int dx, int dy)
{
    for (CPane *child : m_children)
        child->MoveBy(dx, dy);
}

void CPane::SetChildrenLayer(int layer)
{
    for (CPane *child : m_children) {
        if (m_root)
            m_root->SetPaneLayer(child, layer);
        else
            child->SetLayer(layer);
    }
}

// A 400 x 300 pane centred in 1024 x 768 lands at (312, 234). A pane larger than the area gets a
// negative offset and overhangs on both sides. MoveTo is virtual, so a derived class's own move
// rules apply.
void CPane::CentreIn(int x, int y, int w, int h) { MoveTo(x + (w - m_width) / 2, y + (h - m_height) / 2); }

void CPane::CentreOnScreen()
{
    int w = m_display ? m_display->Width() : 1024, h = m_display ? m_display->Height() : 768;
    CentreIn(0, 0, w, h);
}

void CPane::CentreInRect(int left, int top, int right, int bottom) { CentreIn(left, top, right - left, bottom - top); }

int CPane::AddElement(CDisplayElement *element)
{
    if (!element)
        return 0;
    m_elements.push_back(element);
    return 1;
}

int CPane::RemoveElement(CDisplayElement *element)
{
    auto it = std::find(m_elements.begin(), m_elements.end(), element);
    if (!element || it == m_elements.end())
        return 0;
    m_elements.erase(it);
    return 1;
}

int CPane::DeleteElement(CDisplayElement *element)
{
    // An element this pane does not hold is refused and not destroyed.
    if (!RemoveElement(element))
        return 0;
    ElementDeleter{m_display}(element);
    return 1;
}

void CPane::DeleteAllElements()
{
    // Swapped out first, so m_elements is already empty while the elements are being destroyed.
    std::vector<CDisplayElement *> elements;
    elements.swap(m_elements);
    for (CDisplayElement *element : elements)
        ElementDeleter{m_display}(element);
}

// The child's parent pointer is not set here, nor by InsertChildAt or AddChild; without SetParent
// the child's PostToParent posts nothing.
int CPane::AppendChild(CPane *child)
{
    if (!child)
        return 0;
    m_children.push_back(child);
    return 1;
}

int CPane::InsertChildAt(CPane *child, int position)
{
    if (!child)
        return 0;
    // With three children, position 1 inserts before the first and 3 before the last; 0 or 4
    // appends.
    if (position >= 1 && position <= int(m_children.size()))
        m_children.insert(m_children.begin() + (position - 1), child);
    else
        m_children.push_back(child);
    return 1;
}

int CPane::AddChild(CPane *child)
{
    if (!child)
        return 0;
    // Finds the first child with a strictly greater layer: adding layer 3 to 1, 3, 5 inserts
    // before the 5, after the equal one. This relies on the list already being in ascending order.
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const CPane *c) { return c->Layer() > child->Layer(); });
    m_children.insert(it, child);
    return 1;
}

int CPane::RemoveChild(CPane *child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (!child || it == m_children.end())
        return 0;
    m_children.erase(it);
    return 1;
}

int CPane::DeleteChild(CPane *child)
{
    // Taken off the list before deletion, so m_children never holds a deleted pointer.
    if (!RemoveChild(child))
        return 0;
    delete child;
    return 1;
}

void CPane::DeleteAllChildren()
{
    // Taken out first: a child's destructor may look at its parent's list.
    std::vector<CPane *> children;
    children.swap(m_children);
    for (CPane *child : children)
        delete child;
}

// Searches direct children only, and the first in list order wins when ids repeat.
CPane *CPane::FindChild(int id) const
{
    for (CPane *child : m_children)
        if (child->Id() == id)
            return child;
    return nullptr;
}

// ---- notifications ---------------------------------------------------------------

int CPane::Post(CPane *target, int message, intptr_t wParam, intptr_t lParam) const
{
    if (!m_display || !target)
        return 0;
    return m_display->Queue().Post(target, message, wParam, lParam);
}

int CPane::PostToParent(int message, intptr_t wParam, intptr_t lParam) const
{
    return m_parent ? Post(m_parent, message, wParam, lParam) : 0;
}

uint32_t CPane::Now() const { return m_root ? m_root->Now() : CRootPane::DefaultNow(); }
