#pragma once

// The 3D device the scene draws with, shaped after the Direct3D 8 device.
//
// The game draws its 3D scene by Direct3D's rules: render states, texture
// stages, transforms, lights and a material, clip planes, vertex and index
// buffers with flexible vertex formats, and indexed and plain draws. This
// interface keeps those rules and numbers; GLDevice carries them out on
// OpenGL's fixed-function pipeline, RecordingDevice3D keeps every draw with
// the state it was made in, so the scene's passes can be tested without a
// window (as RecordingBackend does for 2D).
//
// Buffers have the managed pool's meaning: their contents live in memory,
// survive a reset of the device, and are copied to the driver when a draw
// uses them after a change. Textures are the draw backend's (the 2D
// elements and the scene share them by handle).
//
// What the GL device does where Direct3D leaves a choice:
//  - a texture stage whose texture is not set passes its input through
//    (as if the texture were white under MODULATE);
//  - the range of point and spot lights is not enforced (attenuation is);
//  - textures have one level: the mip filter is ignored.

#include "platform/DrawBackend.h"
#include "platform/Math3D.h"
#include "platform/RenderStates.h"
#include "platform/ResultCodes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace platform {

// Flexible vertex format bits; components lie in this order in a vertex.
inline constexpr uint32_t FVF_XYZ = 0x002;
inline constexpr uint32_t FVF_XYZRHW = 0x004;
inline constexpr uint32_t FVF_NORMAL = 0x010;
inline constexpr uint32_t FVF_DIFFUSE = 0x040;
inline constexpr uint32_t FVF_SPECULAR = 0x080;
inline constexpr uint32_t FVF_TEX1 = 0x100;
inline constexpr uint32_t FVF_TEXCOUNT_MASK = 0xF00;
inline constexpr int FVF_TEXCOUNT_SHIFT = 8;

// Byte offsets of the components of a format (-1: absent) and its size.
struct VertexLayout {
    int normal = -1, diffuse = -1, specular = -1, texcoords = -1;
    int textureSets = 0;
    unsigned size = 0;
    bool transformed = false; // XYZRHW: screen pixels, no transform or light
};
VertexLayout LayoutOf(uint32_t fvf);
inline unsigned VertexSize(uint32_t fvf) { return LayoutOf(fvf).size; }

// Primitive types, with their Direct3D numbers.
enum : int {
    PT_POINTLIST = 1,
    PT_LINELIST = 2,
    PT_LINESTRIP = 3,
    PT_TRIANGLELIST = 4,
    PT_TRIANGLESTRIP = 5,
    PT_TRIANGLEFAN = 6,
};
// Vertices (or indices) that `count` primitives of a type use; 0 for an
// unknown type.
unsigned PrimitiveVertices(int type, unsigned count);

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ColorValue &) const = default;
};

struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0;
    bool operator==(const Material &) const = default;
};

enum : int { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };

// A light in world space; the direction is the way the light travels.
struct Light {
    int type = LIGHT_DIRECTIONAL;
    ColorValue diffuse{1, 1, 1, 0}, specular, ambient;
    Vec3 position, direction{0, 0, 1};
    float range = 0, falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0; // inner and outer cone angles of a spot, radians
};

class GpuBuffer;
class GLDevice;

// Whoever keeps a buffer's address (bound in a device's state, or with a
// driver copy of its contents) hears when the buffer goes away, before its
// memory does, and forgets it.
class GpuBufferHost {
public:
    virtual void ForgetBuffer(GpuBuffer *buffer) = 0;

protected:
    ~GpuBufferHost() = default;
};

// Memory that a device draws from. Lock gives the bytes for writing (and
// reading); Unlock marks them changed, so the driver copy is refreshed.
class GpuBuffer {
public:
    explicit GpuBuffer(size_t bytes);
    virtual ~GpuBuffer();
    GpuBuffer(const GpuBuffer &) = delete;
    GpuBuffer &operator=(const GpuBuffer &) = delete;

    // Null when the range lies outside the buffer (size 0: to the end).
    uint8_t *Lock(size_t offset = 0, size_t size = 0);
    void Unlock() { ++version_; }
    const uint8_t *Data() const { return data_.data(); }
    size_t Size() const { return data_.size(); }
    // Grows every Unlock; the device compares it with its copy.
    uint64_t Version() const { return version_; }
    // Tells this buffer from every other one made in the process, also
    // from one made later at the same address.
    uint64_t Serial() const { return serial_; }

    // The hosts told when this buffer goes away (each host once).
    void AddHost(GpuBufferHost *host) const;
    void RemoveHost(GpuBufferHost *host) const;
    bool HasHost(const GpuBufferHost *host) const;

    // For the frame record: the digest of the contents at a version, so
    // contents that did not change are not read again every frame.
    mutable uint64_t recordedVersion = 0;
    mutable uint64_t recordedDigest = 0;

    // For the device that holds the driver copy (one of the hosts).
    mutable GLDevice *driverHost = nullptr;
    mutable unsigned driverName = 0;
    mutable uint64_t driverVersion = 0;

private:
    std::vector<uint8_t> data_;
    uint64_t version_ = 1;
    uint64_t serial_;
    mutable std::vector<GpuBufferHost *> hosts_;
};

class VertexBuffer : public GpuBuffer {
public:
    VertexBuffer(unsigned vertexCount, uint32_t fvf) : GpuBuffer(size_t(vertexCount) * VertexSize(fvf)), fvf_(fvf) {}
    uint32_t Format() const { return fvf_; }
    unsigned Stride() const { return VertexSize(fvf_); }
    unsigned VertexCount() const { return Stride() ? unsigned(Size() / Stride()) : 0; }

private:
    uint32_t fvf_;
};

