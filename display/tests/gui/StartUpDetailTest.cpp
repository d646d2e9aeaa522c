// The piece detail saved in the user INI is the detail the hub draws after
// a start on a real window: the same level, and the same triangles, as
// choosing that detail in the Options box gives.

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "app/tests/TestFiles.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// A mesh of `boxes` separate boxes side by side, 12 triangles each, so
// that each level of detail draws a count of its own.
std::string BoxesText(int boxes)
{
    std::string vertices, faces;
    for (int b = 0; b < boxes; ++b) {
        const float x0 = float(b) * 30 - 40, x1 = x0 + 20;
        char corner[160];
        std::snprintf(corner, sizeof corner,
                      "%g;0;-10;,%g;0;-10;,%g;20;-10;,%g;20;-10;,%g;0;10;,%g;0;10;,%g;20;10;,%g;20;10;", x0, x1, x1, x0,
                      x0, x1, x1, x0);
        vertices += std::string(b ? "," : "") + corner;
        const int v = b * 8;
        const int tri[12][3] = {{0, 3, 2}, {0, 2, 1}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
        for (const auto &t : tri)
            faces += (faces.empty() ? "" : ",") + std::string("3;") + std::to_string(v + t[0]) + "," +
                     std::to_string(v + t[1]) + "," + std::to_string(v + t[2]) + ";";
    }
    const int count = boxes * 12;
    std::string materials;
    for (int i = 0; i < count; ++i)
        materials += std::string(i ? "," : "") + "0";
    return "xof 0303txt 0032\nMesh {\n" + std::to_string(boxes * 8) + ";\n" + vertices + ";\n" + std::to_string(count) +
           ";\n" + faces + ";\nMeshMaterialList { 1; " + std::to_string(count) + "; " + materials +
           ";; Material { 1;1;1;1;; 10; 0;0;0;; 0;0;0;; } }\n}\n";
}

class StartUpDetail : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        CAppLog::SetLogFileName(dir_ / "log.txt");
        WriteFile(dir_ / "res/VornalChess.ini", "[App]\nwidth=1024\nheight=768\n");
        WriteFile(dir_ / "res/Init3d.ini", "[Init3d]\nCameraDist=750\nCameraLoc=1.2,0,0,0\n");
        WriteFile(dir_ / "res/set/high.x", BoxesText(3));
        WriteFile(dir_ / "res/set/medium.x", BoxesText(2));
        WriteFile(dir_ / "res/set/low.x", BoxesText(1));
    }
    void TearDown() override { CAppLog::SetLogFileName(""); }

    // The hub started as the program starts it, with this user INI, and a
    // piece of three levels of detail in its scene.
    std::unique_ptr<CDisplay> Start(const std::string &userIni)
    {
        std::remove((dir_ / "res/User.ini").c_str());
        if (!userIni.empty())
            WriteFile(dir_ / "res/User.ini", userIni);
        window_.emplace(pump_);
        EXPECT_TRUE(
            window_->Create("detail", 1024, 768, true, [](const platform::WindowMessage &) { return intptr_t(0); }));
        auto display = std::make_unique<CDisplay>();
        EXPECT_EQ(display->Init(&*window_, "VornalChess.ini", (dir_ / "res").c_str(), "test", "1"), 0)
            << ReadFile(dir_ / "log.txt");
        const int piece = display->CreateObject();
        EXPECT_EQ(
            display->LoadObjectMesh(piece, "high.x", (dir_ / "res/set").c_str(), "medium.x", "low.x", 2, 0, 0, 0, 1), 1)
            << ReadFile(dir_ / "log.txt");
        return display;
    }
    static int TrianglesOfAFrame(CDisplay &display)
    {
        CDX8Vars *device = display.Device();
        device->BeginFrame(0xff000000);
        device->Begin3DPass();
        device->DrawScene();
        device->Begin2DPass();
        device->EndFrame();
        return display.GetTriangleCount();
    }

    TempFolder dir_;
    platform::MessagePump pump_;
    std::optional<platform::Window> window_;
};

} // namespace

TEST_F(StartUpDetail, TheSavedDetailIsTheOneTheOptionsBoxWouldChoose)
{
    struct Case {
        const char *what;
        std::string userIni;
    } cases[] = {
        {"low", "[3Dsettings]\nmodel_res=0\nmultisample=0\n"},
        {"medium", "[3Dsettings]\nmodel_res=1\nmultisample=0\n"},
        {"high", "[3Dsettings]\nmodel_res=2\nmultisample=0\n"},
        // The first start writes this machine's defaults and draws them.
        {"first start", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CDisplay> display = Start(c.userIni);
        ASSERT_NE(display->Device(), nullptr);
        CIniFile saved;
        ASSERT_EQ(saved.Load(nullptr, (dir_ / "res/User.ini").c_str(), nullptr, 1), 1);
        const int modelRes = saved.GetInt("3Dsettings", "model_res", -1);
        ASSERT_GE(modelRes, 0);
        EXPECT_EQ(display->GetModelResolution(), modelRes) << "the detail the Options box names is the one set";
        const int level = display->Device()->LevelOfDetail();
        const int triangles = TrianglesOfAFrame(*display);

        // Each choice in the Options box, applied as the box applies it.
        int chosen[3];
        for (int r = 0; r < 3; ++r) {
            display->SetModelResolution(r);
            chosen[r] = TrianglesOfAFrame(*display);
            if (r == modelRes) {
                EXPECT_EQ(display->Device()->LevelOfDetail(), level);
            }
        }
        EXPECT_EQ(chosen[2] - chosen[0], 36 - 12) << "high detail draws the three boxes, low detail one";
        EXPECT_EQ(triangles, chosen[modelRes]);
        display.reset();
        window_.reset();
    }
}
