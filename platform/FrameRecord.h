#pragma once

// A compact record of what one frame draws.
//
// The display hub draws each frame once into a record before it draws it
// for real: the 2D backend and the 3D device then only fold their calls
// (primitive, vertices, textures and their contents' versions, render
// states, transforms, buffers and their contents) into a 64-bit digest and
// a count of calls. Two frames with equal records show the same picture, so
// the second one need not be drawn or presented again.
//
// FrameRecordDevice is the 3D device of that pass: it keeps the state a
// real device would have (the scene reads some of it back) and draws
// nothing.

#include "platform/Device3D.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

class FrameRecord {
public:
    void Reset() { *this = FrameRecord(); }
    void Add(const void *bytes, size_t size);
    template <class T> void AddValue(const T &value) { Add(&value, sizeof value); }
    // One draw call (counted apart from the digest).
    void NoteCall() { ++calls_; }

    uint64_t Digest() const { return digest_; }
    unsigned Calls() const { return calls_; }
    bool operator==(const FrameRecord &other) const = default;

private:
    uint64_t digest_ = 0x6A09E667F3BCC908ull;
    unsigned calls_ = 0;
};

// The version of a texture's contents (changes with every upload; a new
// texture never has the version of a released one).
using TextureVersionLookup = std::function<uint64_t(TextureHandle)>;

// Adds a buffer to a record: small buffers (refilled every frame with the
// same bytes) by their contents, large ones by their identity and version.
void RecordBuffer(FrameRecord &record, const GpuBuffer *buffer);

class FrameRecordDevice : public Device3D {
public:
    // Starts a record from the state the real device is in now.
    void Begin(FrameRecord *record, const DeviceState &start, TextureVersionLookup versions);

    void SetRenderState(int state, uint32_t value) override;
    void SetTextureStageState(int stage, int type, uint32_t value) override;
    void SetTexture(int stage, TextureHandle texture) override;
    void SetTransform(int kind, const Matrix &matrix) override;
    void SetLight(int index, const Light &light) override;
    void LightEnable(int index, bool on) override;
    void SetMaterial(const Material &material) override;
    void SetClipPlane(int index, const Plane &plane) override;
    void SetVertexFormat(uint32_t fvf) override;
    void SetStreamSource(const VertexBuffer *buffer, unsigned stride) override;
    void SetIndices(const IndexBuffer *buffer, unsigned baseVertex) override;
    Result DrawPrimitive(int type, unsigned startVertex, unsigned primitiveCount) override;
    Result DrawIndexedPrimitive(int type, unsigned minIndex, unsigned vertexCount, unsigned startIndex,
                                unsigned primitiveCount) override;
    Result Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;

private:
    void Call(int what);
    void AddTexture(TextureHandle texture);
    FrameRecord scratch_;
    FrameRecord *record_ = &scratch_;
    TextureVersionLookup versions_;
};

} // namespace platform
