/*
 * Turns two end points and a width into a rectangle of two triangles. Init and every later change
 * store their values and then call Create, which recomputes all six vertices and refills the
 * vertex buffer that Draw uses. AppendVertices copies the same vertices into a caller's buffer
 * instead.
 */
#include "display/LineDX8.h"

#include "app/AppLog.h"

#include <cmath>

CLineDX8::CLineDX8(CPrimitiveDX8 *primitive, int kind) : CDisplayElement(kind), m_primitive(primitive) {}

platform::Result CLineDX8::Init(DisplayPoint p1, DisplayPoint p2, uint32_t colorRef, int width, int alpha)
{
    m_x = p1.x;
    m_y = p1.y;
    m_p2 = p2;
    m_color = colorRef;
    // A width of 0 or less becomes 1, so the line does not collapse to nothing.
    m_width = width < 1 ? 1 : width;
    m_alpha = alpha;
    return Create();
}

platform::Result CLineDX8::Create()
{
    uint32_t color = VertexColor(m_color, m_alpha);
    int dx = m_x - m_p2.x, dy = m_y - m_p2.y;
    // The squares are taken in double, where they cannot overflow as int products could. The root
    // is cut to a whole number: (0,0) to (3,4) gives 5.
    int length = int(std::sqrt(double(dx) * dx + double(dy) * dy));
    if (length == 0) {
        // No direction to build a width from: every vertex on the point, so
        // both triangles are empty.
        for (Vertex2D &v : m_vertices)
            v = m_primitive->MakeVertex(float(m_x), float(m_y), color);
    } else {
        // Each end is moved half the width to both sides, at right angles to the line. From (0,0)
        // to (10,0) with width 4, the offset is (0,-2), so a is (0,-2) and b is (0,2).
        float w = float(m_width);
        float ox = w * float(dy) * 0.5f / float(length), oy = w * float(dx) * 0.5f / float(length);
        Vertex2D a = m_primitive->MakeVertex(float(m_x) - ox, float(m_y) + oy, color);
        Vertex2D b = m_primitive->MakeVertex(float(m_x) + ox, float(m_y) - oy, color);
        // The direction is reversed for the second end, which swaps the sides: in the same example
        // c is (10,2), next to b, and d is (10,-2), next to a. The triangles a-d-b and b-d-c thus
        // share the edge b-d and fill the rectangle.
        int rdx = m_p2.x - m_x, rdy = m_p2.y - m_y;
        float ox2 = w * float(rdy) * 0.5f / float(length), oy2 = w * float(rdx) * 0.5f / float(length);
        Vertex2D c = m_primitive->MakeVertex(float(m_p2.x) - ox2, float(m_p2.y) + oy2, color);
        Vertex2D d = m_primitive->MakeVertex(float(m_p2.x) + ox2, float(m_p2.y) - oy2, color);
        m_vertices[0] = a, m_vertices[1] = d, m_vertices[2] = b;
        m_vertices[3] = b, m_vertices[4] = d, m_vertices[5] = c;
    }
    platform::Result r = m_primitive->CreateVertexBuffer(m_buffer, m_vertices, int(sizeof m_vertices));
    if (r < 0)
        VC_LOG_ERROR("Could not Create Line. Create Vertex Buffer failed. ", {"HRESULT", int(r)});
    return r;
}

void CLineDX8::Draw(void *) { m_primitive->Draw(m_buffer.get(), 0, m_primitiveType, m_primitiveCount); }

// Goes through MoveBy so that the second end point shifts too and the line keeps its length and
// direction.
void CLineDX8::SetPos(int x, int y) { MoveBy(x - GetX(), y - GetY()); }

void CLineDX8::MoveBy(int dx, int dy)
{
    m_x += dx;
    m_y += dy;
    m_p2.x += dx;
    m_p2.y += dy;
    Create();
}

void CLineDX8::SetAlpha(int alpha)
{
    m_alpha = alpha;
    Create();
}

platform::Result CLineDX8::MoveEndpoint(int first, int dx, int dy)
{
    if (first) {
        m_x += dx;
        m_y += dy;
    } else {
        m_p2.x += dx;
        m_p2.y += dy;
    }
    return Create();
}

// Returns the index after the last vertex written, to be passed as the next start; 0 means nothing
// was copied. With capacity 12, start 6 returns 12 and start 7 is refused.
int CLineDX8::AppendVertices(Vertex2D *buffer, int capacity, int start)
{
    if (!buffer || start < 0 || start + m_vertexCount > capacity)
        return 0;
    for (int i = 0; i < m_vertexCount; ++i)
        buffer[start + i] = m_vertices[i];
    return start + m_vertexCount;
}
