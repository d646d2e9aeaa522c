// Pixel probes of real frames: elements drawn by the GL device into its
// back buffer, read back after presenting. Runs under Xvfb.

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/DX8Vars.h"
#include "display/DrawDemo.h"
#include "display/ElementFactory.h"
#include "display/LineDX8.h"
#include "display/PictureDX8.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "platform/Font.h"
#include "platform/GlDrawBackend.h"
#include "platform/Image.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

// Each test builds elements or quads on the fixture's device, draws a frame, and probes the copy
// kept in rgba_ through At. The helpers use ASSERT, which leaves only the helper itself, so a test
// goes on after a failed Frame.
class DrawPixelTest : public ::testing::Test {
protected:
    // The order follows the dependencies: the window before the device that Init ties to it, and
    // the device before the factory that takes its Resources(). A failed ASSERT here makes gtest
    // skip the test body but still run TearDown.
    void SetUp() override
    {
        std::string tmpl = testing::TempDir() + "/vcpixXXXXXX";
        // mkdtemp replaces the six X characters inside the string's own buffer, so after this call
        // tmpl holds the real folder name.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        base_ = root_.string();
        CAppLog::SetLogFileName((root_ / "log.txt").string());
        platform::SetFontFolders({VC_SOURCE_DIR "/res/Fonts"});
        window_ = std::make_unique<platform::Window>(pump_);
        ASSERT_TRUE(window_->Create("draw test", 1024, 768, true, [](const platform::WindowMessage &) { return 0; }))
            << window_->LastError();
        init3d_.LoadText(nullptr, "[Init3d]\n", "Init3d.ini", base_.c_str(), 1);
        app_.LoadText(nullptr, "[Font1]\nheight=20\n", "VornalChess.ini", base_.c_str(), 1);
        device_ = std::make_unique<CDX8Vars>();
        ASSERT_EQ(device_->Init(1024, 768, window_.get(), 1, true, 0, &init3d_), 0);
        factory_ = std::make_unique<CElementFactory>(device_->Resources(), &app_,
                                                     [this](const char *name, const char *folder) -> CIniFile * {
                                                         // Each INI is loaded once per folder and name and
                                                         // stays owned by inis_; the factory gets a bare
                                                         // pointer. Holding it by unique_ptr keeps the object
                                                         // at one address while the map grows. A failed load
                                                         // is not stored, so the next request tries again.
                                                         std::string key = std::string(folder) + "\\" + name;
                                                         if (auto it = inis_.find(key); it != inis_.end())
                                                             return it->second.get();
                                                         auto ini = std::make_unique<CIniFile>();
                                                         if (!ini->Load(nullptr, name, folder, 1))
                                                             return nullptr;
                                                         return (inis_[key] = std::move(ini)).get();
                                                     });
    }
    // Teardown runs against the order of SetUp: factory, device, window. The log file name is
    // cleared before the folder that holds the log is deleted.
    void TearDown() override
    {
        factory_.reset();
        device_.reset();
        window_.reset();
        CAppLog::SetLogFileName("");
        platform::SetFontFolders({"res/Fonts"});
        std::filesystem::remove_all(root_);
    }

