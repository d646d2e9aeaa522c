/*
 * Puts a Direct3D-style device on top of an OpenGL 2.1 context. Open makes the context and loads
 * the frame-buffer functions; CreateDevice or Reset then builds an off-screen back buffer, and
 * scenes, clears and presents are refused until that has succeeded. Present scales the back buffer
 * into the window, centred, with black around it, while PresentRegions copies just the changed
 * rectangles where the window system can. A multisampled back buffer is first resolved into a
 * second, single-sampled one. The frame-buffer pointers, the two hooks and the pacing switch are
 * globals shared by all devices of the process.
 */
#include "platform/GLDevice.h"

#include "platform/GlShared.h"
#include "platform/RenderStates.h"
#include "platform/Trace.h"
#include "platform/Window.h"
#include "platform/WindowNative.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <numeric>
#include <string>

namespace platform {

namespace {

// Frame-buffer entry points, looked up in the current context (ARB names
// first, then the EXT ones of older drivers).
struct FboFunctions {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC RenderbufferStorageMultisample = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVPROC GetRenderbufferParameteriv = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;

    // Needs a current context, as the addresses are looked up in it. One missing function fails
    // the whole load and Open then gives the context up, so later code calls these pointers
    // without testing them.
    bool Load()
    {
        auto get = [](const char *arb, const char *ext) {
            void *p = SDL_GL_GetProcAddress(arb);
            return p ? p : SDL_GL_GetProcAddress(ext);
        };
// The field's name doubles as the GL name: VC_LOAD(GenFramebuffers) asks for "glGenFramebuffers",
// then for "glGenFramebuffersEXT", and casts the address to the field's own type.
#define VC_LOAD(name) name = reinterpret_cast<decltype(name)>(get("gl" #name, "gl" #name "EXT"))
        VC_LOAD(GenFramebuffers);
        VC_LOAD(DeleteFramebuffers);
        VC_LOAD(BindFramebuffer);
        VC_LOAD(GenRenderbuffers);
        VC_LOAD(DeleteRenderbuffers);
        VC_LOAD(BindRenderbuffer);
        VC_LOAD(RenderbufferStorage);
        VC_LOAD(RenderbufferStorageMultisample);
        VC_LOAD(GetRenderbufferParameteriv);
        VC_LOAD(FramebufferRenderbuffer);
        VC_LOAD(CheckFramebufferStatus);
        VC_LOAD(BlitFramebuffer);
#undef VC_LOAD
        return GenFramebuffers && DeleteFramebuffers && BindFramebuffer && GenRenderbuffers && DeleteRenderbuffers &&
               BindRenderbuffer && RenderbufferStorage && RenderbufferStorageMultisample &&
               GetRenderbufferParameteriv && FramebufferRenderbuffer && CheckFramebufferStatus && BlitFramebuffer;
    }
};

// Filled by Open, and filled again by each later Open; the methods below use it only behind a
// check of context_ or fbo_, or with names that were made through it.
FboFunctions g_fbo;

// GLX's copy of a part of the back buffer to the window (Mesa's
// GLX_MESA_copy_sub_buffer), reached without GLX's headers: the display and
// drawable stay opaque.
struct SubBufferCopy {
    using CurrentDisplay = void *(*)();
    using CurrentDrawable = unsigned long (*)();
    using CurrentContext = void *(*)();
    using QueryContext = int (*)(void *, void *, int, int *);
    using QueryExtensions = const char *(*)(void *, int);
    using Copy = void (*)(void *, unsigned long, int, int, int, int);
    static constexpr int kScreen = 0x800C; // GLX_SCREEN

    int state = 0; // 0 not looked for yet, 1 there, -1 not there
    CurrentDisplay currentDisplay = nullptr;
    CurrentDrawable currentDrawable = nullptr;
    Copy copy = nullptr;

