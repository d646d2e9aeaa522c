/*
 * Tests mesh editing, drawing and queries on two shapes: a cube read from an X file and a sphere
 * built in code. Each test makes its own mesh, because sorting, welding, simplifying and scaling
 * change it in place. Drawing goes to a recording device, whose list of draws is then compared
 * with the attribute table. Closed counts the faces at each edge and serves as the check that
 * welding and simplifying leave no holes.
 */
#include "platform/Mesh.h"
#include "platform/RecordingDevice3D.h"
#include "platform/XFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>

using namespace platform;

namespace {

// The helper returns a value, so it reports a parse error with EXPECT; ASSERT works just in
// functions that return void.
std::unique_ptr<Mesh> Cube()
{
    std::ifstream in(VC_SOURCE_DIR "/platform/tests/data/x/cube.x", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    XMeshData data;
    std::string error;
    EXPECT_TRUE(ParseXFile(text, &data, &error)) << error;
    return Mesh::FromX(data);
}

// A closed sphere of unit radius: rings x segments quads, poles shared.
std::unique_ptr<Mesh> Sphere(int rings, int segments)
{
    // Index 0 is the top pole, then come rings - 1 rings of `segments` points, and the bottom pole
    // is last. Sphere(16, 24) has 2 + 15 * 24 = 362 points and 720 faces.
    std::vector<Vec3> points;
    points.push_back({0, 1, 0});
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            float t = std::numbers::pi_v<float> * r / rings, f = 2 * std::numbers::pi_v<float> * s / segments;
            points.push_back({std::sin(t) * std::cos(f), std::cos(t), std::sin(t) * std::sin(f)});
        }
    points.push_back({0, -1, 0});
    // The modulo makes the last column reuse the first one's points. Without it the seam would
    // stay open: with 24 segments, ring(1, 24) is 1, the same as ring(1, 0).
    auto ring = [&](int r, int s) { return uint32_t(1 + (r - 1) * segments + (s % segments)); };
    std::vector<uint32_t> faces;
    for (int s = 0; s < segments; ++s) {
        faces.insert(faces.end(), {0, ring(1, s + 1), ring(1, s)});
        faces.insert(faces.end(), {uint32_t(points.size() - 1), ring(rings - 1, s), ring(rings - 1, s + 1)});
        for (int r = 1; r + 1 < rings; ++r) {
            faces.insert(faces.end(), {ring(r, s), ring(r, s + 1), ring(r + 1, s)});
            faces.insert(faces.end(), {ring(r + 1, s), ring(r, s + 1), ring(r + 1, s + 1)});
        }
    }
    auto mesh = std::make_unique<Mesh>(unsigned(faces.size() / 3), unsigned(points.size()), FVF_XYZ);
    for (unsigned i = 0; i < points.size(); ++i)
        mesh->SetPosition(i, points[i]);
    for (unsigned i = 0; i < faces.size(); ++i)
        mesh->SetFaceIndex(i / 3, int(i % 3), faces[i]);
    return mesh;
}

// Every edge of a closed mesh is used by exactly two faces.
bool Closed(const Mesh &m)
{
    // The smaller index goes first in the key, so two faces that run along an edge in opposite
    // directions count towards the same entry.
    std::map<std::pair<unsigned, unsigned>, int> uses;
    for (unsigned f = 0; f < m.FaceCount(); ++f)
        for (int c = 0; c < 3; ++c) {
            unsigned a = m.FaceIndex(f, c), b = m.FaceIndex(f, (c + 1) % 3);
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    for (const auto &[edge, count] : uses)
        if (count != 2)
            return false;
    // A mesh without faces has no edges to fail the test above, so it is ruled out here.
    return !uses.empty();
}

} // namespace

TEST(Mesh, SortedByMaterialEachSubsetIsOneRange)
{
    auto cube = Cube();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->Format(), FVF_XYZ | FVF_NORMAL | FVF_TEX1);
    // Seven faces get material 1 and five get material 0, mixed so that the sort has to move them.
    cube->Attributes() = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1};
    cube->SortByAttribute();
    ASSERT_EQ(cube->AttributeTable().size(), 2u);
    EXPECT_EQ(cube->AttributeTable()[0].faceCount, 5u);
    EXPECT_EQ(cube->AttributeTable()[1].faceStart, 5u);
    EXPECT_EQ(cube->SubsetFaces(1), 7u);

    RecordingDevice3D device;
    EXPECT_EQ(cube->DrawSubset(device, 1), kOk);
    EXPECT_EQ(cube->DrawSubset(device, 7), kOk); // no such material: nothing drawn
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].primitives, 7u);
    // `first` counts indices, not faces: the range starts after 5 faces of 3 indices each.
    EXPECT_EQ(device.draws[0].first, 15u);
    EXPECT_EQ(device.refused, 0);
}

