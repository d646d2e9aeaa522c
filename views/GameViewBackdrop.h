#pragma once

// The backdrop of a game view: the room behind the board, a picture of
// Tactical\Backgrounds, with the room's animations.
//
// On the 3D board the picture is the display's own background (the scene
// is drawn over it); on the others the view draws it, then its animations
// ([name] "animsA" of the application INI). While the perspective board
// stands above its own place the picture moves up with it, and the same
// room without the board ("<name>_noboard") fills the space below.

#include "display/AnimList.h"

class CPane;
class CPictureDX8;

class CGameViewBackdrop {
public:
    // `owner` is the view (its display and its place).
    explicit CGameViewBackdrop(CPane *owner) : m_owner(owner) {}
    ~CGameViewBackdrop() { Clear(); }
    CGameViewBackdrop(const CGameViewBackdrop &) = delete;
    CGameViewBackdrop &operator=(const CGameViewBackdrop &) = delete;

    // The backdrop of the file `path` (its [Back] picture) in place of any,
    // the display's background on the 3D board, else with the animations of
    // `name`; false (nothing shown) when it cannot be loaded.
    bool Load(const char *path, const char *name, bool on3dBoard);
    // Nothing shown; the display's background given back when it was this
    // backdrop's.
    void Clear();
    // The animations' frame.
    void Update() { m_anims.Update(); }
    // The picture (unless the display draws it) and the animations.
    void Draw(bool drawPicture);
    // The picture `shift` pixels up, the room `name` without its board
    // below it.
    void ShiftUp(int shift, const char *name);

    CPictureDX8 *Picture() const { return m_picture; }

private:
    CPane *m_owner;
    CPictureDX8 *m_picture = nullptr;
    // The room's twin without the board, shown below the shifted picture.
    CPictureDX8 *m_underlay = nullptr;
    CAnimList m_anims;

    // The backdrop whose picture is the display's background.
    static CGameViewBackdrop *s_displayBackdrop;
};
