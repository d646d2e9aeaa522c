/*
 * Builds a menu of CButton items from INI sections, slides them into place and turns their clicks
 * into one command for the owner. LoadFromIni feeds AddItem, which makes a button and, for an
 * entry without a number, a nested CButtonMenu loaded from the section of that name. ShowAt sets
 * the opening point and the target, and each Draw then moves the items closer and shows them.
 * Clicks climb from submenu to parent through ReceiveEvent until the top menu reports them. Items
 * live in m_children and submenus in m_submenus, so operations on the whole tree walk both lists.
 */
#include "ui/controls/ButtonMenu.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "ui/IniValues.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ToolTip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Without one pair of enclosing double quotes; "" is empty.
std::string Unquoted(std::string text)
{
    // The size test keeps a lone quote, which is both front and back, from being taken for a pair.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

// One slide step, at most kMaxSlide pixels and never past the goal: from 768 to 500 gives 668,
// then 568, then 500.
int Toward(int from, int to)
{
    int step = std::clamp(to - from, -CButtonMenu::kMaxSlide, CButtonMenu::kMaxSlide);
    return from + step;
}

} // namespace

CButtonMenu::CButtonMenu(CDisplay *display) : CPane(display)
{
    SetFloating(1);
    ResetFields();
    if (Root())
        Root()->StackWindow(this, 0, 1);
}

// Submenus get this menu as parent but are not appended to its children, so they are deleted here.
CButtonMenu::~CButtonMenu()
{
    for (CButtonMenu *submenu : m_submenus)
        delete submenu;
    m_submenus.clear();
}

void CButtonMenu::ResetFields()
{
    SetType(kPaneButtonMenu);
    m_openSubmenu = nullptr;
    m_vertical = 1;
    m_slideStepX = m_slideStepY = 0;
    m_targetX = m_targetY = 0;
}

int CButtonMenu::DesignWidth() const { return m_display ? m_display->Width() : 1024; }

int CButtonMenu::DesignHeight() const { return m_display ? m_display->Height() : 768; }

// Returns 1 even when no item could be added; 0 means there was no INI or no section name.
int CButtonMenu::LoadFromIni(const char *section, CIniFile *ini)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    if (!ini || !section)
        return 0;
    std::vector<std::string> keys;
    if (ini->GetValue(section, "Items")) {
        for (int i = 0; i < ini->CountValues(section, "Items"); ++i) {
            std::string key = ini->GetStringN(section, "Items", i, "");
            // Allows blanks after the commas of Items; an entry of blanks alone becomes empty and
            // is dropped.
            key.erase(0, key.find_first_not_of(" \t"));
            if (!key.empty())
                keys.push_back(key);
        }
    } else {
        // Numbering must have no gaps: the first key without a third field ends the list, so with
        // Item0, Item1 and Item3 the last is not read.
        for (int n = 0;; ++n) {
            std::string key = "Item" + std::to_string(n);
            std::string style = ini->GetStringN(section, key.c_str(), 2, "");
            if (style.empty())
                break;
            keys.push_back(key);
        }
    }
    for (const std::string &key : keys) {
        const char *k = key.c_str();
        std::string idOrSection = ini->GetStringN(section, k, 0, "");
        std::string caption = ini->GetStringN(section, k, 1, "");
        std::string style = ini->GetStringN(section, k, 2, "");
        std::string tooltip = ini->GetStringN(section, k, 3, "");
        int enabled = ini->GetIntN(section, k, 4, 1);
        if (style.empty())
            continue;
        AddItem(idOrSection.c_str(), caption.c_str(), style.c_str(), tooltip.c_str(), ini, nullptr, enabled);
    }
    return 1;
}

