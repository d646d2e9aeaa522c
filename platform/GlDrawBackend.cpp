/*
 * Turns 2D triangle calls into batched GL draws. Draw either packs a call into bytes for a frame
 * record or, after the clip and opacity tests, appends its triangles to a pending vertex list that
 * Flush hands to GL in one go. Changing a texture, the clip or the record mode flushes first, so
 * waiting draws still see what they were issued with. Texture creation and upload mark the GL
 * state as nobody's, which makes the next Flush set it up anew. A table of live textures keeps
 * their content versions and known opaque rectangles; uploads update it and Draw reads it.
 */
#include "platform/GlDrawBackend.h"

#include "platform/FrameRecord.h"
#include "platform/GlShared.h"

// Has to stand before the GL headers: they declare newer entry points such as glBindBuffer only
// when it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

GlDrawBackend::GlDrawBackend(int width, int height) : width_(width), height_(height) {}

GlDrawBackend::~GlDrawBackend()
{
    // Waiting draws are dropped, not sent.
    pending_.clear();
    // The context may already be gone when the owner is torn down after the
    // window; deleting names in no context is harmless for GL.
    for (const auto &[texture, info] : live_) {
        GLuint name = texture;
        glDeleteTextures(1, &name);
    }
}

void GlDrawBackend::SetTargetSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

TextureHandle GlDrawBackend::CreateTexture(int width, int height)
{
    Flush();
    if (width <= 0 || height <= 0)
        return 0;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Larger sizes are refused here, before a name is generated. A limit reported as 0 or less
    // counts as unknown, and glTexImage2D then decides.
    if (maxSize > 0 && (width > maxSize || height > maxSize))
        return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name)
        return 0;
    while (glGetError() != GL_NO_ERROR) {
        // errors of earlier calls are not ours
    }
    // Binding and unpacking change what the other GL user set up.
    TakeGlState(GlStateUser::Nobody);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    NoteTextureSampling(name, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    // New textures start as transparent black. Their list of opaque rectangles is empty to match,
    // so draws from them blend until an upload proves otherwise.
    std::vector<uint32_t> zero(size_t(width) * height, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // BGRA with the reversed packed type reads each pixel as one 32-bit word with alpha in the top
    // byte, then red, green and blue, on either byte order.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, zero.data());
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        ForgetTextureSampling(name);
        glDeleteTextures(1, &name);
        return 0;
    }
    // The counter is shared by all textures and incremented before use, so versions start at 1 and
    // 0 stays free to mean an unknown texture.
    live_[name] = TextureInfo{width, height, {}, ++versions_};
    return name;
}

bool GlDrawBackend::UploadTexture(TextureHandle texture, int x, int y, int width, int height, const uint32_t *pixels,
                                  int stride)
{
    if (!texture || width <= 0 || height <= 0)
        return false;
    // A waiting batch may sample this texture and has to be drawn with the old contents.
    Flush();
    while (glGetError() != GL_NO_ERROR) {
    }
    TakeGlState(GlStateUser::Nobody);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The stride counts pixels, not bytes, as GL's row length does. It is set back to 0 below, so
    // later uploads by others read tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    GLenum error = glGetError();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (TextureInfo *info = Info(texture)) {
        info->version = ++versions_;
        // What is written over is no longer known to be opaque; what was
        // written is, when every texel of it has alpha 255.
        const Rect written{x, y, x + width, y + height};
        // A rectangle that is only partly overwritten is dropped whole. After a 64x64 opaque
        // upload at (0, 0), an opaque 8x8 one at (10, 10) leaves just the small rectangle known.
        // That costs speed, not correctness, as unknown areas are blended. Rectangles that merely
        // touch are kept, since x1 and y1 are excluded.
        std::erase_if(info->opaque, [&](const Rect &r) {
            return r.x0 < written.x1 && written.x0 < r.x1 && r.y0 < written.y1 && written.y0 < r.y1;
        });
        // After a GL error the contents are uncertain, so the old rectangles go and no new one is
        // added.
        bool opaque = error == GL_NO_ERROR;
        for (int row = 0; row < height && opaque; ++row) {
            const uint32_t *p = pixels + size_t(row) * size_t(stride);
            // Alpha is the top byte, so this one comparison holds exactly when alpha is 255.
            opaque = std::all_of(p, p + width, [](uint32_t c) { return c >= 0xFF000000u; });
        }
        if (opaque)
            info->opaque.push_back(written);
    }
    return error == GL_NO_ERROR;
}

// The pointer stays good while other textures are added, but not once this one is erased from the
// map.
GlDrawBackend::TextureInfo *GlDrawBackend::Info(TextureHandle texture)
{
    auto it = live_.find(texture);
    return it == live_.end() ? nullptr : &it->second;
}

