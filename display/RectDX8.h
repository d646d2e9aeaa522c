#pragma once

// A filled rectangle with an optional border.
//
// With border width b the fill is inset by b on every side; the left and
// right border strips span the full height and the top and bottom strips
// lie between them, so no two of the five rectangles overlap and a
// translucent border never darkens its corners twice.

#include "display/PrimitiveDX8.h"

class CRectDX8 : public CDisplayElement {
public:
    explicit CRectDX8(CPrimitiveDX8 *primitive);

    platform::Result Init(DisplayPoint topLeft, int width, int height, uint32_t fillColorRef, int borderWidth,
                          uint32_t borderColorRef, int alpha);

    void Draw(void *context) override;
    virtual platform::Result Create();

    // Setters with a rebuild flag run Create when it is non-zero and return
    // its result, else 0.
    virtual platform::Result SetFillColor(uint32_t colorRef, int rebuild);
    virtual platform::Result SetBorderColor(uint32_t colorRef, int rebuild);
    virtual platform::Result SetBorderWidth(int width, int rebuild);
    virtual platform::Result SetSize(DisplayPoint size, int rebuild);
    virtual platform::Result Rebuild() { return Create(); }
    virtual int GetWidth() const { return m_width; }
    virtual int GetHeight() const { return m_height; }
    virtual void GetSize(DisplayPoint *out) const
    {
        if (out)
            *out = {m_width, m_height};
    }
    virtual platform::Result SetBorderAlpha(int alpha, int rebuild);
    virtual int GetBorderAlpha() const { return m_borderAlpha; }
    virtual int GetBorderWidth() const { return m_borderWidth; }
    virtual platform::Result PlaceAt(int x, int y, int rebuild);
    virtual platform::Result ShiftBy(int dx, int dy, int rebuild);
    // Alpha and border alpha := min(alpha, maximum alpha), compared unsigned.
    virtual platform::Result SetOpacity(int alpha, int rebuild);
    virtual void SetMaxAlpha(int alpha) { m_maxAlpha = alpha; }
    virtual void SetVisible(int visible) { m_visible = visible; }

    const CVertexBuffer *FillBuffer() const { return m_fill.get(); }
    const CVertexBuffer *BorderBuffer(int i) const { return m_borders[i].get(); }

private:
    platform::Result Strip(VertexBufferSlot &slot, int left, int top, int right, int bottom, uint32_t color);
    platform::Result MaybeRebuild(int rebuild) { return rebuild ? Create() : 0; }

    CPrimitiveDX8 *m_primitive;
    uint32_t m_fillColor = 0;
    uint32_t m_borderColor = 0;
    int m_width = 0, m_height = 0;
    int m_borderWidth = 0;
    int m_borderAlpha = 255;
    int m_maxAlpha = 255;
    VertexBufferSlot m_fill;
    int m_primitiveCount = 2;
    platform::PrimitiveType m_primitiveType = platform::PrimitiveType::TriangleStrip;
    VertexBufferSlot m_borders[4]; // left, top, right, bottom
};
