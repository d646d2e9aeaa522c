/*
 * Builds indexed triangle meshes from loaded data, edits them and draws them by attribute.
 * SortByAttribute, Weld and Simplify share one path: they collect a new face list from the old
 * buffers, replace attributes_, and let Rebuild make new buffers with renumbered faces. The
 * attribute table works as a cache: Rebuild empties it, and BuildTable fills it from attributes_
 * and the indices, either straight after or when a subset is first counted or drawn. The length of
 * attributes_ is the face count, so it has to change in step with the index buffer.
 */
#include "platform/Mesh.h"

#include "platform/XFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <queue>
#include <unordered_map>

namespace platform {

// With 65,535 vertices the highest index is 65,534 and still fits 16 bits; one vertex more
// switches to 32-bit indices.
Mesh::Mesh(unsigned faces, unsigned vertices, uint32_t fvf)
    : fvf_(fvf), vertices_(std::make_unique<VertexBuffer>(vertices, fvf)),
      indices_(std::make_unique<IndexBuffer>(faces * 3, vertices > 65535)), attributes_(faces, 0)
{}

std::unique_ptr<Mesh> Mesh::FromX(const XMeshData &data)
{
    if (data.indices.empty() || data.positions.empty())
        return nullptr;
    // Normals and texture coordinates count only when the list covers every position: 100
    // positions need 100 normals and 200 texture floats. A list of another length is left out
    // altogether, because the format applies to all vertices alike.
    bool normals = data.normals.size() == data.positions.size();
    bool texcoords = data.texcoords.size() == data.positions.size() * 2;
    uint32_t fvf = FVF_XYZ | (normals ? FVF_NORMAL : 0) | (texcoords ? FVF_TEX1 : 0);
    auto mesh = std::make_unique<Mesh>(data.FaceCount(), unsigned(data.positions.size()), fvf);
    VertexLayout l = LayoutOf(fvf);
    uint8_t *v = mesh->vertices_->Lock();
    for (size_t i = 0; i < data.positions.size(); ++i, v += l.size) {
        std::memcpy(v, &data.positions[i], 12);
        if (normals)
            std::memcpy(v + l.normal, &data.normals[i], 12);
        if (texcoords)
            std::memcpy(v + l.texcoords, &data.texcoords[i * 2], 8);
    }
    mesh->vertices_->Unlock();
    for (unsigned f = 0; f < data.FaceCount(); ++f)
        for (int c = 0; c < 3; ++c)
            mesh->SetFaceIndex(f, c, data.indices[f * 3 + unsigned(c)]);
    // Replaces the zeros set by the constructor. FaceCount() reads its answer from this list, so
    // it needs one entry for each face in the index buffer.
    mesh->attributes_ = data.attributes;
    return mesh;
}

// Relies on the position being the first 12 bytes of a vertex, so the stride alone finds it: with
// a stride of 32, vertex 3 starts at byte 96.
Vec3 Mesh::Position(unsigned vertex) const
{
    Vec3 p;
    std::memcpy(&p, vertices_->Data() + size_t(vertex) * vertices_->Stride(), 12);
    return p;
}

void Mesh::SetPosition(unsigned vertex, const Vec3 &p)
{
    std::memcpy(vertices_->Lock() + size_t(vertex) * vertices_->Stride(), &p, 12);
    vertices_->Unlock();
}

// In a 16-bit buffer the number is cut to its low 16 bits, so it must lie within the vertex count
// the buffer was made for. The vertex ranges in table_ are not updated here.
void Mesh::SetFaceIndex(unsigned face, int corner, unsigned vertex)
{
    size_t at = size_t(face) * 3 + size_t(corner);
    uint8_t *p = indices_->Lock();
    if (indices_->Wide()) {
        uint32_t v = vertex;
        std::memcpy(p + at * 4, &v, 4);
    } else {
        uint16_t v = uint16_t(vertex);
        std::memcpy(p + at * 2, &v, 2);
    }
    indices_->Unlock();
}

std::unique_ptr<Mesh> Mesh::Clone(uint32_t fvf) const
{
    auto copy = std::make_unique<Mesh>(FaceCount(), VertexCount(), fvf);
    // A component's offset depends on which others the format has, so each one is copied
    // separately between the two layouts; a negative offset marks a component the format lacks.
    VertexLayout from = LayoutOf(fvf_), to = LayoutOf(fvf);
    const uint8_t *s = vertices_->Data();
    uint8_t *d = copy->vertices_->Lock();
    for (unsigned i = 0; i < VertexCount(); ++i, s += from.size, d += to.size) {
        std::memcpy(d, s, 12);
        if (to.normal >= 0 && from.normal >= 0)
            std::memcpy(d + to.normal, s + from.normal, 12);
        if (to.diffuse >= 0) {
            uint32_t white = 0xFFFFFFFF;
            std::memcpy(d + to.diffuse, from.diffuse >= 0 ? s + from.diffuse : reinterpret_cast<uint8_t *>(&white), 4);
        }
        if (to.specular >= 0 && from.specular >= 0)
            std::memcpy(d + to.specular, s + from.specular, 4);
        // Only the sets both formats have are copied: going from two sets to one keeps the first 8
        // bytes.
        int sets = std::min(to.textureSets, from.textureSets);
        if (sets > 0)
            std::memcpy(d + to.texcoords, s + from.texcoords, size_t(sets) * 8);
    }
    copy->vertices_->Unlock();
    // Both meshes have the same vertex count and therefore the same index width, so the indices
    // can be copied as raw bytes. Faces and vertices keep their numbers, which keeps the copied
    // table valid too.
    std::memcpy(copy->indices_->Lock(), indices_->Data(), indices_->Size());
    copy->indices_->Unlock();
    copy->attributes_ = attributes_;
    copy->table_ = table_;
    return copy;
}

void Mesh::BuildTable() const
{
    table_.clear();
    for (unsigned f = 0; f < FaceCount(); ++f) {
        // A new range starts wherever the attribute changes from one face to the next, so
        // attributes 0 0 1 0 give three ranges, two of them for 0. The start of ~0u lets the first
        // vertex set the minimum.
        if (table_.empty() || table_.back().attribute != attributes_[f])
            table_.push_back({attributes_[f], f, 0, ~0u, 0});
        Subset &s = table_.back();
        ++s.faceCount;
        for (int c = 0; c < 3; ++c) {
            uint32_t v = FaceIndex(f, c);
            // The range is widened through its end, since a lower start alone would shift it.
            // Indices 7, 5, 9 give start 7 count 1, then start 5 count 3, then start 5 count 5.
            uint32_t end = s.vertexCount ? s.vertexStart + s.vertexCount : 0;
            uint32_t start = std::min(s.vertexStart, v);
            end = std::max(end, v + 1);
            s.vertexStart = start;
            s.vertexCount = end - start;
        }
    }
}

void Mesh::SortByAttribute()
{
    // Sorts face numbers rather than faces, so indices and attributes can follow the same order:
    // attributes 2 0 2 1 give the order 1 3 0 2.
    std::vector<uint32_t> order(FaceCount());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [this](uint32_t a, uint32_t b) { return attributes_[a] < attributes_[b]; });
    std::vector<uint32_t> faces;
    faces.reserve(order.size() * 3);
    std::vector<uint32_t> attributes;
    for (uint32_t f : order) {
        for (int c = 0; c < 3; ++c)
            faces.push_back(FaceIndex(f, c));
        attributes.push_back(attributes_[f]);
    }
    attributes_ = std::move(attributes);
    // Every vertex stays in its place, even one no face uses, so vertex numbers held elsewhere
    // remain right after sorting.
    std::vector<uint32_t> all(VertexCount());
    std::iota(all.begin(), all.end(), 0u);
    Rebuild(faces, all);
    BuildTable();
}

