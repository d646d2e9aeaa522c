#pragma once

// The drawing object shared by every geometric element.
//
// Created once by the device with its draw backend and the back-buffer
// size. Elements keep their geometry in vertex buffers (here plain vertex
// arrays in memory, the counterpart of managed vertex buffers: nothing to
// rebuild after a device reset) and submit them through Draw. z and rhw are
// the values every 2D vertex carries.

#include "display/DisplayElement.h"
#include "platform/DrawBackend.h"
#include "platform/ResultCodes.h"

#include <memory>
#include <vector>

struct CVertexBuffer {
    std::vector<Vertex2D> vertices;
};
using VertexBufferSlot = std::unique_ptr<CVertexBuffer>;

class CPrimitiveDX8 {
public:
    CPrimitiveDX8(platform::DrawBackend *device, int width, int height)
        : m_device(device), m_width(width), m_height(height)
    {}

    // The blend and alpha-test states of 2D drawing. The backend applies
    // them with every draw; this stays for the device's set-up sequence.
    platform::Result SetRenderStates() { return platform::kOk; }
    // Draws the buffer from vertex 0 (the second argument is not used).
    platform::Result Draw(const CVertexBuffer *buffer, int ignored, platform::PrimitiveType type, int primitiveCount,
                          platform::TextureHandle texture = 0);
    // Fills the buffer held in `slot` (creating it when empty) with
    // `byteLength` bytes of vertices. 1 without a device.
    platform::Result CreateVertexBuffer(VertexBufferSlot &slot, const Vertex2D *vertices, int byteLength);

    platform::DrawBackend *Device() const { return m_device; }
    float Z() const { return m_z; }
    float Rhw() const { return m_rhw; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    Vertex2D MakeVertex(float x, float y, uint32_t color, float u = 0, float v = 0) const
    {
        return Vertex2D{x, y, m_z, m_rhw, color, u, v};
    }

private:
    platform::DrawBackend *m_device;
    int m_width, m_height;
    float m_z = 0.1f;
    float m_rhw = 1.0f / 109.0f;
};
