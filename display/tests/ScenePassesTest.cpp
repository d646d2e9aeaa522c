// The scene's passes on a recording device: the depth order, the order and
// states of the passes, the triangles they count, and the shadow volumes'
// silhouettes.

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"
#include "app/tests/TestFiles.h"
#include "display/DX8Vars.h"
#include "display/scene/ShadowVolume.h"
#include "platform/RecordingDevice3D.h"
#include "platform/XFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace platform;

namespace {

// A closed box on y = 0 in ".x" text (shared corners, so it is closed as
// it comes), one white material.
std::string Box(float w, float h, float d)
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

std::unique_ptr<Mesh> BoxMesh()
{
    XMeshData data;
    std::string error;
    EXPECT_TRUE(ParseXFile(Box(2, 2, 2), &data, &error)) << error;
    return Mesh::FromX(data)->Clone(FVF_XYZ | FVF_NORMAL | FVF_TEX1);
}

class ScenePasses : public testing::Test {
protected:
    void SetUp() override
    {
        CAppLog::SetLogFileName(dir_ / "log.txt");
        files_.SetLooseFolder(dir_.Path());
        device_.SetFileSet(&files_);
        ini_.LoadText(nullptr,
                      "[Init3d]\nCameraDist=600\nCameraLoc=1.2,0,0,0\n[LightSet1]\nAmbientLight=0.3,0.3,0.3,1\n"
                      "NumLights=1\nLight1Position=0,-1,0\nLight1Rotation=0\n",
                      "Init3d.ini", "res", 1);
        device_.LoadSceneSettings(&ini_, "Init3d");
        Use(24, 8);
        WriteFile(dir_ / "set/box.x", Box(20, 60, 20));
    }
    void TearDown() override { CAppLog::SetLogFileName(""); }
    void Use(int depthBits, int stencilBits, uint32_t stencilCaps = 0xFF)
    {
        DeviceCaps caps;
        caps.maxActiveLights = 4;
        caps.stencilCaps = stencilCaps;
        caps.vertexProcessingCaps = VTXPCAPS_POSITIONALLIGHTS;
        device_.UseDevice(&recorder_, 1024, 768, depthBits, stencilBits, caps);
    }
    int Piece(float x, float z)
    {
        int o = device_.CreateObject();
        EXPECT_EQ(device_.LoadObjectMesh(o, "box.x", "set", "box.x", "box.x", 2, true, 0, 0, 1), kOk);
        device_.SetObjectPos(o, x, 0, z);
        return o;
    }

    TempFolder dir_;
    CFileSet files_;
    CIniFile ini_;
    RecordingDevice3D recorder_;
    CDX8Vars device_;
};

} // namespace

TEST_F(ScenePasses, DepthOrderIsNearestFirstWithADepthBufferAndFarthestFirstWithout)
{
    // The camera stands at -z looking towards +z.
    int far = Piece(0, 150), near = Piece(0, -150), middle = Piece(0, 0), twin = Piece(0, 0);
    int hidden = Piece(0, -100), flat = Piece(0, -120);
    device_.ShowObject(hidden, false);
    device_.SetObjectGroup(flat, 0);
    device_.SortObjects();
    auto order = [&] {
        std::vector<int> o;
        for (int i : device_.DepthOrder())
            if (i >= 0)
                o.push_back(i);
        return o;
    };
    EXPECT_EQ(order(), (std::vector<int>{near, middle, twin, far}));
    Use(0, 0);
    device_.SetObjectPos(far, 0, 0, 151); // any change sorts again
    device_.SortObjects();
    EXPECT_EQ(order(), (std::vector<int>{far, middle, twin, near})); // equal depths keep their slot order
}

