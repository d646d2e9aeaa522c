#pragma once

// The narrow interface through which every 2D element draws.
//
// Elements build pre-transformed vertices in the Direct3D 8 convention:
// screen pixels with the pixel centres on whole coordinates, so a rectangle
// whose corners are shifted by -0.5 covers exactly the pixels it names.
// A backend turns them into pixels (GlDrawBackend) or keeps them for
// inspection (RecordingBackend, used by headless tests).
//
// Textures are owned by the backend and named by a handle; 0 is "no
// texture". Pixels are 0xAARRGGBB, rows from the top. Drawing always blends
// with source alpha, skips fragments of alpha 0, modulates the texture by
// the vertex colour and samples the nearest texel.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// 28 bytes, the flexible vertex format XYZRHW | DIFFUSE | TEX1 (0x144).
struct Vertex2D {
    float x, y;     // screen pixels
    float z, rhw;   // kept for layout; 2D drawing ignores them
    uint32_t color; // ARGB
    float u, v;
};
static_assert(sizeof(Vertex2D) == 28, "Vertex2D must keep the 28-byte layout");

constexpr uint32_t kVertex2DFormat = 0x144;

// Direct3D primitive type numbers.
enum class PrimitiveType : int { TriangleList = 4, TriangleStrip = 5 };

using TextureHandle = uint32_t;

class DrawBackend {
public:
    virtual ~DrawBackend() = default;

    // A new texture of that size, cleared to transparent black; 0 on failure.
    virtual TextureHandle CreateTexture(int width, int height) = 0;
    // Replaces a rectangle of the texture; `stride` is in pixels.
    virtual bool UploadTexture(TextureHandle texture, int x, int y, int width, int height, const uint32_t *pixels,
                               int stride) = 0;
    virtual void ReleaseTexture(TextureHandle texture) = 0;

    // Draws `count` vertices. Returns 0, or a negative code when nothing
    // could be drawn.
    virtual int Draw(PrimitiveType type, const Vertex2D *vertices, int count, TextureHandle texture) = 0;
};

// Keeps every call; draws nothing. Texture contents are kept too, so tests
// can check what an element uploaded.
class RecordingBackend : public DrawBackend {
public:
    struct Call {
        PrimitiveType type;
        std::vector<Vertex2D> vertices;
        TextureHandle texture;
    };
    struct Texture {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        bool live = false;
    };

    TextureHandle CreateTexture(int width, int height) override;
    bool UploadTexture(TextureHandle texture, int x, int y, int width, int height, const uint32_t *pixels,
                       int stride) override;
    void ReleaseTexture(TextureHandle texture) override;
    int Draw(PrimitiveType type, const Vertex2D *vertices, int count, TextureHandle texture) override;

    std::vector<Call> calls;
    std::vector<Texture> textures; // index = handle - 1
    int LiveTextures() const;
    void Clear() { calls.clear(); }
};

} // namespace platform
