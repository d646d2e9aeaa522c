/*
 * Plays wave sounds and alerts through replaceable functions, and owns the music players that
 * tracks refer to. CreateMP3 stores a player in the list and leaves its address and serial in the
 * track; later calls check that pair through LivePlayer before using the player. Players can
 * vanish without their track being told, when a completion message or DeleteAllPlayers removes
 * them, so a track's pointer must not be used unchecked.
 */
#include "display/SoundSystem.h"

#include "app/AppLog.h"
#include "platform/Audio.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Time.h"

#include <algorithm>

CSoundSystem::CSoundSystem() : m_ownBackend(std::make_unique<platform::MixerAudioBackend>())
{
    m_context.backend = m_ownBackend.get();
    m_context.now = platform::TickCount;
    m_wavePlayer = platform::PlayWaveSound;
    m_beepPlayer = platform::PlayMessageBeep;
}

// Players hold a pointer to the shared context, so they are stopped and destroyed here while the
// context and the backend still exist.
CSoundSystem::~CSoundSystem() { DeleteAllPlayers(); }

void CSoundSystem::PlaySoundValue(const char *key, const std::string &value, const std::string &rootDirectory,
                                  unsigned flags)
{
    // Tested before the value, so a missing key is not logged while sounds are off.
    if (!m_soundOn) {
        return;
    }
    if (value.empty()) {
        VC_LOG_ERROR("Failed to play sound. Data not found in ini file", {"Section", "Sounds"},
                     {"Key", key ? key : ""});
        return;
    }
    // Without a root directory the value is used as the path unchanged.
    std::string file = rootDirectory.empty() ? value : platform::JoinPath(rootDirectory, value);
    PlayWav(file.c_str(), flags);
}

void CSoundSystem::Beep(unsigned type)
{
    // An alert that cannot sound (no audio device) is not worth a log line.
    if (m_soundOn && m_beepPlayer)
        m_beepPlayer(type);
}

void CSoundSystem::PlayWav(const char *file, unsigned flags)
{
    if (!m_soundOn) {
        return;
    }
    if (!file) {
        VC_LOG_ERROR("Failed to play wav sound.  ::PlaySound() failed\r\nnull filename");
        return;
    }
    // A sound that may not interrupt another (SND_NOSTOP) is dropped while
    // one plays: that is what was asked, not a failure.
    if (!m_wavePlayer || !m_wavePlayer(file, flags)) {
        if (!(flags & platform::SND_NOSTOP))
            VC_LOG_ERROR("Failed to play wav sound. ::PlaySound() failed", {"FileName", file});
    }
}

CPlayMP3 *CSoundSystem::CreateMP3(MusicTrack *track)
{
    if (!m_musicOn || !track) {
        return nullptr;
    }
    if (track->file.empty()) {
        VC_LOG_ERROR("Failed to Create MP3Sound. ", {"FileName", track->file});
        return nullptr;
    }
    // The player exists outside the list until it has started. If Play fails, the unique_ptr
    // deletes it and the track's fields stay untouched.
    auto player = std::make_unique<CPlayMP3>(&m_context, track->file.c_str(), track->volume, track->loop, track->hold,
                                             track->fadeUp, track->fadeDown, track->quiet, platform::UM_MUSIC_EVENT);
    // A file that cannot be played leaves the screen without music; nothing
    // is logged.
    if (!player->Play()) {
        return nullptr;
    }
    // The address is taken before the move below empties the unique_ptr.
    CPlayMP3 *raw = player.get();
    track->player = raw;
    track->playerSerial = raw->GetSerial();
    m_players.push_back(std::move(player));
    return raw;
}

// Finds the track's player by comparing addresses with the list, without dereferencing the track's
// pointer, which may refer to a deleted player. The serial guards against a newer player allocated
// at the same address. On a mismatch the track is cleared, so the next call returns at once.
CPlayMP3 *CSoundSystem::LivePlayer(MusicTrack *track)
{
    if (!track || !track->player) {
        return nullptr;
    }
    for (auto &player : m_players) {
        if (player.get() == track->player && player->GetSerial() == track->playerSerial) {
            return player.get();
        }
    }
    track->player = nullptr;
    track->playerSerial = 0;
    return nullptr;
}

// Pushes the track's current volume, fades and loop setting to its player and then calls Play
// again. Returns 0 when music is off or the player is gone; it does not create one.
int CSoundSystem::UpdateMP3(MusicTrack *track)
{
    if (!m_musicOn) {
        return 0;
    }
    CPlayMP3 *player = LivePlayer(track);
    if (!player) {
        return 0;
    }
    player->SetVolume(track->volume);
    player->SetFades(track->hold, track->fadeDown, track->quiet, track->fadeUp);
    player->SetLoop(track->loop);
    player->Play();
    return 1;
}

int CSoundSystem::DeleteMP3(MusicTrack *track)
{
    if (!track || !track->player) {
        return 0;
    }
    // The lookup has to come before the fields are cleared, because it compares against them.
    CPlayMP3 *player = LivePlayer(track);
    track->player = nullptr;
    track->playerSerial = 0;
    if (player) {
        player->Stop();
        m_players.remove_if([player](const std::unique_ptr<CPlayMP3> &p) { return p.get() == player; });
    }
    // Also reached when the player had already been removed: 1 means that the track had a pointer
    // to drop.
    return 1;
}

void CSoundSystem::PauseMusic(int pause)
{
    for (auto &player : m_players) {
        player->Pause(pause);
    }
}

bool CSoundSystem::IsTrackPlaying(MusicTrack *track)
{
    CPlayMP3 *player = LivePlayer(track);
    return player && player->IsPlaying();
}

void CSoundSystem::OnFrameTick(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    for (auto &player : m_players) {
        if (player->IsPlaying()) {
            player->OnMessage(message, wParam, lParam);
        }
    }
}

void CSoundSystem::OnMusicEvent(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The address alone could name a newer player at the same place; the
    // serial (when the message carries one) tells them apart.
    auto found = std::find_if(m_players.begin(), m_players.end(), [&](const std::unique_ptr<CPlayMP3> &p) {
        return reinterpret_cast<intptr_t>(p.get()) == lParam && (wParam == 0 || p->GetSerial() == wParam);
    });
    if (found == m_players.end()) {
        return;
    }
    // The message is posted, so the player may be playing again by the time it arrives; such a
    // player, or a looping one, handles the message itself. Otherwise it is finished and is
    // deleted here, and its track finds out at the next LivePlayer call.
    if ((*found)->IsLooping() || (*found)->IsPlaying()) {
        (*found)->OnMessage(message, wParam, lParam);
    } else {
        m_players.erase(found);
    }
}

void CSoundSystem::DeleteAllPlayers()
{
    // All players are stopped before the first is deleted. Tracks keep their old pointers until
    // LivePlayer clears them.
    for (auto &player : m_players) {
        player->Stop();
    }
    m_players.clear();
}
