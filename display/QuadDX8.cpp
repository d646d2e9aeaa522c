/*
 * Builds a four-cornered fill as a two-triangle strip and draws it. Init stores the corners,
 * colours and alpha and then runs Create, which bakes them into the fill buffer that Draw submits.
 * A stored change therefore shows once Create has run again.
 */
#include "display/QuadDX8.h"

#include "app/AppLog.h"

CQuadDX8::CQuadDX8(CPrimitiveDX8 *primitive) : CDisplayElement(kElementQuad), m_primitive(primitive) {}

platform::Result CQuadDX8::Init(const DisplayPoint *corners, int count, uint32_t fillColorRef, int borderWidth,
                                uint32_t borderColorRef, int alpha)
{
    // The first corner sets the position whatever the count, and the fallback corners below rely
    // on it.
    if (corners && count >= 1) {
        m_x = corners[0].x;
        m_y = corners[0].y;
    }
    for (int i = 0; i < 4; ++i)
        m_corners[i] = corners && count == 4 ? corners[i] : DisplayPoint{m_x, m_y};
    m_fillColor = fillColorRef;
    m_borderColor = borderColorRef;
    m_borderWidth = borderWidth < 0 ? 0 : borderWidth;
    m_alpha = alpha;
    return Create();
}

platform::Result CQuadDX8::Create()
{
    // Dropping the old buffers first means that a failed build leaves an empty slot, which Draw
    // passes over, and not outdated geometry.
    m_fill.reset();
    for (VertexBufferSlot &b : m_borders)
        b.reset();
    uint32_t color = VertexColor(m_fillColor, m_alpha);
    static const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    Vertex2D v[4];
    // The half-pixel shift follows Direct3D 8, where pixel centres lie on whole coordinates:
    // corner 10 goes out as 9.5.
    for (int i = 0; i < 4; ++i)
        v[i] = m_primitive->MakeVertex(float(m_corners[i].x) - 0.5f, float(m_corners[i].y) - 0.5f, color, uv[i][0],
                                       uv[i][1]);
    platform::Result r = m_primitive->CreateVertexBuffer(m_fill, v, int(sizeof v));
    // A missing device gives 1, which CreateVertexBuffer has already logged, so it is passed on
    // without a second entry.
    if (r < 0)
        VC_LOG_ERROR("failed to Create Vertex Buffer", {"HRESULT", int(r)});
    return r;
}

void CQuadDX8::Draw(void *)
{
    m_primitive->Draw(m_fill.get(), 0, m_primitiveType, m_primitiveCount);
    for (const VertexBufferSlot &b : m_borders)
        if (b)
            m_primitive->Draw(b.get(), 0, m_primitiveType, m_primitiveCount);
}
