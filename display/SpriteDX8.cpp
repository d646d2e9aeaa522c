/*
 * Draws a scaled rectangle of a texture as one two-triangle strip, building the vertices anew for
 * each call.
 */
#include "display/SpriteDX8.h"

#include "platform/ResultCodes.h"

platform::Result CSpriteDX8::Draw(const CTexture *texture, const int source[4], float scaleX, float scaleY, float x,
                                  float y, uint32_t argb)
{
    if (!m_device)
        return platform::kOk;
    // Both sizes are divisors below, so zero must be refused here.
    if (!texture || texture->SurfaceWidth() <= 0 || texture->SurfaceHeight() <= 0)
        return platform::kInvalidCall;
    // Source holds left, top, right, bottom in texels. A width of 64 at scale 2 covers 128 pixels,
    // and in a 256-wide surface a right edge of 64 gives u 0.25.
    float w = float(source[2] - source[0]) * scaleX;
    float h = float(source[3] - source[1]) * scaleY;
    float iw = 1.0f / float(texture->SurfaceWidth()), ih = 1.0f / float(texture->SurfaceHeight());
    float u0 = float(source[0]) * iw, u1 = float(source[2]) * iw;
    float v0 = float(source[1]) * ih, v1 = float(source[3]) * ih;
    float x0 = x - 0.5f, y0 = y - 0.5f;
    const float z = 0.1f, rhw = 1.0f / 109.0f;
    platform::Vertex2D v[4] = {
        {x0, y0, z, rhw, argb, u0, v0},
        {x0 + w, y0, z, rhw, argb, u1, v0},
        {x0, y0 + h, z, rhw, argb, u0, v1},
        {x0 + w, y0 + h, z, rhw, argb, u1, v1},
    };
    return m_device->Draw(platform::PrimitiveType::TriangleStrip, v, 4, texture->texture);
}
