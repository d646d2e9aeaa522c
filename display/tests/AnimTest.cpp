/*
 * Loads anims from small INI fixtures, steps them on a clock that moves only when a test adds to
 * `now`, and reads what came out: frame positions, recorded draw calls, played sound names and
 * debug text. Update turns elapsed time into frame steps, Draw shows the current frame and starts
 * the sound, and IsFinished reads the clock itself. A test therefore advances `now` first, then
 * calls Update, then looks. The list tests put several anims behind one object and check how their
 * answers are combined.
 */
#include "display/Anim.h"
#include "display/AnimList.h"

#include "app/IniFile.h"
#include "display/DX8Resources.h"
#include "display/ElementFactory.h"
#include "display/PictureDX8.h"
#include "platform/DrawBackend.h"
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Anims over the real picture factory on a recording backend, with an INI
// cache, a clock and a sound player of the test's own.
class AnimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(resources.Attach(&backend, 1024, 768), 0);
        // The service callbacks capture the fixture, so anims built on `services` must not outlive
        // it.
        services.loadIni = [this](const char *name, const char *folder) { return LoadIni(name, folder); };
        services.createPictureFromFile = [this](CPictureDX8 **out, DisplayPoint pos, const char *file,
                                                const DisplayRect &rect) {
            return factory.CreatePictureFromFile(out, pos, file, rect, 0, 0, 3);
        };
        services.playWav = [this](const char *file, unsigned) { sounds.push_back(file); };
        services.now = [this] { return now; };
        // The sink is shared by the whole process. The previous one is kept so that TearDown can
        // put it back; otherwise later output would be appended to a destroyed `log`.
        oldSink = platform::SetDebugSink([this](std::string_view text) { log += text; });
    }
    void TearDown() override { platform::SetDebugSink(oldSink); }

    // Returns a pointer owned by `cache`, or null if the file does not load. A failure is not
    // remembered, so the next call tries the disk again.
    CIniFile *LoadIni(const char *name, const char *folder)
    {
        std::string key = std::string(folder) + "|" + name;
        auto found = cache.find(key);
        if (found != cache.end()) {
            return found->second.get();
        }
        auto ini = std::make_unique<CIniFile>();
        if (!ini->Load(nullptr, name, folder, 1)) {
            return nullptr;
        }
        // Counts real loads only, since a cache hit has returned above. The count goes by name
        // alone, so equal names in two folders add up.
        ++loads[name];
        // The map holds the object through a unique_ptr, so the returned pointer stays valid while
        // further files are added.
        return (cache[key] = std::move(ini)).get();
    }
    CIniFile *Fixture(const char *name) { return LoadIni(name, kFolder); }

    static constexpr const char *kFolder = VC_SOURCE_DIR "/display/tests/data/anim";
    platform::RecordingBackend backend;
    CDX8Resources resources;
    // Takes a reference to `resources`, which must stay declared above it. The lambda uses
    // `cache`, declared below, so it may run only once the fixture is complete.
    CElementFactory factory{resources, nullptr, [this](const char *n, const char *f) { return LoadIni(n, f); }};
    std::map<std::string, std::unique_ptr<CIniFile>> cache;
    std::map<std::string, int> loads;
    AnimServices services;
    std::vector<std::string> sounds;
    uint32_t now = 10000;
    std::string log;
    platform::DebugSink oldSink;
};

TEST_F(AnimTest, LoadsFramesPlacedFromTheAnimPosition)
{
    CAnim anim(services, {100, 50});
    ASSERT_EQ(anim.Load(Fixture("loop.ini"), 0), 1);
    EXPECT_EQ(anim.GetKind(), kElementAnim);
    EXPECT_EQ(anim.GetFrameCount(), 4);
    EXPECT_TRUE(anim.Loops());
    // 100 ms a frame is a rate of 10 frames a second (1000 / 10).
    EXPECT_EQ(anim.Timeline().FrameTime(), 100u);
    EXPECT_EQ(loads["strip.ini"], 1); // one sheet for every frame
    const auto &frames = anim.Frames();
    ASSERT_EQ(frames.size(), 4u);
    for (CPictureDX8 *frame : frames) {
        // The frame's own offset (1, 2) is added to the anim's position (100, 50).
        EXPECT_EQ(frame->GetX(), 101);
        EXPECT_EQ(frame->GetY(), 52);
    }
    EXPECT_EQ(anim.GetFrameWidth(), 8);
    EXPECT_EQ(anim.GetFrameHeight(), 10);
    anim.SetFrame(3);
    // The size is that of one frame, not of the whole anim: 8 x 10 for the first and 6 x 4 for
    // frame 3. It is taken again here after the frame change.
    anim.CacheFrameSize();
    EXPECT_EQ(anim.GetFrameWidth(), 6);
    EXPECT_EQ(anim.GetFrameHeight(), 4);

    // Moving keeps the frame offset: x is 200 + 1 = 201, and MoveBy then gives 201 - 1 = 200 and
    // 60 + 2 - 2 = 60. Frames that are not showing move too.
    anim.SetPos(200, 60);
    EXPECT_EQ(frames[0]->GetX(), 201);
    anim.MoveBy(-1, -2);
    EXPECT_EQ(frames[3]->GetX(), 200);
    EXPECT_EQ(frames[3]->GetY(), 60);
    anim.SetAlpha(128);
    EXPECT_EQ(frames[2]->GetAlpha(), 128);
}

