#pragma once

// The 3D device on OpenGL.
//
// The game was written against a Direct3D 8 device: it asks the adapter for
// its display mode, checks depth-stencil formats and multisample levels,
// creates a device with presentation parameters, tests the cooperative level
// before every frame, resets a lost device, and clears, begins, ends and
// presents its frames. GLDevice gives it those services with the same
// meanings on an OpenGL 2.1 context:
//
//  - Open makes the context on the game's window (the "Direct3D object");
//    the format and multisample checks then build small frame buffer objects
//    and report whether the driver completes them;
//  - CreateDevice makes the back buffer: a frame buffer object of the asked
//    size, format, depth-stencil format and sample count. Present resolves it
//    and scales it into the window, keeping its shape, at the display's pace
//    (the presentation interval: one frame per refresh unless it is
//    immediate; see FramePacer), windowed as in full screen;
//  - formats, flags and result codes keep their Direct3D values, so the
//    game's log reads the same;
//  - it is the 3D device (platform/Device3D.h): render states,
//    texture-stage states, transforms, lights, the material and clip planes
//    are kept by their Direct3D numbers and meanings and given to the
//    fixed-function pipeline before each draw, only those that changed;
//    matrices are the game's left-handed row-vector matrices, loaded as they
//    are (the projection is corrected from Direct3D's depth range to
//    OpenGL's); the winding that culling sees is the one Direct3D sees on
//    the screen; vertex and index buffers go to the driver as buffer
//    objects when a draw first needs their new contents.
//
// Faults that real hardware produces rarely (a lost device, a device that
// needs a reset, exhausted memory) can be injected for tests.

#include "platform/Device3D.h"
#include "platform/FramePacer.h"
#include "platform/FrameRecord.h"
#include "platform/ResultCodes.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

union SDL_Event;

namespace platform {

class Window;

// Surface formats, with their Direct3D numbers.
enum Format : int {
    FMT_UNKNOWN = 0,
    FMT_R8G8B8 = 20,
    FMT_A8R8G8B8 = 21,
    FMT_X8R8G8B8 = 22,
    FMT_R5G6B5 = 23,
    FMT_X1R5G5B5 = 24,
    FMT_A1R5G5B5 = 25,
    FMT_A4R4G4B4 = 26,
    FMT_D16_LOCKABLE = 70,
    FMT_D32 = 71,
    FMT_D15S1 = 73,
    FMT_D24S8 = 75,
    FMT_D24X8 = 77,
    FMT_D24X4S4 = 79,
    FMT_D16 = 80,
    FMT_DXT1 = 0x31545844, // 'DXT1'
    FMT_DXT5 = 0x35545844, // 'DXT5'
};

// Usage and resource kinds for CheckDeviceFormat.
inline constexpr uint32_t USAGE_RENDERTARGET = 0x1;
inline constexpr uint32_t USAGE_DEPTHSTENCIL = 0x2;
enum ResourceType : int { RTYPE_SURFACE = 1, RTYPE_TEXTURE = 3 };

// Device capability bits the game reads.
inline constexpr uint32_t DEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
inline constexpr uint32_t DEVCAPS_PUREDEVICE = 0x00100000;
inline constexpr int DEVTYPE_HAL = 1;

// Behaviour flags for CreateDevice.
inline constexpr uint32_t CREATE_PUREDEVICE = 0x10;
inline constexpr uint32_t CREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr uint32_t CREATE_HARDWARE_VERTEXPROCESSING = 0x40;

inline constexpr int SWAPEFFECT_DISCARD = 1;

// Presentation intervals: the default waits for the display's refresh,
// immediate does not.
inline constexpr unsigned PRESENT_INTERVAL_DEFAULT = 0;
inline constexpr unsigned PRESENT_INTERVAL_ONE = 1;
inline constexpr unsigned PRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
inline constexpr int MULTISAMPLE_NONE = 0;

// Clear flags.
inline constexpr uint32_t CLEAR_TARGET = 1;
inline constexpr uint32_t CLEAR_ZBUFFER = 2;
inline constexpr uint32_t CLEAR_STENCIL = 4;

struct DisplayMode {
    unsigned width = 0;
    unsigned height = 0;
    unsigned refreshRate = 0;
    int format = FMT_UNKNOWN;
};

struct AdapterIdentifier {
    std::string description; // the renderer
    std::string driver;      // vendor and version of the driver
};

// The capabilities record, with the fields of Direct3D's the game uses.
struct DeviceCaps {
    int deviceType = 0;
    uint32_t devCaps = 0;
    uint32_t textureCaps = 0;
    uint32_t stencilCaps = 0;
    uint32_t vertexProcessingCaps = 0;
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t maxTextureBlendStages = 0;
    uint32_t maxActiveLights = 0;
    uint32_t maxUserClipPlanes = 0;
    uint32_t maxVertexBlendMatrices = 0;
    uint32_t maxStreams = 0;
    uint32_t maxVertexIndex = 0;
    uint32_t maxPrimitiveCount = 0;
    uint32_t vertexShaderVersion = 0; // 0xFFFE0000 | major << 8 | minor, 0 for none
    uint32_t pixelShaderVersion = 0;  // 0xFFFF0000 | major << 8 | minor, 0 for none
};

struct PresentParameters {
    unsigned backBufferWidth = 0;
    unsigned backBufferHeight = 0;
    int backBufferFormat = FMT_UNKNOWN;
    unsigned backBufferCount = 0;
    int multiSampleType = MULTISAMPLE_NONE;
    int swapEffect = 0;
    Window *deviceWindow = nullptr;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    int autoDepthStencilFormat = FMT_UNKNOWN;
    unsigned flags = 0;
    unsigned fullScreenRefreshRateInHz = 0;
    unsigned fullScreenPresentationInterval = 0;
};

// What the adapter is, learnt from a short-lived hidden context before any
// device exists; cached for the process.
struct AdapterProbe {
    bool ok = false;
    AdapterIdentifier identifier;
    DeviceCaps caps;
    bool softwareRenderer = false;
};
const AdapterProbe &ProbeAdapter();

class GLDevice : public Device3D {
public:
    GLDevice();
    ~GLDevice();
    GLDevice(const GLDevice &) = delete;
    GLDevice &operator=(const GLDevice &) = delete;

