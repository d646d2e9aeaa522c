/*
 * Holds one object's texture stages, its optional shadow volume and two matrices built on demand.
 * After position, rotation or scale is written, Moved must be called, or WorldMatrix and
 * FloorMatrix go on returning the old result.
 */
#include "display/scene/MeshObject.h"

#include "display/scene/ShadowVolume.h"

CMeshObject::CMeshObject() = default;

CMeshObject::~CMeshObject() = default;

bool CMeshObject::AddTexture(const char *name, const platform::Material &material, CTexture *texture, float blend)
{
    if (stageCount >= kMaxStages)
        return false;
    CTextureStage &s = stages[stageCount++];
    s.name = name ? name : "";
    s.blend = blend;
    s.texture = texture;
    s.material = material;
    s.material.ambient = s.material.diffuse;
    return true;
}

void CMeshObject::SetCastShadow(bool on)
{
    // Switching on twice keeps the volume already there. A new one starts empty, so bit 0 asks for
    // its first build.
    if (on && !shadow) {
        shadow = std::make_unique<CShadowVolume>();
        changeBits |= 1;
    } else if (!on) {
        shadow.reset();
    }
}

void CMeshObject::Moved()
{
    worldValid_ = floorValid_ = false;
    changeBits = 0xFFFFFFFF;
}

const platform::Matrix &CMeshObject::WorldMatrix()
{
    using namespace platform;
    if (!worldValid_) {
        Matrix r = MatrixRotationYawPitchRoll(rotation.y, rotation.x, rotation.z);
        // The scale is the same on all axes, so turning before scaling gives the same result as
        // the other order.
        world_ = r * (MatrixScaling(scale, scale, scale) * MatrixTranslation(position.x, position.y, position.z));
        worldValid_ = true;
    }
    return world_;
}

const platform::Matrix &CMeshObject::FloorMatrix()
{
    using namespace platform;
    if (!floorValid_) {
        floor_ = MatrixRotationYawPitchRoll(rotation.y, rotation.x, rotation.z) *
                 MatrixTranslation(position.x, 0, position.z);
        floorValid_ = true;
    }
    return floor_;
}
