#pragma once

// A menu of buttons loaded from an INI section, with nested submenus, whose
// items slide out from an opening point (the in-game menus of the views).
//
//   [GameMenu]
//   Item0=10,"New game",MenuButton,"Start again",1   ; id, caption, button section, tooltip, enabled
//   Item1=Options,@IDS_OPTIONS,MenuButton            ; a section name instead of an id: a submenu
//   (or Items=first,second,... naming the item keys)
//
// The items are buttons that are also top-level panes (the root pane sends
// them the mouse directly); a vertical menu stacks them 30 pixels apart and
// rises from its opening point, a horizontal one sets them side by side 87
// apart. A click on an item tells the top menu's parent UM_COMMAND (menu
// id, item id); an item that names a section opens or closes its submenu
// (its id is 88900 + n).

#include "ui/Pane.h"

#include <string>
#include <vector>

class CButton;

class CButtonMenu : public CPane {
public:
    static constexpr int kItemSpacing = 30;
    static constexpr int kColumnSpacing = 87;
    static constexpr int kMaxSlide = 100;
    static constexpr int kTooltipMs = 30000;

    explicit CButtonMenu(CDisplay *display);
    ~CButtonMenu() override;

    // Items one layer above; submenus on the same layer.
    void SetLayer(int layer) override;
    // Hiding hides every item and submenu; showing leaves the items to the slide.
    void Show(int flag) override;
    void OnActivate(int active) override;
    int ReceiveEvent(const PaneEvent &event) override;
    // Slides the items; the items draw themselves.
    void Draw(const DisplayRect &area) override;

    virtual int LoadFromIni(const char *section, CIniFile *ini = nullptr);
    // The item (null parentMenuName) or the submenu's item; 1 when added.
    int AddItem(const char *idOrSection, const char *caption, const char *styleSection, const char *tooltip,
                CIniFile *ini, const char *parentMenuName, int enabled);
    // Opens at (x, y); -1 stands for x 30 and the bottom of the screen.
    void ShowAt(int x, int y);
    void SetMenuId(int id);
    CButton *FindItem(int id);
    CButtonMenu *FindSubmenu(const char *name);
    int RemoveItem(int id);
    void SetVertical(int flag) { m_vertical = flag; }

    int IsTopMenu() const { return m_isTopMenu; }
    CButtonMenu *OpenSubmenu() const { return m_openSubmenu; }
    const std::vector<CButtonMenu *> &Submenus() const { return m_submenus; }
    int TargetX() const { return m_targetX; }
    int TargetY() const { return m_targetY; }

private:
    void ResetFields();
    int DesignWidth() const;
    int DesignHeight() const;

    int m_isTopMenu = 1;
    int m_vertical = 1;
    std::vector<std::string> m_submenuNames;
    std::vector<CButtonMenu *> m_submenus; // owned
    CButtonMenu *m_openSubmenu = nullptr;
    int m_slideStepX = 0, m_slideStepY = 0;
    int m_targetX = 0, m_targetY = 0;
};
