/*
 * Checks the geometry that lines, arrows, rectangles and quads hand to the 2D renderer, down to
 * single vertices. Each element comes from factory_; a test then reads its stored vertices, or
 * clears rec_, calls Draw and examines the recorded calls. Colours go in as 0x00BBGGRR with a
 * separate opacity and come out as 0xAARRGGBB. Rectangles and quads sit half a pixel up and left
 * of their integer position, while lines and arrows keep exact coordinates. The last test covers
 * the lifetime that factory_ and the lists in resources_ manage together.
 */
#include "DrawFixture.h"

#include "display/ArrowDX8.h"
#include "display/LineDX8.h"
#include "display/QuadDX8.h"
#include "display/RectDX8.h"

#include <cmath>
#include <vector>

using platform::PrimitiveType;

namespace {

struct Box {
    float l, t, r, b;
};

// The axis-aligned box a four-vertex strip covers, in pixel edges.
Box StripBox(const std::vector<Vertex2D> &v)
{
    // Starting from the first vertex and not from zero keeps the origin out of the box, so the
    // vector must hold at least one vertex.
    Box b{v[0].x, v[0].y, v[0].x, v[0].y};
    for (const Vertex2D &p : v) {
        b.l = std::min(b.l, p.x), b.r = std::max(b.r, p.x);
        b.t = std::min(b.t, p.y), b.b = std::max(b.b, p.y);
    }
    // Undoes the half pixel shift of the vertices: x from 9.5 to 59.5 gives 10 to 60, the right
    // edge being exclusive.
    return {b.l + 0.5f, b.t + 0.5f, b.r + 0.5f, b.b + 0.5f};
}

void ExpectVertex(const Vertex2D &v, float x, float y, uint32_t color)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, 0.1f);
    EXPECT_FLOAT_EQ(v.rhw, 1.0f / 109.0f);
    EXPECT_EQ(v.color, color);
}

} // namespace

using DrawingElementsTest = DrawFixture;

TEST_F(DrawingElementsTest, LineIsTwoTrianglesAroundItsAxis)
{
    CLineDX8 *line = nullptr;
    // Colour reference 0x00BBGGRR: pure red, half transparent.
    ASSERT_EQ(factory_->CreateLine(&line, {10, 20}, {110, 20}, 0x0000FF, 4, 128), 1);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetKind(), kElementLine);
    const Vertex2D *v = line->Vertices();
    // Opacity 128 is the 0x80 in the top byte. Width 4 puts the long edges 2 above and 2 below y
    // 20, at 18 and 22.
    const uint32_t red = 0x80FF0000;
    // A (10,18) D (110,18) B (10,22) | B D C (110,22)
    ExpectVertex(v[0], 10, 18, red);
    ExpectVertex(v[1], 110, 18, red);
    ExpectVertex(v[2], 10, 22, red);
    ExpectVertex(v[3], 10, 22, red);
    ExpectVertex(v[4], 110, 18, red);
    ExpectVertex(v[5], 110, 22, red);

    rec_.Clear();
    line->Draw(nullptr);
    ASSERT_EQ(rec_.calls.size(), 1u);
    EXPECT_EQ(rec_.calls[0].type, PrimitiveType::TriangleList);
    EXPECT_EQ(rec_.calls[0].vertices.size(), 6u);
    EXPECT_EQ(rec_.calls[0].texture, 0u);

    // Moving moves both end points; the batch copy respects its capacity.
    line->SetPos(0, 0);
    EXPECT_EQ(line->GetEndPoint().x, 100);
    EXPECT_EQ(line->GetEndPoint().y, 0);
    EXPECT_FLOAT_EQ(line->Vertices()[5].x, 100);
    std::vector<Vertex2D> batch(9);
    // The third argument counts the vertices already in the batch and the result is the new total,
    // 3 + 6 = 9. With room for only 8 the line is left out whole and the result is 0.
    EXPECT_EQ(line->AppendVertices(batch.data(), 9, 3), 9);
    EXPECT_FLOAT_EQ(batch[8].x, 100);
    EXPECT_EQ(line->AppendVertices(batch.data(), 8, 3), 0);

    // A width of 0 or less becomes 1.
    CLineDX8 *thin = nullptr;
    ASSERT_EQ(factory_->CreateLine(&thin, {0, 0}, {0, 10}, 0, -3, 255), 1);
    EXPECT_EQ(thin->Width(), 1);
    EXPECT_FLOAT_EQ(std::fabs(thin->Vertices()[0].x - thin->Vertices()[2].x), 1.0f);
    EXPECT_EQ(resources_->lines.size(), 2u);
}

