#pragma once

// The 3D device.
//
// CDX8Vars is the single owner of the device (an OpenGL context on the main
// window, platform/GLDevice.h) and of everything made with it. The display
// hub creates one, initialises it once at start-up, checks it before every
// frame and drives every frame through BeginFrame, Begin3DPass, Begin2DPass
// and EndFrame.
//
// Init picks the back-buffer and depth-stencil formats, lowers the
// multisample level until the device can be made, chooses software or
// hardware vertex processing and logs each decision in the blocks the log
// has always had ("[D3DPRESENT_PARAMETERS]", "[D3DCAPS8]", ...). A lost
// device is reset in place by CheckDevice.
//
// Render states, texture-stage states and transforms go to the device by
// their Direct3D numbers (platform/RenderStates.h).

#include "display/DX8Resources.h"
#include "display/SceneSettings.h"
#include "display/scene/MeshObject.h"
#include "display/scene/MeshRecord.h"
#include "platform/FrameRecord.h"
#include "platform/GLDevice.h"
#include "platform/ResultCodes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFileSet;
class CIniFile;

namespace platform {
class Window;
class GlDrawBackend;
struct XMaterial;
} // namespace platform

class CDX8Vars {
public:
    CDX8Vars();
    ~CDX8Vars();
    CDX8Vars(const CDX8Vars &) = delete;
    CDX8Vars &operator=(const CDX8Vars &) = delete;

    // Makes the device: a width x height back buffer for the window,
    // windowed or full screen, 32- or 16-bit colour, multisample level
    // 0..16, scene settings from section "Init3d" of `ini`. 0 on success,
    // a negative result otherwise (everything made is released again).
    platform::Result Init(int width, int height, platform::Window *window, int windowed, bool colour32, int multisample,
                          CIniFile *ini);
    bool IsCreated() const { return m_device && m_device->HasDevice(); }
    // Why the last Init failed, in a few words (also in the log).
    const std::string &StartError() const { return m_startError; }

    // The adapter's class before any device exists: 2 shaders and hardware
    // transform and lighting, 1 hardware transform and lighting only, 0
    // neither (or shaders without it), -1 when the adapter cannot be asked.
    static int GetPerformanceLevel();
    // True when the adapter is a rasteriser on the processor (Mesa's
    // llvmpipe, softpipe): most of our players have one.
    static bool IsSoftwareRenderer();

    // Before every frame: 0, or the lost-device result (skip the frame),
    // also when a device that can be reset failed to reset (it is tried
    // again at the next check); other failures as the device gives them.
    platform::Result CheckDevice();
    platform::Result Reset();
    platform::Result InvalidateDeviceObjects();
    platform::Result RestoreDeviceObjects();

    platform::Result BeginFrame(uint32_t clearColour);
    // Clears the back buffer (inside the frame's clip) as BeginFrame does.
    platform::Result ClearFrame(uint32_t clearColour);
    void Begin3DPass();
    // The 3D scene (DX8Scene.cpp): group 1, the board with its reflection,
    // group 0, simple shadows, the depth-sorted objects, stencil shadows.
    void DrawScene();
    void Begin2DPass();
    // Ends the scene and presents it; the number of frames presented.
    int EndFrame();
    // Ends a frame drawn only inside these rectangles and shows only them
    // when the window system can (see platform::GLDevice::PresentRegions);
    // true then. Otherwise the whole frame is shown as EndFrame does.
    bool EndFrameIn(const std::vector<platform::ScreenRect> &rects);

    void SetFileSet(CFileSet *files)
    {
        m_files = files;
        m_resources.SetFileSet(files);
    }
    CFileSet *FileSet() const { return m_files; }

    // ---- The frame record (a frame that would show the same picture as
    // the last presented one is not drawn again).

    // Between BeginRecord and EndRecord everything drawn (the 3D passes, the
    // scene, the 2D elements) only goes into `record`, with the clear
    // colour, the size and the camera; nothing is drawn.
    void BeginRecord(platform::FrameRecord *record, uint32_t clearColour);
    void EndRecord();
    // A frame not drawn because it would have shown the last picture again.
    void NoteSkippedFrame();
    // Until EndFrame, drawing and clears touch only this rectangle of the
    // back buffer (screen pixels); the rest keeps the last frame's picture.
    // Null: the whole back buffer again.
    void SetFrameClip(const platform::ScreenRect *clip);
    int FramesSkipped() const { return m_framesSkipped; }
    // True once after the window lost its picture or the device was made
    // again (see platform::GLDevice::TakeWindowDamage).
    bool TakeWindowDamage() { return !m_device || m_device->TakeWindowDamage(); }
    // Milliseconds between two paced frames; 0 when frames are not paced.
    int FramePeriodMs() const { return m_device ? int((m_device->FramePeriodMicroseconds() + 999) / 1000) : 0; }

