// The 3D scene drawn on the GL device and read back: the board's mirror
// image stays on the board, and stencil shadows darken what lies in shadow
// by their alpha, and nothing else.

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"
#include "app/tests/TestFiles.h"
#include "display/DX8Vars.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace platform;

namespace {

std::string BoxText(float w, float h, float d)
{
    float x = w / 2, z = d / 2;
    char text[1024];
    std::snprintf(text, sizeof text,
                  "xof 0303txt 0032\nMesh {\n8;\n%g;0;%g;,%g;0;%g;,%g;%g;%g;,%g;%g;%g;,"
                  "%g;0;%g;,%g;0;%g;,%g;%g;%g;,%g;%g;%g;;\n"
                  "12;\n3;0,3,2;,3;0,2,1;,3;4,5,6;,3;4,6,7;,3;0,1,5;,3;0,5,4;,"
                  "3;3,7,6;,3;3,6,2;,3;0,4,7;,3;0,7,3;,3;1,2,6;,3;1,6,5;;\n"
                  "MeshMaterialList { 1; 12; 0,0,0,0,0,0,0,0,0,0,0,0;; Material { 1;0;0;1;; 10; 0;0;0;; 0;0;0;; } }\n"
                  "}\n",
                  -x, -z, x, -z, x, h, -z, -x, h, -z, -x, z, x, z, x, h, z, -x, h, z);
    return text;
}

class SceneRender : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        CAppLog::SetLogFileName(dir_ / "log.txt");
        ASSERT_TRUE(window_.Create("scene", 1024, 768, true, [](const WindowMessage &) { return intptr_t(0); }));
        WriteFile(dir_ / "set/box.x", BoxText(40, 80, 40));
        files_.SetLooseFolder(dir_.Path());
        // One light travelling to +x and down at 45 degrees.
        ini_.LoadText(nullptr,
                      "[Init3d]\nCameraDist=750\nCameraLoc=1.2,0,0,0\n[LightSet1]\nAmbientLight=0.3,0.3,0.3,1\n"
                      "NumLights=1\nLight1Position=0,-1,0\nLight1Rotation=0\n",
                      "Init3d.ini", "res", 1);
        device_.SetFileSet(&files_);
        ASSERT_EQ(device_.Init(1024, 768, &window_, 1, true, 0, &ini_), kOk);
        if (!device_.CanDrawShadowVolumes())
            GTEST_SKIP() << "no stencil buffer";
        device_.SetShadowWatchdog(false);
        device_.SetLightsInUse(1);
        device_.SetLightSet(0);
        device_.CreateBoardSurface(400, 0.5f, nullptr, nullptr, nullptr, 0, 0);
    }
    void TearDown() override { CAppLog::SetLogFileName(""); }

    int Box(float x, float z)
    {
        int o = device_.CreateObject();
        EXPECT_EQ(device_.LoadObjectMesh(o, "box.x", "set", "box.x", "box.x", 2, true, 0, 0, 1), kOk);
        device_.SetObjectPos(o, x, 0, z);
        return o;
    }
    void Frame(uint32_t clear)
    {
        device_.BeginFrame(clear);
        device_.Begin3DPass();
        device_.DrawScene();
        device_.Begin2DPass();
        device_.EndFrame();
        int w = 0, h = 0;
        ASSERT_TRUE(device_.Device()->ReadBackBuffer(pixels_, &w, &h));
    }
    // The colour (0xRRGGBB) where a world point lands on the screen.
    uint32_t At(const Vec3 &world)
    {
        Viewport vp{0, 0, 1024, 768, 0, 1};
        Vec3 p = Vec3Project(world, vp, device_.ProjectionMatrix(), device_.BuildViewMatrix(), Matrix{});
        int x = int(p.x), y = int(p.y);
        EXPECT_TRUE(x >= 0 && x < 1024 && y >= 0 && y < 768) << x << "," << y;
        const uint8_t *c = &pixels_[(size_t(y) * 1024 + size_t(x)) * 4];
        return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
    }

    TempFolder dir_;
    MessagePump pump_;
    Window window_{pump_};
    CFileSet files_;
    CIniFile ini_;
    CDX8Vars device_;
    std::vector<uint8_t> pixels_;
};

int Red(uint32_t c) { return int(c >> 16); }
int Green(uint32_t c) { return int((c >> 8) & 0xFF); }

} // namespace

TEST_F(SceneRender, MirrorImageShowsOnTheBoardAndNowhereElse)
{
    device_.SetShadowLevel(0);
    Box(0, 0);      // in the middle: its image shows through the board before it
    Box(150, -180); // at the near edge: its image would fall off the board
    device_.SetReflections(true);
    Frame(0xFF000000);
    uint32_t throughBoard = At({0, -30, -20});
    EXPECT_GT(Red(throughBoard), Green(throughBoard) + 20) << std::hex << throughBoard; // white board, half red
    EXPECT_GT(Green(throughBoard), 60);
    EXPECT_EQ(At({150, -15, -200}), 0u); // the off-board part: the clear colour
    device_.SetReflections(false);
    Frame(0xFF000000);
    EXPECT_EQ(At({0, -30, -20}), 0xFFFFFFu); // the plain board
}

TEST_F(SceneRender, ShadowsDarkenByTheirAlphaAndOnlyWhereSomethingWasDrawn)
{
    Box(0, 0);
    Box(140, 100);
    device_.SetReflections(false);
    device_.SetShadowLevel(0);
    Frame(0xFF808080);
    uint32_t lit = At({60, 0, 0}), beside = At({-60, 0, 0}), background = At({235, 0, 100});
    EXPECT_EQ(lit, 0xFFFFFFu);
    EXPECT_EQ(background, 0x808080u);
    device_.SetShadowLevel(3);
    ASSERT_EQ(device_.ShadowLevel(), 3);
    Frame(0xFF808080);
    // Black at alpha 47 over white: 255 * (1 - 47/255) = 208.
    EXPECT_NEAR(Red(At({60, 0, 0})), 208, 2) << std::hex << At({60, 0, 0});
    EXPECT_EQ(At({-60, 0, 0}), beside);
    // The second box's shadow runs off the board: the backdrop keeps its
    // colour.
    EXPECT_EQ(At({235, 0, 100}), 0x808080u);
    EXPECT_NEAR(Red(At({185, 0, 100})), 208, 2); // on the board, it is in shadow
}