    // The "Direct3D object": a GL 2.1 context on the window.
    Result Open(Window &window);
    bool IsOpen() const { return context_ != nullptr; }
    // Why the last Open failed, for the log.
    const std::string &OpenError() const { return openError_; }

    Result GetAdapterDisplayMode(DisplayMode *mode) const;
    Result GetAdapterIdentifier(AdapterIdentifier *id) const;
    Result GetDeviceCaps(DeviceCaps *caps) const;
    Result CheckDeviceFormat(int adapterFormat, uint32_t usage, int resourceType, int checkFormat);
    Result CheckDepthStencilMatch(int adapterFormat, int renderTargetFormat, int depthStencilFormat);
    Result CheckDeviceMultiSampleType(int surfaceFormat, bool windowed, int level);

    // The back buffer. Fails (kNotAvailable, kOutOfVideoMemory) when the
    // driver will not make it; nothing is left behind then, and a back
    // buffer made before stays as it was.
    Result CreateDevice(uint32_t behaviourFlags, const PresentParameters &params);
    bool HasDevice() const { return fbo_ != 0; }
    // Releases the back buffer; the context stays.
    void ReleaseDevice();
    // Releases everything, the context too.
    void Close();

    Result TestCooperativeLevel();
    Result Reset(const PresentParameters &params);

    Result BeginScene();
    Result EndScene();
    Result Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    Result Present();
    // Shows only these rectangles of the back buffer (screen pixels, top
    // row 0) on the window, whose other pixels keep the last picture. False
    // (nothing shown) where the window system cannot copy a part of the
    // picture, or the window's scale gives no whole-pixel edges: Present
    // then. Frames shown this way are not paced (the caller waits).
    bool PresentRegions(const std::vector<ScreenRect> &rects);
    // Clears and 3D drawing touch only this rectangle of the back buffer
    // (screen pixels, top row 0) until the next call; null: all of it.
    void SetClip(const ScreenRect *clip);

    int DepthStencilFormat() const
    {
        return params_.enableAutoDepthStencil ? params_.autoDepthStencilFormat : FMT_UNKNOWN;
    }
    const PresentParameters &Parameters() const { return params_; }
    unsigned AvailableTextureMemory() const;
    int SamplesObtained() const { return samples_; }

    // The last presented frame, top row first, 4 bytes (R, G, B, A) a pixel.
    bool ReadBackBuffer(std::vector<uint8_t> &rgba, int *width, int *height);

    // ---- Device3D
    void SetRenderState(int state, uint32_t value) override;
    void SetTextureStageState(int stage, int type, uint32_t value) override;
    void SetTexture(int stage, TextureHandle texture) override;
    void SetTransform(int kind, const Matrix &matrix) override;
    void SetLight(int index, const Light &light) override;
    void LightEnable(int index, bool on) override;
    void SetMaterial(const Material &material) override;
    void SetClipPlane(int index, const Plane &plane) override;
    void SetVertexFormat(uint32_t fvf) override { state_.vertexFormat = fvf; }
    void SetStreamSource(const VertexBuffer *buffer, unsigned stride) override;
    void SetIndices(const IndexBuffer *buffer, unsigned baseVertex) override;
    Result DrawPrimitive(int type, unsigned startVertex, unsigned primitiveCount) override;
    Result DrawIndexedPrimitive(int type, unsigned minIndex, unsigned vertexCount, unsigned startIndex,
                                unsigned primitiveCount) override;
    void ForgetTexture(TextureHandle texture) override;

