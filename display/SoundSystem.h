#pragma once

// The display hub's sounds and music.
//
// The hub owns one CSoundSystem and forwards its sound and music operations
// to it (CDisplay::PlaySound, PlayWav, CreateMP3, UpdateMP3, DeleteMP3,
// PauseMusic), together with the frame ticks and the music players'
// completion messages. It keeps the two switches (sound effects, music), the
// list of live music players, which it owns, and what the players share.
//
// Everything here runs on the window thread. The one thing that crosses
// threads is a player's completion: its stream posts the message 1134 (first
// parameter the player's serial, second its address) through the poster,
// and the hub hands it back here from its event entry.

#include "display/MusicTrack.h"
#include "display/PlayMP3.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

class CSoundSystem {
public:
    using WavePlayer = std::function<bool(const char *file, unsigned flags)>;

    // With the real audio backend, wave player and tick count, and no poster
    // (completion messages need one: see SetPoster).
    CSoundSystem();
    ~CSoundSystem();
    CSoundSystem(const CSoundSystem &) = delete;
    CSoundSystem &operator=(const CSoundSystem &) = delete;

    // Where players post their completion message (the main window's queue).
    void SetPoster(MusicContext::PostFn post) { m_context.post = std::move(post); }
    // For tests: a backend, a clock and a wave player of their own.
    void SetBackend(platform::AudioBackend *backend) { m_context.backend = backend; }
    void SetClock(std::function<uint32_t()> now) { m_context.now = std::move(now); }
    void SetWavePlayer(WavePlayer player) { m_wavePlayer = std::move(player); }
    using BeepPlayer = std::function<bool(unsigned type)>;
    void SetBeepPlayer(BeepPlayer player) { m_beepPlayer = std::move(player); }

    int IsMusicOn() const { return m_musicOn; }
    void SetMusicOn(int on) { m_musicOn = on; }
    int IsSoundOn() const { return m_soundOn; }
    void SetSoundOn(int on) { m_soundOn = on; }

    // A sound named by a [Sounds] value: plays "<rootDirectory>\<value>", or
    // logs that the key had no value.
    void PlaySoundValue(const char *key, const std::string &value, const std::string &rootDirectory, unsigned flags);
    // Plays a wave file; failures are logged. Nothing while sounds are off.
    void PlayWav(const char *file, unsigned flags);
    // The system's alert for a message-box icon type. Nothing while sounds
    // are off.
    void Beep(unsigned type);

    CPlayMP3 *CreateMP3(MusicTrack *track);
    int UpdateMP3(MusicTrack *track);
    int DeleteMP3(MusicTrack *track);
    void PauseMusic(int pause);
    // True while the track has a live player that is playing. A track whose
    // player the hub deleted has its player field cleared here.
    bool IsTrackPlaying(MusicTrack *track);

    // The frame tick: to every player that is playing.
    void OnFrameTick(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // A player's completion message (1134).
    void OnMusicEvent(uint32_t message, uintptr_t wParam, intptr_t lParam);

    size_t PlayerCount() const { return m_players.size(); }
    // Stops and deletes every player.
    void DeleteAllPlayers();

private:
    // The live player of a track, or null (clearing a stale pointer).
    CPlayMP3 *LivePlayer(MusicTrack *track);

    int m_musicOn = 1;
    int m_soundOn = 1;
    MusicContext m_context;
    std::unique_ptr<platform::AudioBackend> m_ownBackend;
    WavePlayer m_wavePlayer;
    BeepPlayer m_beepPlayer;
    std::list<std::unique_ptr<CPlayMP3>> m_players;
};
