#pragma once

// The display hub.
//
// CDisplay is the one hub every pane and drawing element reaches. The
// application object creates it, initialises it with the main window and
// feeds it every window event as a PaneEvent; at every frame tick it updates
// the pane tree and renders one frame. It owns the resource archives, the
// application INI and the cache of shared INI files, the user INI, the
// string table, the notification queue, the root pane, the device and the
// sounds and music.
//
// Its facets live in separate files:
//   Display.cpp          set-up, events, frames, panes and mouse capture
//   DisplayFiles.cpp     INI cache, user INI, last-used folder, string table
//   DisplayElements.cpp  drawing-element, picture, font and text factories
//   DisplaySound.cpp     sounds and music
//   Display3D.cpp        lights, camera and 3D objects

#include "app/FileSet.h"
#include "app/IniFile.h"
#include "app/MessageQueue.h"
#include "display/DisplayElement.h"
#include "display/RootPaneLink.h"
#include "display/SoundSystem.h"
#include "display/StringTable.h"
#include "platform/FrameRecord.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CArrowDX8;
class CDisplayElement;
class CLineDX8;
class CPictureDX8;
class CPictureElementDX8;
class CQuadDX8;
class CRectDX8;
class CTextDX8;
class CDX8Vars;
class CElementFactory;
class CFileSet;
class CPane;

namespace platform {
class DrawBackend;
class Window;
} // namespace platform

class CDisplay {
public:
    CDisplay();
    ~CDisplay();
    CDisplay(const CDisplay &) = delete;
    CDisplay &operator=(const CDisplay &) = delete;

    // ==== Set-up, events and frames (Display.cpp) ====

    // Where the root pane comes from; set before Init (see RootPaneLink.h).
    // Without one the hub runs with no pane tree: frames are cleared and
    // presented, and pane operations report 0.
    void SetRootPaneFactory(RootPaneFactory factory) { m_rootPaneFactory = std::move(factory); }

    // Archives, application INI, language archive, string table, device,
    // root pane and cursor. 0, or a negative result after an error block
    // in the log.
    int Init(platform::Window *window, const char *iniName, const char *rootDirectory, const char *description,
             const char *version);
    // Why Init failed, in a few words for the player (the log has the rest).
    const std::string &InitError() const { return m_initError; }
    // Why the display ended the run (the graphics device failed), in a few
    // words; empty while it runs. Said on standard error when it happens.
    const std::string &RunError() const { return m_runError; }
    // Only the files part of Init (archives, application INI, language
    // archive, sizes, string table), for tools and tests without a window.
    // 1 when the user INI could be read or made.
    int InitFilesOnly(const char *iniName, const char *rootDirectory);
    // Init without a window or device, for tests of the pane tree: the
    // files, the drawing-element factories drawing into `backend` (a
    // recording backend), the root pane and the sizes. Render then only
    // draws the pane tree into the backend. 0, or a negative result.
    int InitHeadless(const char *iniName, const char *rootDirectory, platform::DrawBackend *backend);
    bool IsHeadless() const { return m_headless; }
    // The event entry: frame ticks (275), activation (1139), size (5),
    // music (1134), queue wake-ups (9999); everything else goes to the root
    // pane. Always 0.
    int ReceiveEvent(PaneEvent *event);
    // One frame, while active and initialised. The frame is first drawn
    // into a record (platform/FrameRecord.h); when the record equals the
    // last presented frame's and nothing took the window's picture away
    // (expose, resize, device reset), the frame is neither drawn nor
    // presented: the picture on the screen is already the one it would show.
    // When the two differ only in some 2D drawing calls, only the screen
    // rectangles those calls cover are drawn again (at most
    // kMostDirtyRectangles of them, half the screen in all).
    void Render();
    static constexpr size_t kMostDirtyRectangles = 4;
    // Whether the last Render left the screen as it was (no new picture).
    bool LastFrameSkipped() const { return m_frameSkipped; }
    // After a frame left as it was (nothing presented, so the pacer did not
    // wait): how long the loop may sleep, waking for any input, before the
    // next frame of a tick that began at `frameStart` is due; 0 otherwise.
    int MillisecondsToNextFrame(uint32_t frameStart) const;
    // Frames ticked (drawn or found unchanged) since start-up.
    unsigned FrameNumber() const { return m_frameNumber; }
    // Draws every frame, changed or not (benchmarks of the drawing itself,
    // tests that compare a kept frame with the same frame drawn).
    void SetSkipUnchangedFrames(bool on) { m_skipUnchanged = on; }
    // Draws every changed frame whole (tests that compare the two ways).
    void SetDrawChangesOnly(bool on) { m_drawChangesOnly = on; }
    // Pixels the last presented frame drew (the screen's area when whole).
    long LastDrawnArea() const { return m_lastDirtyArea; }
    // The record of the picture on the screen.
    const platform::FrameRecord &PresentedFrame() const { return m_lastFrame; }

