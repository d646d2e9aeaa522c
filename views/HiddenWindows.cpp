// Windows hidden for a while and shown again.

#include "views/HiddenWindows.h"

#include "ui/Pane.h"

void CHiddenWindows::Hide()
{
    const std::vector<CPane *> windows = m_windows();
    // Bit i stands for list entry i: with entries 0 and 2 shown, the mask becomes 1 + 4 = 5. The
    // limit of 32 keeps the shift inside it.
    m_hidden = 0;
    for (size_t i = 0; i < windows.size() && i < 32; ++i)
        if (windows[i] && windows[i]->IsVisible()) {
            windows[i]->LockHidden(1);
            m_hidden |= 1u << i;
        }
}

void CHiddenWindows::Restore()
{
    const std::vector<CPane *> windows = m_windows();
    for (size_t i = 0; i < windows.size() && i < 32; ++i)
        if (windows[i] && (m_hidden & (1u << i)))
            windows[i]->LockHidden(0);
    // With the mask cleared, a second Restore unlocks nothing.
    m_hidden = 0;
}
