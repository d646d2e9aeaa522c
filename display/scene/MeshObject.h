#pragma once

// One object of the 3D scene: a slot of the device's pool of 128.
//
// It shows a mesh record (by index) at a position, turned and scaled, with
// up to four texture stages (a texture from the cache and a material each),
// and is drawn in the depth-sorted pass (pieces) or in a group (1 before the
// board with the depth test, 0 after it without). It can cast a stencil
// shadow (its volume is rebuilt when the light or the object moved) and be
// left out of the board's reflection.

#include "display/Texture.h"
#include "platform/Device3D.h"
#include "platform/Math3D.h"

#include <cstdint>
#include <memory>
#include <string>

class CShadowVolume;

struct CTextureStage {
    std::string name; // the texture file's name, as it was found
    float blend = 0;  // 0: texture times lighting; above 0: faded over what lies below
    CTexture *texture = nullptr;
    platform::Material material;
};

class CMeshObject {
public:
    static constexpr int kMaxStages = 4;

    CMeshObject();
    ~CMeshObject();
    CMeshObject(const CMeshObject &) = delete;
    CMeshObject &operator=(const CMeshObject &) = delete;

    // False when four stages exist. The material's ambient becomes its
    // diffuse.
    bool AddTexture(const char *name, const platform::Material &material, CTexture *texture, float blend);
    // Gives the object a shadow volume, or takes it away.
    void SetCastShadow(bool on);
    bool CastsShadow() const { return shadow != nullptr; }
    // After a move, turn or scale: matrices and shadow volume are stale.
    void Moved();

    // Rotation: x pitch, y yaw, z roll; world = R x (S x T).
    const platform::Matrix &WorldMatrix();
    // Rotation and position at the floor, without scale (the simple shadow).
    const platform::Matrix &FloorMatrix();

    bool visible = true;
    bool depthSorted = true;
    uint8_t group = 0;
    std::unique_ptr<CShadowVolume> shadow;
    uint32_t changeBits = 0xFFFF; // bit 0: the shadow volume must be rebuilt
    platform::Vec3 lightVector;
    float scale = 1;
    platform::Vec3 position, rotation;
    bool reflected = true;
    int mesh = -1;
    CTextureStage stages[kMaxStages];
    int stageCount = 0;

private:
    platform::Matrix world_, floor_;
    bool worldValid_ = false, floorValid_ = false;
};
