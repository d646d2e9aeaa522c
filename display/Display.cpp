#include "display/Display.h"

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/ResultCodes.h"
#include "display/3DSettings.h"
#include "display/DX8Vars.h"
#include "display/DisplayElement.h"
#include "display/ElementFactory.h"
#include "display/StringIds.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/ResultCodes.h"
#include "platform/Time.h"
#include "platform/Window.h"

using platform::Result;

CDisplay::CDisplay() : m_startTick(platform::TickCount()), m_frameTick(m_startTick) {}

CDisplay::~CDisplay()
{
    m_initialised = 0;
    m_active = 0;
    m_backdrop = nullptr;
    m_scene3D = false;
    // Panes first (the root pane unregisters every pane), then what they
    // drew with.
    m_queue.SetTargets(nullptr);
    m_rootPane.reset();
    m_sound.DeleteAllPlayers();
    m_elements.reset();
    m_device.reset();
    FreeIniCache();
    FreeStringTable();
    m_fileSet.reset();
}

int CDisplay::Init(platform::Window *window, const char *iniName, const char *rootDirectory, const char *description,
                   const char *version)
{
    // 1. Who we are.
    m_window = window;
    m_description = std::string(description ? description : "").substr(0, 255);
    m_version = std::string(version ? version : "").substr(0, 31);

    // 2-7. Archives, INI files and texts.
    CIniFile *user = InitFiles(iniName, rootDirectory);

    // 8. The device object and the drawing-element factories on it.
    m_device = std::make_unique<CDX8Vars>();
    if (!m_device) {
        LogPrintf(kLogError, "\r\n[ERROR]\r\ndescription = failed to create new CDX8Vars\r\nfile = %s\r\nline = %d\r\n",
                  __FILE__, __LINE__);
        m_initError = "cannot make the graphics device";
        return platform::kFail;
    }
    m_elements = std::make_unique<CElementFactory>(
        m_device->Resources(), &m_appIni,
        [this](const char *name, const char *folder) { return LoadIni(name, folder, 0); });

    // 9. Connections: archives to the device, the window to the queue and
    // to the music players.
    m_device->SetFileSet(m_fileSet.get());
    if (m_window) {
        platform::Window *w = m_window;
        auto post = [w](uint32_t message, uintptr_t wParam, intptr_t lParam) {
            return w->Post(message, wParam, lParam);
        };
        m_queue.SetWindow([post](int message, intptr_t wParam, intptr_t lParam) {
            return post(static_cast<uint32_t>(message), static_cast<uintptr_t>(wParam), lParam);
        });
        m_sound.SetPoster(post);
    }

    // 10. The root pane (when the pane framework has given us a factory).
    if (m_rootPaneFactory) {
        m_rootPane = m_rootPaneFactory(this);
        if (!m_rootPane) {
            LogPrintf(kLogError,
                      "[ERROR]\r\ndescription = failed to create new CRootPane \r\nfile = %s\r\nline = %d\r\n",
                      __FILE__, __LINE__);
            m_initError = "cannot make the root pane";
            return platform::kFail;
        }
        m_queue.SetTargets(m_rootPane.get());
    }

    // 11, 12. Sizes for mouse scaling.
    int clientWidth = m_window ? m_window->ClientWidth() : m_width;
    int clientHeight = m_window ? m_window->ClientHeight() : m_height;
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    if (m_rootPane) {
        m_rootPane->SetDesignSize(m_width, m_height);
        if (m_windowed)
            m_rootPane->SetClientSize(clientWidth, clientHeight);
    }
    LogPrintf(kLogError,
              "\r\n[UPDATESCALE]\r\ndescription = update scale on display init \r\nscreen H = %d\r\nScreen W = "
              "%d\r\nclientarea w = %d h = %d \r\n",
              m_height, m_width, clientWidth, clientHeight);

    // 13. The drawn cursor starts near the middle.
    if (m_rootPane)
        m_rootPane->MoveCursor(m_width / 2 + 7, m_height / 2 - 100);

    // 14. "Init3d.ini" from the application INI's folder.
    CIniFile *init3d = LoadIni("Init3d.ini", AppBaseDirectory().c_str(), 0);
    if (!init3d) {
        LogPrintf(kLogError,
                  "\r\n[ERROR]\r\ndescription = failed to Initialize 3d. Could not load file %s\r\nfile = "
                  "%s\r\nline = "
                  "%d\r\n",
                  "Init3d.ini", __FILE__, __LINE__);
        m_initError = "cannot load Init3d.ini";
        return platform::kFail;
    }

    // 15. The device, with the player's colour depth and multisampling.
    C3DSettings settings;
    settings.Load(user);
    Result r =
        m_device->Init(m_width, m_height, m_window, m_windowed, settings.color32 != 0, settings.multisample, init3d);
    if (platform::Failed(r)) {
        LogPrintf(kLogError,
                  "\r\n[ERROR]\r\ndescription = failed to Initialize  CDX8Vars.\r\nfile = %s\r\nline = %d\r\n",
                  __FILE__, __LINE__);
        m_initError = m_device->StartError().empty() ? "cannot make the graphics device" : m_device->StartError();
        return r;
    }

    // 16. The default cursor.
    if (m_rootPane)
        m_rootPane->LoadCursor(nullptr, "Interface\\Cursors\\Tactical_DefaultCursor.txt");

    // 17. The player's 3D settings on the device.
    C3DSettings applied;
    applied.Load(user);
    m_device->SetLightsInUse(applied.lights);
    m_device->SetReflections(applied.reflections == 1);
    SetModelResolution(applied.modelRes); // as the Options box does: model_res 2 is level 0
    m_device->SetShadowLevel(applied.shadow);
    m_device->SetSpecularHighlights(applied.specularHighlights == 1);
    m_device->SetTwoStageTexturing(applied.twoStageTexturing == 1);

    // 18.
    m_initialised = 1;
    m_active = 1;
    return 0;
}

