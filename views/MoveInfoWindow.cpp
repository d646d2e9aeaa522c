// The move-information window: its pages, its docked place and its tabs.

#include "views/MoveInfoWindow.h"

#include "display/Display.h"
#include "display/StringIds.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/EditPane.h"
#include "ui/dialogs/Dialog.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/MoveInfoPages.h"
#include "views/ThinkingDlg.h"

#include <algorithm>
#include <string>

namespace {

// One less than the layer of the floating windows, CGameViewWindows::kLayer (9980).
constexpr int kMoveInfoLayer = 9979;
constexpr const char *kMoveInfoSection = "MoveInfoTabbedDlg";
constexpr int kTabOverlap = 16;
constexpr int kAnnotationTabEntry = IDS_TAB_NOTES;
constexpr int kBookTabEntry = IDS_TAB_OPENING;
constexpr int kThinkingTabEntry = IDS_TAB_THINKING;
constexpr int kAdviceTabEntry = IDS_TAB_ADVICE;

const char *Entry(int n)
{
    // A missing string becomes an empty tab caption instead of a null pointer.
    const char *text = CDisplay::GetString(n);
    return text ? text : "";
}

} // namespace

CDisplay *CMoveInfoWindow::Display() const { return m_owner->Display(); }

CMoveInfoWindow::CMoveInfoWindow(CPane *owner) : m_owner(owner) {}

CMoveInfoWindow::~CMoveInfoWindow() { Destroy(); }

bool CMoveInfoWindow::Create(const char *section, int largeTabs, int tabsRightAligned)
{
    // False here means that nothing was made, not that the standing window is hidden.
    if (m_window)
        return false;
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;

    auto thinking = MakePane<CThinkingDlg>(display, m_owner);
    // The page is kept only when its Create succeeds; otherwise the local PanePtr deletes it at
    // the end of the block and m_thinkingPage stays null.
    if (thinking->Create("Thinking", kThinkingPageId, app)) {
        thinking->SetId(kThinkingPageId);
        thinking->SetModal(0);
        m_thinkingPage = std::move(thinking);
    }
    // A page without a layout section is not made. Its pointer stays null, which the tab steps
    // below and the text setters test for.
    if (app && app->FindSection("OBookBox")) {
        m_openingBookPage = MakePane<CDialog>(display, m_owner, "OBookBox", kOpeningBookPageId, nullptr, app);
        m_openingBookPage->SetModal(0);
        m_openingBookPage->LinkScrollControls(kTextId, kScrollUpId, kScrollDownId, kScrollSliderId, 1);
    }
    if (app && app->FindSection("NLTDisplayDlg")) {
        m_nltPage = MakePane<CNLTDisplayDlg>(display, m_owner, "NLTDisplayDlg", kNltPageId, app);
        m_nltPage->SetModal(0);
    }
    if (app && app->FindSection("AnnotationDlg")) {
        m_annotationPage = MakePane<CAnnotationDlg>(display, m_owner, "AnnotationDlg", kAnnotationPageId);
        m_annotationPage->SetModal(0);
        m_annotationPage->LinkScrollControls(kTextId, kScrollUpId, kScrollDownId, kScrollSliderId, 1);
    }

    m_window = MakePane<CTabbedDialog>(display);
    CTabbedDialog *window = m_window.get();
    window->SetTabsRightAligned(tabsRightAligned);
    window->SetLargeTabs(largeTabs);
    window->SetTabOverlap(kTabOverlap);
    window->Create(kMoveInfoSection, app, kWindowId);
    window->SetParent(m_owner);
    // With a root pane the layer is set through it; without one it is set on the window directly.
    if (CRootPane *root = m_owner->Root())
        root->SetPaneLayer(window, kMoveInfoLayer);
    else
        window->SetLayer(kMoveInfoLayer);
    if (display)
        window->RestorePosition(section, "MoveInfo", display->GetUserIni(), 1, 0);
    // Taken right after the saved place is restored and applied again once the tabs are in, so
    // that adding and selecting tabs cannot decide whether the window shows.
    const int visible = window->IsVisible();

    // The order of these calls fixes the tab indexes, and a missing page moves the later ones
    // down: thinking is tab 2 with all four pages, but tab 1 without the opening book. Code that
    // wants a certain page should therefore go by its id, as SelectPage does.
    if (m_annotationPage)
        window->AddTab(m_annotationPage.get(), Entry(kAnnotationTabEntry));
    if (m_openingBookPage)
        window->AddTab(m_openingBookPage.get(), Entry(kBookTabEntry));
    if (m_thinkingPage)
        window->AddTab(m_thinkingPage.get(), Entry(kThinkingTabEntry));
    if (m_nltPage)
        window->AddTab(m_nltPage.get(), Entry(kAdviceTabEntry));
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    // The saved value is a tab index, not a page id; the first tab is taken when none was saved.
    window->SelectTab(user ? user->GetInt(section, "TabSelected", 0) : 0);
    window->Show(visible);
    // The window joins the display last, with its place, tabs and visibility already settled.
    if (display)
        display->AddPane(window);
    return visible != 0;
}

