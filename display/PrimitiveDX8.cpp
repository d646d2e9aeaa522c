/*
 * Turns primitive counts into vertex counts for the draw backend and fills the vertex buffers that
 * the display elements own. Both methods work through the device pointer given at construction,
 * which may be null.
 */
#include "display/PrimitiveDX8.h"

#include "app/AppLog.h"

#include <algorithm>
#include <cstring>

platform::Result CPrimitiveDX8::Draw(const CVertexBuffer *buffer, int, platform::PrimitiveType type, int primitiveCount,
                                     platform::TextureHandle texture)
{
    // Nothing to draw counts as success, so an element whose buffer was not built may pass its
    // null pointer here.
    if (!m_device || !buffer || primitiveCount <= 0)
        return platform::kOk;
    // A list needs three vertices per triangle, a strip one per triangle plus two: 2 primitives
    // make 6 or 4 vertices.
    int count = type == platform::PrimitiveType::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
    // Keeps the backend from reading past the end of the array.
    if (count > int(buffer->vertices.size()))
        count = int(buffer->vertices.size());
    return m_device->Draw(type, buffer->vertices.data(), count, texture);
}

platform::Result CPrimitiveDX8::CreateVertexBuffer(VertexBufferSlot &slot, const Vertex2D *vertices, int byteLength)
{
    if (!m_device) {
        VC_LOG_ERROR("CreateVertexBuffer() Failed. Invalid LPDIRECT3DDEVICE8");
        return 1;
    }
    if (byteLength < 0 || byteLength % int(sizeof(Vertex2D)) != 0) {
        VC_LOG_ERROR("LPDIRECT3DDEVICE8::CreateVertexBuffer() Failed.", {"HRESULT", int(platform::kInvalidCall)});
        return platform::kInvalidCall;
    }
    if (!slot)
        slot = std::make_unique<CVertexBuffer>();
    // An existing buffer keeps its length, as a created vertex buffer would.
    size_t count = size_t(byteLength) / sizeof(Vertex2D);
    // Only an empty buffer takes its size from the call. A buffer of 4 given 6 vertices takes the
    // first 4, so a caller that needs another size must reset its slot first.
    if (slot->vertices.empty())
        slot->vertices.resize(count);
    std::memcpy(slot->vertices.data(), vertices, std::min(count, slot->vertices.size()) * sizeof(Vertex2D));
    return platform::kOk;
}
