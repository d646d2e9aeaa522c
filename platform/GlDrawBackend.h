#pragma once

// The draw backend on OpenGL 2.1 (fixed function).
//
// Needs a current GL context; draws into whatever framebuffer is bound,
// which it treats as `width` x `height` pixels with (0, 0) at the top left.
// Vertices arrive in the Direct3D convention (pixel centres on whole
// coordinates) and are moved by half a pixel, where GL has its centres, so a
// picture drawn 1:1 lands on whole pixels in both.
//
// Every Draw sets the states it relies on (orthographic projection, blending
// with source alpha, alpha test >= 1, nearest sampling, no depth test), so
// it can follow a 3D pass without any set-up by the caller.

#include "platform/DrawBackend.h"

#include <vector>

namespace platform {

class GlDrawBackend : public DrawBackend {
public:
    GlDrawBackend(int width, int height);
    ~GlDrawBackend() override;

    TextureHandle CreateTexture(int width, int height) override;
    bool UploadTexture(TextureHandle texture, int x, int y, int width, int height, const uint32_t *pixels,
                       int stride) override;
    void ReleaseTexture(TextureHandle texture) override;
    int Draw(PrimitiveType type, const Vertex2D *vertices, int count, TextureHandle texture) override;

    void SetTargetSize(int width, int height);
    // Number of Draw calls since the last reset (for benchmarks).
    int DrawCalls() const { return drawCalls_; }
    void ResetDrawCalls() { drawCalls_ = 0; }

private:
    struct GlVertex {
        float x, y, u, v;
        uint8_t rgba[4];
    };
    int width_, height_;
    int drawCalls_ = 0;
    std::vector<GlVertex> scratch_;
    std::vector<TextureHandle> live_;
};

} // namespace platform