    // The answer is worked out at the first call and kept for the life of the process, a refusal
    // included. That first call therefore has to come with the GL context current.
    bool Available()
    {
        if (state == 0)
            state = Look() ? 1 : -1;
        return state > 0;
    }
    // Says yes only when SDL runs on X11, all the functions are found, a GLX context is current
    // and the extension is listed for that context's screen. The three pointers kept in fields are
    // of use only after a yes.
    bool Look()
    {
        const char *driver = SDL_GetCurrentVideoDriver();
        // GLX belongs to X11, so other video drivers are turned away at once. Setting the
        // environment variable, to whatever value, turns partial copies off, and each frame is
        // then presented whole.
        if (!driver || std::string(driver) != "x11" || SDL_getenv("VORNAL_PRESENT_WHOLE"))
            return false;
        currentDisplay = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
        currentDrawable = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
        auto context = reinterpret_cast<CurrentContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
        auto query = reinterpret_cast<QueryContext>(SDL_GL_GetProcAddress("glXQueryContext"));
        auto extensions = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
        copy = reinterpret_cast<Copy>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
        if (!currentDisplay || !currentDrawable || !context || !query || !extensions || !copy)
            return false;
        void *display = currentDisplay();
        void *ctx = context();
        int screen = 0;
        // Zero is GLX's success code. The screen is asked for because GLX lists its extensions
        // screen by screen.
        if (!display || !ctx || query(display, ctx, kScreen, &screen) != 0)
            return false;
        // An address alone proves little, since GLX may hand one out for a function the driver
        // does not support; the extension list decides.
        const char *list = extensions(display, screen);
        if (!list)
            return false;
        // A whole word of the list.
        const char name[] = "GLX_MESA_copy_sub_buffer";
        // sizeof counts the closing null as well, so this gives the 24 characters of the name.
        const size_t length = sizeof name - 1;
        // A hit inside a longer name does not count: the match must start the list or follow a
        // space, and end at a space or at the end of the list. at[-1] is read only when the match
        // is not at the start, so nothing before the list is touched.
        for (const char *at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
            if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
                return true;
        return false;
    }
};

SubBufferCopy g_subBufferCopy;

// StartPacing reads this, so a change reaches a device already running only when its pacing is
// started again, as CreateDevice and Reset do.
std::atomic<bool> g_pacing{true};
// Guards both hooks, and stays locked while a hook runs. A hook must therefore not set a hook
// itself, as this mutex cannot be locked twice by one thread.
std::mutex g_hookMutex;
GLDevice::FaultHook g_faultHook;
GLDevice::CreateHook g_createHook;

// The GL storage of a colour format; 0 when it has none.
GLenum ColourStorage(int format)
{
    switch (format) {
    case FMT_A8R8G8B8:
    // The X formats share the storage of their A twins, so such a back buffer does have an alpha
    // channel, though its format promises none.
    case FMT_X8R8G8B8: return GL_RGBA8;
    case FMT_R8G8B8: return GL_RGB8;
    case FMT_R5G6B5: return GL_RGB565;
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5: return GL_RGB5_A1;
    case FMT_A4R4G4B4: return GL_RGBA4;
    // Callers take zero as a refusal: no target is built and the format is reported as not
    // available.
    default: return 0;
    }
}

// The GL storage of a depth-stencil format; 0 when it has none (OpenGL has
// no 1-bit or 4-bit stencil beside a depth buffer).
GLenum DepthStorage(int format)
{
    switch (format) {
    case FMT_D16:
    case FMT_D16_LOCKABLE: return GL_DEPTH_COMPONENT16;
    case FMT_D24X8: return GL_DEPTH_COMPONENT24;
    case FMT_D32: return GL_DEPTH_COMPONENT32;
    case FMT_D24S8: return GL_DEPTH24_STENCIL8;
    default: return 0;
    }
}

// Decides whether the depth buffer is also attached as the stencil buffer, and whether Clear
// accepts a stencil clear. D24S8 is the one format with stencil bits that DepthStorage knows.
bool HasStencil(int format) { return format == FMT_D24S8; }

// Searches for a part of the string, because drivers add details such as version and vector width
// after the name.
bool IsSoftwareRenderer(const std::string &renderer)
{
    for (const char *name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(name) != std::string::npos)
            return true;
    return false;
}

// glGetString returns null when there is no current context, and a std::string must not be built
// from null; the caller gets an empty string instead.
std::string GlString(GLenum name)
{
    const GLubyte *s = glGetString(name);
    return s ? reinterpret_cast<const char *>(s) : "";
}

// The capabilities of the current context.
void ReadCaps(DeviceCaps *caps, AdapterIdentifier *id, bool *software)
{
    // The renderer's name comes first because the software verdict is drawn from it, and the
    // transform and shader entries below depend on that verdict. Everything is read from whichever
    // context is current.
    id->description = GlString(GL_RENDERER);
    id->driver = GlString(GL_VENDOR) + " " + GlString(GL_VERSION);
    *software = IsSoftwareRenderer(id->description);
    GLint value = 0;
    *caps = DeviceCaps{};
    caps->deviceType = DEVTYPE_HAL;
    // A rasteriser on the processor transforms on the processor too: the game
    // then takes its software vertex path and its modest defaults.
    caps->devCaps = *software ? 0 : DEVCAPS_HWTRANSFORMANDLIGHT;
    caps->vertexShaderVersion = *software ? 0 : 0xFFFE0101;
    caps->pixelShaderVersion = *software ? 0 : 0xFFFF0101;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    caps->maxTextureWidth = caps->maxTextureHeight = static_cast<uint32_t>(value);
    // A failed glGetIntegerv leaves its output alone. Setting it to zero before each query keeps
    // an unsupported limit at 0 instead of repeating the one read before it.
    value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &value);
    caps->maxSimultaneousTextures = caps->maxTextureBlendStages = static_cast<uint32_t>(value);
    value = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &value);
    caps->maxActiveLights = static_cast<uint32_t>(value);
    value = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &value);
    caps->maxUserClipPlanes = static_cast<uint32_t>(value);
    // Keep, zero, replace, increment and decrement (saturating and wrapping),
    // invert, and a stencil for each side of a triangle (OpenGL 2).
    caps->stencilCaps = 0x1FF;
    caps->vertexProcessingCaps = 0x3B; // texgen, material source, directional and positional lights, local viewer
    caps->maxVertexBlendMatrices = 0;
    caps->maxStreams = 1;
    caps->maxVertexIndex = 0xFFFFFF;
    caps->maxPrimitiveCount = 0xFFFFFF;
    // Takes away an error flag that a refused query may have left, so it is not blamed on a later
    // call.
    glGetError();
}

} // namespace

