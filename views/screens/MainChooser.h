#pragma once

// The main menu: a full-screen dialog whose buttons choose a game against
// the computer, the adventure, lessons and drills or online play, and whose
// "back" (its quit button or Escape) leads to the exit dialog. It plays
// the menu music; M switches music on and off. It only reports the choice
// to the main screen:
//   UM_COMMAND (menu id, button id)   for the choices (Button)
//   UM_MENU_DONE (menu id, 0)         for kBackButton and Escape
// Music: [MainScreenMusic] music of the application INI; [ScenarioView]
// mainScrMusic of User.ini switches it (1, the default, or 0).

#include "display/MusicTrack.h"
#include "ui/dialogs/Dialog.h"

class CMainChooser : public CDialog {
public:
    // The buttons; a choice's id is the launch id the main screen acts on.
    enum Button : int {
        kAdventureButton = 5602,
        kGameButton = 5603,
        kOnlineButton = 5604,
        kBackButton = 5605,
        kLessonsButton = 5607,
        kSpareButton = 5610, // reported like the others; the layout has none
    };

    CMainChooser(CDisplay *display, CPane *parent, const char *section, int id);
    ~CMainChooser() override;

    int ReceiveEvent(const PaneEvent &event) override;
    // Escape means "back" here rather than "cancel".
    int OnChar(int character, intptr_t lParam) override;

    // 1 when [MainScreenMusic] music names a file (the track is filled).
    int LoadMenuMusic(MusicTrack *track);
    const MusicTrack &MenuMusic() const { return m_menuMusic; }

private:
    void ToggleMusic();

    MusicTrack m_menuMusic;
};
