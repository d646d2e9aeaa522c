#pragma once

// The bar along the bottom of a game view and what is asked from it.
//
// The side panel is a child of the view: its fixed buttons (leave, the
// board's style, the 3D board), its status lines, and a button for each
// window hidden by its close button, which brings the window back. The
// view's button menu is a top-level pane above the panel's left end,
// deleted here. The questions the view asks (leaving, resigning) are
// Yes/No boxes with No the default, their answers posted to the view; the
// exit question may be the view's own ("go back to the map") in place of
// the game's ("go back to the main menu"). A view that plays a game holds
// it while its question is open, and only when the question was asked:
// one that could not be (another box is open) holds nothing.

#include "ui/PanePtr.h"

#include <string>
#include <utility>

class CButtonMenu;
class CButtonPanel;
class CPane;

class CGameViewBar {
public:
    static constexpr int kPanelId = 7997;
    static constexpr int kMenuId = 5504;
    // The panel's fixed buttons. The board-style button switches between
    // the perspective board and the flat one (from the 3D board it goes to
    // the perspective one); the 3D button shows the 3D board.
    enum Buttons : int { kLeaveButton = 7000, kBoardStyleButton = 7001, k3dViewButton = 7002 };

    // `owner` is the view: the panel's parent, the menu's and the boxes'.
    explicit CGameViewBar(CPane *owner);
    ~CGameViewBar();
    CGameViewBar(const CGameViewBar &) = delete;
    CGameViewBar &operator=(const CGameViewBar &) = delete;

    // The side panel of [section] of the application INI; false when it
    // has none.
    bool CreatePanel(const char *section);
    // The button menu of [section] shown at (x, y), in place of any; false
    // when the INI has none.
    bool CreateMenu(const char *section, int x, int y);
    void DeleteMenu();

    // The board-style buttons captioned for what they do from this view
    // mode (CTacticalViewSettings::ViewMode); the 3D button is disabled on
    // the 3D board.
    void ShowBoardMode(int viewMode);
    // Hides a window and offers its button on the panel.
    void Offer(CPane *window, int id, const char *caption);
    // Takes a window's button away.
    void Take(int id);
    // Hides an open sub-menu of the menu or the root's popup menu; false
    // when none was open.
    bool CloseOpenMenu();

    // Asks with a Yes/No box whose answer comes to the view as message
    // answerId; nothing (false) while another box is open. The fallback
    // stands in for a missing or empty text.
    bool Ask(const char *text, const char *fallback, int answerId);
    // What leaving the game, or another game taking its place, would lose:
    // nothing (it is as it was begun, loaded or last saved), moves played,
    // or a position set up with no move played from it yet.
    enum class Loss { kNothing, kMoves, kPosition };
    // The exit question: the view's own when set, else the game's, which
    // names what would be lost. False when it was not asked (another box
    // is open).
    bool AskToLeave(int answerId, Loss loss = Loss::kNothing);
    // "Start another game?", naming what would be lost (not kNothing).
    bool AskToReplace(int answerId, Loss loss);
    void SetExitQuestion(std::string text) { m_exitQuestion = std::move(text); }
    const std::string &ExitQuestion() const { return m_exitQuestion; }

    CButtonPanel *Panel() const { return m_panel; }
    CButtonMenu *Menu() const { return m_menu.get(); }

private:
    CPane *m_owner;
    CButtonPanel *m_panel = nullptr; // a child of the owner, which deletes it
    PanePtr<CButtonMenu> m_menu;     // on the display
    std::string m_exitQuestion;
};
