#pragma once

// A line with a triangular head at its second end point (the tip).
//
// Rebuild makes the head and stops the shaft at the head's base. The
// inherited moves and alpha changes rebuild the shaft only, as the game
// never moves an arrow after creating it. An arrow whose tail and tip
// coincide draws nothing.

#include "display/LineDX8.h"

class CArrowDX8 : public CLineDX8 {
public:
    explicit CArrowDX8(CPrimitiveDX8 *primitive);

    // Tail, tip, colour, shaft width, head width and length, alpha; then
    // Rebuild.
    platform::Result Init(DisplayPoint tail, DisplayPoint tip, uint32_t colorRef, int width, int headWidth,
                          int headLength, int alpha);
    void Draw(void *context) override;
    virtual platform::Result Rebuild();

    DisplayPoint Tip() const { return m_tip; }
    const Vertex2D *HeadVertices() const { return m_head; }

private:
    DisplayPoint m_tip;
    VertexBufferSlot m_headBuffer;
    int m_headPrimitiveCount = 1;
    platform::PrimitiveType m_headPrimitiveType = platform::PrimitiveType::TriangleStrip;
    int m_headWidth = 0;
    int m_headLength = 0;
    Vertex2D m_head[3] = {};
};