// New buffers: the kept vertices in the given order, the faces renumbered.
void Mesh::Rebuild(const std::vector<uint32_t> &faces, const std::vector<uint32_t> &vertexOrder)
{
    unsigned stride = vertices_->Stride();
    auto vb = std::make_unique<VertexBuffer>(unsigned(vertexOrder.size()), fvf_);
    // Sized by the old vertex count, so this must come before vertices_ is replaced. Vertices left
    // out keep ~0u, which means no face passed in may refer to one.
    std::vector<uint32_t> renumber(VertexCount(), ~0u);
    uint8_t *d = vb->Lock();
    for (size_t i = 0; i < vertexOrder.size(); ++i) {
        std::memcpy(d + i * stride, vertices_->Data() + size_t(vertexOrder[i]) * stride, stride);
        renumber[vertexOrder[i]] = uint32_t(i);
    }
    vb->Unlock();
    vertices_ = std::move(vb);
    indices_ = std::make_unique<IndexBuffer>(unsigned(faces.size()), vertexOrder.size() > 65535);
    for (size_t i = 0; i < faces.size(); ++i)
        SetFaceIndex(unsigned(i / 3), int(i % 3), renumber[faces[i]]);
    table_.clear();
}

void Mesh::Weld(float epsilon)
{
    // Rebuild empties the table, so whether there was one has to be noted first.
    bool hadTable = !table_.empty();
    unsigned n = VertexCount();
    // Cells are as wide as epsilon, so two positions within epsilon are at most one cell apart on
    // each axis. With 0.1, x = 0.19 lies in cell 1 and 0.21 in cell 2, which is why the
    // neighbouring cells are searched too. For an epsilon of zero the cell size only groups
    // candidates; the comparison below still asks for equal coordinates.
    float cell = epsilon > 0 ? epsilon : 1e-6f;
    auto key = [cell](float v) { return int64_t(std::floor(v / cell)); };
    struct Hash {
        size_t operator()(const std::array<int64_t, 3> &k) const
        {
            return size_t(k[0] * 73856093 ^ k[1] * 19349663 ^ k[2] * 83492791);
        }
    };
    std::unordered_map<std::array<int64_t, 3>, std::vector<uint32_t>, Hash> grid;
    std::vector<uint32_t> same(n);
    for (uint32_t i = 0; i < n; ++i) {
        Vec3 p = Position(i);
        std::array<int64_t, 3> k{key(p.x), key(p.y), key(p.z)};
        uint32_t found = i;
        for (int dx = -1; dx <= 1 && found == i; ++dx)
            for (int dy = -1; dy <= 1 && found == i; ++dy)
                for (int dz = -1; dz <= 1 && found == i; ++dz) {
                    auto it = grid.find({k[0] + dx, k[1] + dy, k[2] + dz});
                    if (it == grid.end())
                        continue;
                    for (uint32_t j : it->second) {
                        Vec3 q = Position(j);
                        if (std::fabs(p.x - q.x) <= epsilon && std::fabs(p.y - q.y) <= epsilon &&
                            std::fabs(p.z - q.z) <= epsilon) {
                            found = j;
                            break;
                        }
                    }
                }
        // Only vertices that stay themselves enter the grid, so same[] leads straight to a kept
        // vertex and merges do not chain. With epsilon 0.1 and x = 0, 0.08, 0.16, the second joins
        // the first, but the third is compared with the first alone and stays.
        same[i] = found;
        if (found == i)
            grid[k].push_back(i);
    }
    std::vector<uint32_t> faces, attributes;
    std::vector<bool> used(n, false);
    for (unsigned f = 0; f < FaceCount(); ++f) {
        // A face with two equal corners has no area left. The others keep their relative order, so
        // a mesh sorted by attribute stays sorted.
        uint32_t a = same[FaceIndex(f, 0)], b = same[FaceIndex(f, 1)], c = same[FaceIndex(f, 2)];
        if (a == b || b == c || a == c)
            continue;
        faces.insert(faces.end(), {a, b, c});
        attributes.push_back(attributes_[f]);
        used[a] = used[b] = used[c] = true;
    }
    std::vector<uint32_t> keep;
    for (uint32_t i = 0; i < n; ++i)
        if (used[i])
            keep.push_back(i);
    attributes_ = std::move(attributes);
    Rebuild(faces, keep);
    if (hadTable)
        BuildTable();
}

