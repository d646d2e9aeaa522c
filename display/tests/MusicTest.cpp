/*
 * Runs CSoundSystem and its music players against fake streams, with a clock that moves only when
 * a test calls Tick. The end of a stream puts a message into posted, and nothing handles it until
 * the test calls DeliverPosted or OnMusicEvent, so a test can look at the state in between. Wave
 * sounds go to a recorder and debug text is gathered in log. Much of the checking is about tracks
 * and messages that outlive their player.
 */
#include "display/SoundSystem.h"

#include "display/tests/FakeAudio.h"
#include "platform/Audio.h"
#include "platform/Messages.h"
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using platform::UM_MUSIC_EVENT;
using platform::WM_TIMER;

struct Posted {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sound.SetBackend(&backend);
        sound.SetClock([this] { return now; });
        // Only queues the message, so that nothing is handled inside the stream's own notify call.
        sound.SetPoster([this](uint32_t m, uintptr_t w, intptr_t l) {
            posted.push_back({m, w, l});
            return true;
        });
        sound.SetWavePlayer([this](const char *file, unsigned flags) {
            waves.push_back(file);
            lastFlags = flags;
            return std::string(file).find("missing") == std::string::npos;
        });
        // The sink writes into this fixture's log, so TearDown must put the old one back before
        // the fixture is destroyed.
        oldSink = platform::SetDebugSink([this](std::string_view text) { log += text; });
    }
    void TearDown() override { platform::SetDebugSink(oldSink); }

    MusicTrack Track(const char *file, int volume = -100, int loop = 0)
    {
        MusicTrack t;
        t.file = file;
        t.volume = volume;
        t.loop = loop;
        return t;
    }
    // Delivers the completion messages the streams posted, as the window
    // thread would.
    void DeliverPosted()
    {
        // Swapped out first: a message posted while these are handled waits for the next delivery
        // and cannot disturb the loop.
        std::vector<Posted> pending;
        pending.swap(posted);
        for (const Posted &p : pending) {
            sound.OnMusicEvent(p.message, p.wParam, p.lParam);
        }
    }
    void Tick(uint32_t step)
    {
        now += step;
        sound.OnFrameTick(WM_TIMER, now, 0);
    }

    // Declared before sound and so destroyed after it, since sound was given its address.
    FakeAudioBackend backend;
    CSoundSystem sound;
    uint32_t now = 50000;
    std::vector<Posted> posted;
    std::vector<std::string> waves;
    unsigned lastFlags = 0;
    std::string log;
    platform::DebugSink oldSink;
};

TEST_F(MusicTest, FadeCycleFollowsWholeSeconds)
{
    MusicTrack track = Track("res\\Music\\menu.ogg", -100, 1);
    track.hold = 2;
    track.fadeDown = 3;
    track.quiet = 2;
    track.fadeUp = 3;
    ASSERT_NE(sound.CreateMP3(&track), nullptr);
    FakeStream *stream = backend.Last();
    EXPECT_EQ(stream->Volume(), -101); // one below the volume at the start of a cycle

    // Sample the volume at the end of every whole second, ticking every
    // 100 ms; the first tick only starts the timing.
    Tick(100);
    std::vector<int> perSecond;
    for (int second = 0; second < 19; ++second) {
        for (int i = 0; i < 10; ++i) {
            Tick(100);
        }
        perSecond.push_back(stream->Volume());
    }
    // Hold for 3 seconds, fade down by 300 a second to -1000, quiet, fade up
    // by 300 a second back to -100, and round again. (The tick that ends a
    // phase applies nothing and starts the next one's count.)
    std::vector<int> expected = {-100,  -100, -100, -100, -400, -700, -1000, -1000, -1000, -1000,
                                 -1000, -700, -400, -100, -100, -100, -100,  -100,  -400};
    // The step is (1000 - 100) / 3 = 300. The first -400 is at index 4 and the next at index 18,
    // so a whole round takes 14 seconds.
    EXPECT_EQ(perSecond, expected);
    // Looks at all volumes set and not just the samples, so an overshoot between two seconds shows
    // up too.
    EXPECT_EQ(*std::min_element(stream->volumes.begin(), stream->volumes.end()), -1000);
}

