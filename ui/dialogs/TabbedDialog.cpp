/*
 * Keeps a row of radio buttons and a list of pages in step by index, so that tab n shows page n.
 * Create comes before AddTab, because tabs and pages are placed from the frame's position and
 * width. ReceiveEvent turns button notices into SelectTab or a close notice, and SelectTab swaps
 * the shown page and posts the change. Visibility and layer go together: a page that is not shown
 * is also parked on its own layer.
 */
#include "ui/dialogs/TabbedDialog.h"

#include "display/Display.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/dialogs/Dialog.h"

#include <algorithm>

CTabbedDialog::CTabbedDialog(CDisplay *display) : CFramePane(display)
{
    SetFloating(1);
    SetType(kPaneTabbedDialog);
    if (Root())
        Root()->StackWindow(this, 0, 1);
}

CTabbedDialog::~CTabbedDialog()
{
    // The pages belong to the owner.
    for (CDialog *page : m_pages)
        RemoveChild(page);
    m_pages.clear();
}

int CTabbedDialog::Create(const char *section, CIniFile *ini, int id)
{
    LoadFromIni(section, ini);
    m_id = id;
    if (Root())
        Root()->SetPaneLayer(this, kLayerFrontWindow - 10);
    else
        SetLayer(kLayerFrontWindow - 10);
    auto *close = new CButton(m_display, ini, "BtnClose");
    // A missing close picture is not a failure: the button is dropped, m_closeButton stays null,
    // and the code that uses it tests for that.
    if (!close->StatePicture(CButton::kUp)) {
        delete close;
        return 1;
    }
    close->MoveTo(m_x + m_width - close->Width() - 10, m_y + 10);
    close->SetParent(this);
    close->SetId(IDOK);
    close->SetLayer(m_layer + 2);
    AppendChild(close);
    m_closeButton = close;
    return 1;
}