namespace {

// The error quadric of a set of planes: v^T Q v is the sum of the squared
// distances of v from them.
struct Quadric {
    // The upper triangle of the symmetric 4x4 matrix, row by row: aa ab ac ad bb bc bd cc cd dd.
    // Error therefore counts the entries off the diagonal twice. For the plane z = 2 (c = 1, d =
    // -2) and a point at z = 5 it gives 25 - 20 + 4 = 9, the distance 3 squared.
    double q[10] = {};

    static Quadric OfPlane(double a, double b, double c, double d, double weight)
    {
        Quadric k;
        double p[4] = {a, b, c, d};
        int at = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j)
                k.q[at++] = p[i] * p[j] * weight;
        return k;
    }
    Quadric &operator+=(const Quadric &o)
    {
        for (int i = 0; i < 10; ++i)
            q[i] += o.q[i];
        return *this;
    }
    double Error(const Vec3 &v) const
    {
        double x = v.x, y = v.y, z = v.z;
        return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z +
               2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
    }
};

// A proposed edge collapse: `gone` merges into `keep`, which moves to `at`. The versions record
// the state of both ends when the cost was worked out, so an outdated proposal can be recognised.
struct Collapse {
    double cost;
    uint32_t keep, gone;
    uint32_t keepVersion, goneVersion;
    Vec3 at;
    bool operator>(const Collapse &o) const { return cost > o.cost; }
};

} // namespace

