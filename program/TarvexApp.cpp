#include "program/TarvexApp.h"
#include "program/MainScreenStart.h"

#include "app/AppLog.h"
#include "app/FrameTimer.h"
#include "app/IniFile.h"
#include "app/IniPeek.h"
#include "app/VersionInfo.h"
#include "common/InstanceLock.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/RaiseSignal.h"
#include "platform/ResultCodes.h"
#include "platform/Time.h"
#include "platform/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef VC_FILE_DESCRIPTION
#define VC_FILE_DESCRIPTION "Vornal Chess"
#endif
#ifndef VC_FILE_VERSION
#define VC_FILE_VERSION "0, 0, 0, 0"
#endif

using namespace platform;

namespace {

constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 768;
constexpr uintptr_t kInactiveTimer = 1;
constexpr uint32_t kInactiveTimerMs = 100;

} // namespace

CTarvexApp::CTarvexApp(AppOptions options) : m_options(std::move(options))
{
    m_frameRateSink = [](const char *text) { Trace("%s\n", text); };
}

CTarvexApp::~CTarvexApp()
{
    if (m_display) {
        // The main screen and every screen it made go while the hub lives.
        EndMainScreen(m_display.get(), m_mainScreen);
        m_mainScreen = nullptr;
        m_display.reset();
    }
    m_frameTimer.reset();
    // The window goes with the base; the single-instance lock last.
    m_window.Destroy();
    m_instanceLock.reset();
}

void CTarvexApp::ReadVersion()
{
    // The program's version block is built in: a description and the file
    // version as a list of numbers.
    m_description = std::string(VC_FILE_DESCRIPTION).substr(0, 255);
    m_version = FormatFileVersion(VC_FILE_VERSION).substr(0, 31);
}

int CTarvexApp::Init()
{
    m_initTick = TickCount();

    // 1. Client size.
    m_clientWidth = kClientWidth;
    m_clientHeight = kClientHeight;

    // 2. Frame timer.
    m_frameTimer = std::make_unique<CFrameTimer>();
    m_frameTimer->Reset();

    // 3. Version.
    ReadVersion();

    // 4. Single instance: a second start asks the first to come forward and
    // ends, leaving the first one's log alone.
    m_instanceLock = std::make_unique<vc::InstanceLock>();
    if (!m_instanceLock->Acquire()) {
        // One line on standard error, so that a start from a terminal or a
        // launcher's log says why no window came (the log is the running
        // copy's and stays untouched).
        if (const int error = m_instanceLock->OpenError()) {
            std::fprintf(stderr, "VornalChess: cannot take the single-instance lock %s: %s\n",
                         m_instanceLock->Path().c_str(), std::strerror(error));
            m_instanceLock.reset();
            return kFail;
        }
        const bool raised = SendRaiseRequest(RaiseSignalPath(m_instanceLock->Path()));
        std::fprintf(stderr, "VornalChess: another copy is running (it holds the lock %s); %s\n",
                     m_instanceLock->Path().c_str(),
                     raised ? "it was brought to the front" : "it did not answer the request to come forward");
        m_instanceLock.reset();
        m_secondInstance = true;
        return kFail;
    }

    // 5. The log of this run.
    {
        CAppLog log;
        log.Truncate();
        log.Printf(kLogError, "VORNAL CHESS ADVENTURE LOG %s\r\n\r\n", m_version.c_str());
        log.LogSystemVersion();
        log.LogGraphicsVersion();
    }

    // 6. Title.
    SetTitle("Vornal Chess Demo");

    // 7. The window, windowed or full screen as the player's INI says; read
    // before any archive or INI cache exists.
    const int windowed = PeekIniInt(nullptr, "res\\User.ini", nullptr, "App", "Windowed", 0);
    m_window.SetIgnoreFocusLoss(m_options.keepActive);
    if (CAppWindow::Create(vc::kMainWindowClass, windowed) < 0) {
        SayWhyTheProgramEnds(m_window.LastError());
        return FatalError(kFail, 1);
    }
    m_window.ListenForRaise(RaiseSignalPath(m_instanceLock->Path()));

    // 8. The display hub.
    m_display = std::make_unique<CDisplay>();
    if (!m_display) {
        LogPrintf(kLogError, "[ERROR]\r\ndescription = failed to instantiate CDisplay\r\nfile = %s\r\nline = %d\r\n",
                  __FILE__, __LINE__);
        SayWhyTheProgramEnds("cannot make the display");
        return FatalError(kFail, 1);
    }

    // 9. Its set-up.
    m_display->SetRootPaneFactory(m_rootPaneFactory);
    int r = m_display->Init(&m_window, "VornalChess.ini", "res", m_description.c_str(), m_version.c_str());
    if (r < 0) {
        LogPrintf(kLogError, "[ERROR]\r\ndescription = failed to Init CDisplay\r\nfile = %s\r\nline = %d\r\n", __FILE__,
                  __LINE__);
        SayWhyTheProgramEnds(m_display->InitError().empty() ? "the display could not start" : m_display->InitError());
        return FatalError(r, 1);
    }

    m_display->SetSkipUnchangedFrames(!m_options.drawEveryFrame);
    if (m_options.noShadowWatchdog && m_display->Device())
        m_display->Device()->SetShadowWatchdog(false);

    // 10.
    if (!m_display->Windowed())
        SetFullScreenStyle();

    // 11. The main screen.
    // (--launch ID: that screen in place of the main menu.)
    m_mainScreen =
        StartMainScreen(m_display.get(), m_clientWidth, m_clientHeight, m_options.launchId, m_options.menuCommands);

    // 12. The frame-rate text when [APP] FPS is set.
    CIniFile *user = m_display->GetUserIni();
    if (user && user->GetIntN("APP", "FPS", 0, 0) != 0) {
        m_frameRateOn = true;
        std::snprintf(m_frameRateText, sizeof m_frameRateText, "0.0 fps");
    }
    return 0;
}

