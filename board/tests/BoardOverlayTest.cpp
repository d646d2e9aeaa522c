// The overlay's per-square state and the flat board's drawn overlay.

#include "board/BoardGeometry.h"
#include "board/BoardOverlay2d.h"

#include "app/IniFile.h"
#include "display/ArrowDX8.h"
#include "display/LineDX8.h"
#include "display/QuadDX8.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Squares by name: a8 is 0, h1 is 63.
int Sq(const char *name) { return (8 - (name[1] - '0')) * 8 + (name[0] - 'a'); }

} // namespace

// A square's flag and its value are separate: clearing drops the flag alone, while Reset wipes
// both. Setting a flag that is already on changes nothing, so a new colour needs a clear first.
TEST(BoardOverlay, HighlightsAndGhostsAreRefusedTwiceAndKeepTheirValue)
{
    CBoardOverlay o;
    EXPECT_EQ(o.SetHighlight(10, 255), 1);
    EXPECT_EQ(o.SetHighlight(10, 0xFF00), 0) << "already highlighted";
    EXPECT_EQ(o.GetHighlightValue(10), 255);
    EXPECT_EQ(o.ClearHighlight(10), 1);
    EXPECT_EQ(o.ClearHighlight(10), 0);
    EXPECT_EQ(o.GetHighlightValue(10), 255) << "the value outlives the highlight";
    EXPECT_EQ(o.SetHighlight(10, 0xFF00), 1);
    EXPECT_EQ(o.GetHighlightValue(10), 0xFF00);

    EXPECT_EQ(o.SetGhost(20, 7), 1);
    EXPECT_EQ(o.SetGhost(20, 8), 0);
    EXPECT_EQ(o.GetGhostValue(20), 7);
    o.ClearAllGhosts();
    EXPECT_FALSE(o.IsGhost(20));
    EXPECT_EQ(o.GetGhostValue(20), 7);

    o.SetMark(30);
    EXPECT_TRUE(o.IsMarked(30));
    o.ClearMark(30);
    EXPECT_FALSE(o.IsMarked(30));

    o.SetHighlight(1, 4);
    o.AddArrow(1, 2, 0);
    o.Reset();
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(o.Square(s).flags, 0);
        EXPECT_EQ(o.GetHighlightValue(s), 0);
        EXPECT_EQ(o.GetArrowCount(s), 0);
    }
}

TEST(BoardOverlay, SquaresOutsideTheBoardAreRefusedEverywhere)
{
    CBoardOverlay o;
    // These are the first indexes past either end of the 64 squares.
    for (int bad : {-1, 64}) {
        EXPECT_EQ(o.SetHighlight(bad, 1), 0);
        EXPECT_EQ(o.ClearHighlight(bad), 0);
        EXPECT_EQ(o.SetGhost(bad, 1), 0);
        EXPECT_EQ(o.ClearGhost(bad), 0);
        EXPECT_EQ(o.AddArrow(bad, 5, 0), 0);
        EXPECT_EQ(o.AddArrow(5, bad, 0), 0);
        EXPECT_EQ(o.RemoveArrow(bad, 5), 0);
        o.SetMark(bad);
        o.ClearMark(bad);
        EXPECT_EQ(o.GetHighlightValue(bad), 0);
        EXPECT_EQ(o.GetGhostValue(bad), 0);
        // A count of -1 tells a bad square from a real one without arrows, which gives 0.
        EXPECT_EQ(o.GetArrowCount(bad), -1);
        EXPECT_EQ(o.GetArrowTarget(bad, 0), -1);
    }
    EXPECT_EQ(o.GetArrowCount(5), 0) << "nothing reached a real square";
}

