#pragma once

// A framed window with a close button and a row of tabs, each showing one
// page.
//
// The pages are ordinary dialogs the owner makes and hands over with AddTab
// (they stay the owner's: deleting the tabbed dialog leaves them alive). One
// page is shown at a time; selecting a tab tells the old page's parent
// UM_DIALOG_CLOSED (page id, 0) and the new one's UM_PAGE_SHOWN (page id,
// 0). The close button tells the tabbed dialog's parent UM_DIALOG_CLOSED
// (own id, 1); the owner then removes and deletes it. Tab n is the radio
// button 23000 + n, built from "TabButtonLarge" or "TabButtonSmall".

#include "ui/FramePane.h"

#include <vector>

class CButton;
class CDialog;

class CTabbedDialog : public CFramePane {
public:
    explicit CTabbedDialog(CDisplay *display);
    ~CTabbedDialog() override;

    // Children go two layers above it.
    void SetLayer(int layer) override;
    void Show(int flag) override;
    int MoveTo(int x, int y) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;

    virtual void SetLargeTabs(int flag) { m_largeTabs = flag; }
    virtual void SetTabsRightAligned(int flag) { m_tabsRightAligned = flag; }
    virtual void SetTabOverlap(int pixels) { m_tabOverlap = pixels; }

    // The frame from the section and the close button ("BtnClose"); 1.
    int Create(const char *section, CIniFile *ini, int id);
    // The number of tabs, or -1 (null page, no tab button).
    int AddTab(CDialog *page, const char *caption);
    void SelectTab(int index);
    void EnableTab(int index, int enabled);

    int CurrentTab() const { return m_currentTab; }
    int TabCount() const { return int(m_pages.size()); }
    CDialog *Page(int index) const;
    CButton *TabButton(int index) const;
    // Closes an open drop-down list of the page shown (CDialog::
    // CloseOpenList); false when none was open.
    bool CloseOpenList();
    CButton *CloseButton() const { return m_closeButton; }

private:
    CButton *m_closeButton = nullptr; // a child
    int m_currentTab = -1;
    int m_tabOverlap = 14;
    int m_largeTabs = 1;
    int m_tabsRightAligned = 1;
    std::vector<CButton *> m_tabButtons; // children
    std::vector<CDialog *> m_pages;      // children, not owned
};
