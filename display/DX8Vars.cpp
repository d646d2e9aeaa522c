/*
 * Manages the life of the graphics device and the frame around the scene drawing. Init opens a GL
 * context, settles formats, multisampling and vertex processing, makes the device, and then
 * attaches the 2D backend and the resource cache to it; ReleaseAll takes this down again, users
 * before what they use. BeginFrame opens and clears a frame, Begin3DPass and Begin2DPass switch
 * the render states between scene and flat drawing, and EndFrame or EndFrameIn closes and presents
 * it. Drawing goes through m_d3d, which is the real device or, between BeginRecord and EndRecord,
 * a recorder; m_device is the owned device, without which BeginFrame and EndFrame do nothing.
 */
#include "display/DX8Vars.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "platform/GlDrawBackend.h"
#include "platform/PngWriter.h"
#include "platform/RenderStates.h"
#include "platform/Time.h"
#include "platform/Window.h"

#include <cmath>
#include <vector>

using namespace platform;

namespace {

void LogResult(Result r)
{
    CAppLog log;
    log.LogHResult(r);
}

// Frames of 126 ms or more count as slow; four in a row drop the stencil
// shadows for good.
constexpr uint32_t kSlowFrameMs = 126;
// The count starts again at any quicker frame, so a single hitch, such as a slow load, does not
// cost the shadows.
constexpr int kSlowFramesForDowngrade = 4;

} // namespace

// Lights and eye get usable values here, before any settings are read; LoadSceneSettings may
// replace them later.
CDX8Vars::CDX8Vars()
{
    m_scene.SetDefaultLights();
    PlaceEye(m_scene.cameraValues[0], m_scene.cameraValues[1]);
}

CDX8Vars::~CDX8Vars() { ReleaseAll(); }

// Init also calls this on its failure paths, so it must cope with a half-built object: whatever
// was not made yet is still null and is passed over.
void CDX8Vars::ReleaseAll()
{
    // Everything made with the device goes before the device itself: the
    // scene first (its textures are the cache's), then the caches.
    DeleteAllObjects();
    m_boardBuffer.reset();
    m_shadowQuad.reset();
    for (CTexture *&t : m_boardTextures)
        m_resources.ReleaseTexture(&t);
    m_resources.ReleaseTexture(&m_shadowTexture);
    m_resources.ReleaseAll();
    // The cache lets go of the backend before the next line destroys it; the other way round it
    // would be left with a dangling pointer.
    m_resources.Attach(nullptr, 0, 0);
    m_drawBackend.reset();
    // m_d3d does not own its device. One given through UseDevice is merely forgotten here, while
    // the one Init made is closed and destroyed through m_device below.
    m_d3d = nullptr;
    if (m_device)
        m_device->Close();
    m_device.reset();
}

// Fails for a null ini and leaves the scene settings as they were. Init depends on this check,
// since it uses ini again later without testing it.
bool CDX8Vars::LoadSceneSettings(CIniFile *ini, const char *section)
{
    if (!ini)
        return false;
    m_scene.LoadFromIni(ini, section);
    // The eye is derived from the camera values, so it has to be placed again once they have been
    // loaded.
    PlaceEye(m_scene.cameraValues[0], m_scene.cameraValues[1]);
    return true;
}

// Draws on a device that somebody else owns: the caller keeps it alive as long as it is in use
// here. m_device is not touched, so methods that test m_device, such as BeginFrame, still return
// early if Init has not run, while the scene drawing works through m_d3d.
void CDX8Vars::UseDevice(platform::Device3D *device, int width, int height, int depthBits, int stencilBits,
                         const DeviceCaps &caps)
{
    m_d3d = device;
    m_width = width;
    m_height = height;
    m_depthBits = depthBits;
    m_stencilBits = stencilBits;
    m_caps = caps;
}

// Needs a stencil buffer, the four stencil operations below, and a watchdog that has not yet
// stepped in. Once NoteFrameTime has set m_shadowDowngraded, this stays false whatever the
// hardware can do.
bool CDX8Vars::CanDrawShadowVolumes() const
{
    const uint32_t needed = STENCILCAPS_KEEP | STENCILCAPS_ZERO | STENCILCAPS_REPLACE | STENCILCAPS_INCRSAT;
    return m_stencilBits > 0 && !m_shadowDowngraded && (m_caps.stencilCaps & needed) == needed;
}

