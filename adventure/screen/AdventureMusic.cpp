// The adventure screen's music (AdventureMusic.h).

#include "adventure/screen/AdventureMusic.h"

#include "app/IniFile.h"
#include "display/Display.h"

#include <string>

// On false the track keeps its old contents, since both checks come before the first write.
bool CAdventureMusic::ReadTrack(CIniFile *mapIni, const char *section, MusicTrack *track)
{
    if (!mapIni || !section || !track)
        return false;
    if (std::string(mapIni->GetStringN(section, "Music", 0, "")).empty())
        return false;
    const char *path = mapIni->GetPath(section, "Music", 0, nullptr);
    track->file = path ? path : "";
    track->volume = mapIni->GetIntN(section, "Music", 1, -100);
    track->loop = mapIni->GetIntN(section, "Music", 2, 0);
    track->hold = mapIni->GetIntN(section, "Music", 3, -1);
    track->quiet = mapIni->GetIntN(section, "Music", 4, 0);
    track->fadeUp = mapIni->GetIntN(section, "Music", 5, 0);
    track->fadeDown = mapIni->GetIntN(section, "Music", 6, 0);
    // The player pointer is overwritten here, so a playing track has to be stopped before it is
    // read again, as Toggle and EndChallenge do.
    track->player = nullptr;
    return true;
}

void CAdventureMusic::StartMapTrack(CIniFile *mapIni)
{
    if (m_display && ReadTrack(mapIni, "Description", &m_mapTrack))
        m_display->CreateMP3(&m_mapTrack);
}

void CAdventureMusic::StopMapTrack()
{
    if (m_display)
        m_display->DeleteMP3(&m_mapTrack);
}

void CAdventureMusic::Start(CIniFile *mapIni)
{
    if (!m_display)
        return;
    CIniFile *user = m_display->GetUserIni();
    // Only a stored 0 turns the music off; a missing User.ini or key counts as on.
    m_display->SetMusicOn(user && user->GetInt("ScenarioView", "Music", 1) == 0 ? 0 : 1);
    StartMapTrack(mapIni);
}

void CAdventureMusic::Stop()
{
    StopMapTrack();
    // Cleared so that a later EndChallenge does not start the map's track again.
    m_challengeMusic = false;
}

void CAdventureMusic::Toggle(CIniFile *mapIni)
{
    if (!m_display)
        return;
    m_display->SetMusicOn(m_display->IsMusicOn() ? 0 : 1);
    StopMapTrack();
    StartMapTrack(mapIni);
    if (CIniFile *user = m_display->GetUserIni())
        user->SetValueAndSave("ScenarioView", "Music", m_display->IsMusicOn() ? "1" : "0");
}

void CAdventureMusic::EnterChallenge(CIniFile *mapIni, const char *placeNickname)
{
    // Read only to learn whether the place names a track; without one the map's music plays on.
    MusicTrack own;
    if (!ReadTrack(mapIni, placeNickname, &own))
        return;
    m_challengeMusic = true;
    StopMapTrack();
}

void CAdventureMusic::EndChallenge(CIniFile *mapIni)
{
    // Without this check, a challenge with no music of its own would restart the map's track at
    // its end.
    if (!m_challengeMusic)
        return;
    m_challengeMusic = false;
    StopMapTrack();
    StartMapTrack(mapIni);
}
