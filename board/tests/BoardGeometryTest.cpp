// The corner grid of flat and perspective boards, and the 3D board's
// square centres, from worked numbers.

#include "board/BoardGeometry.h"

#include "app/AppLog.h"
#include "app/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Loads board layouts from INI text and checks the resulting screen points against hand-worked
// numbers, in both directions: from square to centre and from point to square. The fixture feeds
// one reusable INI object to CBoardGeometry and sends the application log to a temporary file,
// where tests look for the message of a refused layout. Two shared layouts, one rectangular and
// one narrowing towards the top, serve the flat tests. The last test covers CBoardGeometry3d,
// which needs only a square size and measures from the board's middle.
class BoardGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time from writing to one
        // another's log.
        log_ = std::filesystem::temp_directory_path() / ("vcgeom" + std::to_string(getpid()) + ".txt");
        std::filesystem::remove(log_);
        CAppLog::SetLogFileName(log_.string());
    }
    void TearDown() override
    {
        CAppLog::SetLogFileName("");
        std::filesystem::remove(log_);
    }
    // A board INI with [Board_Geometry] from corner pairs and row heights.
    CIniFile &Ini(const std::string &geometry)
    {
        // Each load replaces the content of the same object, so a returned reference shows the
        // latest text. The names "set" and "board.ini" come back in log messages as
        // "set\board.ini(".
        ini_.LoadText(nullptr, "[Board_Geometry]\n" + geometry, "board.ini", "set", 1);
        return ini_;
    }
    // A log file that does not exist reads as an empty string, so a test can ask for it before
    // anything was written.
    std::string Log() const
    {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    CIniFile ini_;
    std::filesystem::path log_;
};

// Despite the key's name, rowHeights lists the y positions of the nine horizontal lines. Here they
// are 50 apart, and 400 pixels of width over eight columns make squares of 50 by 50.
const char *const kSquareGrid = "topLeft=100,50\ntopRight=500,50\nbottomLeft=100,450\nbottomRight=500,450\n"
                                "rowHeights=50,100,150,200,250,300,350,400,450\n";
// The far edge is 400 wide and the near edge 600, so columns grow from 50 pixels at the top to 75
// at the bottom.
const char *const kPerspectiveGrid = "topLeft=200,100\ntopRight=600,100\nbottomLeft=100,500\nbottomRight=700,500\n"
                                     "rowHeights=100,150,200,250,300,350,400,450,500\n";

} // namespace

TEST_F(BoardGeometryTest, RectangularGridFindsSquaresAndNearestSquares)
{
    CBoardGeometry g;
    ASSERT_EQ(g.LoadGeometry(&Ini(kSquareGrid)), 1);
    EXPECT_EQ(g.SquareCentre(0, 0), (GridPoint{125, 75}));
    EXPECT_EQ(g.SquareCentre(7, 7), (GridPoint{475, 425}));
    EXPECT_EQ(g.GetExtent(), (GridPoint{400, 400}));

    struct Case {
        int x, y, square, nearestRow, nearestCol;
    } cases[] = {
        {100, 50, 0, 0, 0},   // the top-left corner belongs to a8
        {149, 99, 0, 0, 0},   // just inside a8
        {150, 100, 9, 1, 1},  // a grid crossing belongs to the square below and right
        {499, 449, 63, 7, 7}, // the last pixel of h1
        {500, 300, -1, 5, 7}, // the right edge is off the grid
        {300, 450, -1, 7, 4}, // so is the bottom line
        {99, 75, -1, 0, 0},   // left of the grid
        {300, 49, -1, 0, 4},  // above it
        {-40, 900, -1, 7, 0}, // far away, nearest is the corner square
    };
    // The nearest square is found by limiting row and column separately. For (500, 300) the row is
    // (300 - 50) / 50 = 5 and the column (500 - 100) / 50 = 8, which is brought back to 7.
    for (const Case &c : cases) {
        // No lookup can yield -5, so a value still at -5 afterwards was not written.
        int row = -5, col = -5, nr = -5, nc = -5;
        EXPECT_EQ(g.SquareFromPoint(c.x, c.y, &row, &col, &nr, &nc), c.square) << c.x << "," << c.y;
        EXPECT_EQ(nr, c.nearestRow) << c.x << "," << c.y;
        EXPECT_EQ(nc, c.nearestCol) << c.x << "," << c.y;
        if (c.square >= 0) {
            EXPECT_EQ(row * 8 + col, c.square);
        } else {
            EXPECT_EQ(row, -5) << "outputs are left alone off the grid";
            EXPECT_EQ(col, -5);
        }
    }
}

