/*
 * Ties one window to the pump that feeds it. Create opens the window with WndProc as its message
 * callback; RunLoop then takes messages from the pump, dispatches them and calls IdleProcess when
 * an active, ready application has nothing waiting. Closing goes through WM_CLOSE, which destroys
 * the window and posts the quit message that ends the loop. A failed idle pass and a fatal error
 * take the same way, so a derived WndProc can see both.
 */
#include "app/AppWindow.h"

#include "app/AppLog.h"
#include "app/FatalError.h"
#include "platform/QuitSignal.h"
#include "platform/ResultCodes.h"

#include <cstring>

using namespace platform;

CAppWindow *CAppWindow::s_instance = nullptr;

// m_pump is declared before m_window in the class, so it is already constructed when the window
// receives it; the two must keep that order.
CAppWindow::CAppWindow() : m_window(m_pump) { s_instance = this; }

CAppWindow::~CAppWindow()
{
    // An instance built later has taken the pointer over and must keep it.
    if (s_instance == this)
        s_instance = nullptr;
}

int CAppWindow::Create(const char *, int windowed)
{
    // With the window already open, a further call skips creation, ignores the windowed argument
    // and still returns 0.
    if (!m_window.Exists()) {
        m_windowed = windowed ? 1 : 0;
        m_creating = true;
        bool made = m_window.Create(m_title, m_clientWidth, m_clientHeight, windowed != 0,
                                    [this](const WindowMessage &m) { return WndProc(m); });
        m_creating = false;
        if (!made) {
            VC_LOG_ERROR("failed to create the main window", {"Reason", m_window.LastError()});
            return kFail;
        }
    }
    m_ready = 1;
    return 0;
}

int CAppWindow::RunLoop(bool logFailure)
{
    WindowMessage message;
    if (m_pump.Peek(message, false) && message.message == WM_QUIT)
        return static_cast<int>(message.wParam);
    for (;;) {
        bool got;
        if (m_active) {
            got = m_pump.Peek(message, true);
        } else {
            m_pump.Get(message);
            got = true;
        }
        if (got) {
            if (message.message == WM_QUIT)
                break;
            m_pump.Dispatch(message);
        } else if (m_active && m_ready) {
            if (IdleProcess() < 0) {
                if (logFailure)
                    LogPrintf(kLogError, "[ERROR]\r\ndescription = failed IdleProcess()\r\nfile = %s\r\nline = %d\r\n",
                              __FILE__, __LINE__);
                // The loop goes on after this: the base WndProc posts WM_QUIT, and a later pass
                // picks it up and ends the run.
                m_window.Send(WM_CLOSE);
            }
        }
    }
    return static_cast<int>(message.wParam);
}

int CAppWindow::Run() { return RunLoop(false); }

intptr_t CAppWindow::WndProc(const WindowMessage &message)
{
    switch (message.message) {
    case WM_DESTROY:
        if (m_timerId && m_pump.KillTimer(1))
            m_timerId = 0;
        return 0;
    case WM_CLOSE:
        // A close asked for by a signal says so: it reads like the window's
        // close button otherwise.
        if (const std::string sender = platform::QuitSignalSender(); !sender.empty())
            LogPrintf(kLogError, "closing: asked by %s\r\n", sender.c_str());
        m_window.Destroy();
        m_pump.PostQuit(0);
        return 0;
    default: return 0;
    }
}

int CAppWindow::SetTitle(const char *title)
{
    if (!title)
        return 0;
    size_t n = std::strlen(title);
    if (n == 0 || n >= 80)
        return kFail;
    m_title = title;
    m_window.SetTitle(m_title);
    return 0;
}

int CAppWindow::FatalError(int code, int fatal)
{
    m_window.ShowMinimized();
    ShowFatalError(code, fatal == 1, m_title);
    if (fatal == 1 && m_window.Exists())
        m_window.Send(WM_CLOSE);
    return code;
}

void CAppWindow::SetFullScreenStyle()
{
    m_windowed = 0;
    m_window.SetFullScreenStyle();
}

int CAppWindow::GetSystemErrorText(unsigned code, char *buffer, int size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    if (code == 0)
        return 0;
    const char *text = std::strerror(static_cast<int>(code));
    if (!text || !*text)
        return 0;
    int length = static_cast<int>(std::strlen(text));
    if (buffer && size > 0) {
        // Leaves room for the NUL: a 20-character text in a buffer of 8 is cut to 7, yet 20 is
        // returned, so a caller can notice the cut.
        int n = length < size - 1 ? length : size - 1;
        std::memcpy(buffer, text, static_cast<size_t>(n));
        buffer[n] = '\0';
    }
    return length;
}
