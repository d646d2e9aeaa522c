#pragma once

// A headless display over the game's own data: the pane harness with every
// file of the repository's res folder linked into its scratch folder (the
// application INI, layouts, string table, pictures and sets), and a fresh
// User.ini of the test's own. Windows built here are built from the very
// layouts the game ships.

#include "display/Display.h"
#include "ui/DlgTextPane.h"
#include "ui/PaneEvent.h"
#include "ui/dialogs/Dialog.h"
#include "ui/testing/LinkGameData.h"
#include "ui/testing/PaneHarness.h"

#include <filesystem>
#include <string>

class GameData {
public:
    explicit GameData(const std::string &userIni = "") : h(Options(userIni))
    {
        namespace fs = std::filesystem;
        scratch::LinkGameData(fs::path(VC_SOURCE_DIR) / "res", h.ResFolder(), true);
        h.Display()->ReloadAppIni();
        h.Display()->LoadStringTable(h.ResFolder().c_str());
    }

    CDisplay *Display() { return h.Display(); }
    CIniFile *App() { return h.Display()->AppIni(); }
    CIniFile *User() { return h.Display()->GetUserIni(); }
    // The text of the message box shown ("" when none is).
    std::string BoxText()
    {
        auto *box = dynamic_cast<CDialog *>(h.Root()->MessageBoxPane());
        auto *text = box ? box->GetControlAs<CDlgTextPane>(kMessageBoxTextId) : nullptr;
        return text ? text->FullText() : "";
    }

    PaneHarness h;

private:
    static PaneHarness::Options Options(const std::string &userIni)
    {
        PaneHarness::Options o;
        o.userIni = "[User]\nName=Player\n[3dSettings]\nmultisample=1\n" + userIni;
        return o;
    }
};
