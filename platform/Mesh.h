#pragma once

// A triangle mesh, as the Direct3D utility library's mesh is to the game.
//
// Vertices in one flexible vertex format, three indices per face (16-bit
// while there are at most 65,535 vertices), a material (attribute) number
// per face, and once sorted an attribute table that gives each material's
// faces as one range, so that a subset draws with one call. The operations
// are those the scene prepares its meshes with: changing the vertex format,
// sorting by attribute, welding vertices that lie together, simplifying to
// fewer faces, scaling, the bounding box, and the ray test used to pick.
//
// The data stays in memory (the device copies it when it draws), so a mesh
// survives a reset of the device and can always be read.

#include "platform/Device3D.h"
#include "platform/Math3D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct XMeshData;

class Mesh {
public:
    struct Subset {
        uint32_t attribute = 0;
        uint32_t faceStart = 0, faceCount = 0;
        uint32_t vertexStart = 0, vertexCount = 0;
    };

    Mesh(unsigned faces, unsigned vertices, uint32_t fvf);
    Mesh(const Mesh &) = delete;
    Mesh &operator=(const Mesh &) = delete;

    // From a read ".x" file: positions, and normals and texture coordinates
    // where the file has them. Null for an empty one.
    static std::unique_ptr<Mesh> FromX(const XMeshData &data);

    uint32_t Format() const { return fvf_; }
    unsigned FaceCount() const { return unsigned(attributes_.size()); }
    unsigned VertexCount() const { return vertices_->VertexCount(); }
    VertexBuffer &Vertices() { return *vertices_; }
    const VertexBuffer &Vertices() const { return *vertices_; }
    IndexBuffer &Indices() { return *indices_; }
    const IndexBuffer &Indices() const { return *indices_; }
    std::vector<uint32_t> &Attributes() { return attributes_; }
    const std::vector<uint32_t> &Attributes() const { return attributes_; }
    const std::vector<Subset> &AttributeTable() const { return table_; }

    Vec3 Position(unsigned vertex) const;
    void SetPosition(unsigned vertex, const Vec3 &p);
    unsigned FaceIndex(unsigned face, int corner) const { return indices_->Index(face * 3 + unsigned(corner)); }
    void SetFaceIndex(unsigned face, int corner, unsigned vertex);

    // The same mesh in another vertex format: components both formats have
    // are copied, new ones are zero (a new colour is white).
    std::unique_ptr<Mesh> Clone(uint32_t fvf) const;
    // Faces in the order of their attributes (stable), and the table.
    void SortByAttribute();
    // Merges vertices whose positions differ by at most epsilon in every
    // coordinate (the first one's position is kept); faces that collapse
    // are dropped, and so are vertices no face uses. The other components
    // of a merged vertex are the first one's.
    void Weld(float epsilon);
    // Collapses edges, cheapest first by the quadric error of the planes
    // around them, until at most `faces` faces are left or no collapse is
    // safe (none would turn a face over). False when nothing could be
    // taken away from a mesh that has more faces than asked for.
    bool Simplify(unsigned faces);
    // position = (position + offset) * scale.
    void Scale(float scale, const Vec3 &offset = {});
    // Minimum and maximum over the vertices; both zero for an empty mesh.
    void BoundingBox(Vec3 *minimum, Vec3 *maximum) const;
    // The nearest face a ray hits, and the distance in units of the
    // direction's length; false when it hits none.
    bool Intersect(const Vec3 &origin, const Vec3 &direction, float *distance, unsigned *face = nullptr) const;
    // Draws the faces of one attribute (nothing when there are none).
    Result DrawSubset(Device3D &device, uint32_t attribute) const;
    // The faces a subset draws.
    unsigned SubsetFaces(uint32_t attribute) const;

private:
    void Rebuild(const std::vector<uint32_t> &faceIndices, const std::vector<uint32_t> &vertexOrder);
    void BuildTable() const;

    uint32_t fvf_;
    std::unique_ptr<VertexBuffer> vertices_;
    std::unique_ptr<IndexBuffer> indices_;
    std::vector<uint32_t> attributes_;
    // Built by SortByAttribute (or, for an unsorted mesh, from the runs of
    // equal attributes when it is first drawn).
    mutable std::vector<Subset> table_;
};

} // namespace platform
