#pragma once

// One piece of music as a screen describes it.
//
// A screen fills a MusicTrack from its INI music list and asks the display
// hub to play it (CDisplay::CreateMP3); the hub keeps the running player and
// writes it into the track. The track never owns the player: the hub does,
// and may delete a player that reached its end on its own. So the track also
// keeps the player's serial number, and the hub only ever uses the player
// pointer after finding a live player with that pointer and serial; a stale
// pointer is cleared, never followed.

#include <cstdint>
#include <string>

class CIniFile;
class CPlayMP3;

struct MusicTrack {
    std::string file;           // music file path
    CPlayMP3 *player = nullptr; // running player; null while no music runs
    int volume = -100;          // hundredths of a decibel, 0 (full) to -10000
    int loop = 0;               // non-zero: restart at the end
    int hold = -1;              // seconds of each phase of the volume cycle
    int fadeUp = 0;
    int fadeDown = 0;
    int quiet = 0;
    uint64_t playerSerial = 0; // serial of the player, to tell it from a newer one
};

// Reads a piece of music from an INI value "file, volume, loop, hold, fade
// down, quiet, fade up" (the file found like the INI's other paths; a value
// without one of the numbers takes the field's default). False, with the
// track left as it was, when the value names no file: no empty track ever
// reaches the player.
bool ReadMusicTrack(CIniFile *ini, const char *section, const char *key, MusicTrack *track);

// The game's music theme `index` (the index-th name of [Music] "theme" in
// the application INI, whose own [Music] value describes it).
bool ReadThemeMusic(CIniFile *app, int index, MusicTrack *track);