TEST(BoardOverlay, ArrowsKeepTheirOrderWhenOneIsRemoved)
{
    CBoardOverlay o;
    ASSERT_EQ(o.AddArrow(Sq("a2"), Sq("a4"), 0), 1);
    ASSERT_EQ(o.AddArrow(Sq("a2"), Sq("a6"), 0), 1);
    EXPECT_EQ(o.AddArrow(Sq("a2"), Sq("a6"), 0), 0) << "an arrow that exists";
    ASSERT_EQ(o.RemoveArrow(Sq("a2"), Sq("a4")), 1);
    EXPECT_EQ(o.GetArrowCount(Sq("a2")), 1);
    EXPECT_EQ(o.GetArrowTarget(Sq("a2"), 0), Sq("a6"));
    // Removing the first target moves the later ones down: the list a4, a6 becomes a6 alone, and
    // the freed slot returns to -1. A new arrow then goes in behind a6.
    EXPECT_EQ(o.Square(Sq("a2")).arrowTargets[1], -1);
    EXPECT_EQ(o.RemoveArrow(Sq("a2"), Sq("a4")), 0) << "gone already";
    ASSERT_EQ(o.AddArrow(Sq("a2"), Sq("a8"), 0), 1);
    EXPECT_EQ(o.GetArrowTarget(Sq("a2"), 0), Sq("a6"));
    EXPECT_EQ(o.GetArrowTarget(Sq("a2"), 1), Sq("a8"));

    CBoardOverlay full;
    for (int to = 0; to < 8; ++to)
        EXPECT_EQ(full.AddArrow(40, to, 0), 1);
    // A square has eight arrow slots, and a full one refuses another target until something is
    // removed.
    EXPECT_EQ(full.AddArrow(40, 8, 0), 0) << "a ninth arrow from one square";
    full.ClearArrows();
    EXPECT_EQ(full.GetArrowCount(40), 0);
    EXPECT_EQ(full.AddArrow(40, 8, 0), 1);
}

TEST(BoardOverlay, ClearingByValueLeavesOtherHighlights)
{
    CBoardOverlay o;
    o.SetHighlight(Sq("e2"), 255);
    o.SetHighlight(Sq("e4"), 255);
    o.SetHighlight(Sq("d5"), 0xFF0000);
    // Setting the highlights has already raised the changed flag, so it is lowered here to show
    // that the clearing by value raises it itself.
    o.ClearChanged();
    o.ClearHighlightsWithValue(255);
    EXPECT_FALSE(o.IsHighlighted(Sq("e2")));
    EXPECT_FALSE(o.IsHighlighted(Sq("e4")));
    EXPECT_TRUE(o.IsHighlighted(Sq("d5")));
    EXPECT_TRUE(o.IsChanged());
    o.ClearChanged();
    o.ClearHighlightsWithValue(7);
    EXPECT_FALSE(o.IsChanged()) << "nothing had that value";
}

namespace {

// The fixture gives the overlay a flat grid of 50-pixel squares, moved by (100, 20) after loading.
// The uneven shift makes a forgotten offset, or x and y exchanged, show up in the expected points.
class Overlay2dTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CIniFile *ini = h_.LoadIni("board.ini", "[Board_Geometry]\ntopLeft=0,0\ntopRight=400,0\nbottomLeft=0,400\n"
                                                "bottomRight=400,400\n"
                                                "rowHeights=0,50,100,150,200,250,300,350,400\n");
        // A fatal failure in SetUp skips the test body, so no overlay is drawn on a grid that was
        // not loaded.
        ASSERT_EQ(geometry_.LoadGeometry(ini), 1);
        geometry_.Offset(100, 20);
    }

    PaneHarness h_;
    CBoardGeometry geometry_;
};

} // namespace

