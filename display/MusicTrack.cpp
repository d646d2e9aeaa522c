/*
 * Fills a MusicTrack from one INI value, or from a theme number that is first resolved to the key
 * of such a value.
 */
#include "display/MusicTrack.h"

#include "app/IniFile.h"

#include <string>

bool ReadMusicTrack(CIniFile *ini, const char *section, const char *key, MusicTrack *track)
{
    if (!ini || !section || !key || !track)
        return false;
    // Both checks on the file come before the first write to the track, which is what leaves it
    // unchanged on failure.
    const char *named = ini->GetStringN(section, key, 0, "");
    if (!named || !*named)
        return false;
    const char *path = ini->GetPath(section, key, 0, nullptr);
    if (!path || !*path)
        return false;
    track->file = path;
    track->volume = ini->GetIntN(section, key, 1, -100);
    track->loop = ini->GetIntN(section, key, 2, 0);
    track->hold = ini->GetIntN(section, key, 3, -1);
    // The value gives fade down, quiet, fade up, which is not the order of the struct's fields.
    track->fadeDown = ini->GetIntN(section, key, 4, 0);
    track->quiet = ini->GetIntN(section, key, 5, 0);
    track->fadeUp = ini->GetIntN(section, key, 6, 0);
    track->player = nullptr;
    return true;
}

bool ReadThemeMusic(CIniFile *app, int index, MusicTrack *track)
{
    if (!app)
        return false;
    const char *named = app->GetStringN("Music", "theme", index, "");
    // A null or missing name becomes an empty key and ends in false.
    const std::string key = named ? named : "";
    return !key.empty() && ReadMusicTrack(app, "Music", key.c_str(), track);
}
