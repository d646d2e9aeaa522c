// The scene's pool of objects and meshes without a window: loading and
// sharing meshes, their textures, quads, extents, picking and the ray to
// the board plane, on a recording device.

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"
#include "app/tests/TestFiles.h"
#include "display/DX8Vars.h"
#include "platform/PngWriter.h"
#include "platform/RecordingDevice3D.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace platform;

namespace {

// A box of the given size standing on y = 0, centred on the y axis, in the
// ".x" text form, with one material naming a texture.
std::string Box(float w, float h, float d, const char *texture = "wood.bmp")
{
    float x = w / 2, z = d / 2;
    char text[2048];
    std::snprintf(text, sizeof text,
                  "xof 0303txt 0032\nMesh {\n8;\n%g;0;%g;,%g;0;%g;,%g;%g;%g;,%g;%g;%g;,"
                  "%g;0;%g;,%g;0;%g;,%g;%g;%g;,%g;%g;%g;;\n"
                  "12;\n3;0,3,2;,3;0,2,1;,3;4,5,6;,3;4,6,7;,3;0,1,5;,3;0,5,4;,"
                  "3;3,7,6;,3;3,6,2;,3;0,4,7;,3;0,7,3;,3;1,2,6;,3;1,6,5;;\n"
                  "MeshMaterialList { 1; 12; 0,0,0,0,0,0,0,0,0,0,0,0;;\n"
                  " Material { 1;1;1;1;; 10; 0.5;0.5;0.5;; 0;0;0;; TextureFilename { \"%s\"; } } }\n}\n",
                  -x, -z, x, -z, x, h, -z, -x, h, -z, -x, z, x, z, x, h, z, -x, h, z, texture);
    return text;
}

class SceneObjects : public testing::Test {
protected:
    void SetUp() override
    {
        CAppLog::SetLogFileName(dir_ / "log.txt");
        files_.SetLooseFolder(dir_.Path());
        device_.SetFileSet(&files_);
        ini_.LoadText(nullptr, "[Init3d]\nCameraDist=640\nCameraLoc=1,0,0,0\n", "Init3d.ini", "res", 1);
        device_.LoadSceneSettings(&ini_, "Init3d");
        DeviceCaps caps;
        caps.maxActiveLights = 4;
        caps.stencilCaps = 0xFF;
        device_.UseDevice(&recorder_, 1024, 768, 24, 8, caps);
        WriteFile(dir_ / "set/box.x", Box(20, 41.7f, 20));
        WriteFile(dir_ / "set/box_lo.x", Box(20, 41.7f, 20));
        WriteFile(dir_ / "set/tall.x", Box(10, 80, 10, "stone.png"));
    }
    void TearDown() override { CAppLog::SetLogFileName(""); }
    void Picture(const std::string &path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(WritePng(path, std::vector<uint8_t>(4 * 4 * 4, 200), 4, 4));
    }
    std::string Log() { return ReadFile(dir_ / "log.txt"); }

    TempFolder dir_;
    CFileSet files_;
    CIniFile ini_;
    RecordingDevice3D recorder_;
    CDX8Vars device_;
};

} // namespace

TEST_F(SceneObjects, SlotsAreTakenLowestFirstUpToTheirNumber)
{
    for (int i = 0; i < CDX8Vars::kMaxObjects; ++i)
        ASSERT_EQ(device_.CreateObject(), i);
    EXPECT_EQ(device_.CreateObject(), -1);
    EXPECT_EQ(device_.DeleteObject(5), kOk);
    EXPECT_EQ(device_.DeleteObject(5), kFail);
    EXPECT_EQ(device_.CreateObject(), 5);
    // Operations on an empty slot do nothing.
    device_.DeleteObject(7);
    device_.SetObjectPos(7, 1, 2, 3);
    float x = -1, y = -1, z = -1;
    EXPECT_FALSE(device_.GetObjectPos(7, &x, &y, &z));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(device_.GetObjectExtent(7), 0);
    EXPECT_EQ(device_.GetObjectExtent(-3), 0);
    EXPECT_EQ(device_.LoadObjectMesh(7, "box.x", "set", nullptr, nullptr, 2, false, 0, 0, 1), kFail);
}