    // Writes the last presented frame as an opaque RGB PNG file, as the
    // player saw it (test hooks). False, with the reason in `error` when
    // given, when it could not.
    bool DumpBackBuffer(const std::string &path, std::string *error = nullptr);

    // ---- What Init decided.
    const platform::DeviceCaps &Caps() const { return m_caps; }
    const platform::PresentParameters &PresentParameters() const { return m_presentParams; }
    int TextureFormat() const { return m_textureFormat; }
    int MultisampleLevel() const { return m_multisample; }
    int DepthBits() const { return m_depthBits; }
    int StencilBits() const { return m_stencilBits; }
    int BackBufferWidth() const { return m_width; }
    int BackBufferHeight() const { return m_height; }
    int FramesPresented() const { return m_framesPresented; }
    // Triangles drawn in the current 3D scene.
    int TrianglesDrawn() const { return m_trianglesDrawn; }
    void AddTriangles(int count) { m_trianglesDrawn += count; }
    platform::GLDevice *Device() const { return m_device.get(); }
    // The device the scene draws with: the GL device after Init, or the
    // one given to UseDevice.
    platform::Device3D *Device3D() const { return m_d3d; }
    // Draws the scene on another device (a recording one) without a window:
    // its size, depth and stencil bits and capabilities as a made device
    // would have them.
    void UseDevice(platform::Device3D *device, int width, int height, int depthBits, int stencilBits,
                   const platform::DeviceCaps &caps);
    // The 2D draw backend on this device (null until Init succeeded).
    platform::GlDrawBackend *DrawBackend() const { return m_drawBackend.get(); }

    CSceneSettings &Scene() { return m_scene; }
    // False only when there is no INI.
    bool LoadSceneSettings(CIniFile *ini, const char *section);

    // ---- Render switches (changed by the 3D options).
    int LightsInUse() const { return m_lightsInUse; }
    void SetLightsInUse(int count) { m_lightsInUse = count; }
    bool Reflections() const { return m_reflections; }
    void SetReflections(bool on) { m_reflections = on; }
    int ShadowLevel() const { return m_shadowLevel; }
    bool ShadowDowngraded() const { return m_shadowDowngraded; }
    int LevelOfDetail() const { return m_levelOfDetail; }
    void SetLevelOfDetail(int level) { m_levelOfDetail = level; }
    bool SpecularHighlights() const { return m_specular; }
    void SetSpecularHighlights(bool on) { m_specular = on; }
    bool TwoStageTexturing() const { return m_twoStageTexturing; }
    void SetTwoStageTexturing(bool on) { m_twoStageTexturing = on; }
    // Allows stencil shadow volumes: stencil bits, the stencil operations
    // they need, and the slow-frame watchdog not fired.
    bool CanDrawShadowVolumes() const;
    // The slow-frame watchdog that drops stencil shadows for good (on by
    // default; tests and benchmarks that time on purpose turn it off).
    void SetShadowWatchdog(bool on) { m_watchdog = on; }
    // Bilinear filtering of the scene's textures (off by default on a
    // software renderer, for speed).
    void SetSceneFiltering(bool on) { m_filterScene = on; }
    bool FiltersScene();
    // The clock BeginFrame times frames with (tests pass their own).
    void SetFrameClock(std::function<uint32_t()> clock) { m_frameClock = std::move(clock); }
    bool ViewChanged() const { return m_viewChanged; }
    void SetViewChanged(bool changed) { m_viewChanged = changed; }

    // ---- Lights and camera (DX8Camera.cpp).

    // The lights of the current set, as many as are in use and the device
    // can light, and the set's ambient colour, given to the device.
    void ApplyLights();
    // Lighting (and specular highlights, when switched on) on or off for
    // the following draws; only the lights in use shine.
    void SetLighting(bool on);
    // 0..3; anything else selects set 0.
    void SetLightSet(int set);
    void SetCameraSide(bool blackSide);
    bool CameraOnBlackSide() const { return m_scene.camera180; }
    void ZoomCamera(int steps);
    // A trackball turn of the camera by the mouse moving from one screen
    // point to another (none when they are the same); EndCameraDrag keeps
    // it. Zooms, moves and a change of side during a drag keep its turn
    // apart, for its end to add once.
    void DragCamera(int fromX, int fromY, int toX, int toY);
    void EndCameraDrag();
    bool CameraDragging() const { return m_dragging; }
    void MoveCamera(double dx, double dy, double dz);
    // Moves the view offset, within the camera limits.
    void RotateCamera(double dx, double dy);
    void SetCameraLimits(double xMin, double xMax, double yMin, double yMax);
    platform::Matrix BuildViewMatrix() const;
    // The perspective projection, shrunk by the scene scale.
    platform::Matrix ProjectionMatrix() const;
    // Draws the whole scene smaller, its top edge centred on the screen's
    // top edge (1: the whole screen), so windows docked below it leave the
    // board in sight. Picking and the board plane follow.
    void SetSceneScale(double scale);
    double SceneScale() const { return m_sceneScale; }
    // The screen point of a point of the scene.
    platform::Vec3 WorldToScreen(const platform::Vec3 &point) const;
    platform::Vec3 Eye() const { return m_eye; }
    platform::Vec3 LookAt() const { return m_lookAt; }
    // Eight values: field of view, distance, camera values 0..3, view offset
    // x and y, written to section/key and saved at once.
    void SaveCamera(const char *section, const char *key, CIniFile *ini);
    // The same eight values back (1.23456, a missing value, keeps a member).
    int LoadCamera(const char *section, const char *key, CIniFile *ini);
    // Turns or raises the last light in use of the current set.
    void RotateLight(double delta);
    void RaiseLight(double delta);
    // 0 none, 1 simple shadows, 2 and 3 stencil volumes (1 when volumes are
    // not possible; the objects' volumes are rebuilt). 0.
    int SetShadowLevel(int level);

