// The 3D device on a real GL context: pixels read back after draws made
// with Direct3D's rules (lights, culling, depth, stencil, textures).

#include "platform/GLDevice.h"
#include "platform/GlDrawBackend.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

using namespace platform;

namespace {

// The window and the back buffer share this size, and Pixel takes it as the row length. Its ratio
// is the 4:3 given to the projections below.
constexpr int kWidth = 256, kHeight = 192;

// Copied byte for byte into a vertex buffer, so the order and size of the fields must match
// FVF_XYZ | FVF_DIFFUSE: three floats, then a 32-bit ARGB colour.
struct ColourVertex {
    float x, y, z;
    uint32_t colour;
};

// Gives each test a window and a device of its own, so render states set by one test do not reach
// the next. Tests draw through DrawList or Triangle and then look at single pixels of a copy of
// the back buffer.
class Device3DRender : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test touches a device that
        // was not opened.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        ASSERT_TRUE(window_.Create("3d", kWidth, kHeight, true, [](const WindowMessage &) { return intptr_t(0); }));
        // The order is fixed: the window exists before the device opens on it, and the device is
        // created before a scene begins.
        ASSERT_EQ(device_.Open(window_), kOk);
        PresentParameters p;
        p.backBufferWidth = kWidth;
        p.backBufferHeight = kHeight;
        p.backBufferFormat = FMT_X8R8G8B8;
        p.backBufferCount = 1;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = FMT_D24S8;
        p.windowed = true;
        ASSERT_EQ(device_.CreateDevice(0, p), kOk);
        ASSERT_EQ(device_.BeginScene(), kOk);
        // A known start: black, the farthest depth and stencil 0. A pixel nobody drew therefore
        // reads as 0.
        device_.Clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0xFF000000, 1, 0);
        // Without lighting the vertex colours arrive unchanged, so tests can compare exact values;
        // the sphere test turns it on again.
        device_.SetRenderState(RS_LIGHTING, 0);
    }

    // Draws a vertex list (triangles) in the given format.
    template <typename V> Result DrawList(const std::vector<V> &vertices, uint32_t fvf)
    {
        // The device gets a plain pointer to the buffer, so the buffer is kept in buffers_ until
        // the fixture goes, not just until this function returns. Its size is counted in vertices,
        // not bytes.
        buffers_.push_back(std::make_unique<VertexBuffer>(unsigned(vertices.size()), fvf));
        VertexBuffer &vb = *buffers_.back();
        std::memcpy(vb.Lock(), vertices.data(), vertices.size() * sizeof(V));
        vb.Unlock();
        device_.SetVertexFormat(fvf);
        device_.SetStreamSource(&vb, sizeof(V));
        // Three vertices make a triangle of the list; one or two left over at the end would not be
        // drawn.
        return device_.DrawPrimitive(PT_TRIANGLELIST, 0, unsigned(vertices.size() / 3));
    }
    // A triangle over most of the screen (identity transforms: clip space).
    Result Triangle(float z, uint32_t colour, bool clockwise = true)
    {
        // Lower left, top, lower right: clockwise with y pointing up. Swapping the last two turns
        // the winding round but covers the same pixels, the centre among them.
        std::vector<ColourVertex> v = {{-0.8f, -0.8f, z, colour}, {0, 0.8f, z, colour}, {0.8f, -0.8f, z, colour}};
        if (!clockwise)
            std::swap(v[1], v[2]);
        return DrawList(v, FVF_XYZ | FVF_DIFFUSE);
    }
    // 0xRRGGBB at a pixel, (0, 0) top left.
    uint32_t Pixel(int x, int y)
    {
        // The first call copies the whole back buffer and later calls read that copy. A test that
        // draws after looking at a pixel must call Reread, or it sees the old picture.
        if (pixels_.empty()) {
            int w = 0, h = 0;
            EXPECT_TRUE(device_.ReadBackBuffer(pixels_, &w, &h));
        }
        // Four bytes a pixel, red first, rows from the top. The centre (128, 96) starts at byte
        // (96 * 256 + 128) * 4 = 98816.
        const uint8_t *p = &pixels_[(size_t(y) * kWidth + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    // Only drops the copy; the next Pixel fetches a new one.
    void Reread() { pixels_.clear(); }

    // Must stay above window_, which is built from it: members are constructed in the order they
    // are declared.
    MessagePump pump_;
    Window window_{pump_};
    GLDevice device_;
    std::vector<std::unique_ptr<VertexBuffer>> buffers_;
    std::vector<uint8_t> pixels_;
};

} // namespace

TEST_F(Device3DRender, CullingFollowsTheWindingOnScreen)
{
    // A triangle running clockwise on screen is a front face.
    struct Case {
        uint32_t cull;
        bool clockwise, drawn;
    } cases[] = {
        {CULL_NONE, true, true},  {CULL_CW, true, false}, {CULL_CCW, true, true},
        {CULL_NONE, false, true}, {CULL_CW, false, true}, {CULL_CCW, false, false},
    };
    for (const Case &c : cases) {
        // Depth is not cleared between cases. All the triangles lie at 0.5, so the later ones rely
        // on Direct3D's default depth comparison, which lets equal depths pass.
        device_.Clear(CLEAR_TARGET, 0xFF000000, 1, 0);
        device_.SetRenderState(RS_CULLMODE, c.cull);
        ASSERT_EQ(Triangle(0.5f, 0xFFFFFFFF, c.clockwise), kOk);
        Reread();
        EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2) != 0, c.drawn)
            << "cull " << c.cull << (c.clockwise ? " clockwise" : " counter-clockwise");
    }
}