    // Draws the elements in one frame and reads it back.
    void Frame(std::initializer_list<CDisplayElement *> elements)
    {
        // Clearing to black makes every pixel that nothing drew on read as 0 from At, which the
        // "nothing here" probes rely on.
        device_->BeginFrame(0xFF000000);
        device_->Begin2DPass();
        for (CDisplayElement *e : elements)
            e->Draw(nullptr);
        device_->EndFrame();
        ASSERT_TRUE(device_->Device()->ReadBackBuffer(rgba_, &width_, &height_));
        ASSERT_EQ(width_, 1024);
        ASSERT_EQ(height_, 768);
    }
    // 0x00RRGGBB of a pixel of the last frame.
    uint32_t At(int x, int y) const
    {
        // Four bytes a pixel, row after row: (300, 100) starts at byte (100 * 1024 + 300) * 4 =
        // 410800. Alpha, the fourth byte, is left out of the result.
        const uint8_t *p = &rgba_[(size_t(y) * width_ + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    std::filesystem::path root_;
    std::string base_;
    // Declared before window_, which is constructed from it, so it is also destroyed after it.
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    CIniFile init3d_, app_;
    std::map<std::string, std::unique_ptr<CIniFile>> inis_;
    std::unique_ptr<CDX8Vars> device_;
    std::unique_ptr<CElementFactory> factory_;
    // Overwritten by each read-back, so At sees the latest frame and earlier values must be saved
    // or checked first.
    std::vector<uint8_t> rgba_;
    int width_ = 0, height_ = 0;
};

// An 8 x 8 picture in which every pixel differs from its neighbours.
platform::Image Pattern()
{
    platform::Image img(8, 8);
    // Red grows with the column and green with the row, from 16 to 240, so a shift or a wrong
    // mirroring changes the colour found. Blue alternates between 0 and 255, so filtering between
    // neighbours shows as well. Pixel (2, 1) is red 80, green 48, blue 255.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.At(x, y) =
                0xFF000000u | uint32_t(x * 32 + 16) << 16 | uint32_t(y * 32 + 16) << 8 | uint32_t((x + y) % 2 * 255);
    return img;
}

} // namespace

TEST_F(DrawPixelTest, LineCoversItsWidth)
{
    CLineDX8 *line = nullptr;
    ASSERT_EQ(factory_->CreateLine(&line, {100, 100}, {300, 100}, 0xFFFFFF, 3, 255), 1);
    Frame({line});
    // A width of 3 centred on y = 100 fills rows 99 to 101. The dark probes at 97 and 103 leave
    // one row of slack on each side, and the columns keep clear of the exact ends at 100 and 300.
    for (int x : {101, 200, 298}) {
        EXPECT_EQ(At(x, 99), 0xFFFFFFu) << x;
        EXPECT_EQ(At(x, 100), 0xFFFFFFu) << x;
        EXPECT_EQ(At(x, 101), 0xFFFFFFu) << x;
        EXPECT_EQ(At(x, 97), 0u) << x;
        EXPECT_EQ(At(x, 103), 0u) << x;
    }
}

TEST_F(DrawPixelTest, TranslucentBorderNeverOverlapsItself)
{
    CRectDX8 *rect = nullptr;
    // Fill red, border green at half alpha, over black.
    ASSERT_EQ(factory_->CreateRect(&rect, {400, 100}, {60, 40}, 0x0000FF, 4, 0x00FF00, 128), 1);
    // Colours passed to elements have red in the low byte, while At returns red in the high one:
    // 0x0000FF here is red, and would read back as 0xFF0000 when opaque.
    rect->SetFillColor(0x0000FF, 0);
    rect->SetOpacity(128, 1);
    rect->SetFillColor(0x0000FF, 1);
    Frame({rect});
    uint32_t border = At(401, 120);
    // One blend over black gives 255 * 128/255 = 128. Where two strips overlapped, a second blend
    // would raise it to about 192, so comparing the corners with this pixel finds any overlap.
    EXPECT_NEAR(int(border >> 8 & 255), 128, 2);
    // The mask keeps red and blue: no red here means the fill does not run on beneath the border.
    EXPECT_EQ(border & 0xFF00FF, 0u);
    // Corners and the joints of the strips get the same single blend.
    for (auto [x, y] : {std::pair{400, 100}, {459, 100}, {400, 139}, {459, 139}, {430, 100}, {430, 139}, {403, 103}})
        EXPECT_EQ(At(x, y), border) << x << "," << y;
    EXPECT_NEAR(int(At(430, 120) >> 16), 128, 2); // the fill, red at half alpha
    // The border is 4 wide and covers 400 to 403, so (404, 104) is the first fill pixel inside the
    // corner and must hold no green. The probes after it lie one pixel outside the box, at 400 +
    // 60 and 100 + 40.
    EXPECT_EQ(At(404, 104) >> 8 & 255, 0u);
    EXPECT_EQ(At(399, 120), 0u);
    EXPECT_EQ(At(460, 120), 0u);
    EXPECT_EQ(At(430, 140), 0u);
}

TEST_F(DrawPixelTest, PicturesLandOnWholePixelsPlainAndMirrored)
{
    std::filesystem::create_directories(root_ / "Interface");
    ASSERT_TRUE(platform::SavePng(Pattern(), (root_ / "Interface" / "Pattern.png").string()));
    // The edges r and b are inclusive: 0 to 7 takes in all 8 columns and rows.
    std::ofstream(root_ / "Interface" / "Pattern.ini")
        << "[Description]\nfilename=Pattern.png\n[All]\nl=0\nt=0\nr=7\nb=7\n";
    CPictureElementDX8 *plain = nullptr, *mirrored = nullptr, *flipped = nullptr;
    ASSERT_EQ(
        factory_->CreatePictureFromSheet(&plain, {100, 300}, "Interface\\Pattern.ini", "All", 0, 0, 3, base_.c_str()),
        1);
    ASSERT_EQ(factory_->CreatePictureFromSheet(&mirrored, {200, 300}, "Interface\\Pattern.ini", "All", 0, 0, 3,
                                               base_.c_str()),
              1);
    ASSERT_EQ(
        factory_->CreatePictureFromSheet(&flipped, {300, 300}, "Interface\\Pattern.ini", "All", 0, 0, 3, base_.c_str()),
        1);
    mirrored->MirrorHorizontal();
    flipped->MirrorVertical();
    Frame({plain, mirrored, flipped});
    platform::Image img = Pattern();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The comparison is exact, without tolerance, because a picture placed a fraction of a
            // pixel off could be filtered into mixed colours. Mirroring keeps the same 8 x 8
            // place: column 0 of the image is expected at 207 in the mirrored copy, row 0 at 307
            // in the flipped one.
            uint32_t want = img.At(x, y) & 0xFFFFFF;
            ASSERT_EQ(At(100 + x, 300 + y), want) << "plain " << x << "," << y;
            ASSERT_EQ(At(200 + 7 - x, 300 + y), want) << "mirrored " << x << "," << y;
            ASSERT_EQ(At(300 + x, 300 + 7 - y), want) << "flipped " << x << "," << y;
        }
    // Nothing spills over the edges.
    for (int i = -1; i <= 8; ++i) {
        EXPECT_EQ(At(99, 300 + i), 0u);
        EXPECT_EQ(At(108, 300 + i), 0u);
        EXPECT_EQ(At(199, 300 + i), 0u);
        EXPECT_EQ(At(208, 300 + i), 0u);
    }
    // The test deletes its pictures while the device and factory they came from are still alive;
    // TearDown comes later.
    delete plain;
    delete mirrored;
    delete flipped;
}

TEST_F(DrawPixelTest, OpaqueDrawsSkipBlendingAndLookTheSame)
{
    // A 4 x 2 texture: its left half opaque, its right half half transparent,
    // uploaded a half at a time.
    using platform::Vertex2D;
    platform::GlDrawBackend &backend = *device_->DrawBackend();
    const platform::TextureHandle t = backend.CreateTexture(4, 2);
    ASSERT_NE(t, 0u);
    // Texels are 0xAARRGGBB, two rows of four. The left pair of each row has alpha FF, the right
    // pair 80.
    const uint32_t texels[8] = {0xFF0000FF, 0xFF00FF00, 0x800000FF, 0x8000FF00,
                                0xFFFFFF00, 0xFF00FFFF, 0x80FFFF00, 0x8000FFFF};
    ASSERT_TRUE(backend.UploadTexture(t, 0, 0, 2, 2, texels, 4));
    // The source starts two texels in, and the row length of 4 steps over the left half to reach
    // the second row.
    ASSERT_TRUE(backend.UploadTexture(t, 2, 0, 2, 2, texels + 2, 4));
    // A 16 x 16 quad at (x, y) showing the texture from u0 to u1.
    auto quad = [&](int x, int y, float u0, float u1, platform::TextureHandle texture, uint32_t colour) {
        // Moving the edges back by half a pixel puts them between pixel centres, so a quad at 16
        // covers exactly pixels 16 to 31.
        const float l = float(x) - 0.5f, top = float(y) - 0.5f, r = l + 16, b = top + 16;
        Vertex2D v[4] = {{l, top, 0, 1, colour, u0, 0},
                         {r, top, 0, 1, colour, u1, 0},
                         {l, b, 0, 1, colour, u0, 1},
                         {r, b, 0, 1, colour, u1, 1}};
        backend.Draw(platform::PrimitiveType::TriangleStrip, v, 4, texture);
    };
    auto frame = [&](const std::function<void()> &draw) {
        device_->BeginFrame(0xFF000000);
        device_->Begin2DPass();
        // Reset within each frame, so the batch counts checked afterwards belong to that frame
        // alone.
        backend.ResetDrawCalls();
        // Red under everything: opaque and untextured, one batch.
        for (int y = 0; y < 64; y += 16)
            for (int x = 0; x < 256; x += 16)
                quad(x, y, 0, 1, 0, 0xFFFF0000);
        draw();
        device_->EndFrame();
        ASSERT_TRUE(device_->Device()->ReadBackBuffer(rgba_, &width_, &height_));
    };

    frame([&] {
        quad(16, 16, 0, 0.5f, t, 0xFFFFFFFF);  // the opaque half
        quad(64, 16, 0.5f, 1, t, 0xFFFFFFFF);  // the transparent half
        quad(112, 16, 0, 0.5f, t, 0x80FFFFFF); // the opaque half, faded by its colour
    });
    // Texel alpha and vertex alpha both decide: the second quad blends because of its texels, the
    // third because of its colour, although its texels are opaque.
    EXPECT_EQ(backend.OpaqueBatches(), 2) << "the red quads, then the opaque half";
    EXPECT_EQ(At(16, 16), 0x0000FFu) << std::hex << At(16, 16);
    EXPECT_EQ(At(31, 31), 0x00FFFFu) << std::hex << At(31, 31);
    // Alpha 128 over red leaves 255 * 127/255 = 127 of the red and adds 128 of the texel's blue.
    EXPECT_NEAR(int(At(64, 16) >> 16), 127, 2) << std::hex << At(64, 16) << ": red shows through";
    EXPECT_NEAR(int(At(64, 16) & 0xFF), 128, 2) << std::hex << At(64, 16);
    EXPECT_NEAR(int(At(112, 16) >> 16), 127, 2) << std::hex << At(112, 16) << ": faded by its colour";

    // A transparent texel written into the opaque half: that half blends.
    const uint32_t hole = 0x00000000;
    ASSERT_TRUE(backend.UploadTexture(t, 0, 0, 1, 1, &hole, 1));
    frame([&] { quad(16, 16, 0, 0.5f, t, 0xFFFFFFFF); });
    EXPECT_EQ(backend.OpaqueBatches(), 1) << "only the red quads";
    EXPECT_EQ(At(16, 16), 0xFF0000u) << std::hex << At(16, 16) << ": the hole shows the red under it";
    EXPECT_EQ(At(31, 31), 0x00FFFFu) << std::hex << At(31, 31);
    // Written whole, with its transparent half: nothing is known to be
    // opaque. Its opaque half written again: opaque again.
    ASSERT_TRUE(backend.UploadTexture(t, 0, 0, 4, 2, texels, 4));
    frame([&] { quad(16, 16, 0, 0.5f, t, 0xFFFFFFFF); });
    // Blending opaque texels gives the same pixels, so losing track of their opacity costs the
    // shortcut, not the picture.
    EXPECT_EQ(backend.OpaqueBatches(), 1);
    EXPECT_EQ(At(16, 16), 0x0000FFu) << std::hex << At(16, 16);
    ASSERT_TRUE(backend.UploadTexture(t, 0, 0, 2, 2, texels, 4));
    frame([&] { quad(16, 16, 0, 0.5f, t, 0xFFFFFFFF); });
    EXPECT_EQ(backend.OpaqueBatches(), 2);
    EXPECT_EQ(At(16, 16), 0x0000FFu) << std::hex << At(16, 16);
    backend.ReleaseTexture(t);
}

TEST_F(DrawPixelTest, WrappedTextStaysInItsBoxOnSeveralLines)
{
    CTextDX8 *text = nullptr;
    const int left = 600, top = 300, right = 780, bottom = 460;
    ASSERT_EQ(factory_->CreateText(&text, nullptr, {left, top}, {right - left, bottom - top},
                                   "The quick brown fox jumps over the lazy dog again and again", 0xFFFFFF,
                                   DT_WORDBREAK | DT_CENTER, "Font1"),
              1);
    Frame({text});
    int lines = 0;
    bool inLine = false;
    // The scan reaches beyond the box on all four sides, so that text spilling out is met and
    // reported.
    for (int y = top - 5; y < bottom + 20; ++y) {
        bool lit = false;
        for (int x = left - 20; x < right + 40; ++x) {
            // The threshold passes over the faint pixels of smoothed glyph edges.
            if ((At(x, y) >> 8 & 255) > 128) {
                lit = true;
                EXPECT_TRUE(x >= left && x < right && y >= top && y < bottom) << x << "," << y;
            }
        }
        // A line of text is a run of rows with lit pixels, ended by a dark row; only the first row
        // of a run counts.
        if (lit && !inLine)
            ++lines;
        inLine = lit;
    }
    // A range, since the places where words wrap depend on the widths of the font's glyphs.
    EXPECT_GE(lines, 3);
    EXPECT_LE(lines, 6);
}

TEST_F(DrawPixelTest, DemonstrationScreenShowsEveryElementKind)
{
    CDrawDemo demo(*factory_, (root_ / "demo").string());
    CDrawDemo::Options options;
    options.extraTexts = 30;
    options.extraPictures = 30;
    ASSERT_TRUE(demo.Build(options)) << (demo.Failures().empty() ? "" : demo.Failures()[0]);
    std::set<int> kinds;
    for (CDisplayElement *e : demo.Elements())
        kinds.insert(e->GetKind());
    // Comparing whole sets fails on a missing kind and on an unexpected one alike.
    EXPECT_EQ(kinds,
              (std::set<int>{kElementPicture, kElementText, kElementArrow, kElementRect, kElementLine, kElementQuad}));
    // The demo is itself a display element, so one Draw call on it draws the whole screen.
    Frame({&demo});
    EXPECT_EQ(At(360, 130), 0xFFC040u);   // the arrows' crossing (colour reference 0x40C0FF)
    EXPECT_EQ(At(500, 90), 0xFF8040u);    // the plain rect
    EXPECT_EQ(At(30, 220), 0xFFFFFFu);    // the plain picture's white corner
    EXPECT_EQ(At(60 + 47, 220 + 47), 0u); // the stretched picture's black corner
    // Counting bright pixels along one row shows that the title is there without tying the test to
    // glyph shapes.
    int lit = 0;                          // the title
    for (int x = 300; x < 724; ++x)
        lit += (At(x, 28) >> 16) > 200;
    EXPECT_GT(lit, 20);
    // (The command line that asks for it: program/tests/CommandLineTest.cpp.)
}

TEST_F(DrawPixelTest, TwoDimensionalAndThreeDimensionalDrawingEachFindTheirOwnState)
{
    // A 3D pass with a depth test and no blending, a blended 2D element in
    // between, then 3D again: neither leaves the other a wrong state.
    using namespace platform;
    GLDevice &d = *device_->Device();
    device_->BeginFrame(0xFF000000);
    device_->Begin3DPass();
    d.SetTransform(TS_WORLD, Matrix{});
    d.SetTransform(TS_VIEW, Matrix{});
    d.SetTransform(TS_PROJECTION, Matrix{});
    d.SetRenderState(RS_LIGHTING, 0);
    d.SetRenderState(RS_CULLMODE, CULL_NONE);
    d.SetRenderState(RS_ZENABLE, 1);
    d.SetTexture(0, 0);
    // The layout must match FVF_XYZ | FVF_DIFFUSE: three floats, then the colour, with sizeof(V)
    // as the stride.
    struct V {
        float x, y, z;
        uint32_t colour;
    };
    // Left half of the screen, near (red), then the whole screen farther
    // away (green): the depth test keeps red on the left.
    VertexBuffer quads(8, FVF_XYZ | FVF_DIFFUSE);
    V corners[8] = {{-1, 1, 0.3f, 0xFFFF0000},  {0, 1, 0.3f, 0xFFFF0000},  {-1, -1, 0.3f, 0xFFFF0000},
                    {0, -1, 0.3f, 0xFFFF0000},  {-1, 1, 0.6f, 0xFF00FF00}, {1, 1, 0.6f, 0xFF00FF00},
                    {-1, -1, 0.6f, 0xFF00FF00}, {1, -1, 0.6f, 0xFF00FF00}};
    std::memcpy(quads.Lock(), corners, sizeof corners);
    quads.Unlock();
    d.SetVertexFormat(FVF_XYZ | FVF_DIFFUSE);
    d.SetStreamSource(&quads, sizeof(V));
    ASSERT_EQ(d.DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), kOk);
    CRectDX8 *rect = nullptr;
    ASSERT_EQ(factory_->CreateRect(&rect, {10, 10}, {20, 20}, 0xFFFFFF, 0, 0, 128), 1);
    device_->Begin2DPass();
    rect->Draw(nullptr);
    // Sends the batched rectangle out now, so that its blending state really comes between the two
    // 3D draws.
    device_->DrawBackend()->Flush();
    device_->Begin3DPass();
    // Draws the second four vertices without setting any state, stream or format again: what was
    // set before the 2D pass must still hold.
    ASSERT_EQ(d.DrawPrimitive(PT_TRIANGLESTRIP, 4, 2), kOk);
    device_->EndFrame();
    ASSERT_TRUE(d.ReadBackBuffer(rgba_, &width_, &height_));
    // At z 0.6 the green quad must lose to the red at 0.3; without the depth test it would cover
    // the left half too.
    EXPECT_EQ(At(300, 400), 0xFF0000u) << std::hex << At(300, 400);               // red in front
    EXPECT_EQ(At(800, 400), 0x00FF00u) << std::hex << At(800, 400);               // green where nothing was
    EXPECT_NEAR(int((At(20, 20) >> 8) & 0xFF), 128, 2) << std::hex << At(20, 20); // white over red, half
    EXPECT_NEAR(int(At(20, 20) >> 16 & 0xFF), 255, 2);
}
