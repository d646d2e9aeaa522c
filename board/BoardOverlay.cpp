// The board overlay's state: highlights, ghosts, marks and arrows per square.

#include "board/BoardOverlay.h"

// Keeps flags, values and outgoing arrows for 64 squares, and raises m_changed so that a board
// knows to show them again. The flag stays up until ClearChanged; a refused call leaves it as it
// was. Highlight and ghost values are fixed while their flag is set, so changing one means
// clearing it first.
void CBoardOverlay::Reset()
{
    for (SquareMarks &s : m_squares)
        s = SquareMarks{};
    m_changed = 1;
}

int CBoardOverlay::SetHighlight(int square, int value)
{
    if (!Valid(square) || (m_squares[square].flags & kHighlighted))
        return 0;
    m_squares[square].flags |= kHighlighted;
    m_squares[square].highlightValue = value;
    m_changed = 1;
    return 1;
}

int CBoardOverlay::ClearHighlight(int square)
{
    if (!Valid(square) || !(m_squares[square].flags & kHighlighted))
        return 0;
    m_squares[square].flags &= ~kHighlighted;
    m_changed = 1;
    return 1;
}

void CBoardOverlay::ClearHighlightsWithValue(int value)
{
    bool any = false;
    // ClearHighlight is virtual, so a derived overlay's own clearing runs for each match. It
    // stands left of the || because it would otherwise be skipped once `any` is true.
    for (int i = 0; i < 64; ++i)
        if ((m_squares[i].flags & kHighlighted) && m_squares[i].highlightValue == value)
            any = ClearHighlight(i) || any;
    if (any)
        m_changed = 1;
}

void CBoardOverlay::ClearAllHighlights()
{
    for (SquareMarks &s : m_squares)
        s.flags &= ~kHighlighted;
    m_changed = 1;
}

int CBoardOverlay::SetGhost(int square, int value)
{
    if (!Valid(square) || (m_squares[square].flags & kGhost))
        return 0;
    m_squares[square].flags |= kGhost;
    m_squares[square].ghostValue = value;
    m_changed = 1;
    return 1;
}

int CBoardOverlay::ClearGhost(int square)
{
    if (!Valid(square) || !(m_squares[square].flags & kGhost))
        return 0;
    m_squares[square].flags &= ~kGhost;
    m_changed = 1;
    return 1;
}

void CBoardOverlay::ClearAllGhosts()
{
    for (SquareMarks &s : m_squares)
        s.flags &= ~kGhost;
    m_changed = 1;
}

int CBoardOverlay::AddArrow(int from, int to, int)
{
    if (!Valid(from) || !Valid(to))
        return 0;
    SquareMarks &s = m_squares[from];
    // The limit counts arrows leaving this square, not those arriving. It also keeps the write
    // below inside arrowTargets.
    if (s.arrowCount >= kMaxArrows)
        return 0;
    for (int i = 0; i < s.arrowCount; ++i)
        if (s.arrowTargets[i] == to)
            return 0;
    s.arrowTargets[s.arrowCount++] = to;
    m_changed = 1;
    return 1;
}

int CBoardOverlay::RemoveArrow(int from, int to)
{
    if (!Valid(from) || !Valid(to))
        return 0;
    SquareMarks &s = m_squares[from];
    for (int i = 0; i < s.arrowCount; ++i) {
        if (s.arrowTargets[i] != to)
            continue;
        // Closes the gap so that the targets stay packed from slot 0. Removing 9 from 5, 9, 14
        // leaves 5, 14, -1 and a count of 2. One removal is enough, as AddArrow refuses
        // duplicates.
        for (int j = i; j + 1 < s.arrowCount; ++j)
            s.arrowTargets[j] = s.arrowTargets[j + 1];
        s.arrowTargets[--s.arrowCount] = -1;
        m_changed = 1;
        return 1;
    }
    return 0;
}

void CBoardOverlay::ClearArrows()
{
    for (SquareMarks &s : m_squares) {
        for (int &t : s.arrowTargets)
            t = -1;
        s.arrowCount = 0;
    }
    m_changed = 1;
}

void CBoardOverlay::SetMark(int square)
{
    if (!Valid(square))
        return;
    // Unlike a highlight, marking a marked square again is accepted and counts as a change.
    m_squares[square].flags |= kMarked;
    m_changed = 1;
}

void CBoardOverlay::ClearMark(int square)
{
    if (!Valid(square))
        return;
    m_squares[square].flags &= ~kMarked;
    m_changed = 1;
}

int CBoardOverlay::GetArrowTarget(int square, int i) const
{
    if (!Valid(square) || i < 0 || i >= m_squares[square].arrowCount)
        return -1;
    return m_squares[square].arrowTargets[i];
}
