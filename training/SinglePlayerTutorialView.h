#pragma once

// The tutorial screen (main screen child 9001): the list of lessons, and
// the chosen lesson beside the board.
//
// It opens with the list (CTutorialDialog, id 9101). A choice builds the
// tutorial board and the panel (id 9100) and starts the lesson's script;
// Cancel leaves the board with an empty panel. The end of a script, or the
// menu's "Lessons" (6005), takes the board and panel down and opens the
// list again. The menu's other commands switch screens through the main
// screen: 6001, 6003 and 6004 the game against the computer (UM_COMMAND
// (own id, 0)), 6002 the drills (own id, 2). Escape leaves for the main
// menu. 'M' switches the music, kept in User.ini beside the game view's.

#include "display/MusicTrack.h"
#include "training/TutorialViewBase.h"
#include "ui/PanePtr.h"

class CTutorialDialog;

class CSinglePlayerTutorialView : public CTutorialViewBase {
public:
    enum : int { kViewId = 9001, kPanelId = 9100, kListId = 9101 };
    enum MenuCommand : int {
        kMenuGame = 6001,
        kMenuDrills = 6002,
        kMenuGame2 = 6003,
        kMenuGame3 = 6004,
        kMenuList = 6005
    };
    static constexpr const char *kSection = "SinglePlayerTutorialView";
    static constexpr const char *kBackdrop = "2dbkrd01";

    explicit CSinglePlayerTutorialView(CDisplay *display);
    ~CSinglePlayerTutorialView() override;

    // Builds the view and opens the list; 0 when the list cannot be made.
    int OnCreate();
    // The main screen's maker: the view made, added to the display and
    // created as a child of `parent`; null (nothing left) when it failed.
    static CPane *Make(CDisplay *display, CPane *parent);
    int ShowTutorialSelection();
    // Builds the board and panel and starts the lesson (an empty name: none).
    // The name is taken by value: it takes the list down, and callers pass
    // the name the list holds.
    void StartTutorial(std::string file);
    void LoadTutorial(const std::string &file);
    // Takes the board and the panel down.
    void CloseTutorial();

    int ReceiveEvent(const PaneEvent &event) override;
    int OnChar(int code, intptr_t data) override;
    void OnMenuCommand(int command) override;
    void ReportToParent(int result) override;
    bool CanFinishAnimation() override { return m_panel != nullptr; }
    void OnScriptEnd() override;

    CTutorialDialog *SelectionDialog() const { return m_selectionDialog.get(); }
    MusicTrack &Theme() { return Music().Theme(); }

private:
    void BackToTheList();

    PanePtr<CTutorialDialog> m_selectionDialog; // on the display
    std::string m_title;                        // the lesson's, from the list
};