bool GlDrawBackend::IsOpaque(const Vertex2D *vertices, int count, TextureHandle texture)
{
    float u0 = vertices[0].u, u1 = u0, v0 = vertices[0].v, v1 = v0;
    for (int i = 0; i < count; ++i) {
        if (vertices[i].color < 0xFF000000u)
            return false;
        u0 = std::min(u0, vertices[i].u), u1 = std::max(u1, vertices[i].u);
        v0 = std::min(v0, vertices[i].v), v1 = std::max(v1, vertices[i].v);
    }
    if (!texture)
        return true;
    const TextureInfo *info = Info(texture);
    if (!info || info->opaque.empty())
        return false;
    // Nearest sampling reads the texels under the pixel centres, which lie
    // inside the coordinates' span by half a pixel; a hundredth of a texel
    // allows for rounding in the coordinates.
    const int x0 = int(std::floor(u0 * float(info->width) + 0.01f));
    // With a width of 256, u from 0.25 to 0.5 gives floor(64.01) = 64 and ceil(127.99) = 128, that
    // is texels 64 to 127. Without the margin, a product of 63.9999 would pull in texel 63 and
    // could fail the test needlessly.
    const int x1 = int(std::ceil(u1 * float(info->width) - 0.01f));
    const int y0 = int(std::floor(v0 * float(info->height) + 0.01f));
    const int y1 = int(std::ceil(v1 * float(info->height) - 0.01f));
    const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
    const int cx1 = std::min(x1, info->width), cy1 = std::min(y1, info->height);
    // One rectangle has to hold the whole span. Two that cover it only together give false, and
    // the draw is blended with the same result.
    return std::any_of(info->opaque.begin(), info->opaque.end(),
                       [&](const Rect &r) { return r.x0 <= cx0 && r.y0 <= cy0 && cx1 <= r.x1 && cy1 <= r.y1; });
}

void GlDrawBackend::ReleaseTexture(TextureHandle texture)
{
    // The waiting batch may still use the name, so it is sent before the texture goes.
    Flush();
    auto it = live_.find(texture);
    // Unknown names, including one already released, stop here: the listener is not told and GL is
    // not asked to delete them.
    if (it == live_.end())
        return;
    live_.erase(it);
    if (released_)
        released_(texture);
    ForgetTextureSampling(texture);
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

namespace {

// 49152 vertices, or 8192 quads of two triangles each.
constexpr size_t kMaxBatch = 6 * 8192;

} // namespace

ScreenRect GlDrawBackend::Covers(const Vertex2D *vertices, int count)
{
    // The vertices' box, a pixel wider for the half-pixel shift and rounding.
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, vertices[i].x);
        x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y);
        y1 = std::max(y1, vertices[i].y);
    }
    // Converting a float outside int's range is undefined, so huge coordinates are clamped first;
    // this also leaves room for the margins added below.
    auto whole = [](float v) { return int(std::clamp(v, -1.0e6f, 1.0e6f)); };
    // Right and bottom are excluded: x from 10 to 20 gives left 9 and right 22.
    return {whole(std::floor(x0)) - 1, whole(std::floor(y0)) - 1, whole(std::ceil(x1)) + 2, whole(std::ceil(y1)) + 2};
}

void GlDrawBackend::SetClip(const ScreenRect *clip)
{
    // Waiting draws were accepted under the old clip and must be drawn with it.
    Flush();
    hasClip_ = clip != nullptr;
    if (clip)
        clip_ = *clip;
    if (!record_)
        ApplyClip();
}

void GlDrawBackend::ApplyClip()
{
    if (!hasClip_) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // GL counts rows from the bottom.
    glEnable(GL_SCISSOR_TEST);
    // In a target 600 high, a clip from row 100 to 200 becomes y = 400 with height 100. An
    // inverted rectangle is cut to size 0, because GL rejects negative sizes and would keep the
    // previous scissor.
    glScissor(clip_.left, height_ - clip_.bottom, std::max(0, clip_.right - clip_.left),
              std::max(0, clip_.bottom - clip_.top));
}

void GlDrawBackend::RecordOnly(FrameRecord *record)
{
    Flush();
    // The pointer is kept, not owned: the record must outlive its use here, until another call
    // replaces it. Null returns to real drawing.
    record_ = record;
}

uint64_t GlDrawBackend::TextureVersion(TextureHandle texture) const
{
    auto it = live_.find(texture);
    return it == live_.end() ? 0 : it->second.version;
}