int CTarvexApp::Run()
{
    const int code = RunLoop(true);
    // A run that ended on a failure (said on standard error when it came)
    // is no success, however the loop was left.
    const bool failed = m_runFailed || (m_display && !m_display->RunError().empty());
    return code == 0 && failed ? EXIT_FAILURE : code;
}

void CTarvexApp::UpdateFrameRate(uint32_t now)
{
    ++m_passes;
    if (m_lastFrameRateUpdate != 0 && now <= m_lastFrameRateUpdate + 1000)
        return;
    uint32_t elapsed = now - m_lastFrameRateUpdate;
    m_fps = m_lastFrameRateUpdate == 0 || elapsed == 0 ? 0.0f : static_cast<float>(m_passes / (elapsed * 0.001));
    m_lastFrameRateUpdate = now;
    m_passes = 0;
    int polygons = m_display->PolygonsDrawn();
    std::snprintf(m_frameRateText, sizeof m_frameRateText, "[%s] %.02f fps %d polys %d polys/sec XY:%d,%d",
                  m_display->Version(), static_cast<double>(m_fps), polygons, static_cast<int>(polygons * m_fps),
                  m_display->DiagnosticX(), m_display->DiagnosticY());
    if (m_frameRateSink)
        m_frameRateSink(m_frameRateText);
}

