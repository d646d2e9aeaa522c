// The display hub's sounds and music: the hub's side of CSoundSystem.

#include "display/Display.h"

#include "display/Anim.h"
#include "display/AnimList.h"

void CDisplay::PlaySound(const char *key, unsigned flags)
{
    // Tested first, so a muted program does not even look up the key.
    if (!m_sound.IsSoundOn()) {
        return;
    }
    // A null key is looked up as an empty name, but the call below still gets the original
    // pointer. A missing entry yields an empty value.
    const char *value = m_appIni.GetString("Sounds", key ? key : "", "");
    m_sound.PlaySoundValue(key, value ? value : "", m_rootDirectory, flags);
}

// Takes a file instead of a key, and unlike PlaySound does not test IsSoundOn here.
void CDisplay::PlayWav(const char *file, unsigned flags) { m_sound.PlayWav(file, flags); }

CPlayMP3 *CDisplay::CreateMP3(MusicTrack *track) { return m_sound.CreateMP3(track); }

int CDisplay::UpdateMP3(MusicTrack *track) { return m_sound.UpdateMP3(track); }

int CDisplay::DeleteMP3(MusicTrack *track) { return m_sound.DeleteMP3(track); }

void CDisplay::PauseMusic(int pause) { m_sound.PauseMusic(pause); }

bool CDisplay::IsMusicPlaying(MusicTrack *track) { return m_sound.IsTrackPlaying(track); }

// Animations reach the hub through these.
AnimServices AnimServicesOf(CDisplay *display)
{
    AnimServices services;
    // A null display gives services with none of the hub's functions filled in.
    if (!display) {
        return services;
    }
    // The lambdas hold the raw display pointer, so the services must not be used after the display
    // is gone. The 0 means that a missing INI gives null and is not created.
    services.loadIni = [display](const char *name, const char *folder) { return display->LoadIni(name, folder, 0); };
    services.createPictureFromFile = [display](CPictureDX8 **out, DisplayPoint pos, const char *file,
                                               const DisplayRect &rect) {
        // Width and height are passed as 0, so an animation asks for no size of its own.
        return display->CreatePictureFromFile(out, pos, file, rect, 0, 0, 3);
    };
    services.playWav = [display](const char *file, unsigned flags) { display->PlayWav(file, flags); };
    return services;
}

CAnim::CAnim(CDisplay *display, DisplayPoint position) : CAnim(AnimServicesOf(display), position) {}

int CAnimList::LoadAnim(CDisplay *display, CIniFile *ini, const char *section, const int *offset)
{
    return LoadAnim(AnimServicesOf(display), ini, section, offset);
}
