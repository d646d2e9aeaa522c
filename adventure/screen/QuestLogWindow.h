#pragma once

// The quest log of the adventure screen: a small window listing the
// chapter's visible quests, a tick before each one done and an arrow before
// each one open, or a button on the frame's panel when it is minimised. The
// screen rebuilds it whenever the quests may have changed: when the chapter
// is built and whenever a challenge view, the store, a story or a refused
// offer closes.
//
// Layout "QuestLog" (res/Interface/AdventureScreen.ini): the list 6969,
// its scroll buttons 5901 and 5902 and slider 5904; [QuestLogList]
// LineHeight and ColumnWidth; [QuestLog] QuestCheck and QuestArrow, the row
// pictures. Its place and visibility are kept in [ScenarioView] QuestLog of
// User.ini.

#include "ui/PanePtr.h"

class CDialog;
class CDisplay;
class CFrameControl;
class CPane;
class ScenarioClass;

class CQuestLogWindow {
public:
    // The window is a child `owner` hears under `id`, drawn on `layer`.
    CQuestLogWindow(CDisplay *display, CPane *owner, int id, int layer);
    ~CQuestLogWindow();
    CQuestLogWindow(const CQuestLogWindow &) = delete;
    CQuestLogWindow &operator=(const CQuestLogWindow &) = delete;

    // Builds the window anew from the scenario's quests, shown or left as
    // the frame's button; logged and left without a window when its layout
    // cannot be built.
    void Rebuild(ScenarioClass *scenario, CFrameControl *frame, int shown);
    // The window, or the button on the frame's panel in its place.
    void SetShown(CFrameControl *frame, int shown);
    int IsShown() const;
    // Hides the window and puts no button in its place (a view runs).
    void Hide();
    // Keeps the window's place in the user INI and takes it off the screen.
    void Delete();
    CDialog *Window() const { return m_window.get(); }

private:
    CDisplay *m_display;
    CPane *m_owner;
    int m_id;
    int m_layer;
    PanePtr<CDialog> m_window; // on the display
};