// Learns what the adapter can do before a device exists, through a hidden 16 by 16 window and a
// short-lived context. The work is done once; threads that call meanwhile wait for it, and all get
// the same object. Its ok is set only when a context came up, and a failed probe is not tried
// again.
const AdapterProbe &ProbeAdapter()
{
    static AdapterProbe probe;
    static std::once_flag once;
    std::call_once(once, [] {
        bool started = false;
        // Video is started only if it was not running, and only then stopped again at the end, so
        // a window system already in use stays up.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            std::string error;
            if (!StartVideo(&error))
                return;
            started = true;
        }
        // SDL's GL attributes are global and shape the window as well as the context. They are put
        // back to defaults, and 2.1 asked for, before the window is made.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_Window *w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (w) {
            // Creating a context makes it current, so the caller's context and window are noted
            // here and made current again once the probe's context is gone.
            SDL_GLContext previous = SDL_GL_GetCurrentContext();
            SDL_Window *previousWindow = SDL_GL_GetCurrentWindow();
            SDL_GLContext c = SDL_GL_CreateContext(w);
            if (c) {
                ReadCaps(&probe.caps, &probe.identifier, &probe.softwareRenderer);
                probe.ok = true;
                SDL_GL_DeleteContext(c);
            }
            if (previous)
                SDL_GL_MakeCurrent(previousWindow, previous);
            SDL_DestroyWindow(w);
        }
        if (started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    });
    return probe;
}

GLDevice::GLDevice() = default;

GLDevice::~GLDevice() { Close(); }

// Installs the function that TestCooperativeLevel asks for the device's condition; an empty one
// takes it away. It gets a count of frames, or ~0u after a successful Reset.
void GLDevice::SetFaultHook(FaultHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_faultHook = std::move(hook);
}

void GLDevice::SetPacing(bool on) { g_pacing = on; }

bool GLDevice::PacingEnabled() { return g_pacing; }

// Chooses who holds presentation back: nobody, the driver's wait for the refresh, or the pacer's
// own sleep. The swap interval belongs to the current context, so the device's context must be
// current. Without an SDL window nothing is changed.
void GLDevice::StartPacing(const PresentParameters &params)
{
    SDL_Window *w = window_ ? SdlWindowOf(*window_) : nullptr;
    if (!w)
        return;
    if (!g_pacing || params.fullScreenPresentationInterval == PRESENT_INTERVAL_IMMEDIATE) {
        SDL_GL_SetSwapInterval(0);
        pacer_.Start(FramePacer::Mode::Off, 0);
        return;
    }
    SDL_DisplayMode mode{};
    // The window's own mode is asked first, then the desktop of the first display if that gives no
    // rate. Some systems report 0 for both; the trace below then prints 60.
    int refresh = SDL_GetWindowDisplayMode(w, &mode) == 0 ? mode.refresh_rate : 0;
    if (refresh <= 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0)
        refresh = mode.refresh_rate;
    // The driver's wait where it has one (the pacer checks that it really
    // waits); our own otherwise.
    bool driver = SDL_GL_SetSwapInterval(1) == 0;
    pacer_.Start(driver ? FramePacer::Mode::Driver : FramePacer::Mode::Sleep, refresh);
    Trace("GLDevice: presentation paced by %s at %d Hz\n", driver ? "the driver" : "sleeping",
          refresh > 0 ? refresh : 60);
}

// Installs a function that CreateDevice, and so Reset, calls before it touches anything. A failing
// result from it is handed straight to the caller, and the device keeps its old back buffer.
void GLDevice::SetCreateHook(CreateHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_createHook = std::move(hook);
}

namespace {

// A software renderer (llvmpipe) allocates the vertices of every draw
// afresh, a megabyte or more for a board of pieces, and frees them after
// it. The C library gave freed memory at the top of the heap back to the
// system whenever more than a little lay there, so the next draw faulted
// in fresh zeroed pages: at some scene states (the 3D board without stencil
// shadows) a frame cost two or three times its drawing. The process keeps
// freed memory instead, up to this much.
constexpr int kHeapKeptBytes = 256 << 20;

void KeepFreedHeap()
{
    static std::once_flag once;
    // The setting holds for the whole process, so once is enough however many devices are opened.
    // 256 << 20 is 268,435,456 bytes.
    std::call_once(once, [] { mallopt(M_TRIM_THRESHOLD, kHeapKeptBytes); });
}

} // namespace

// Makes the context but no back buffer; that is CreateDevice's work. A device already open answers
// kOk at once, even for another window. After a failure window_ and context_ are still unset, so
// Open can be tried again, and openError_ says why no usable context was found.
Result GLDevice::Open(Window &window)
{
    if (context_)
        return kOk;
    if (!SdlWindowOf(window))
        return kInvalidCall;
    KeepFreedHeap();
    // A busy X server can refuse a context for a moment (seen with many
    // programs starting at once): a few tries, a short pause apart.
    SDL_GLContext c = nullptr;
    // The first try comes at once and the pause only before later ones, so no time is lost after
    // the last failure. openError_ keeps the message of the latest try.
    for (int attempt = 0; attempt < kContextAttempts && !c; ++attempt) {
        if (attempt)
            SDL_Delay(kContextRetryMs);
        c = SDL_GL_CreateContext(SdlWindowOf(window));
        if (!c) {
            openError_ = std::string("no OpenGL 2.1 context: ") + SDL_GetError();
            Trace("GLDevice: %s (try %d)\n", openError_.c_str(), attempt + 1);
        }
    }
    if (!c)
        return kNotAvailable;
    SDL_GL_MakeCurrent(SdlWindowOf(window), c);
    // A context of an older version comes without complaint where the
    // driver offers nothing newer.
    const std::string version = GlString(GL_VERSION);
    int major = 0, minor = 0;
    // "2.1 Mesa" gives 21 and passes, "1.4" gives 14 and is refused. A string that does not start
    // with a number, such as "OpenGL ES 2.0", reads no fields and is refused too.
    if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) != 2 || major * 10 + minor < 21) {
        openError_ = "no OpenGL 2.1: the driver offers OpenGL " + (version.empty() ? "of no version" : version);
        Trace("GLDevice: %s\n", openError_.c_str());
        SDL_GL_MakeCurrent(SdlWindowOf(window), nullptr);
        SDL_GL_DeleteContext(c);
        return kNotAvailable;
    }
    if (!g_fbo.Load()) {
        openError_ = "the driver has no frame buffer objects";
        Trace("GLDevice: %s\n", openError_.c_str());
        SDL_GL_DeleteContext(c);
        return kNotAvailable;
    }
    // Set only after every check has passed, because the other methods take a non-null context_ to
    // mean that the device is open and g_fbo is loaded.
    window_ = &window;
    context_ = c;
    // SDL calls the watch as each event is queued, whoever takes it later.
    SDL_AddEventWatch(&GLDevice::WatchWindow, this);
    // Lets Close remove the watch once, and skip it for a device that never opened.
    watching_ = true;
    return kOk;
}

