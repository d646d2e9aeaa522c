#pragma once

// One tile of a picture: a rectangle of a cached texture drawn with the
// sprite at the element's position, plain (1:1), stretched to a drawn size,
// or mirrored (a negative scale; the element then moves so the flipped
// image covers the same area).
//
// The element holds one counted reference to its texture and gives it back
// when deleted. Pixel tests read the texture's CPU copy: a point outside the
// source rectangle is transparent.

#include "display/DisplayElement.h"
#include "display/Texture.h"
#include "platform/ResultCodes.h"

class CPrimitiveDX8;
class CSpriteDX8;

class CPictureElementDX8 : public CDisplayElement {
public:
    enum DrawMode { kStretch = 1, kCentre = 2, kPlain = 3 };

    // `source` is l, t, r, b with right and bottom exclusive.
    CPictureElementDX8(int x, int y, CTexture *texture, const DisplayRect &source, CPrimitiveDX8 *primitive,
                       CSpriteDX8 *sprite);
    ~CPictureElementDX8() override;

    void Draw(void *context) override;
    void SetPos(int x, int y) override;
    void MoveBy(int dx, int dy) override;
    void SetAlpha(int alpha) override;
    int AppendVertices(Vertex2D *buffer, int capacity, int start) override;

    virtual void SetDrawMode(int mode);
    virtual int GetWidth() const { return m_width; }
    virtual int GetHeight() const { return m_height; }
    virtual void GetSize(DisplayPoint *out) const
    {
        if (out)
            *out = {m_width, m_height};
    }
    virtual void ApplyDrawMode();
    virtual void SetSize(int width, int height);
    // Transparent when the pixel cannot be read or its alpha < threshold.
    virtual int IsPixelTransparent(DisplayPoint point, int threshold);
    // The pixel's red, green and blue equal the colour reference's.
    virtual int IsPixelColor(DisplayPoint point, uint32_t colorRef);
    // Scans the source rectangle column by column for the colour; the point
    // (in: within the drawn size; out: the pixel found) is element-relative.
    virtual int FindPixelOfColor(DisplayPoint *point, uint32_t colorRef);
    virtual void Mirror(int horizontal);
    // Colour reference as tint; the alpha stays.
    virtual void SetColor(uint32_t colorRef);
    virtual platform::Result CreateQuad();
    virtual void MirrorHorizontal();
    virtual void MirrorVertical();

    CTexture *Texture() const { return m_texture; }
    const DisplayRect &Source() const { return m_source; }
    float ScaleX() const { return m_scaleX; }
    float ScaleY() const { return m_scaleY; }
    float TranslationX() const { return m_tx; }
    float TranslationY() const { return m_ty; }
    uint32_t Color() const { return m_color; }
    int DrawModeValue() const { return m_drawMode; }
    const Vertex2D *BatchVertices() const { return m_batch; }

private:
    int SourceWidth() const { return m_source.right - m_source.left; }
    int SourceHeight() const { return m_source.bottom - m_source.top; }
    // Reads the source pixel under an element-relative point.
    bool ReadPixel(DisplayPoint point, uint32_t *argb) const;

    int m_drawMode = kPlain;
    int m_width, m_height;
    CPrimitiveDX8 *m_primitive;
    uint32_t m_color = 0xFFFFFFFF;
    float m_tx, m_ty;
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
    CTexture *m_texture;
    CSpriteDX8 *m_sprite;
    DisplayRect m_source;
    Vertex2D m_batch[6] = {};
    int m_batchCount = 6;
};
