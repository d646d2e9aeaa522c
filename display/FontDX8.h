#pragma once

// A font of the font cache: a FreeType face with its glyph atlas, and the
// atlas as a texture of the draw backend, updated when new glyphs appear.
// DrawText has the meaning of the Windows call (see platform/TextLayout.h);
// text elements use Layout and DrawLayout to keep their laid-out text
// between frames.

#include "platform/Font.h"
#include "platform/ResultCodes.h"
#include "platform/TextLayout.h"

#include <memory>
#include <string_view>
#include <vector>

class CFontDX8 {
public:
    CFontDX8(platform::DrawBackend *device, std::unique_ptr<platform::FontFace> face);
    ~CFontDX8();
    CFontDX8(const CFontDX8 &) = delete;
    CFontDX8 &operator=(const CFontDX8 &) = delete;

    // Lays out and draws (or with DT_CALCRECT only measures) the text in
    // the rectangle; returns the text height as DrawText does.
    int DrawText(std::string_view text, platform::TextRect *rect, uint32_t format, uint32_t argb);

    int Layout(std::string_view text, platform::TextRect &rect, uint32_t format, platform::TextLayout *out);
    // Draws a layout moved by (dx, dy). A layout made before the atlas
    // started again is stale: the caller lays out again (see IsStale).
    platform::Result DrawLayout(const platform::TextLayout &layout, int dx, int dy, uint32_t argb);
    bool IsStale(const platform::TextLayout &layout) const
    {
        return layout.atlasGeneration != m_face->AtlasGeneration();
    }

    platform::FontFace &Face() { return *m_face; }
    void OnLostDevice() {}
    void OnResetDevice() {}

private:
    bool SyncAtlas();

    platform::DrawBackend *m_device;
    std::unique_ptr<platform::FontFace> m_face;
    platform::TextureHandle m_texture = 0;
    int m_textureWidth = 0, m_textureHeight = 0;
    std::vector<platform::Vertex2D> m_scratch;
};
