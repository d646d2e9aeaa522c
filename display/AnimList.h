#pragma once

// The animations of a screen.
//
// Each is loaded from an INI section that names its anim INI ("filename",
// relative to the section's INI) and its position ("x", "y"); the list owns
// them and updates, restarts, moves and draws them together. Anims of a
// list never play their sounds.

#include "display/Anim.h"

#include <vector>

class CAnimList {
public:
    CAnimList() = default;
    virtual ~CAnimList();
    CAnimList(const CAnimList &) = delete;
    CAnimList &operator=(const CAnimList &) = delete;

    // Creates one anim from [section] of the INI, at its x, y plus the
    // offset (two ints, or null), and appends it; 1, or 0 with log entries.
    int LoadAnim(CDisplay *display, CIniFile *ini, const char *section, const int *offset);
    int LoadAnim(const AnimServices &services, CIniFile *ini, const char *section, const int *offset);

    void Update();
    void UpdateFrames() { Update(); }
    // Every anim back to its first frame, not yet passed once.
    void Restart();
    void MoveBy(int dx, int dy);
    void Draw(void *context);
    // 0 for an empty list; else 1 when at least one anim does not loop and
    // every such anim is finished (looping anims are ignored).
    int AreAllFinished();
    // 1 when every anim loops (also for an empty list).
    int AreAllLooping() const;
    // 1 when every looping anim has passed once and every other anim is
    // finished (also for an empty list).
    int HaveAllPlayedOnce();
    void DeleteAll();

    size_t Count() const { return m_anims.size(); }
    CAnim *At(size_t index) const { return index < m_anims.size() ? m_anims[index] : nullptr; }

private:
    std::vector<CAnim *> m_anims; // owned
};