    // Fault injection for tests: TestCooperativeLevel asks the hook, with
    // the number of frames shown so far (presented or kept), which result
    // to give (kOk for none). A successful Reset is told to the hook by a call with
    // frames = ~0u. An empty hook removes it.
    using FaultHook = std::function<Result(unsigned framesPresented)>;
    static void SetFaultHook(FaultHook hook);
    // CreateDevice asks this hook first; a failure it returns is the
    // creation's result (to test the multisample ladder on any driver).
    using CreateHook = std::function<Result(const PresentParameters &)>;
    static void SetCreateHook(CreateHook hook);

    unsigned FramesPresented() const { return framesPresented_; }
    // A frame not presented because the screen already showed its picture.
    // The fault hook counts it with the presented ones: frames the player saw.
    void NoteFrameKept() { ++framesKept_; }

    // True once after the window's picture may have been lost or changed
    // size behind our back (exposed, shown, restored, resized) or the back
    // buffer was made again: the next frame must be drawn and presented
    // even when it would show the same picture as the last one.
    bool TakeWindowDamage() { return damaged_.exchange(false); }
    // The time between two presented frames the pacer keeps (0: unpaced).
    int64_t FramePeriodMicroseconds() const
    {
        return pacer_.CurrentMode() == FramePacer::Mode::Off ? 0 : pacer_.PeriodMicroseconds();
    }

    // Process-wide: false makes every device present immediately, whatever
    // interval it was made with (benchmarks of raw frame rates).
    static void SetPacing(bool on);
    static bool PacingEnabled();
    FramePacer::Mode PacingMode() const { return pacer_.CurrentMode(); }

private:
    void ApplyClip();
    bool hasClip_ = false;
    ScreenRect clip_;
    struct Targets {
        unsigned fbo = 0, colourRb = 0, depthRb = 0, resolveFbo = 0, resolveRb = 0;
        int samples = 0;
    };
    bool BuildTargets(const PresentParameters &params, Targets *targets, Result *result);
    static void FreeTargets(Targets &targets);
    void StartPacing(const PresentParameters &params);
    bool MakeTestTarget(int colourFormat, int depthFormat, int samples, int *samplesObtained);

    // ---- 3D state on GL (GlDevice3D.cpp)
    void ResetState(bool depthBuffer);
    void MarkAllChanged();
    void ApplyRenderState(int state);
    void ApplyState(const VertexLayout &layout);
    void ApplyLightsAndPlanes();
    void ApplyStages(const VertexLayout &layout);
    void ApplyMaterial();
    void LoadModelView();
    void LoadProjection();
    bool BindBuffers(const VertexLayout &layout, unsigned baseVertex, bool indexed);
    unsigned DriverBuffer(const GpuBuffer &buffer, bool indices);
    void DropDriverCopy(const GpuBuffer &buffer);
    void ForgetBuffer(GpuBuffer *buffer) override;
    void ReleaseDriverBuffers();
    Result Draw(int type, unsigned first, unsigned primitiveCount, bool indexed);

    Window *window_ = nullptr;
    void *context_ = nullptr;
    std::string openError_;
    static constexpr int kContextAttempts = 3, kContextRetryMs = 250;
    PresentParameters params_;
    unsigned fbo_ = 0, colourRb_ = 0, depthRb_ = 0;
    unsigned resolveFbo_ = 0, resolveRb_ = 0;
    int samples_ = 0;
    bool inScene_ = false;
    unsigned framesPresented_ = 0;
    unsigned framesKept_ = 0;
    FramePacer pacer_;

    // What GL holds of the Direct3D state, and what changed since.
    std::bitset<256> changedStates_;
    bool stagesChanged_ = true, worldViewChanged_ = true, projectionChanged_ = true;
    bool lightsChanged_ = true, materialChanged_ = true;
    bool transformedLoaded_ = false; // screen-space matrices are in GL
    uint32_t appliedLighting_ = ~0u; // the lighting switch as GL has it (with the vertex format)
    int appliedColorMaterial_ = -1;
    std::array<bool, kMaxStages> texturedStages_{}; // stages that sample a texture
    bool bgraColours_ = false;                      // the driver takes Direct3D's colour byte order
    std::atomic<bool> damaged_{true};
    bool watching_ = false;
    static int WatchWindow(void *device, SDL_Event *event);
};

} // namespace platform
