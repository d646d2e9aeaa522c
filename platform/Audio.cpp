#include "platform/Audio.h"

#include "platform/Paths.h"
#include "platform/Trace.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

// Channel 0 carries the effects; every stream takes a channel of its own
// from 1 up, and the mixer grows its channel count when all are taken.
//
// The mixer tells us a channel finished on the audio thread, holding its
// audio lock. The table below, guarded by its own mutex, maps channels to
// their streams; the window thread never calls the mixer while holding that
// mutex, so the two locks are always taken in the same order. A stream that
// halts its own channel (stop, rewind, destruction) unbinds it first, so only
// a real end of the music becomes an event. Halting takes the mixer's lock,
// which waits out a callback in progress: once a stream has unbound and
// halted, no callback can still be looking at it.

namespace platform {

namespace {

constexpr int kEffectChannel = 0;
constexpr int kBeepChannel = 1;
constexpr int kFirstChannels = 16;
constexpr size_t kEffectCacheSize = 64;

class MixerStream;

struct Device {
    std::mutex mutex; // guards owner, used and every stream's events and notify
    bool open = false;
    bool failed = false;
    std::string error;
    unsigned generation = 0;
    int frequency = 0;
    int channels = 0;
    uint16_t format = 0;
    std::vector<MixerStream *> owner;
    std::vector<bool> used;
    std::map<std::string, Mix_Chunk *> effects;
    std::map<unsigned, Mix_Chunk *> beeps;
};

// Never destroyed: the audio thread may outlive static destruction at exit.
Device &TheDevice()
{
    static Device *device = new Device;
    return *device;
}

void OnChannelFinished(int channel);

bool EnsureOpen(std::string *error)
{
    Device &d = TheDevice();
    if (d.open) {
        return true;
    }
    if (d.failed) {
        if (error) {
            *error = d.error;
        }
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        d.failed = true;
        d.error = std::string("SDL audio: ") + SDL_GetError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        d.failed = true;
        d.error = std::string("mixer: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (d.failed) {
        Trace("audio: no device (%s)\n", d.error.c_str());
        if (error) {
            *error = d.error;
        }
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_QuerySpec(&d.frequency, &d.format, &d.channels);
    int count = Mix_AllocateChannels(kFirstChannels);
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.owner.assign(count, nullptr);
        d.used.assign(count, false);
        d.used[kEffectChannel] = true;
        d.used[kBeepChannel] = true;
    }
    Mix_ChannelFinished(OnChannelFinished);
    d.open = true;
    ++d.generation;
    return true;
}

// A free channel for a stream, growing the mixer when none is left; -1 when
// the device is not open.
int TakeChannel()
{
    Device &d = TheDevice();
    if (!d.open) {
        return -1;
    }
    size_t count;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        for (size_t i = 1; i < d.used.size(); ++i) {
            if (!d.used[i]) {
                d.used[i] = true;
                return static_cast<int>(i);
            }
        }
        count = d.used.size();
    }
    int grown = Mix_AllocateChannels(static_cast<int>(count) + 8);
    std::lock_guard<std::mutex> lock(d.mutex);
    size_t first = d.used.size();
    d.owner.resize(grown, nullptr);
    d.used.resize(grown, false);
    if (first >= d.used.size()) {
        return -1;
    }
    d.used[first] = true;
    return static_cast<int>(first);
}

double ChunkSeconds(const Mix_Chunk *chunk)
{
    const Device &d = TheDevice();
    int bytesPerFrame = d.channels * (SDL_AUDIO_BITSIZE(d.format) / 8);
    if (!chunk || bytesPerFrame <= 0 || d.frequency <= 0) {
        return 0;
    }
    return static_cast<double>(chunk->alen) / bytesPerFrame / d.frequency;
}

class MixerStream : public AudioStream {
public:
    ~MixerStream() override { Release(); }

    bool Open(const std::string &file) override
    {
        Release();
        if (!EnsureOpen(nullptr)) {
            return false;
        }
        std::string path = ResolvePath(file);
        chunk_ = Mix_LoadWAV(path.c_str());
        if (!chunk_) {
            Trace("audio: cannot load %s (%s)\n", path.c_str(), Mix_GetError());
            return false;
        }
        channel_ = TakeChannel();
        if (channel_ < 0) {
            Mix_FreeChunk(chunk_);
            chunk_ = nullptr;
            return false;
        }
        generation_ = TheDevice().generation;
        Bind(true);
        Mix_Volume(channel_, MixVolume());
        atStart_ = true;
        started_ = running_ = false;
        return true;
    }

    bool Run() override
    {
        if (!Alive()) {
            return false;
        }
        running_ = true;
        if (started_ && !Ended()) {
            Mix_Resume(channel_);
        } else if (atStart_) {
            Start();
        }
        return true;
    }

