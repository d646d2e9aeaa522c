#pragma once

// The grid of a flat or perspective board: squares to screen points and
// back.
//
// A chess set's board INI describes the playing area of its board picture
// by four corner points and the y of the nine horizontal grid lines
// ([Board_Geometry] topLeft, topRight, bottomLeft, bottomRight, rowHeights).
// From them the geometry computes the 9 x 9 corner points of the grid in
// screen pixels. When both side edges slant, the board is in perspective:
// each grid line runs between the two slanted edges and is cut into eight
// equal parts, while the lines themselves may be spaced freely. When either
// side edge is vertical the grid is rectangular, with columns of the width
// topRight - topLeft divided by eight.
//
// Everything is in the game's orientation (row 0 = rank 8, column 0 = file
// a). With `flipped` set the board is seen from black's side: square (row,
// col) is drawn where (7 - row, 7 - col) would be.
//
// A layout that cannot make a grid (a horizontal slanted edge, a grid of
// no width, grid lines out of order) is refused with a line in the log and
// leaves a grid of zero size, on which every point is off the board.

class CIniFile;

struct GridPoint {
    int x = 0, y = 0;
    bool operator==(const GridPoint &) const = default;
};

class CBoardGeometry {
public:
    CBoardGeometry() = default;

    // Computes every corner from the board INI's [Board_Geometry]; the
    // points are relative to the board picture until Offset moves them. 1,
    // or 0 when the layout was refused (logged) or the INI is missing.
    int LoadGeometry(CIniFile *boardIni);
    // Adds (dx, dy) to every corner.
    void Offset(int dx, int dy);

    // The centre of a square (model orientation).
    GridPoint SquareCentre(int row, int col) const;
    // Corner point `point` (0-8, left to right) of grid line `line` (0-8,
    // top to bottom), counted in the model's orientation: flipped, it is the
    // stored corner (8 - line, 8 - point).
    GridPoint CornerPoint(int line, int point) const;
    // Bottom-right corner minus top-left corner, as stored.
    GridPoint GetExtent() const;
    // The square under a point: its index row * 8 + col with row and col
    // written, or -1 (outputs untouched) off the grid. A point on a grid
    // line belongs to the square below or right of it; the bottom line and
    // the right edge are off the grid. On a perspective board the columns of
    // a band are those of its upper line. When both nearest outputs are
    // given they receive the square nearest to the point (clamped to the
    // board), on the grid or off it.
    int SquareFromPoint(int x, int y, int *row, int *col, int *nearestRow = nullptr, int *nearestCol = nullptr) const;

    // Sets every corner directly (tests, and boards made in code).
    void SetCorner(int line, int point, GridPoint p) { m_corners[line][point] = p; }
    GridPoint StoredCorner(int line, int point) const { return m_corners[line][point]; }
    void Clear();

    int flipped = 0;

private:
    GridPoint m_corners[9][9] = {};
};

// The squares of the 3D board on the board plane (y = 0), centred on the
// origin: file a at negative x, rank 8 at positive z. It never flips; the
// 3D board turns its camera instead.
class CBoardGeometry3d {
public:
    // Reads [board] squaresize, keeping the current value as the default;
    // a size that is not positive is refused (logged) and the old one kept.
    void Load(CIniFile *boardIni);

    double SquareX(int index) const { return m_squareSize * (index % 8) + 0.5 * m_squareSize - 4 * m_squareSize; }
    double SquareZ(int index) const { return m_squareSize * (7 - index / 8) + 0.5 * m_squareSize - 4 * m_squareSize; }
    // The square whose inside (edges excluded) holds the point, or -1.
    int SquareFromPoint(double x, double z) const;

    double SquareSize() const { return m_squareSize; }
    void SetSquareSize(double size) { m_squareSize = size; }

private:
    double m_squareSize = 50.0;
};
