#pragma once

// The application object.
//
// CTarvexApp performs the start-up sequence (frame timer, version, single
// instance, log, window, display hub, main screen, frame-rate text), runs
// the message loop with one rendered frame per idle pass, and turns window
// messages into PaneEvent records for the display hub.

#include "app/AppWindow.h"
#include "display/RootPaneLink.h"
#include "program/AppOptions.h"

#include <functional>
#include <memory>
#include <string>

class CDisplay;
class CFrameTimer;
class CPane;

namespace vc {
class InstanceLock;
}

class CTarvexApp : public CAppWindow {
public:
    explicit CTarvexApp(AppOptions options = {});
    ~CTarvexApp() override;

    // The start-up sequence: 0, or a negative result. A second start gives
    // E_FAIL with IsSecondInstance() set, after asking the running game to
    // come to the front.
    int Init();
    int Create(const char *, int) override { return Init(); }
    // The message loop; its result is the exit code: 0 after a close, 1
    // when the run failed (the graphics device, the frame dump).
    int Run() override;
    int IdleProcess() override;
    intptr_t WndProc(const platform::WindowMessage &message) override;
    // Records the active state; the 100 ms timer runs only while inactive.
    void SetActive(int active);

    // The pane framework's root pane, handed to the display hub when Init
    // creates it (see display/RootPaneLink.h).
    void SetRootPaneFactory(RootPaneFactory factory) { m_rootPaneFactory = std::move(factory); }

    bool IsSecondInstance() const { return m_secondInstance; }
    CDisplay *Display() const { return m_display.get(); }
    const std::string &VersionText() const { return m_version; }
    const std::string &Description() const { return m_description; }
    float FramesPerSecond() const { return m_fps; }
    const char *FrameRateText() const { return m_frameRateText; }
    bool FrameRateShown() const { return m_frameRateOn; }

    // Where the frame-rate text goes when it changes (once a second while
    // [APP] FPS is set). The default writes it to the trace output; the
    // text pane that shows it on screen installs its own.
    using FrameRateSink = std::function<void(const char *text)>;
    void SetFrameRateSink(FrameRateSink sink) { m_frameRateSink = std::move(sink); }

    // Time from the start of Init to the first presented frame, in
    // milliseconds (0 until then).
    uint32_t MillisecondsToFirstFrame() const { return m_firstFrameMs; }

private:
    void ReadVersion();
    void UpdateFrameRate(uint32_t now);
    void CheckTestHooks();

    AppOptions m_options;
    std::unique_ptr<CFrameTimer> m_frameTimer;
    std::unique_ptr<vc::InstanceLock> m_instanceLock;
    std::unique_ptr<CDisplay> m_display;
    RootPaneFactory m_rootPaneFactory;
    CPane *m_mainScreen = nullptr; // the main screen, a top-level pane of the display
    bool m_secondInstance = false;
    std::string m_description = "test";
    std::string m_version = "0.0.0.0";

    bool m_frameRateOn = false;
    FrameRateSink m_frameRateSink;
    float m_fps = 0.0f;
    uint32_t m_lastFrameRateUpdate = 0;
    unsigned m_passes = 0;
    char m_frameRateText[92] = {};

    uint32_t m_initTick = 0;
    uint32_t m_firstFrameMs = 0;
    bool m_endRequested = false;
    bool m_runFailed = false; // a test hook failed (the frame dump)
};