TEST_F(Overlay2dTest, HighlightOutlinesTheSquareAlongItsGridEdges)
{
    CBoardOverlay2d o(h_.Display(), &geometry_);
    ASSERT_EQ(o.SetHighlight(Sq("b7"), 0x00FF00), 1);
    ASSERT_EQ(o.OutlineCount(), 4);
    // b7 is row 1, column 1: the square from (150, 70) to (200, 120).
    const DisplayPoint from[4] = {{150, 70}, {200, 70}, {200, 120}, {150, 120}};
    // Each edge ends where the next one starts, running clockwise from the top-left corner, so
    // edge 0 is the top and edge 3 the left side.
    const DisplayPoint to[4] = {{200, 70}, {200, 120}, {150, 120}, {150, 70}};
    for (int edge = 0; edge < 4; ++edge) {
        const CLineDX8 *line = o.Outline(Sq("b7"), edge);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetX(), from[edge].x) << edge;
        EXPECT_EQ(line->GetY(), from[edge].y) << edge;
        EXPECT_EQ(line->GetEndPoint().x, to[edge].x) << edge;
        EXPECT_EQ(line->GetEndPoint().y, to[edge].y) << edge;
        EXPECT_EQ(line->Color(), 0x00FF00u);
        EXPECT_EQ(line->Width(), 2);
    }
    // The refusal has to come before any lines are made, or the square would end up with eight.
    EXPECT_EQ(o.SetHighlight(Sq("b7"), 255), 0);
    EXPECT_EQ(o.OutlineCount(), 4) << "a refused highlight makes nothing";
    o.ClearAllHighlights();
    EXPECT_EQ(o.OutlineCount(), 0);
}

TEST_F(Overlay2dTest, GhostCoversTheSquareWithATranslucentQuad)
{
    CBoardOverlay2d o(h_.Display(), &geometry_);
    ASSERT_EQ(o.SetGhost(Sq("h1"), 0x0000FF), 1);
    const CQuadDX8 *quad = o.Ghost(Sq("h1"));
    ASSERT_NE(quad, nullptr);
    ASSERT_EQ(quad->FillBuffer()->vertices.size(), 4u);
    // h1 runs from (450, 370) to (500, 420); corners in strip order.
    const float expect[4][2] = {{450, 370}, {500, 370}, {450, 420}, {500, 420}};
    for (int i = 0; i < 4; ++i) {
        // Vertices lie half a pixel up and left of the grid corner, the usual Direct3D shift that
        // lines pixels up with their centres: x 450 is stored as 449.5.
        EXPECT_FLOAT_EQ(quad->FillBuffer()->vertices[i].x, expect[i][0] - 0.5f) << i;
        EXPECT_FLOAT_EQ(quad->FillBuffer()->vertices[i].y, expect[i][1] - 0.5f) << i;
        // The top byte of a vertex colour is its alpha.
        EXPECT_EQ(quad->FillBuffer()->vertices[i].color >> 24, 100u) << "alpha 100";
    }
    EXPECT_EQ(o.ClearGhost(Sq("h1")), 1);
    EXPECT_EQ(o.GhostCount(), 0);
}