int CDisplay::InitFilesOnly(const char *iniName, const char *rootDirectory)
{
    return InitFiles(iniName, rootDirectory) ? 1 : 0;
}

int CDisplay::InitHeadless(const char *iniName, const char *rootDirectory, platform::DrawBackend *backend)
{
    InitFiles(iniName, rootDirectory);
    m_device = std::make_unique<CDX8Vars>();
    m_device->SetFileSet(m_fileSet.get());
    if (m_device->Resources().Attach(backend, m_width, m_height) != 0)
        return platform::kFail;
    m_elements = std::make_unique<CElementFactory>(
        m_device->Resources(), &m_appIni,
        [this](const char *name, const char *folder) { return LoadIni(name, folder, 0); });
    if (m_rootPaneFactory) {
        m_rootPane = m_rootPaneFactory(this);
        if (!m_rootPane)
            return platform::kFail;
        m_queue.SetTargets(m_rootPane.get());
        m_rootPane->SetDesignSize(m_width, m_height);
    }
    m_headless = true;
    m_initialised = 1;
    m_active = 1;
    return 0;
}

CIniFile *CDisplay::InitFiles(const char *iniName, const char *rootDirectory)
{
    // 2-4. Archives and the application INI. Missing archives are no error:
    // loose files serve instead.
    m_fileSet = std::make_unique<CFileSet>();
    m_rootDirectory = rootDirectory ? rootDirectory : "";
    m_appIniName = iniName ? iniName : "";
    m_fileSet->Open("fs.dat", 1);
    m_appIni.Load(m_fileSet.get(), m_appIniName.c_str(), m_rootDirectory.c_str(), 1);

    // 5. The language archive named by the user INI.
    CIniFile *user = GetUserIni();
    std::string aux = user ? user->GetString("App", "AuxFile", "fsEN.dat") : "fsEN.dat";
    m_fileSet->Open(aux.c_str(), 0);

    // 6. Window and design size.
    m_windowed = user ? user->GetInt("App", "Windowed", 0) : 0;
    m_width = m_appIni.GetInt("App", "width", 1024);
    m_height = m_appIni.GetInt("App", "height", 768);
    m_depth = m_appIni.GetInt("App", "depth", 32);

    // 7. Texts.
    LoadStringTable(m_rootDirectory.c_str());

    return user;
}

