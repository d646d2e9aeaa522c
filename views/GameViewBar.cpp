// The bar of a game view: its side panel, its menu and its questions.

#include "views/GameViewBar.h"

#include "display/Display.h"
#include "display/StringIds.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/MessageBox.h"
#include "views/TacticalViewSettings.h"

#include <memory>

CGameViewBar::CGameViewBar(CPane *owner) : m_owner(owner) {}

CGameViewBar::~CGameViewBar() = default;

bool CGameViewBar::CreatePanel(const char *section)
{
    CDisplay *display = m_owner->Display();
    // Held by the unique_ptr until the owner takes it, so a failed load deletes the half-made
    // panel and leaves m_panel as it was.
    auto panel = std::make_unique<CButtonPanel>(display);
    if (!panel->LoadFromIni(display ? display->AppIni() : nullptr, section))
        return false;
    panel->SetParent(m_owner);
    panel->SetId(kPanelId);
    panel->SetLayer(kLayerFrontWindow);
    panel->SetAlpha(128);
    // A plain pointer for later calls, taken before release() empties the unique_ptr; m_panel does
    // not own the panel.
    m_panel = panel.get();
    m_owner->AppendChild(panel.release()); // the owner deletes its children
    return true;
}

bool CGameViewBar::CreateMenu(const char *section, int x, int y)
{
    CDisplay *display = m_owner->Display();
    auto menu = MakePane<CButtonMenu>(display);
    if (!menu->LoadFromIni(section, display ? display->AppIni() : nullptr))
        return false;
    // The old menu goes only once the new one has loaded, so a failed load leaves it in place.
    DeleteMenu();
    menu->SetParent(m_owner);
    menu->SetMenuId(kMenuId);
    if (display)
        display->AddPane(menu.get());
    menu->ShowAt(x, y);
    // The menu, unlike the panel, stays owned here: DeleteMenu or the next CreateMenu ends it.
    m_menu = std::move(menu);
    return true;
}

void CGameViewBar::DeleteMenu() { m_menu.reset(); }

void CGameViewBar::ShowBoardMode(int viewMode)
{
    if (!m_panel)
        return;
    // Each button is captioned for what it does: from the perspective board
    // the style button goes to the flat board, from the others to the
    // perspective one.
    const char *caption = viewMode == CTacticalViewSettings::kPerspective ? CDisplay::GetString(IDS_VIEW_FLATBOARD)
                                                                          : CDisplay::GetString(IDS_BTNTXT_PERSPECTIVE);
    m_panel->SetButtonText(caption ? caption : "", kBoardStyleButton, nullptr);
    if (CButton *button3d = m_panel->Button(k3dViewButton)) {
        const char *view3d = CDisplay::GetString(IDS_VIEW_3DVIEW);
        m_panel->SetButtonText(view3d ? view3d : "", k3dViewButton, nullptr);
        // On the 3D board its own button is disabled, as it would lead nowhere new; any other mode
        // makes it usable again, so this must be called after each change of mode.
        button3d->SetState(viewMode == CTacticalViewSettings::k3d ? CButton::kDisabled : CButton::kUp, 1);
    }
}

// Hides a window and puts a button with the given id on the panel in its place; Take removes that
// button again. Without a panel the window is still hidden.
void CGameViewBar::Offer(CPane *window, int id, const char *caption)
{
    if (window)
        window->Show(0);
    if (!m_panel)
        return;
    // Removing the id first keeps a second offer from adding a second button, and lets the new
    // caption replace the old.
    m_panel->RemoveButton(id);
    m_panel->AddDynamicButton(caption ? caption : "", id);
}

void CGameViewBar::Take(int id)
{
    if (m_panel)
        m_panel->RemoveButton(id);
}

// Closes one thing per call, the bar's own submenu before the root's popup menu. True tells the
// caller that something was closed, false that nothing was open.
bool CGameViewBar::CloseOpenMenu()
{
    if (m_menu && m_menu->OpenSubmenu() && m_menu->OpenSubmenu()->IsVisible()) {
        m_menu->OpenSubmenu()->Show(0);
        return true;
    }
    CRootPane *root = m_owner->Root();
    if (root && root->PopupMenuPane()) {
        root->ClosePopupMenu();
        return true;
    }
    return false;
}

// ---- the questions ----------------------------------------------------------------------------------------

bool CGameViewBar::Ask(const char *text, const char *fallback, int answerId)
{
    CRootPane *root = m_owner->Root();
    if (!root || root->MessageBoxPane())
        return false; // one question at a time
    // A missing or empty string-table text is replaced by the English fallback. The caller's id
    // goes along with the question to tell it from others.
    if (!root->ShowMessageBox(m_owner, text && *text ? text : fallback, "", CMessageBox::kYesNo, answerId))
        return false;
    // No is made the default, since Yes can cost the player the game.
    if (auto *box = dynamic_cast<CMessageBox *>(root->MessageBoxPane()))
        box->SetDefaultControl(IDNO);
    // True means only that the question is on the screen, not that it was answered Yes.
    return true;
}

// Picks the wording by what leaving would lose and returns what Ask returns: false when no
// question could be put up.
bool CGameViewBar::AskToLeave(int answerId, Loss loss)
{
    // A view's own exit question takes the place of all the wordings below, whatever the loss. It
    // is not empty, so Ask never needs the null fallback.
    if (!m_exitQuestion.empty())
        return Ask(m_exitQuestion.c_str(), nullptr, answerId);
    switch (loss) {
    case Loss::kMoves:
        return Ask(CDisplay::GetString(IDS_VIEW_EXITDISCARDQUESTION),
                   "Leave this game and go back to the main menu? The moves of this one are lost unless you save it "
                   "first.",
                   answerId);
    case Loss::kPosition:
        return Ask(CDisplay::GetString(IDS_VIEW_EXITPOSITIONQUESTION),
                   "Leave this game and go back to the main menu? The position set up is lost unless you save it "
                   "first.",
                   answerId);
    // Nothing to lose: leaves the switch for the plain question, which warns of no loss.
    case Loss::kNothing: break;
    }
    return Ask(CDisplay::GetString(IDS_VIEW_EXITQUESTION), "Leave this game and go back to the main menu?", answerId);
}

bool CGameViewBar::AskToReplace(int answerId, Loss loss)
{
    // Only a set-up position has its own wording here; every other loss, kNothing included, gets
    // the question about the moves.
    if (loss == Loss::kPosition)
        return Ask(CDisplay::GetString(IDS_VIEW_DISCARDPOSITIONQUESTION),
                   "Start another game? The position set up is lost unless you save it first.", answerId);
    return Ask(CDisplay::GetString(IDS_VIEW_DISCARDQUESTION),
               "Start another game? The moves of this one are lost unless you save it first.", answerId);
}