class IndexBuffer : public GpuBuffer {
public:
    IndexBuffer(unsigned indexCount, bool wide = false) : GpuBuffer(size_t(indexCount) * (wide ? 4 : 2)), wide_(wide) {}
    bool Wide() const { return wide_; } // 32-bit indices
    unsigned IndexCount() const { return unsigned(Size() / (wide_ ? 4 : 2)); }
    unsigned Index(unsigned i) const;
    // The largest index in the buffer (kept until the next change).
    unsigned MaxIndex() const;

private:
    bool wide_;
    mutable uint64_t maxVersion_ = 0;
    mutable unsigned max_ = 0;
};

inline constexpr int kMaxLights = 8;
inline constexpr int kMaxStages = 4;
inline constexpr int kMaxClipPlanes = 6;

// A buffer bound in a device's state. The device is one of the buffer's
// hosts: when the buffer goes away, `buffer` becomes null, and the serial
// and the version the contents had then still tell which buffer it was
// (a record of the state uses them; the contents are gone).
template <class Buffer> struct BoundBuffer {
    const Buffer *buffer = nullptr;
    uint64_t serial = 0;
    uint64_t version = 0;
};

// Everything a draw depends on, with Direct3D's defaults.
struct DeviceState {
    DeviceState();

    std::array<uint32_t, 256> renderStates{};
    std::array<std::array<uint32_t, 32>, kMaxStages> stageStates{};
    std::array<TextureHandle, kMaxStages> textures{};
    Matrix world, view, projection;
    std::array<Light, kMaxLights> lights{};
    std::array<bool, kMaxLights> lightEnabled{};
    Material material;
    std::array<Plane, kMaxClipPlanes> clipPlanes{};
    uint32_t vertexFormat = 0;
    BoundBuffer<VertexBuffer> stream;
    unsigned streamStride = 0;
    BoundBuffer<IndexBuffer> indices;
    unsigned baseVertex = 0;
};

// The device is a host of every buffer it has had bound: when one goes
// away, it is unbound (ForgetBuffer), so the state never holds the address
// of a buffer that is gone. A released texture is unset from every stage
// that holds it (ForgetTexture, told by whoever releases textures).
class Device3D : protected GpuBufferHost {
public:
    Device3D() = default;
    virtual ~Device3D();
    Device3D(const Device3D &) = delete;
    Device3D &operator=(const Device3D &) = delete;

    virtual void SetRenderState(int state, uint32_t value) = 0;
    virtual void SetTextureStageState(int stage, int type, uint32_t value) = 0;
    virtual void SetTexture(int stage, TextureHandle texture) = 0;
    // kind: TS_WORLD, TS_VIEW, TS_PROJECTION.
    virtual void SetTransform(int kind, const Matrix &matrix) = 0;
    virtual void SetLight(int index, const Light &light) = 0;
    virtual void LightEnable(int index, bool on) = 0;
    virtual void SetMaterial(const Material &material) = 0;
    // A world-space plane; points with a negative distance are clipped away
    // while bit `index` of RS_CLIPPLANEENABLE is set.
    virtual void SetClipPlane(int index, const Plane &plane) = 0;
    // The vertex format of the following draws (the fixed-function
    // "vertex shader").
    virtual void SetVertexFormat(uint32_t fvf) = 0;
    virtual void SetStreamSource(const VertexBuffer *buffer, unsigned stride) = 0;
    // Indices of the following indexed draws are counted from baseVertex.
    virtual void SetIndices(const IndexBuffer *buffer, unsigned baseVertex) = 0;
    virtual Result DrawPrimitive(int type, unsigned startVertex, unsigned primitiveCount) = 0;
    virtual Result DrawIndexedPrimitive(int type, unsigned minIndex, unsigned vertexCount, unsigned startIndex,
                                        unsigned primitiveCount) = 0;
    // Clears the whole target (write masks and clip planes do not apply).
    virtual Result Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;

    const DeviceState &State() const { return state_; }
    uint32_t GetRenderState(int state) const { return state_.renderStates[size_t(state) & 255]; }
    uint32_t GetTextureStageState(int stage, int type) const
    {
        return stage >= 0 && stage < kMaxStages ? state_.stageStates[size_t(stage)][size_t(type) & 31] : 0;
    }
    const Matrix &GetTransform(int kind) const;

    // A texture released: the stages that hold it hold none from now on.
    virtual void ForgetTexture(TextureHandle texture);

protected:
    // Bind a buffer in the state (null unbinds) and become its host.
    void BindStream(const VertexBuffer *buffer, unsigned stride);
    void BindIndices(const IndexBuffer *buffer, unsigned baseVertex);
    // The whole state taken from another device, becoming the host of its
    // buffers.
    void TakeState(const DeviceState &state);
    // A buffer going away: unbound from the state.
    void ForgetBuffer(GpuBuffer *buffer) override;

    // Checks a draw against the bound stream and indices: false for a draw
    // that would read outside them (nothing is drawn then).
    bool DrawFits(int type, unsigned startVertex, unsigned primitiveCount) const;
    bool IndexedDrawFits(int type, unsigned startIndex, unsigned primitiveCount) const;

    DeviceState state_;

private:
    void Host(const GpuBuffer *buffer);
    std::unordered_set<const GpuBuffer *> hosted_; // the buffers this device is a host of

protected:
    const std::unordered_set<const GpuBuffer *> &HostedBuffers() const { return hosted_; }
};

} // namespace platform