    int AddPane(CPane *pane);
    int RemovePane(CPane *pane);
    int AddRenderTargetPane(CPane *pane);
    void SetCapture(CPane *pane);
    void ReleaseCapture();
    CPane *GetCapturePane() const;
    void SyncCursor();
    // True while the root pane draws its own cursor (the system cursor is
    // then hidden over the window).
    bool HasDrawnCursor() const;

    // ---- Window services for the panes.

    // The system cursor in client coordinates: the coordinates mouse
    // messages carry before the root pane scales them. False when it is
    // outside the client area or there is no window.
    bool GetCursorClientPos(int *x, int *y) const;
    // The system cursor in design coordinates, scaled from the client area
    // as mouse events are (the root pane's GetCursorPos).
    bool GetCursorPos(int *x, int *y) const;
    // A screen position (the wheel's pointer, WM_MOUSEWHEEL) into client
    // coordinates, scaled exactly as clicks are in full screen and in a
    // resized window. Unchanged without a window.
    void ScreenToClient(int *x, int *y) const;
    // The state of a key as of the key messages the hub has received, in
    // the form of GetKeyState: bit 15 (the value is negative) while it is
    // down, bit 0 toggled by every press. VK_SHIFT and VK_CONTROL stand for
    // either key of the pair. Everything reads as up after the program
    // loses the focus.
    int16_t GetKeyState(int virtualKey) const;
    bool IsKeyDown(int virtualKey) const { return GetKeyState(virtualKey) < 0; }
    // The system's alert sound for a message-box icon type (MB_ICONERROR,
    // MB_ICONINFORMATION, ...); silent while sounds are off.
    void MessageBeep(unsigned type);

    // The element drawn full screen before the scene (not owned; null: none).
    void SetBackdrop(CDisplayElement *element) { m_backdrop = element; }
    void SetClearColor(uint32_t argb) { m_clearColor = argb; }
    uint32_t ClearColor() const { return m_clearColor; }
    void Set3DScene(bool on) { m_scene3D = on; }
    // The adventure's frame, whose status line the map's places write to
    // (not owned; null: none).
    void SetAdventureFrame(CPane *frame) { m_adventureFrame = frame; }
    CPane *AdventureFrame() const { return m_adventureFrame; }
    bool Is3DScene() const { return m_scene3D; }
    int ReloadAppIni();

    platform::Window *Window() const { return m_window; }
    CDX8Vars *Device() const { return m_device.get(); }
    IRootPane *RootPane() const { return m_rootPane.get(); }
    CMessageQueue &Queue() { return m_queue; }
    CFileSet *FileSet() const { return m_fileSet.get(); }
    CIniFile *AppIni() { return &m_appIni; }
    CElementFactory *Elements() const { return m_elements.get(); }
    CSoundSystem &Sound() { return m_sound; }

