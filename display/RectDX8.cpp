/*
 * Builds a bordered rectangle as up to five separate quads, one for the fill and four for the
 * border, and draws them in that order. Position, size, colours and alphas are plain fields;
 * Create turns them into vertex buffers, and Draw submits those buffers as they are. Setters
 * change the fields first and then rebuild on request, so several changes can share one rebuild by
 * passing the flag with the last.
 */
#include "display/RectDX8.h"

#include "app/AppLog.h"

CRectDX8::CRectDX8(CPrimitiveDX8 *primitive) : CDisplayElement(kElementRect), m_primitive(primitive) {}

platform::Result CRectDX8::Init(DisplayPoint topLeft, int width, int height, uint32_t fillColorRef, int borderWidth,
                                uint32_t borderColorRef, int alpha)
{
    m_x = topLeft.x;
    m_y = topLeft.y;
    m_width = width;
    m_height = height;
    m_fillColor = fillColorRef;
    m_borderWidth = borderWidth < 0 ? 0 : borderWidth;
    m_borderColor = borderColorRef;
    m_alpha = alpha;
    // The border starts with the fill's alpha. SetBorderAlpha can part the two, and SetOpacity
    // makes them equal again.
    m_borderAlpha = alpha;
    return Create();
}

// Builds one axis-aligned quad in triangle-strip order, with texture coordinates running from 0 to
// 1 across it. Right and bottom are edges, not sizes.
platform::Result CRectDX8::Strip(VertexBufferSlot &slot, int left, int top, int right, int bottom, uint32_t color)
{
    Vertex2D v[4] = {
        m_primitive->MakeVertex(float(left) - 0.5f, float(top) - 0.5f, color, 0, 0),
        m_primitive->MakeVertex(float(right) - 0.5f, float(top) - 0.5f, color, 1, 0),
        m_primitive->MakeVertex(float(left) - 0.5f, float(bottom) - 0.5f, color, 0, 1),
        m_primitive->MakeVertex(float(right) - 0.5f, float(bottom) - 0.5f, color, 1, 1),
    };
    platform::Result r = m_primitive->CreateVertexBuffer(slot, v, int(sizeof v));
    if (r < 0)
        VC_LOG_ERROR("failed to Create Vertex Buffer", {"HRESULT", int(r)});
    return r;
}

platform::Result CRectDX8::Create()
{
    // Clearing all five slots matters when the border width has dropped to 0: Draw submits
    // whatever border buffer still exists.
    m_fill.reset();
    for (VertexBufferSlot &b : m_borders)
        b.reset();
    int x = m_x, y = m_y, w = m_width, h = m_height, b = m_borderWidth;
    int d = b >= 1 ? b : 0;
    // With x 10, w 100 and b 2 the fill runs from 12 to 12 + 96 = 108, leaving 2 units for the
    // border on each side.
    platform::Result fill =
        Strip(m_fill, x + d, y + d, x + d + (w - 2 * d), y + d + (h - 2 * d), VertexColor(m_fillColor, m_alpha));
    // Any non-zero result ends the build, including the 1 for a missing device, so the borders are
    // not tried after a failed fill.
    if (fill != 0 || b < 1)
        return fill;
    uint32_t color = VertexColor(m_borderColor, m_borderAlpha);
    // For x 10, y 20, w 100, h 50 and b 2, left covers x 10 to 12 and right 108 to 110, both over
    // y 20 to 70. Top and bottom cover x 12 to 108, at y 20 to 22 and 68 to 70.
    const int strips[4][4] = {
        {x, y, x + b, y + h},                 // left
        {x + b, y, x + w - b, y + b},         // top
        {x + w - b, y, x + w, y + h},         // right
        {x + b, y + h - b, x + w - b, y + h}, // bottom
    };
    platform::Result combined = 0;
    for (int i = 0; i < 4; ++i) {
        // OR keeps the sign bit of a failure, so the combined value turns negative at the first
        // failed strip and the loop stops there.
        combined |= Strip(m_borders[i], strips[i][0], strips[i][1], strips[i][2], strips[i][3], color);
        if (combined < 0)
            break;
    }
    return combined;
}

void CRectDX8::Draw(void *)
{
    if (!IsVisible())
        return;
    m_primitive->Draw(m_fill.get(), 0, m_primitiveType, m_primitiveCount);
    // Border slots are empty when the width is 0 or the build stopped early.
    for (const VertexBufferSlot &b : m_borders)
        if (b)
            m_primitive->Draw(b.get(), 0, m_primitiveType, m_primitiveCount);
}

platform::Result CRectDX8::SetFillColor(uint32_t colorRef, int rebuild)
{
    m_fillColor = colorRef;
    return MaybeRebuild(rebuild);
}

platform::Result CRectDX8::SetBorderColor(uint32_t colorRef, int rebuild)
{
    m_borderColor = colorRef;
    return MaybeRebuild(rebuild);
}

platform::Result CRectDX8::SetBorderWidth(int width, int rebuild)
{
    m_borderWidth = width < 0 ? 0 : width;
    return MaybeRebuild(rebuild);
}

platform::Result CRectDX8::SetSize(DisplayPoint size, int rebuild)
{
    m_width = size.x;
    m_height = size.y;
    return MaybeRebuild(rebuild);
}

platform::Result CRectDX8::SetBorderAlpha(int alpha, int rebuild)
{
    m_borderAlpha = alpha;
    return MaybeRebuild(rebuild);
}

platform::Result CRectDX8::PlaceAt(int x, int y, int rebuild)
{
    m_x = x;
    m_y = y;
    return MaybeRebuild(rebuild);
}

// Without a rebuild the stored position moves but the drawn vertices stay where the last Create
// put them.
platform::Result CRectDX8::ShiftBy(int dx, int dy, int rebuild)
{
    m_x += dx;
    m_y += dy;
    return MaybeRebuild(rebuild);
}

platform::Result CRectDX8::SetOpacity(int alpha, int rebuild)
{
    // As unsigned, a negative alpha is a huge number and so becomes the maximum: with a maximum of
    // 255, both -1 and 300 give 255.
    int value = unsigned(alpha) < unsigned(m_maxAlpha) ? alpha : m_maxAlpha;
    m_alpha = value;
    m_borderAlpha = value;
    return MaybeRebuild(rebuild);
}
