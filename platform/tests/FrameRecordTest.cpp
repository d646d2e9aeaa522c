// The frame record: the same drawing gives the same record, and any change
// that could change the picture (a state, a transform, a texture's or a
// buffer's contents, a draw) gives another one.

#include "platform/FrameRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace platform;

namespace {

struct Scene {
    std::unique_ptr<VertexBuffer> small = std::make_unique<VertexBuffer>(6, FVF_XYZ);
    std::unique_ptr<VertexBuffer> large = std::make_unique<VertexBuffer>(20000, FVF_XYZ);
    std::map<TextureHandle, uint64_t> textures{{7, 1}};
    Matrix world;
    uint32_t blend = 1;
    unsigned triangles = 2;
};

FrameRecord Draw(Scene &s)
{
    FrameRecord record;
    FrameRecordDevice device;
    device.Begin(&record, DeviceState{}, [&s](TextureHandle t) { return s.textures[t]; });
    device.SetRenderState(RS_ALPHABLENDENABLE, s.blend);
    device.SetTexture(0, 7);
    device.SetTransform(TS_WORLD, s.world);
    device.SetVertexFormat(FVF_XYZ);
    device.SetStreamSource(s.small.get(), 12);
    device.DrawPrimitive(PT_TRIANGLELIST, 0, s.triangles);
    device.SetStreamSource(s.large.get(), 12);
    device.DrawPrimitive(PT_TRIANGLELIST, 0, 2);
    return record;
}

void Fill(VertexBuffer &buffer, uint8_t byte)
{
    std::memset(buffer.Lock(), byte, buffer.Size());
    buffer.Unlock();
}

} // namespace

TEST(FrameRecord, TheSameDrawingGivesTheSameRecord)
{
    Scene s;
    const FrameRecord first = Draw(s);
    EXPECT_EQ(Draw(s), first);
    EXPECT_EQ(first.Calls(), 2u);
    // A small buffer filled again with the same bytes is the same picture.
    Fill(*s.small, 0);
    EXPECT_EQ(Draw(s), first);
}

TEST(FrameRecord, EveryChangeThatCanShowGivesAnotherRecord)
{
    const std::map<std::string, std::function<void(Scene &)>> changes = {
        {"render state", [](Scene &s) { s.blend = 0; }},
        {"texture contents", [](Scene &s) { s.textures[7] = 2; }},
        {"transform", [](Scene &s) { s.world.m[12] = 1; }},
        {"draw size", [](Scene &s) { s.triangles = 1; }},
        {"small buffer contents", [](Scene &s) { Fill(*s.small, 1); }},
        {"large buffer changed", [](Scene &s) { Fill(*s.large, 0); }},
        {"large buffer made anew", [](Scene &s) { s.large = std::make_unique<VertexBuffer>(20000, FVF_XYZ); }},
    };
    for (const auto &[name, change] : changes) {
        Scene s;
        const FrameRecord before = Draw(s);
        change(s);
        EXPECT_FALSE(Draw(s) == before) << name;
    }
}

TEST(FrameRecord, TheStartingStateIsPartOfTheRecord)
{
    DeviceState lit;
    lit.renderStates[RS_AMBIENT] = 0xFF404040;
    FrameRecord a, b;
    FrameRecordDevice device;
    device.Begin(&b, DeviceState{}, {});
    device.Begin(&a, lit, {});
    EXPECT_FALSE(a == b);
    // The scene reads states back: the device keeps them as a real one.
    EXPECT_EQ(device.GetRenderState(RS_AMBIENT), 0xFF404040u);
    device.SetRenderState(RS_AMBIENT, 0);
    EXPECT_EQ(device.GetRenderState(RS_AMBIENT), 0u);
}