TEST_F(DrawingElementsTest, CoincidentEndPointsDrawNothingInsteadOfDividingByZero)
{
    CLineDX8 *line = nullptr;
    CArrowDX8 *arrow = nullptr;
    ASSERT_EQ(factory_->CreateLine(&line, {50, 50}, {50, 50}, 0xFFFFFF, 5, 255), 1);
    ASSERT_EQ(factory_->CreateArrow(&arrow, {70, 70}, {70, 70}, 0xFFFFFF, 3, 10, 10, 255), 1);
    for (const Vertex2D *v : {line->Vertices(), arrow->Vertices()})
        for (int i = 0; i < 6; ++i) {
            // Finiteness needs its own check, because vertices that were all infinite would still
            // pass the equality tests below.
            EXPECT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y));
            EXPECT_FLOAT_EQ(v[i].x, v[0].x);
            EXPECT_FLOAT_EQ(v[i].y, v[0].y);
        }
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(arrow->HeadVertices()[i].x, 70);
        EXPECT_FLOAT_EQ(arrow->HeadVertices()[i].y, 70);
    }
    // Moving the end point away later makes a proper line again.
    line->MoveEndpoint(0, 10, 0);
    // The line now runs right from (50,50), so its upper edge lies half of the width 5 above it:
    // 50 - 2.5 = 47.5.
    EXPECT_FLOAT_EQ(line->Vertices()[0].y, 47.5f);
}

TEST_F(DrawingElementsTest, ArrowShaftStopsAtTheHeadBase)
{
    CArrowDX8 *arrow = nullptr;
    ASSERT_EQ(factory_->CreateArrow(&arrow, {0, 0}, {100, 0}, 0x00FF00, 2, 10, 20, 255), 1);
    EXPECT_EQ(arrow->GetKind(), kElementArrow);
    // The shaft's end is not the tip: head length 20 is taken off 100. The head is 10 wide, hence
    // its corners at y 5 and -5.
    EXPECT_EQ(arrow->GetEndPoint().x, 80);
    const Vertex2D *h = arrow->HeadVertices();
    ExpectVertex(h[0], 80, 5, 0xFF00FF00);
    ExpectVertex(h[1], 80, -5, 0xFF00FF00);
    ExpectVertex(h[2], 100, 0, 0xFF00FF00);
    rec_.Clear();
    arrow->Draw(nullptr);
    ASSERT_EQ(rec_.calls.size(), 2u);
    EXPECT_EQ(rec_.calls[1].type, PrimitiveType::TriangleStrip);
    EXPECT_EQ(rec_.calls[1].vertices.size(), 3u);
    // Diagonal: the head base uses integer division toward zero.
    CArrowDX8 *diag = nullptr;
    ASSERT_EQ(factory_->CreateArrow(&diag, {0, 0}, {-30, -40}, 0, 1, 4, 7, 255), 1);
    // The arrow is 50 long and its head 7. In x, -210 / 50 truncates to -4 and gives -26; in y,
    // -280 / 50 truncates to -5 and gives -35. Rounding down would give -25 and -34.
    EXPECT_EQ(diag->GetEndPoint().x, -30 - (-30 * 7) / 50);
    EXPECT_EQ(diag->GetEndPoint().y, -40 - (-40 * 7) / 50);
}

TEST_F(DrawingElementsTest, RectBorderStripsTileTheRectangleWithoutOverlap)
{
    struct Case {
        int border;
        // One strip for the fill, plus four for the sides when the border is wider than 0; a
        // negative width counts as none.
        size_t strips;
    } cases[] = {{0, 1}, {3, 5}, {-2, 1}};
    for (const Case &c : cases) {
        CRectDX8 *rect = nullptr;
        ASSERT_EQ(factory_->CreateRect(&rect, {10, 10}, {50, 30}, 0x0000FF, c.border, 0xFF0000, 200), 1);
        rec_.Clear();
        rect->Draw(nullptr);
        ASSERT_EQ(rec_.calls.size(), c.strips) << c.border;
        // Every pixel of the 50 x 30 rectangle is covered exactly once.
        std::vector<int> cover(50 * 30, 0);
        for (const auto &call : rec_.calls) {
            ASSERT_EQ(call.type, PrimitiveType::TriangleStrip);
            Box b = StripBox(call.vertices);
            EXPECT_EQ(b.l, std::floor(b.l));
            for (int y = int(b.t); y < int(b.b); ++y)
                for (int x = int(b.l); x < int(b.r); ++x) {
                    // Has to end the test before the next line, which would otherwise write
                    // outside cover.
                    ASSERT_TRUE(x >= 10 && x < 60 && y >= 10 && y < 40) << x << "," << y;
                    // Pixel (12,11) has index 1 * 50 + 2 = 52. A gap between strips leaves a 0
                    // here and an overlap a 2.
                    ++cover[(y - 10) * 50 + (x - 10)];
                }
        }
        for (int n : cover)
            ASSERT_EQ(n, 1) << "border " << c.border;
        EXPECT_EQ(rec_.calls[0].vertices[0].color, 0xC8FF0000u);
        if (c.border > 0) {
            EXPECT_EQ(rec_.calls[1].vertices[0].color, 0xC80000FFu);
            Box fill = StripBox(rec_.calls[0].vertices);
            // The border lies inside the rectangle: the fill starts at 10 + 3 and ends at 40 - 3.
            EXPECT_EQ(fill.l, 13);
            EXPECT_EQ(fill.b, 37);
        }
        EXPECT_EQ(rect->GetBorderWidth(), c.border < 0 ? 0 : c.border);
    }
}

