/*
 * Feeds ParseXFile a cube read from disk and short meshes written inline, and compares the
 * XMeshData it fills or the message it leaves in the error string. The array sizes checked for the
 * cube hang together: one attribute for a triangle, one normal and two texture floats for a
 * position. The inline texts with a good header share one header line, which fixes the line number
 * an error message has to name. Refused texts sit in a table, each with a fragment of the message
 * it must bring.
 */
#include "platform/XFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace platform;

namespace {

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string, not an error of its own.
std::string Fixture(const char *name)
{
    std::ifstream in(std::string(VC_SOURCE_DIR "/platform/tests/data/x/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const char *kHeader = "xof 0303txt 0032\n";

} // namespace

TEST(XFile, CubeWithFramesNormalsCoordinatesAndMaterials)
{
    XMeshData mesh;
    std::string error;
    ASSERT_TRUE(ParseXFile(Fixture("cube.x"), &mesh, &error)) << error;
    // Six faces of four corners: twelve triangles; a vertex for each
    // position and normal pair, so 24.
    EXPECT_EQ(mesh.FaceCount(), 12u);
    EXPECT_EQ(mesh.positions.size(), 24u);
    ASSERT_EQ(mesh.normals.size(), 24u);
    // Texture coordinates lie flat, u and v for each vertex: 24 * 2 = 48.
    ASSERT_EQ(mesh.texcoords.size(), 48u);
    // The frame moved the cube up by 2.
    float lowest = 100, highest = -100;
    for (const Vec3 &p : mesh.positions) {
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    // The range is that of a cube from -0.5 to 0.5 after the move by 2. Were the frame's matrix
    // left out, it would stay -0.5 to 0.5.
    EXPECT_FLOAT_EQ(lowest, 1.5f);
    EXPECT_FLOAT_EQ(highest, 2.5f);
    // Each corner keeps its face's normal: the first face looks to -z.
    EXPECT_EQ(mesh.normals[mesh.indices[0]], (Vec3{0, 0, -1}));
    // Materials: the named one by reference, then the inline one.
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_EQ(mesh.materials[0].textureFile, "wood.bmp");
    EXPECT_FLOAT_EQ(mesh.materials[0].power, 20);
    EXPECT_FLOAT_EQ(mesh.materials[0].diffuse[1], 0.6f);
    EXPECT_TRUE(mesh.materials[1].textureFile.empty());
    EXPECT_FLOAT_EQ(mesh.materials[1].emissive[2], 0.1f);
    ASSERT_EQ(mesh.attributes.size(), 12u);
    EXPECT_EQ(mesh.attributes[0], 0u);
    EXPECT_EQ(mesh.attributes[11], 1u);
    // Triangles of a polygon fan out from its first corner.
    EXPECT_EQ(mesh.positions[mesh.indices[0]], mesh.positions[mesh.indices[3]]);
}

TEST(XFile, MeshesWithoutExtrasAndSeveralMeshesJoin)
{
    std::string text = std::string(kHeader) +
                       "Mesh A { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n"
                       "Mesh B { 4; 0;0;1;, 1;0;1;, 1;1;1;, 0;1;1;; 1; 4;0,1,2,3;;\n"
                       "  MeshMaterialList { 1; 1; 0;; Material { 1;0;0;1;; 5; 1;1;1;; 0;0;0;; } } }\n";
    XMeshData mesh;
    std::string error;
    ASSERT_TRUE(ParseXFile(text, &mesh, &error)) << error;
    // The triangle of A and the two that B's square splits into make 3; the corners, 3 + 4, are
    // not shared between meshes.
    EXPECT_EQ(mesh.FaceCount(), 3u);
    EXPECT_EQ(mesh.positions.size(), 7u);
    EXPECT_TRUE(mesh.normals.empty());
    // A mesh without materials gets a plain white one, so it is drawn.
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_FLOAT_EQ(mesh.materials[0].diffuse[0], 1);
    // Material indices are shifted when meshes join: A's default material takes slot 0, so B's own
    // index 0 becomes 1. Both triangles of the square inherit their face's material.
    EXPECT_EQ(mesh.attributes, (std::vector<uint32_t>{0, 1, 1}));
}

TEST(XFile, BrokenFilesAreRefusedWithTheirLine)
{
    struct Case {
        const char *name;
        std::string text;
        // A fragment to be found anywhere in the message, so the rest of the wording can change
        // freely.
        const char *says;
    } cases[] = {
        {"no header", "Mesh A { }", "not a DirectX file"},
        {"binary form", "xof 0303bin 0032 ....", "text form"},
        {"no mesh", std::string(kHeader) + "Header { 1; 0; 1; }", "no mesh"},
        {"index out of range", std::string(kHeader) + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }",
         "line 2: a face names a vertex"},
        {"too few numbers", std::string(kHeader) + "Mesh { 3; 0;0;0;, 1;0;0;; }", "a number was expected"},
        {"negative count", std::string(kHeader) + "Mesh { -3; }", "a bad vertex count"},
        {"huge count", std::string(kHeader) + "Mesh { 4000000000; 0; }", "a bad vertex count"},
        {"not a number", std::string(kHeader) + "Mesh { 1; 1e999;0;0;; }", "is not a number"},
        {"two-cornered face", std::string(kHeader) + "Mesh { 2; 0;0;0;, 1;0;0;; 1; 2;0,1;; }", "fewer than three"},
        {"unterminated", std::string(kHeader) + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;", "ends inside"},
        {"unterminated text",
         std::string(kHeader) + "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.bmp\n } }",
         "quoted text"},
        {"normals for other faces",
         std::string(kHeader) + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 2; } }",
         "another number of faces"},
        {"unknown material",
         std::string(kHeader) + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; "
                                "{ Nowhere } } }",
         "Nowhere"},
        {"material index",
         std::string(kHeader) + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; "
                                "MeshMaterialList { 1; 1; 4;; } }",
         "names a material"},
        {"deep nesting", std::string(kHeader) + std::string(200, '{'), "nested too deeply"},
    };
    for (const Case &c : cases) {
        XMeshData mesh;
        std::string error;
        EXPECT_FALSE(ParseXFile(c.text, &mesh, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        // Holds also for texts that go wrong late, such as a bad material index after good
        // vertices: a refused file leaves no half-read positions.
        EXPECT_TRUE(mesh.positions.empty()) << c.name;
    }
}
