#pragma once

// A music player: one music file on its own audio stream.
//
// The display hub creates a player per playing MusicTrack, hands it the frame
// ticks (275) and its stream's completion message (1134 with the player's
// address as second parameter), and deletes it when it has stopped. A player
// can loop (restart at the end) and can run a volume cycle of four phases,
// each a whole number of seconds: hold at the configured volume, fade down
// to -1000, stay quiet at -1000, fade back up. Volumes are hundredths of a
// decibel, 0 (full) to -10000 (silent).

#include "platform/Audio.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// What the players of one hub share: the audio backend, the clock, where
// completion messages are posted, and the tick of the last frame any player
// handled (so that a long stall is not counted as fade time).
struct MusicContext {
    using PostFn = std::function<bool(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

    platform::AudioBackend *backend = nullptr;
    std::function<uint32_t()> now;
    PostFn post;
    uint32_t lastFrameTick = 0;
};

class CPlayMP3 {
public:
    enum FadePhase { kNoCycle = 0, kHold = 1, kFadeDown = 2, kQuiet = 3, kFadeUp = 4 };
    static constexpr int kQuietVolume = -1000;
    static constexpr int kDefaultVolume = -100;
    static constexpr size_t kMaxFile = 259;

    CPlayMP3(MusicContext *context, const char *file, int volume, int loop, int hold, int fadeUp, int fadeDown,
             int quiet, uint32_t notifyMessage);
    ~CPlayMP3();
    CPlayMP3(const CPlayMP3 &) = delete;
    CPlayMP3 &operator=(const CPlayMP3 &) = delete;

    int Open();
    int Play();
    void Pause(int pause);
    void Stop();
    int SetVolume(int volume);
    void SetFades(int hold, int fadeDown, int quiet, int fadeUp);
    int OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void FadeTick();
    void ResetFade();

    bool IsPlaying() const { return m_playing != 0; }
    bool IsLooping() const { return m_loop != 0; }
    void SetLoop(int loop) { m_loop = loop; }
    bool HasStream() const { return m_stream != nullptr; }
    int GetVolume() const { return m_volume; }
    int GetFadePhase() const { return m_fadePhase; }
    int GetPaused() const { return m_paused; }
    const std::string &GetFile() const { return m_file; }
    uint64_t GetSerial() const { return m_serial; }

private:
    int PhaseDuration(int phase) const;
    int PhaseVolume(int phase, int seconds) const;
    void ApplyVolume(int volume);

    MusicContext *m_context;
    int m_volume;
    int m_loop;
    int m_fadePhase;
    int m_hold;
    int m_fadeDown;
    int m_quiet;
    int m_fadeUp;
    int m_phaseTime = 0;
    uint32_t m_lastFadeTick = 0;
    int m_paused = 0;
    std::string m_file;
    int m_playing = 0;
    uint32_t m_notifyMessage;
    uint64_t m_serial;
    std::unique_ptr<platform::AudioStream> m_stream;
};