    bool Pause() override
    {
        if (!Alive()) {
            return false;
        }
        running_ = false;
        if (started_ && !Ended()) {
            Mix_Pause(channel_);
        }
        return true;
    }

    void Stop() override
    {
        if (!Alive()) {
            return;
        }
        QuietHalt();
        atStart_ = true;
        running_ = false;
    }

    bool Rewind() override
    {
        if (!Alive()) {
            return false;
        }
        QuietHalt();
        atStart_ = true;
        if (running_) {
            Start();
        }
        return true;
    }

    bool SetVolume(int centibels) override
    {
        volume_ = std::clamp(centibels, -10000, 0);
        if (Alive()) {
            Mix_Volume(channel_, MixVolume());
        }
        return true;
    }

    bool GetEvent(int *code) override
    {
        std::lock_guard<std::mutex> lock(TheDevice().mutex);
        if (events_.empty()) {
            return false;
        }
        *code = events_.front();
        events_.pop_front();
        return true;
    }

    void SetNotify(std::function<void()> notify) override
    {
        std::lock_guard<std::mutex> lock(TheDevice().mutex);
        notify_ = std::move(notify);
    }

    // On the audio thread, the device mutex held: the music reached its end.
    std::function<void()> Finished()
    {
        ended_ = true;
        events_.push_back(EC_COMPLETE);
        return notify_;
    }

private:
    bool Alive() const { return chunk_ && TheDevice().open && TheDevice().generation == generation_; }

    int MixVolume() const { return static_cast<int>(std::lround(CentibelsToGain(volume_) * MIX_MAX_VOLUME)); }

    bool Ended()
    {
        std::lock_guard<std::mutex> lock(TheDevice().mutex);
        return ended_;
    }

    void Bind(bool bound)
    {
        Device &d = TheDevice();
        std::lock_guard<std::mutex> lock(d.mutex);
        if (channel_ >= 0 && channel_ < static_cast<int>(d.owner.size())) {
            d.owner[channel_] = bound ? this : nullptr;
        }
    }

    void Start()
    {
        {
            std::lock_guard<std::mutex> lock(TheDevice().mutex);
            ended_ = false;
        }
        atStart_ = false;
        started_ = Mix_PlayChannel(channel_, chunk_, 0) >= 0;
        if (!started_) {
            Trace("audio: cannot play on channel %d (%s)\n", channel_, Mix_GetError());
        }
    }

    // Halts the channel without reporting an end.
    void QuietHalt()
    {
        Bind(false);
        Mix_HaltChannel(channel_);
        Bind(true);
        started_ = false;
    }

    void Release()
    {
        if (!chunk_) {
            return;
        }
        // A stream that outlived its device holds no channel of the device
        // opened since: only its chunk is left to free.
        if (Alive()) {
            Device &d = TheDevice();
            Bind(false);
            Mix_HaltChannel(channel_);
            std::lock_guard<std::mutex> lock(d.mutex);
            if (channel_ < static_cast<int>(d.used.size())) {
                d.used[channel_] = false;
            }
        }
        Mix_FreeChunk(chunk_);
        chunk_ = nullptr;
        channel_ = -1;
    }

    Mix_Chunk *chunk_ = nullptr;
    int channel_ = -1;
    unsigned generation_ = 0;
    int volume_ = 0;
    bool atStart_ = true;
    bool started_ = false;
    bool running_ = false;
    // Guarded by the device mutex.
    bool ended_ = false;
    std::deque<int> events_;
    std::function<void()> notify_;
};

void OnChannelFinished(int channel)
{
    if (channel == kEffectChannel || channel == kBeepChannel) {
        return;
    }
    Device &d = TheDevice();
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (channel < 0 || channel >= static_cast<int>(d.owner.size()) || !d.owner[channel]) {
            return;
        }
        notify = d.owner[channel]->Finished();
    }
    if (notify) {
        notify();
    }
}

Mix_Chunk *Effect(const std::string &path)
{
    Device &d = TheDevice();
    auto found = d.effects.find(path);
    if (found != d.effects.end()) {
        return found->second;
    }
    Mix_Chunk *chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        Trace("audio: cannot load %s (%s)\n", path.c_str(), Mix_GetError());
        return nullptr;
    }
    if (d.effects.size() >= kEffectCacheSize) {
        Mix_HaltChannel(kEffectChannel);
        for (auto &entry : d.effects) {
            Mix_FreeChunk(entry.second);
        }
        d.effects.clear();
    }
    d.effects[path] = chunk;
    return chunk;
}

// One alert: up to two notes, each with a soft start and end.
struct BeepShape {
    double frequency[2];
    int milliseconds[2];
};

BeepShape ShapeFor(unsigned type)
{
    switch (type & 0xF0) {
    case 0x10: return {{330, 0}, {170, 0}};    // error: one low note
    case 0x20: return {{660, 880}, {70, 90}};  // question: rising
    case 0x30: return {{740, 740}, {60, 60}};  // warning: the same note twice
    case 0x40: return {{880, 1320}, {60, 90}}; // information: a small chime
    default: return {{1000, 0}, {90, 0}};
    }
}