int GlDrawBackend::Draw(PrimitiveType type, const Vertex2D *vertices, int count, TextureHandle texture)
{
    if (!vertices || count < 3)
        return 0;
    if (record_) {
        record_->NoteCall();
        // With the version among the bytes, the same call yields different bytes once the
        // texture's contents have changed.
        const uint64_t version = TextureVersion(texture);
        const size_t head = sizeof type + sizeof texture + sizeof version;
        // The buffer is a member so that its capacity is reused from call to call. The fields are
        // copied back to back, without padding between them.
        recordBytes_.resize(head + size_t(count) * sizeof(Vertex2D));
        uint8_t *at = recordBytes_.data();
        std::memcpy(at, &type, sizeof type);
        std::memcpy(at + sizeof type, &texture, sizeof texture);
        std::memcpy(at + sizeof type + sizeof texture, &version, sizeof version);
        std::memcpy(at + head, vertices, size_t(count) * sizeof(Vertex2D));
        record_->AddPiece(recordBytes_.data(), recordBytes_.size(), Covers(vertices, count));
        return 0;
    }
    if (hasClip_) {
        // Nothing of a call outside the clip would show: it is not sent.
        const ScreenRect covers = Covers(vertices, count);
        if (covers.right <= clip_.left || clip_.right <= covers.left || covers.bottom <= clip_.top ||
            clip_.bottom <= covers.top)
            return 0;
    }
    ++drawCalls_;
    const bool opaque = IsOpaque(vertices, count, texture);
    // The size is tested before adding, so a call is never split and a batch can exceed the limit
    // by the vertices of its last call.
    if (!pending_.empty() && (texture != pendingTexture_ || opaque != pendingOpaque_ || pending_.size() >= kMaxBatch))
        Flush();
    pendingTexture_ = texture;
    pendingOpaque_ = opaque;
    auto add = [&](const Vertex2D &s) {
        GlVertex d;
        // Direct3D puts pixel centres on whole coordinates, GL half a pixel in.
        d.x = s.x + 0.5f;
        d.y = s.y + 0.5f;
        d.u = s.u;
        d.v = s.v;
        // The packed colour becomes bytes in the order red, green, blue, alpha: 0x80FF4020 is
        // stored as FF 40 20 80.
        d.rgba[0] = uint8_t(s.color >> 16);
        d.rgba[1] = uint8_t(s.color >> 8);
        d.rgba[2] = uint8_t(s.color);
        d.rgba[3] = uint8_t(s.color >> 24);
        pending_.push_back(d);
    };
    if (type == PrimitiveType::TriangleStrip) {
        // Four strip vertices become the triangles 0 1 2 and 1 2 3. Every second one has reversed
        // winding, which is harmless because culling is off.
        for (int i = 0; i + 2 < count; ++i) {
            add(vertices[i]);
            add(vertices[i + 1]);
            add(vertices[i + 2]);
        }
    } else {
        // One or two vertices left over after the last full triangle are ignored.
        for (int i = 0; i + 2 < count; i += 3) {
            add(vertices[i]);
            add(vertices[i + 1]);
            add(vertices[i + 2]);
        }
    }
    return 0;
}

// Everything a batch relies on; needed only after someone else (the 3D
// device, a clear, a presentation, a texture upload) changed GL state.
void GlDrawBackend::SetUpState()
{
    // With a buffer bound, GL would take the array pointers in Flush as offsets into it instead of
    // addresses in memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GLint maxUnits = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &maxUnits);
    // Counting down leaves unit 0 active for both server and client state, which the texture calls
    // here and in Flush rely on.
    for (GLint unit = std::min<GLint>(maxUnits, 4) - 1; unit >= 0; --unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is given as the height and top as 0, which puts row 0 at the top.
    glOrtho(0.0, double(width_), double(height_), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, width_, height_);
    for (GLenum cap :
         {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_FOG, GL_STENCIL_TEST, GL_COLOR_MATERIAL, GL_NORMALIZE})
        glDisable(cap);
    ApplyClip();
    for (int plane = 0; plane < 6; ++plane)
        glDisable(GLenum(GL_CLIP_PLANE0 + plane));
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GEQUAL, 1.0f / 255.0f);
    // This flag and textured_ mirror GL, and Flush skips switches on their word, so they must
    // change together with the GL state.
    blending_ = true;
    glShadeModel(GL_SMOOTH);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    textured_ = false;
}

void GlDrawBackend::Flush()
{
    if (pending_.empty())
        return;
    ++batches_;
    if (TakeGlState(GlStateUser::Draw2D) != GlStateUser::Draw2D)
        SetUpState();
    // Blending should be the opposite of opaque, so equal flags mean that GL has to be switched.
    if (pendingOpaque_ == blending_) {
        // Opaque batches write their pixels as they are: no blending, and
        // no alpha test to pass.
        blending_ = !pendingOpaque_;
        if (blending_) {
            glEnable(GL_BLEND);
            glEnable(GL_ALPHA_TEST);
        } else {
            glDisable(GL_BLEND);
            glDisable(GL_ALPHA_TEST);
        }
    }
    opaqueBatches_ += pendingOpaque_ ? 1 : 0;
    TextureHandle texture = pendingTexture_;
    if (texture) {
        if (!textured_) {
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            textured_ = true;
        }
        BindTextureSampling(texture, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
        // The array pointers lead straight into pending_, which must not grow or change before
        // glDrawArrays has read it.
        glTexCoordPointer(2, GL_FLOAT, sizeof(GlVertex), &pending_[0].u);
    } else if (textured_) {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        textured_ = false;
    }
    glVertexPointer(2, GL_FLOAT, sizeof(GlVertex), &pending_[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlVertex), pending_[0].rgba);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(pending_.size()));
    // glDrawArrays has consumed the client arrays by the time it returns, so the list can be
    // emptied; its capacity stays for the next batch.
    pending_.clear();
}

} // namespace platform