    // ---- Objects and meshes (DX8Objects.cpp).

    static constexpr int kMaxObjects = 128;
    static constexpr int kMaxMeshes = 16;

    // The lowest free slot with a new object; -1 when all are used.
    int CreateObject();
    platform::Result DeleteObject(int index);
    // Every object, then every mesh record.
    void DeleteAllObjects();
    CMeshObject *Object(int index) const;
    const CMeshRecord &MeshRecord(int index) const { return m_meshes[size_t(index)]; }
    // A mesh with up to three levels of detail (a medium file also brings
    // the low one, the picking copy and, for a shadow caster, the shadow
    // forms); colour 0 white, 1 black, 2 none chooses the texture folder.
    platform::Result LoadObjectMesh(int index, const char *file, const char *folder, const char *mediumFile,
                                    const char *lowFile, int colour, bool castsShadow, double specularPower,
                                    double specularScale, double scale);
    platform::Result CopyObjectMesh(int index, int source, const char *folder, int colour);
    // A flat quad in the board plane through four (x, z) corners.
    platform::Result SetObjectQuad(int index, const float corners[8], uint32_t argb);
    platform::Result SetObjectTexturedQuad(int index, const char *file, const char *folder, float width, float depth,
                                           float blend);
    void SetObjectMaterial(int index, double alpha, double glow);
    void SetObjectPos(int index, float x, float y, float z);
    bool GetObjectPos(int index, float *x, float *y, float *z) const;
    void SetObjectRotation(int index, float x, float y, float z);
    void SetObjectScale(int index, float scale);
    void ShowObject(int index, bool on);
    void SetObjectReflected(int index, bool on);
    void SetObjectTransparent(int index, bool on);
    void SetObjectGroup(int index, int group);
    // Height of the object's mesh, cut to whole units; 0 for an empty slot
    // or an object without a mesh.
    float GetObjectExtent(int index) const;
    bool GetObjectScreenPos(int index, int *x, int *y);
    // The depth-sorted object under a screen pixel, or -1.
    int PickObject(int x, int y);
    // Where the view ray through a pixel meets the board plane y = 0; false
    // (and the outputs untouched) when the ray runs parallel to it.
    bool ScreenToWorld(int x, int y, float *worldX, float *worldZ);
    platform::Result CreateBoardSurface(float size, float reflection, const char *normalTexture,
                                        const char *flippedTexture, const char *folder, float xOffset, float zOffset);
    // A texture for the scene: the name in the folder, with "White" or
    // "Black" between for colour 0 or 1. Null when it cannot be loaded (logged
    // unless quiet).
    CTexture *LoadSceneTexture(const char *name, const char *folder, int colour, bool quiet = false);
    // The light-independent shadow drawn under objects at shadow level 1.
    bool SetShadowTexture(const char *path);
    // The full-screen quad that darkens the shadowed pixels.
    platform::Result CreateShadowQuad();
    // Rebuilds the depth order when the view changed.
    void SortObjects();
    const std::array<int, kMaxObjects> &DepthOrder() const { return m_depthOrder; }