TEST_F(BoardGeometryTest, FlippedGridSeesTheBoardFromBlacksSide)
{
    CBoardGeometry g;
    ASSERT_EQ(g.LoadGeometry(&Ini(kSquareGrid)), 1);
    // The flag is set after loading and takes effect at once; the layout is not read again.
    g.flipped = 1;
    int row = -1, col = -1, nr = -1, nc = -1;
    EXPECT_EQ(g.SquareFromPoint(100, 50, &row, &col), 63);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 7);
    EXPECT_EQ(g.SquareCentre(0, 0), (GridPoint{475, 425}));
    EXPECT_EQ(g.CornerPoint(0, 0), (GridPoint{500, 450}));
    // Off the grid to the right of the screen is file a, seen from black.
    EXPECT_EQ(g.SquareFromPoint(520, 75, &row, &col, &nr, &nc), -1);
    // Unflipped, (520, 75) is nearest to row 0, column 7; turning the board makes that 7 - 0 = 7
    // and 7 - 7 = 0.
    EXPECT_EQ(nr, 7);
    EXPECT_EQ(nc, 0);
    // Centres and the square under them agree everywhere.
    for (int s = 0; s < 64; ++s) {
        GridPoint p = g.SquareCentre(s / 8, s % 8);
        EXPECT_EQ(g.SquareFromPoint(p.x, p.y, &row, &col), s);
    }
}

TEST_F(BoardGeometryTest, PerspectiveGridCutsEachLineBetweenTheSlantedEdges)
{
    CBoardGeometry g;
    ASSERT_EQ(g.LoadGeometry(&Ini(kPerspectiveGrid)), 1);
    for (int c = 0; c <= 8; ++c) {
        EXPECT_EQ(g.CornerPoint(0, c), (GridPoint{200 + 50 * c, 100})) << c;
        EXPECT_EQ(g.CornerPoint(8, c), (GridPoint{100 + 75 * c, 500})) << c;
    }
    // Line 4 (y 300) runs from 150 to 650: columns 62.5 wide, truncated.
    EXPECT_EQ(g.CornerPoint(4, 1), (GridPoint{212, 300}));
    // Three columns of 62.5 from x 150 give 337.5, cut to 337. The product is truncated, not the
    // column width, which would give 150 + 3 * 62 = 336.
    EXPECT_EQ(g.CornerPoint(4, 3), (GridPoint{337, 300}));
    // A band's columns are those of its upper line: x 195 on row 0 is off
    // the grid although line 1 starts at 187.
    int row, col;
    EXPECT_EQ(g.SquareFromPoint(195, 140, &row, &col), -1);
    EXPECT_EQ(g.SquareFromPoint(205, 140, &row, &col), 0);
    // A centre must fall in its own square even though the lookup uses the upper line's columns,
    // which do not follow the slant inside a band.
    for (int s = 0; s < 64; ++s) {
        GridPoint p = g.SquareCentre(s / 8, s % 8);
        EXPECT_EQ(g.SquareFromPoint(p.x, p.y, &row, &col), s) << s;
    }
}

TEST_F(BoardGeometryTest, RectangularGridIgnoresTheExactRightEdge)
{
    // 405 pixels wide: columns of 50, a grid of 400.
    CBoardGeometry g;
    ASSERT_EQ(g.LoadGeometry(&Ini("topLeft=0,0\ntopRight=405,0\nbottomLeft=0,400\nbottomRight=405,400\n"
                                  "rowHeights=0,50,100,150,200,250,300,350,400\n")),
              1);
    // 405 / 8 is cut to 50, so the last line stands at 8 * 50 = 400 and the remaining five pixels
    // lie outside the grid.
    EXPECT_EQ(g.CornerPoint(0, 8), (GridPoint{400, 0}));
    g.Offset(10, 20);
    EXPECT_EQ(g.CornerPoint(0, 0), (GridPoint{10, 20}));
    EXPECT_EQ(g.SquareCentre(7, 7), (GridPoint{385, 395}));
}