TEST_F(Device3DRender, DepthKeepsTheNearAndClipsBeyondTheFarPlane)
{
    device_.SetRenderState(RS_CULLMODE, CULL_NONE);
    // With a field of view of 90 degrees, the visible half height at depth d is d itself. The
    // triangles made by `at` grow with their depth, so each one covers the centre with the same
    // outline.
    device_.SetTransform(TS_PROJECTION, MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 2, 4.0f / 3, 1, 100));
    auto at = [&](float depth, uint32_t colour) {
        std::vector<ColourVertex> v = {
            {-depth, -depth, depth, colour}, {0, depth, depth, colour}, {depth, -depth, depth, colour}};
        return DrawList(v, FVF_XYZ | FVF_DIFFUSE);
    };
    ASSERT_EQ(at(80, 0xFFFF0000), kOk); // far, red
    ASSERT_EQ(at(20, 0xFF00FF00), kOk); // nearer, green: in front
    ASSERT_EQ(at(90, 0xFF0000FF), kOk); // behind both, blue: hidden
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0x00FF00u);
    // Depth has to be cleared too: the green triangle's depth would otherwise hide the one at 150,
    // and the test would pass without any clipping at the far plane.
    device_.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1, 0);
    ASSERT_EQ(at(150, 0xFFFFFFFF), kOk);  // beyond the far plane
    ASSERT_EQ(at(0.5f, 0xFFFFFFFF), kOk); // before the near plane
    Reread();
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0u);
}