// SDL may call this on whatever thread queues the event, so it only sets damaged_ and makes no GL
// calls. Events of other windows are passed over. SDL ignores what a watch returns.
int GLDevice::WatchWindow(void *device, SDL_Event *e)
{
    auto *self = static_cast<GLDevice *>(device);
    if (e->type != SDL_WINDOWEVENT || !self->window_)
        return 1;
    SDL_Window *w = SdlWindowOf(*self->window_);
    if (!w || e->window.windowID != SDL_GetWindowID(w))
        return 1;
    switch (e->window.event) {
    // After these events the window may have lost its picture or changed its size, so what was
    // presented before can no longer be counted on. Moves and changes of focus do not count.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: self->damaged_ = true; break;
    default: break;
    }
    return 1;
}

// Needs no context: it reports the desktop mode of the first display.
Result GLDevice::GetAdapterDisplayMode(DisplayMode *mode) const
{
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) != 0)
        return kNotAvailable;
    mode->width = static_cast<unsigned>(m.w);
    mode->height = static_cast<unsigned>(m.h);
    mode->refreshRate = static_cast<unsigned>(m.refresh_rate);
    // Only two formats are reported: a desktop of 16 bits or fewer counts as R5G6B5, and a deeper
    // one, 24 bits included, as X8R8G8B8.
    mode->format = SDL_BITSPERPIXEL(m.format) <= 16 ? FMT_R5G6B5 : FMT_X8R8G8B8;
    return kOk;
}

Result GLDevice::GetAdapterIdentifier(AdapterIdentifier *id) const
{
    if (!context_)
        return kInvalidCall;
    // ReadCaps fills caps, identifier and software verdict together; here only the identifier is
    // wanted and the rest is dropped.
    DeviceCaps caps;
    bool software;
    ReadCaps(&caps, id, &software);
    return kOk;
}

Result GLDevice::GetDeviceCaps(DeviceCaps *caps) const
{
    if (!context_)
        return kInvalidCall;
    AdapterIdentifier id;
    bool software;
    ReadCaps(caps, &id, &software);
    return kOk;
}

// Finds out whether the driver takes a pair of formats by building a 16 by 16 frame buffer from
// them and asking if it is complete. FMT_UNKNOWN as depth format means colour only. A format
// without GL storage is refused before any GL call, and *samplesObtained is then not written.
bool GLDevice::MakeTestTarget(int colourFormat, int depthFormat, int samples, int *samplesObtained)
{
    GLenum colour = ColourStorage(colourFormat);
    GLenum depth = depthFormat == FMT_UNKNOWN ? 0 : DepthStorage(depthFormat);
    if (!colour || (depthFormat != FMT_UNKNOWN && !depth))
        return false;
    // GL may hold several error flags, so they are drained until none is left; an old one would
    // otherwise make the test below fail.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint fbo = 0, rb[2] = {0, 0};
    g_fbo.GenFramebuffers(1, &fbo);
    g_fbo.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    g_fbo.GenRenderbuffers(2, rb);
    g_fbo.BindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    g_fbo.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colour, 16, 16);
    GLint got = 0;
    // The driver may round the number of samples up, for instance from 3 to 4, so the real count
    // is read back.
    g_fbo.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    g_fbo.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    if (depth) {
        g_fbo.BindRenderbuffer(GL_RENDERBUFFER, rb[1]);
        g_fbo.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depth, 16, 16);
        g_fbo.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
        if (HasStencil(depthFormat))
            g_fbo.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    }
    bool complete = g_fbo.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    bool errors = glGetError() != GL_NO_ERROR;
    // The device's own target is bound again before the test one is deleted, so a format check
    // does not redirect later drawing.
    g_fbo.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    g_fbo.DeleteFramebuffers(1, &fbo);
    g_fbo.DeleteRenderbuffers(2, rb);
    while (glGetError() != GL_NO_ERROR) {
    }
    if (samplesObtained)
        *samplesObtained = got;
    return complete && !errors;
}