TEST_F(MusicTest, LongGapOnlyRestartsTheTiming)
{
    MusicTrack track = Track("a.ogg", -100);
    track.hold = 0;
    track.fadeDown = 3;
    ASSERT_NE(sound.CreateMP3(&track), nullptr);
    FakeStream *stream = backend.Last();
    Tick(100);
    Tick(100);
    // The timing is running by now, so a new entry in volumes after the long tick would mean that
    // it was treated as playing time.
    size_t before = stream->volumes.size();
    Tick(5000); // a stall: not counted
    EXPECT_EQ(stream->volumes.size(), before);
    Tick(100);
    EXPECT_EQ(stream->Volume(), -100);
}

TEST_F(MusicTest, FadesOfNoLengthAreSkipped)
{
    MusicTrack track = Track("a.ogg", -100);
    track.hold = 0;
    track.fadeDown = 0;
    track.quiet = 1;
    track.fadeUp = 0;
    ASSERT_NE(sound.CreateMP3(&track), nullptr);
    FakeStream *stream = backend.Last();
    std::vector<int> seen;
    Tick(100);
    // 6 seconds of ticks let both levels appear. A fade of 0 seconds has no step per second (900 /
    // 0), so the cycle must jump from one level to the other.
    for (int i = 0; i < 60; ++i) {
        Tick(100);
        seen.push_back(stream->Volume());
    }
    // Only the two levels, never a value computed by a division by zero.
    for (int v : seen) {
        EXPECT_TRUE(v == -100 || v == -1000) << v;
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), -1000), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), -100), seen.end());
}

TEST_F(MusicTest, VolumeIsClamped)
{
    struct Case {
        int volume;
        int played;
    };
    // The valid range is -10000 to 0, both ends included. A track volume outside it is replaced by
    // -100 and not moved to the nearer end, so 5 and -10001 play alike.
    for (Case c : {Case{5, -100}, Case{-10001, -100}, Case{0, 0}, Case{-10000, -10000}, Case{-2500, -2500}}) {
        MusicTrack track = Track("a.ogg", c.volume);
        ASSERT_NE(sound.CreateMP3(&track), nullptr);
        EXPECT_EQ(backend.Last()->Volume(), c.played) << c.volume;
        sound.DeleteMP3(&track);
    }
    // Later changes are clamped on their way to the stream.
    MusicTrack track = Track("a.ogg");
    ASSERT_NE(sound.CreateMP3(&track), nullptr);
    // Here the nearer end is used instead: 300 becomes 0 and -20000 becomes -10000.
    track.player->SetVolume(300);
    EXPECT_EQ(backend.Last()->Volume(), 0);
    track.player->SetVolume(-20000);
    EXPECT_EQ(backend.Last()->Volume(), -10000);
}

TEST_F(MusicTest, LoopingTrackRestartsAndKeepsItsPlayer)
{
    MusicTrack track = Track("a.ogg", -100, 1);
    CPlayMP3 *player = sound.CreateMP3(&track);
    ASSERT_NE(player, nullptr);
    FakeStream *stream = backend.Last();
    int rewinds = stream->rewinds;
    stream->Finish();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, UM_MUSIC_EVENT);
    EXPECT_EQ(posted[0].lParam, reinterpret_cast<intptr_t>(player));
    // Finish left the stream stopped; handling the message rewinds and runs the same stream,
    // without a new player.
    DeliverPosted();
    EXPECT_EQ(stream->rewinds, rewinds + 1);
    EXPECT_TRUE(stream->running);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(track.player, player);
    EXPECT_EQ(sound.PlayerCount(), 1u);
}

