#pragma once

// A straight line of a given width, drawn as two triangles.
//
// The first end point is the element's position, the second is held here.
// Every change of position, end point or alpha rebuilds the six vertices.
// A line whose end points coincide has no direction and draws nothing.

#include "display/PrimitiveDX8.h"

class CLineDX8 : public CDisplayElement {
public:
    CLineDX8(CPrimitiveDX8 *primitive, int kind = kElementLine);
    ~CLineDX8() override = default;

    // Stores the end points, colour (colour reference), width (at least 1)
    // and alpha, and builds the vertices.
    platform::Result Init(DisplayPoint p1, DisplayPoint p2, uint32_t colorRef, int width, int alpha);

    void Draw(void *context) override;
    void SetPos(int x, int y) override;
    void MoveBy(int dx, int dy) override;
    void SetAlpha(int alpha) override;
    int AppendVertices(Vertex2D *buffer, int capacity, int start) override;

    virtual platform::Result Create();
    // Moves the first end point when `first` is non-zero, else the second.
    virtual platform::Result MoveEndpoint(int first, int dx, int dy);
    virtual DisplayPoint GetEndPoint() const { return m_p2; }

    const Vertex2D *Vertices() const { return m_vertices; }
    int Width() const { return m_width; }
    uint32_t Color() const { return m_color; }

protected:
    CPrimitiveDX8 *m_primitive;
    DisplayPoint m_p2;
    uint32_t m_color = 0;
    int m_width = 1;
    VertexBufferSlot m_buffer;
    int m_primitiveCount = 2;
    platform::PrimitiveType m_primitiveType = platform::PrimitiveType::TriangleList;
    Vertex2D m_vertices[6] = {};
    int m_vertexCount = 6;
};
