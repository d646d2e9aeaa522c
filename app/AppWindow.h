#pragma once

// The main window base: window, message loop, base window procedure and the
// fatal-error box.
//
// CAppWindow holds the program's one window and the window thread's message
// pump. Run is the message loop: while the application is active it polls
// and calls IdleProcess whenever nothing waits (one frame per pass); while
// inactive it blocks, and the 100 ms timer keeps ticks coming. The derived
// application overrides Create (as its Init), Run, IdleProcess and WndProc.

#include "platform/MessagePump.h"
#include "platform/Messages.h"
#include "platform/Window.h"

#include <cstdint>
#include <string>

class CAppWindow {
public:
    CAppWindow();
    virtual ~CAppWindow();
    CAppWindow(const CAppWindow &) = delete;
    CAppWindow &operator=(const CAppWindow &) = delete;

    // Opens the window (client width x height as set before) unless it
    // exists: captioned and resizable when windowed, else full screen.
    // 0, or a negative result when no window could be made.
    virtual int Create(const char *className, int windowed);
    // The message loop; the first parameter of WM_QUIT.
    virtual int Run();
    // One idle pass; negative means failure (the loop then closes the window).
    virtual int IdleProcess() { return 0; }
    virtual intptr_t WndProc(const platform::WindowMessage &message);

    // null: nothing changes, 0. Empty or 80 characters and more: E_FAIL.
    int SetTitle(const char *title);
    const std::string &Title() const { return m_title; }
    // Minimises the window, shows the box ("Not enough memory." or the
    // program failed; "This application will exit." when fatal; "Do you
    // wish to see the log file?"), opens the log on Yes, and closes the
    // window when fatal. Returns the code.
    int FatalError(int code, int fatal);
    void SetFullScreenStyle();
    // The system's text for an error number; its length (0 when none),
    // copied NUL-terminated into buffer when buffer and size are given.
    static int GetSystemErrorText(unsigned code, char *buffer, int size);

    platform::Window &Window() { return m_window; }
    platform::MessagePump &Pump() { return m_pump; }
    bool IsActive() const { return m_active != 0; }
    bool IsReady() const { return m_ready != 0; }
    bool IsWindowed() const { return m_windowed != 0; }
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }
    bool TimerRunning() const { return m_timerId != 0; }

    // The one instance (set by the constructor).
    static CAppWindow *Instance() { return s_instance; }

protected:
    // The message loop; `logFailure` writes the IdleProcess error block.
    int RunLoop(bool logFailure);
    // True while the window exists and is no longer being created (messages
    // sent during creation see no window yet).
    bool HasWindow() const { return m_window.Exists() && !m_creating; }

    platform::MessagePump m_pump;
    platform::Window m_window;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_active = 0;
    int m_windowed = 1;
    int m_ready = 0;
    bool m_creating = false;
    std::string m_title = "WinApp Window";
    uintptr_t m_timerId = 0;

private:
    static CAppWindow *s_instance;
};
