// The hub's sound and music facet: INI sound names, and the music players
// driven through the hub's event entry (frame ticks, music messages,
// activation).

#include "display/Display.h"

#include "display/tests/FakeAudio.h"
#include "platform/Audio.h"
#include "platform/Messages.h"
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DisplaySoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hub.Sound().SetBackend(&backend);
        hub.Sound().SetClock([this] { return now; });
        hub.Sound().SetPoster([this](uint32_t m, uintptr_t w, intptr_t l) {
            posted.push_back({static_cast<int>(m), static_cast<intptr_t>(w), l});
            return true;
        });
        hub.Sound().SetWavePlayer([this](const char *file, unsigned flags) {
            waves.push_back(file);
            lastFlags = flags;
            return true;
        });
        oldSink = platform::SetDebugSink([this](std::string_view text) { log += text; });
        hub.AppIni()->LoadText(nullptr, "[Sounds]\nHMove=Sounds\\move_player.wav\nEmpty=\n", "VornalChess.ini", "res",
                               1);
    }
    void TearDown() override { platform::SetDebugSink(oldSink); }

    void Send(int message, intptr_t wParam, intptr_t lParam)
    {
        PaneEvent event{message, wParam, lParam};
        hub.ReceiveEvent(&event);
    }
    void DeliverPosted()
    {
        std::vector<PaneEvent> pending;
        pending.swap(posted);
        for (PaneEvent &event : pending) {
            hub.ReceiveEvent(&event);
        }
    }

    FakeAudioBackend backend;
    CDisplay hub;
    uint32_t now = 7000;
    std::vector<PaneEvent> posted;
    std::vector<std::string> waves;
    unsigned lastFlags = 0;
    std::string log;
    platform::DebugSink oldSink;
};

TEST_F(DisplaySoundTest, SoundsByIniName)
{
    const unsigned flags =
        platform::SND_FILENAME | platform::SND_NOWAIT | platform::SND_NODEFAULT | platform::SND_ASYNC;
    EXPECT_EQ(flags, 0x22003u);
    hub.PlaySound("hmove", flags); // keys compare without regard to case
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_NE(waves[0].find("Sounds\\move_player.wav"), std::string::npos);
    EXPECT_EQ(lastFlags, flags);

    for (const char *key : {"Empty", "Unknown"}) {
        log.clear();
        hub.PlaySound(key, flags);
        EXPECT_NE(log.find("Failed to play sound. Data not found in ini file"), std::string::npos) << key;
        EXPECT_NE(log.find(std::string("Key = ") + key), std::string::npos);
    }
    hub.SetSoundOn(0);
    hub.PlaySound("HMove", flags);
    EXPECT_EQ(waves.size(), 1u);
}

TEST_F(DisplaySoundTest, MusicThroughTheEventEntry)
{
    MusicTrack loop;
    loop.file = "res\\Music\\menu.ogg";
    loop.loop = 1;
    loop.fadeDown = 2;
    MusicTrack once;
    once.file = "res\\Music\\win.ogg";
    ASSERT_NE(hub.CreateMP3(&loop), nullptr);
    ASSERT_NE(hub.CreateMP3(&once), nullptr);
    FakeStream *loopStream = backend.streams[0];
    FakeStream *onceStream = backend.streams[1];

    // Frame ticks reach the players (the hub is not initialised, so it
    // draws nothing).
    for (int i = 0; i < 40; ++i) {
        now += 100;
        Send(platform::WM_TIMER, now, 0);
    }
    EXPECT_LT(loopStream->Volume(), -100); // fading down by now

    // Deactivation pauses both; activation runs them again.
    Send(platform::UM_APP_ACTIVATE, 0, 0);
    EXPECT_FALSE(loopStream->running);
    EXPECT_FALSE(onceStream->running);
    Send(platform::UM_APP_ACTIVATE, 1, 0);
    EXPECT_TRUE(loopStream->running);
    EXPECT_TRUE(onceStream->running);

    // Both end: the looping one starts again, the other stops and goes at
    // the next message for it.
    loopStream->Finish();
    onceStream->Finish();
    std::vector<PaneEvent> ends = posted;
    DeliverPosted();
    EXPECT_TRUE(loopStream->running);
    EXPECT_TRUE(hub.IsMusicPlaying(&loop));
    EXPECT_FALSE(hub.IsMusicPlaying(&once));
    for (PaneEvent &event : ends) {
        hub.ReceiveEvent(&event);
    }
    EXPECT_EQ(hub.Sound().PlayerCount(), 1u);
    // The track still names the player the hub deleted: DeleteMP3 clears
    // it without touching anything else.
    EXPECT_EQ(hub.DeleteMP3(&once), 1);
    EXPECT_EQ(once.player, nullptr);
    EXPECT_EQ(hub.Sound().PlayerCount(), 1u);
    EXPECT_EQ(hub.DeleteMP3(&once), 0);
    EXPECT_EQ(hub.DeleteMP3(&loop), 1);
    EXPECT_EQ(hub.Sound().PlayerCount(), 0u);

    hub.SetMusicOn(0);
    EXPECT_EQ(hub.CreateMP3(&loop), nullptr);
}

} // namespace