CDialog *CTabbedDialog::Page(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

bool CTabbedDialog::CloseOpenList()
{
    CDialog *page = Page(m_currentTab);
    return page && page->CloseOpenList();
}

CButton *CTabbedDialog::TabButton(int index) const
{
    return index >= 0 && index < int(m_tabButtons.size()) ? m_tabButtons[size_t(index)] : nullptr;
}

int CTabbedDialog::AddTab(CDialog *page, const char *caption)
{
    if (!page)
        return -1;
    const int n = int(m_tabButtons.size());
    auto *tab = new CButton(m_display, nullptr, m_largeTabs ? "TabButtonLarge" : "TabButtonSmall");
    // Giving up here leaves both lists untouched, so buttons and pages keep matching indexes.
    if (!tab->StatePicture(CButton::kUp)) {
        delete tab;
        return -1;
    }
    const int w = tab->Width();
    // Right-aligned tabs run from right to left. With m_x 0, a frame 600 wide, tabs 100 wide and
    // an overlap of 14, tab 0 stands at 475 and tab 1 at 389; left-aligned they would stand at 5
    // and 91.
    int x = m_tabsRightAligned ? m_x + m_width - n * (w - m_tabOverlap) - w - 25 : m_x + 5 + n * (w - m_tabOverlap);
    int y = m_y + (m_largeTabs ? 7 : 30);
    tab->MoveTo(x, y);
    tab->SetCaption(caption);
    tab->SetRadio(1);
    tab->SetParent(this);
    tab->SetId(kFirstTabButtonId + n);
    if (!tab->IsDisabled())
        tab->SetState(n == 0 ? CButton::kDown : CButton::kUp, 1);
    tab->SetLayer(kLayerTabButton);
    m_tabButtons.push_back(tab);
    AppendChild(tab);

    page->SetFloating(0);
    if (Root())
        Root()->StackWindow(page, 0, 0);
    page->SetPressOwner(this);
    page->RemoveControl(IDCANCEL, 1);
    page->Show(n == 0);
    // The offset is the one used for the tab's y, so the page starts exactly at the tab's lower
    // edge: a large tab 32 high covers 7 to 39 and the page begins at 39.
    page->MoveTo(m_x, m_y + tab->Height() + (m_largeTabs ? 7 : 30));
    page->SetFrameShown(0);
    page->SetLayer(n == 0 ? kLayerDeactivating : kLayerHiddenPage);
    m_pages.push_back(page);
    AppendChild(page);
    if (n == 0)
        m_currentTab = 0;
    return int(m_pages.size());
}

void CTabbedDialog::SelectTab(int index)
{
    if (index < 0 || index >= int(m_pages.size()))
        return;
    CDialog *old = Page(m_currentTab);
    if (old) {
        // The old page is hidden before the new one is shown. Selecting the current tab again
        // therefore still ends with its page visible, and both notices are posted as usual.
        old->SetLayer(kLayerHiddenPage);
        old->Show(0);
        if (CButton *button = TabButton(m_currentTab); button && !button->IsDisabled())
            button->SetState(CButton::kUp, 1);
    }
    CDialog *page = m_pages[size_t(index)];
    page->SetLayer(kLayerActivating);
    page->Show(1);
    if (CButton *button = TabButton(index); button && !button->IsDisabled())
        button->SetState(CButton::kDown, 1);
    if (old && old->Parent())
        Post(old->Parent(), UM_DIALOG_CLOSED, old->Id(), 0);
    if (page->Parent())
        Post(page->Parent(), UM_PAGE_SHOWN, page->Id(), 0);
    m_currentTab = index;
}

void CTabbedDialog::EnableTab(int index, int enabled)
{
    // Only the button changes. SelectTab can still show the page of a disabled tab, and then
    // leaves the button disabled.
    if (CButton *button = TabButton(index))
        button->SetState(enabled ? CButton::kUp : CButton::kDisabled, 1);
}

void CTabbedDialog::SetLayer(int layer)
{
    CPane::SetLayer(layer);
    // This raises the hidden pages along with the other children, so the loop that parks them
    // again must come after it.
    for (CPane *child : m_children)
        if (Root())
            Root()->SetPaneLayer(child, layer + 2);
        else
            child->SetLayer(layer + 2);
    // A hidden page stays out of the way.
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (int(i) != m_currentTab)
            m_pages[i]->SetLayer(kLayerHiddenPage);
}

void CTabbedDialog::Show(int flag)
{
    CPane::Show(flag);
    for (CButton *tab : m_tabButtons)
        tab->Show(flag);
    if (m_closeButton)
        m_closeButton->Show(flag);
    // Only the current page follows the flag; showing the others as well would put several pages
    // on top of each other.
    if (CDialog *page = Page(m_currentTab))
        page->Show(flag);
}

int CTabbedDialog::MoveTo(int x, int y)
{
    // The distance is taken first, because the base call changes m_x and m_y and the children
    // would then move by nothing.
    const int dx = x - m_x, dy = y - m_y;
    CFramePane::MoveTo(x, y);
    MoveChildrenBy(dx, dy);
    return 1;
}

int CTabbedDialog::ReceiveEvent(const PaneEvent &event)
{
    const int message = event.message;
    // While the frame itself holds the mouse capture, its children are not offered the mouse
    // messages.
    if (IsMouseMessage(message) && m_display && m_display->GetCapturePane() == this)
        return CFramePane::ReceiveEvent(event);
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        return 0;
    if (message == UM_COMMAND && event.lParam == CButton::kClickedNotice) {
        if (Root())
            Root()->Activate(this);
        if (event.wParam == IDOK && m_closeButton) {
            PostToParent(UM_DIALOG_CLOSED, m_id, 1);
            return 0;
        }
        // A notice from button 23002 gives tab 2. Ids below the first tab button give a negative
        // number and fall through.
        int tab = int(event.wParam) - kFirstTabButtonId;
        if (tab >= 0 && tab < int(m_pages.size())) {
            SelectTab(tab);
            return 0;
        }
        // When modal, other clicks go to the shown page alone and end here; otherwise they take
        // the general path below.
        if (m_modal) {
            if (CDialog *page = Page(m_currentTab))
                page->ReceiveEvent(event);
            return 0;
        }
    }
    if (message == UM_PRESSED) {
        if (Root())
            Root()->Activate(this);
        return CFramePane::ReceiveEvent(event);
    }
    DispatchToChildren(event);
    return CFramePane::ReceiveEvent(event);
}

void CTabbedDialog::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    CFramePane::Draw(area);
    // The current tab is drawn last so that it lies over its overlapping neighbours and the page's
    // edge.
    CButton *current = TabButton(m_currentTab);
    for (CPane *child : m_children)
        if (child != current && child->IsVisible())
            child->Draw(area);
    if (current && current->IsVisible())
        current->Draw(area);
}
