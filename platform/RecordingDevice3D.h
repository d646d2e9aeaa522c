#pragma once

// A 3D device that draws nothing and keeps every draw with the state it
// was made in, so tests can check the passes of a scene (which states,
// which textures, how many triangles, in what order) without a window.

#include "platform/Device3D.h"

#include <vector>

namespace platform {

class RecordingDevice3D : public Device3D {
public:
    struct Draw {
        int type = 0;
        unsigned primitives = 0;
        bool indexed = false;
        unsigned first = 0; // start vertex or start index
        DeviceState state;  // as it was at the draw (stream and indices as pointers)
        uint32_t RenderState(int s) const { return state.renderStates[size_t(s) & 255]; }
        uint32_t StageState(int stage, int type) const { return state.stageStates[size_t(stage)][size_t(type) & 31]; }
    };
    struct ClearCall {
        uint32_t flags, argb;
        float z;
        uint32_t stencil;
    };

    void SetRenderState(int state, uint32_t value) override;
    void SetTextureStageState(int stage, int type, uint32_t value) override;
    void SetTexture(int stage, TextureHandle texture) override;
    void SetTransform(int kind, const Matrix &matrix) override;
    void SetLight(int index, const Light &light) override;
    void LightEnable(int index, bool on) override;
    void SetMaterial(const Material &material) override;
    void SetClipPlane(int index, const Plane &plane) override;
    void SetVertexFormat(uint32_t fvf) override { state_.vertexFormat = fvf; }
    void SetStreamSource(const VertexBuffer *buffer, unsigned stride) override;
    void SetIndices(const IndexBuffer *buffer, unsigned baseVertex) override;
    Result DrawPrimitive(int type, unsigned startVertex, unsigned primitiveCount) override;
    Result DrawIndexedPrimitive(int type, unsigned minIndex, unsigned vertexCount, unsigned startIndex,
                                unsigned primitiveCount) override;
    Result Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;

    std::vector<Draw> draws;
    std::vector<ClearCall> clears;
    // Draws refused because they would read outside their buffers.
    int refused = 0;

    // Triangles of the kept draws (lists, strips and fans).
    unsigned Triangles() const;
    void Reset()
    {
        draws.clear();
        clears.clear();
        refused = 0;
    }
};

} // namespace platform