TEST_F(ScenePasses, PassesComeInTheirOrderWithTheirStatesAndTheTrianglesAddUp)
{
    device_.CreateShadowQuad();
    device_.CreateBoardSurface(400, 0.4f, nullptr, nullptr, "set", 0, 0);
    int model = device_.CreateObject(), overlay = device_.CreateObject();
    device_.SetObjectTexturedQuad(model, "frame.png", "set", 500, 500, 0);
    device_.SetObjectGroup(model, 1);
    const float corners[8] = {-25, 25, 25, 25, -25, -25, 25, -25};
    device_.SetObjectQuad(overlay, corners, 0xFF00FF00);
    device_.SetObjectGroup(overlay, 0);
    int piece = Piece(0, 0);
    device_.SetShadowLevel(3);
    device_.SetReflections(true);
    device_.Begin3DPass();
    recorder_.Reset();
    device_.DrawScene();

    const auto &d = recorder_.draws;
    auto format = [&](size_t i) { return d[i].state.vertexFormat; };
    ASSERT_GE(d.size(), 10u);
    size_t at = 0;
    // The board marks its pixels without the depth test.
    EXPECT_EQ(format(at), FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1);
    EXPECT_EQ(d[at].RenderState(RS_ZENABLE), 0u);
    EXPECT_EQ(d[at].RenderState(RS_STENCILENABLE), 1u);
    EXPECT_EQ(d[at].RenderState(RS_STENCILPASS), STENCILOP_REPLACE);
    ++at;
    // The mirror image: upside down, the winding turned, only over the board.
    EXPECT_EQ(d[at].RenderState(RS_CULLMODE), CULL_CW);
    EXPECT_EQ(d[at].RenderState(RS_STENCILFUNC), CMP_LESSEQUAL);
    EXPECT_FLOAT_EQ(d[at].state.world(1, 1), -1);
    ++at;
    // The board again: blended over the image, for its depth elsewhere.
    EXPECT_EQ(d[at].RenderState(RS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(d[at].RenderState(RS_STENCILFUNC), CMP_LESS);
    ++at;
    EXPECT_EQ(d[at].RenderState(RS_COLORWRITEENABLE), 0u);
    EXPECT_EQ(d[at].RenderState(RS_STENCILFUNC), CMP_EQUAL);
    ++at;
    // Group 1 (the board's model), lit, culled, behind the board's depth.
    EXPECT_EQ(d[at].RenderState(RS_CULLMODE), CULL_CCW);
    EXPECT_EQ(d[at].RenderState(RS_ZENABLE), 1u);
    EXPECT_EQ(d[at].RenderState(RS_LIGHTING), 1u);
    ++at;
    // Group 0: flat, unlit, without the depth test.
    EXPECT_EQ(format(at), FVF_XYZ | FVF_DIFFUSE);
    EXPECT_EQ(d[at].RenderState(RS_ZENABLE), 0u);
    EXPECT_EQ(d[at].RenderState(RS_LIGHTING), 0u);
    ++at;
    // The piece, with the depth test.
    EXPECT_EQ(d[at].RenderState(RS_ZENABLE), 1u);
    EXPECT_EQ(d[at].RenderState(RS_LIGHTING), 1u);
    EXPECT_EQ(d[at].primitives, 12u);
    ++at;
    // Its volume: front faces count up, back faces down; then the quad.
    EXPECT_EQ(format(at), FVF_XYZ);
    EXPECT_EQ(d[at].RenderState(RS_STENCILPASS), STENCILOP_INCR);
    EXPECT_EQ(d[at].RenderState(RS_CULLMODE), CULL_CCW);
    EXPECT_EQ(d[at].RenderState(RS_ZWRITEENABLE), 0u);
    ++at;
    EXPECT_EQ(d[at].RenderState(RS_STENCILPASS), STENCILOP_DECR);
    EXPECT_EQ(d[at].RenderState(RS_CULLMODE), CULL_CW);
    ++at;
    EXPECT_EQ(format(at), FVF_XYZRHW | FVF_DIFFUSE);
    EXPECT_EQ(d[at].RenderState(RS_STENCILFUNC), CMP_LESSEQUAL);
    EXPECT_EQ(d[at].RenderState(RS_STENCILREF), 1u);
    ++at;
    EXPECT_EQ(at, d.size());
    ASSERT_EQ(recorder_.clears.size(), 1u);
    EXPECT_EQ(recorder_.clears[0].flags, CLEAR_STENCIL);
    EXPECT_EQ(unsigned(device_.TrianglesDrawn()), recorder_.Triangles());
    EXPECT_EQ(recorder_.refused, 0);

    // A device with a stencil for each side of a triangle counts both sides
    // in one pass.
    Use(24, 8, 0x1FF);
    recorder_.Reset();
    device_.DrawScene();
    size_t volumes = 0;
    for (const auto &draw : recorder_.draws) {
        if (draw.state.vertexFormat != FVF_XYZ)
            continue;
        ++volumes;
        EXPECT_EQ(draw.RenderState(RS_TWOSIDEDSTENCILMODE), 1u);
        EXPECT_EQ(draw.RenderState(RS_STENCILPASS), STENCILOP_INCR);
        EXPECT_EQ(draw.RenderState(RS_CCW_STENCILPASS), STENCILOP_DECR);
        EXPECT_EQ(draw.RenderState(RS_CULLMODE), CULL_NONE);
    }
    EXPECT_EQ(volumes, 1u);
    Use(24, 8);

    // Without reflections the board is drawn once, opaque, with the depth
    // test; at shadow level 1 simple shadows replace the volumes: one list
    // of two triangles for each caster, drawn blended without the depth
    // test, before the pieces.
    device_.SetReflections(false);
    Piece(60, 0);
    WriteFile(dir_ / "set/shadow.png", ReadFile(VC_SOURCE_DIR "/res/Textures/Shadow2d.png"));
    ASSERT_TRUE(device_.SetShadowTexture((dir_ / "set/shadow.png").c_str()));
    device_.SetShadowLevel(1);
    recorder_.Reset();
    device_.DrawScene();
    ASSERT_EQ(recorder_.draws.size(), 6u);
    EXPECT_EQ(recorder_.draws[0].RenderState(RS_ZENABLE), 1u); // the board
    EXPECT_EQ(recorder_.draws[0].RenderState(RS_ALPHABLENDENABLE), 0u);
    const auto &shadows = recorder_.draws[3];
    EXPECT_EQ(shadows.primitives, 4u);
    EXPECT_EQ(shadows.RenderState(RS_ZENABLE), 0u);
    EXPECT_EQ(shadows.RenderState(RS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(recorder_.draws[4].state.world(3, 0), device_.Object(piece)->position.x);
    EXPECT_EQ(unsigned(device_.TrianglesDrawn()), recorder_.Triangles());
}

// The same scene at each shadow level, with and without the reflection:
// each dearer level draws what the cheaper one does and more, never less
// (the board bench shows the same order in time).
TEST_F(ScenePasses, EachDearerShadowLevelDrawsMoreTriangles)
{
    device_.CreateShadowQuad();
    device_.CreateBoardSurface(400, 0.4f, nullptr, nullptr, "set", 0, 0);
    WriteFile(dir_ / "set/shadow.png", ReadFile(VC_SOURCE_DIR "/res/Textures/Shadow2d.png"));
    ASSERT_TRUE(device_.SetShadowTexture((dir_ / "set/shadow.png").c_str()));
    for (float x : {-150.0f, -50.0f, 50.0f, 150.0f})
        Piece(x, 0);
    for (bool reflection : {false, true}) {
        device_.SetReflections(reflection);
        int previous = -1;
        for (int level = 0; level <= 3; ++level) {
            device_.SetShadowLevel(level);
            ASSERT_EQ(device_.ShadowLevel(), level);
            recorder_.Reset();
            device_.DrawScene();
            const int triangles = device_.TrianglesDrawn();
            EXPECT_EQ(unsigned(triangles), recorder_.Triangles());
            // Volumes of 80 % of the faces may be no more than those of
            // 50 % for a mesh that does not simplify further.
            if (level == 3)
                EXPECT_GE(triangles, previous) << (reflection ? "with" : "without") << " the reflection";
            else
                EXPECT_GT(triangles, previous)
                    << "level " << level << (reflection ? " with" : " without") << " the reflection";
            previous = triangles;
        }
    }
}

TEST_F(ScenePasses, VolumesAreRebuiltOnlyWhenTheirObjectOrTheLightMoved)
{
    device_.CreateShadowQuad();
    int piece = Piece(0, 0);
    device_.SetShadowLevel(3);
    device_.DrawScene();
    const CShadowVolume &volume = *device_.Object(piece)->shadow;
    ASSERT_GT(volume.VertexCount(), 0u);
    uint64_t built = volume.Buffer()->Version();
    device_.DrawScene();
    device_.DrawScene();
    EXPECT_EQ(volume.Buffer()->Version(), built);
    device_.SetObjectPos(piece, 10, 0, 0);
    device_.DrawScene();
    EXPECT_GT(volume.Buffer()->Version(), built);
    built = volume.Buffer()->Version();
    device_.SetLightsInUse(1); // the light turned is the last one in use
    device_.RotateLight(0.3);
    device_.DrawScene();
    EXPECT_GT(volume.Buffer()->Version(), built);
}

TEST(ShadowVolume, SilhouetteOfAClosedCube)
{
    auto cube = BoxMesh();
    CShadowVolume volume;
    // From a corner's side: three lit faces, whose outline is six edges.
    ASSERT_TRUE(volume.Build(*cube, {3, 2, 1}));
    EXPECT_EQ(volume.SilhouetteEdges(), 6u);
    // Straight from the side: the lit side and the four faces it looks
    // along (their normals at right angles count as lit): the outline is
    // the four edges of the far face.
    ASSERT_TRUE(volume.Build(*cube, {5, 0, 0}));
    EXPECT_EQ(volume.SilhouetteEdges(), 4u);
    // No edge shared by two lit faces is on the outline: every edge's two
    // corners lie on the far face (x = -1).
    const float *v = reinterpret_cast<const float *>(volume.Buffer()->Data());
    for (unsigned e = 0; e < volume.SilhouetteEdges(); ++e) {
        EXPECT_FLOAT_EQ(v[e * 18 + 0], -1);
        EXPECT_FLOAT_EQ(v[e * 18 + 3], -1);
    }
    // A mesh in another vertex format has no volume.
    auto plain = cube->Clone(FVF_XYZ);
    EXPECT_FALSE(volume.Build(*plain, {1, 0, 0}));
    EXPECT_EQ(volume.VertexCount(), 0u);
}

TEST(ShadowVolume, ManyEdgesNeverOverrunTheBuffer)
{
    // 3000 loose triangles facing the light: 9000 silhouette edges, far
    // more than a volume of 8,192 vertices would hold.
    const unsigned count = 3000;
    Mesh mesh(count, count * 3, FVF_XYZ | FVF_NORMAL | FVF_TEX1);
    for (unsigned t = 0; t < count; ++t) {
        float x = float(t % 60), z = float(t / 60);
        mesh.SetPosition(t * 3, {x, 0, z});
        mesh.SetPosition(t * 3 + 1, {x, 0, z + 0.5f});
        mesh.SetPosition(t * 3 + 2, {x + 0.5f, 0, z});
        for (int c = 0; c < 3; ++c)
            mesh.SetFaceIndex(t, c, t * 3 + unsigned(c));
    }
    CShadowVolume volume;
    ASSERT_TRUE(volume.Build(mesh, {0, 10, 0}));
    EXPECT_EQ(volume.SilhouetteEdges(), count * 3);
    EXPECT_GE(volume.Buffer()->VertexCount(), volume.VertexCount());
    RecordingDevice3D device;
    EXPECT_EQ(volume.Draw(device), int(count * 3 * 2));
    EXPECT_EQ(device.refused, 0);
}
