#pragma once

// The page that covers the adventure screen while a chapter's map loads:
// a text (5503), the chapter's description (5504, centred) and the
// chapter's picture (5505, from [Chapters] image<n> of the application
// INI). Once the map is ready the adventure screen changes the first text
// and lets the player close the page: a click or a key ends it with 0, Esc
// with 27, reported as UM_MSGBOX_CLOSED (its id, value). 'M' and 'm' are
// left to the screen's music key.
//
// Layout "CutsceneDlg" (res/Interface/AdventureScreen.ini), id 5002.

#include "platform/TextLayout.h"
#include "ui/dialogs/Dialog.h"

class CCutsceneDlg : public CDialog {
public:
    // 5506: the hint to go on, shown once the map is ready.
    enum ControlId : int { kTextId = 5503, kDescriptionId = 5504, kPictureId = 5505, kHintId = 5506 };
    static constexpr int kId = 5002;
    static constexpr uint32_t kTextFormat = DT_WORDBREAK | DT_NOPREFIX;
    static constexpr uint32_t kCentredFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;

    CCutsceneDlg(CDisplay *display, CPane *parent, const char *section, int id);
    ~CCutsceneDlg() override;

    void Fill(const char *text, const char *description, const char *pictureKey);
    void SetText(const char *text);
    // The map is ready: the first text becomes `text` and the hint shows.
    void SetReady(const char *text);
    int ReceiveEvent(const PaneEvent &event) override;
    void EndDialog(int result) override;
};
