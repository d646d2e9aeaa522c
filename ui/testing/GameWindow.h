#pragma once

// A game window on the real device for a test under the X server, over a
// scratch game folder: res/ links the game's data (what the test put there
// first stays), User.ini is the test's, the log is the folder's log.txt and
// the fonts are the source tree's. CloseGameWindow puts the process back as
// it was and removes the folder.

#include "app/AppLog.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "ui/RootPane.h"
#include "ui/testing/LinkGameData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace scratch {

// A new folder <temp>/vc<name>XXXXXX of the test's own; empty on failure.
inline std::filesystem::path MakeTempGameFolder(const std::string &name)
{
    std::string pattern = testing::TempDir() + "/vc" + name + "XXXXXX";
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make " << pattern;
        return {};
    }
    return pattern;
}

// Opens the window (its messages to `procedure`, none taken when empty) and
// the display on root/res; `services` (the test's clock, its cursor) serve
// the root pane. Call under ASSERT_NO_FATAL_FAILURE.
inline void OpenGameWindow(const std::filesystem::path &root, const std::string &userIni, const char *title,
                           platform::MessagePump &pump, std::unique_ptr<platform::Window> &window,
                           std::unique_ptr<CDisplay> &display, const RootPaneServices &services = {},
                           platform::Window::Procedure procedure = {})
{
    namespace fs = std::filesystem;
    ASSERT_FALSE(root.empty());
    LinkGameData(fs::path(VC_SOURCE_DIR) / "res", root / "res");
    std::ofstream(root / "res" / "User.ini") << userIni;
    CAppLog::SetLogFileName((root / "log.txt").string());
    platform::SetFontFolders({VC_SOURCE_DIR "/res/Fonts"});
    if (!procedure)
        procedure = [](const platform::WindowMessage &) -> intptr_t { return 0; };
    window = std::make_unique<platform::Window>(pump);
    ASSERT_TRUE(window->Create(title, 1024, 768, true, std::move(procedure))) << window->LastError();
    display = std::make_unique<CDisplay>();
    display->SetRootPaneFactory(CRootPane::Factory(services));
    ASSERT_EQ(display->Init(window.get(), "VornalChess.ini", (root / "res").c_str(), "test", "1"), 0);
}

// Ends what OpenGameWindow began; the panes on the display go first.
inline void CloseGameWindow(const std::filesystem::path &root, std::unique_ptr<platform::Window> &window,
                            std::unique_ptr<CDisplay> &display)
{
    display.reset();
    window.reset();
    CAppLog::SetLogFileName("");
    platform::SetFontFolders({"res/Fonts"});
    if (!root.empty())
        std::filesystem::remove_all(root);
}

} // namespace scratch