TEST_F(BoardGeometryTest, LayoutsThatCannotMakeAGridAreRefusedWithALogLine)
{
    struct Case {
        const char *what, *geometry;
    } cases[] = {
        {"horizontal slanted edge", "topLeft=200,100\ntopRight=600,100\nbottomLeft=100,100\nbottomRight=700,500\n"
                                    "rowHeights=100,150,200,250,300,350,400,450,500\n"},
        {"no width", "topLeft=100,0\ntopRight=105,0\nbottomLeft=100,400\nbottomRight=105,400\n"
                     "rowHeights=0,50,100,150,200,250,300,350,400\n"},
        {"edges crossing", "topLeft=600,100\ntopRight=200,100\nbottomLeft=700,500\nbottomRight=100,500\n"
                           "rowHeights=100,150,200,250,300,350,400,450,500\n"},
        {"a row of no height", "topLeft=0,0\ntopRight=400,0\nbottomLeft=0,400\nbottomRight=400,400\n"
                               "rowHeights=0,50,100,100,200,250,300,350,400\n"},
        {"missing section", nullptr},
    };
    for (const Case &c : cases) {
        // Starting without a log file ensures that the message found below belongs to this case.
        std::filesystem::remove(log_);
        CBoardGeometry g;
        // A far corner that is not zero shows that a refused load clears the grid instead of
        // leaving the old one.
        g.SetCorner(8, 8, {9, 9});
        if (c.geometry)
            Ini(c.geometry);
        else
            ini_.LoadText(nullptr, "[Description]\npos=1,1\n", "board.ini", "set", 1);
        EXPECT_EQ(g.LoadGeometry(&ini_), 0) << c.what;
        EXPECT_NE(Log().find("set\\board.ini("), std::string::npos) << c.what << ": " << Log();
        EXPECT_EQ(g.GetExtent(), (GridPoint{0, 0})) << c.what;
        int row, col;
        EXPECT_EQ(g.SquareFromPoint(0, 0, &row, &col), -1) << c.what;
        EXPECT_EQ(g.SquareFromPoint(300, 300, &row, &col), -1) << c.what;
    }
}

TEST_F(BoardGeometryTest, ThreeDimensionalSquaresLieAroundTheOrigin)
{
    CBoardGeometry3d g;
    // With the initial size of 50, the centre of column 0 is 3.5 squares left of the origin: -3.5
    // * 50 = -175. Z runs against the rows, so row 0 has the positive value.
    EXPECT_DOUBLE_EQ(g.SquareX(0), -175);
    EXPECT_DOUBLE_EQ(g.SquareZ(0), 175);
    EXPECT_DOUBLE_EQ(g.SquareX(63), 175);
    EXPECT_DOUBLE_EQ(g.SquareZ(63), -175);
    EXPECT_EQ(g.SquareFromPoint(0, 0), -1) << "the corner of four squares belongs to none";
    EXPECT_EQ(g.SquareFromPoint(-150, 150), -1) << "an edge belongs to no square";
    EXPECT_EQ(g.SquareFromPoint(-151, 151), 0);
    // X from 0 to 50 is column 4 and z from 0 down to -50 is row 4, so the index is 4 * 8 + 4 =
    // 36.
    EXPECT_EQ(g.SquareFromPoint(1, -1), 36); // e4
    EXPECT_EQ(g.SquareFromPoint(201, 0), -1);
    for (int s = 0; s < 64; ++s)
        EXPECT_EQ(g.SquareFromPoint(g.SquareX(s), g.SquareZ(s)), s);

    CIniFile ini;
    ini.LoadText(nullptr, "[board]\nsquaresize=40\n", "board.ini", "set3d", 1);
    g.Load(&ini);
    EXPECT_DOUBLE_EQ(g.SquareX(0), -140);
    ini.LoadText(nullptr, "[board]\nsquaresize=0\n", "board.ini", "set3d", 1);
    g.Load(&ini);
    // The size stays at the last accepted 40 and does not fall back to the initial 50.
    EXPECT_DOUBLE_EQ(g.SquareSize(), 40) << "a size of 0 is refused";
    EXPECT_NE(Log().find("squaresize"), std::string::npos);
    ini.LoadText(nullptr, "[board]\n", "board.ini", "set3d", 1);
    g.Load(&ini);
    EXPECT_DOUBLE_EQ(g.SquareSize(), 40) << "a missing key keeps the current size";
}
