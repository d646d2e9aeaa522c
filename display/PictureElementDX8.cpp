/*
 * Draws a texture rectangle through the sprite and keeps the same rectangle as six vertices for a
 * shared vertex buffer. Setters update the translation, scale and colour that Draw hands to the
 * sprite; those that move the element also rebuild the vertices with CreateQuad, and
 * AppendVertices copies them out. Pixel tests run the other way, from a drawn point back through
 * the scale to a texel. The owner, once set, gets the texture reference back on destruction.
 */
#include "display/PictureElementDX8.h"

#include "app/AppLog.h"
#include "display/DX8Resources.h"
#include "display/PrimitiveDX8.h"
#include "display/SpriteDX8.h"

#include <cmath>
#include <cstdlib>

// The vertices stay zero until the first CreateQuad, and without a later SetOwner the destructor
// releases nothing.
CPictureElementDX8::CPictureElementDX8(int x, int y, CTexture *texture, const DisplayRect &source,
                                       CPrimitiveDX8 *primitive, CSpriteDX8 *sprite)
    : CDisplayElement(kElementPicture, x, y), m_width(source.right - source.left), m_height(source.bottom - source.top),
      m_primitive(primitive), m_tx(float(x)), m_ty(float(y)), m_texture(texture), m_sprite(sprite), m_source(source)
{}

CPictureElementDX8::~CPictureElementDX8()
{
    if (m_owner) {
        if (m_texture)
            m_owner->ReleaseTextureByName(m_texture->name.c_str());
        m_owner->RegisterSpriteElement(this, 0);
    }
}

void CPictureElementDX8::Draw(void *)
{
    if (!m_sprite || !m_texture || !IsVisible())
        return;
    int source[4] = {m_source.left, m_source.top, m_source.right, m_source.bottom};
    platform::Result r = m_sprite->Draw(m_texture, source, m_scaleX, m_scaleY, m_tx, m_ty, m_color);
    if (r < 0)
        VC_LOG_ERROR("ID3DXSprite::Draw() Failed.", {"HRESULT", int(r)});
}

// The translation goes back to the element's corner; the offset of kCentre is put in by
// ApplyDrawMode alone.
void CPictureElementDX8::SetPos(int x, int y)
{
    m_x = x;
    m_y = y;
    m_tx = float(x);
    m_ty = float(y);
    CreateQuad();
}

void CPictureElementDX8::MoveBy(int dx, int dy)
{
    m_x += dx;
    m_y += dy;
    m_tx = float(m_x);
    m_ty = float(m_y);
    CreateQuad();
}

void CPictureElementDX8::SetAlpha(int alpha)
{
    m_alpha = alpha;
    // Only the top byte changes: alpha 128 turns 0xFFFFFFFF into 0x80FFFFFF. m_alpha is kept as
    // well because SetColor builds the whole value anew.
    m_color = (m_color & 0x00FFFFFF) | uint32_t(alpha & 0xFF) << 24;
    CreateQuad();
}

void CPictureElementDX8::SetColor(uint32_t colorRef)
{
    // A colour reference has red in its low byte, the tint has blue there. With alpha 255,
    // 0x000080FF becomes 0xFFFF8000.
    uint32_t r = colorRef & 0xFF, g = colorRef >> 8 & 0xFF, b = colorRef >> 16 & 0xFF;
    m_color = uint32_t(m_alpha & 0xFF) << 24 | r << 16 | g << 8 | b;
    CreateQuad();
}

// Returns the next free index, so calls can be chained: start 6 with capacity 12 gives 12. If the
// vertices do not fit, nothing is written and the result is 0.
int CPictureElementDX8::AppendVertices(Vertex2D *buffer, int capacity, int start)
{
    if (!buffer || start < 0 || start + m_batchCount > capacity)
        return 0;
    for (int i = 0; i < m_batchCount; ++i)
        buffer[start + i] = m_batch[i];
    return start + m_batchCount;
}

void CPictureElementDX8::SetDrawMode(int mode)
{
    m_drawMode = mode;
    ApplyDrawMode();
}

void CPictureElementDX8::ApplyDrawMode()
{
    if (m_drawMode == kStretch) {
        // A source 64 wide drawn 128 wide gets scale 2. An empty source keeps the old scale
        // instead of dividing by zero.
        if (SourceWidth() > 0)
            m_scaleX = float(m_width) / float(SourceWidth());
        if (SourceHeight() > 0)
            m_scaleY = float(m_height) / float(SourceHeight());
    } else if (m_drawMode == kCentre) {
        // Centred in the drawn size, from the element's position.
        m_tx = float(m_x + (m_width - SourceWidth()) / 2);
        // Drawn height 100 and source height 64 shift the image down by 18; a source taller than
        // the drawn size gives a negative shift.
        m_ty = float(m_y + (m_height - SourceHeight()) / 2);
    }
}

void CPictureElementDX8::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
    // Needs the new size already stored, and must come before CreateQuad, which reads the
    // translation set here.
    ApplyDrawMode();
    CreateQuad();
}

