/*
 * Builds an arrow from an inherited line as its shaft and a separate buffer of three vertices as
 * its head. Init stores the geometry and calls Rebuild, which places the head, ends the shaft at
 * the head's base through m_p2 and creates both buffers. Draw then needs both.
 */
#include "display/ArrowDX8.h"

#include <cmath>

CArrowDX8::CArrowDX8(CPrimitiveDX8 *primitive) : CLineDX8(primitive, kElementArrow) {}

platform::Result CArrowDX8::Init(DisplayPoint tail, DisplayPoint tip, uint32_t colorRef, int width, int headWidth,
                                 int headLength, int alpha)
{
    m_x = tail.x;
    m_y = tail.y;
    m_tip = tip;
    m_p2 = tip;
    m_color = colorRef;
    m_width = width < 1 ? 1 : width;
    m_alpha = alpha;
    m_headWidth = headWidth;
    m_headLength = headLength;
    return Rebuild();
}

platform::Result CArrowDX8::Rebuild()
{
    uint32_t color = VertexColor(m_color, m_alpha);
    int dx = m_tip.x - m_x, dy = m_tip.y - m_y;
    int length = int(std::sqrt(double(dx) * dx + double(dy) * dy));
    if (length == 0) {
        // Tail on the tip: no direction, nothing to draw.
        m_p2 = m_tip;
        for (Vertex2D &v : m_head)
            v = m_primitive->MakeVertex(float(m_tip.x), float(m_tip.y), color);
    } else {
        // Steps back from the tip by the head length. Tail (0,0), tip (100,0) and length 20 give
        // the base (80,0); head width 10 then puts the corners at (80,5) and (80,-5).
        DisplayPoint base{m_tip.x - dx * m_headLength / length, m_tip.y - dy * m_headLength / length};
        float ox = float(m_headWidth) * float(dy) * 0.5f / float(length);
        float oy = float(m_headWidth) * float(dx) * 0.5f / float(length);
        m_head[0] = m_primitive->MakeVertex(float(base.x) - ox, float(base.y) + oy, color);
        m_head[1] = m_primitive->MakeVertex(float(base.x) + ox, float(base.y) - oy, color);
        m_head[2] = m_primitive->MakeVertex(float(m_tip.x), float(m_tip.y), color);
        m_p2 = base;
    }
    platform::Result shaft = Create();
    // The head is built even when the shaft fails; the shaft's error is returned first.
    platform::Result head = m_primitive->CreateVertexBuffer(m_headBuffer, m_head, int(sizeof m_head));
    if (shaft != 0)
        return shaft;
    return head;
}

void CArrowDX8::Draw(void *context)
{
    CLineDX8::Draw(context);
    m_primitive->Draw(m_headBuffer.get(), 0, m_headPrimitiveType, m_headPrimitiveCount);
}
