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
// The 2D drawing calls are also kept one by one with the screen rectangle
// they cover: when two records differ only in some of those calls, the
// rectangles those calls cover (before and after) are all that changed on
// the screen, and only they need drawing again (DirtyRectangles).
//
// FrameRecordDevice is the 3D device of that pass: it keeps the state a
// real device would have (the scene reads some of it back) and draws
// nothing.

#include "platform/Device3D.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// A screen rectangle in pixels, right and bottom excluded.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    long Area() const { return Empty() ? 0 : long(right - left) * (bottom - top); }
    bool operator==(const ScreenRect &other) const = default;
};

class FrameRecord {
public:
    void Reset() { *this = FrameRecord(); }
    // Everything but a 2D drawing call: state, 3D calls, the frame's size.
    void Add(const void *bytes, size_t size);
    template <class T> void AddValue(const T &value) { Add(&value, sizeof value); }
    // One draw call (counted apart from the digest).
    void NoteCall() { ++calls_; }
    // One 2D drawing call: its bytes and the screen rectangle it covers.
    void AddPiece(const void *bytes, size_t size, const ScreenRect &covers);

    uint64_t Digest() const { return digest_; }
    unsigned Calls() const { return calls_; }
    bool operator==(const FrameRecord &other) const { return digest_ == other.digest_ && calls_ == other.calls_; }

    struct Piece {
        uint64_t digest;
        ScreenRect covers;
    };
    const std::vector<Piece> &Pieces() const { return pieces_; }

private:
    uint64_t digest_ = 0x6A09E667F3BCC908ull;
    uint64_t rest_ = 0x6A09E667F3BCC908ull; // the digest without the 2D calls' contents
    unsigned calls_ = 0;
    std::vector<Piece> pieces_;

    friend bool DirtyRectangles(const FrameRecord &, const FrameRecord &, const ScreenRect &, size_t,
                                std::vector<ScreenRect> *);
};

// The screen rectangles to draw again to turn the picture of `before` into
// that of `after`, at most `most` of them, clipped to `screen`: false when
// the two records differ in more than their 2D drawing calls (the whole
// frame must be drawn). Empty when the records are equal.
bool DirtyRectangles(const FrameRecord &before, const FrameRecord &after, const ScreenRect &screen, size_t most,
                     std::vector<ScreenRect> *out);

// The version of a texture's contents (changes with every upload; a new
// texture never has the version of a released one).
using TextureVersionLookup = std::function<uint64_t(TextureHandle)>;

// Adds a buffer to a record: small buffers (refilled every frame with the
// same bytes) by their contents (a digest kept until the next change), large
// ones by their identity and version.
void RecordBuffer(FrameRecord &record, const GpuBuffer *buffer);
// A bound buffer the same way while it lives; once gone, by its serial and
// the version its contents had then (never by reading it).
template <class Buffer> void RecordBuffer(FrameRecord &record, const BoundBuffer<Buffer> &bound);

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
