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

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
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

} // namespace