// The usage is looked at before the resource type. Depth use tests checkFormat beside a colour
// buffer of adapterFormat, and render target use tests checkFormat alone. DXT textures depend on
// the driver's extension list, and the rest only on having an entry in ColourStorage, so a depth
// format asked for without its usage is refused.
Result GLDevice::CheckDeviceFormat(int adapterFormat, uint32_t usage, int resourceType, int checkFormat)
{
    if (!context_)
        return kInvalidCall;
    if (usage & USAGE_DEPTHSTENCIL)
        return MakeTestTarget(adapterFormat, checkFormat, 0, nullptr) ? kOk : kNotAvailable;
    if (usage & USAGE_RENDERTARGET)
        return MakeTestTarget(checkFormat, FMT_UNKNOWN, 0, nullptr) ? kOk : kNotAvailable;
    if (resourceType == RTYPE_TEXTURE && (checkFormat == FMT_DXT1 || checkFormat == FMT_DXT5)) {
        std::string ext = GlString(GL_EXTENSIONS);
        return ext.find("GL_EXT_texture_compression_s3tc") != std::string::npos ? kOk : kNotAvailable;
    }
    return ColourStorage(checkFormat) ? kOk : kNotAvailable;
}

Result GLDevice::CheckDepthStencilMatch(int, int renderTargetFormat, int depthStencilFormat)
{
    if (!context_)
        return kInvalidCall;
    return MakeTestTarget(renderTargetFormat, depthStencilFormat, 0, nullptr) ? kOk : kNotAvailable;
}

// Levels 0 and 1 mean no multisampling and are accepted without a test; a negative level is a bad
// argument. From 2 up, the level must be within the driver's limit and a test target must really
// get that many samples. The bool is ignored.
Result GLDevice::CheckDeviceMultiSampleType(int surfaceFormat, bool, int level)
{
    if (!context_)
        return kInvalidCall;
    if (level < 2)
        return level >= 0 ? kOk : kInvalidArg;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (level > maxSamples)
        return kNotAvailable;
    int got = 0;
    if (!MakeTestTarget(surfaceFormat, FMT_UNKNOWN, level, &got) || got < level)
        return kNotAvailable;
    return kOk;
}

// Builds the frame buffer objects of a back buffer; on failure nothing of
// them is left and the reason is in *result.
bool GLDevice::BuildTargets(const PresentParameters &params, Targets *t, Result *result)
{
    *t = Targets{};
    GLenum colour = ColourStorage(params.backBufferFormat);
    // Zero means either that no depth buffer is wanted or that its format has no storage; the
    // check below tells the two apart by enableAutoDepthStencil.
    GLenum depth = params.enableAutoDepthStencil ? DepthStorage(params.autoDepthStencilFormat) : 0;
    if (!colour || params.backBufferWidth == 0 || params.backBufferHeight == 0 ||
        (params.enableAutoDepthStencil && !depth)) {
        *result = kInvalidCall;
        return false;
    }
    // Types 0 and 1 both become 0 samples, which makes ordinary storage and no resolve buffer.
    int samples = params.multiSampleType >= 2 ? params.multiSampleType : 0;
    int w = static_cast<int>(params.backBufferWidth), h = static_cast<int>(params.backBufferHeight);

    while (glGetError() != GL_NO_ERROR) {
    }
    g_fbo.GenFramebuffers(1, &t->fbo);
    g_fbo.BindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    g_fbo.GenRenderbuffers(1, &t->colourRb);
    g_fbo.BindRenderbuffer(GL_RENDERBUFFER, t->colourRb);
    g_fbo.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colour, w, h);
    GLint got = 0;
    g_fbo.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    g_fbo.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->colourRb);
    if (depth) {
        g_fbo.GenRenderbuffers(1, &t->depthRb);
        g_fbo.BindRenderbuffer(GL_RENDERBUFFER, t->depthRb);
        g_fbo.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depth, w, h);
        g_fbo.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depthRb);
        if (HasStencil(params.autoDepthStencilFormat))
            g_fbo.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depthRb);
    }
    bool complete = g_fbo.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // GL cannot scale while it copies out of a multisampled buffer. This second buffer, of the
    // same size and with one sample, takes the resolved picture, and the window copy is made from
    // it.
    if (complete && samples > 0) {
        g_fbo.GenFramebuffers(1, &t->resolveFbo);
        g_fbo.BindFramebuffer(GL_FRAMEBUFFER, t->resolveFbo);
        g_fbo.GenRenderbuffers(1, &t->resolveRb);
        g_fbo.BindRenderbuffer(GL_RENDERBUFFER, t->resolveRb);
        g_fbo.RenderbufferStorage(GL_RENDERBUFFER, colour, w, h);
        g_fbo.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->resolveRb);
        complete = g_fbo.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    GLenum error = glGetError();
    // Bound again on success as well as on failure; after a failure the device goes on drawing
    // into the back buffer it had.
    g_fbo.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // More samples than asked for are accepted, fewer are a failure. Whatever was made up to that
    // point is freed.
    if (!complete || error != GL_NO_ERROR || (samples > 0 && got < samples)) {
        FreeTargets(*t);
        *result = error == GL_OUT_OF_MEMORY ? kOutOfVideoMemory : kNotAvailable;
        return false;
    }
    t->samples = got;
    *result = kOk;
    return true;
}