TEST_F(AnimTest, SoundPlaysOncePerPass)
{
    CAnim anim(services, {0, 0});
    ASSERT_EQ(anim.Load(Fixture("loop.ini"), 0), 1);
    ASSERT_TRUE(anim.HasSound());
    // The pause is the lower idle bound plus a random part, so a random value of 0 pins it to the
    // lower bound.
    anim.Timeline().SetRandom([] { return 0; }); // 200 ms pause
    // The sound starts with the first Draw of a pass; the second Draw finds it already played.
    anim.Draw(nullptr);
    anim.Draw(nullptr);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NE(sounds[0].find("chime.wav"), std::string::npos);
    // Three steps of one frame time reach frame 3, the last one, still within the first pass.
    for (int i = 0; i < 3; ++i) {
        now += 100;
        anim.Update();
        anim.Draw(nullptr);
    }
    EXPECT_EQ(anim.GetFrame(), 3);
    EXPECT_EQ(sounds.size(), 1u);
    now += 100; // past the end: first frame, a pause, and the sound again
    anim.Update();
    EXPECT_EQ(anim.GetFrame(), 0);
    EXPECT_EQ(anim.Timeline().IdleLeft(), 200);
    EXPECT_TRUE(anim.HasPassedOnce());
    // The wrap has cleared the played mark, so this Draw sounds again although the 200 ms pause is
    // still running.
    anim.Draw(nullptr);
    EXPECT_EQ(sounds.size(), 2u);

    // Silent anims and "nosound" anywhere in the value play nothing.
    CAnim silent(services, {0, 0});
    // The second argument of 1 silences the anim: the same file loaded with 0 has a sound.
    ASSERT_EQ(silent.Load(Fixture("loop.ini"), 1), 1);
    CAnim nosound(services, {0, 0});
    ASSERT_EQ(nosound.Load(Fixture("once.ini"), 0), 1);
    EXPECT_FALSE(silent.HasSound());
    EXPECT_FALSE(nosound.HasSound());
    silent.Draw(nullptr);
    nosound.Draw(nullptr);
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(AnimTest, OnceAnimFinishesOnItsLastFrame)
{
    CAnim anim(services, {0, 0});
    ASSERT_EQ(anim.Load(Fixture("once.ini"), 0), 1);
    EXPECT_FALSE(anim.Loops());
    EXPECT_EQ(anim.GetFrameCount(), 3);
    now += 250;
    anim.Update();
    EXPECT_EQ(anim.GetFrame(), 2);
    EXPECT_EQ(anim.IsFinished(), 0);
    // No Update is needed here. The last frame's time runs from the Update that reached it, and
    // the anim is finished once more than one frame time has gone by.
    now += 101;
    EXPECT_EQ(anim.IsFinished(), 1);
    // A finished anim keeps drawing its last frame.
    size_t before = backend.calls.size();
    anim.Draw(nullptr);
    EXPECT_GT(backend.calls.size(), before);
}

TEST_F(AnimTest, AlignPointSitsOnThePosition)
{
    // The frame's corner is the position less its align point: (37, 25) for the first frame and
    // (38, 23) for the second.
    CAnim anim(services, {40, 30});
    ASSERT_EQ(anim.Load(Fixture("align.ini"), 0), 1);
    const auto &frames = anim.Frames();
    ASSERT_EQ(frames.size(), 2u);
    // green: the marker pixel at (3, 5); blue: off=2,7.
    EXPECT_EQ(frames[0]->GetX(), 40 - 3);
    EXPECT_EQ(frames[0]->GetY(), 30 - 5);
    EXPECT_EQ(frames[1]->GetX(), 40 - 2);
    EXPECT_EQ(frames[1]->GetY(), 30 - 7);
}

// The screen pixels a recording's textured quads cover, with the texel
// each shows (nearest sampling; transparent texels leave the pixel alone).
std::map<std::pair<int, int>, uint32_t> Painted(const platform::RecordingBackend &backend)
{
    std::map<std::pair<int, int>, uint32_t> pixels;
    for (const auto &call : backend.calls) {
        // Only textured calls with four vertices count as quads. Texture number 0 means none, so
        // numbers start at 1 and the index below is one less.
        if (call.vertices.size() != 4 || !call.texture)
            continue;
        const auto &texture = backend.textures[call.texture - 1];
        const auto &first = call.vertices.front(), &last = call.vertices.back();
        // Vertices lie half a pixel up and left of the pixels they cover, so an x of 39.5 stands
        // for pixel 40. The first and last vertex are taken as opposite corners.
        const int x0 = int(std::lround(first.x + 0.5f)), y0 = int(std::lround(first.y + 0.5f));
        const int w = int(std::lround(last.x - first.x)), h = int(std::lround(last.y - first.y));
        // Texture coordinates are fractions of the texture size: u = 0.25 on a width of 64 is
        // texel 16. The loops below then step one texel per pixel, so the result holds only for
        // quads drawn unscaled.
        const int u0 = int(std::lround(first.u * float(texture.width)));
        const int v0 = int(std::lround(first.v * float(texture.height)));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t texel = texture.pixels[size_t((v0 + y) * texture.width + u0 + x)];
                // The top byte is alpha. Where quads overlap, the later call wins.
                if (texel >> 24)
                    pixels[{x0 + x, y0 + y}] = texel;
            }
    }
    return pixels;
}

