/*
 * Gathers pipeline state in state_ and copies all of it into the record of each accepted draw, so
 * later state changes leave earlier records alone. Draws that do not fit the bound buffers are
 * only counted, which means the stream and indices must be set before drawing.
 */
#include "platform/RecordingDevice3D.h"

namespace platform {

void RecordingDevice3D::SetRenderState(int state, uint32_t value) { state_.renderStates[size_t(state) & 255] = value; }

void RecordingDevice3D::SetTextureStageState(int stage, int type, uint32_t value)
{
    // A stage out of range is ignored, while the type is wrapped into 0 to 31: type 33 would land
    // in slot 1.
    if (stage >= 0 && stage < kMaxStages)
        state_.stageStates[size_t(stage)][size_t(type) & 31] = value;
}

void RecordingDevice3D::SetTexture(int stage, TextureHandle texture)
{
    if (stage >= 0 && stage < kMaxStages)
        state_.textures[size_t(stage)] = texture;
}

void RecordingDevice3D::SetTransform(int kind, const Matrix &matrix)
{
    switch (kind) {
    case TS_VIEW: state_.view = matrix; break;
    case TS_PROJECTION: state_.projection = matrix; break;
    case TS_WORLD: state_.world = matrix; break;
    // Other transform kinds are dropped without a sign to the caller.
    default: break;
    }
}

void RecordingDevice3D::SetLight(int index, const Light &light)
{
    if (index >= 0 && index < kMaxLights)
        state_.lights[size_t(index)] = light;
}

void RecordingDevice3D::LightEnable(int index, bool on)
{
    if (index >= 0 && index < kMaxLights)
        state_.lightEnabled[size_t(index)] = on;
}

void RecordingDevice3D::SetMaterial(const Material &material) { state_.material = material; }

void RecordingDevice3D::SetClipPlane(int index, const Plane &plane)
{
    if (index >= 0 && index < kMaxClipPlanes)
        state_.clipPlanes[size_t(index)] = plane;
}

void RecordingDevice3D::SetStreamSource(const VertexBuffer *buffer, unsigned stride) { BindStream(buffer, stride); }

void RecordingDevice3D::SetIndices(const IndexBuffer *buffer, unsigned baseVertex) { BindIndices(buffer, baseVertex); }

Result RecordingDevice3D::DrawPrimitive(int type, unsigned startVertex, unsigned primitiveCount)
{
    // The check comes before the record, so a refused draw shows up in the counter and the result
    // but not in draws.
    if (!DrawFits(type, startVertex, primitiveCount)) {
        ++refused;
        return kInvalidCall;
    }
    draws.push_back({type, primitiveCount, false, startVertex, state_});
    return kOk;
}

Result RecordingDevice3D::DrawIndexedPrimitive(int type, unsigned, unsigned, unsigned startIndex,
                                               unsigned primitiveCount)
{
    if (!IndexedDrawFits(type, startIndex, primitiveCount)) {
        ++refused;
        return kInvalidCall;
    }
    // Here the recorded first element is an index position, not a vertex. The two unnamed
    // parameters, the lowest index and the vertex count, are neither checked nor kept.
    draws.push_back({type, primitiveCount, true, startIndex, state_});
    return kOk;
}

Result RecordingDevice3D::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    clears.push_back({flags, argb, z, stencil});
    return kOk;
}

unsigned RecordingDevice3D::Triangles() const
{
    unsigned n = 0;
    // Primitives are already triangles for lists, strips and fans, so they are summed as they are:
    // a list of 2 and a strip of 3 give 5. The range test relies on the fan being the last of the
    // consecutive triangle types.
    for (const Draw &d : draws)
        if (d.type >= PT_TRIANGLELIST && d.type <= PT_TRIANGLEFAN)
            n += d.primitives;
    return n;
}

} // namespace platform