// Names that are zero are skipped and freed ones are set to zero, so this also clears up after a
// build that stopped halfway, and a second call does nothing. Needs the context current.
void GLDevice::FreeTargets(Targets &t)
{
    for (GLuint *f : {&t.fbo, &t.resolveFbo}) {
        if (*f)
            g_fbo.DeleteFramebuffers(1, f);
        *f = 0;
    }
    for (GLuint *r : {&t.colourRb, &t.depthRb, &t.resolveRb}) {
        if (*r)
            g_fbo.DeleteRenderbuffers(1, r);
        *r = 0;
    }
    t.samples = 0;
}

// Runs the create hook, builds the new targets, frees the old ones and takes the new ones over.
// Old and new exist side by side for a while, so video memory must hold both. The first argument
// is ignored.
Result GLDevice::CreateDevice(uint32_t, const PresentParameters &params)
{
    if (!context_)
        return kInvalidCall;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        if (g_createHook) {
            Result r = g_createHook(params);
            if (Failed(r))
                return r;
        }
    }
    // The new back buffer is made complete before the old one goes, so a
    // failure leaves the device as it was.
    Targets made;
    Result r;
    if (!BuildTargets(params, &made, &r))
        return r;
    // Has to come before the new names are stored: it deletes whatever the members hold, and would
    // otherwise delete the new targets.
    ReleaseDevice();
    fbo_ = made.fbo;
    colourRb_ = made.colourRb;
    depthRb_ = made.depthRb;
    resolveFbo_ = made.resolveFbo;
    resolveRb_ = made.resolveRb;
    samples_ = made.samples;
    params_ = params;
    StartPacing(params);
    g_fbo.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, static_cast<GLsizei>(params.backBufferWidth), static_cast<GLsizei>(params.backBufferHeight));
    // A made (or reset) device starts from Direct3D's defaults.
    ResetState(params.enableAutoDepthStencil);
    return kOk;
}

// Frees the back buffer but keeps the context, so CreateDevice can follow. With fbo_ at zero,
// BeginScene, Clear, Present and PresentRegions refuse to work until then.
void GLDevice::ReleaseDevice()
{
    if (!context_)
        return;
    g_fbo.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // The values must stay in the order of Targets' fields. The GL names are plain numbers, so a
    // mix-up would compile and delete the wrong kind of object.
    Targets old{fbo_, colourRb_, depthRb_, resolveFbo_, resolveRb_, samples_};
    FreeTargets(old);
    fbo_ = colourRb_ = depthRb_ = resolveFbo_ = resolveRb_ = 0;
    samples_ = 0;
    inScene_ = false;
}

// The event watch goes first, so that SDL no longer calls into a device being taken down. Driver
// buffers and targets follow while the context still exists, since deleting them needs it. The
// window belongs to the caller and is only forgotten.
void GLDevice::Close()
{
    if (watching_) {
        SDL_DelEventWatch(&GLDevice::WatchWindow, this);
        watching_ = false;
    }
    ReleaseDriverBuffers();
    ReleaseDevice();
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    window_ = nullptr;
}

// An OpenGL device is not lost the way a Direct3D one can be, so the answer is kOk unless a fault
// hook is set. The hook sees the presented and the kept frames added up.
Result GLDevice::TestCooperativeLevel()
{
    if (!fbo_)
        return kInvalidCall;
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_faultHook ? g_faultHook(framesPresented_ + framesKept_) : kOk;
}

Result GLDevice::Reset(const PresentParameters &params)
{
    PresentParameters copy = params;
    Result r = CreateDevice(0, copy);
    if (Succeeded(r)) {
        damaged_ = true; // the new back buffer holds no picture yet
        std::lock_guard<std::mutex> lock(g_hookMutex);
        // ~0u tells the hook that a reset has succeeded; its answer is ignored here.
        if (g_faultHook)
            g_faultHook(~0u);
    }
    return r;
}

// Scenes do not nest: a second call without EndScene is refused. Target and viewport are set each
// time, so a scene does not depend on what was bound before it.
Result GLDevice::BeginScene()
{
    if (!fbo_ || inScene_)
        return kInvalidCall;
    inScene_ = true;
    g_fbo.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, static_cast<GLsizei>(params_.backBufferWidth), static_cast<GLsizei>(params_.backBufferHeight));
    return kOk;
}

// Makes no GL calls; it only allows the next BeginScene. Showing the picture is left to Present.
Result GLDevice::EndScene()
{
    if (!inScene_)
        return kInvalidCall;
    inScene_ = false;
    return kOk;
}