    // ---- Drawing resources: textures, fonts, sprite, primitives.
    CDX8Resources &Resources() { return m_resources; }
    void LogTextureMemory() { m_resources.LogTextureMemory(); }

private:
    void ReleaseAll();
    int FindDepthStencilFormat(bool colour32, int backBufferFormat, bool *stencilFound);
    void SetProjection();
    void NoteFrameTime();
    void PlaceEye(double heightFactor, double sideFactor);
    // The eye from the camera values and the turn of a drag under way.
    void PlaceEyeWithTurn();
    void DropMesh(CMeshObject &object);
    void ReleaseStages(CMeshObject &object);
    void CopyStages(CMeshObject &object, const CMeshObject &source, const char *folder, int colour);
    int FindMesh(const char *name) const;
    int AllocMesh(const char *name);
    void ReleaseAllMeshes();
    std::unique_ptr<platform::Mesh> LoadMesh(const char *folder, const char *file, double scale,
                                             std::vector<platform::XMaterial> *materials);
    std::unique_ptr<platform::Mesh> PrepareMesh(const platform::Mesh &source, bool weld, int percent);
    platform::Result BuildShadowQuad(CMeshRecord &record);
    void ViewRay(int x, int y, platform::Vec3 *origin, platform::Vec3 *direction) const;
    // A screen point as it would lie with the scene at its full size.
    void FullScenePoint(float *x, float *y) const;
    // ---- scene passes (DX8Scene.cpp)
    void SetZEnable(bool on);
    void SetCullMode(int mode);
    void DrawObjects(const platform::Matrix &parent, int level, bool depthOrdered, int group, bool reflectedOnly);
    void DrawObject(CMeshObject &object, const platform::Matrix &parent, int level);
    void DrawBoard(int level);
    void DrawBoardQuad(bool blended, bool depthOnly = false);
    void DrawSimpleShadows(const platform::Matrix &parent);
    void DrawShadowVolumes();
    void UpdateShadowVolume(CMeshObject &object, const platform::Mesh &mesh, const platform::Vec3 &light, float floorY);
    float SceneFloor() const;
    // Puts the darkening quad over the screen rectangle of the shadow
    // volumes; false when they cover nothing on screen.
    bool FitShadowQuad();

    std::unique_ptr<platform::GLDevice> m_device; // the "Direct3D object" and device
    std::string m_startError;
    platform::Device3D *m_d3d = nullptr; // what the scene draws with
    std::unique_ptr<platform::GlDrawBackend> m_drawBackend;
    CDX8Resources m_resources;
    platform::DeviceCaps m_caps;
    platform::PresentParameters m_presentParams;
    platform::Window *m_window = nullptr;
    int m_windowed = 1;
    int m_width = 0, m_height = 0;
    int m_textureFormat = 21; // A8R8G8B8
    int m_multisample = 0;
    CFileSet *m_files = nullptr;
    int m_trianglesDrawn = 0;
    int m_framesPresented = 0;
    int m_framesSkipped = 0;
    platform::FrameRecordDevice m_recordDevice;
    platform::Device3D *m_drawingDevice = nullptr; // m_d3d while a record is made
    int m_failedResets = 0;                        // in a row
    CSceneSettings m_scene;
    int m_depthBits = 0, m_stencilBits = 0;

    int m_lightsInUse = 2;
    bool m_reflections = true;
    int m_shadowLevel = 3;
    bool m_shadowDowngraded = false;
    int m_levelOfDetail = 0;
    bool m_specular = true;
    bool m_twoStageTexturing = true;
    bool m_viewChanged = true;
    double m_sceneScale = 1;

    // Objects, meshes, the board surface and the shadow textures.
    std::array<std::unique_ptr<CMeshObject>, kMaxObjects> m_objects;
    std::array<int, kMaxObjects> m_depthOrder;
    std::array<CMeshRecord, kMaxMeshes> m_meshes;
    float m_boardSize = 0;
    std::unique_ptr<platform::VertexBuffer> m_boardBuffer;
    CTexture *m_boardTextures[2] = {nullptr, nullptr}; // normal, flipped
    platform::Material m_boardMaterial;
    std::unique_ptr<platform::VertexBuffer> m_shadowQuad;
    std::unique_ptr<platform::VertexBuffer> m_simpleShadows; // this frame's, all in one list
    struct MeshVertex {
        platform::Vec3 p, n;
        float u, v;
    };
    std::vector<MeshVertex> m_simpleShadowVertices;
    CTexture *m_shadowTexture = nullptr;
    platform::Material m_shadowMaterial;

    // Camera.
    platform::Vec3 m_eye;
    platform::Vec3 m_lookAt{0, -10, 0};
    platform::Vec3 m_up{0, 1, 0};
    double m_limits[4] = {-200, 200, -120, 120}; // view offset x min, max, y min, max
    platform::Quaternion m_pendingDrag{0, 0, 0, 0};
    bool m_dragging = false;

    // Frame timing for the automatic shadow downgrade.
    int m_frameCount = 0;
    uint32_t m_previousFrameTick = 0;
    int m_slowFrames = 0;
    bool m_watchdog = true;
    // Decided at the scene's first frame unless set before: the renderer is
    // known only by making a GL context, which a device that never draws a
    // scene (the panes' tests) need not pay for.
    std::optional<bool> m_filterScene;
    std::function<uint32_t()> m_frameClock;
};
