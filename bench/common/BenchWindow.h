#pragma once

// The window and the display a screen benchmark opens.

#include "display/Display.h"
#include "platform/Window.h"
#include "ui/RootPane.h"

#include <cstdio>
#include <string>

namespace bench {

// A 1024x768 window titled `name` whose messages go to `procedure`, then the
// display over the game folder `resFolder` with the root pane `factory`
// makes. False, told on stderr, when either does not start (the log at
// `logPath` says why the display did not).
inline bool OpenDisplay(const char *name, platform::Window &window, CDisplay &display, const std::string &resFolder,
                        const std::string &logPath, platform::Window::Procedure procedure = {},
                        RootPaneFactory factory = CRootPane::Factory())
{
    if (!procedure)
        procedure = [](const platform::WindowMessage &) -> intptr_t { return 0; };
    if (!window.Create(name, 1024, 768, true, std::move(procedure))) {
        std::fprintf(stderr, "%s: no window (%s); run under xvfb-run\n", name, window.LastError().c_str());
        return false;
    }
    display.SetRootPaneFactory(std::move(factory));
    if (display.Init(&window, "VornalChess.ini", resFolder.c_str(), "bench", "1") != 0) {
        std::fprintf(stderr, "%s: the display did not start (see %s)\n", name, logPath.c_str());
        return false;
    }
    return true;
}

} // namespace bench
