// The flat board's overlay: outlines, ghost quads and arrows placed by the
// board's geometry.

#include "board/BoardOverlay2d.h"

#include "board/BoardGeometry.h"
#include "display/ArrowDX8.h"
#include "display/Display.h"
#include "display/LineDX8.h"
#include "display/QuadDX8.h"

#include <cmath>

namespace {

// The geometry answers in GridPoint while the display's calls take DisplayPoint. The conversion
// copies x and y unchanged, with no scaling or offset.
DisplayPoint ToDisplay(GridPoint p) { return {p.x, p.y}; }

} // namespace

CBoardOverlay2d::CBoardOverlay2d(CDisplay *display, const CBoardGeometry *geometry)
    : m_display(display), m_geometry(geometry)
{
    // Empty slots are filled through Own as well, so they hold a deleter carrying m_display from
    // the start. The initialiser list has set m_display before this body runs.
    for (auto &square : m_outlines)
        for (auto &line : square)
            line = Own<CLineDX8>(nullptr);
    for (auto &ghost : m_ghosts)
        ghost = Own<CQuadDX8>(nullptr);
}

CBoardOverlay2d::~CBoardOverlay2d() { DeleteAllElements(); }

// Drops the drawings and leaves the recorded state in the base class alone. Rebuild depends on
// that: it calls this first and then reads m_squares to make the elements again.
void CBoardOverlay2d::DeleteAllElements()
{
    for (int s = 0; s < 64; ++s) {
        DeleteOutlines(s);
        m_ghosts[s].reset();
    }
    m_arrows.clear();
}

void CBoardOverlay2d::DeleteOutlines(int square)
{
    for (auto &line : m_outlines[square])
        line.reset();
}

void CBoardOverlay2d::Reset()
{
    // The base resets the recorded state; the lines below drop the elements that mirrored it, so
    // state and drawing end up empty together.
    CBoardOverlay::Reset();
    m_arrows.clear();
    for (int s = 0; s < 64; ++s)
        DeleteOutlines(s);
    ClearAllGhosts();
}

int CBoardOverlay2d::SetHighlight(int square, int value)
{
    // The base class records the highlight first. When it answers 0, nothing is drawn and the 0 is
    // passed on, which keeps the elements in step with the state.
    if (!CBoardOverlay::SetHighlight(square, value))
        return 0;
    // Without a display or geometry the highlight still counts as set, so the caller gets 1
    // although no line exists.
    if (!m_display || !m_geometry)
        return 1;
    // Squares are numbered row by row: 27 gives r = 3, c = 3, with corners (3,3), (3,4), (4,4),
    // (4,3). The first corner is repeated as the fifth entry so that edge 3 can close the outline
    // with the same corners[edge + 1] step.
    const int r = square / 8, c = square % 8;
    const GridPoint corners[5] = {m_geometry->CornerPoint(r, c), m_geometry->CornerPoint(r, c + 1),
                                  m_geometry->CornerPoint(r + 1, c + 1), m_geometry->CornerPoint(r + 1, c),
                                  m_geometry->CornerPoint(r, c)};
    for (int edge = 0; edge < 4; ++edge) {
        CLineDX8 *line = nullptr;
        if (m_display->CreateLine(&line, ToDisplay(corners[edge]), ToDisplay(corners[edge + 1]), uint32_t(value),
                                  kOutlineWidth, 255))
            m_outlines[square][edge] = Own(line);
    }
    return 1;
}

int CBoardOverlay2d::ClearHighlight(int square)
{
    if (!CBoardOverlay::ClearHighlight(square))
        return 0;
    // Reached only after the base accepted the change, so the four lines disappear together with
    // the recorded highlight.
    DeleteOutlines(square);
    return 1;
}

void CBoardOverlay2d::ClearHighlightsWithValue(int value)
{
    // Clearing goes through ClearHighlight, which removes state and lines together. IsHighlighted
    // is asked first so that a value read from a square without a highlight cannot count as a
    // match.
    for (int s = 0; s < 64; ++s)
        if (IsHighlighted(s) && GetHighlightValue(s) == value)
            ClearHighlight(s);
}

void CBoardOverlay2d::ClearAllHighlights()
{
    for (int s = 0; s < 64; ++s)
        ClearHighlight(s);
    // Set even if no square was highlighted; the results of the ClearHighlight calls above are
    // ignored.
    m_changed = 1;
}

int CBoardOverlay2d::SetGhost(int square, int value)
{
    if (!CBoardOverlay::SetGhost(square, value))
        return 0;
    if (!m_display || !m_geometry)
        return 1;
    const int r = square / 8, c = square % 8;
    // The corners run row by row here: (r, c), (r, c + 1), (r + 1, c), (r + 1, c + 1).
    // SetHighlight walks round the square instead, so the two arrays are not interchangeable.
    const DisplayPoint corners[4] = {
        ToDisplay(m_geometry->CornerPoint(r, c)), ToDisplay(m_geometry->CornerPoint(r, c + 1)),
        ToDisplay(m_geometry->CornerPoint(r + 1, c)), ToDisplay(m_geometry->CornerPoint(r + 1, c + 1))};
    CQuadDX8 *quad = nullptr;
    if (m_display->CreateQuad(&quad, corners, 4, uint32_t(value), 0, 0, kGhostAlpha))
        m_ghosts[square] = Own(quad);
    return 1;
}