TEST_F(AnimTest, AFrameCutToWhatItShowsDrawsWhereTheWholeFrameDid)
{
    CAnim anim(services, {40, 30});
    ASSERT_EQ(anim.Load(Fixture("cropped.ini"), 0), 1);
    ASSERT_EQ(anim.GetFrameCount(), 2);
    // The moves add up: the first round draws at (40, 30), the second at (15, 47).
    for (DisplayPoint move : {DisplayPoint{0, 0}, DisplayPoint{-25, 17}}) {
        anim.MoveBy(move.x, move.y);
        // Without clearing, the pixels of the earlier draw would be counted with this one.
        backend.Clear();
        anim.SetFrame(0);
        anim.Draw(nullptr);
        const auto whole = Painted(backend);
        backend.Clear();
        anim.SetFrame(1);
        anim.Draw(nullptr);
        const auto cut = Painted(backend);
        // The fixed count keeps two empty recordings from passing as equal.
        ASSERT_EQ(whole.size(), 12u) << "the figure's 4 x 3 pixels";
        // The map is sorted by x and then y, so its first key is the top pixel of the leftmost
        // column. At position (40, 30) the whole frame's corner is (38, 22) and that pixel is (43,
        // 26), which is (5, 4) within the frame.
        EXPECT_EQ(cut, whole);
        // The foot (2, 8 of the whole frame) stands on the anim's position.
        EXPECT_EQ(whole.begin()->first, std::make_pair(anim.GetX() + 3, anim.GetY() - 4));
    }
}

TEST_F(AnimTest, BrokenFramesFailTheLoad)
{
    CAnim broken(services, {0, 0});
    EXPECT_EQ(broken.Load(Fixture("broken.ini"), 0), 0);
    EXPECT_EQ(broken.Frames().size(), 1u); // the frame before the failure stays
    broken.Draw(nullptr);                  // and nothing breaks
    broken.Update();
    CAnim noImage(services, {0, 0});
    EXPECT_EQ(noImage.Load(Fixture("noimage.ini"), 0), 0);
    CAnim unloaded(services, {0, 0});
    now += 5000;
    unloaded.Update(); // no frames, no frame time: no division
    unloaded.Draw(nullptr);
    EXPECT_EQ(unloaded.GetFrameWidth(), 0);
}

TEST_F(AnimTest, ListLoadsSectionsAndReportsFailures)
{
    CIniFile *screen = Fixture("screen.ini");
    CAnimList list;
    // Added to the section's own position: 100 + 5 and 50 + 6. A null offset adds nothing.
    const int offset[2] = {5, 6};
    EXPECT_EQ(list.LoadAnim(services, screen, "Spinner", offset), 1);
    EXPECT_EQ(list.LoadAnim(services, screen, "Once", nullptr), 1);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.At(0)->GetX(), 105);
    EXPECT_EQ(list.At(0)->GetY(), 56);
    EXPECT_FALSE(list.At(0)->HasSound()); // anims of a list are silent

    // A null name, an empty name and the "NoFile" section fail without a message, as the empty log
    // below shows; the later failures do report.
    EXPECT_EQ(list.LoadAnim(services, screen, nullptr, nullptr), 0);
    EXPECT_EQ(list.LoadAnim(services, screen, "", nullptr), 0);
    EXPECT_EQ(list.LoadAnim(services, screen, "NoFile", nullptr), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list.LoadAnim(services, screen, "Empty", nullptr), 0);
    EXPECT_NE(log.find("failed to find anim path"), std::string::npos);
    // Cleared between cases so that a search cannot match an earlier message.
    log.clear();
    EXPECT_EQ(list.LoadAnim(services, screen, "Missing", nullptr), 0);
    EXPECT_NE(log.find("CAnimList: failed to load ini file"), std::string::npos);
    EXPECT_NE(log.find("nowhere.ini"), std::string::npos);
    log.clear();
    EXPECT_EQ(list.LoadAnim(services, screen, "Broken", nullptr), 0);
    EXPECT_NE(log.find("CAnimList: failed to create anim Broken in this file:"), std::string::npos);
    EXPECT_NE(log.find("broken.ini(1) : error: <== File with error."), std::string::npos);
    // The bracketed number is part of the match, so edits that shift lines in screen.ini may
    // change it.
    EXPECT_NE(log.find("screen.ini(13) : error: <== Specified in this file."), std::string::npos);
    // Failed loads add no anim to the list.
    EXPECT_EQ(list.Count(), 2u);
}