TEST_F(SceneObjects, ObjectsShowingOneMeshShareItsRecord)
{
    int a = device_.CreateObject(), b = device_.CreateObject();
    ASSERT_EQ(device_.LoadObjectMesh(a, "box.x", "set", "box_lo.x", "box_lo.x", 2, true, 0, 0, 1), kOk);
    ASSERT_EQ(device_.LoadObjectMesh(b, "box.x", "set", "box_lo.x", "box_lo.x", 2, true, 0, 0, 1), kOk);
    int record = device_.Object(a)->mesh;
    EXPECT_EQ(device_.Object(b)->mesh, record);
    EXPECT_EQ(device_.MeshRecord(record).references, 2);
    EXPECT_TRUE(device_.Object(b)->CastsShadow());
    // The forms: three levels of detail, picking, two shadow forms.
    for (int form = 0; form < CMeshRecord::kForms; ++form)
        EXPECT_NE(device_.MeshRecord(record).meshes[form], nullptr) << form;
    // Height 41.7: the extent is 41.
    EXPECT_EQ(device_.GetObjectExtent(a), 41);
    device_.DeleteObject(a);
    EXPECT_EQ(device_.MeshRecord(record).name, "box.x");
    device_.DeleteObject(b);
    EXPECT_TRUE(device_.MeshRecord(record).Free());
}

TEST_F(SceneObjects, MaterialTexturesTryTheCompressedFormFirstAndLogOnlyTheLastFailure)
{
    int a = device_.CreateObject();
    ASSERT_EQ(device_.LoadObjectMesh(a, "box.x", "set", nullptr, nullptr, 2, false, 0, 0, 1), kOk);
    // Neither wood.DDS nor wood.bmp: one error block, for the name as given.
    std::string log = Log();
    EXPECT_EQ(log.find("wood.DDS"), std::string::npos) << log;
    EXPECT_NE(log.find("wood.bmp"), std::string::npos) << log;
    EXPECT_EQ(device_.Object(a)->stages[0].texture, nullptr);

    // With colour 0 the textures come from White\; a picture there is used
    // under the name it was found by, which copies use again.
    Picture(dir_ / "set/White/stone.png");
    Picture(dir_ / "set/Black/stone.png");
    int b = device_.CreateObject(), c = device_.CreateObject();
    ASSERT_EQ(device_.LoadObjectMesh(b, "tall.x", "set", nullptr, nullptr, 0, false, 40, 2, 1), kOk);
    const CTextureStage &stage = device_.Object(b)->stages[0];
    ASSERT_NE(stage.texture, nullptr);
    EXPECT_EQ(stage.name, "stone.png");
    EXPECT_FLOAT_EQ(stage.material.power, 40);
    EXPECT_FLOAT_EQ(stage.material.specular.r, 1.0f); // 0.5 x 2
    EXPECT_EQ(stage.material.ambient, stage.material.diffuse);
    ASSERT_EQ(device_.CopyObjectMesh(c, b, "set", 1), kOk);
    EXPECT_NE(device_.Object(c)->stages[0].texture, nullptr);
    EXPECT_NE(device_.Object(c)->stages[0].texture, stage.texture); // the black one
}

TEST_F(SceneObjects, QuadsAndLongNames)
{
    int a = device_.CreateObject();
    const float corners[8] = {-1, 1, 1, 1, -1, -1, 1, -1};
    ASSERT_EQ(device_.SetObjectQuad(a, corners, 0xFF00FF00), kOk);
    int record = device_.Object(a)->mesh;
    ASSERT_EQ(device_.SetObjectQuad(a, corners, 0xFFFF0000), kOk);
    EXPECT_EQ(device_.Object(a)->mesh, record); // "Quad<slot>" reused
    EXPECT_TRUE(device_.MeshRecord(record).colouredQuad);
    EXPECT_EQ(device_.MeshRecord(record).references, 1);

    std::string longName(70, 'x');
    EXPECT_EQ(device_.LoadObjectMesh(a, (longName + ".x").c_str(), "set", nullptr, nullptr, 2, false, 0, 0, 1), kFail);
    EXPECT_NE(Log().find("longer than a mesh record takes"), std::string::npos);
    // A missing or broken mesh is logged with its name and the reason.
    WriteFile(dir_ / "set/broken.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;; }");
    EXPECT_EQ(device_.LoadObjectMesh(a, "broken.x", "set", nullptr, nullptr, 2, false, 0, 0, 1), kFail);
    EXPECT_NE(Log().find("[ERROR_MESH_LOAD]"), std::string::npos);
    EXPECT_NE(Log().find("a number was expected"), std::string::npos);
}

