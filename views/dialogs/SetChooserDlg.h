#pragma once

// The set chooser: a small floating window with which the player switches
// the board between the 3D, perspective and flat views and steps through
// the backdrops, boards and piece sets of the view shown, while the game
// goes on.
//
// The window only reports its buttons to the game view (UM_COMMAND with
// the button's id), which carries them out on its settings and its board
// (CTacticalView::OnSetChooserCommand) and stores every choice at once; the
// close button sends UM_MSGBOX_CLOSED (the window's id), and the view
// deletes the window. The window remembers its place under the view's
// section, key "SetChooser". Its layout is [SetChooserDlg]
// (res/Interface/SetChooser.ini).

#include "display/StringIds.h"
#include "ui/dialogs/Dialog.h"

#include <string>

class CSetChooserDlg : public CDialog {
public:
    enum ControlId : int {
        kClose = 2,
        kMode3d = 10002,
        kModePerspective = 10003,
        kMode2d = 10004,
        kBoardLabel = 10005, // dimmed while the perspective view is chosen
        kPreviousBoard = 10007,
        kNextBoard = 10008,
        kPreviousPieces = 10009,
        kNextPieces = 10010,
        kPreviousBackdrop = 10011,
        kNextBackdrop = 10012,
        kNextBoard2 = 10016,
        kNextPieces2 = 10017,
        kNextBackdrop2 = 10018,
    };
    static constexpr int kPaneId = 5503;
    static constexpr int kCaptionEntry = IDS_SET_CAPTION;

    CSetChooserDlg(CDisplay *display, CPane *parent);
    // Saves the window's place under the owner's section.
    ~CSetChooserDlg() override;

    // Builds the window from the layout, presses the mode button (10002,
    // 10003 or 10004; any other leaves them all up), and puts the window
    // where it was last. Not modal. 1, or 0 when the layout is missing.
    int Create(const char *layout, int id, int modeButton, const char *ownerSection);
    // Presses the mode button and raises the other two (disabled ones stay
    // as they are); the board buttons are offered in every view but the
    // perspective one.
    void SelectMode(int id);
    void EnableBoardControls(int flag);
    int ReceiveEvent(const PaneEvent &event) override;

    // The mode button for a view mode name of the user INI ("3d", "pers",
    // "2d"; anything else is 2d).
    static int ModeButtonFor(const char *viewMode);
    const std::string &OwnerSection() const { return m_ownerSection; }

private:
    std::string m_ownerSection;
};
