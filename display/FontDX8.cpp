/*
 * Draws text by laying it out on a font face and sending the glyph quads to the draw backend with
 * the face's atlas as texture. DrawText does both steps in one call, while Layout and DrawLayout
 * let a caller keep the layout and draw it repeatedly. Either way SyncAtlas runs before the
 * vertices are made, so the texture holds the glyphs that the layout refers to.
 */
#include "display/FontDX8.h"

#include "platform/ResultCodes.h"

CFontDX8::CFontDX8(platform::DrawBackend *device, std::unique_ptr<platform::FontFace> face)
    : m_device(device), m_face(std::move(face))
{}

CFontDX8::~CFontDX8()
{
    if (m_device && m_texture)
        m_device->ReleaseTexture(m_texture);
}

bool CFontDX8::SyncAtlas()
{
    if (!m_device)
        return false;
    const platform::Image &atlas = m_face->Atlas();
    // A new or resized atlas needs a new texture and a full upload. If creation fails the handle
    // stays 0, so the next call tries again.
    if (!m_texture || m_textureWidth != atlas.width || m_textureHeight != atlas.height) {
        if (m_texture)
            m_device->ReleaseTexture(m_texture);
        m_texture = m_device->CreateTexture(atlas.width, atlas.height);
        m_textureWidth = atlas.width;
        m_textureHeight = atlas.height;
        if (!m_texture)
            return false;
        m_device->UploadTexture(m_texture, 0, 0, atlas.width, atlas.height, atlas.pixels.data(), atlas.width);
        m_face->MarkAtlasClean();
    } else if (m_face->AtlasDirty()) {
        // Only the changed rows are sent, at full width: top 10 and bottom 14 upload 4 rows,
        // starting at pixel 10 * width.
        int top = m_face->DirtyTop(), bottom = m_face->DirtyBottom();
        m_device->UploadTexture(m_texture, 0, top, atlas.width, bottom - top, &atlas.pixels[size_t(top) * atlas.width],
                                atlas.width);
        m_face->MarkAtlasClean();
    }
    return true;
}

int CFontDX8::Layout(std::string_view text, platform::TextRect &rect, uint32_t format, platform::TextLayout *out)
{
    return platform::LayoutText(*m_face, text, rect, format, out);
}

platform::Result CFontDX8::DrawLayout(const platform::TextLayout &layout, int dx, int dy, uint32_t argb)
{
    if (layout.quads.empty() || !SyncAtlas())
        return platform::kOk;
    m_scratch.clear();
    // Uses the texture size that SyncAtlas has just brought up to date, so this must follow it.
    platform::AppendGlyphVertices(layout, dx, dy, argb, m_textureWidth, m_textureHeight, m_scratch);
    return m_device->Draw(platform::PrimitiveType::TriangleList, m_scratch.data(), int(m_scratch.size()), m_texture);
}

int CFontDX8::DrawText(std::string_view text, platform::TextRect *rect, uint32_t format, uint32_t argb)
{
    if (!rect)
        return 0;
    // Measuring passes no layout to fill and touches neither the atlas texture nor the device.
    if (format & DT_CALCRECT)
        return platform::LayoutText(*m_face, text, *rect, format, nullptr);
    platform::TextLayout layout;
    int height = platform::LayoutText(*m_face, text, *rect, format, &layout);
    DrawLayout(layout, 0, 0, argb);
    return height;
}