Result GLDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    if (!fbo_)
        return kInvalidCall;
    GLbitfield mask = 0;
    if (flags & CLEAR_TARGET) {
        // The colour is packed as alpha, red, green, blue from the top byte down: 0xFF804020 gives
        // red 128/255, green 64/255, blue 32/255 and alpha 1.
        glClearColor(((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f,
                     ((argb >> 24) & 0xff) / 255.0f);
        // glClear obeys the write masks, so the colour mask is opened here, and the depth and
        // stencil masks in their own branches.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & CLEAR_ZBUFFER) {
        // A flag for a buffer the device lacks refuses the whole call before glClear, so the
        // colour is not cleared either.
        if (!depthRb_)
            return kInvalidCall;
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & CLEAR_STENCIL) {
        if (!HasStencil(params_.autoDepthStencilFormat))
            return kInvalidCall;
        glClearStencil(static_cast<GLint>(stencil));
        glStencilMask(~0u);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // A clear ignores the scissor and write masks, as the device's does,
    // but not the frame's clip; whoever draws next sets their state up again.
    ApplyClip();
    glClear(mask);
    TakeGlState(GlStateUser::Nobody);
    return kOk;
}

// Limits drawing to a rectangle of the back buffer; null lifts the limit. The rectangle is copied,
// so the pointer need not outlive the call.
void GLDevice::SetClip(const ScreenRect *clip)
{
    hasClip_ = clip != nullptr;
    if (clip)
        clip_ = *clip;
    ApplyClip();
}

void GLDevice::ApplyClip()
{
    if (!hasClip_) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const int h = static_cast<int>(params_.backBufferHeight);
    glEnable(GL_SCISSOR_TEST);
    // Screen rectangles count rows from the top and GL from the bottom: with a height of 768, top
    // 100 and bottom 300 become y 468 and height 200. GL rejects a negative size and would keep
    // the old scissor, so an inverted rectangle becomes an empty one, which lets nothing through.
    glScissor(clip_.left, h - clip_.bottom, std::max(0, clip_.right - clip_.left),
              std::max(0, clip_.bottom - clip_.top));
}

// Shows only the given parts of the back buffer and leaves the rest of the window as it is,
// without a swap and without the pacer. The early returns of false come before anything has been
// copied, so the caller can still present the whole frame.
bool GLDevice::PresentRegions(const std::vector<ScreenRect> &rects)
{
    if (!fbo_ || !window_ || rects.empty() || !g_subBufferCopy.Available())
        return false;
    const int bw = static_cast<int>(params_.backBufferWidth), bh = static_cast<int>(params_.backBufferHeight);
    int ww = 0, wh = 0;
    window_->GetDrawableSize(&ww, &wh);
    if (ww <= 0 || wh <= 0 || bw <= 0 || bh <= 0)
        return false;
    // The same placing as Present's. A part is copied with exactly the
    // whole copy's mapping of back buffer to window pixels: its edges fall
    // on back buffer pixels that map to whole window pixels.
    const double scale = std::min(double(ww) / bw, double(wh) / bh);
    // For a 1024 by 768 back buffer in a 1920 by 1080 window the scale is 1.40625, which gives
    // 1440 by 1080 at dx 240, dy 0. The gcds are 32 and 24, so in both directions 32 back buffer
    // pixels cover exactly 45 window pixels.
    const int dw = static_cast<int>(bw * scale + 0.5), dh = static_cast<int>(bh * scale + 0.5);
    const int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
    const int gx = std::gcd(dw, bw), gy = std::gcd(dh, bh);
    const int qx = bw / gx, px = dw / gx, qy = bh / gy, py = dh / gy;
    // Sizes with few common factors give huge steps: 1000 pixels shown as 1001 have a step of
    // 1000, and a tiny change would grow to the full width. Presenting the whole frame is then
    // simpler.
    if (qx > 64 || qy > 64)
        return false;
    const bool same = dw == bw && dh == bh;
    const int margin = same ? 0 : 2; // what a filtered pixel reads around it
    // Rounding to multiples of the step: with 32, down(50) is 32 and up(50) is 64. The back
    // buffer's size is itself a multiple of the step, so rounding up a clamped edge does not pass
    // it.
    auto down = [](int v, int q) { return v / q * q; };
    auto up = [](int v, int q) { return (v + q - 1) / q * q; };
    // Exact only for multiples of the step, since the division drops the remainder; the callers
    // below pass rounded edges. In the example above, toX(64) is 240 + 2 * 45 = 330.
    auto toX = [&](int v) { return dx + v / qx * px; };
    auto toY = [&](int v) { return dy + v / qy * py; };
    GLuint source = fbo_;
    void *display = g_subBufferCopy.currentDisplay();
    unsigned long drawable = g_subBufferCopy.currentDrawable();
    if (!display || !drawable)
        return false;
    for (const ScreenRect &rect : rects) {
        // Back buffer rows counted from the bottom, as GL does.
        const int x0 = std::clamp(rect.left, 0, bw), x1 = std::clamp(rect.right, 0, bw);
        const int y0 = std::clamp(bh - rect.bottom, 0, bh), y1 = std::clamp(bh - rect.top, 0, bh);
        if (x1 <= x0 || y1 <= y0)
            continue;
        // The i edges bound the part that is shown, the o edges a wider part that the filter may
        // read. With a step of 32 and a margin of 2, x from 33 to 100 shows 32 to 128 but reads 0
        // to 128.
        const int ix0 = down(x0, qx), ix1 = up(x1, qx), iy0 = down(y0, qy), iy1 = up(y1, qy);
        const int ox0 = std::max(0, down(x0 - margin, qx)), ox1 = std::min(bw, up(x1 + margin, qx));
        const int oy0 = std::max(0, down(y0 - margin, qy)), oy1 = std::min(bh, up(y1 + margin, qy));
        if (resolveFbo_) {
            g_fbo.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
            g_fbo.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
            // The scissor also cuts blits, so it must be off here. The wider part is resolved, so
            // that the pixels the filter reads at the edges are current too.
            glDisable(GL_SCISSOR_TEST);
            g_fbo.BlitFramebuffer(ox0, oy0, ox1, oy1, ox0, oy0, ox1, oy1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolveFbo_;
        }
        g_fbo.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
        g_fbo.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, ww, wh);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_SCISSOR_TEST);
        // Confines writing to the inner part while the blit below covers the wider one. Both use
        // the mapping of the whole picture, so no seam shows at the edges.
        glScissor(toX(ix0), toY(iy0), toX(ix1) - toX(ix0), toY(iy1) - toY(iy0));
        g_fbo.BlitFramebuffer(ox0, oy0, ox1, oy1, toX(ox0), toY(oy0), toX(ox1), toY(oy1), GL_COLOR_BUFFER_BIT,
                              same ? GL_NEAREST : GL_LINEAR);
        glDisable(GL_SCISSOR_TEST);
        // Copies this part of the window's back buffer to the screen. Like GL, it counts rows from
        // the bottom, so toY's values fit unchanged.
        g_subBufferCopy.copy(display, drawable, toX(ix0), toY(iy0), toX(ix1) - toX(ix0), toY(iy1) - toY(iy0));
    }
    TakeGlState(GlStateUser::Nobody);
    g_fbo.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, bw, bh);
    // The call counts as one frame however many rectangles it had, even if all were clipped away.
    ++framesPresented_;
    GLenum error = glGetError();
    return error != GL_OUT_OF_MEMORY;
}