TEST_F(MusicTest, FinishedPlayerIsDeletedAndNeverUsedAgain)
{
    MusicTrack track = Track("a.ogg");
    CPlayMP3 *player = sound.CreateMP3(&track);
    ASSERT_NE(player, nullptr);
    FakeStream *stream = backend.Last();
    // The end stops the player; the next message for it deletes it.
    stream->Finish();
    // Copied because DeliverPosted empties posted, and the same message is sent twice more below.
    Posted end = posted.back();
    DeliverPosted();
    // The first message only stops the player, so player may still be used here. The stream is
    // already destroyed and its pointer must not be followed any more.
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(sound.PlayerCount(), 1u);
    EXPECT_FALSE(backend.IsAlive(0)); // the stream went with the stop
    sound.OnMusicEvent(end.message, end.wParam, end.lParam);
    EXPECT_EQ(sound.PlayerCount(), 0u);
    // A message for a player that is gone does nothing.
    sound.OnMusicEvent(end.message, end.wParam, end.lParam);

    // A new player, possibly at the same address, is not the old track's.
    MusicTrack other = Track("b.ogg");
    ASSERT_NE(sound.CreateMP3(&other), nullptr);
    EXPECT_FALSE(sound.IsTrackPlaying(&track));
    // The pointer is cleared by now, so the track counts as having no player and both calls below
    // return 0.
    EXPECT_EQ(track.player, nullptr);
    EXPECT_EQ(sound.UpdateMP3(&track), 0);
    EXPECT_EQ(sound.DeleteMP3(&track), 0);
    EXPECT_EQ(sound.PlayerCount(), 1u);
    EXPECT_TRUE(sound.IsTrackPlaying(&other));
}

TEST_F(MusicTest, StaleTrackPointerIsNotFollowed)
{
    MusicTrack track = Track("a.ogg");
    ASSERT_NE(sound.CreateMP3(&track), nullptr);
    // The copy keeps the old address when DeleteMP3 clears the pointer in track. The player of
    // fresh may get that same address, so a match by address alone could delete the wrong one.
    MusicTrack copy = track; // a screen keeps a stale copy
    EXPECT_EQ(sound.DeleteMP3(&track), 1);
    EXPECT_EQ(sound.PlayerCount(), 0u);
    EXPECT_EQ(track.player, nullptr);
    MusicTrack fresh = Track("b.ogg");
    ASSERT_NE(sound.CreateMP3(&fresh), nullptr);
    EXPECT_EQ(sound.DeleteMP3(&copy), 1); // it had a player: reported, but
    EXPECT_EQ(sound.PlayerCount(), 1u);   // the new player is left alone
    EXPECT_TRUE(sound.IsTrackPlaying(&fresh));
}

TEST_F(MusicTest, MusicOffStartsNothing)
{
    sound.SetMusicOn(0);
    MusicTrack track = Track("a.ogg");
    // An address with no object behind it: with music off, CreateMP3 and UpdateMP3 must return
    // without following the pointer.
    CPlayMP3 *marker = reinterpret_cast<CPlayMP3 *>(0x1234);
    track.player = marker;
    EXPECT_EQ(sound.CreateMP3(&track), nullptr);
    EXPECT_EQ(track.player, marker); // left as it was
    EXPECT_TRUE(backend.streams.empty());
    EXPECT_EQ(sound.UpdateMP3(&track), 0);
}

TEST_F(MusicTest, FailuresGiveNoPlayer)
{
    MusicTrack empty = Track("");
    EXPECT_EQ(sound.CreateMP3(&empty), nullptr);
    EXPECT_NE(log.find("Failed to Create MP3Sound."), std::string::npos);
    // Emptied so that the last check sees only the text of the second failure.
    log.clear();
    MusicTrack missing = Track("missing.ogg");
    EXPECT_EQ(sound.CreateMP3(&missing), nullptr);
    EXPECT_EQ(missing.player, nullptr);
    EXPECT_EQ(sound.PlayerCount(), 0u);
    EXPECT_TRUE(log.empty()); // an unplayable file is not logged
}

