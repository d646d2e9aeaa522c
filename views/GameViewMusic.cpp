// The music of a game view: a place's three tracks and a theme's switches.

#include "views/GameViewMusic.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "views/dialogs/3DSettingsDlg.h"

#include <string>

// Covers the result and theme tracks too, whichever were started, so no music outlives the view.
CGameViewMusic::~CGameViewMusic()
{
    if (m_display)
        for (MusicTrack *track : {&m_place, &m_lose, &m_win, &m_theme})
            m_display->DeleteMP3(track);
}

// ---- a place's music ------------------------------------------------------------------------------------------

int CGameViewMusic::LoadPlace(CIniFile *ini, const char *section)
{
    if (!ini || !section)
        return 0;
    // The track is emptied first, so a key missing from this section cannot leave the previous
    // place's file behind.
    auto read = [&](MusicTrack *track, const char *key) {
        *track = MusicTrack();
        ReadMusicTrack(ini, section, key, track);
    };
    // All three are read now, but the won and lost tracks wait for StartResult.
    read(&m_place, "Music");
    read(&m_win, "music_win");
    read(&m_lose, "music_lose");
    // A place without music of its own leaves the view silent.
    if (m_display && !m_place.file.empty())
        m_display->CreateMP3(&m_place);
    // The answer comes from the display's actual state, so a named track that did not start gives
    // 0.
    return m_display && m_display->IsMusicPlaying(&m_place) ? 1 : 0;
}

void CGameViewMusic::StartResult(int passed)
{
    if (!m_display)
        return;
    MusicTrack &result = passed ? m_win : m_lose;
    // A name with a dot counts as a file: "win.mp3" stops the place's music, while a name without
    // one leaves it playing.
    if (result.file.find('.') != std::string::npos)
        m_display->DeleteMP3(&m_place);
    if (!result.file.empty())
        m_display->CreateMP3(&result);
}

void CGameViewMusic::TogglePlace()
{
    if (!m_display)
        return;
    m_display->SetMusicOn(m_display->IsMusicOn() ? 0 : 1);
    if (m_display->IsMusicPlaying(&m_place))
        m_display->DeleteMP3(&m_place);
    else if (!m_place.file.empty())
        m_display->CreateMP3(&m_place);
    // The value is read back after the switch, so the file holds the new state.
    if (CIniFile *user = m_display->GetUserIni())
        user->SetValueAndSave("ScenarioView", "Music", std::to_string(m_display->IsMusicOn()).c_str());
}

// ---- a theme's music ------------------------------------------------------------------------------------------

bool CGameViewMusic::LoadTheme()
{
    // Stopped while m_theme still describes the track; emptying it first would lose what to stop.
    // Callers have checked m_display.
    m_display->DeleteMP3(&m_theme);
    m_theme = MusicTrack();
    return ReadThemeMusic(m_display->AppIni(), m_themeIndex, &m_theme);
}

void CGameViewMusic::StartTheme()
{
    if (!m_display)
        return;
    CIniFile *user = m_display->GetUserIni();
    // Sound is on unless the entry is 0: a missing file or entry means on. "Music" below follows
    // the same rule.
    m_display->SetSoundOn(user && user->GetInt("Settings", "Sound", 1) == 0 ? 0 : 1);
    m_themeIndex = user ? user->GetInt("Settings", "Theme", 0) : 0;
    if (user && user->GetInt("Settings", "Music", 1) == 0)
        m_display->SetMusicOn(0);
    else if (LoadTheme())
        m_display->CreateMP3(&m_theme);
}

void CGameViewMusic::ToggleTheme()
{
    if (!m_display)
        return;
    m_display->SetMusicOn(m_display->IsMusicOn() ? 0 : 1);
    // LoadTheme stops the old track whichever way the switch went.
    if (LoadTheme())
        m_display->CreateMP3(&m_theme);
    if (CIniFile *user = m_display->GetUserIni())
        user->SetValueAndSave("Settings", "Music", m_display->IsMusicOn() ? "1" : "0");
}

void CGameViewMusic::ApplyOptions(const C3DSettingsDlg *dialog)
{
    CDisplay *display = m_display;
    if (!dialog || !display)
        return;
    CIniFile *app = display->AppIni();
    CIniFile *user = display->GetUserIni();
    const int before = user ? user->GetInt("Settings", "Theme", 0) : 0;
    display->SetSoundOn(dialog->Sound());
    m_themeIndex = dialog->ThemeIndex();
    display->SetMusicOn(1);
    if (user)
        user->SetValue("Settings", "Music", "1");
    // The index counts from 0: with five "theme" entries, index 4 is the silent one.
    if (app && m_themeIndex + 1 == app->CountValues("Music", "theme")) {
        // The last theme is silence.
        display->SetMusicOn(0);
        display->DeleteMP3(&m_theme);
        if (user)
            user->SetValue("Settings", "Music", "0");
    } else if (display->IsMusicPlaying(&m_theme)) {
        // An unchanged theme plays on without starting over.
        if (m_themeIndex != before && LoadTheme())
            display->CreateMP3(&m_theme);
    } else if (LoadTheme()) {
        // Nothing was playing, so the track starts even when the theme is the same as before.
        display->CreateMP3(&m_theme);
    }
}
