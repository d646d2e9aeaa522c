#pragma once

// How a screen benchmark starts: its scratch folder's log and the source
// tree's fonts, then a 1024x768 window and either the GL device alone (the
// draw and scene benches drive it themselves) or the display hub with its
// root pane. Every step tells on stderr why it failed.

#include "app/AppLog.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/Window.h"
#include "ui/RootPane.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

// The process readied for a screen bench: the log written to `logPath`,
// fonts looked for in `fonts` (a res/Fonts folder; empty: where the
// platform looks by default) and frames held back to the display's refresh
// or not (`paced`).
inline void Prepare(const std::string &logPath, const std::filesystem::path &fonts, bool paced)
{
    CAppLog::SetLogFileName(logPath);
    if (!fonts.empty())
        platform::SetFontFolders({fonts.string()});
    platform::GLDevice::SetPacing(paced);
}

// A 1024x768 window titled `name`, in a frame or full screen, whose
// messages go to `procedure`. False, told on stderr, when it does not open.
inline bool OpenWindow(const char *name, platform::Window &window, bool windowed = true,
                       platform::Window::Procedure procedure = {})
{
    if (!procedure)
        procedure = [](const platform::WindowMessage &) -> intptr_t { return 0; };
    if (!window.Create(name, 1024, 768, windowed, std::move(procedure))) {
        std::fprintf(stderr, "%s: no window (%s); run under xvfb-run\n", name, window.LastError().c_str());
        return false;
    }
    return true;
}

// The window (OpenWindow) and the GL device on it, 32-bit colour without
// multisampling, scene settings from `init3d`. False, told on stderr, when
// either does not start (the log at `logPath` says why the device did not).
inline bool OpenDevice(const char *name, platform::Window &window, CDX8Vars &device, CIniFile *init3d,
                       const std::string &logPath, bool windowed = true)
{
    if (!OpenWindow(name, window, windowed))
        return false;
    if (device.Init(1024, 768, &window, windowed ? 1 : 0, true, 0, init3d) != 0) {
        std::fprintf(stderr, "%s: the device could not be made (see %s)\n", name, logPath.c_str());
        return false;
    }
    return true;
}

// The window (OpenWindow, its messages to `procedure`) and the display over
// the game folder `resFolder` with the root pane `factory` makes. False,
// told on stderr, when either does not start (the log at `logPath` says why
// the display did not).
inline bool OpenDisplay(const char *name, platform::Window &window, CDisplay &display, const std::string &resFolder,
                        const std::string &logPath, platform::Window::Procedure procedure = {},
                        RootPaneFactory factory = CRootPane::Factory())
{
    if (!OpenWindow(name, window, true, std::move(procedure)))
        return false;
    display.SetRootPaneFactory(std::move(factory));
    if (display.Init(&window, "VornalChess.ini", resFolder.c_str(), "bench", "1") != 0) {
        std::fprintf(stderr, "%s: the display did not start (see %s)\n", name, logPath.c_str());
        return false;
    }
    return true;
}

} // namespace bench
