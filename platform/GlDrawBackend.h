#pragma once

// The draw backend on OpenGL 2.1 (fixed function).
//
// Needs a current GL context; draws into whatever framebuffer is bound,
// which it treats as `width` x `height` pixels with (0, 0) at the top left.
// Vertices arrive in the Direct3D convention (pixel centres on whole
// coordinates) and are moved by half a pixel, where GL has its centres, so a
// picture drawn 1:1 lands on whole pixels in both.
//
// Draws are batched: consecutive draws with the same texture become one GL
// draw (strips are turned into triangle lists), sent when the texture
// changes, a texture is created, changed or released, or Flush is called.
// The device flushes before it ends a frame and before a 3D pass. A batch
// finds the states it relies on (orthographic projection, blending with
// source alpha, alpha test >= 1, nearest sampling, no depth test) in place,
// or sets all of them up again when the 3D device or anyone else used GL
// since (platform/GlShared.h), so it can follow a 3D pass without any
// set-up by the caller and without saving and restoring GL state.
//
// Opaque draws skip blending and the alpha test, which on a software
// renderer are a good part of the cost of filling the screen: a draw is
// opaque when every vertex colour has alpha 255 and, if textured, every
// texel it can sample lies in a rectangle uploaded with alpha 255 only. The
// pixels are the same either way (source alpha 1 blends to the source).

#include "platform/DrawBackend.h"
#include "platform/FrameRecord.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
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

    // Sends the pending batch to GL.
    void Flush();

    // While a record is set, Draw only adds its call to it (primitive,
    // vertices, texture and the version of its contents) and draws nothing;
    // textures are still made and changed for real.
    void RecordOnly(FrameRecord *record);
    // Draws only inside the rectangle (screen pixels) until the next call,
    // and sends GL no call that lies wholly outside it; null: the whole
    // target.
    void SetClip(const ScreenRect *clip);
    // Told of every texture released, before its name can be given to a new
    // one (the 3D device unsets it from its stages).
    void OnTextureReleased(std::function<void(TextureHandle)> listener) { released_ = std::move(listener); }
    // The version of a texture's contents: new at each creation and upload,
    // never the version of a released texture; 0 for no texture.
    uint64_t TextureVersion(TextureHandle texture) const;

    void SetTargetSize(int width, int height);
    // Draw calls received, GL batches sent and those drawn without blending
    // since the last reset (for benchmarks and tests).
    int DrawCalls() const { return drawCalls_; }
    int Batches() const { return batches_; }
    int OpaqueBatches() const { return opaqueBatches_; }
    void ResetDrawCalls() { drawCalls_ = batches_ = opaqueBatches_ = 0; }

private:
    struct Rect {
        int x0, y0, x1, y1; // texels, x1 and y1 excluded
    };
    struct TextureInfo {
        int width = 0, height = 0;
        std::vector<Rect> opaque; // uploaded with alpha 255 only, never written over since
        uint64_t version = 0;
    };

    void SetUpState();
    void ApplyClip();
    // The screen pixels a call may touch.
    static ScreenRect Covers(const Vertex2D *vertices, int count);
    TextureInfo *Info(TextureHandle texture);
    bool IsOpaque(const Vertex2D *vertices, int count, TextureHandle texture);

    struct GlVertex {
        float x, y, u, v;
        uint8_t rgba[4];
    };
    int width_, height_;
    int drawCalls_ = 0;
    int batches_ = 0;
    int opaqueBatches_ = 0;
    std::vector<GlVertex> pending_;
    TextureHandle pendingTexture_ = 0;
    bool pendingOpaque_ = false;
    bool textured_ = false; // texturing switched on by the last batch
    bool blending_ = true;  // blending and the alpha test on in GL
    std::unordered_map<TextureHandle, TextureInfo> live_;
    uint64_t versions_ = 0;
    FrameRecord *record_ = nullptr;
    std::vector<uint8_t> recordBytes_; // one call's bytes, for the record
    bool hasClip_ = false;
    ScreenRect clip_;
    std::function<void(TextureHandle)> released_;
};

} // namespace platform
