#pragma once

// The music of a game view.
//
// A place (an adventure's challenge) names three tracks: its music, played
// while the view stands, and the music of a won and of a lost challenge.
// The views that play a theme of the game's [Music] list instead keep the
// theme's track themselves and ask here for the player's switches: "Sound",
// "Theme" and "Music" of User.ini [Settings], the music key, and what the
// options dialog chose. The three place tracks stop with this object.

#include "display/MusicTrack.h"

#include <functional>

class C3DSettingsDlg;
class CDisplay;
class CIniFile;

class CGameViewMusic {
public:
    // Fills a theme's track; false when there is nothing to play.
    using ThemeLoader = std::function<bool()>;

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

    // ---- a theme's music (the track is the view's)
    // The player's switches: "Sound" taken, "Theme" into *themeIndex; with
    // "Music" off the music stops, else `load` fills the track and it starts.
    void StartTheme(int *themeIndex, MusicTrack *track, const ThemeLoader &load);
    // The music key: the music on or off, the theme's track reloaded, the
    // switch saved in [Settings] "Music".
    void ToggleTheme(MusicTrack *track, const ThemeLoader &load);
    // After the options dialog (nothing without one): its sound setting
    // taken, and its theme (*themeIndex; the entry after the last theme is
    // silence) playing in `track`, saved in [Settings] "Music".
    void ApplyOptions(const C3DSettingsDlg *dialog, int *themeIndex, MusicTrack *track);

private:
    CDisplay *m_display;
    MusicTrack m_place;
    MusicTrack m_win;
    MusicTrack m_lose;
};
