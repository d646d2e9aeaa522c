// Real playback through SDL's audio (the dummy driver under the test suite):
// a music player's end must come back to the window thread as message 1134
// through the message pump, and every sound and music file we ship must be
// one the mixer can play.

#include "display/SoundSystem.h"

#include "app/IniFile.h"
#include "platform/Audio.h"
#include "platform/MessagePump.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MusicPlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
    static void TearDownTestSuite() { platform::CloseAudio(); }
    void SetUp() override
    {
        std::string error;
        if (!platform::OpenAudio(&error)) {
            GTEST_SKIP() << "no audio device: " << error;
        }
    }
};

TEST_F(MusicPlaybackTest, EndOfMusicArrivesAsWindowMessage)
{
    platform::MessagePump pump;
    CSoundSystem sound;
    sound.SetPoster([&pump](uint32_t m, uintptr_t w, intptr_t l) { return pump.Post(m, w, l); });

    MusicTrack track;
    track.file = std::string(VC_SOURCE_DIR) + "/res/Sounds/move_player.wav"; // 0.35 s
    track.volume = -2000;
    CPlayMP3 *player = sound.CreateMP3(&track);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(sound.IsTrackPlaying(&track));

    // Bounded wait: a quit is posted after a while in case nothing comes.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!done.wait_for(lock, std::chrono::seconds(8), [&] { return finished; })) {
            pump.PostQuit(1);
        }
    });
    platform::WindowMessage message;
    bool arrived = false;
    while (pump.Get(message)) {
        if (message.message == platform::UM_MUSIC_EVENT) {
            arrived = true;
            break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    done.notify_all();
    watchdog.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(message.lParam, reinterpret_cast<intptr_t>(player));
    sound.OnMusicEvent(message.message, message.wParam, message.lParam);
    EXPECT_FALSE(sound.IsTrackPlaying(&track));
}

// Every sound and music file the game names is there and plays.
TEST_F(MusicPlaybackTest, NamedSoundsAndMusicExist)
{
    CIniFile ini;
    ASSERT_EQ(ini.Load(nullptr, "Audio.ini", VC_SOURCE_DIR "/res", 1), 1);
    platform::MixerAudioBackend backend;
    std::vector<std::string> files;
    for (CIniNode *section = ini.Root()->firstChild; section; section = section->next) {
        for (CIniNode *key = section->firstChild; key; key = key->next) {
            std::string name = section->name + "/" + key->name;
            if (section->name == "Sounds") {
                files.push_back(std::string(VC_SOURCE_DIR) + "/res\\" + ini.GetString("Sounds", key->name.c_str(), ""));
            } else if (name != "Music/theme" && name != "Music/themename") {
                const char *path = ini.GetPath(section->name.c_str(), key->name.c_str(), 0, nullptr);
                ASSERT_NE(path, nullptr) << name;
                files.push_back(path);
            }
        }
    }
    EXPECT_GT(files.size(), 20u);
    for (const std::string &file : files) {
        auto stream = backend.CreateStream();
        EXPECT_TRUE(stream->Open(file)) << file;
    }
    // Each theme but the last ("None", music off) has its list.
    int themes = ini.CountValues("Music", "theme");
    ASSERT_GE(themes, 2);
    for (int i = 0; i + 1 < themes; ++i) {
        const char *theme = ini.GetStringN("Music", "theme", i, "");
        EXPECT_NE(ini.GetValue("Music", theme), nullptr) << theme;
    }
    EXPECT_EQ(ini.CountValues("Music", "themename"), themes);
}

TEST_F(MusicPlaybackTest, ShippedSoundsAndMusicDecode)
{
    platform::MixerAudioBackend backend;
    int count = 0;
    for (const char *folder : {"res/Sounds", "res/Music"}) {
        for (const auto &entry : fs::recursive_directory_iterator(fs::path(VC_SOURCE_DIR) / folder)) {
            if (!entry.is_regular_file())
                continue;
            auto stream = backend.CreateStream();
            EXPECT_TRUE(stream->Open(entry.path().string())) << entry.path();
            ++count;
        }
    }
    EXPECT_GT(count, 10);
}

// A mono 16-bit PCM wave file's samples (empty when it is not one).
std::vector<int16_t> LoadMonoWave(const std::string &file, int *rate)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    std::vector<int16_t> samples;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return samples;
    bool mono16 = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = u32(at + 4);
        if (size > bytes.size() - at - 8)
            break;
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
            mono16 = u16(at + 8) == 1 && u16(at + 10) == 1 && u16(at + 22) == 16;
            *rate = static_cast<int>(u32(at + 12));
        } else if (bytes.compare(at, 4, "data") == 0 && mono16) {
            samples.resize(size / 2);
            std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

// The strikes heard in a sound: 5 ms windows whose level jumps to twice the
// loudest of the 20 ms before and to a tenth of the peak.
int CountStrikes(const std::vector<int16_t> &samples, int rate)
{
    const size_t window = static_cast<size_t>(rate) / 200;
    std::vector<double> level;
    for (size_t i = 0; i + window <= samples.size(); i += window) {
        double sum = 0;
        for (size_t j = i; j < i + window; ++j)
            sum += double(samples[j]) * samples[j];
        level.push_back(std::sqrt(sum / window));
    }
    const double peak = level.empty() ? 0 : *std::max_element(level.begin(), level.end());
    int strikes = 0;
    for (size_t i = 0; i < level.size(); ++i) {
        double before = 0;
        for (size_t j = i >= 4 ? i - 4 : 0; j < i; ++j)
            before = std::max(before, level[j]);
        if (level[i] > 0.1 * peak && level[i] > 2 * before)
            ++strikes;
    }
    return strikes;
}

// Half the zero crossings a second: near the pitch of a tone, high for a knock.
double CrossingRate(const std::vector<int16_t> &samples, int rate)
{
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return samples.empty() ? 0 : crossings * 0.5 * rate / samples.size();
}

// The game views play "HMove" for a move, "CMove" for a capture and "EMove"
// for a refused drop: a player must hear which one happened. A move is one
// knock, a capture a clatter of several, a refusal a low tone.
TEST(MoveSounds, CaptureAndRefusalAreHeardApartFromAMove)
{
    CIniFile ini;
    ASSERT_EQ(ini.Load(nullptr, "Audio.ini", VC_SOURCE_DIR "/res", 1), 1);
    struct Heard {
        std::string file;
        int strikes = 0;
        double crossings = 0;
    } heard[3];
    const char *keys[3] = {"HMove", "CMove", "EMove"};
    for (int i = 0; i < 3; ++i) {
        heard[i].file = ini.GetString("Sounds", keys[i], "");
        std::replace(heard[i].file.begin(), heard[i].file.end(), '\\', '/');
        int rate = 0;
        std::vector<int16_t> samples = LoadMonoWave(std::string(VC_SOURCE_DIR) + "/res/" + heard[i].file, &rate);
        ASSERT_FALSE(samples.empty()) << keys[i] << " " << heard[i].file;
        heard[i].strikes = CountStrikes(samples, rate);
        heard[i].crossings = CrossingRate(samples, rate);
    }
    const Heard &move = heard[0], &capture = heard[1], &refused = heard[2];
    EXPECT_NE(move.file, capture.file);
    EXPECT_NE(move.file, refused.file);
    EXPECT_NE(capture.file, refused.file);
    EXPECT_EQ(move.strikes, 1);
    EXPECT_GE(capture.strikes, 4);
    EXPECT_LT(refused.crossings, move.crossings / 3);
}

} // namespace