void CTarvexApp::CheckTestHooks()
{
    CDX8Vars *device = m_display->Device();
    // Frames found unchanged count too: the screen shows them.
    int frames = device ? device->FramesPresented() + device->FramesSkipped() : 0;
    if (frames > 0 && m_firstFrameMs == 0)
        m_firstFrameMs = TicksBetween(m_initTick, TickCount());
    if (m_options.exitAfterFrames <= 0 || m_endRequested || frames < m_options.exitAfterFrames)
        return;
    m_endRequested = true;
    std::string why = "no graphics device";
    if (!m_options.dumpFrame.empty() && (!device || !device->DumpBackBuffer(m_options.dumpFrame, &why))) {
        VC_LOG_ERROR("could not write the frame dump", {"FileName", m_options.dumpFrame}, {"Reason", why});
        SayWhyTheProgramEnds("cannot write the frame dump " + m_options.dumpFrame + ": " + why);
        m_runFailed = true;
    }
    m_window.Post(WM_CLOSE);
}

int CTarvexApp::IdleProcess()
{
    uint32_t now = TickCount();
    if (m_frameRateOn)
        UpdateFrameRate(now);
    PaneEvent tick{static_cast<int>(WM_TIMER), static_cast<intptr_t>(now), 0};
    int r = m_display->ReceiveEvent(&tick);
    CheckTestHooks();
    // A frame left as it was presented nothing, so the pacer did not wait:
    // the loop sleeps until the next one is due, and input wakes it at once.
    if (int ms = m_display->MillisecondsToNextFrame(now))
        m_pump.WaitForMessage(static_cast<uint32_t>(ms));
    return r;
}

void CTarvexApp::SetActive(int active)
{
    if (active) {
        m_active = 1;
        if (m_timerId && HasWindow()) {
            m_pump.KillTimer(kInactiveTimer);
            m_timerId = 0;
        }
    } else {
        m_active = 0;
        if (!m_timerId && HasWindow() && m_pump.SetTimer(kInactiveTimer, kInactiveTimerMs))
            m_timerId = kInactiveTimer;
    }
}

intptr_t CTarvexApp::WndProc(const WindowMessage &message)
{
    if (!m_display) {
        // The active state follows the window from its creation on, before
        // the display exists, so a window that is active when it appears (as
        // on an X server without a window manager) starts rendering at once.
        if (message.message == WM_ACTIVATEAPP)
            SetActive(message.wParam ? 1 : 0);
        else if (message.message == WM_SIZE)
            SetActive(message.wParam == SIZE_MINIMIZED || message.wParam == SIZE_MAXHIDE ? 0 : 1);
        return CAppWindow::WndProc(message);
    }
    PaneEvent event{static_cast<int>(message.message), static_cast<intptr_t>(message.wParam), message.lParam};
    switch (message.message) {
    case WM_SIZE: {
        int active = message.wParam == SIZE_MINIMIZED || message.wParam == SIZE_MAXHIDE ? 0 : 1;
        SetActive(active);
        PaneEvent activate{static_cast<int>(UM_APP_ACTIVATE), active, message.lParam};
        m_display->ReceiveEvent(&activate);
        m_display->ReceiveEvent(&event); // the hub keeps its mouse scaling
        return CAppWindow::WndProc(message);
    }
    case WM_ERASEBKGND: return 0;
    case WM_ACTIVATEAPP: {
        SetActive(message.wParam ? 1 : 0);
        PaneEvent activate{static_cast<int>(UM_APP_ACTIVATE), m_active, message.lParam};
        m_display->ReceiveEvent(&activate);
        return CAppWindow::WndProc(message);
    }
    case WM_SETCURSOR:
        // The system cursor is hidden only while the display draws its own.
        m_window.SetSystemCursorVisible(!m_display->HasDrawnCursor());
        return CAppWindow::WndProc(message);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_TIMER: m_display->ReceiveEvent(&event); return CAppWindow::WndProc(message);
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case UM_MUSIC_EVENT:
    case UM_ENGINE_DATA:
    case UM_PRIVATE_1224:
    case UM_QUEUE_WAKE: return m_display->ReceiveEvent(&event);
    default:
        if (message.message >= WM_MOUSEMOVE && message.message <= WM_RBUTTONDBLCLK)
            return m_display->ReceiveEvent(&event);
        return CAppWindow::WndProc(message);
    }
}