// Works on copies of positions and faces and writes to the mesh only once something has been
// removed. Each vertex gathers the planes around it as a quadric, and a heap hands out the
// cheapest edge to collapse. An edge inside the surface usually takes two faces with it, so the
// result can end below the target.
bool Mesh::Simplify(unsigned target)
{
    unsigned faceCount = FaceCount();
    if (faceCount <= target)
        return true;
    bool hadTable = !table_.empty();
    unsigned n = VertexCount();
    std::vector<Vec3> pos(n);
    for (unsigned i = 0; i < n; ++i)
        pos[i] = Position(i);
    std::vector<std::array<uint32_t, 3>> faces(faceCount);
    for (unsigned f = 0; f < faceCount; ++f)
        faces[f] = {FaceIndex(f, 0), FaceIndex(f, 1), FaceIndex(f, 2)};
    std::vector<bool> alive(faceCount, true), removed(n, false);
    std::vector<uint32_t> version(n, 0);
    std::vector<std::vector<uint32_t>> around(n);
    std::vector<Quadric> quadric(n);
    // Edges are counted by vertex number, smaller one first, so both directions of an edge meet in
    // one entry. Vertices at the same position with different numbers make separate edges, which
    // then count as open unless welded beforehand.
    std::map<std::pair<uint32_t, uint32_t>, int> edgeUse;
    auto normalOf = [&](const std::array<uint32_t, 3> &f) {
        return Cross(pos[f[1]] - pos[f[0]], pos[f[2]] - pos[f[0]]);
    };
    for (unsigned f = 0; f < faceCount; ++f) {
        Vec3 nrm = normalOf(faces[f]);
        double length = Length(nrm);
        for (int c = 0; c < 3; ++c) {
            around[faces[f][size_t(c)]].push_back(f);
            uint32_t a = faces[f][size_t(c)], b = faces[f][size_t((c + 1) % 3)];
            ++edgeUse[{std::min(a, b), std::max(a, b)}];
        }
        if (length <= 0)
            continue;
        Vec3 u = nrm * float(1 / length);
        // Half the length of the cross product is the triangle's area. Weighting by it lets large
        // faces count for more than slivers.
        Quadric k = Quadric::OfPlane(u.x, u.y, u.z, -Dot(u, pos[faces[f][0]]), length / 2);
        for (uint32_t v : faces[f])
            quadric[v] += k;
    }
    // Open edges keep their place: a plane across each weighs heavily.
    for (unsigned f = 0; f < faceCount; ++f) {
        Vec3 nrm = Normalize(normalOf(faces[f]));
        for (int c = 0; c < 3; ++c) {
            uint32_t a = faces[f][size_t(c)], b = faces[f][size_t((c + 1) % 3)];
            if (edgeUse[{std::min(a, b), std::max(a, b)}] != 1)
                continue;
            // The added plane contains the edge and stands upright on the face, so sliding along
            // the edge costs nothing while leaving it sideways does. The weight is ten times the
            // squared edge length: 40 for an edge of length 2.
            Vec3 edge = pos[b] - pos[a];
            Vec3 across = Normalize(Cross(edge, nrm));
            Quadric k = Quadric::OfPlane(across.x, across.y, across.z, -Dot(across, pos[a]), 10 * Dot(edge, edge));
            quadric[a] += k;
            quadric[b] += k;
        }
    }

    // std::greater turns the queue around, so the cheapest collapse is on top.
    std::priority_queue<Collapse, std::vector<Collapse>, std::greater<Collapse>> heap;
    auto push = [&](uint32_t a, uint32_t b) {
        Quadric q = quadric[a];
        q += quadric[b];
        Vec3 candidates[3] = {pos[a], pos[b], (pos[a] + pos[b]) * 0.5f};
        Collapse best{1e300, a, b, version[a], version[b], pos[a]};
        // Tries both ends and the middle. On equal cost the earlier candidate wins, so where all
        // three cost the same the edge shrinks onto a.
        for (const Vec3 &c : candidates) {
            double e = q.Error(c);
            if (e < best.cost) {
                best.cost = e;
                best.at = c;
            }
        }
        heap.push(best);
    };
    for (const auto &[edge, uses] : edgeUse)
        push(edge.first, edge.second);

    unsigned left = faceCount;
    while (left > target && !heap.empty()) {
        Collapse c = heap.top();
        heap.pop();
        // Entries in the heap cannot be changed, so outdated ones are discarded here. Each
        // collapse raises the version of the kept vertex, and fresh entries for its edges are
        // pushed below.
        if (removed[c.keep] || removed[c.gone] || version[c.keep] != c.keepVersion || version[c.gone] != c.goneVersion)
            continue;
        // No face that stays may turn over or fold flat.
        bool safe = true;
        for (uint32_t v : {c.keep, c.gone}) {
            for (uint32_t f : around[v]) {
                if (!alive[f])
                    continue;
                const auto &face = faces[f];
                bool hasKeep = std::find(face.begin(), face.end(), c.keep) != face.end();
                bool hasGone = std::find(face.begin(), face.end(), c.gone) != face.end();
                // A face with both ends disappears in the collapse, so its shape no longer
                // matters.
                if (hasKeep && hasGone)
                    continue;
                std::array<Vec3, 3> moved{pos[face[0]], pos[face[1]], pos[face[2]]};
                for (int k = 0; k < 3; ++k)
                    if (face[size_t(k)] == c.keep || face[size_t(k)] == c.gone)
                        moved[size_t(k)] = c.at;
                Vec3 before = normalOf(face);
                Vec3 after = Cross(moved[1] - moved[0], moved[2] - moved[0]);
                // Rejects a normal that would turn by more than about 87 degrees (cosine 0.05). A
                // face without area before the move gives 0 <= 0 and so blocks the collapse as
                // well.
                if (Dot(before, after) <= 0.05f * Length(before) * Length(after) || Length(after) == 0) {
                    safe = false;
                    break;
                }
            }
            if (!safe)
                break;
        }
        // The proposal is dropped, not postponed; the edge gets another chance only when a later
        // collapse at one of its ends pushes it again.
        if (!safe)
            continue;
        pos[c.keep] = c.at;
        quadric[c.keep] += quadric[c.gone];
        removed[c.gone] = true;
        ++version[c.keep];
        // When 7 merges into 4, face (4, 7, 9) disappears and (7, 8, 9) becomes (4, 8, 9). The
        // renamed face joins the list of the kept vertex so that later collapses there see it.
        for (uint32_t f : around[c.gone]) {
            if (!alive[f])
                continue;
            auto &face = faces[f];
            if (std::find(face.begin(), face.end(), c.keep) != face.end()) {
                alive[f] = false;
                --left;
                continue;
            }
            for (uint32_t &v : face)
                if (v == c.gone)
                    v = c.keep;
            around[c.keep].push_back(f);
        }
        std::vector<uint32_t> neighbours;
        for (uint32_t f : around[c.keep])
            if (alive[f])
                for (uint32_t v : faces[f])
                    if (v != c.keep)
                        neighbours.push_back(v);
        // A neighbour usually shares two faces with the kept vertex and is listed twice; without
        // this its edge would be pushed twice.
        std::sort(neighbours.begin(), neighbours.end());
        neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());
        for (uint32_t v : neighbours)
            push(c.keep, v);
    }
    if (left == faceCount)
        return false;

    std::vector<uint32_t> kept, attributes;
    std::vector<bool> used(n, false);
    for (unsigned f = 0; f < faceCount; ++f) {
        if (!alive[f])
            continue;
        kept.insert(kept.end(), faces[f].begin(), faces[f].end());
        attributes.push_back(attributes_[f]);
        for (uint32_t v : faces[f])
            used[v] = true;
    }
    // Rebuild copies whole vertices from this buffer, so the moved positions must be written
    // first. Normals, colours and texture coordinates stay those of the kept vertex.
    uint8_t *data = vertices_->Lock();
    for (uint32_t i = 0; i < n; ++i)
        std::memcpy(data + size_t(i) * vertices_->Stride(), &pos[i], 12);
    vertices_->Unlock();
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < n; ++i)
        if (used[i])
            order.push_back(i);
    attributes_ = std::move(attributes);
    Rebuild(kept, order);
    if (hadTable)
        BuildTable();
    return true;
}