// A level of 2 or more falls back to 1, the simple shadows, when volumes cannot be drawn; lower
// levels are taken as given. The result is 0 even when the level was lowered, so a caller has to
// look at m_shadowLevel to learn what is in force.
int CDX8Vars::SetShadowLevel(int level)
{
    if (level >= 2 && !CanDrawShadowVolumes())
        level = 1;
    m_shadowLevel = level;
    return 0;
}

// Rates the adapter from a probe, without needing Init first: -1 if the probe failed, 0 without
// hardware transform and lighting, 1 with it, and 2 if pixel and vertex shaders of version 1.0 or
// later come on top.
int CDX8Vars::GetPerformanceLevel()
{
    const AdapterProbe &probe = ProbeAdapter();
    if (!probe.ok)
        return -1;
    // The mask keeps the major version in bits 8 to 15. Version 1.4 is 0xFFFF0104 for pixel
    // shaders, which masks to 0x100 and passes; a version of 0 masks to 0 and fails.
    bool shaders =
        (probe.caps.pixelShaderVersion & 0xFF00) >= 0x100 && (probe.caps.vertexShaderVersion & 0xFF00) >= 0x100;
    bool hwtl = (probe.caps.devCaps & DEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    int level;
    if (shaders)
        level = hwtl ? 2 : 0;
    else
        level = hwtl ? 1 : 0;
    LogPrintf(kLogError, "\r\nPerformance level before create == %d\r\n", level);
    return level;
}

// The answer is worked out at the first call and kept, because Begin3DPass asks for it once per
// texture stage in every frame.
bool CDX8Vars::FiltersScene()
{
    if (!m_filterScene)
        m_filterScene = !IsSoftwareRenderer();
    return *m_filterScene;
}

// A failed probe counts as hardware, so FiltersScene then chooses filtering.
bool CDX8Vars::IsSoftwareRenderer()
{
    const AdapterProbe &probe = ProbeAdapter();
    return probe.ok && probe.softwareRenderer;
}

// Takes the first candidate that the device supports and that matches the back buffer format. The
// lists differ in what they try first, 24-bit depth for 32-bit colour and 15-bit depth for 16-bit
// colour, but both end with D16, the one format without stencil bits. If nothing fits, the result
// is FMT_UNKNOWN, and Init then asks for no depth buffer.
int CDX8Vars::FindDepthStencilFormat(bool colour32, int backBufferFormat, bool *stencilFound)
{
    static const int k32[] = {FMT_D24S8, FMT_D24X4S4, FMT_D15S1, FMT_D16};
    static const int k16[] = {FMT_D15S1, FMT_D24S8, FMT_D24X4S4, FMT_D16};
    const int *candidates = colour32 ? k32 : k16;
    *stencilFound = false;
    for (int i = 0; i < 4; ++i) {
        int format = candidates[i];
        if (Failed(m_device->CheckDeviceFormat(backBufferFormat, USAGE_DEPTHSTENCIL, RTYPE_SURFACE, format)))
            continue;
        if (Failed(m_device->CheckDepthStencilMatch(backBufferFormat, backBufferFormat, format)))
            continue;
        *stencilFound = format != FMT_D16;
        return format;
    }
    return FMT_UNKNOWN;
}

Result CDX8Vars::Init(int width, int height, Window *window, int windowed, bool colour32, int multisample,
                      CIniFile *ini)
{
    // 1. What was asked for.
    m_textureFormat = colour32 ? FMT_A8R8G8B8 : FMT_A4R4G4B4;
    // Levels 0 and 1 both mean no multisampling and are stored as 0, which Begin3DPass and
    // Begin2DPass test. The member keeps the level asked for; the level really used ends up in
    // m_presentParams.multiSampleType.
    m_multisample = multisample >= 2 ? multisample : 0;
    m_width = width;
    m_height = height;
    m_window = window;
    m_windowed = windowed;

    // 2. Scene settings.
    if (!LoadSceneSettings(ini, "Init3d")) {
        // No device exists at this point, so this exit needs no ReleaseAll, unlike the failures
        // further down.
        m_startError = "cannot read the scene settings of Init3d.ini";
        return kFail;
    }

    // 3. The device object: a GL context on the window.
    m_device = std::make_unique<GLDevice>();
    Result r = window ? m_device->Open(*window) : kInvalidCall;
    if (Failed(r)) {
        // The reason is copied before ReleaseAll destroys the device object that holds it.
        m_startError = m_device->OpenError();
        VC_LOG_ERROR("failed to create D3D8 object ", {"Reason", m_device->OpenError().c_str()});
        ReleaseAll();
        return kFail;
    }

    // 5. The display mode.
    DisplayMode mode;
    r = m_device->GetAdapterDisplayMode(&mode);
    if (Failed(r)) {
        m_startError = "cannot read the display mode";
        VC_LOG_ERROR("failed to get default adapter's display mode ");
        LogResult(r);
        ReleaseAll();
        return r;
    }

    // 6. Presentation parameters.
    m_presentParams = platform::PresentParameters{};
    m_presentParams.backBufferWidth = static_cast<unsigned>(width);
    m_presentParams.backBufferHeight = static_cast<unsigned>(height);
    m_presentParams.swapEffect = SWAPEFFECT_DISCARD;
    m_presentParams.backBufferCount = 1;
    // A windowed back buffer has to follow the format of the desktop; the colour depth asked for
    // decides it in full screen alone.
    m_presentParams.backBufferFormat = windowed ? mode.format : (colour32 ? FMT_X8R8G8B8 : FMT_R5G6B5);
    m_presentParams.deviceWindow = window;
    m_presentParams.windowed = windowed != 0;
    // The default interval waits for the display's refresh (windowed too);
    // benchmarks switch pacing off for the whole process.
    m_presentParams.fullScreenPresentationInterval =
        GLDevice::PacingEnabled() ? PRESENT_INTERVAL_DEFAULT : PRESENT_INTERVAL_IMMEDIATE;
    LogPrintf(kLogError, "[D3DADAPTER_DEFAULT]\r\nWidth = %u\r\nHeight = %u\r\n", mode.width, mode.height);
    LogPrintf(kLogError, "RefreshRate = %u\r\nFormat = %d\r\n", mode.refreshRate, m_presentParams.backBufferFormat);

    // 7. The adapter.
    AdapterIdentifier id;
    if (Succeeded(m_device->GetAdapterIdentifier(&id)))
        LogPrintf(kLogError, "[D3D Adapter]\r\nDescription: %s\r\nDriver: %s\r\n", id.description.c_str(),
                  id.driver.c_str());

    // 8. Depth and stencil.
    bool stencilFound = false;
    // Without a depth buffer stencilFound stays false, which counts in the choice of vertex
    // processing in step 13.
    if (!m_scene.useZBuffer) {
        m_presentParams.enableAutoDepthStencil = false;
    } else {
        int format = FindDepthStencilFormat(colour32, m_presentParams.backBufferFormat, &stencilFound);
        m_presentParams.enableAutoDepthStencil = format != FMT_UNKNOWN;
        m_presentParams.autoDepthStencilFormat = format;
    }

    // 9. The highest multisample level the format allows, at most the one
    // asked for. (The check asks for full screen, whatever the window.)
    int level = m_multisample;
    // Asked for 4 with 4 and 3 refused, the loop stops at 2. If 2 is refused as well, level
    // reaches 1 and becomes MULTISAMPLE_NONE below.
    while (level > 1) {
        if (Succeeded(m_device->CheckDeviceMultiSampleType(m_presentParams.backBufferFormat, false, level)))
            break;
        --level;
    }
    m_presentParams.multiSampleType = level >= 2 ? level : MULTISAMPLE_NONE;

    // 10, 11. What will be asked of the device.
    LogPrintf(kLogError, "\r\n[D3DPRESENT_PARAMETERS]\r\n");
    LogPrintf(kLogError,
              "D3DSWAPEFFECT_DISCARD = %u\r\nBackBufferWidth = %u\r\nBackBufferHeight = %u\r\nBackBufferFormat = "
              "%d\r\nBackBufferCount = %d\r\n",
              static_cast<unsigned>(m_presentParams.swapEffect), m_presentParams.backBufferWidth,
              m_presentParams.backBufferHeight, m_presentParams.backBufferFormat,
              static_cast<int>(m_presentParams.backBufferCount));
    LogPrintf(kLogError,
              "MultiSampleType = %u\r\nWindowed = %u\r\nFullScreen_RefreshRateInHz = %u\r\n"
              "FullScreen_PresentationInterval = %d\r\n",
              static_cast<unsigned>(m_presentParams.multiSampleType), m_presentParams.windowed ? 1u : 0u,
              m_presentParams.fullScreenRefreshRateInHz,
              static_cast<int>(m_presentParams.fullScreenPresentationInterval));
    int dxt1 = Succeeded(m_device->CheckDeviceFormat(m_presentParams.backBufferFormat, 0, RTYPE_TEXTURE, FMT_DXT1));
    int dxt5 = Succeeded(m_device->CheckDeviceFormat(m_presentParams.backBufferFormat, 0, RTYPE_TEXTURE, FMT_DXT5));
    LogPrintf(kLogError, "\r\n[IsCompressedTextureFormatOk]\r\n D3DFMT_DXT1 = %d \r\n D3DFMT_DXT5 = %d\r\n", dxt1,
              dxt5);

    // 12. Capabilities.
    if (Succeeded(m_device->GetDeviceCaps(&m_caps))) {
        LogPrintf(kLogError, "\r\n[D3DCAPS8]\r\n");
        LogPrintf(kLogError, "DeviceType = %d\r\n", m_caps.deviceType);
    }
    LogPrintf(kLogError, "\r\n[Hardware Shaders]\r\nPixel Shader Version: %d.%d\r\nVertex Shader Version: %d.%d\r\n",
              static_cast<int>((m_caps.pixelShaderVersion >> 8) & 0xFF),
              static_cast<int>(m_caps.pixelShaderVersion & 0xFF),
              static_cast<int>((m_caps.vertexShaderVersion >> 8) & 0xFF),
              static_cast<int>(m_caps.vertexShaderVersion & 0xFF));

    // 13. Vertex processing.
    uint32_t behaviour;
    bool hwtl = (m_caps.devCaps & DEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    // The first condition comes from the mirror image in DrawBoard: without a stencil buffer it is
    // held over the board by user clip planes, so an adapter with too few of them gets software
    // vertex processing, which has six.
    if ((!stencilFound && m_caps.maxUserClipPlanes < 4) || m_scene.disableHWTL || !hwtl) {
        LogPrintf(kLogError, "\r\nSoftware texture & lighting\r\n");
        // From here m_caps describes the software vertex processing rather than the adapter, so
        // later readers of m_caps see the limits that really apply.
        m_caps.vertexProcessingCaps |= 0x7B;
        m_caps.maxActiveLights = 4;
        m_caps.maxUserClipPlanes = 6;
        m_caps.maxVertexBlendMatrices = 4;
        m_caps.maxStreams = 16;
        m_caps.maxVertexIndex = 0xFFFFFFFF;
        behaviour = CREATE_SOFTWARE_VERTEXPROCESSING;
    } else {
        if (m_caps.devCaps & DEVCAPS_PUREDEVICE) {
            LogPrintf(kLogError, "\r\nPure hardware texture & lighting\r\n");
            behaviour = CREATE_PUREDEVICE | CREATE_HARDWARE_VERTEXPROCESSING;
        } else {
            LogPrintf(kLogError, "\r\nHardware texture & lighting\r\n");
            behaviour = CREATE_HARDWARE_VERTEXPROCESSING;
        }
        // The same ceiling of four lights as in the software branch, so the limit does not depend
        // on which path was taken.
        if (m_caps.maxActiveLights > 4)
            m_caps.maxActiveLights = 4;
    }

    // 14. The device, lowering the multisample level until it can be made.
    for (;;) {
        // The format check above does not guarantee that the device can be made, so creation has
        // its own fallback. Levels of 4 and more go straight to 3, then 2, then none: a request
        // for 8 takes at most four attempts. A failure without multisampling is final.
        r = m_device->CreateDevice(behaviour, m_presentParams);
        if (Succeeded(r))
            break;
        int failed = m_presentParams.multiSampleType;
        int next;
        if (failed >= 4) {
            next = 3;
        } else if (failed == 3) {
            next = 2;
        } else if (failed == 2) {
            next = MULTISAMPLE_NONE;
        } else {
            LogPrintf(kLogError, "\r\nCreateDevice failed, multisample level set to minimum, giving up...\r\n");
            m_startError = "cannot make the graphics device";
            VC_LOG_ERROR("failed to create device with display parameters listed above.",
                         {"HRESULT", static_cast<int>(r)});
            LogResult(r);
            ReleaseAll();
            return r;
        }
        LogPrintf(kLogError, "\r\nCreateDevice failed, lowering multisample level to %d, trying again...\r\n",
                  next == MULTISAMPLE_NONE ? 1 : next);
        m_presentParams.multiSampleType = next;
    }

    // Drawing goes through this pointer rather than m_device, so that BeginRecord can put the
    // recorder in its place.
    m_d3d = m_device.get();

    // 15. Texture memory.
    LogPrintf(kLogError, "\r\n[Available_Texture_Mem]\r\n %u bytes \r\nfile = %s\r\nline = %d\r\n",
              m_device->AvailableTextureMemory(), __FILE__, __LINE__);

    // 16. Depth and stencil bits of what the device made.
    switch (m_device->DepthStencilFormat()) {
    case FMT_D32: m_depthBits = 32, m_stencilBits = 0; break;
    case FMT_D15S1: m_depthBits = 15, m_stencilBits = 1; break;
    case FMT_D24S8: m_depthBits = 24, m_stencilBits = 8; break;
    case FMT_D24X8: m_depthBits = 24, m_stencilBits = 0; break;
    case FMT_D24X4S4: m_depthBits = 24, m_stencilBits = 4; break;
    case FMT_D16: m_depthBits = 16, m_stencilBits = 0; break;
    default: m_depthBits = 0, m_stencilBits = 0; break;
    }
    LogPrintf(kLogError, "\r\nBack Buffer depth = %0d\r\nZ Buffer depth = %0d\r\nStencil Buffer depth = %0d\r\n",
              colour32 ? 32 : 16, m_depthBits, m_stencilBits);

    // 17. A shallow depth buffer needs the planes closer together.
    if (m_depthBits <= 16) {
        LogPrintf(kLogError, "\r\nZ Buffer depth is <= 16, adjusting view planes.\r\n");
        m_scene.nearPlane = 32.0;
        m_scene.farPlane = 8224.0;
    }

    // 18, 19. The 2D drawing on this device: sprite and primitive object.
    m_drawBackend = std::make_unique<GlDrawBackend>(width, height);
    // A released texture leaves no stage of the devices' states.
    m_drawBackend->OnTextureReleased([this](TextureHandle texture) {
        if (m_device)
            m_device->ForgetTexture(texture);
        m_recordDevice.ForgetTexture(texture);
    });
    // The cache is given the texture format and the memory size before it is attached to the
    // backend.
    m_resources.SetTextureFormat(m_textureFormat);
    m_resources.SetAvailableTextureMemory(m_device->AvailableTextureMemory());
    r = m_resources.Attach(m_drawBackend.get(), width, height);
    if (Failed(r)) {
        VC_LOG_ERROR("failed to create primitiveDX8", {"HRESULT", static_cast<int>(r)});
        LogResult(r);
        ReleaseAll();
        return r;
    }

    // 20, 21. What darkens shadows: the full-screen quad of the stencil
    // volumes and the picture under each piece at the simple level.
    CreateShadowQuad();
    if (const char *shadow = ini->GetPath("Init3d", "2dShadow", 0, nullptr))
        SetShadowTexture(std::string(shadow).c_str());

    // 22. The projection.
    RestoreDeviceObjects();
    return kOk;
}

// The values read here go to the log; the matrix itself comes from ProjectionMatrix, which
// FitShadowQuad uses too, so the shadow quad is fitted with the same projection as the scene.
// Callers must make sure that m_device exists.
void CDX8Vars::SetProjection()
{
    // A left-handed perspective projection, row-vector convention.
    double fov = m_scene.fieldOfView;
    // A height of 0 is replaced by 1 to keep the division defined.
    double aspect = static_cast<float>(m_width) / static_cast<float>(m_height ? m_height : 1);
    double zn = m_scene.nearPlane, zf = m_scene.farPlane;
    Matrix m = ProjectionMatrix();
    LogPrintf(kLogError,
              "\r\n[Perspective Transform]\r\nFOV = %lf\r\nAspect = %f\r\nNear Z = %lf\r\nFar Z = %lf\r\n\r\n", fov,
              aspect, zn, zf);
    m_device->SetTransform(TS_PROJECTION, m);
}

Result CDX8Vars::InvalidateDeviceObjects()
{
    // The GL objects survive a reset; the text and sprite caches are told by
    // their own code when they need it.
    return kOk;
}

// Called after the device is made and after each successful reset, since the projection has to be
// set again then. Without a device it does nothing and still reports success.
Result CDX8Vars::RestoreDeviceObjects()
{
    if (m_device && m_device->HasDevice())
        SetProjection();
    return kOk;
}

// Resets with the parameters that Init settled on. m_failedResets counts the current run of
// failures: after three failures and a success the log holds one error and one line naming 3
// attempts, and the count is back at 0.
Result CDX8Vars::Reset()
{
    if (!m_device)
        return kInvalidCall;
    InvalidateDeviceObjects();
    // A reset that keeps failing is tried at every frame: only the first
    // failure of a run of them is written to the log.
    if (m_failedResets == 0)
        LogPrintf(kLogError, "\r\n[m_d3dpp]\r\ndescription = reset windowed mode\r\nwindowed = %d\r\n", m_windowed);
    Result r = m_device->Reset(m_presentParams);
    if (Failed(r)) {
        if (m_failedResets++ == 0) {
            VC_LOG_ERROR("failed to LPDIRECT3DDEVICE8::Reset() ", {"HRESULT", static_cast<int>(r)});
            LogResult(r);
        }
        return r;
    }
    if (m_failedResets > 0)
        LogPrintf(kLogError, "\r\ndevice reset after %d failed attempts\r\n", m_failedResets);
    m_failedResets = 0;
    RestoreDeviceObjects();
    return kOk;
}

// To be asked before drawing a frame. A reset is tried for kDeviceNotReset alone; other results, a
// lost device among them, go back to the caller unchanged.
Result CDX8Vars::CheckDevice()
{
    if (!m_device || !m_device->HasDevice())
        return kInvalidCall;
    Result r = m_device->TestCooperativeLevel();
    if (r != kDeviceNotReset)
        return r;
    // A reset that fails is no reason to give up: the old back buffer is
    // still there, this frame is skipped like one of a lost device, and the
    // next check resets again.
    return Failed(Reset()) ? kDeviceLost : kOk;
}

// Measures from the start of one frame to the start of the next, so drawing, presenting and
// whatever the program does in between all count.
void CDX8Vars::NoteFrameTime()
{
    ++m_frameCount;
    uint32_t now = m_frameClock ? m_frameClock() : TickCount();
    // The first three frames are not judged, as start-up work makes them slow. Counting from zero,
    // frame 4 is the first that can be slow and frame 7 the earliest at which the shadows can
    // drop.
    if (m_frameCount > 3 && !m_shadowDowngraded && m_watchdog) {
        // Frames of 130, 130, 130 and 40 ms bring the count to 3 and back to 0; four of 126 ms
        // reach the limit. Below level 2 there is nothing to lower, so the count is held at 0.
        if (TicksBetween(m_previousFrameTick, now) < kSlowFrameMs || m_shadowLevel < 2) {
            m_slowFrames = 0;
        } else if (++m_slowFrames >= kSlowFramesForDowngrade) {
            // The flag is what makes the drop last: with the level alone changed, SetShadowLevel
            // could bring the volumes back.
            m_shadowDowngraded = true;
            m_shadowLevel = 1;
        }
    }
    m_previousFrameTick = now;
}

// The view matrix is set afresh for every frame, so a moved eye takes effect at the next one.
Result CDX8Vars::BeginFrame(uint32_t clearColour)
{
    if (!m_device)
        return kInvalidCall;
    NoteFrameTime();
    m_device->SetTransform(TS_VIEW, BuildViewMatrix());
    Result r = m_device->BeginScene();
    if (Failed(r))
        return r;
    return ClearFrame(clearColour);
}

Result CDX8Vars::ClearFrame(uint32_t clearColour)
{
    if (!m_device)
        return kInvalidCall;
    // 2D drawing still waiting in the batch belongs before the clear; flushed later, it would land
    // on top of the cleared picture.
    if (m_drawBackend)
        m_drawBackend->Flush();
    // Depth and stencil are named only if the buffers exist, since Direct3D refuses a clear of a
    // buffer that is not there. The depth of 1.0 matters to DrawShadowVolumes: its darkening quad
    // lies at depth 1 and passes where something nearer was drawn, so untouched backdrop stays
    // bright.
    uint32_t flags = CLEAR_TARGET;
    if (m_depthBits > 0)
        flags |= CLEAR_ZBUFFER;
    if (m_stencilBits > 0)
        flags |= CLEAR_STENCIL;
    return m_device->Clear(flags, clearColour, 1.0f, 0);
}

// Sets the states the scene starts from, because Begin2DPass leaves culling, depth test, filtering
// and texture stages set for flat drawing.
void CDX8Vars::Begin3DPass()
{
    if (m_drawBackend)
        m_drawBackend->Flush(); // 2D drawn so far goes before the scene
    if (!m_d3d)
        return;
    SortObjects();
    platform::Device3D &d = *m_d3d;
    d.SetRenderState(RS_ALPHABLENDENABLE, 0);
    d.SetRenderState(RS_ZENABLE, m_depthBits > 0 ? 1 : 0);
    d.SetRenderState(RS_MULTISAMPLEANTIALIAS, m_multisample > 0 ? 1 : 0);
    d.SetRenderState(RS_CULLMODE, CULL_CCW);
    for (int stage = 0; stage < 3; ++stage) {
        // The 2D pass leaves the coordinates clamped; wrapping lets a texture repeat across a
        // surface.
        d.SetTextureStageState(stage, TSS_ADDRESSU, TADDRESS_WRAP);
        d.SetTextureStageState(stage, TSS_ADDRESSV, TADDRESS_WRAP);
        // The scene's textures are seen at a slant and from afar: filtered,
        // not the nearest texel the 2D pass leaves behind, except on a
        // rasteriser on the processor, where filtering doubles the cost of
        // the board's many pixels (the nearest texel is what the 2D pass
        // leaves anyway).
        uint32_t filter = FiltersScene() ? TEXF_LINEAR : TEXF_POINT;
        d.SetTextureStageState(stage, TSS_MINFILTER, filter);
        d.SetTextureStageState(stage, TSS_MAGFILTER, filter);
    }
    for (int stage = 0; stage < 2; ++stage) {
        d.SetTextureStageState(stage, TSS_COLOROP, TOP_MODULATE);
        d.SetTextureStageState(stage, TSS_COLORARG1, TA_TEXTURE);
        d.SetTextureStageState(stage, TSS_COLORARG2, TA_DIFFUSE);
        d.SetTextureStageState(stage, TSS_ALPHAOP, TOP_MODULATE);
        d.SetTextureStageState(stage, TSS_ALPHAARG1, TA_TEXTURE);
        d.SetTextureStageState(stage, TSS_ALPHAARG2, TA_DIFFUSE);
    }
}

// Brings back a known state for flat drawing after the scene, which changes lighting, blending,
// culling and texture stages as it goes. A state that the scene code newly changes and does not
// restore has to be reset here too.
void CDX8Vars::Begin2DPass()
{
    if (!m_d3d)
        return;
    platform::Device3D &d = *m_d3d;
    d.SetRenderState(RS_ZENABLE, 0);
    d.SetRenderState(RS_CULLMODE, CULL_NONE);
    d.SetRenderState(RS_MULTISAMPLEANTIALIAS, m_multisample > 0 ? 1 : 0);
    d.SetRenderState(RS_SHADEMODE, SHADE_GOURAUD);
    d.SetRenderState(RS_LIGHTING, 0);
    d.SetRenderState(RS_DIFFUSEMATERIALSOURCE, MCS_COLOR1);
    d.SetRenderState(RS_ZBIAS, 0);
    d.SetRenderState(RS_ZWRITEENABLE, 1);
    d.SetRenderState(RS_SPECULARENABLE, 0);
    d.SetRenderState(RS_FOGENABLE, 0);
    d.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    d.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    d.SetRenderState(RS_ALPHABLENDENABLE, 0);
    d.SetRenderState(RS_ALPHATESTENABLE, 0);
    d.SetRenderState(RS_LOCALVIEWER, 0);
    d.SetRenderState(RS_NORMALIZENORMALS, 0);
    for (int stage = 0; stage < 3; ++stage) {
        d.SetTextureStageState(stage, TSS_MIPFILTER, TEXF_NONE);
        // Nearest texel and clamped coordinates keep pictures sharp and stop the opposite edge of
        // a texture from bleeding in at the border.
        d.SetTextureStageState(stage, TSS_MINFILTER, TEXF_POINT);
        d.SetTextureStageState(stage, TSS_MAGFILTER, TEXF_POINT);
        d.SetTextureStageState(stage, TSS_ADDRESSU, TADDRESS_CLAMP);
        d.SetTextureStageState(stage, TSS_ADDRESSV, TADDRESS_CLAMP);
        d.SetTextureStageState(stage, TSS_TEXCOORDINDEX, 0);
        d.SetTextureStageState(stage, TSS_TEXTURETRANSFORMFLAGS, TTFF_DISABLE);
    }
    d.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    d.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    d.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    for (int stage = 0; stage < 3; ++stage) {
        d.SetTextureStageState(stage, TSS_COLOROP, TOP_DISABLE);
        d.SetTextureStageState(stage, TSS_ALPHAOP, TOP_DISABLE);
    }
}

// Turns the drawing that follows into entries of the record instead of pixels. Colour, size and
// view matrix are added first because they change the picture without being part of any later
// drawing call. The record must stay alive until EndRecord.
void CDX8Vars::BeginRecord(FrameRecord *record, uint32_t clearColour)
{
    record->AddValue(clearColour);
    record->AddValue(m_width);
    record->AddValue(m_height);
    record->AddValue(BuildViewMatrix());
    GlDrawBackend *backend = m_drawBackend.get();
    if (backend)
        backend->RecordOnly(record);
    // The second test guards against a repeated call: without it the recorder would be saved as
    // the real device and EndRecord could not bring the real one back.
    if (m_d3d && !m_drawingDevice) {
        // The recorder starts from the real device's current state, so drawing that relies on
        // states set earlier is recorded under the right ones.
        m_recordDevice.Begin(record, m_d3d->State(),
                             [backend](TextureHandle t) { return backend ? backend->TextureVersion(t) : 0; });
        m_drawingDevice = m_d3d;
        m_d3d = &m_recordDevice;
    }
}

// Puts the real device back and lets the 2D backend draw again. Without a recording under way
// m_d3d is left alone.
void CDX8Vars::EndRecord()
{
    if (m_drawingDevice) {
        m_d3d = m_drawingDevice;
        m_drawingDevice = nullptr;
    }
    if (m_drawBackend)
        m_drawBackend->RecordOnly(nullptr);
}

// Limits 2D and 3D drawing to the same rectangle; null lifts the limit, as EndFrame and EndFrameIn
// do before presenting.
void CDX8Vars::SetFrameClip(const platform::ScreenRect *clip)
{
    if (m_drawBackend)
        m_drawBackend->SetClip(clip); // what was drawn so far goes first
    if (m_device)
        m_device->SetClip(clip);
}

// Stands in for a frame that is not drawn. It moves the watchdog's starting point but leaves
// m_slowFrames as it is, so slow frames on both sides of a skipped one still count as a run.
void CDX8Vars::NoteSkippedFrame()
{
    ++m_framesSkipped;
    if (m_device)
        m_device->NoteFrameKept();
    // The time spent waiting is no slow frame for the watchdog.
    m_previousFrameTick = m_frameClock ? m_frameClock() : TickCount();
}

// Returns the number of frames presented so far, this one included; without a device the number is
// unchanged.
int CDX8Vars::EndFrame()
{
    if (!m_device)
        return m_framesPresented;
    if (m_drawBackend)
        m_drawBackend->Flush(); // the last batch of 2D drawing
    SetFrameClip(nullptr);
    // A failure here shows at the next CheckDevice.
    m_device->EndScene();
    m_device->Present();
    return ++m_framesPresented;
}

// Presents just the given rectangles if the device can do that. Otherwise the whole frame is
// presented and the result is false; the frame is counted once either way. False also comes back
// without a device, and then nothing was shown.
bool CDX8Vars::EndFrameIn(const std::vector<platform::ScreenRect> &rects)
{
    if (!m_device)
        return false;
    if (m_drawBackend)
        m_drawBackend->Flush();
    SetFrameClip(nullptr);
    m_device->EndScene();
    if (!m_device->PresentRegions(rects)) {
        m_device->Present();
        ++m_framesPresented;
        return false;
    }
    ++m_framesPresented;
    return true;
}

// Writes the current back buffer to a PNG file. The error pointer may be null if the caller does
// not want the reason.
bool CDX8Vars::DumpBackBuffer(const std::string &path, std::string *error)
{
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!m_device || !m_device->ReadBackBuffer(pixels, &w, &h)) {
        if (error)
            *error = "the frame cannot be read back";
        return false;
    }
    // The back buffer's alpha is what blending left there, not part of the
    // picture the player sees.
    return WritePng(path, pixels, w, h, true, error);
}