TEST_F(SceneObjects, PickingFindsTheNearestObjectItsRayHits)
{
    // Two boxes on the line of sight through the screen centre; the one
    // nearer the camera (at z = -100, the camera stands at -z) is picked,
    // though both share one mesh.
    int far = device_.CreateObject(), near = device_.CreateObject(), unpickable = device_.CreateObject();
    ASSERT_EQ(device_.LoadObjectMesh(far, "box.x", "set", "box_lo.x", "box_lo.x", 2, false, 0, 0, 1), kOk);
    ASSERT_EQ(device_.LoadObjectMesh(near, "box.x", "set", "box_lo.x", "box_lo.x", 2, false, 0, 0, 1), kOk);
    ASSERT_EQ(device_.LoadObjectMesh(unpickable, "tall.x", "set", nullptr, nullptr, 2, false, 0, 0, 1), kOk);
    Vec3 eye = device_.Eye(), look = device_.LookAt();
    // Points on the view ray through the centre, at the height of a box's middle.
    auto onRay = [&](float y) {
        float k = (eye.y - y) / (eye.y - look.y);
        return eye + (look - eye) * k;
    };
    Vec3 a = onRay(20), b = onRay(20);
    device_.SetObjectPos(far, a.x, 0, a.z + 150);
    device_.SetObjectPos(near, b.x, 0, b.z);
    int centreX = 512, centreY = 384;
    EXPECT_EQ(device_.PickObject(centreX, centreY), near);
    device_.ShowObject(near, false);
    EXPECT_EQ(device_.PickObject(centreX, centreY), -1); // the far one is below the ray's path there
    // An object without a picking form is never picked.
    device_.SetObjectPos(unpickable, b.x, 0, b.z);
    EXPECT_EQ(device_.PickObject(centreX, centreY), -1);
    EXPECT_EQ(device_.PickObject(0, 0), -1);
}

TEST_F(SceneObjects, ScreenCentreMeetsTheBoardWhereTheCameraLooks)
{
    float x = 0, z = 0;
    ASSERT_TRUE(device_.ScreenToWorld(512, 384, &x, &z));
    // On the line from the eye to the look-at point, at height 0.
    Vec3 eye = device_.Eye(), look = device_.LookAt();
    float k = eye.y / (eye.y - look.y);
    EXPECT_NEAR(x, eye.x + (look.x - eye.x) * k, 0.01f);
    EXPECT_NEAR(z, eye.z + (look.z - eye.z) * k, 0.01f);
    int index = device_.CreateObject();
    device_.SetObjectPos(index, look.x, look.y, look.z);
    int sx = 0, sy = 0;
    ASSERT_TRUE(device_.GetObjectScreenPos(index, &sx, &sy));
    EXPECT_NEAR(sx, 512, 1);
    EXPECT_NEAR(sy, 384, 1);

    // A camera at the height of the look-at point: the centre ray runs along
    // the board and never meets it. Nothing is divided by zero.
    ini_.LoadText(nullptr, "[Init3d]\nCameraDist=640\nCameraLoc=-0.015625,0,0,0\n", "Init3d.ini", "res", 1);
    device_.LoadSceneSettings(&ini_, "Init3d");
    x = z = 123;
    EXPECT_FALSE(device_.ScreenToWorld(512, 384, &x, &z));
    EXPECT_EQ(x, 123);
}
