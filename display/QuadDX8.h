#pragma once

// A filled four-cornered shape; the corners are in triangle-strip order
// (for a rectangle: top-left, top-right, bottom-left, bottom-right).
//
// Colour and border setters only store: the new values are drawn from the
// next Create. Moving a quad moves its position but not its drawn corners.
// Border buffers exist as slots but nothing builds them, so only the fill
// is drawn.

#include "display/PrimitiveDX8.h"

class CQuadDX8 : public CDisplayElement {
public:
    explicit CQuadDX8(CPrimitiveDX8 *primitive);

    // The corners are taken when `count` is 4; otherwise the quad keeps four
    // corners on its position (and draws nothing).
    platform::Result Init(const DisplayPoint *corners, int count, uint32_t fillColorRef, int borderWidth,
                          uint32_t borderColorRef, int alpha);

    void Draw(void *context) override;
    virtual platform::Result Create();
    virtual void SetColor(uint32_t colorRef) { m_fillColor = colorRef; }
    virtual void SetBorderColor(uint32_t colorRef) { m_borderColor = colorRef; }
    virtual void SetBorderWidth(int width) { m_borderWidth = width < 0 ? 0 : width; }

    const CVertexBuffer *FillBuffer() const { return m_fill.get(); }
    int BorderWidth() const { return m_borderWidth; }

private:
    CPrimitiveDX8 *m_primitive;
    DisplayPoint m_corners[4];
    uint32_t m_fillColor = 0;
    uint32_t m_borderColor = 0;
    int m_borderWidth = 0;
    VertexBufferSlot m_fill;
    int m_primitiveCount = 2;
    platform::PrimitiveType m_primitiveType = platform::PrimitiveType::TriangleStrip;
    VertexBufferSlot m_borders[4];
};
