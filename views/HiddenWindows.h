#pragma once

// Windows put out of the way for a while and brought back, as the game
// view's side windows and menu are while a position is set up. Hide locks
// hidden those of the list that are shown; Restore shows again exactly
// those it hid. The list is asked for each time (a window may have been
// made anew in between) and gives the windows in the same order; a window
// that is missing is passed over.

#include <functional>
#include <vector>

class CPane;

class CHiddenWindows {
public:
    using List = std::function<std::vector<CPane *>()>;

    explicit CHiddenWindows(List windows) : m_windows(std::move(windows)) {}

    void Hide();
    void Restore();
    bool AnyHidden() const { return m_hidden != 0; }

private:
    List m_windows;
    unsigned m_hidden = 0; // bit i: the list's window i was hidden
};