void CMoveInfoWindow::Destroy()
{
    // The window first: it lets go of its pages.
    m_window.reset();
    // By now no tabbed window refers to the pages, so their order among themselves does not
    // matter.
    m_annotationPage.reset();
    m_thinkingPage.reset();
    m_nltPage.reset();
    m_openingBookPage.reset();
}

// Must run before Destroy: without a window there is no place or tab to read, and nothing is
// written.
void CMoveInfoWindow::Save(const char *section)
{
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    if (!m_window || !user)
        return;
    m_window->SaveSettings(section, "MoveInfo", user);
    user->SetValueAndSave(section, "TabSelected", std::to_string(m_window->CurrentTab()).c_str());
}

bool CMoveInfoWindow::Dock(bool above)
{
    if (!m_window)
        return false;
    // Moved before it is shown, so that it does not appear at its old place first.
    m_window->MoveTo(DockX(), above ? DockTopAbove() : DockTop());
    if (CRootPane *root = m_owner->Root())
        root->Activate(m_window.get());
    else
        m_window->Show(1);
    return true;
}

void CMoveInfoWindow::Redock(bool above)
{
    // Only an exact match with a docked place counts as docked. With tops at 500 and 40, a window
    // at 500 goes to 40 when above is true, while one at 300, or at another X, stays where it is.
    if (!IsShown() || m_window->X() != DockX())
        return;
    const int y = m_window->Y();
    if (y == DockTop() || y == DockTopAbove())
        m_window->MoveTo(DockX(), above ? DockTopAbove() : DockTop());
}

// Read from the layout on each call, as the two tops are, so the docked places are not stored in
// the object.
int CMoveInfoWindow::DockX() const
{
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    return app ? app->GetInt(kMoveInfoSection, "X", 0) : 0;
}

int CMoveInfoWindow::DockTop() const
{
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    // A negative layout value is raised to 0: a Y of -20 docks at the top edge.
    return app ? std::max(0, app->GetInt(kMoveInfoSection, "Y", 0)) : 0;
}

int CMoveInfoWindow::DockTopAbove() const
{
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    return app ? std::max(0, app->GetInt(kMoveInfoSection, "AboveY", 0)) : 0;
}

int CMoveInfoWindow::Height() const
{
    // The layout's height serves until Create, so room can be reckoned before the window exists.
    if (m_window)
        return m_window->Height();
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    return app ? app->GetInt(kMoveInfoSection, "H", 0) : 0;
}

bool CMoveInfoWindow::IsDockedAbove() const
{
    return IsShown() && m_window->X() == DockX() && m_window->Y() == DockTopAbove();
}

bool CMoveInfoWindow::IsShown() const { return m_window && m_window->IsVisible(); }

// ---- the pages --------------------------------------------------------------------------------------------

void CMoveInfoWindow::SelectPage(int pageId)
{
    if (!m_window)
        return;
    for (int i = 0; i < m_window->TabCount(); ++i)
        if (m_window->Page(i) && m_window->Page(i)->Id() == pageId) {
            // The tab is not selected again when it is already current. An id that no tab has
            // leaves the selection as it was.
            if (m_window->CurrentTab() != i)
                m_window->SelectTab(i);
            break;
        }
}

bool CMoveInfoWindow::IsThinkingTabSelected() const
{
    if (!m_window)
        return false;
    const int tab = m_window->CurrentTab();
    // The index is tested first because a negative one means that no tab is current.
    CDialog *page = tab >= 0 ? m_window->Page(tab) : nullptr;
    return page && page->Id() == kThinkingPageId;
}

bool CMoveInfoWindow::IsThinkingShown() const { return IsShown() && IsThinkingTabSelected(); }

void CMoveInfoWindow::SetAnnotationText(const char *text)
{
    if (!m_annotationPage)
        return;
    // The layout may give this id to an edit field or to a plain text pane, so both kinds are
    // tried.
    if (auto *edit = m_annotationPage->GetControlAs<CEditPane>(kTextId)) {
        edit->SetText(text ? text : "");
        // New text can change what there is to scroll; the page is told by a posted message, as if
        // its text had been scrolled, so the linked scroll controls can follow.
        m_owner->Post(m_annotationPage.get(), UM_SCROLLED, kTextId, 0);
    } else if (auto *pane = m_annotationPage->GetControlAs<CDlgTextPane>(kTextId)) {
        pane->SetText(text ? text : "");
        m_owner->Post(m_annotationPage.get(), UM_SCROLLED, kTextId, 0);
    }
}

void CMoveInfoWindow::SetOpeningBookText(const char *text)
{
    if (!m_openingBookPage)
        return;
    // Only a text pane is looked for here; with another kind of control under the id, the text is
    // dropped.
    if (auto *pane = m_openingBookPage->GetControlAs<CDlgTextPane>(kTextId)) {
        pane->SetText(text ? text : "");
        m_owner->Post(m_openingBookPage.get(), UM_SCROLLED, kTextId, 0);
    }
}