int CBoardOverlay2d::ClearGhost(int square)
{
    if (!CBoardOverlay::ClearGhost(square))
        return 0;
    m_ghosts[square].reset();
    return 1;
}

void CBoardOverlay2d::ClearAllGhosts()
{
    // The base empties the ghost state in one call, so the quads are dropped directly instead of
    // through ClearGhost for each square.
    CBoardOverlay::ClearAllGhosts();
    for (auto &ghost : m_ghosts)
        ghost.reset();
}

int CBoardOverlay2d::AddArrow(int from, int to, int margin)
{
    if (!CBoardOverlay::AddArrow(from, to, margin))
        return 0;
    if (!m_display || !m_geometry)
        return 1;
    const GridPoint start = m_geometry->SquareCentre(from / 8, from % 8);
    GridPoint end = m_geometry->SquareCentre(to / 8, to % 8);
    if (margin != 0) {
        // The head stops `margin` pixels short of the target's centre (never
        // behind the start).
        const double dx = end.x - start.x, dy = end.y - start.y, length = std::hypot(dx, dy);
        // Shortens the arrow along its own direction. From (100,100) to (300,100) with margin 20,
        // length is 200, keep is 180 and the angle is 0, so the end becomes (280,100). With margin
        // 250, keep is 0 and the end falls on the start. The int casts cut fractions towards zero.
        const double keep = length > margin ? length - margin : 0.0, angle = std::atan2(dy, dx);
        end = {start.x + int(keep * std::cos(angle)), start.y + int(keep * std::sin(angle))};
    }
    CArrowDX8 *arrow = nullptr;
    // The key is the ordered pair, so an arrow from a to b and one from b to a are separate
    // entries. Storing under an existing key replaces the element held there.
    if (m_display->CreateArrow(&arrow, ToDisplay(start), ToDisplay(end), kArrowColour, kArrowWidth, kArrowHeadWidth,
                               kArrowHeadLength, 255))
        m_arrows[{from, to}] = Own(arrow);
    return 1;
}

int CBoardOverlay2d::RemoveArrow(int from, int to)
{
    if (!CBoardOverlay::RemoveArrow(from, to))
        return 0;
    m_arrows.erase({from, to});
    return 1;
}

void CBoardOverlay2d::ClearArrows()
{
    CBoardOverlay::ClearArrows();
    m_arrows.clear();
}

// Replays the recorded state through the class's own setters, which then ask the geometry for its
// present points. State that the setters would add again is taken out first by calling the base
// versions directly, since the elements are already gone.
void CBoardOverlay2d::Rebuild()
{
    DeleteAllElements();
    for (int s = 0; s < 64; ++s) {
        // A copy, because the calls below change m_squares[s] while its arrows and flags are still
        // being read.
        const SquareMarks marks = m_squares[s];
        for (int i = 0; i < marks.arrowCount; ++i) {
            CBoardOverlay::RemoveArrow(s, marks.arrowTargets[i]);
            AddArrow(s, marks.arrowTargets[i], 0);
        }
        // The flag and value come from the copy, so they survive the ClearHighlight call that
        // removes them from the live square. The ghost below is handled the same way.
        if (marks.flags & kHighlighted) {
            CBoardOverlay::ClearHighlight(s);
            SetHighlight(s, marks.highlightValue);
        }
        if (marks.flags & kGhost) {
            CBoardOverlay::ClearGhost(s);
            SetGhost(s, marks.ghostValue);
        }
    }
}

void CBoardOverlay2d::Draw()
{
    for (auto &square : m_outlines)
        for (auto &line : square)
            if (line && line->IsVisible())
                line->Draw(nullptr);
    for (auto &ghost : m_ghosts)
        if (ghost && ghost->IsVisible())
            ghost->Draw(nullptr);
    // Arrows are drawn in map order, by from square and then by to square, not in the order they
    // were added.
    for (auto &[pair, arrow] : m_arrows)
        if (arrow && arrow->IsVisible())
            arrow->Draw(nullptr);
}

int CBoardOverlay2d::OutlineCount() const
{
    // Counts lines, not squares: two fully outlined squares give 8.
    int n = 0;
    for (auto &square : m_outlines)
        for (auto &line : square)
            n += line ? 1 : 0;
    return n;
}

int CBoardOverlay2d::GhostCount() const
{
    int n = 0;
    for (auto &ghost : m_ghosts)
        n += ghost ? 1 : 0;
    return n;
}

const CArrowDX8 *CBoardOverlay2d::ArrowElement(int from, int to) const
{
    // Looks up with find because the method is const and operator[] would insert an empty entry
    // for a missing pair. The overlay keeps ownership of the returned arrow; removing that arrow
    // or calling Rebuild destroys it.
    auto it = m_arrows.find({from, to});
    return it == m_arrows.end() ? nullptr : it->second.get();
}