int CDisplay::ReceiveEvent(PaneEvent *event)
{
    if (!event)
        return 0;
    switch (event->message) {
    case platform::WM_SIZE:
        m_picturePresented = false; // the next frame is drawn whatever it shows
        if (m_windowed && platform::SignedLowWord(event->lParam) > 0 && platform::SignedHighWord(event->lParam) > 0) {
            m_clientWidth = platform::SignedLowWord(event->lParam);
            m_clientHeight = platform::SignedHighWord(event->lParam);
        }
        if (m_windowed && m_rootPane)
            m_rootPane->SetClientSize(platform::SignedLowWord(event->lParam), platform::SignedHighWord(event->lParam));
        break;
    case platform::WM_KEYDOWN:
    case platform::WM_KEYUP:
        NoteKey(event);
        if (m_rootPane)
            m_rootPane->ReceiveEvent(event);
        break;
    case platform::WM_TIMER:
        if (m_rootPane)
            m_rootPane->ReceiveEvent(event);
        Render();
        m_sound.OnFrameTick(static_cast<uint32_t>(event->message), static_cast<uintptr_t>(event->wParam),
                            event->lParam);
        break;
    case platform::UM_MUSIC_EVENT:
        m_sound.OnMusicEvent(static_cast<uint32_t>(event->message), static_cast<uintptr_t>(event->wParam),
                             event->lParam);
        break;
    case platform::UM_APP_ACTIVATE:
        m_active = event->wParam != 0;
        if (!m_active)
            ReleaseAllKeys();
        m_sound.PauseMusic(!m_active);
        if (m_rootPane)
            m_rootPane->ReceiveEvent(event);
        break;
    case platform::UM_QUEUE_WAKE: m_queue.Dispatch(); break;
    default:
        if (m_rootPane)
            m_rootPane->ReceiveEvent(event);
        break;
    }
    return 0;
}