// The alert as a 16-bit mono wave file in memory, which the mixer converts
// to the device's format as it loads it.
std::vector<uint8_t> BeepWave(unsigned type)
{
    constexpr int kRate = 22050;
    constexpr double kLevel = 0.22 * 32767;
    constexpr int kGapMs = 25, kEdgeMs = 6;
    BeepShape shape = ShapeFor(type);
    std::vector<int16_t> samples;
    for (int note = 0; note < 2 && shape.frequency[note] > 0; ++note) {
        if (note > 0)
            samples.insert(samples.end(), kRate * kGapMs / 1000, 0);
        int count = kRate * shape.milliseconds[note] / 1000, edge = kRate * kEdgeMs / 1000;
        for (int i = 0; i < count; ++i) {
            double envelope = std::min({1.0, double(i) / edge, double(count - 1 - i) / edge});
            double phase = 2 * M_PI * shape.frequency[note] * i / kRate;
            samples.push_back(static_cast<int16_t>(std::lround(kLevel * envelope * std::sin(phase))));
        }
    }
    auto put32 = [](std::vector<uint8_t> &out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [](std::vector<uint8_t> &out, uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> wave;
    wave.insert(wave.end(), {'R', 'I', 'F', 'F'});
    put32(wave, 36 + bytes);
    wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(wave, 16);
    put16(wave, 1); // PCM
    put16(wave, 1); // mono
    put32(wave, kRate);
    put32(wave, kRate * 2);
    put16(wave, 2);
    put16(wave, 16);
    wave.insert(wave.end(), {'d', 'a', 't', 'a'});
    put32(wave, bytes);
    for (int16_t v : samples)
        put16(wave, static_cast<uint16_t>(v));
    return wave;
}

} // namespace

double CentibelsToGain(int centibels)
{
    int clamped = std::clamp(centibels, -10000, 0);
    if (clamped <= -10000) {
        return 0.0;
    }
    return std::pow(10.0, clamped / 2000.0);
}

bool PlayWaveSound(const char *file, unsigned flags)
{
    if (!EnsureOpen(nullptr)) {
        return false;
    }
    if (!file) {
        Mix_HaltChannel(kEffectChannel);
        return true;
    }
    if ((flags & SND_NOSTOP) && Mix_Playing(kEffectChannel)) {
        return false;
    }
    std::string path = ResolvePath(file);
    if (!FileExists(path)) {
        return false;
    }
    Mix_Chunk *chunk = Effect(path);
    if (!chunk) {
        return false;
    }
    Mix_HaltChannel(kEffectChannel);
    bool async = flags & SND_ASYNC;
    int loops = (async && (flags & SND_LOOP)) ? -1 : 0;
    if (Mix_PlayChannel(kEffectChannel, chunk, loops) < 0) {
        return false;
    }
    if (!async) {
        // Bounded: the sound's own length and two seconds of grace.
        uint32_t limit = static_cast<uint32_t>(ChunkSeconds(chunk) * 1000) + 2000;
        uint32_t start = SDL_GetTicks();
        while (Mix_Playing(kEffectChannel) && SDL_GetTicks() - start < limit) {
            SDL_Delay(5);
        }
    }
    return true;
}

bool PlayMessageBeep(unsigned type)
{
    if (!EnsureOpen(nullptr)) {
        return false;
    }
    Device &d = TheDevice();
    unsigned kind = type & 0xF0;
    Mix_Chunk *&chunk = d.beeps[kind];
    if (!chunk) {
        std::vector<uint8_t> wave = BeepWave(kind);
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
        if (!chunk) {
            Trace("audio: cannot make the alert sound (%s)\n", Mix_GetError());
            d.beeps.erase(kind);
            return false;
        }
    }
    return Mix_PlayChannel(kBeepChannel, chunk, 0) >= 0;
}

bool IsWaveSoundPlaying() { return TheDevice().open && Mix_Playing(kEffectChannel); }

std::unique_ptr<AudioStream> MixerAudioBackend::CreateStream() { return std::make_unique<MixerStream>(); }

bool OpenAudio(std::string *error) { return EnsureOpen(error); }

void CloseAudio()
{
    Device &d = TheDevice();
    if (!d.open) {
        return;
    }
    Mix_HaltChannel(-1);
    for (auto &entry : d.effects) {
        Mix_FreeChunk(entry.second);
    }
    d.effects.clear();
    for (auto &entry : d.beeps) {
        Mix_FreeChunk(entry.second);
    }
    d.beeps.clear();
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        std::fill(d.owner.begin(), d.owner.end(), nullptr);
    }
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.open = false;
    d.failed = false;
}

} // namespace platform