TEST_F(Device3DRender, StencilIncrementAndDecrementWrap)
{
    device_.SetRenderState(RS_CULLMODE, CULL_NONE);
    // The triangles all share one depth; with the depth test off, only the stencil decides what
    // happens to them.
    device_.SetRenderState(RS_ZENABLE, 0);
    device_.SetRenderState(RS_STENCILENABLE, 1);
    device_.SetRenderState(RS_STENCILFUNC, CMP_ALWAYS);
    device_.SetRenderState(RS_STENCILPASS, STENCILOP_DECR);
    // The counting draws must leave no colour, so that the pixel checked at the end can only come
    // from the draw that compares.
    device_.SetRenderState(RS_COLORWRITEENABLE, 0);
    ASSERT_EQ(Triangle(0.5f, 0xFFFFFFFF), kOk); // 0 - 1 wraps to 255
    device_.SetRenderState(RS_STENCILPASS, STENCILOP_INCR);
    ASSERT_EQ(Triangle(0.5f, 0xFFFFFFFF), kOk); // 255 + 1 wraps to 0
    ASSERT_EQ(Triangle(0.5f, 0xFFFFFFFF), kOk); // 1
    device_.SetRenderState(RS_COLORWRITEENABLE, 0xF);
    device_.SetRenderState(RS_STENCILPASS, STENCILOP_KEEP);
    // Wrapping both ways leaves 1 in the stencil. A decrement stopping at 0 would end at 2, and an
    // increment stopping at 255 would stay there; either way the green triangle would fail this
    // comparison.
    device_.SetRenderState(RS_STENCILFUNC, CMP_EQUAL);
    device_.SetRenderState(RS_STENCILREF, 1);
    ASSERT_EQ(Triangle(0.5f, 0xFF00FF00), kOk);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0x00FF00u);

    // Saturating decrement stops at 0.
    device_.Clear(CLEAR_TARGET | CLEAR_STENCIL, 0xFF000000, 1, 0);
    device_.SetRenderState(RS_STENCILFUNC, CMP_ALWAYS);
    device_.SetRenderState(RS_STENCILPASS, STENCILOP_DECRSAT);
    device_.SetRenderState(RS_COLORWRITEENABLE, 0);
    ASSERT_EQ(Triangle(0.5f, 0xFFFFFFFF), kOk);
    device_.SetRenderState(RS_COLORWRITEENABLE, 0xF);
    device_.SetRenderState(RS_STENCILPASS, STENCILOP_KEEP);
    // The reference stands on the left of the comparison. Had the decrement wrapped, 1 <= 255
    // would hold and the white triangle would show.
    device_.SetRenderState(RS_STENCILFUNC, CMP_LESSEQUAL);
    device_.SetRenderState(RS_STENCILREF, 1); // 1 <= stencil fails: nothing drawn
    ASSERT_EQ(Triangle(0.5f, 0xFFFFFFFF), kOk);
    Reread();
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0u);
}

TEST_F(Device3DRender, TheLitSideOfASphereIsBrighter)
{
    // A sphere of positions and normals, lit by a white light travelling
    // to the left (it comes from the right), seen from the front.
    struct LitVertex {
        Vec3 p, n;
    };
    std::vector<LitVertex> v;
    const int rings = 16, segments = 24;
    // The ring runs from the pole at +y to the one at -y, the segment around the y axis. The
    // radius is 1 and the centre the origin, so a position is its own normal. Multiplying by the
    // float first keeps the division from being one of integers.
    auto point = [](int ring, int segment) {
        float t = std::numbers::pi_v<float> * ring / rings, f = 2 * std::numbers::pi_v<float> * segment / segments;
        Vec3 n{std::sin(t) * std::cos(f), std::cos(t), std::sin(t) * std::sin(f)};
        return LitVertex{n, n};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // One patch between two rings, cut into two triangles. At each pole two corners meet,
            // so one of the two shrinks to practically nothing, which does no harm to the picture.
            LitVertex a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
            v.insert(v.end(), {a, b, c, a, c, d});
        }
    device_.SetRenderState(RS_CULLMODE, CULL_NONE);
    device_.SetRenderState(RS_LIGHTING, 1);
    // Ambient 0x10 is 16 of 255, so the side away from the light stays well under the limit of 40.
    device_.SetRenderState(RS_AMBIENT, 0xFF101010);
    device_.SetTransform(TS_VIEW, MatrixLookAtLH({0, 0, -4}, {0, 0, 0}, {0, 1, 0}));
    device_.SetTransform(TS_PROJECTION, MatrixPerspectiveFovLH(0.8f, 4.0f / 3, 1, 100));
    Light light;
    light.type = LIGHT_DIRECTIONAL;
    light.direction = {-1, 0, 0};
    light.diffuse = {1, 1, 1, 1};
    device_.SetLight(0, light);
    device_.LightEnable(0, true);
    Material m;
    // White for both: the ambient part lets RS_AMBIENT through in full, the diffuse part the
    // light.
    m.diffuse = m.ambient = {1, 1, 1, 1};
    device_.SetMaterial(m);
    ASSERT_EQ(DrawList(v, FVF_XYZ | FVF_NORMAL), kOk);
    // The sphere's outline has a radius of about 59 pixels (96 / tan 0.4, divided by the root of
    // 15), so both points lie on it. At 30 to the right the normal's x is about 0.41, which gives
    // near 0.41 * 255 + 16 = 120. The light is white, so one channel is enough.
    uint32_t right = Pixel(kWidth / 2 + 30, kHeight / 2) & 0xFF, left = Pixel(kWidth / 2 - 30, kHeight / 2) & 0xFF;
    EXPECT_GT(right, 100u);
    EXPECT_LT(left, 40u);
    // Switching the light off leaves the ambient part only.
    device_.LightEnable(0, false);
    device_.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1, 0);
    ASSERT_EQ(DrawList(v, FVF_XYZ | FVF_NORMAL), kOk);
    Reread();
    EXPECT_LT(Pixel(kWidth / 2 + 30, kHeight / 2) & 0xFF, 40u);
}