TEST_F(Overlay2dTest, ArrowMarginIsDroppedByRebuild)
{
    CBoardOverlay2d o(h_.Display(), &geometry_);
    // a1 centre (125, 395) to a5 centre (125, 195): 200 long, pointing up.
    ASSERT_EQ(o.AddArrow(Sq("a1"), Sq("a5"), 20), 1);
    const CArrowDX8 *arrow = o.ArrowElement(Sq("a1"), Sq("a5"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetX(), 125);
    EXPECT_EQ(arrow->GetY(), 395);
    EXPECT_EQ(arrow->Tip().x, 125);
    // The margin shortens the arrow at its target end only: the tip stops at 195 + 20 = 215 while
    // the start stays on the a1 centre.
    EXPECT_EQ(arrow->Tip().y, 215) << "20 pixels short of the centre";

    o.Rebuild();
    // The element is looked up again because a pointer taken before Rebuild may no longer be
    // valid.
    arrow = o.ArrowElement(Sq("a1"), Sq("a5"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->Tip().y, 195) << "rebuilt arrows reach the centre";
    EXPECT_EQ(o.ArrowElementCount(), 1);
}

TEST_F(Overlay2dTest, RebuildPlacesEverythingByTheCurrentGeometry)
{
    CBoardOverlay2d o(h_.Display(), &geometry_);
    o.AddArrow(Sq("a2"), Sq("a4"), 0);
    o.AddArrow(Sq("a2"), Sq("a6"), 0);
    // Removing the first of two arrows before adding a third checks that Rebuild keeps the order
    // left by the removal.
    o.RemoveArrow(Sq("a2"), Sq("a4"));
    o.AddArrow(Sq("a2"), Sq("a8"), 0);
    o.SetHighlight(Sq("a8"), 0x123456);
    o.SetGhost(Sq("h8"), 0x654321);

    // The overlay was given the address of this geometry, so it sees the flip, and Rebuild then
    // places its elements anew.
    geometry_.flipped = 1;
    o.Rebuild();
    EXPECT_EQ(o.GetArrowTarget(Sq("a2"), 0), Sq("a6")) << "the arrows keep their order";
    EXPECT_EQ(o.GetArrowTarget(Sq("a2"), 1), Sq("a8"));
    EXPECT_EQ(o.ArrowElementCount(), 2);
    ASSERT_NE(o.ArrowElement(Sq("a2"), Sq("a8")), nullptr);
    // Seen from black, a8 is the bottom-right square.
    EXPECT_EQ(o.ArrowElement(Sq("a2"), Sq("a8"))->Tip().x, 475);
    EXPECT_EQ(o.ArrowElement(Sq("a2"), Sq("a8"))->Tip().y, 395);
    EXPECT_EQ(o.GetHighlightValue(Sq("a8")), 0x123456);
    ASSERT_NE(o.Outline(Sq("a8"), 0), nullptr);
    // Edge 0 still starts at the square's own first corner, which the flip has moved to the grid's
    // bottom-right point, 100 + 400 and 20 + 400.
    EXPECT_EQ(o.Outline(Sq("a8"), 0)->GetX(), 500);
    EXPECT_EQ(o.Outline(Sq("a8"), 0)->GetY(), 420);
    EXPECT_EQ(o.GetGhostValue(Sq("h8")), 0x654321);
    EXPECT_EQ(o.GhostCount(), 1);
    // Four lines, not eight: Rebuild replaces the old elements instead of adding to them.
    EXPECT_EQ(o.OutlineCount(), 4);

    o.Reset();
    EXPECT_EQ(o.OutlineCount() + o.GhostCount() + o.ArrowElementCount(), 0);
}

TEST_F(Overlay2dTest, DrawingPutsOutlinesUnderGhostsUnderArrows)
{
    CBoardOverlay2d o(h_.Display(), &geometry_);
    // The elements are added in the reverse of the expected drawing order, so the result must come
    // from Draw and not from the order of the calls.
    o.AddArrow(Sq("e2"), Sq("e4"), 0);
    o.SetGhost(Sq("e5"), 0xFF0000); // blue
    o.SetHighlight(Sq("e4"), 255);  // red
    // Emptying the record leaves only what Draw sends to the backend.
    h_.Backend().Clear();
    o.Draw();
    std::vector<uint32_t> colours;
    for (const auto &call : h_.Backend().calls)
        if (!call.vertices.empty())
            colours.push_back(call.vertices[0].color);
    // Four outline lines, one ghost and at least one call for the arrow make six.
    ASSERT_GE(colours.size(), 6u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colours[i], 0xFFFF0000u) << "outline " << i;
    // Overlay values hold red in the low byte and vertex colours hold it in the third, so 0xFF0000
    // arrives as 0x0000FF, with alpha 100 (0x64) in front.
    EXPECT_EQ(colours[4], 0x640000FFu) << "then the ghost, at alpha 100";
    // Arrow and outlines have the same red here, so only their place after the ghost tells them
    // apart.
    for (size_t i = 5; i < colours.size(); ++i)
        EXPECT_EQ(colours[i], 0xFFFF0000u) << "then the arrow";
}
