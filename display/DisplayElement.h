#pragma once

// The base of everything drawn in two dimensions.
//
// A pane creates its elements through the display hub, keeps them in its
// element list, moves them with itself and draws them once per frame in the
// 2D pass. The kind is fixed at construction and tells CDisplay::
// DestroyElement how to delete an element. Pictures, text, the geometric
// elements (line, arrow, rect, quad) and frame animations derive from it.

#include "platform/DrawBackend.h"

#include <cstdint>

class CDX8Resources;

enum DisplayElementKind : int {
    kElementPicture = 1,
    kElementText = 2,
    kElementArrow = 3,
    kElementRect = 4,
    kElementLine = 5,
    kElementQuad = 6,
    kElementAnim = 8,
};

// Screen points and rectangles of the 2D layer (right and bottom exclusive).
struct DisplayPoint {
    int x = 0, y = 0;
};
struct DisplayRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

using Vertex2D = platform::Vertex2D;

class CDisplayElement {
public:
    explicit CDisplayElement(int kind, int x = 0, int y = 0, int alpha = 255)
        : m_x(x), m_y(y), m_alpha(alpha), m_kind(kind)
    {}
    virtual ~CDisplayElement() = default;
    CDisplayElement(const CDisplayElement &) = delete;
    CDisplayElement &operator=(const CDisplayElement &) = delete;

    // `context` is an opaque per-frame value passed down the pane tree.
    virtual void Draw(void *context) = 0;
    virtual void SetPos(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    virtual void MoveBy(int dx, int dy)
    {
        m_x += dx;
        m_y += dy;
    }
    virtual void SetAlpha(int alpha) { m_alpha = alpha; }
    virtual int GetAlpha() const { return m_alpha; }
    virtual void SetOwner(CDX8Resources *owner) { m_owner = owner; }
    virtual int GetX() const { return m_x; }
    virtual int GetY() const { return m_y; }
    virtual bool IsVisible() const { return m_alpha != 0 && m_visible != 0; }
    virtual int GetKind() const { return m_kind; }
    // Copies the element's vertices into a batch buffer at `start`; returns
    // the index after the last one written, or 0 when they would not fit.
    virtual int AppendVertices(Vertex2D *buffer, int capacity, int start)
    {
        (void)buffer, (void)capacity, (void)start;
        return 0;
    }

protected:
    int m_x;
    int m_y;
    int m_alpha;
    int m_kind;
    CDX8Resources *m_owner = nullptr;
    int m_visible = 1;
};

// ARGB of a vertex from a Windows colour reference (0x00BBGGRR) and an alpha.
inline uint32_t VertexColor(uint32_t colorRef, int alpha)
{
    uint32_t r = colorRef & 0xFF, g = colorRef >> 8 & 0xFF, b = colorRef >> 16 & 0xFF;
    return uint32_t(alpha & 0xFF) << 24 | r << 16 | g << 8 | b;
}
