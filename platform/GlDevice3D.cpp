// The 3D device's state and draws on OpenGL's fixed-function pipeline: how
// each Direct3D state, light, material, texture stage and buffer becomes
// GL state, given to GL just before a draw and only where it changed.

#include "platform/GLDevice.h"

#include "platform/GlShared.h"
#include "platform/RenderStates.h"

// This must stand before the GL headers: glext.h declares the functions newer than GL 1.1, such as
// glGenBuffers and glStencilFuncSeparate, only when it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <numbers>
#include <string>

namespace platform {

namespace {

// A value outside the ten listed factors becomes GL_ONE, so glBlendFunc is never handed a number
// it would reject.
GLenum BlendFactor(uint32_t v)
{
    switch (v) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA: return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR: return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// Direct3D numbers its comparisons NEVER = 1 ... ALWAYS = 8 in GL's order.
GLenum CompareFunction(uint32_t v)
{
    // A number outside 1 to 8 compares as "always", so an unknown value lets every pixel pass
    // rather than causing a GL error.
    if (v < CMP_NEVER || v > CMP_ALWAYS)
        return GL_ALWAYS;
    // Both numberings run never, less, equal, less-or-equal, greater, not-equal, greater-or-equal,
    // always. So 4 gives GL_NEVER + 3, which is GL_LEQUAL.
    return GL_NEVER + (v - CMP_NEVER);
}

GLenum StencilOperation(uint32_t v)
{
    switch (v) {
    case STENCILOP_ZERO: return GL_ZERO;
    case STENCILOP_REPLACE: return GL_REPLACE;
    // The names cross over here: GL_INCR and GL_DECR stop at the ends of the range, as the SAT
    // operations do, while the plain Direct3D INCR and DECR wrap round and need the _WRAP forms.
    case STENCILOP_INCRSAT: return GL_INCR;
    case STENCILOP_DECRSAT: return GL_DECR;
    case STENCILOP_INVERT: return GL_INVERT;
    case STENCILOP_INCR: return GL_INCR_WRAP;
    case STENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// Triangle lists take the default case, and so does any type not listed.
GLenum PrimitiveMode(int type)
{
    switch (type) {
    case PT_POINTLIST: return GL_POINTS;
    case PT_LINELIST: return GL_LINES;
    case PT_LINESTRIP: return GL_LINE_STRIP;
    case PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case PT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Serves both minification and magnification, so it yields only the two filters that GL accepts
// for either. Anything but POINT and NONE becomes linear.
GLint Filter(uint32_t v) { return v == TEXF_POINT || v == TEXF_NONE ? GL_NEAREST : GL_LINEAR; }

GLint Wrap(uint32_t v)
{
    switch (v) {
    case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

void Toggle(GLenum cap, bool on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

void Colour(const ColorValue &c, GLfloat out[4]) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

// Splits a packed colour, alpha in the top byte, into R, G, B, A fractions. 0x80FF0000 gives 1, 0,
// 0 and about 0.502.
void Argb(uint32_t v, GLfloat out[4])
{
    out[0] = ((v >> 16) & 0xff) / 255.0f;
    out[1] = ((v >> 8) & 0xff) / 255.0f;
    out[2] = (v & 0xff) / 255.0f;
    out[3] = ((v >> 24) & 0xff) / 255.0f;
}

// One texture-stage operation as a GL combiner function.
struct Combine {
    GLint function = GL_MODULATE;
    // These stay Direct3D argument numbers with their modifier bits; SetCombine turns them into GL
    // sources and operands.
    uint32_t args[3] = {TA_TEXTURE, TA_CURRENT, TA_CURRENT};
    bool thirdIsAlphaOf = false; // the interpolation weight is args[2]'s alpha
    // GL takes only 1, 2 or 4 here, which covers MODULATE, MODULATE2X and MODULATE4X.
    GLfloat scale = 1;
};

// Argument 1 becomes GL's source 0 and argument 2 source 1. The order matters for SUBTRACT, which
// takes source 1 from source 0, and for the blends, which weight source 0 by the alpha and source
// 1 by one minus the alpha.
Combine CombineFor(uint32_t op, uint32_t arg1, uint32_t arg2)
{
    Combine c;
    c.args[0] = arg1;
    c.args[1] = arg2;
    switch (op) {
    case TOP_SELECTARG1: c.function = GL_REPLACE; break;
    case TOP_SELECTARG2:
        c.function = GL_REPLACE;
        // GL_REPLACE reads source 0 alone, so the second argument has to move there.
        c.args[0] = arg2;
        break;
    case TOP_MODULATE2X: c.scale = 2; break;
    case TOP_MODULATE4X: c.scale = 4; break;
    case TOP_ADD: c.function = GL_ADD; break;
    case TOP_ADDSIGNED: c.function = GL_ADD_SIGNED; break;
    case TOP_SUBTRACT: c.function = GL_SUBTRACT; break;
    case TOP_BLENDDIFFUSEALPHA:
    case TOP_BLENDTEXTUREALPHA:
    case TOP_BLENDFACTORALPHA:
    case TOP_BLENDCURRENTALPHA:
        c.function = GL_INTERPOLATE;
        c.thirdIsAlphaOf = true;
        // The operation itself names whose alpha is the weight. With BLENDTEXTUREALPHA and a
        // texture alpha of 0.25, the result is a quarter of argument 1 and three quarters of
        // argument 2.
        c.args[2] = op == TOP_BLENDDIFFUSEALPHA   ? TA_DIFFUSE
                    : op == TOP_BLENDTEXTUREALPHA ? TA_TEXTURE
                    : op == TOP_BLENDFACTORALPHA  ? TA_TFACTOR
                                                  : TA_CURRENT;
        break;
    default: break; // MODULATE and anything we do not know
    }
    return c;
}

GLint Source(uint32_t arg)
{
    // The mask strips the complement and alpha-replicate bits, which SetCombine handles through
    // the operand. GL_PREVIOUS on unit 0 is the primary colour, which agrees with Direct3D, where
    // the current colour of the first stage is the diffuse one.
    switch (arg & TA_SELECTMASK) {
    case TA_DIFFUSE:
    case TA_SPECULAR: return GL_PRIMARY_COLOR;
    case TA_TEXTURE: return GL_TEXTURE;
    case TA_TFACTOR: return GL_CONSTANT;
    default: return GL_PREVIOUS;
    }
}

// Writes to whichever texture unit is active, so ApplyStages selects the unit first. The colour
// and alpha halves of a unit are separate in GL and need one call each.
void SetCombine(const Combine &c, bool alpha)
{
    static const GLenum kRgbSources[3] = {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB};
    static const GLenum kRgbOperands[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    static const GLenum kAlphaSources[3] = {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA};
    static const GLenum kAlphaOperands[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, c.function);
    for (int i = 0; i < 3; ++i) {
        uint32_t arg = c.args[i];
        bool complement = arg & TA_COMPLEMENT;
        // The alpha half accepts only alpha operands. The colour half reads alpha where the
        // argument asks for it to be replicated, or where the argument is the weight of an
        // interpolation.
        bool ofAlpha = alpha || (arg & TA_ALPHAREPLICATE) || (i == 2 && c.thirdIsAlphaOf);
        GLint operand = ofAlpha ? (complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA)
                                : (complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, alpha ? kAlphaSources[i] : kRgbSources[i], Source(arg));
        glTexEnvi(GL_TEXTURE_ENV, alpha ? kAlphaOperands[i] : kRgbOperands[i], operand);
    }
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, c.scale);
}

// While a buffer object is bound, GL reads its pointer arguments as byte offsets into that buffer;
// this makes the cast.
const void *Offset(size_t bytes) { return reinterpret_cast<const void *>(bytes); }

} // namespace

// ---- state ---------------------------------------------------------------------

void GLDevice::ResetState(bool depthBuffer)
{
    // Every kept value returns to its default before the depth switch is set, since the assignment
    // would wipe anything written earlier.
    state_ = DeviceState();
    state_.renderStates[RS_ZENABLE] = depthBuffer ? 1 : 0;
    // glGetString returns null when it fails, for instance without a current context, and a
    // std::string must not be built from null.
    std::string extensions = reinterpret_cast<const char *>(
        glGetString(GL_EXTENSIONS) ? glGetString(GL_EXTENSIONS) : reinterpret_cast<const GLubyte *>(""));
    // DriverBuffer and BindBuffers both go by this flag. Uploaded bytes and the colour pointer's
    // format must agree, or red and blue change places.
    bgraColours_ = extensions.find("GL_ARB_vertex_array_bgra") != std::string::npos ||
                   extensions.find("GL_EXT_vertex_array_bgra") != std::string::npos;
    // With nobody recorded as the user of the GL state, the next ApplyState finds a user other
    // than itself and sets up everything again.
    TakeGlState(GlStateUser::Nobody);
    MarkAllChanged();
}

void GLDevice::MarkAllChanged()
{
    // Used when GL's real state is unknown. The values ~0 and -1 match no result that ApplyState
    // can compute, so its comparisons are bound to differ and the switches are sent again.
    changedStates_.set();
    stagesChanged_ = worldViewChanged_ = projectionChanged_ = lightsChanged_ = materialChanged_ = true;
    transformedLoaded_ = false;
    appliedLighting_ = ~0u;
    appliedColorMaterial_ = -1;
}

void GLDevice::SetRenderState(int state, uint32_t value)
{
    // The number is masked to 0..255, the range changedStates_ covers, so a stray number cannot
    // reach outside the array.
    uint32_t &slot = state_.renderStates[size_t(state) & 255];
    // Setting the value already held costs nothing at the next draw.
    if (slot == value)
        return;
    slot = value;
    changedStates_.set(size_t(state) & 255);
}

void GLDevice::SetTextureStageState(int stage, int type, uint32_t value)
{
    if (stage < 0 || stage >= kMaxStages)
        return;
    // The type is masked to 0..31 in the same way, while a stage out of range is refused above.
    uint32_t &slot = state_.stageStates[size_t(stage)][size_t(type) & 31];
    if (slot != value) {
        slot = value;
        stagesChanged_ = true;
    }
}

void GLDevice::SetTexture(int stage, TextureHandle texture)
{
    // Only handles are compared, so binding the same texture again does not mark the stages.
    if (stage < 0 || stage >= kMaxStages || state_.textures[size_t(stage)] == texture)
        return;
    state_.textures[size_t(stage)] = texture;
    stagesChanged_ = true;
}

void GLDevice::SetTransform(int kind, const Matrix &matrix)
{
    switch (kind) {
    case TS_WORLD:
        state_.world = matrix;
        worldViewChanged_ = true;
        break;
    case TS_VIEW:
        state_.view = matrix;
        worldViewChanged_ = lightsChanged_ = true; // lights and planes are placed through the view
        break;
    case TS_PROJECTION:
        state_.projection = matrix;
        projectionChanged_ = true;
        break;
    // Other kinds, such as texture matrices, are ignored.
    default: break;
    }
}

void GLDevice::SetLight(int index, const Light &light)
{
    if (index >= 0 && index < kMaxLights) {
        state_.lights[size_t(index)] = light;
        // Lights are not compared with the old value, so each call makes the next untransformed
        // draw send all enabled lights and the planes again.
        lightsChanged_ = true;
    }
}

void GLDevice::LightEnable(int index, bool on)
{
    if (index >= 0 && index < kMaxLights && state_.lightEnabled[size_t(index)] != on) {
        state_.lightEnabled[size_t(index)] = on;
        lightsChanged_ = true;
    }
}

void GLDevice::SetMaterial(const Material &material)
{
    if (!(state_.material == material)) {
        state_.material = material;
        materialChanged_ = true;
    }
}

void GLDevice::SetClipPlane(int index, const Plane &plane)
{
    if (index >= 0 && index < kMaxClipPlanes) {
        state_.clipPlanes[size_t(index)] = plane;
        // Planes share the lights' flag because ApplyLightsAndPlanes sends both through the same
        // view matrix.
        lightsChanged_ = true;
    }
}

void GLDevice::SetStreamSource(const VertexBuffer *buffer, unsigned stride) { BindStream(buffer, stride); }

void GLDevice::SetIndices(const IndexBuffer *buffer, unsigned baseVertex) { BindIndices(buffer, baseVertex); }

void GLDevice::ForgetTexture(TextureHandle texture)
{
    // The slots are searched before the base class is told, while they still hold the handle. A
    // null handle is left out because empty slots hold null too.
    for (TextureHandle t : state_.textures)
        stagesChanged_ = stagesChanged_ || (texture && t == texture);
    Device3D::ForgetTexture(texture);
}

// Gives one changed state to GL. Where a GL call takes several states at once, each of them sends
// the whole group from the kept values, so the order of changes does not matter. Some cases only
// raise a flag that ApplyState looks at afterwards, because the result also depends on the vertex
// format or the texture stages.
void GLDevice::ApplyRenderState(int state)
{
    const auto &rs = state_.renderStates;
    uint32_t v = rs[size_t(state)];
    switch (state) {
    // Any nonzero value counts as on, but the test stays off when the back buffer has no depth
    // buffer.
    case RS_ZENABLE: Toggle(GL_DEPTH_TEST, v && depthRb_); break;
    case RS_ZWRITEENABLE: glDepthMask(v ? GL_TRUE : GL_FALSE); break;
    case RS_ZFUNC: glDepthFunc(CompareFunction(v)); break;
    case RS_FILLMODE:
        glPolygonMode(GL_FRONT_AND_BACK, v == FILL_POINT ? GL_POINT : v == FILL_WIREFRAME ? GL_LINE : GL_FILL);
        break;
    case RS_SHADEMODE: glShadeModel(v == SHADE_FLAT ? GL_FLAT : GL_SMOOTH); break;
    case RS_ALPHATESTENABLE: Toggle(GL_ALPHA_TEST, v); break;
    case RS_ALPHAREF:
    // Direct3D's reference is a byte and GL's a fraction: 128 becomes about 0.502. Higher bits are
    // dropped.
    case RS_ALPHAFUNC: glAlphaFunc(CompareFunction(rs[RS_ALPHAFUNC]), (rs[RS_ALPHAREF] & 0xff) / 255.0f); break;
    case RS_ALPHABLENDENABLE:
    case RS_SRCBLEND:
    case RS_DESTBLEND:
    case RS_COLORWRITEENABLE: {
        // Blending with (zero, one) leaves the colour as it was: on a
        // software rasteriser not writing colour at all is much cheaper.
        bool keepColour = rs[RS_ALPHABLENDENABLE] && rs[RS_SRCBLEND] == BLEND_ZERO && rs[RS_DESTBLEND] == BLEND_ONE;
        // The mask bits are 1 red, 2 green, 4 blue and 8 alpha, so 7 writes colour and leaves
        // alpha alone. A zero mask stops colour only; depth and stencil are still written.
        uint32_t mask = keepColour ? 0 : rs[RS_COLORWRITEENABLE];
        glColorMask(mask & 1 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE, mask & 4 ? GL_TRUE : GL_FALSE,
                    mask & 8 ? GL_TRUE : GL_FALSE);
        Toggle(GL_BLEND, rs[RS_ALPHABLENDENABLE] && !keepColour);
        glBlendFunc(BlendFactor(rs[RS_SRCBLEND]), BlendFactor(rs[RS_DESTBLEND]));
        break;
    }
    case RS_CULLMODE:
        // The game's frame reaches the screen without a flip, so a triangle
        // runs the same way round on screen in GL as in Direct3D: clockwise
        // ones are the front faces.
        glFrontFace(GL_CW);
        if (v == CULL_CW || v == CULL_CCW) {
            glEnable(GL_CULL_FACE);
            // With clockwise triangles as the front, culling the counter-clockwise ones means
            // dropping GL's back faces.
            glCullFace(v == CULL_CCW ? GL_BACK : GL_FRONT);
        } else {
            glDisable(GL_CULL_FACE);
        }
        break;
    case RS_FOGENABLE: glDisable(GL_FOG); break; // the scene uses no fog
    // D24S8 is the one depth format treated as having stencil bits; with any other the test stays
    // off whatever the game asks.
    case RS_STENCILENABLE: Toggle(GL_STENCIL_TEST, v && depthRb_ && DepthStencilFormat() == FMT_D24S8); break;
    case RS_STENCILFUNC:
    case RS_STENCILREF:
    case RS_STENCILMASK:
    case RS_STENCILFAIL:
    case RS_STENCILZFAIL:
    case RS_STENCILPASS:
    case RS_TWOSIDEDSTENCILMODE:
    case RS_CCW_STENCILFAIL:
    case RS_CCW_STENCILZFAIL:
    case RS_CCW_STENCILPASS:
    case RS_CCW_STENCILFUNC: {
        // Front faces (clockwise) take the usual values; back faces the
        // counter-clockwise ones while two-sided stencil is on.
        bool twoSided = rs[RS_TWOSIDEDSTENCILMODE] != 0;
        GLint ref = GLint(rs[RS_STENCILREF]);
        glStencilFuncSeparate(GL_FRONT, CompareFunction(rs[RS_STENCILFUNC]), ref, rs[RS_STENCILMASK]);
        // GL keeps the two sides separately, so with two-sided stencil off the back must be given
        // the front's values, or it would keep those of an earlier two-sided pass. Reference and
        // mask are shared by both sides.
        glStencilFuncSeparate(GL_BACK, CompareFunction(rs[twoSided ? RS_CCW_STENCILFUNC : RS_STENCILFUNC]), ref,
                              rs[RS_STENCILMASK]);
        glStencilOpSeparate(GL_FRONT, StencilOperation(rs[RS_STENCILFAIL]), StencilOperation(rs[RS_STENCILZFAIL]),
                            StencilOperation(rs[RS_STENCILPASS]));
        glStencilOpSeparate(GL_BACK, StencilOperation(rs[twoSided ? RS_CCW_STENCILFAIL : RS_STENCILFAIL]),
                            StencilOperation(rs[twoSided ? RS_CCW_STENCILZFAIL : RS_STENCILZFAIL]),
                            StencilOperation(rs[twoSided ? RS_CCW_STENCILPASS : RS_STENCILPASS]));
        break;
    }
    case RS_STENCILWRITEMASK: glStencilMask(v); break;
    // The factor is a constant held by each GL texture unit, so ApplyStages has to load it into
    // them.
    case RS_TEXTUREFACTOR: stagesChanged_ = true; break;
    case RS_LIGHTING:
    case RS_COLORVERTEX:
    case RS_DIFFUSEMATERIALSOURCE:
    case RS_AMBIENTMATERIALSOURCE:
        // Whether lighting and vertex colours apply also depends on the vertex format of the draw,
        // so this only forgets what was applied and ApplyState decides.
        appliedLighting_ = ~0u;
        appliedColorMaterial_ = -1;
        break;
    // GL's lighting has no specular switch; ApplyMaterial acts on this state through the
    // material's specular colour.
    case RS_SPECULARENABLE: materialChanged_ = true; break;
    case RS_AMBIENT: {
        GLfloat c[4];
        Argb(v, c);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
        break;
    }
    case RS_LOCALVIEWER: glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, v ? 1 : 0); break;
    case RS_NORMALIZENORMALS: Toggle(GL_NORMALIZE, v); break;
    case RS_CLIPPLANEENABLE:
        // Bit i enables plane i, so 5 turns on planes 0 and 2. All stay off for screen-space
        // vertices, and ApplyState marks this state again whenever the vertex kind changes.
        for (int i = 0; i < kMaxClipPlanes; ++i)
            Toggle(GLenum(GL_CLIP_PLANE0 + i), (v >> i) & 1 && !transformedLoaded_);
        break;
    // Needs a back buffer that really got samples; samples_ is 0 otherwise.
    case RS_MULTISAMPLEANTIALIAS: Toggle(GL_MULTISAMPLE, v && samples_ > 0); break;
    case RS_DITHERENABLE: Toggle(GL_DITHER, v); break;
    default: break; // kept; no fixed-function meaning of its own
    }
}

void GLDevice::LoadModelView()
{
    glMatrixMode(GL_MODELVIEW);
    // World comes first because the game's vectors stand on the left of the matrix: a vertex goes
    // through world, then view.
    glLoadMatrixf((state_.world * state_.view).m);
    worldViewChanged_ = false;
}

void GLDevice::LoadProjection()
{
    // Direct3D maps depth to 0..1, OpenGL to -1..1: z' = 2z - w.
    Matrix p = state_.projection;
    // In row-vector form column 2 produces z and column 3 produces w, so the correction is made
    // column-wise. With w = 1, a depth of 0 becomes -1, 0.5 becomes 0 and 1 stays 1.
    for (int r = 0; r < 4; ++r)
        p(r, 2) = 2 * state_.projection(r, 2) - state_.projection(r, 3);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(p.m);
    glMatrixMode(GL_MODELVIEW);
    projectionChanged_ = false;
}

void GLDevice::ApplyLightsAndPlanes()
{
    // GL keeps light positions and clip planes in eye space, taken through
    // the model-view matrix at the moment they are given: with the view
    // alone, the game's world-space values land where they belong.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(state_.view.m);
    for (int i = 0; i < kMaxLights; ++i) {
        GLenum id = GLenum(GL_LIGHT0 + i);
        // A disabled light's values are not sent. Enabling it later raises lightsChanged_, so they
        // reach GL then.
        if (!state_.lightEnabled[size_t(i)]) {
            glDisable(id);
            continue;
        }
        const Light &l = state_.lights[size_t(i)];
        glEnable(id);
        GLfloat c[4];
        Colour(l.diffuse, c);
        glLightfv(id, GL_DIFFUSE, c);
        Colour(l.specular, c);
        glLightfv(id, GL_SPECULAR, c);
        Colour(l.ambient, c);
        glLightfv(id, GL_AMBIENT, c);
        if (l.type == LIGHT_DIRECTIONAL) {
            // Direct3D gives the way the light travels, GL wants the way towards the light, hence
            // the signs. The 0 in w tells GL that this is a direction and not a point.
            GLfloat toward[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0};
            glLightfv(id, GL_POSITION, toward);
            // The slot may have held a spot or point light before, so its cone and attenuation are
            // cleared; 180 means no cone.
            glLightf(id, GL_SPOT_CUTOFF, 180);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1);
            glLightf(id, GL_LINEAR_ATTENUATION, 0);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0);
            continue;
        }
        GLfloat position[4] = {l.position.x, l.position.y, l.position.z, 1};
        glLightfv(id, GL_POSITION, position);
        // GL divides by the sum of the attenuation terms. Three zeros would divide by zero, so the
        // constant term becomes 1, which is a light that does not fade.
        bool none = l.attenuation0 == 0 && l.attenuation1 == 0 && l.attenuation2 == 0;
        glLightf(id, GL_CONSTANT_ATTENUATION, none ? 1 : l.attenuation0);
        glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
        glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
        if (l.type == LIGHT_SPOT) {
            GLfloat direction[3] = {l.direction.x, l.direction.y, l.direction.z};
            glLightfv(id, GL_SPOT_DIRECTION, direction);
            // phi is the whole cone in radians, GL's cutoff is half of it in degrees: pi / 2 gives
            // 45. Apart from the special 180, GL accepts only 0 to 90.
            float cutoff = std::clamp(l.phi * 0.5f * 180.0f / std::numbers::pi_v<float>, 0.0f, 90.0f);
            glLightf(id, GL_SPOT_CUTOFF, cutoff);
            // GL accepts exponents from 0 to 128; a falloff of 1 gives 2, and anything from 64 up
            // gives the limit.
            glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.falloff * 2.0f, 0.0f, 128.0f));
        } else {
            glLightf(id, GL_SPOT_CUTOFF, 180);
        }
    }
    for (int i = 0; i < kMaxClipPlanes; ++i) {
        const Plane &p = state_.clipPlanes[size_t(i)];
        GLdouble equation[4] = {p.a, p.b, p.c, p.d};
        // The plane is converted to eye space by the matrix loaded now, so this must come before
        // the world matrix is put back.
        glClipPlane(GLenum(GL_CLIP_PLANE0 + i), equation);
    }
    lightsChanged_ = false;
    // The view alone is still loaded, and vertices need world and view together. This also clears
    // worldViewChanged_, so ApplyState need not load the matrix again.
    LoadModelView();
}

void GLDevice::ApplyMaterial()
{
    const Material &m = state_.material;
    GLfloat c[4];
    Colour(m.diffuse, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    Colour(m.ambient, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    Colour(m.emissive, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
    ColorValue none;
    // With specular switched off, a default colour is sent in place of the material's own, which
    // stays in state_ for when it is switched on.
    Colour(state_.renderStates[RS_SPECULARENABLE] ? m.specular : none, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
    // GL rejects a shininess outside 0 to 128.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.0f, 128.0f));
    materialChanged_ = false;
}

// Sets up every texture unit from the kept stage states. The vertex layout is not needed here;
// BindBuffers matches texture coordinates to the units later.
void GLDevice::ApplyStages(const VertexLayout &)
{
    // Once set, this stays set for the rest of the loop, so later stages are off even if they have
    // an operation and a texture.
    bool disabled = false;
    for (int stage = 0; stage < kMaxStages; ++stage) {
        const auto &ts = state_.stageStates[size_t(stage)];
        TextureHandle texture = state_.textures[size_t(stage)];
        glActiveTexture(GLenum(GL_TEXTURE0 + stage));
        // A disabled stage ends the cascade; a stage without a texture
        // passes its input through.
        disabled = disabled || ts[TSS_COLOROP] == TOP_DISABLE;
        // BindBuffers reads this to decide which units get a coordinate array, so the stages must
        // be applied before the buffers are bound.
        texturedStages_[size_t(stage)] = !disabled && texture != 0;
        if (!texturedStages_[size_t(stage)]) {
            glDisable(GL_TEXTURE_2D);
            continue;
        }
        glEnable(GL_TEXTURE_2D);
        BindTextureSampling(texture, Filter(ts[TSS_MINFILTER]), Filter(ts[TSS_MAGFILTER]), Wrap(ts[TSS_ADDRESSU]),
                            Wrap(ts[TSS_ADDRESSV]));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        SetCombine(CombineFor(ts[TSS_COLOROP], ts[TSS_COLORARG1], ts[TSS_COLORARG2]), false);
        // GL cannot switch off the alpha half alone. A disabled alpha operation becomes "select
        // argument 1" with the current value as that argument, which passes the incoming alpha on
        // unchanged.
        uint32_t alphaOp = ts[TSS_ALPHAOP] == TOP_DISABLE ? uint32_t(TOP_SELECTARG1) : ts[TSS_ALPHAOP];
        uint32_t alpha1 = ts[TSS_ALPHAOP] == TOP_DISABLE ? uint32_t(TA_CURRENT) : ts[TSS_ALPHAARG1];
        SetCombine(CombineFor(alphaOp, alpha1, ts[TSS_ALPHAARG2]), true);
        GLfloat factor[4];
        Argb(state_.renderStates[RS_TEXTUREFACTOR], factor);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    }
    // Unit 0 is made active again so that later texture calls do not land on the last stage's
    // unit.
    glActiveTexture(GL_TEXTURE0);
    stagesChanged_ = false;
}

// Brings GL up to date for one draw. The order matters: the vertex kind is settled first because
// render states depend on it, and render states run before lighting, material and stages because
// they can raise those flags.
void GLDevice::ApplyState(const VertexLayout &layout)
{
    // Other code uses the same context. If it had GL since the last draw, nothing recorded as
    // applied can be relied on, so all of it is sent again.
    if (TakeGlState(GlStateUser::Device3D) != GlStateUser::Device3D) {
        MarkAllChanged();
        // Adds the specular light after texturing, as Direct3D does; by default GL would multiply
        // it by the texture.
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        ApplyClip();
        glDisable(GL_FOG);
        glViewport(0, 0, GLsizei(params_.backBufferWidth), GLsizei(params_.backBufferHeight));
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }

    // Screen-space vertices: no transform, no light, no clip planes.
    if (layout.transformed != transformedLoaded_) {
        transformedLoaded_ = layout.transformed;
        // The clip plane switches depend on transformedLoaded_, so they are marked here, after it
        // changed and before the loop below applies the marked states.
        changedStates_.set(RS_CLIPPLANEENABLE);
        if (layout.transformed) {
            float w = float(params_.backBufferWidth), h = float(params_.backBufferHeight);
            // Pixel centres on whole coordinates as Direct3D has them; depth
            // 0..1 into GL's -1..1.
            Matrix screen;
            // For a width of 640, x = 0 lands at 1/640 - 1, the centre of the first pixel, and x =
            // 639 at 639/640, the centre of the last. The y scale is negative because the game's
            // rows count downwards from the top.
            screen(0, 0) = 2 / w;
            screen(1, 1) = -2 / h;
            screen(2, 2) = 2;
            screen(3, 0) = 1 / w - 1;
            screen(3, 1) = 1 - 1 / h;
            screen(3, 2) = -1;
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(screen.m);
            glMatrixMode(GL_MODELVIEW);
            // The projection slot holds the whole mapping, so the model-view matrix must do
            // nothing.
            glLoadIdentity();
        } else {
            // The screen mapping overwrote both matrices, so the game's own must be loaded again
            // even if it has not changed them.
            projectionChanged_ = worldViewChanged_ = true;
        }
    }
    if (changedStates_.any()) {
        for (size_t i = 0; i < changedStates_.size(); ++i)
            if (changedStates_[i])
                ApplyRenderState(int(i));
        changedStates_.reset();
    }

    const auto &rs = state_.renderStates;
    // Screen-space vertices carry finished colours, so they are never lit, whatever the lighting
    // state says.
    bool lit = rs[RS_LIGHTING] && !layout.transformed;
    if (appliedLighting_ != (lit ? 1u : 0u)) {
        Toggle(GL_LIGHTING, lit);
        appliedLighting_ = lit ? 1 : 0;
    }
    // Vertex colours stand for the material where Direct3D takes them.
    int colourMaterial = 0;
    // 2 means the vertex colour replaces both ambient and diffuse, 1 diffuse only, 0 neither. It
    // needs a lit draw whose vertices have a diffuse colour.
    if (lit && layout.diffuse >= 0 && rs[RS_COLORVERTEX] && rs[RS_DIFFUSEMATERIALSOURCE] == MCS_COLOR1)
        colourMaterial = rs[RS_AMBIENTMATERIALSOURCE] == MCS_COLOR1 ? 2 : 1;
    if (colourMaterial != appliedColorMaterial_) {
        if (colourMaterial) {
            // The properties are chosen before the switch goes on, because enabling copies the
            // current colour into the chosen ones at once.
            glColorMaterial(GL_FRONT_AND_BACK, colourMaterial == 2 ? GL_AMBIENT_AND_DIFFUSE : GL_DIFFUSE);
            glEnable(GL_COLOR_MATERIAL);
        } else {
            glDisable(GL_COLOR_MATERIAL);
            materialChanged_ = true; // the vertex colours overwrote it
        }
        appliedColorMaterial_ = colourMaterial;
    }

    // A screen-space draw leaves these flags raised, so the matrices and lights are loaded at the
    // next draw that uses them.
    if (!layout.transformed) {
        if (projectionChanged_)
            LoadProjection();
        if (lightsChanged_)
            ApplyLightsAndPlanes();
        else if (worldViewChanged_)
            LoadModelView();
    }
    // This comes after the vertex colour switch, which can itself ask for the material to be sent
    // again.
    if (materialChanged_)
        ApplyMaterial();
    if (stagesChanged_)
        ApplyStages(layout);
}

// ---- buffers and draws ---------------------------------------------------------

unsigned GLDevice::DriverBuffer(const GpuBuffer &buffer, bool indices)
{
    if (buffer.driverHost != this) {
        // Another device's copy (or none): ours from now on.
        if (buffer.driverHost)
            buffer.driverHost->DropDriverCopy(buffer);
        buffer.driverHost = this;
        buffer.driverName = 0;
        buffer.driverVersion = 0;
    }
    GLenum target = indices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    if (!buffer.driverName) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        buffer.driverName = name;
    }
    // The binding is left in place on purpose: the pointer calls in BindBuffers and glDrawElements
    // refer to whatever buffer is bound.
    glBindBuffer(target, buffer.driverName);
    // The contents go to the driver only when the buffer's version has moved on since the last
    // upload, and then as a whole.
    if (buffer.driverVersion != buffer.Version()) {
        const uint8_t *data = buffer.Data();
        std::vector<uint8_t> swapped;
        auto *vertices = dynamic_cast<const VertexBuffer *>(&buffer);
        // The layout comes from the buffer's own format, not from the format set for the draw,
        // since the copy outlives this draw.
        VertexLayout l = vertices ? LayoutOf(vertices->Format()) : VertexLayout{};
        if (!bgraColours_ && vertices && (l.diffuse >= 0 || l.specular >= 0) && l.size) {
            // The driver wants colours as R, G, B, A bytes; Direct3D keeps
            // them as B, G, R, A.
            swapped.assign(data, data + buffer.Size());
            for (size_t v = 0; v + l.size <= swapped.size(); v += l.size)
                for (int at : {l.diffuse, l.specular})
                    if (at >= 0)
                        std::swap(swapped[v + size_t(at)], swapped[v + size_t(at) + 2]);
            data = swapped.data();
        }
        glBufferData(target, GLsizeiptr(buffer.Size()), data, GL_STATIC_DRAW);
        buffer.driverVersion = buffer.Version();
    }
    return buffer.driverName;
}

void GLDevice::DropDriverCopy(const GpuBuffer &buffer)
{
    if (buffer.driverHost != this)
        return;
    // Once the context is gone its buffer names are gone with it, so only the record is cleared.
    if (buffer.driverName && context_) {
        GLuint name = buffer.driverName;
        glDeleteBuffers(1, &name);
    }
    buffer.driverHost = nullptr;
    buffer.driverName = 0;
    buffer.driverVersion = 0;
}

void GLDevice::ForgetBuffer(GpuBuffer *buffer)
{
    // The GL copy is dropped first, while the buffer's record of it can still be read.
    DropDriverCopy(*buffer);
    Device3D::ForgetBuffer(buffer);
}

void GLDevice::ReleaseDriverBuffers()
{
    // Call this while the context is still there, as DropDriverCopy deletes GL names only then.
    for (const GpuBuffer *b : HostedBuffers())
        DropDriverCopy(*b);
}

bool GLDevice::BindBuffers(const VertexLayout &layout, unsigned baseVertex, bool indexed)
{
    const VertexBuffer *vb = state_.stream.buffer;
    unsigned stride = state_.streamStride;
    // The vertex buffer must be bound before the pointer calls below, since each of them remembers
    // the buffer bound at that moment.
    DriverBuffer(*vb, false);
    // OpenGL 2.1 has no base vertex for indexed draws, so all the array offsets are shifted
    // instead: base vertex 100 with a stride of 32 starts 3200 bytes in, and index 0 then means
    // vertex 100.
    size_t base = size_t(baseVertex) * stride;
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, GLsizei(stride), Offset(base));
    if (layout.normal >= 0) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, GLsizei(stride), Offset(base + size_t(layout.normal)));
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0, 0, 0); // Direct3D lights a vertex without a normal by its ambient part only
    }
    if (layout.diffuse >= 0) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(bgraColours_ ? GL_BGRA : 4, GL_UNSIGNED_BYTE, GLsizei(stride),
                       Offset(base + size_t(layout.diffuse)));
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        // Vertices without a colour count as opaque white. The current colour has to be set, as GL
        // would otherwise use whatever was there before.
        glColor4f(1, 1, 1, 1);
    }
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    for (int stage = 0; stage < kMaxStages; ++stage) {
        glClientActiveTexture(GLenum(GL_TEXTURE0 + stage));
        // The low 16 bits choose the coordinate set; the high bits are flags in Direct3D. Several
        // stages may read the same set.
        int set = int(state_.stageStates[size_t(stage)][TSS_TEXCOORDINDEX] & 0xFFFF);
        if (texturedStages_[size_t(stage)] && set < layout.textureSets) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // Each set is two floats, 8 bytes, so set 1 starts 8 bytes after the first.
            glTexCoordPointer(2, GL_FLOAT, GLsizei(stride),
                              Offset(base + size_t(layout.texcoords) + 8u * unsigned(set)));
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            // A unit without an array takes the current coordinate for every vertex, so it is
            // fixed at 0, 0 rather than left over from earlier drawing.
            glMultiTexCoord2f(GLenum(GL_TEXTURE0 + stage), 0, 0);
        }
    }
    glClientActiveTexture(GL_TEXTURE0);
    if (indexed)
        DriverBuffer(*state_.indices.buffer, true);
    return true;
}

Result GLDevice::Draw(int type, unsigned first, unsigned primitiveCount, bool indexed)
{
    if (!fbo_)
        return kInvalidCall;
    // Checked before any GL call, so a refused draw leaves GL as it was and the changes stay
    // pending. BindBuffers uses the bound buffers without testing them, so it must not be reached
    // with a draw that does not fit.
    if (indexed ? !IndexedDrawFits(type, first, primitiveCount) : !DrawFits(type, first, primitiveCount))
        return kInvalidCall;
    VertexLayout layout = LayoutOf(state_.vertexFormat);
    ApplyState(layout);
    // The base vertex applies to indexed draws only; a plain draw passes its start vertex to
    // glDrawArrays.
    BindBuffers(layout, indexed ? state_.baseVertex : 0, indexed);
    // Direct3D counts primitives, GL counts vertices: 10 triangles are 30 vertices in a list but
    // 12 in a strip.
    GLsizei count = GLsizei(PrimitiveVertices(type, primitiveCount));
    if (indexed) {
        bool wide = state_.indices.buffer->Wide();
        // The start index becomes a byte offset into the index buffer: index 6 is 12 bytes in with
        // 16-bit indices and 24 with 32-bit ones.
        glDrawElements(PrimitiveMode(type), count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                       Offset(size_t(first) * (wide ? 4 : 2)));
    } else {
        glDrawArrays(PrimitiveMode(type), GLint(first), count);
    }
    return kOk;
}

Result GLDevice::DrawPrimitive(int type, unsigned startVertex, unsigned primitiveCount)
{
    return Draw(type, startVertex, primitiveCount, false);
}

// The vertex range the game states is not used; the start index and the primitive count decide
// what is checked and drawn.
Result GLDevice::DrawIndexedPrimitive(int type, unsigned, unsigned, unsigned startIndex, unsigned primitiveCount)
{
    return Draw(type, startIndex, primitiveCount, true);
}

} // namespace platform