// Changes positions only; normals in the vertices keep their values.
void Mesh::Scale(float scale, const Vec3 &offset)
{
    for (unsigned i = 0; i < VertexCount(); ++i)
        SetPosition(i, (Position(i) + offset) * scale);
}

void Mesh::BoundingBox(Vec3 *minimum, Vec3 *maximum) const
{
    *minimum = *maximum = Vec3{};
    for (unsigned i = 0; i < VertexCount(); ++i) {
        Vec3 p = Position(i);
        // The first vertex sets both corners. Starting from zero would pull the box to the origin:
        // a mesh from x = 5 to 8 would get a minimum of 0.
        if (i == 0) {
            *minimum = *maximum = p;
            continue;
        }
        minimum->x = std::min(minimum->x, p.x), minimum->y = std::min(minimum->y, p.y);
        minimum->z = std::min(minimum->z, p.z);
        maximum->x = std::max(maximum->x, p.x), maximum->y = std::max(maximum->y, p.y);
        maximum->z = std::max(maximum->z, p.z);
    }
}

bool Mesh::Intersect(const Vec3 &origin, const Vec3 &direction, float *distance, unsigned *face) const
{
    bool hit = false;
    float nearest = 0;
    for (unsigned f = 0; f < FaceCount(); ++f) {
        float d;
        if (!IntersectTriangle(origin, direction, Position(FaceIndex(f, 0)), Position(FaceIndex(f, 1)),
                               Position(FaceIndex(f, 2)), &d))
            continue;
        // The strict comparison gives the lower face number when two hits are equally far. On a
        // miss neither `distance` nor `face` is written.
        if (!hit || d < nearest) {
            hit = true;
            nearest = d;
            if (face)
                *face = f;
        }
    }
    if (hit)
        *distance = nearest;
    return hit;
}

unsigned Mesh::SubsetFaces(uint32_t attribute) const
{
    if (table_.empty())
        BuildTable();
    // An unsorted mesh can have several ranges for one attribute, so their faces are added up.
    unsigned faces = 0;
    for (const Subset &s : table_)
        if (s.attribute == attribute)
            faces += s.faceCount;
    return faces;
}

Result Mesh::DrawSubset(Device3D &device, uint32_t attribute) const
{
    if (table_.empty())
        BuildTable();
    Result result = kOk;
    // Draws each range of the attribute, with one call if the mesh is sorted. A failed range does
    // not stop the rest, and the last failure is returned.
    for (const Subset &s : table_) {
        if (s.attribute != attribute || s.faceCount == 0)
            continue;
        device.SetVertexFormat(fvf_);
        device.SetStreamSource(vertices_.get(), vertices_->Stride());
        device.SetIndices(indices_.get(), 0);
        // The table counts in faces and the device in indices, so face 10 starts at index 30.
        Result r =
            device.DrawIndexedPrimitive(PT_TRIANGLELIST, s.vertexStart, s.vertexCount, s.faceStart * 3, s.faceCount);
        if (Failed(r))
            result = r;
    }
    return result;
}

} // namespace platform