TEST_F(DrawingElementsTest, RectSettersRebuildOnlyWhenAsked)
{
    CRectDX8 *rect = nullptr;
    ASSERT_EQ(factory_->CreateRect(&rect, {0, 0}, {10, 10}, 0x000000, 0, 0, 100), 1);
    // The last argument asks for a rebuild of the vertices. Opacity 300 is cut to 255 and applies
    // to fill and border alike.
    EXPECT_EQ(rect->SetOpacity(300, 1), 0);
    EXPECT_EQ(rect->GetAlpha(), 255);
    EXPECT_EQ(rect->GetBorderAlpha(), 255);
    rect->SetMaxAlpha(128);
    rect->SetOpacity(200, 0);
    EXPECT_EQ(rect->GetAlpha(), 128);
    EXPECT_EQ(rect->FillBuffer()->vertices[0].color >> 24, 255u); // not rebuilt yet
    // The rebuild uses the stored state as a whole, so the opacity of 128 set earlier without a
    // rebuild reaches the vertices together with the new green.
    rect->SetFillColor(0x00FF00, 1);
    EXPECT_EQ(rect->FillBuffer()->vertices[0].color, 0x8000FF00u);
    rect->ShiftBy(5, 5, 1);
    EXPECT_FLOAT_EQ(rect->FillBuffer()->vertices[0].x, 4.5f);
    // Hidden rects draw nothing.
    rect->SetVisible(0);
    rec_.Clear();
    rect->Draw(nullptr);
    EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(DrawingElementsTest, QuadCornersAreShiftedHalfAPixelAndStoreOnlySetters)
{
    DisplayPoint corners[4] = {{10, 10}, {20, 10}, {10, 30}, {20, 30}};
    CQuadDX8 *quad = nullptr;
    ASSERT_EQ(factory_->CreateQuad(&quad, corners, 4, 0x336699, -1, 0, 255), 1);
    EXPECT_EQ(quad->BorderWidth(), 0);
    const auto &v = quad->FillBuffer()->vertices;
    ASSERT_EQ(v.size(), 4u);
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        ExpectVertex(v[i], float(corners[i].x) - 0.5f, float(corners[i].y) - 0.5f, 0xFF996633);
        EXPECT_EQ(v[i].u, uv[i][0]);
        EXPECT_EQ(v[i].v, uv[i][1]);
    }
    quad->SetColor(0x000000);
    quad->MoveBy(100, 100);
    EXPECT_EQ(quad->FillBuffer()->vertices[0].color, 0xFF996633u);
    EXPECT_FLOAT_EQ(quad->FillBuffer()->vertices[0].x, 9.5f);
    // Create rebuilds the vertices with the stored colour. Their x stays at 9.5, so the shift
    // given to MoveBy does not show in the fill even now.
    quad->Create();
    EXPECT_EQ(quad->FillBuffer()->vertices[0].color, 0xFF000000u);
    EXPECT_FLOAT_EQ(quad->FillBuffer()->vertices[0].x, 9.5f);
}

namespace {
// A kind that the factory does not delete. The object lives on the stack, so DestroyElement has to
// refuse it with 0.
struct FakeAnim : CDisplayElement {
    FakeAnim() : CDisplayElement(kElementAnim) {}
    void Draw(void *) override {}
};
} // namespace

TEST_F(DrawingElementsTest, DestroyElementDeletesByKindAndOnlyRegisteredElements)
{
    EXPECT_EQ(factory_->DestroyElement(nullptr), 0);
    FakeAnim anim;
    EXPECT_EQ(factory_->DestroyElement(&anim), 0);

    CLineDX8 *line = nullptr;
    ASSERT_EQ(factory_->CreateLine(&line, {0, 0}, {5, 5}, 0, 1, 255), 1);
    CLineDX8 stray(resources_->Primitive());
    stray.Init({0, 0}, {1, 1}, 0, 1, 255);
    // The 1 does not mean that something was deleted: stray is on the stack and missing from the
    // list, and freeing it would be undefined behaviour.
    EXPECT_EQ(factory_->DestroyElement(&stray), 1); // not registered: left alone
    EXPECT_EQ(resources_->lines.size(), 1u);
    EXPECT_EQ(factory_->DestroyElement(line), 1);
    EXPECT_TRUE(resources_->lines.empty());

    CRectDX8 *rect = nullptr;
    CQuadDX8 *quad = nullptr;
    CArrowDX8 *arrow = nullptr;
    DisplayPoint c[4] = {};
    ASSERT_EQ(factory_->CreateRect(&rect, {0, 0}, {4, 4}, 0, 1, 0, 255), 1);
    ASSERT_EQ(factory_->CreateQuad(&quad, c, 4, 0, 0, 0, 255), 1);
    ASSERT_EQ(factory_->CreateArrow(&arrow, {0, 0}, {9, 9}, 0, 1, 3, 3, 255), 1);
    EXPECT_EQ(factory_->DestroyElement(rect) + factory_->DestroyElement(quad) + factory_->DestroyElement(arrow), 3);
    EXPECT_TRUE(resources_->rects.empty() && resources_->quads.empty() && resources_->arrows.empty());
}
