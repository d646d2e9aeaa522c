/*
 * Stands in for a drawing backend by keeping textures and draw calls in memory, where they can be
 * inspected. A handle is the texture's index plus one, so the first texture gets 1 and 0 means
 * none or failure. Released textures keep their slot, so later handles do not shift.
 */
#include "platform/DrawBackend.h"

#include <algorithm>

namespace platform {

TextureHandle RecordingBackend::CreateTexture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    Texture t;
    t.width = width;
    t.height = height;
    t.pixels.assign(size_t(width) * height, 0);
    t.live = true;
    textures.push_back(std::move(t));
    return TextureHandle(textures.size());
}

bool RecordingBackend::UploadTexture(TextureHandle texture, int x, int y, int width, int height, const uint32_t *pixels,
                                     int stride)
{
    if (texture == 0 || texture > textures.size() || !textures[texture - 1].live)
        return false;
    Texture &t = textures[texture - 1];
    // The whole rectangle must fit, as nothing is clipped; an empty one passes and copies nothing.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > t.width || y + height > t.height)
        return false;
    // The stride counts pixels, not bytes. In a texture 4 wide, a rectangle at x 2, y 1 starts at
    // element 1 * 4 + 2 = 6.
    for (int row = 0; row < height; ++row)
        std::copy(pixels + size_t(row) * stride, pixels + size_t(row) * stride + width,
                  t.pixels.begin() + size_t(y + row) * t.width + x);
    return true;
}

void RecordingBackend::ReleaseTexture(TextureHandle texture)
{
    if (texture && texture <= textures.size()) {
        textures[texture - 1].live = false;
        textures[texture - 1].pixels.clear();
    }
}

int RecordingBackend::Draw(PrimitiveType type, const Vertex2D *vertices, int count, TextureHandle texture)
{
    calls.push_back({type, std::vector<Vertex2D>(vertices, vertices + count), texture});
    return 0;
}

int RecordingBackend::LiveTextures() const
{
    return int(std::count_if(textures.begin(), textures.end(), [](const Texture &t) { return t.live; }));
}

} // namespace platform
