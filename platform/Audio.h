#pragma once

// Sound output.
//
// Two services, both on SDL2_mixer:
//
// PlayWaveSound is the game's short-effect call, with the meaning of the
// Windows wave-sound call it was written against: one effect at a time on a
// channel of its own, a new effect replacing the one that plays, the no-stop
// flag refusing while one plays, a null file stopping the current effect, and
// false for any failure (no audio device, no file, a file that cannot be
// decoded).
//
// AudioStream is one piece of music on a mixer channel of its own, so any
// number of them play at once. It is the engine under a music player: open a
// file, run, pause, stop, rewind, set the volume in hundredths of a decibel,
// and collect completion events. When a stream reaches its end an event is
// queued and the stream's notify function runs, on the audio thread: it must
// only hand the news on (post a window message), never touch the stream.
//
// AudioBackend makes streams; MixerAudioBackend is the real one. Tests give
// the music logic a backend of their own so it runs without sound.

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Wave-sound flags, with their Windows values.
inline constexpr unsigned SND_SYNC = 0x0000;
inline constexpr unsigned SND_ASYNC = 0x0001;
inline constexpr unsigned SND_NODEFAULT = 0x0002;
inline constexpr unsigned SND_LOOP = 0x0008;
inline constexpr unsigned SND_NOSTOP = 0x0010;
inline constexpr unsigned SND_NOWAIT = 0x2000;
inline constexpr unsigned SND_FILENAME = 0x20000;

// Plays a wave (or any format the mixer decodes) by Windows-style file name.
// Without SND_ASYNC the call returns when the sound has ended (at most a few
// seconds past its length). SND_LOOP repeats an asynchronous sound until the
// next call. There is no default sound, so SND_NODEFAULT changes nothing, and
// the device is never busy, so neither does SND_NOWAIT.
bool PlayWaveSound(const char *file, unsigned flags);

// True while an effect plays.
bool IsWaveSoundPlaying();

// The system's short alert sound for a message-box icon type (MB_ICONERROR,
// MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONQUESTION; anything else is the
// plain beep). The tones are made here, not read from files; they play on a
// channel of their own, so they neither stop nor wait for an effect. False
// when there is no audio device.
bool PlayMessageBeep(unsigned type);

// Completion events of a stream, with the values of the media events the
// game's music player reads.
inline constexpr int EC_COMPLETE = 1;
inline constexpr int EC_USERABORT = 2;

// Volume in hundredths of a decibel (0 full, -10000 silent) as a linear gain
// 0..1; values outside the range are clamped.
double CentibelsToGain(int centibels);

class AudioStream {
public:
    virtual ~AudioStream() = default;

    // Loads the file; false when it cannot be found or decoded.
    virtual bool Open(const std::string &file) = 0;
    // Plays from the current position: the start after Open and Rewind, the
    // paused place after Pause. A stream that has reached its end stays
    // there until rewound. False when nothing is open.
    virtual bool Run() = 0;
    virtual bool Pause() = 0;
    // Silences the stream at once; the position goes back to the start.
    // Never waits for the audio thread beyond the mixer's own lock.
    virtual void Stop() = 0;
    // Moves to the start; a running stream restarts there.
    virtual bool Rewind() = 0;
    virtual bool SetVolume(int centibels) = 0;

    // Takes the oldest pending event; false when there is none.
    virtual bool GetEvent(int *code) = 0;
    // Runs (on the audio thread) after each event was queued.
    virtual void SetNotify(std::function<void()> notify) = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::unique_ptr<AudioStream> CreateStream() = 0;
};

// Streams on SDL2_mixer channels. The audio device opens on first use.
class MixerAudioBackend : public AudioBackend {
public:
    std::unique_ptr<AudioStream> CreateStream() override;
};

// Opens the audio device now (it also opens on first use); false, with the
// reason in *error when given, when there is no device.
bool OpenAudio(std::string *error = nullptr);
// Halts every sound and frees the cached effects and the device. Streams that
// still exist fall silent and fail from then on.
void CloseAudio();

} // namespace platform
