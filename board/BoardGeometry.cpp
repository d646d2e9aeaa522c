// Board geometry: the corner grid of flat and perspective boards, and the
// square centres of the 3D board.

#include "board/BoardGeometry.h"

#include "app/AppLog.h"
#include "app/IniFile.h"

#include <algorithm>

namespace {

// Turns the corner points and line heights of a board INI into a 9 x 9 table of screen corners,
// which the centre, corner and point queries then read. LoadGeometry starts from zeros, so Offset
// has to follow it, and each further Offset adds to the last. The table ignores `flipped`; the
// queries mirror row and column indices instead. The 3D board needs no table, since its squares
// follow from one size.
constexpr const char *kSection = "Board_Geometry";

GridPoint ReadPair(CIniFile *ini, const char *key)
{
    return {ini->GetIntN(kSection, key, 0, 0), ini->GetIntN(kSection, key, 1, 0)};
}

void Refuse(CIniFile *ini, const char *key, const char *why)
{
    LogDataError(ini->FullPath().c_str(), ini->GetKeyLine(kSection, key), "board layout refused: %s\r\n", why);
}

} // namespace

void CBoardGeometry::Clear()
{
    for (auto &line : m_corners)
        for (GridPoint &p : line)
            p = {};
}

int CBoardGeometry::LoadGeometry(CIniFile *ini)
{
    // Cleared before the checks, so a refusal leaves zeros and not the previous board's corners.
    Clear();
    if (!ini)
        return 0;
    const GridPoint topLeft = ReadPair(ini, "topLeft"), topRight = ReadPair(ini, "topRight");
    const GridPoint bottomLeft = ReadPair(ini, "bottomLeft"), bottomRight = ReadPair(ini, "bottomRight");
    int rows[9];
    for (int r = 0; r < 9; ++r)
        rows[r] = ini->GetIntN(kSection, "rowHeights", r, 0);

    // A missing section reads as zeros throughout, which the row check below would refuse with a
    // misleading reason, so this test comes first.
    if (ini->CountKeys(kSection) == 0) {
        Refuse(ini, "rowHeights", "the section [Board_Geometry] is missing");
        return 0;
    }
    for (int r = 0; r < 8; ++r)
        if (rows[r + 1] <= rows[r]) {
            Refuse(ini, "rowHeights", "the nine grid lines must go down the picture, each below the one before");
            return 0;
        }

    const int dxL = bottomLeft.x - topLeft.x, dxR = bottomRight.x - topRight.x;
    if (dxL != 0 && dxR != 0) {
        // Both side edges slant: each grid line runs between them.
        if (bottomLeft.y == topLeft.y || bottomRight.y == topRight.y) {
            Refuse(ini, bottomLeft.y == topLeft.y ? "bottomLeft" : "bottomRight",
                   "a slanted side edge is horizontal (its top and bottom corners have the same y)");
            return 0;
        }
        // Each side edge becomes y = m * x + b, solved for x at every grid line. A left edge from
        // (100, 0) to (20, 400) has m = -5 and b = 500, so the line at y = 200 starts at x = 60.
        // If the right edge is at 340 there, w is 35.
        const double mL = double(bottomLeft.y - topLeft.y) / dxL, bL = bottomLeft.y - bottomLeft.x * mL;
        const double mR = double(bottomRight.y - topRight.y) / dxR, bR = bottomRight.y - bottomRight.x * mR;
        for (int r = 0; r < 9; ++r) {
            const double y = rows[r], xL = (y - bL) / mL, xR = (y - bR) / mR, w = (xR - xL) * 0.125;
            // The negated comparison also refuses a NaN width. Lines above this one are already
            // stored by now, hence the second Clear.
            if (!(w * 8 >= 8.0)) {
                Clear();
                Refuse(ini, "rowHeights", "a grid line has no width between the side edges");
                return 0;
            }
            for (int c = 0; c < 9; ++c)
                m_corners[r][c] = {int(xL + c * w), rows[r]};
        }
        return 1;
    }

    // A side edge is vertical: a rectangular grid of equal columns.
    const int w = (topRight.x - topLeft.x) / 8;
    if (w <= 0) {
        Refuse(ini, "topRight", "the grid has no width (topRight must lie at least 8 pixels right of topLeft)");
        return 0;
    }
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            m_corners[r][c] = {topLeft.x + c * w, rows[r]};
    return 1;
}