TEST_F(AnimTest, ListFinishedRules)
{
    CIniFile *screen = Fixture("screen.ini");
    CAnimList empty;
    // An empty list counts as looping and as played once, but not as finished: that needs at least
    // one anim that does not loop.
    EXPECT_EQ(empty.AreAllFinished(), 0);
    EXPECT_EQ(empty.AreAllLooping(), 1);
    EXPECT_EQ(empty.HaveAllPlayedOnce(), 1);

    CAnimList looping;
    ASSERT_EQ(looping.LoadAnim(services, screen, "Spinner", nullptr), 1);
    EXPECT_EQ(looping.AreAllLooping(), 1);
    EXPECT_EQ(looping.AreAllFinished(), 0); // looping anims are ignored: none left
    EXPECT_EQ(looping.HaveAllPlayedOnce(), 0);

    CAnimList mixed;
    ASSERT_EQ(mixed.LoadAnim(services, screen, "Spinner", nullptr), 1);
    ASSERT_EQ(mixed.LoadAnim(services, screen, "Once", nullptr), 1);
    mixed.At(0)->Timeline().SetRandom([] { return 0; });
    EXPECT_EQ(mixed.AreAllLooping(), 0);
    EXPECT_EQ(mixed.AreAllFinished(), 0);
    now += 400; // the spinner wraps (and pauses), the once anim reaches its end
    mixed.Update();
    // Gives the once anim more than a frame time on its last frame. The spinner, being a looping
    // anim, does not hold up AreAllFinished.
    now += 101;
    EXPECT_EQ(mixed.AreAllFinished(), 1);
    EXPECT_EQ(mixed.HaveAllPlayedOnce(), 1);

    // Restart also clears the pass marks and starts the frame times anew, so both answers below
    // drop back to 0.
    mixed.Restart();
    EXPECT_EQ(mixed.At(0)->GetFrame(), 0);
    EXPECT_EQ(mixed.At(1)->GetFrame(), 0);
    EXPECT_EQ(mixed.HaveAllPlayedOnce(), 0);
    EXPECT_EQ(mixed.AreAllFinished(), 0);
    mixed.MoveBy(3, 4);
    // The section places this anim at x = 10, and the move adds 3.
    EXPECT_EQ(mixed.At(1)->GetX(), 13);
    EXPECT_EQ(mixed.At(1)->Frames()[0]->GetY(), 24);
}

// Every anim INI we ship loads completely.
TEST_F(AnimTest, ShippedAnimsLoad)
{
    namespace fs = std::filesystem;
    const fs::path res = fs::path(VC_SOURCE_DIR) / "res";
    int anims = 0;
    for (const auto &entry : fs::recursive_directory_iterator(res)) {
        if (entry.path().extension() != ".ini") {
            continue;
        }
        std::string name = fs::relative(entry.path(), res).string();
        // INI names use backslashes, while the folder walk yields slashes.
        std::replace(name.begin(), name.end(), '/', '\\');
        CIniFile *ini = LoadIni(name.c_str(), res.c_str());
        // An INI counts as an anim only if its [Description] has a frameCount; others are passed
        // over.
        if (!ini || !ini->GetValue("Description", "frameCount")) {
            continue;
        }
        CAnim anim(services, {0, 0});
        EXPECT_EQ(anim.Load(ini, 0), 1) << name;
        EXPECT_EQ(anim.GetFrameCount(), ini->GetInt("Description", "frameCount", 0)) << name;
        EXPECT_GT(anim.GetFrameWidth(), 0) << name;
        ++anims;
    }
    // Keeps the test from passing when the walk found no anim at all.
    EXPECT_GE(anims, 1);
}

} // namespace