bool CPictureElementDX8::ReadPixel(DisplayPoint point, uint32_t *argb) const
{
    if (!m_texture || m_texture->surface.Empty()) {
        LogPrintf(kLogError, "IsPixelTransparent() Invalid texture.\n");
        return false;
    }
    // Stretching to a width or height of 0 gives a zero scale, which cannot be undone by division.
    if (m_scaleX == 0 || m_scaleY == 0)
        return false;
    // The source texel whose drawn pixel has this centre; also right for a
    // mirrored (negative) scale.
    int px = int(std::floor((float(point.x) + 0.5f) / m_scaleX));
    // At scale 2, point 5 gives 5.5 / 2 = 2.75, texel 2. Mirrored at scale -1 with 64 rows, the
    // points run from -64 to -1: -64 gives row 63 and -1 gives row 0.
    int py = int(std::floor((float(point.y) + 0.5f) / m_scaleY));
    if (px < 0 || px >= SourceWidth() || py < 0 || py >= SourceHeight())
        return false;
    int sx = m_source.left + px, sy = m_source.top + py;
    const platform::Image &s = m_texture->surface;
    // The source rectangle may reach past the surface, so being inside the source is not enough.
    if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height)
        return false;
    *argb = s.At(sx, sy);
    return true;
}

int CPictureElementDX8::IsPixelTransparent(DisplayPoint point, int threshold)
{
    uint32_t c;
    if (!ReadPixel(point, &c))
        return 1;
    // Threshold 1 accepts alpha 0 alone; with threshold 0 no readable pixel counts as transparent.
    return int(c >> 24) < threshold ? 1 : 0;
}

int CPictureElementDX8::IsPixelColor(DisplayPoint point, uint32_t colorRef)
{
    uint32_t c;
    if (!ReadPixel(point, &c))
        return 0;
    // Alpha is masked off on both sides, so a fully transparent pixel can still match by its
    // colour.
    uint32_t want = VertexColor(colorRef, 0) & 0xFFFFFF;
    return (c & 0xFFFFFF) == want ? 1 : 0;
}

int CPictureElementDX8::FindPixelOfColor(DisplayPoint *point, uint32_t colorRef)
{
    // The incoming point is only checked here; the scan starts at the source's top left corner
    // whatever its value.
    if (!point || point->x < 0 || point->x > m_width || point->y < 0 || point->y > m_height)
        return 0;
    if (!m_texture || m_texture->surface.Empty()) {
        LogPrintf(kLogError, "IsPixelTransparent() Invalid texture.\n");
        return 0;
    }
    const platform::Image &s = m_texture->surface;
    uint32_t want = VertexColor(colorRef, 0) & 0xFFFFFF;
    // Columns are the outer loop, so with matches at (5, 2) and (3, 9) the result is (3, 9). It
    // counts source pixels and ignores the scale.
    for (int x = m_source.left; x < m_source.right && x < s.width; ++x)
        for (int y = m_source.top; y < m_source.bottom && y < s.height; ++y)
            if ((s.At(x, y) & 0xFFFFFF) == want) {
                *point = {x - m_source.left, y - m_source.top};
                return 1;
            }
    return 0;
}

void CPictureElementDX8::Mirror(int horizontal)
{
    if (horizontal)
        MirrorHorizontal();
    else
        MirrorVertical();
}

void CPictureElementDX8::MirrorHorizontal()
{
    // A negative scale draws to the left of the translation, so the element moves by its drawn
    // width. At x 10 with 64 pixels at scale 1 it moves to 74 and still covers 10 to 74; a second
    // call moves it back to 10.
    m_scaleX = -m_scaleX;
    int shift = int(std::lround(std::fabs(m_scaleX) * float(SourceWidth())));
    MoveBy(m_scaleX < 0 ? shift : -shift, 0);
}

void CPictureElementDX8::MirrorVertical()
{
    m_scaleY = -m_scaleY;
    int shift = int(std::lround(std::fabs(m_scaleY) * float(SourceHeight())));
    MoveBy(0, m_scaleY < 0 ? shift : -shift);
}

platform::Result CPictureElementDX8::CreateQuad()
{
    // On failure the previous vertices stay in place.
    if (!m_texture || m_texture->surface.Empty()) {
        VC_LOG_ERROR("CreateQuad() failed to get surface.", {"HRESULT", int(platform::kInvalidCall)});
        return platform::kInvalidCall;
    }
    float sw = float(m_texture->SurfaceWidth()), sh = float(m_texture->SurfaceHeight());
    // Whole pixel corners, cut toward zero. The size is the source's, so the scale does not enter
    // the vertices.
    float x0 = std::trunc(m_tx), y0 = std::trunc(m_ty);
    float x1 = x0 + float(SourceWidth()), y1 = y0 + float(SourceHeight());
    // Texture coordinates are fractions of the surface: source 64 to 128 on a surface 256 wide
    // gives 0.25 to 0.5.
    float u0 = float(m_source.left) / sw, u1 = float(m_source.right) / sw;
    float v0 = float(m_source.top) / sh, v1 = float(m_source.bottom) / sh;
    const float z = 0.1f, rhw = 1.0f / 109.0f;
    Vertex2D a{x0, y0, z, rhw, 0xFFFFFFFF, u0, v0}, b{x1, y0, z, rhw, 0xFFFFFFFF, u1, v0};
    Vertex2D c{x0, y1, z, rhw, 0xFFFFFFFF, u0, v1}, d{x1, y1, z, rhw, 0xFFFFFFFF, u1, v1};
    // Two triangles, a b c and c b d, share the edge from b to c and both run clockwise on screen.
    m_batch[0] = a, m_batch[1] = b, m_batch[2] = c;
    m_batch[3] = c, m_batch[4] = b, m_batch[5] = d;
    return platform::kOk;
}