void CBoardGeometry::Offset(int dx, int dy)
{
    for (auto &line : m_corners)
        for (GridPoint &p : line)
            p = {p.x + dx, p.y + dy};
}

GridPoint CBoardGeometry::SquareCentre(int row, int col) const
{
    const int r = flipped ? 7 - row : row, c = flipped ? 7 - col : col;
    // An index off the board yields (0, 0), which looks like any other point, so callers should
    // pass 0-7.
    if (r < 0 || r > 7 || c < 0 || c > 7)
        return {};
    const GridPoint a = m_corners[r][c], b = m_corners[r + 1][c + 1], below = m_corners[r + 1][c];
    return {a.x + (b.x - a.x) / 2, a.y + (below.y - a.y) / 2};
}

GridPoint CBoardGeometry::CornerPoint(int line, int point) const
{
    // Clamping before mirroring keeps 8 - line and 8 - point inside the table.
    line = std::clamp(line, 0, 8);
    point = std::clamp(point, 0, 8);
    return flipped ? m_corners[8 - line][8 - point] : m_corners[line][point];
}

GridPoint CBoardGeometry::GetExtent() const
{
    return {m_corners[8][8].x - m_corners[0][0].x, m_corners[8][8].y - m_corners[0][0].y};
}

int CBoardGeometry::SquareFromPoint(int x, int y, int *row, int *col, int *nearestRow, int *nearestCol) const
{
    // The row band, from the left column of corner points.
    int r;
    // -1 and 8 stand for above and below the grid. On a zeroed grid every y gets one of the two,
    // because top and bottom coincide.
    if (y < m_corners[0][0].y)
        r = -1;
    else if (y >= m_corners[8][0].y)
        r = 8;
    else
        for (r = 0; r < 7 && !(y < m_corners[r + 1][0].y); ++r) {
        }
    // The column, on the band's upper line.
    const GridPoint *line = m_corners[r < 0 ? 0 : r];
    int c;
    if (x < line[0].x)
        c = -1;
    else if (x >= line[8].x)
        c = 8;
    else
        for (c = 0; c < 7 && !(x < line[c + 1].x); ++c) {
        }

    // Mirroring swaps the off-board values -1 and 8, so they remain off the board.
    if (flipped)
        r = 7 - r, c = 7 - c;
    // Written before the off-board return, so a miss still gets its nearest square. Flipped, a
    // point just above the leftmost drawn column has r = 8 and c = 7, giving row 7, column 7.
    if (nearestRow && nearestCol) {
        *nearestRow = std::clamp(r, 0, 7);
        *nearestCol = std::clamp(c, 0, 7);
    }
    if (r < 0 || r > 7 || c < 0 || c > 7)
        return -1;
    if (row)
        *row = r;
    if (col)
        *col = c;
    return r * 8 + c;
}

void CBoardGeometry3d::Load(CIniFile *ini)
{
    if (!ini)
        return;
    const double size = ini->GetFloat("board", "squaresize", m_squareSize);
    if (!(size > 0.0)) {
        LogDataError(ini->FullPath().c_str(), ini->GetKeyLine("board", "squaresize"),
                     "board layout refused: squaresize must be above 0, %g kept\r\n", m_squareSize);
        return;
    }
    m_squareSize = size;
}

int CBoardGeometry3d::SquareFromPoint(double x, double z) const
{
    const double h = m_squareSize / 2;
    // Both bounds are strict, so a point on a shared edge belongs to neither square. With size 50,
    // square 0 spans x from -200 to -150, and x = -150 gives -1.
    for (int i = 0; i < 64; ++i) {
        const double cx = SquareX(i), cz = SquareZ(i);
        if (cx - h < x && x < cx + h && cz - h < z && z < cz + h)
            return i;
    }
    return -1;
}