TEST(Mesh, CloneKeepsWhatBothFormatsHave)
{
    auto cube = Cube();
    auto plain = cube->Clone(FVF_XYZ | FVF_DIFFUSE);
    ASSERT_EQ(plain->VertexCount(), cube->VertexCount());
    EXPECT_EQ(plain->Position(5), cube->Position(5));
    uint32_t colour;
    // The position takes three floats, so the next element starts at byte 12: the colour here, the
    // normal in the second clone.
    std::memcpy(&colour, plain->Vertices().Data() + 12, 4);
    EXPECT_EQ(colour, 0xFFFFFFFFu); // a new colour is white
    auto back = plain->Clone(FVF_XYZ | FVF_NORMAL | FVF_TEX1);
    float normal[3];
    std::memcpy(normal, back->Vertices().Data() + 12, 12);
    EXPECT_EQ(normal[0], 0); // a new normal is zero
    EXPECT_EQ(back->FaceIndex(11, 2), cube->FaceIndex(11, 2));
}

TEST(Mesh, WeldJoinsTheCornersOfACubeAndDropsCollapsedFaces)
{
    auto cube = Cube();
    EXPECT_EQ(cube->VertexCount(), 24u);
    EXPECT_FALSE(Closed(*cube)); // corners split by their normals
    cube->Weld(0.01f);
    EXPECT_EQ(cube->VertexCount(), 8u);
    EXPECT_EQ(cube->FaceCount(), 12u);
    EXPECT_TRUE(Closed(*cube));
    // Welding everything within 2 units of a unit cube leaves nothing.
    auto small = Cube();
    // The farthest corners of the cube are about 1.73 apart, so each face collapses.
    small->Weld(2.0f);
    EXPECT_EQ(small->FaceCount(), 0u);
}

TEST(Mesh, SimplifyHalvesASphereAndKeepsItClosedAndRound)
{
    auto sphere = Sphere(16, 24);
    unsigned faces = sphere->FaceCount();
    ASSERT_TRUE(Closed(*sphere));
    ASSERT_TRUE(sphere->Simplify(faces / 2));
    EXPECT_LE(sphere->FaceCount(), faces / 2);
    // The lower bound catches a simplifier that goes far past its target: from 720 faces the
    // result must lie above 180 and at most at 360.
    EXPECT_GT(sphere->FaceCount(), faces / 4);
    EXPECT_TRUE(Closed(*sphere));
    Vec3 lo, hi;
    sphere->BoundingBox(&lo, &hi);
    EXPECT_NEAR(hi.y, 1, 0.05f);
    EXPECT_NEAR(lo.x, -1, 0.1f);
    for (unsigned i = 0; i < sphere->VertexCount(); ++i)
        EXPECT_NEAR(Length(sphere->Position(i)), 1, 0.15f);
    // Asking for at least what there is changes nothing.
    unsigned now = sphere->FaceCount();
    EXPECT_TRUE(sphere->Simplify(now + 10));
    EXPECT_EQ(sphere->FaceCount(), now);
}

TEST(Mesh, BoundsScaleAndRays)
{
    auto cube = Cube();
    Vec3 lo, hi;
    cube->BoundingBox(&lo, &hi);
    EXPECT_EQ(lo, (Vec3{-0.5f, 1.5f, -0.5f}));
    EXPECT_EQ(hi, (Vec3{0.5f, 2.5f, 0.5f}));
    float distance = 0;
    unsigned face = 99;
    ASSERT_TRUE(cube->Intersect({0.1f, 10, 0.1f}, {0, -1, 0}, &distance, &face));
    // The ray starts at y = 10 and the top lies at 2.5; the bottom at 1.5 would give 8.5.
    EXPECT_FLOAT_EQ(distance, 7.5f); // the top, not the bottom
    EXPECT_LT(face, 12u);
    EXPECT_FALSE(cube->Intersect({3, 10, 0}, {0, -1, 0}, &distance));
    // The offset is added before the scaling: (2.5 - 2) * 2 = 1. Scaling first would give 2.5 * 2
    // - 2 = 3.
    cube->Scale(2, {0, -2, 0});
    cube->BoundingBox(&lo, &hi);
    EXPECT_EQ(hi, (Vec3{1, 1, 1}));
}