void CDisplay::ShowDeviceFailure()
{
    // The player must see why the program ends before it does, so the box
    // is the system's modal one, not a pane of the frame that is going away.
    const char *text = GetString(IDS_DISPLAY_DEVICEFAILED);
    const char *caption = GetString(IDS_DISPLAY_DEVICEFAILEDCAPTION);
    platform::ShowMessageBox(caption ? caption : "Vornal Chess",
                             text ? text : "The graphics device failed. The program will close.",
                             platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
}

void CDisplay::Render()
{
    m_frameSkipped = false;
    m_framePartial = false;
    if (!m_active || !m_initialised || !m_device)
        return;
    m_frameTick = platform::TickCount();
    ++m_frameNumber;
    if (m_headless) {
        if (m_rootPane)
            m_rootPane->Draw(m_width, m_height);
        return;
    }

    Result r = m_device->CheckDevice();
    if (platform::Failed(r)) {
        if (r == platform::kOutOfMemory || r == platform::kOutOfVideoMemory || r == platform::kInvalidCall) {
            m_active = 0; // no further frames on a device that is gone
            VC_LOG_ERROR("the graphics device failed; the program closes", {"HRESULT", static_cast<int>(r)});
            m_runError =
                std::string("the graphics device failed (") + ResultCodeName(r) + ": " + ResultCodeDescription(r) + ")";
            SayWhyTheProgramEnds(m_runError); // before the box, which waits for a person
            ShowDeviceFailure();
            if (m_window)
                m_window->Send(platform::WM_CLOSE);
        }
        // A lost device: skip frames until it can be reset.
        return;
    }

    // The frame into a record first: when it is the picture already on the
    // screen, nothing is drawn or presented.
    platform::FrameRecord record;
    m_device->BeginRecord(&record, m_clearColor);
    DrawFrameContents();
    m_device->EndRecord();
    const bool damaged = m_device->TakeWindowDamage();
    if (m_skipUnchanged && m_picturePresented && !damaged && record == m_lastFrame) {
        m_device->NoteSkippedFrame();
        m_frameSkipped = true;
        return;
    }
    // When only some 2D drawing changed (an animation stepped, a caret
    // blinked), only the rectangles it covers are drawn again; the back
    // buffer keeps the rest of the last picture.
    std::vector<platform::ScreenRect> dirty;
    const platform::ScreenRect screen{0, 0, m_width, m_height};
    // With a 3D scene in the frame, each rectangle would transform the scene
    // again: one rectangle then.
    const size_t most = record.Calls() > record.Pieces().size() ? 1 : kMostDirtyRectangles;
    bool partial = m_skipUnchanged && m_drawChangesOnly && m_picturePresented && !damaged &&
                   platform::DirtyRectangles(m_lastFrame, record, screen, most, &dirty);
    long area = 0;
    for (const platform::ScreenRect &rect : dirty)
        area += rect.Area();
    partial = partial && area * 2 <= screen.Area();
    m_lastDirtyArea = partial ? area : screen.Area();
    if (partial && dirty.empty()) {
        // Equal pictures after all (their calls only moved within the record).
        m_device->NoteSkippedFrame();
        m_frameSkipped = true;
        m_lastFrame = std::move(record);
        return;
    }
    if (partial)
        m_device->SetFrameClip(&dirty[0]);
    m_device->BeginFrame(m_clearColor);
    DrawFrameContents();
    for (size_t i = 1; partial && i < dirty.size(); ++i) {
        m_device->SetFrameClip(&dirty[i]);
        m_device->ClearFrame(m_clearColor);
        DrawFrameContents();
    }
    // A part shown on its own is not paced by the presentation: the loop
    // waits for the next frame as after a kept one.
    if (partial)
        m_framePartial = m_device->EndFrameIn(dirty);
    else
        m_device->EndFrame();
    m_lastFrame = std::move(record);
    m_picturePresented = true;
}

int CDisplay::MillisecondsToNextFrame(uint32_t frameStart) const
{
    if ((!m_frameSkipped && !m_framePartial) || !m_device)
        return 0;
    const int left = m_device->FramePeriodMs() - int(platform::TicksBetween(frameStart, platform::TickCount()));
    return left > 0 ? left : 0;
}

void CDisplay::DrawFrameContents()
{
    if (m_backdrop) {
        m_device->Begin2DPass();
        m_backdrop->Draw(nullptr);
    }
    if (m_scene3D) {
        m_device->Begin3DPass();
        m_device->DrawScene();
    }
    m_device->Begin2DPass();
    if (m_rootPane)
        m_rootPane->Draw(m_width, m_height);
}

int CDisplay::PolygonsDrawn() const { return m_device ? m_device->TrianglesDrawn() : 0; }

int CDisplay::AddPane(CPane *pane)
{
    if (!pane || !m_rootPane)
        return 0;
    return m_rootPane->AddPane(pane) ? 1 : 0;
}

int CDisplay::RemovePane(CPane *pane)
{
    if (!pane || !m_rootPane)
        return 0;
    m_rootPane->RemovePane(pane, 0);
    return 1;
}

int CDisplay::AddRenderTargetPane(CPane *pane)
{
    if (!pane || !m_rootPane)
        return 0;
    return m_rootPane->AddRenderTarget(pane) ? 1 : 0;
}

void CDisplay::SetCapture(CPane *pane)
{
    if (!m_rootPane)
        return;
    if (m_rootPane->GetCapturePane()) {
        // The window keeps the system capture while it passes between panes.
        m_captureTransfer = 1;
        m_rootPane->ReleaseCapture();
        m_captureTransfer = 0;
    }
    // The window keeps getting the mouse while a button is held (the X
    // server grabs it), which is all the capture the panes rely on.
    m_rootPane->SetCapturePane(pane);
}

void CDisplay::ReleaseCapture()
{
    if (m_rootPane)
        m_rootPane->ReleaseCapture();
}

CPane *CDisplay::GetCapturePane() const { return m_rootPane ? m_rootPane->GetCapturePane() : nullptr; }

void CDisplay::SyncCursor()
{
    if (!m_rootPane)
        return;
    int x = 0, y = 0;
    m_rootPane->GetCursorPos(&x, &y);
    m_rootPane->MoveCursor(x, y);
}

void CDisplay::NoteKey(const PaneEvent *event)
{
    auto note = [this](intptr_t vk, bool down) {
        if (vk < 0 || vk > 255)
            return;
        uint8_t &state = m_keys[static_cast<size_t>(vk)];
        if (down && !(state & 0x80))
            state ^= 0x01;
        state = static_cast<uint8_t>(down ? state | 0x80 : state & ~0x80);
    };
    note(event->wParam, event->message == platform::WM_KEYDOWN);
}

void CDisplay::ReleaseAllKeys()
{
    for (uint8_t &state : m_keys)
        state &= 0x01;
}

int16_t CDisplay::GetKeyState(int virtualKey) const
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    uint8_t state = m_keys[static_cast<size_t>(virtualKey)];
    return static_cast<int16_t>((state & 0x80 ? 0x8000 : 0) | (state & 0x01));
}

bool CDisplay::GetCursorClientPos(int *x, int *y) const
{
    *x = *y = 0;
    return m_window && m_window->GetCursorPos(x, y);
}

bool CDisplay::GetCursorPos(int *x, int *y) const
{
    bool inside = GetCursorClientPos(x, y);
    if (m_clientWidth > 0 && m_clientHeight > 0) {
        *x = static_cast<int>(*x * (static_cast<float>(m_width) / m_clientWidth));
        *y = static_cast<int>(*y * (static_cast<float>(m_height) / m_clientHeight));
    }
    return inside;
}

void CDisplay::ScreenToClient(int *x, int *y) const
{
    if (m_window)
        m_window->ScreenToClient(x, y);
}

void CDisplay::MessageBeep(unsigned type) { m_sound.Beep(type); }

bool CDisplay::HasDrawnCursor() const { return m_rootPane && m_rootPane->HasDrawnCursor(); }

int CDisplay::ReloadAppIni()
{
    return m_appIni.Load(m_fileSet.get(), m_appIniName.c_str(), m_rootDirectory.c_str(), 1);
}
