#pragma once

// The music of the adventure screen: the map's track (the map INI's
// [Description] Music) while the player walks the map, and silence while a
// challenge runs whose place names a Music of its own (the challenge's view
// plays that), the map's track again after it. The player's choice, music
// on or off, is kept in [ScenarioView] Music of User.ini.
//
// A Music value is "file, volume, loop, hold, quiet, fade up, fade down".

#include "display/MusicTrack.h"

class CDisplay;
class CIniFile;

class CAdventureMusic {
public:
    explicit CAdventureMusic(CDisplay *display) : m_display(display) {}

    // The track named in `section` of the map INI; false when none is named.
    static bool ReadTrack(CIniFile *mapIni, const char *section, MusicTrack *track);

    // Music on or off as the player left it, and the map's track playing.
    void Start(CIniFile *mapIni);
    // Silence, the challenge's own track forgotten.
    void Stop();
    // Music on or off, kept for the next time; the map's track follows.
    void Toggle(CIniFile *mapIni);
    // A challenge starts at a place: the map's track stops when the place
    // names its own.
    void EnterChallenge(CIniFile *mapIni, const char *placeNickname);
    // The map's track again after a challenge's own.
    void EndChallenge(CIniFile *mapIni);

    bool IsChallengeMusic() const { return m_challengeMusic; }
    const MusicTrack &MapTrack() const { return m_mapTrack; }

private:
    void StartMapTrack(CIniFile *mapIni);
    void StopMapTrack();

    CDisplay *m_display;
    MusicTrack m_mapTrack;
    bool m_challengeMusic = false;
};
