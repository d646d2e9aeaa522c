#pragma once

// Meshes from DirectX ".x" files in text form.
//
// Reads the standard text format ("xof 0303txt 0032"): template
// declarations are skipped; Frame objects with their FrameTransformMatrix
// place the Mesh objects inside them; a Mesh brings its MeshNormals,
// MeshTextureCoords and MeshMaterialList, whose Material objects (inline or
// referenced by name) hold a face colour, a specular power and colour, an
// emissive colour and an optional TextureFilename. Objects of any other
// type are skipped whole. Every mesh of the file is gathered into one, its
// positions and normals moved by the frames around it, its polygons cut
// into triangles, as the Direct3D utility library loads a file.
//
// The reader makes no GL calls and trusts nothing it reads: counts are
// checked against the data present, indices against their tables, and a
// broken file gives false with the line and the reason.

#include "platform/Math3D.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct XMaterial {
    float diffuse[4] = {1, 1, 1, 1}; // the face colour, r g b a
    float power = 0;
    float specular[3] = {0, 0, 0};
    float emissive[3] = {0, 0, 0};
    std::string textureFile; // as written in the file; empty when none
};

// One vertex for each distinct pair of a position and a normal.
struct XMeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;        // empty when the file has none
    std::vector<float> texcoords;     // u, v per vertex; empty when the file has none
    std::vector<uint32_t> indices;    // three per triangle
    std::vector<uint32_t> attributes; // the material of each triangle
    std::vector<XMaterial> materials;

    unsigned FaceCount() const { return unsigned(indices.size() / 3); }
};

// Parses a whole file. On failure *error says why ("line 12: ...").
bool ParseXFile(std::string_view text, XMeshData *out, std::string *error);

// Limits of what a file may ask for (larger counts are taken as damage).
inline constexpr uint32_t kMaxXVertices = 1u << 20;
inline constexpr uint32_t kMaxXFaces = 1u << 20;
inline constexpr int kMaxXNesting = 64;

} // namespace platform
