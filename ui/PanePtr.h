#pragma once

// An owning handle for a pane its owner put on the display (a screen, a
// top-level window, a dialog): reset or destroyed, it lets go of the mouse
// when the pane holds it, takes the pane off its display and deletes it, so
// an owner never writes the RemovePane/delete pair by hand and never holds
// a pointer to a pane already gone.
//
//   PanePtr<CMainChooser> m_mainChooser;
//   m_mainChooser.reset(new CMainChooser(display, this, "DemoMainScreen", id));
//   display->AddPane(m_mainChooser.get());
//   ...
//   m_mainChooser.reset(); // off the display, deleted
//
// The member is cleared before the pane is deleted, as unique_ptr does, so
// whatever the pane's destructor reaches sees it gone. A pane not (yet) on
// the display is simply deleted.

#include <memory>
#include <utility>

class CPane;

struct PaneDeleter {
    void operator()(CPane *pane) const;
};

template <class T> using PanePtr = std::unique_ptr<T, PaneDeleter>;

// A new pane in its owning handle, as std::make_unique makes one.
template <class T, class... Args> PanePtr<T> MakePane(Args &&...args)
{
    return PanePtr<T>(new T(std::forward<Args>(args)...));
}
