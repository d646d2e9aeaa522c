#pragma once

// The overlay of the flat and perspective boards, drawn.
//
// Every change of the state (CBoardOverlay) is mirrored in drawing
// elements placed by the board's geometry: a highlight is four lines (width
// 2, the highlight value as colour) along the square's grid edges, a ghost
// a translucent quad (alpha 100, the ghost value as colour) over the
// square, an arrow a red arrow (width 4) from centre to centre, stopping
// `margin` pixels short when one is given. Marks draw nothing here: the
// board shows a marked square's piece faint at its next Refresh.
//
// The elements stay where they were made: after the geometry moved or
// flipped, Rebuild makes them anew (arrows then lose their margin).

#include "board/BoardOverlay.h"
#include "ui/ElementPtr.h"

#include <array>
#include <map>
#include <utility>

class CArrowDX8;
class CBoardGeometry;
class CDisplay;
class CLineDX8;
class CQuadDX8;

class CBoardOverlay2d : public CBoardOverlay {
public:
    // The geometry is the board's; it must outlive the overlay.
    CBoardOverlay2d(CDisplay *display, const CBoardGeometry *geometry);
    ~CBoardOverlay2d() override;

    void Reset() override;
    int SetHighlight(int square, int value) override;
    int ClearHighlight(int square) override;
    void ClearHighlightsWithValue(int value) override;
    void ClearAllHighlights() override;
    int SetGhost(int square, int value) override;
    int ClearGhost(int square) override;
    void ClearAllGhosts() override;
    int AddArrow(int from, int to, int margin) override;
    int RemoveArrow(int from, int to) override;
    void ClearArrows() override;
    void Rebuild() override;

    // Outlines, then ghosts in square order, then arrows.
    void Draw();

    // What is drawn, for tests.
    int OutlineCount() const;
    int GhostCount() const;
    int ArrowElementCount() const { return int(m_arrows.size()); }
    const CArrowDX8 *ArrowElement(int from, int to) const;
    const CLineDX8 *Outline(int square, int edge) const { return m_outlines[square][edge].get(); }
    const CQuadDX8 *Ghost(int square) const { return m_ghosts[square].get(); }

    static constexpr int kOutlineWidth = 2;
    static constexpr int kGhostAlpha = 100;
    static constexpr unsigned kArrowColour = 255; // red
    static constexpr int kArrowWidth = 4;
    static constexpr int kArrowHeadWidth = 20;
    static constexpr int kArrowHeadLength = 12;

private:
    template <class T> ElementPtr<T> Own(T *element) const { return ElementPtr<T>(element, ElementDeleter{m_display}); }
    void DeleteOutlines(int square);
    void DeleteAllElements();

    CDisplay *m_display;
    const CBoardGeometry *m_geometry;
    std::array<std::array<ElementPtr<CLineDX8>, 4>, 64> m_outlines;
    std::array<ElementPtr<CQuadDX8>, 64> m_ghosts;
    std::map<std::pair<int, int>, ElementPtr<CArrowDX8>> m_arrows;
};
