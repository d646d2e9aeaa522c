// The frame record: the same drawing gives the same record, and any change
// that could change the picture (a state, a transform, a texture's or a
// buffer's contents, a draw) gives another one.

#include "platform/FrameRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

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
