/*
 * Plays small generated wave files through the platform's audio functions and checks the rules for
 * single sounds, message beeps and streams, then the volume conversion without any device. The
 * fixture writes its files once for the suite and opens audio before each test, skipping the test
 * when that fails. Audio stays open from one test to the next and is closed only at the end of the
 * suite, so a test should leave no sound playing. Stream ends arrive through a callback, which
 * EventWaiter turns into something a test can wait for.
 */
#include "platform/Audio.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A mono 16-bit wave file of a quiet sine, written by hand.
void WriteWave(const fs::path &path, double seconds)
{
    // The signal is a square wave: 25 samples at 2000, then 25 at -2000, which at 22050 samples a
    // second is 441 Hz. A length of 0.15 seconds gives 3307 frames, the half frame being cut off,
    // and so 6614 bytes of data.
    const int rate = 22050;
    int frames = static_cast<int>(seconds * rate);
    std::vector<int16_t> samples(frames);
    for (int i = 0; i < frames; ++i) {
        samples[i] = static_cast<int16_t>((i % 50 < 25 ? 1 : -1) * 2000);
    }
    // Both helpers write the bytes as they lie in memory, which suits the little-endian wave
    // format on a little-endian machine.
    auto u32 = [](std::FILE *f, uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [](std::FILE *f, uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::FILE *f = std::fopen(path.c_str(), "wb");
    // A fatal assertion returns from this function only, and needs it to return void.
    ASSERT_NE(f, nullptr);
    uint32_t data = frames * 2;
    std::fwrite("RIFF", 1, 4, f);
    // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk with
    // its header and 8 for the data chunk's header make 36, plus the samples.
    u32(f, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(f, 16);
    u16(f, 1);
    u16(f, 1);
    u32(f, rate);
    u32(f, rate * 2);
    u16(f, 2);
    u16(f, 16);
    std::fwrite("data", 1, 4, f);
    u32(f, data);
    std::fwrite(samples.data(), 2, frames, f);
    std::fclose(f);
}

class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The final 0 keeps a driver already chosen in the environment. Otherwise SDL's dummy
        // driver lets the tests run on a machine without a sound card. It has to be set before
        // audio is first opened.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The process id keeps test runs going on at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("vc_audio_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        WriteWave(dir_ / "short.wav", 0.15);
        WriteWave(dir_ / "long.wav", 3.0);
        // It begins like a wave file but holds no valid chunks, so opening it gets further than
        // with a missing file and must still fail.
        std::FILE *f = std::fopen((dir_ / "broken.wav").c_str(), "wb");
        std::fputs("RIFF....not a wave at all", f);
        std::fclose(f);
    }
    static void TearDownTestSuite()
    {
        // Audio goes first, so that nothing is still playing from the files when they are removed.
        platform::CloseAudio();
        fs::remove_all(dir_);
    }
    void SetUp() override
    {
        std::string error;
        // Runs before every test although audio is closed only once, so OpenAudio has to succeed
        // when audio is open already.
        if (!platform::OpenAudio(&error)) {
            GTEST_SKIP() << "no audio device: " << error;
        }
    }
    static std::string File(const char *name) { return (dir_ / name).string(); }
    static fs::path dir_;
};
fs::path AudioTest::dir_;

TEST_F(AudioTest, WaveSoundsFollowTheOneSoundRules)
{
    using namespace platform;
    const unsigned async = SND_FILENAME | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC;
    EXPECT_FALSE(PlayWaveSound(File("missing.wav").c_str(), async));
    EXPECT_FALSE(PlayWaveSound(File("broken.wav").c_str(), async));

    // The file lasts 3 seconds, long enough for the checks that follow to find it still playing.
    ASSERT_TRUE(PlayWaveSound(File("long.wav").c_str(), async));
    EXPECT_TRUE(IsWaveSoundPlaying());
    // The no-stop flag refuses while one plays; without it the new one
    // replaces the old.
    EXPECT_FALSE(PlayWaveSound(File("short.wav").c_str(), async | SND_NOSTOP));
    EXPECT_TRUE(PlayWaveSound(File("short.wav").c_str(), async));
    // A null file stops the sound.
    EXPECT_TRUE(PlayWaveSound(nullptr, 0));
    EXPECT_FALSE(IsWaveSoundPlaying());
    // Synchronous play returns after the sound.
    EXPECT_TRUE(PlayWaveSound(File("short.wav").c_str(), SND_FILENAME));
    // Without SND_ASYNC the call above has waited for the sound, so nothing may be playing by now.
    EXPECT_FALSE(IsWaveSoundPlaying());
}

TEST_F(AudioTest, MessageBeepsPlayBesideAnEffect)
{
    using namespace platform;
    ASSERT_TRUE(PlayWaveSound(File("long.wav").c_str(), SND_FILENAME | SND_ASYNC));
    // Besides the icon types, 0 and a value with all bits set must be answered with a beep too.
    for (unsigned type : {0u, MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING, MB_ICONINFORMATION, 0xFFFFFFFFu})
        EXPECT_TRUE(PlayMessageBeep(type)) << type;
    // The alert has its own channel: the effect plays on, and the no-stop
    // rule still sees it.
    EXPECT_TRUE(IsWaveSoundPlaying());
    EXPECT_FALSE(PlayWaveSound(File("short.wav").c_str(), SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    // Stops the 3-second effect, which would otherwise run on into the next test.
    PlayWaveSound(nullptr, 0);
}

// Counts notifications instead of only signalling them, so one that comes before the wait begins
// is not lost. The count is a running total and is not reset by a wait.
struct EventWaiter {
    std::mutex mutex;
    std::condition_variable cv;
    int count = 0;
    void Notify()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        cv.notify_all();
    }
    bool WaitFor(int n, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is checked again after each wake-up, so a spurious one does no harm; at
        // the limit the result says whether the count was reached.
        return cv.wait_for(lock, limit, [&] { return count >= n; });
    }
};

TEST_F(AudioTest, StreamReportsItsEndAndStopIsSilent)
{
    platform::MixerAudioBackend backend;
    auto shortStream = backend.CreateStream();
    auto longStream = backend.CreateStream();
    // The same stream object is used again just below, so a failed Open must leave it fit for
    // another.
    EXPECT_FALSE(shortStream->Open(File("missing.ogg")));
    ASSERT_TRUE(shortStream->Open(File("short.wav")));
    ASSERT_TRUE(longStream->Open(File("long.wav")));
    EventWaiter shortEvents, longEvents;
    shortStream->SetNotify([&] { shortEvents.Notify(); });
    longStream->SetNotify([&] { longEvents.Notify(); });
    shortStream->SetVolume(-600);

    // Both play at once; the short one ends and says so.
    ASSERT_TRUE(longStream->Run());
    ASSERT_TRUE(shortStream->Run());
    ASSERT_TRUE(shortEvents.WaitFor(1, std::chrono::seconds(5)));
    int code = 0;
    // Asked right after the notification, so the event must be ready to fetch by the time the
    // callback runs. It is handed out once; the second call finds nothing.
    ASSERT_TRUE(shortStream->GetEvent(&code));
    EXPECT_EQ(code, platform::EC_COMPLETE);
    EXPECT_FALSE(shortStream->GetEvent(&code));

    // Rewound, it plays and ends again.
    ASSERT_TRUE(shortStream->Rewind());
    ASSERT_TRUE(shortStream->Run());
    // 2 is the total over both runs, not two more ends.
    ASSERT_TRUE(shortEvents.WaitFor(2, std::chrono::seconds(5)));

    // Stopping the long one reports nothing.
    longStream->Stop();
    // Proving silence costs the full 200 ms. By now the long stream has normally played far less
    // than its 3 seconds, so it is cut off before its own end.
    EXPECT_FALSE(longEvents.WaitFor(1, std::chrono::milliseconds(200)));
    EXPECT_FALSE(longStream->GetEvent(&code));
}

// The unit is a hundredth of a decibel, so the gain is 10^(v / 2000): -2000 is -20 dB and gives
// 0.1. Values above 0 are held at full gain. At -10000 the formula would still give 0.00001, but
// from there down the result has to be exactly 0.
TEST(AudioVolume, CentibelsMapToGain)
{
    EXPECT_DOUBLE_EQ(platform::CentibelsToGain(0), 1.0);
    EXPECT_DOUBLE_EQ(platform::CentibelsToGain(500), 1.0);
    EXPECT_NEAR(platform::CentibelsToGain(-2000), 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(platform::CentibelsToGain(-10000), 0.0);
    EXPECT_DOUBLE_EQ(platform::CentibelsToGain(-20000), 0.0);
}

} // namespace
