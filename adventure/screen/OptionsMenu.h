#pragma once

// The options menu of the adventure screen, opened with the frame's Options
// button: the popup "OptionsMenu" at [OptionsMenu] X and Y of the program
// INI, its music row worded for what choosing it does ("Music off" or
// "Music on"), the About box and the credits window. Saving,
// loading and switching the music are the screen's.

#include "ui/PanePtr.h"

class CDialog;
class CDisplay;
class CPane;

class COptionsMenu {
public:
    enum Item : int {
        kOpen = 0,
        kAbout = 5601,
        kCredits = 5602,
        kPlayChess = 5603,
        kSave = 7777,
        kLoad = 7778,
        kMusic = 7779,
    };

    // The boxes and the credits window are children `owner` hears, the
    // window under `creditsId`.
    COptionsMenu(CDisplay *display, CPane *owner, int creditsId);
    ~COptionsMenu();
    COptionsMenu(const COptionsMenu &) = delete;
    COptionsMenu &operator=(const COptionsMenu &) = delete;

    // Opens the menu, or shows what kAbout, kCredits and kPlayChess show;
    // 0 for the other items.
    int OnCommand(int item);
    // The music row worded anew, when the menu is open.
    void UpdateMusicRow();
    CDialog *Credits() const { return m_credits.get(); }
    void CloseCredits();

private:
    void OpenCredits();
    void ShowBox(const char *text, const char *caption);

    CDisplay *m_display;
    CPane *m_owner;
    int m_creditsId;
    PanePtr<CDialog> m_credits; // on the display
};
