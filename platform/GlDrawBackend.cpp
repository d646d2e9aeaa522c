#include "platform/GlDrawBackend.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace platform {

GlDrawBackend::GlDrawBackend(int width, int height) : width_(width), height_(height) {}

GlDrawBackend::~GlDrawBackend()
{
    pending_.clear();
    // The context may already be gone when the owner is torn down after the
    // window; deleting names in no context is harmless for GL.
    for (TextureHandle t : live_) {
        GLuint name = t;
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
    if (maxSize > 0 && (width > maxSize || height > maxSize))
        return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name)
        return 0;
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    while (glGetError() != GL_NO_ERROR) {
        // errors of earlier calls are not ours
    }
    std::vector<uint32_t> zero(size_t(width) * height, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, zero.data());
    GLenum error = glGetError();
    glPopClientAttrib();
    glPopAttrib();
    if (error != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    live_.push_back(name);
    return name;
}

bool GlDrawBackend::UploadTexture(TextureHandle texture, int x, int y, int width, int height, const uint32_t *pixels,
                                  int stride)
{
    if (!texture || width <= 0 || height <= 0)
        return false;
    Flush();
    while (glGetError() != GL_NO_ERROR) {
    }
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    GLenum error = glGetError();
    glPopClientAttrib();
    glPopAttrib();
    return error == GL_NO_ERROR;
}

void GlDrawBackend::ReleaseTexture(TextureHandle texture)
{
    Flush();
    auto it = std::find(live_.begin(), live_.end(), texture);
    if (it == live_.end())
        return;
    live_.erase(it);
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

namespace {

constexpr size_t kMaxBatch = 6 * 8192;

} // namespace

int GlDrawBackend::Draw(PrimitiveType type, const Vertex2D *vertices, int count, TextureHandle texture)
{
    if (!vertices || count < 3)
        return 0;
    ++drawCalls_;
    if (!pending_.empty() && (texture != pendingTexture_ || pending_.size() >= kMaxBatch))
        Flush();
    pendingTexture_ = texture;
    auto add = [&](const Vertex2D &s) {
        GlVertex d;
        // Direct3D puts pixel centres on whole coordinates, GL half a pixel in.
        d.x = s.x + 0.5f;
        d.y = s.y + 0.5f;
        d.u = s.u;
        d.v = s.v;
        d.rgba[0] = uint8_t(s.color >> 16);
        d.rgba[1] = uint8_t(s.color >> 8);
        d.rgba[2] = uint8_t(s.color);
        d.rgba[3] = uint8_t(s.color >> 24);
        pending_.push_back(d);
    };
    if (type == PrimitiveType::TriangleStrip) {
        for (int i = 0; i + 2 < count; ++i) {
            add(vertices[i]);
            add(vertices[i + 1]);
            add(vertices[i + 2]);
        }
    } else {
        for (int i = 0; i + 2 < count; i += 3) {
            add(vertices[i]);
            add(vertices[i + 1]);
            add(vertices[i + 2]);
        }
    }
    return 0;
}

void GlDrawBackend::Flush()
{
    if (pending_.empty())
        return;
    ++batches_;
    TextureHandle texture = pendingTexture_;

    // Whatever the device has set for 3D (matrices, enables, texture units)
    // is kept and given back after the batch.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    GLint activeTexture = GL_TEXTURE0, maxUnits = 1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &maxUnits);
    for (GLint unit = 1; unit < maxUnits && unit < 4; ++unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(width_), double(height_), 0.0, -1.0, 1.0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GEQUAL, 1.0f / 255.0f);
    glShadeModel(GL_SMOOTH);
    if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        glDisable(GL_TEXTURE_2D);
    }

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(GlVertex), &pending_[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlVertex), pending_[0].rgba);
    if (texture) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(GlVertex), &pending_[0].u);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(pending_.size()));

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glActiveTexture(GLenum(activeTexture));
    glPopClientAttrib();
    glPopAttrib(); // also the matrix mode, the texture binding and the enables
    pending_.clear();
}

} // namespace platform