int CButtonMenu::AddItem(const char *idOrSection, const char *caption, const char *styleSection, const char *tooltip,
                         CIniFile *ini, const char *parentMenuName, int enabled)
{
    if (parentMenuName && *parentMenuName) {
        CButtonMenu *submenu = FindSubmenu(parentMenuName);
        return submenu ? submenu->AddItem(idOrSection, caption, styleSection, tooltip, ini, nullptr, 1) : 0;
    }
    if (!ini && m_display)
        ini = m_display->AppIni();
    auto *item = new CButton(m_display, ini, styleSection);
    // A button without an up picture is dropped before it is linked to the menu or the display, so
    // deleting it is enough, and no submenu is made for it.
    if (!item->StatePicture(CButton::kUp)) {
        delete item;
        return 0;
    }
    const std::string name = idOrSection ? idOrSection : "";
    const int number = std::atoi(name.c_str());
    // atoi gives 0 for text that does not start with a number, so "Options" opens a submenu while
    // "10" is a command id. The submenu id is taken before the push_back below, which makes its
    // offset from kFirstSubmenuItemId the index in m_submenus.
    const bool opensSubmenu = number == 0;
    item->SetId(opensSubmenu ? kFirstSubmenuItemId + int(m_submenus.size()) : number);
    item->Show(0);
    item->SetParent(this);
    item->SetLayer(m_layer);
    // The quotes come off first, so a quoted string reference reaches ResolveStringRef bare.
    item->SetCaption(ResolveStringRef(Unquoted(caption ? caption : "")).c_str());
    if (!enabled) {
        item->SetState(CButton::kDisabled, 1);
        item->SetCaptionOpacity(128);
        // SetCaptionOpacity just stores the value; ApplyAlpha brings it to the caption.
        item->ApplyAlpha(item->Opacity());
    }
    std::string tip = ResolveStringRef(Unquoted(tooltip ? tooltip : ""));
    if (!tip.empty()) {
        item->SetTooltip(tip.c_str(), "TooltipFrame");
        if (item->Tooltip())
            item->Tooltip()->SetDisplayTime(kTooltipMs);
    }
    AppendChild(item);
    if (m_display)
        m_display->AddPane(item);

    if (opensSubmenu) {
        auto *submenu = new CButtonMenu(m_display);
        submenu->m_isTopMenu = 0;
        submenu->Show(0);
        submenu->SetLayer(m_layer - 1);
        submenu->LoadFromIni(name.c_str(), ini);
        submenu->SetMenuId(m_id);
        submenu->SetParent(this);
        if (m_display)
            m_display->AddPane(submenu);
        if (Root())
            Root()->StackWindow(submenu, 0, 0);
        // Both vectors grow together: index n must mean the same submenu in each, and in the item
        // id.
        m_submenus.push_back(submenu);
        m_submenuNames.push_back(name);
    }
    // The extent along the menu counts spacing, not button size: three vertical items make a
    // height of 90. The other extent is that of the item added last.
    if (m_vertical) {
        m_height += kItemSpacing;
        m_width = item->Width();
    } else {
        m_width += kColumnSpacing;
        m_height = item->Height();
    }
    return 1;
}

void CButtonMenu::ShowAt(int x, int y)
{
    if (x == -1)
        x = 30;
    if (y == -1)
        y = DesignHeight();
    Show(1);
    if (m_vertical) {
        // Opened at y 768 with three items, the target is 678 and the items come to rest at 678,
        // 708 and 738.
        m_targetY = y - m_height;
        m_slideStepY = std::clamp(-m_height, -kMaxSlide, kMaxSlide);
    } else {
        if (x + m_width + kColumnSpacing < DesignWidth())
            m_targetX = x + kColumnSpacing;
        m_slideStepX = std::clamp(m_targetX - x, -kMaxSlide, kMaxSlide);
    }
    SetPosition(x, y);
    // Items start together at the opening point; Draw spreads them out from there.
    for (CPane *item : m_children)
        item->MoveTo(x, y);
}

void CButtonMenu::Draw(const DisplayRect &)
{
    if (!m_visible)
        return;
    int n = 0;
    for (CPane *item : m_children) {
        if (m_vertical) {
            const int goal = m_targetY + kItemSpacing * n;
            item->MoveTo(Toward(item->X(), m_x), Toward(item->Y(), goal));
            // An item rising shows once its top is above the opening point.
            const bool rising = goal < m_y;
            if ((rising && item->Y() < m_targetY + m_height) || (!rising && item->Y() >= m_targetY - kItemSpacing))
                item->Show(1);
        } else {
            const int goal = m_targetX + kColumnSpacing * n;
            item->MoveTo(Toward(item->X(), goal), Toward(item->Y(), m_y));
            const bool right = goal > m_x;
            if ((right && item->X() >= m_targetX - kColumnSpacing) || (!right && item->X() < m_targetX + m_width))
                item->Show(1);
        }
        ++n;
    }
}

