#pragma once

// The music of a game view.
//
// A place (an adventure's challenge) names three tracks: its music, played
// while the view stands, and the music of a won and of a lost challenge.
// The views that play a theme of the game's [Music] list instead (the
// single-player game, puzzles and tutorials, the online game) play it here
// too, after the player's switches: "Sound", "Theme" and "Music" of User.ini
// [Settings], the music key, and what the options dialog chose. Every track
// stops with this object.

#include "display/MusicTrack.h"

class C3DSettingsDlg;
class CDisplay;
class CIniFile;

class CGameViewMusic {
public:
    explicit CGameViewMusic(CDisplay *display) : m_display(display) {}
    ~CGameViewMusic();
    CGameViewMusic(const CGameViewMusic &) = delete;
    CGameViewMusic &operator=(const CGameViewMusic &) = delete;

    // ---- a place's music
    // The music of a place (a section of `ini`: "Music", "music_win",
    // "music_lose"), its music started; 1 when it plays.
    int LoadPlace(CIniFile *ini, const char *section);
    // The place's result music, won or lost, in place of its music when the
    // track names a file; a place without one stays as it is.
    void StartResult(int passed);
    // The music key: the music on or off and the place's track with it, the
    // switch saved in [ScenarioView] "Music".
    void TogglePlace();
    MusicTrack &Place() { return m_place; }
    MusicTrack &Win() { return m_win; }
    const MusicTrack &Win() const { return m_win; }
    const MusicTrack &Lose() const { return m_lose; }

    // ---- a theme of the game's [Music] list
    // The player's switches: "Sound" taken, "Theme" chosen; with "Music" off
    // the music stops, else the theme's track is read and started.
    void StartTheme();
    // The music key: the music on or off, the theme's track read again, the
    // switch saved in [Settings] "Music".
    void ToggleTheme();
    // After the options dialog (nothing without one): its sound setting
    // taken, and its theme (the entry after the last theme is silence)
    // playing, saved in [Settings] "Music".
    void ApplyOptions(const C3DSettingsDlg *dialog);
    MusicTrack &Theme() { return m_theme; }
    int ThemeIndex() const { return m_themeIndex; }

private:
    // The chosen theme's track read afresh (the track stopped first); false
    // when the theme names nothing to play.
    bool LoadTheme();

    CDisplay *m_display;
    MusicTrack m_place;
    MusicTrack m_win;
    MusicTrack m_lose;
    MusicTrack m_theme;
    int m_themeIndex = 0;
};
