// The backdrop of a game view: its picture, its animations and its room
// below a board that moved up.

#include "views/GameViewBackdrop.h"

#include "display/Display.h"
#include "display/PictureDX8.h"
#include "ui/Pane.h"

#include <string>

CGameViewBackdrop *CGameViewBackdrop::s_displayBackdrop = nullptr;

// Also run by the destructor, so the owner must still be there when the backdrop goes.
void CGameViewBackdrop::Clear()
{
    CDisplay *display = m_owner->Display();
    // Only the backdrop that set the display's background takes it away; another view's may have
    // replaced it since. This comes before the picture is destroyed, while the display may still
    // refer to it.
    if (s_displayBackdrop == this) {
        if (display)
            display->SetBackdrop(nullptr);
        s_displayBackdrop = nullptr;
    }
    for (CPictureDX8 **picture : {&m_picture, &m_underlay}) {
        if (*picture && display)
            display->DestroyElement(*picture);
        *picture = nullptr;
    }
    m_anims.DeleteAll();
}

bool CGameViewBackdrop::Load(const char *path, const char *name, bool on3dBoard)
{
    // The old backdrop goes first, so every failure below leaves nothing shown.
    Clear();
    CDisplay *display = m_owner->Display();
    if (!display)
        return false;
    const std::string base = display->AppBaseDirectory();
    CIniFile *ini = display->LoadIni(path, base.c_str(), 0);
    CPictureDX8 *picture = nullptr;
    if (!ini || !display->CreatePicture(&picture, ini, "Back", "images", {0, 0}) || !picture)
        return false;
    m_picture = picture;
    // The 3D board returns here, before any animation is loaded.
    if (on3dBoard) {
        display->SetBackdrop(picture);
        s_displayBackdrop = this;
        return true;
    }
    CIniFile *app = display->AppIni();
    const int count = app && name ? app->CountValues(name, "animsA") : 0;
    // The view's own position is handed to each animation as its place.
    const int at[2] = {m_owner->X(), m_owner->Y()};
    for (int i = 0; i < count; ++i) {
        const std::string value = app->GetStringN(name, "animsA", i, "");
        if (!value.empty())
            m_anims.LoadAnim(display, app, value.c_str(), at);
    }
    return true;
}

void CGameViewBackdrop::Draw(bool drawPicture)
{
    if (m_picture && drawPicture) {
        // The underlay is drawn first, so the picture covers it where they overlap. With the
        // picture at its own place (Y of 0) it is not needed.
        if (m_underlay && m_picture->GetY() < 0)
            m_underlay->Draw(nullptr);
        m_picture->Draw(nullptr);
    }
    m_anims.Draw(nullptr);
}

void CGameViewBackdrop::ShiftUp(int shift, const char *name)
{
    // A repeated call with the same shift ends here: a shift of 40 puts the picture at Y -40, and
    // the next 40 finds it there.
    if (!m_picture || m_picture->GetY() == -shift)
        return;
    m_picture->SetPos(0, -shift);
    CDisplay *display = m_owner->Display();
    // Loaded at the first real shift and kept until Clear, also when the picture moves back down.
    // If loading fails, the pointer stays null and a later, different shift tries again.
    if (shift && !m_underlay && display) {
        // The same room without the board, for either side.
        const std::string bare = std::string("Tactical\\Backgrounds\\") + name + "_noboard.txt";
        const std::string base = display->AppBaseDirectory();
        if (CIniFile *ini = display->LoadIni(bare.c_str(), base.c_str(), 0))
            display->CreatePicture(&m_underlay, ini, "Back", "images", {0, 0});
    }
}