void CButtonMenu::Show(int flag)
{
    CPane::Show(flag);
    if (!flag) {
        for (CButtonMenu *submenu : m_submenus)
            submenu->Show(0);
        // The items are panes of their own on the display, so hiding the menu alone would leave
        // them on screen.
        for (CPane *item : m_children)
            item->Show(0);
        m_openSubmenu = nullptr;
    }
}

void CButtonMenu::SetLayer(int layer)
{
    CPane::SetLayer(layer);
    for (CPane *item : m_children) {
        if (Root())
            Root()->SetPaneLayer(item, layer + 1);
        else
            item->SetLayer(layer + 1);
    }
    for (CButtonMenu *submenu : m_submenus)
        submenu->SetLayer(layer);
}

// A top menu that loses activation closes its open submenu but stays visible itself; submenus
// ignore the call.
void CButtonMenu::OnActivate(int active)
{
    if (!m_isTopMenu)
        return;
    CPane::OnActivate(active);
    if (!active && m_openSubmenu) {
        m_openSubmenu->Show(0);
        m_openSubmenu = nullptr;
    }
}

int CButtonMenu::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.lParam == CButton::kClickedNotice) {
        Show(1);
        const int item = int(event.wParam);
        if (item < kFirstSubmenuItemId || item > kLastSubmenuItemId) {
            if (m_isTopMenu) {
                PostToParent(UM_COMMAND, m_id, item);
            } else {
                Show(0);
                // Posted in the form of an item's own click, so the parent menu handles it by this
                // same branch and passes it up, level by level.
                PostToParent(UM_COMMAND, item, CButton::kClickedNotice);
            }
            return 0;
        }
        const size_t n = size_t(item - kFirstSubmenuItemId);
        if (n >= m_submenus.size())
            return 0;
        CButtonMenu *submenu = m_submenus[n];
        // A submenu hides itself after a choice while m_openSubmenu here still points to it. The
        // visibility test makes the next click on its item open it again instead of closing a
        // hidden menu.
        if (submenu == m_openSubmenu && submenu->IsVisible()) {
            submenu->Show(0);
            m_openSubmenu = nullptr;
            return 0;
        }
        if (m_openSubmenu)
            m_openSubmenu->Show(0);
        m_openSubmenu = submenu;
        CButton *button = FindItem(item);
        // A vertical submenu rises from one spacing below the button, so its last item ends level
        // with it: for a button at y 678 and two items, it opens at 708 and they rest at 648 and
        // 678.
        submenu->ShowAt(button ? button->X() + kColumnSpacing : m_x + kColumnSpacing,
                        button ? button->Y() + kItemSpacing : m_y);
        return 0;
    }
    if (event.message == UM_PRESSED) {
        if (m_isTopMenu) {
            if (Root())
                Root()->Activate(this);
        } else {
            // Passed up until the top menu activates itself, whichever level was pressed.
            PostToParent(UM_PRESSED, m_id, 0);
        }
    }
    return 0;
}

void CButtonMenu::SetMenuId(int id)
{
    m_id = id;
    for (CButtonMenu *submenu : m_submenus)
        submenu->SetMenuId(id);
}

CButton *CButtonMenu::FindItem(int id)
{
    // Own items come before those of submenus because submenu item ids start again at
    // kFirstSubmenuItemId in each menu; ReceiveEvent relies on this to find its own button.
    for (CPane *item : m_children)
        if (item->Id() == id)
            return dynamic_cast<CButton *>(item);
    for (CButtonMenu *submenu : m_submenus)
        if (CButton *found = submenu->FindItem(id))
            return found;
    return nullptr;
}

// Depth first with an exact, case-sensitive match: a name nested in an earlier submenu wins over
// the same name on a later sibling.
CButtonMenu *CButtonMenu::FindSubmenu(const char *name)
{
    if (!name)
        return nullptr;
    for (size_t i = 0; i < m_submenus.size(); ++i) {
        if (m_submenuNames[i] == name)
            return m_submenus[i];
        if (CButtonMenu *found = m_submenus[i]->FindSubmenu(name))
            return found;
    }
    return nullptr;
}

int CButtonMenu::RemoveItem(int id)
{
    for (CPane *item : m_children)
        if (item->Id() == id)
            return RemoveChild(item);
    for (CButtonMenu *submenu : m_submenus)
        if (submenu->RemoveItem(id))
            return 1;
    return 0;
}