// Resolves if needed, paints the window's back buffer black, blits the picture into its middle,
// waits as the pacer says and swaps. Afterwards the off-screen back buffer is bound again for the
// next frame.
Result GLDevice::Present()
{
    if (!fbo_ || !window_)
        return kInvalidCall;
    int bw = static_cast<int>(params_.backBufferWidth), bh = static_cast<int>(params_.backBufferHeight);
    GLuint source = fbo_;
    if (resolveFbo_) {
        g_fbo.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        g_fbo.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        g_fbo.BlitFramebuffer(0, 0, bw, bh, 0, 0, bw, bh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveFbo_;
    }
    int ww = 0, wh = 0;
    window_->GetDrawableSize(&ww, &wh);
    g_fbo.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
    g_fbo.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, ww, wh);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The contents of the window's back buffer are undefined after a swap, so all of it is
    // cleared; what the picture does not cover becomes the black bars.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // A window without any area gets no blit, but the swap and the frame count still happen.
    if (ww > 0 && wh > 0) {
        // The smaller ratio keeps the picture's shape: 800 by 600 in 1920 by 1080 scales by 1.8 to
        // 1440 by 1080, with 240 black columns on each side. PresentRegions repeats this
        // arithmetic and must be changed with it, or its parts would land beside the picture.
        double scale = std::min(double(ww) / bw, double(wh) / bh);
        int dw = static_cast<int>(bw * scale + 0.5), dh = static_cast<int>(bh * scale + 0.5);
        int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
        g_fbo.BlitFramebuffer(0, 0, bw, bh, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT,
                              dw == bw && dh == bh ? GL_NEAREST : GL_LINEAR);
    }
    // The pacer's two calls enclose the swap, which lets it judge whether the driver really
    // waited.
    pacer_.BeforePresent();
    TakeGlState(GlStateUser::Nobody);
    SDL_GL_SwapWindow(SdlWindowOf(*window_));
    // True means the pacer has given up on the driver's wait and sleeps itself; the swap interval
    // is turned off so the two waits cannot add up.
    if (pacer_.AfterPresent()) {
        SDL_GL_SetSwapInterval(0);
        Trace("GLDevice: the driver does not wait for the refresh; pacing by sleeping\n");
    }
    g_fbo.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, bw, bh);
    ++framesPresented_;
    GLenum error = glGetError();
    return error == GL_OUT_OF_MEMORY ? kOutOfVideoMemory : kOk;
}

unsigned GLDevice::AvailableTextureMemory() const
{
    // OpenGL has no portable query; NVIDIA and AMD drivers offer one each.
    GLint kb[4] = {0, 0, 0, 0};
    std::string ext = GlString(GL_EXTENSIONS);
    if (ext.find("GL_NVX_gpu_memory_info") != std::string::npos)
        glGetIntegerv(0x9049 /* GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX */, kb);
    else if (ext.find("GL_ATI_meminfo") != std::string::npos)
        glGetIntegerv(0x87FC /* TEXTURE_FREE_MEMORY_ATI */, kb);
    glGetError();
    // The drivers answer in kilobytes. The product is taken in 64 bits and capped, because 8 GB
    // would be 8,589,934,592 bytes and the result holds at most 4,294,967,295.
    if (kb[0] > 0)
        return static_cast<unsigned>(std::min<long long>(static_cast<long long>(kb[0]) * 1024, 0xFFFFFFFFll));
    return 256u * 1024 * 1024; // unknown: report a plain 256 MB
}

// Delivers four bytes per pixel, red first, with the top row first. Without a back buffer it
// returns false and leaves the outputs alone; otherwise width and height must point somewhere.
bool GLDevice::ReadBackBuffer(std::vector<uint8_t> &rgba, int *width, int *height)
{
    if (!fbo_)
        return false;
    int w = static_cast<int>(params_.backBufferWidth), h = static_cast<int>(params_.backBufferHeight);
    // glReadPixels cannot read a multisampled buffer, so the single-sampled one is read where
    // there is one.
    g_fbo.BindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_ ? resolveFbo_ : fbo_);
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    g_fbo.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // OpenGL's rows run bottom-up; the game's top-down.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    // Swaps rows from the outside in. With 5 rows, 0 and 4 change places, then 1 and 3, and the
    // middle one stays.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t *a = rgba.data() + static_cast<size_t>(y) * w * 4;
        uint8_t *b = rgba.data() + static_cast<size_t>(h - 1 - y) * w * 4;
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
    *width = w;
    *height = h;
    return glGetError() == GL_NO_ERROR;
}

} // namespace platform