TEST_F(MusicTest, DeactivationPausesEveryPlayer)
{
    MusicTrack a = Track("a.ogg"), b = Track("b.ogg", -300, 1);
    ASSERT_NE(sound.CreateMP3(&a), nullptr);
    ASSERT_NE(sound.CreateMP3(&b), nullptr);
    FakeStream *sa = backend.streams[0], *sb = backend.streams[1];
    // 1 pauses and 0 resumes. The call acts on a change of state, so the repeated 1 does not reach
    // the first stream again.
    sound.PauseMusic(1);
    EXPECT_FALSE(sa->running);
    EXPECT_FALSE(sb->running);
    sound.PauseMusic(1); // the same state again changes nothing
    EXPECT_EQ(sa->pauses, 1);
    sound.PauseMusic(0);
    EXPECT_TRUE(sa->running);
    EXPECT_TRUE(sb->running);
}

TEST_F(MusicTest, UpdateAppliesTheTrack)
{
    MusicTrack track = Track("a.ogg", -100);
    CPlayMP3 *player = sound.CreateMP3(&track);
    ASSERT_NE(player, nullptr);
    track.volume = -700;
    track.loop = 1;
    track.fadeDown = 2;
    // No tick follows, so the new volume has to reach the stream within this call.
    EXPECT_EQ(sound.UpdateMP3(&track), 1);
    EXPECT_EQ(player->GetVolume(), -700);
    EXPECT_TRUE(player->IsLooping());
    EXPECT_EQ(player->GetFadePhase(), CPlayMP3::kHold);
    EXPECT_EQ(backend.Last()->Volume(), -700);
}

TEST_F(MusicTest, StopNeverWaitsAndHubDeletesAll)
{
    MusicTrack a = Track("a.ogg"), b = Track("b.ogg");
    ASSERT_NE(sound.CreateMP3(&a), nullptr);
    ASSERT_NE(sound.CreateMP3(&b), nullptr);
    // A fake stream ends only through Finish, which is not called here, so a deletion that waited
    // for the end of the music would hang.
    sound.DeleteAllPlayers();
    EXPECT_EQ(sound.PlayerCount(), 0u);
    EXPECT_FALSE(backend.IsAlive(0));
    EXPECT_FALSE(backend.IsAlive(1));
    EXPECT_FALSE(sound.IsTrackPlaying(&a));
}

TEST_F(MusicTest, WaveSoundsAndTheirErrors)
{
    // Folder and value are joined with a backslash, and the flags reach the wave player unchanged.
    sound.PlaySoundValue("HMove", "Sounds\\move_player.wav", "res", 0x22003);
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0], "res\\Sounds\\move_player.wav");
    EXPECT_EQ(lastFlags, 0x22003u);
    EXPECT_TRUE(log.empty());

    sound.PlaySoundValue("Nope", "", "res", 0x22003);
    EXPECT_NE(log.find("Data not found in ini file"), std::string::npos);
    EXPECT_NE(log.find("Key = Nope"), std::string::npos);
    log.clear();
    sound.PlayWav("res\\missing.wav", 1);
    EXPECT_NE(log.find("FileName = res\\missing.wav"), std::string::npos);
    log.clear();
    sound.PlayWav(nullptr, 1);
    EXPECT_NE(log.find("null filename"), std::string::npos);

    // With sound off no wave is played and no error is written: even the null name, logged a
    // moment ago, goes unreported.
    sound.SetSoundOn(0);
    waves.clear();
    log.clear();
    sound.PlaySoundValue("HMove", "x.wav", "res", 1);
    sound.PlayWav(nullptr, 1);
    EXPECT_TRUE(waves.empty());
    EXPECT_TRUE(log.empty());
}

} // namespace
