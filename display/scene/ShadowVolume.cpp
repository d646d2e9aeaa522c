/*
 * Collects the silhouette edges of a mesh, then writes two triangles for each into a vertex
 * buffer. The buffer and edge list are reused between builds; used_ says how many vertices are
 * valid, and Draw and Bounds go by it, not by the buffer's size.
 */
#include "display/scene/ShadowVolume.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

using namespace platform;

bool CShadowVolume::Build(const Mesh &mesh, const Vec3 &light, const Plane *floor)
{
    // Reset before the format test, so a refused mesh leaves no old volume to draw.
    used_ = 0;
    if (mesh.Format() != (FVF_XYZ | FVF_NORMAL | FVF_TEX1))
        return false;

    // Edges of the lit faces; an edge two lit faces share goes away again.
    // What stays is the silhouette (the hash finds an edge's twin at once).
    edges_.clear();
    std::unordered_map<uint64_t, size_t> where;
    auto key = [](uint32_t a, uint32_t b) { return uint64_t(a) << 32 | b; };
    auto add = [&](uint32_t a, uint32_t b) {
        // Neighbours with the same winding run along a shared edge in opposite directions, so the
        // reversed key is tried first; the second lookup catches neighbours wound differently.
        auto twin = where.find(key(b, a));
        if (twin == where.end())
            twin = where.find(key(a, b));
        if (twin != where.end()) {
            size_t at = twin->second;
            where.erase(twin);
            // The last edge fills the gap, which avoids shifting the list, and its index in the
            // map must follow. Removing edge 1 of 5 moves edge 4 to place 1.
            if (at + 1 != edges_.size()) {
                edges_[at] = edges_.back();
                where[key(edges_[at].first, edges_[at].second)] = at;
            }
            edges_.pop_back();
            return;
        }
        where[key(a, b)] = edges_.size();
        edges_.push_back({a, b});
    };
    for (unsigned f = 0; f < mesh.FaceCount(); ++f) {
        uint32_t a = mesh.FaceIndex(f, 0), b = mesh.FaceIndex(f, 1), c = mesh.FaceIndex(f, 2);
        Vec3 pa = mesh.Position(a), pb = mesh.Position(b), pc = mesh.Position(c);
        if (Dot(Cross(pb - pa, pc - pa), light) >= 0) {
            add(a, b);
            add(b, c);
            add(c, a);
        }
    }

    unsigned needed = unsigned(edges_.size() * 6);
    if (!buffer_ || buffer_->VertexCount() < needed)
        buffer_ = std::make_unique<VertexBuffer>(std::max(needed, 48u), FVF_XYZ);
    // Away from the light: the light is far, so one direction serves all.
    Vec3 away = Normalize(-light);
    // Negative when the rays run against the plane's normal, towards the floor from above.
    float down = floor ? floor->a * away.x + floor->b * away.y + floor->c * away.z : 0;
    auto drawnOut = [&](const Vec3 &p) {
        // Rays parallel to the floor or leading away from it would divide by nearly zero or give a
        // negative distance, so they go the far way.
        if (floor && down < -1e-6f) {
            // A point 2 above a level floor with the light overhead has down = -1 and t = 2. A
            // point already below gets 0 and stays put.
            float t = std::max(0.0f, -PlaneDotCoord(*floor, p) / down);
            return p + away * t;
        }
        return p + away * kFarAway;
    };
    Vec3 *out = reinterpret_cast<Vec3 *>(buffer_->Lock());
    for (const auto &[a, b] : edges_) {
        Vec3 p = mesh.Position(a), q = mesh.Position(b);
        Vec3 p2 = drawnOut(p), q2 = drawnOut(q);
        Vec3 triangles[6] = {p, q, p2, q, q2, p2};
        for (const Vec3 &v : triangles) {
            if (used_ == 0)
                min_ = max_ = v;
            min_ = {std::min(min_.x, v.x), std::min(min_.y, v.y), std::min(min_.z, v.z)};
            max_ = {std::max(max_.x, v.x), std::max(max_.y, v.y), std::max(max_.z, v.z)};
            out[used_++] = v;
        }
    }
    buffer_->Unlock();
    return true;
}

bool CShadowVolume::Bounds(Vec3 *minimum, Vec3 *maximum) const
{
    if (used_ == 0)
        return false;
    *minimum = min_;
    *maximum = max_;
    return true;
}

int CShadowVolume::Draw(Device3D &device) const
{
    if (!buffer_ || used_ == 0)
        return 0;
    device.SetVertexFormat(FVF_XYZ);
    // The stride is 12 bytes: three floats for each position.
    device.SetStreamSource(buffer_.get(), 12);
    return Succeeded(device.DrawPrimitive(PT_TRIANGLELIST, 0, used_ / 3)) ? int(used_ / 3) : 0;
}