TEST_F(Device3DRender, TexturesOfTheDrawBackendModulateTheDiffuse)
{
    // A 2x1 texture made by the 2D backend: left opaque white, right
    // transparent; the quad's vertex colour is red; alpha test drops the
    // transparent half.
    GlDrawBackend backend(kWidth, kHeight);
    TextureHandle t = backend.CreateTexture(2, 1);
    // Both texels are white and differ in alpha alone. Modulating would turn both halves red, so
    // only the alpha test can leave the right one black.
    uint32_t texels[2] = {0xFFFFFFFF, 0x00FFFFFF};
    ASSERT_TRUE(backend.UploadTexture(t, 0, 0, 2, 1, texels, 2));
    struct TexVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    std::vector<TexVertex> quad = {{-1, 1, 0.5f, 0xFFFF0000, 0, 0},  {1, 1, 0.5f, 0xFFFF0000, 1, 0},
                                   {-1, -1, 0.5f, 0xFFFF0000, 0, 1}, {1, 1, 0.5f, 0xFFFF0000, 1, 0},
                                   {1, -1, 0.5f, 0xFFFF0000, 1, 1},  {-1, -1, 0.5f, 0xFFFF0000, 0, 1}};
    device_.SetRenderState(RS_CULLMODE, CULL_NONE);
    device_.SetRenderState(RS_ALPHATESTENABLE, 1);
    device_.SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
    device_.SetRenderState(RS_ALPHAREF, 0x80);
    device_.SetTexture(0, t);
    // White times red is red. Only the second argument is set here; the first is left at
    // Direct3D's default, the texture.
    device_.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device_.SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device_.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device_.SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    device_.SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
    ASSERT_EQ(DrawList(quad, FVF_XYZ | FVF_DIFFUSE | FVF_TEX1), kOk);
    // A quarter and three quarters across are the middles of the two texels, where filtering mixes
    // in next to nothing of the neighbour.
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), 0xFF0000u);
    EXPECT_EQ(Pixel(kWidth * 3 / 4, kHeight / 2), 0u);
}

TEST_F(Device3DRender, DrawsOutsideTheirBuffersAreRefused)
{
    VertexBuffer small(3, FVF_XYZ | FVF_DIFFUSE);
    device_.SetVertexFormat(FVF_XYZ | FVF_DIFFUSE);
    device_.SetStreamSource(&small, sizeof(ColourVertex));
    EXPECT_EQ(device_.DrawPrimitive(PT_TRIANGLELIST, 0, 1), kOk);
    // Starting at 1, the triangle needs vertices 1 to 3, and the last one held is 2.
    EXPECT_EQ(device_.DrawPrimitive(PT_TRIANGLELIST, 1, 1), kInvalidCall);
    // A strip of n triangles takes n + 2 vertices: 4 here, of 3.
    EXPECT_EQ(device_.DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), kInvalidCall);
    IndexBuffer indices(3);
    // The counts passed to the draw below fit the buffers; only the stored index 7 points outside
    // the three vertices, so the contents have to be looked at.
    uint16_t bad[3] = {0, 1, 7};
    std::memcpy(indices.Lock(), bad, sizeof bad);
    indices.Unlock();
    device_.SetIndices(&indices, 0);
    EXPECT_EQ(device_.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 0, 1), kInvalidCall);
    device_.SetStreamSource(nullptr, 0);
    EXPECT_EQ(device_.DrawPrimitive(PT_TRIANGLELIST, 0, 1), kInvalidCall);
}
