#pragma once

// The stencil shadow volume of one object.
//
// Built from a closed mesh and a light point in the object's space: the
// faces that face the light give the silhouette (their edges that no other
// lit face shares), and each silhouette edge is drawn out, away from the
// light, into a quad of two triangles. Drawn twice into the stencil buffer
// (front faces counting up, back faces down) it marks the pixels in shadow.
//
// How far the edges are drawn out: to a floor plane when one is given
// (just below the board: nothing lies lower, and the volumes stay small),
// otherwise very far. The buffer is sized by the silhouette, so a volume
// never writes past it, however many edges a mesh has.

#include "platform/Device3D.h"
#include "platform/Math3D.h"
#include "platform/Mesh.h"

#include <memory>
#include <vector>

class CShadowVolume {
public:
    // Rebuilds the volume. `light` is the light's point in object space;
    // `floor`, when given, the object-space plane the volume ends at. False
    // (and an empty volume) for a mesh not in the scene's vertex format.
    bool Build(const platform::Mesh &mesh, const platform::Vec3 &light, const platform::Plane *floor = nullptr);
    void Clear() { used_ = 0; }
    // Draws the triangles (the caller sets the stencil states); their
    // number, 0 when there are none or the draw fails.
    int Draw(platform::Device3D &device) const;

    unsigned VertexCount() const { return used_; }
    // The box around the volume, in object space (empty volume: false).
    bool Bounds(platform::Vec3 *minimum, platform::Vec3 *maximum) const;
    unsigned SilhouetteEdges() const { return used_ / 6; }
    const platform::VertexBuffer *Buffer() const { return buffer_.get(); }

    // How far edges go without a floor plane.
    static constexpr float kFarAway = 1.0e5f;

private:
    std::unique_ptr<platform::VertexBuffer> buffer_;
    unsigned used_ = 0;
    platform::Vec3 min_, max_;
    std::vector<std::pair<uint32_t, uint32_t>> edges_; // kept between builds
};
