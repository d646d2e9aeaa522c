#pragma once

// The credits: a text rising between two fading strips, the program's
// name and version beneath, and a second panel that a click on the credits
// shows in their place (a click on it brings the credits back).
//
// The game views open it with id 7327 (menu 6038), the adventure with id
// 5005, on layout "Credits" (res/Interface/Screens.ini): the rising text 5
// (SmoothScroll), the strips 10 and 11 (their height [TopGradate] w and
// [BotGradate] h of the application INI), the second panel 4, the version
// line 12. Its closing button ends it (UM_COMMAND (id, 2)).

#include "ui/dialogs/Dialog.h"

#include <string>

class CCreditsDlg : public CDialog {
public:
    enum ControlId : int { kPanelId = 4, kTextId = 5, kTopStripId = 10, kBottomStripId = 11, kVersionId = 12 };

    CCreditsDlg(CDisplay *display, CPane *parent);
    ~CCreditsDlg() override;

    int Create(const char *section, int id, CIniFile *ini);
    int ReceiveEvent(const PaneEvent &event) override;

    // The text the credits show, built into the program.
    static const char *Text();
    // "1.2.0.5" -> "1.2"; a version with fewer than two points stays whole.
    static std::string ShortVersion(const char *version);
};
