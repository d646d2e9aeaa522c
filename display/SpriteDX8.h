#pragma once

// Draws rectangles of textures, scaled and placed, the way the Direct3D
// sprite does for pictures: the source rectangle is scaled about its
// top-left corner (a negative scale mirrors it) and moved to the
// translation, with the texture's colour modulated by an ARGB colour.

#include "display/Texture.h"
#include "platform/ResultCodes.h"

class CSpriteDX8 {
public:
    explicit CSpriteDX8(platform::DrawBackend *device) : m_device(device) {}

    // Source rectangle l, t, r, b with right and bottom exclusive.
    platform::Result Draw(const CTexture *texture, const int source[4], float scaleX, float scaleY, float x, float y,
                          uint32_t argb);

    void OnLostDevice() {}
    void OnResetDevice() {}

private:
    platform::DrawBackend *m_device;
};