// Two records that differ only in some 2D calls give the rectangles those
// calls cover, before and after; anything else needs the whole frame.
TEST(FrameRecord, DirtyRectanglesAreWhatTheChangedCallsCover)
{
    struct Call {
        int id;
        ScreenRect covers;
    };
    auto record = [](const std::vector<Call> &calls, int state = 0) {
        FrameRecord r;
        r.AddValue(state);
        for (const Call &c : calls) {
            r.NoteCall();
            r.AddPiece(&c, sizeof c, c.covers);
        }
        return r;
    };
    const ScreenRect screen{0, 0, 1024, 768};
    const ScreenRect a{10, 10, 50, 50}, b{600, 400, 640, 440}, c{45, 45, 90, 90}, d{300, 10, 340, 50};
    const std::vector<Call> still = {{1, {0, 0, 1024, 768}}, {2, a}, {3, b}};
    const struct {
        const char *name;
        std::vector<Call> after;
        int state;
        size_t most;
        bool partial;
        std::vector<ScreenRect> dirty;
    } cases[] = {
        {"nothing changed", still, 0, 4, true, {}},
        {"one call's contents", {{1, {0, 0, 1024, 768}}, {9, a}, {3, b}}, 0, 4, true, {a}},
        {"a call moved: where it was and where it is", {{1, {0, 0, 1024, 768}}, {2, d}, {3, b}}, 0, 4, true, {a, d}},
        {"overlapping changes are one rectangle",
         {{1, {0, 0, 1024, 768}}, {2, c}, {3, b}},
         0,
         4,
         true,
         {{10, 10, 90, 90}}},
        {"beyond the most, the nearest are joined",
         {{1, {0, 0, 1024, 768}}, {2, d}, {8, b}},
         0,
         2,
         true,
         {{10, 10, 340, 50}, b}},
        {"clipped to the screen",
         {{1, {0, 0, 1024, 768}}, {2, a}, {3, {1000, 700, 1100, 800}}},
         0,
         4,
         true,
         {b, {1000, 700, 1024, 768}}},
        {"other state changed", still, 1, 4, false, {}},
        {"a call more", {{1, {0, 0, 1024, 768}}, {2, a}, {3, b}, {4, d}}, 0, 4, false, {}},
    };
    const FrameRecord before = record(still);
    for (const auto &test : cases) {
        std::vector<ScreenRect> dirty{{1, 2, 3, 4}};
        const FrameRecord after = record(test.after, test.state);
        EXPECT_EQ(DirtyRectangles(before, after, screen, test.most, &dirty), test.partial) << test.name;
        if (!test.partial)
            continue;
        auto key = [](const ScreenRect &r) { return std::make_tuple(r.left, r.top, r.right, r.bottom); };
        auto sorted = [&](std::vector<ScreenRect> v) {
            std::sort(v.begin(), v.end(), [&](const ScreenRect &x, const ScreenRect &y) { return key(x) < key(y); });
            return v;
        };
        EXPECT_EQ(sorted(dirty), sorted(test.dirty)) << test.name;
        EXPECT_EQ(after == before, test.dirty.empty()) << test.name;
    }
}

// The scene frees buffers and textures while a device still has them bound
// (a board switch deletes the pieces' meshes after their last draw): the
// next frame's record starts from that state and must not read them.
TEST(FrameRecord, ABufferOrTextureFreedWhileBoundIsRecordedWithoutBeingRead)
{
    for (const unsigned vertices : {6u, 20000u}) { // recorded by contents, by identity
        SCOPED_TRACE(vertices);
        FrameRecordDevice drawing; // stands for the device the frames are drawn with
        auto stream = std::make_unique<VertexBuffer>(vertices, FVF_XYZ);
        auto indices = std::make_unique<IndexBuffer>(6);
        Fill(*stream, 3);
        drawing.SetVertexFormat(FVF_XYZ);
        drawing.SetStreamSource(stream.get(), 12);
        drawing.SetIndices(indices.get(), 0);
        drawing.SetTexture(1, 7);
        ASSERT_EQ(drawing.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 0, 2), kOk);
        const uint64_t serial = stream->Serial(), version = stream->Version();

        FrameRecordDevice recorder;
        auto versions = [](TextureHandle t) { return uint64_t(t); };
        FrameRecord bound;
        recorder.Begin(&bound, drawing.State(), versions);
        recorder.SetStreamSource(stream.get(), 12); // the recorder is a host of its own bindings too

        stream.reset();
        indices.reset();
        drawing.ForgetTexture(7);
        recorder.ForgetTexture(7);
        EXPECT_EQ(drawing.State().stream.buffer, nullptr);
        EXPECT_EQ(drawing.State().stream.serial, serial);
        EXPECT_EQ(drawing.State().stream.version, version);
        EXPECT_EQ(drawing.State().indices.buffer, nullptr);
        EXPECT_EQ(drawing.State().textures[1], 0u);
        EXPECT_EQ(recorder.State().stream.buffer, nullptr);
        // A draw from a buffer that is gone is refused, not read.
        EXPECT_EQ(recorder.DrawPrimitive(PT_TRIANGLELIST, 0, 1), kInvalidCall);
        EXPECT_EQ(drawing.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 0, 2), kInvalidCall);

        // Two frames from that state: the same record, another than with
        // the buffer alive; a new buffer (perhaps at the same address) is
        // another picture again.
        FrameRecord gone, goneAgain;
        recorder.Begin(&gone, drawing.State(), versions);
        recorder.Begin(&goneAgain, drawing.State(), versions);
        EXPECT_EQ(gone, goneAgain);
        EXPECT_FALSE(gone == bound);
        auto next = std::make_unique<VertexBuffer>(vertices, FVF_XYZ);
        Fill(*next, 3);
        drawing.SetStreamSource(next.get(), 12);
        FrameRecord renewed;
        recorder.Begin(&renewed, drawing.State(), versions);
        EXPECT_FALSE(renewed == gone);
    }
}

// A device that goes before the buffers it had bound is not told of them
// later; the others still are.
TEST(FrameRecord, ADeviceGoneBeforeItsBuffersIsNotToldOfThem)
{
    auto stream = std::make_unique<VertexBuffer>(6, FVF_XYZ);
    FrameRecordDevice stays;
    stays.SetStreamSource(stream.get(), 12);
    {
        FrameRecordDevice goes;
        goes.SetStreamSource(stream.get(), 12);
    }
    stream.reset();
    EXPECT_EQ(stays.State().stream.buffer, nullptr);
}