    const char *Description() const { return m_description.c_str(); }
    const char *Version() const { return m_version.c_str(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Depth() const { return m_depth; }
    int Windowed() const { return m_windowed; }
    bool IsActive() const { return m_active != 0; }
    bool IsInitialised() const { return m_initialised != 0; }
    const std::string &RootDirectory() const { return m_rootDirectory; }
    // Polygons drawn in the last frame (the frame-rate text shows them).
    int PolygonsDrawn() const;
    // The diagnostic coordinate pair of the frame-rate text.
    int DiagnosticX() const { return m_coords[0] - m_coords[2]; }
    int DiagnosticY() const { return m_coords[1] - m_coords[3]; }
    void SetDiagnosticCoordinates(int x0, int y0, int x1, int y1)
    {
        m_coords[0] = x0, m_coords[1] = y0, m_coords[2] = x1, m_coords[3] = y1;
    }
    uint32_t StartTick() const { return m_startTick; }
    uint32_t FrameTick() const { return m_frameTick; }

    // ==== INI cache, user files and string table (DisplayFiles.cpp) ====

    // The INI "folder\name", loaded once and shared (owned by the hub).
    // Missing: with create, a new empty file in the application INI's
    // folder; else null.
    CIniFile *LoadIni(const char *name, const char *folder, int create, int keepCached = 1);
    CIniFile *CreateIni(const char *name);
    // A whole file from the archives (loose file first), NUL-terminated.
    FileBuffer LoadFile(const char *name, size_t *size);
    // "User.ini", made with its defaults on the first start.
    CIniFile *GetUserIni();
    void SetLastFile(const char *path);
    int GetLastFileFolder(char *buffer, unsigned size, int useDefault);
    void LogTextureMemory();
    int LoadStringTable(const char *rootDirectory);
    // Entry n of the string table, or null.
    static const char *GetString(int entry);
    // The entry of an IDS_ name (exact case), or null.
    static const char *GetString(const char *name);
    // An INI text that may name an entry with '@': the entry's text (null
    // when unknown), or the text itself.
    static const char *ResolveText(const char *value);
    void FreeIniCache();
    static void FreeStringTable();
    // The application INI's folder ("res").
    std::string AppBaseDirectory() const;

    // ==== Drawing elements, pictures, fonts and text (DisplayElements.cpp) ====

    // Lines, rects, quads and arrows (colours are colour references
    // 0x00BBGGRR); 1 and the element, or 0 after an error block.
    int CreateLine(CLineDX8 **out, DisplayPoint p1, DisplayPoint p2, uint32_t color, int width, int alpha = 255);
    int CreateRect(CRectDX8 **out, DisplayPoint topLeft, DisplayPoint size, uint32_t fillColor, int borderWidth,
                   uint32_t borderColor, int alpha = 255);
    int CreateQuad(CQuadDX8 **out, const DisplayPoint *corners, int count, uint32_t fillColor, int borderWidth,
                   uint32_t borderColor, int alpha = 255);
    int CreateArrow(CArrowDX8 **out, DisplayPoint tail, DisplayPoint tip, uint32_t color, int width, int headWidth,
                    int headLength, int alpha = 255);
    // Deletes any element by its kind (animations are left to their owners).
    int DestroyElement(CDisplayElement *element);
    int DeleteText(CTextDX8 *element);
    // Pictures from references in INI values (`ini` null: the application
    // INI), sheets, numbered sheet images and image files.
    int CreatePicture(CPictureDX8 **out, CIniFile *ini, const char *section, const char *key, DisplayPoint pos,
                      int width = 0, int height = 0, int direct = 3);
    int CreatePictureElement(CPictureElementDX8 **out, CIniFile *ini, const char *section, const char *key,
                             DisplayPoint pos, int width = 0, int height = 0, int direct = 3);
    int CreatePictureFromSheet(CPictureElementDX8 **out, DisplayPoint pos, const char *sheetIni, const char *image,
                               int width = 0, int height = 0, int direct = 3, const char *baseDirectory = nullptr);
    int CreatePictureFromIni(CPictureDX8 **out, DisplayPoint pos, const char *sheetIni, const char *baseName,
                             int width = 0, int height = 0, int direct = 3, const char *baseDirectory = nullptr);
    int CreatePictureFromFile(CPictureDX8 **out, DisplayPoint pos, const char *imageFile, const DisplayRect &rect,
                              int width = 0, int height = 0, int direct = 3);
    // Fonts from INI font sections and text elements (text colours are
    // 0x00RRGGBB; format: DrawText flags).
    int CreateFont(CIniFile *ini, const char *fontName);
    int MeasureText(const char *text, uint32_t format, CIniFile *ini, const char *fontName, DisplayRect *rect);
    int CreateTextFromIni(CTextDX8 **out, DisplayPoint pos, DisplayPoint size, const char *text, uint32_t color,
                          uint32_t format, const char *iniFile, const char *fontName);
    int CreateText(CTextDX8 **out, CIniFile *ini, DisplayPoint pos, DisplayPoint size, const char *text, uint32_t color,
                   uint32_t format, const char *fontName);
    int CreateButtonText(CTextDX8 **out, const char *text, DisplayPoint size);
    int CreateTextElement(CTextDX8 **out, DisplayPoint pos, DisplayPoint size, const char *text, uint32_t color,
                          uint32_t format, const char *fontName);

    // ==== Sounds and music (DisplaySound.cpp) ====

    // The wave file named by [Sounds] key of the application INI, from the
    // root directory; flags are the wave-sound flags (platform/Audio.h).
    // Nothing while sounds are off; a missing key or a failure is logged.
    void PlaySound(const char *key, unsigned flags);
    void PlayWav(const char *file, unsigned flags);
    // Starts a track (null while music is off or when it cannot play).
    CPlayMP3 *CreateMP3(MusicTrack *track);
    // Gives a running track's player the track's volume, fades and loop.
    int UpdateMP3(MusicTrack *track);
    // Stops and deletes the track's player; 0 when it had none.
    int DeleteMP3(MusicTrack *track);
    void PauseMusic(int pause);
    // True while the track's player plays (false once the hub deleted it).
    bool IsMusicPlaying(MusicTrack *track);
    int IsMusicOn() const { return m_sound.IsMusicOn(); }
    void SetMusicOn(int on) { m_sound.SetMusicOn(on); }
    int IsSoundOn() const { return m_sound.IsSoundOn(); }
    void SetSoundOn(int on) { m_sound.SetSoundOn(on); }

    // ==== Lights, camera and 3D objects (Display3D.cpp) ====
    // Each forwards to the device (CDX8Vars); without one, setters do
    // nothing and getters give 0.

    void SetLightCount(int count);
    int GetLightCount() const;
    int GetMaxLights() const;
    int GetMaxMultisample() const { return 3; }
    void SetReflections(int on);
    int GetReflections() const;
    bool CanDrawShadowVolumes() const;
    int SetShadowLevel(int level);
    int GetShadowLevel() const;
    // model_res 2 high, 1 medium, 0 low (taken modulo 3).
    void SetModelResolution(int modelRes);
    int GetModelResolution() const;
    void SetSpecularHighlights(int on);
    int GetSpecularHighlights() const;
    void SetMultitexture(int on);
    int GetMultitexture() const;
    void SetCameraSide(int blackSide);
    int GetCameraSide() const;
    int GetTriangleCount() const { return PolygonsDrawn(); }
    void ZoomCamera(int steps);
    void DragCamera(DisplayPoint from, DisplayPoint to);
    void EndCameraDrag();
    void RotateCamera(double dx, double dy);
    void MoveCamera(double dx, double dy, double dz);
    void SetCameraLimits(double xMin, double xMax, double yMin, double yMax);
    // `ini` null: the user INI.
    void SaveCamera(const char *section, const char *key, CIniFile *ini);
    int LoadCamera(const char *section, const char *key, CIniFile *ini);
    void RotateLight(double delta);
    void RaiseLight(double delta);
    void SetLightSet(int set);
    // "LightInfo.txt": where each light of the current set stands.
    void WriteLightInfo();

    // 3D objects: indexes 0..127 into the device's pool, -1 none. Results
    // 1 for success, 0 for failure (an empty slot among them).
    int CreateObject();
    int DeleteObject(int index);
    // Frees every object and mesh and switches the 3D scene off.
    void DeleteAllObjects();
    // Colour 0 white, 1 black, 2 none (the texture folder).
    int LoadObjectMesh(int index, const char *file, const char *folder, const char *mediumFile, const char *lowFile,
                       int colour, int castsShadow, double specularPower, double specularScale, double scale);
    int CopyObjectMesh(int index, int source, const char *folder, int colour);
    int SetObjectQuad(int index, float x0, float z0, float x1, float z1, float x2, float z2, float x3, float z3,
                      uint32_t argb);
    int SetObjectTexturedQuad(int index, const char *file, const char *folder, float width, float depth, float blend);
    void SetObjectMaterial(int index, double alpha, double glow);
    void SetObjectPos(int index, float x, float y, float z);
    void GetObjectPos(int index, float *x, float *y, float *z);
    void GetObjectScreenPos(int index, DisplayPoint *point);
    float GetObjectExtent(int index);
    void SetObjectRotation(int index, float x, float y, float z);
    void SetObjectScale(int index, float scale);
    void SetObjectGroup(int index, int group);
    void SetObjectTransparent(int index, int on);
    void SetObjectReflected(int index, int on);
    void ShowObject(int index, int on);
    int PickObject(DisplayPoint point);
    // Where the pointer's ray meets the board plane; 0 (outputs untouched)
    // when it never does.
    int ScreenToWorld(DisplayPoint point, float *x, float *z);
    // The screen point of a point of the scene ({0, 0} without a device).
    DisplayPoint WorldToScreen(float x, float y, float z);
    // The scene drawn smaller (1: the whole screen), its top edge centred on
    // the screen's top edge.
    void SetSceneScale(double scale);
    int CreateBoardSurface(float size, float reflection, const char *normalTexture, const char *flippedTexture,
                           const char *folder, float xOffset, float zOffset);
    // Which 3D board owns the objects now (not owned; null: none).
    void SetSceneOwner(const void *owner) { m_sceneOwner = owner; }
    const void *SceneOwner() const { return m_sceneOwner; }

private:
    void NoteKey(const PaneEvent *event);
    void ReleaseAllKeys();
    CIniFile *InitFiles(const char *iniName, const char *rootDirectory);
    void ShowDeviceFailure();
    // The backdrop, the 3D scene and the pane tree, on whatever the device
    // draws with now (the GL device, or the record).
    void DrawFrameContents();

    int m_coords[4] = {0, 0, 0, 0};
    platform::Window *m_window = nullptr;
    std::string m_description;
    std::string m_version;
    std::string m_initError;
    std::string m_runError;
    int m_width = 1024, m_height = 768, m_depth = 32;
    int m_windowed = 0;
    int m_active = 0;
    int m_initialised = 0;
    int m_captureTransfer = 0;
    std::string m_rootDirectory;
    CIniFile m_appIni;
    std::string m_appIniName;
    std::map<std::string, std::unique_ptr<CIniFile>> m_iniCache;
    std::unique_ptr<CFileSet> m_fileSet;
    CMessageQueue m_queue;
    RootPaneFactory m_rootPaneFactory;
    std::unique_ptr<IRootPane> m_rootPane;
    std::unique_ptr<CDX8Vars> m_device;
    std::unique_ptr<CElementFactory> m_elements;
    CSoundSystem m_sound;
    CDisplayElement *m_backdrop = nullptr;
    bool m_scene3D = false;
    const void *m_sceneOwner = nullptr;
    CPane *m_adventureFrame = nullptr;
    int m_clientWidth = 0, m_clientHeight = 0; // as last given to the root pane
    std::array<uint8_t, 256> m_keys{};         // 0x80 down, 0x01 toggled
    bool m_headless = false;
    uint32_t m_clearColor = 0xff000040;
    uint32_t m_startTick = 0;
    uint32_t m_frameTick = 0;
    unsigned m_frameNumber = 0;
    platform::FrameRecord m_lastFrame; // of the last presented frame
    bool m_frameSkipped = false;
    bool m_picturePresented = false; // m_lastFrame is on the screen
    bool m_skipUnchanged = true;
    bool m_drawChangesOnly = true;
    bool m_framePartial = false; // the last frame showed only its changed parts
    long m_lastDirtyArea = 0;    // pixels drawn by the last presented frame
};
