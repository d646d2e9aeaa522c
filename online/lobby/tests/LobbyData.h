#pragma once

// A headless display over the game's own data, for the lobby's dialogs:
// the pane harness with every file of the repository's res folder linked
// into its scratch folder and a fresh User.ini, so the dialogs are built
// from the very layouts, strings and pictures the game ships. A parent
// pane records what the dialogs post; Commands() gives the UM_COMMAND
// values one dialog sent.

#include "display/Display.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/dialogs/Dialog.h"
#include "ui/testing/LinkGameData.h"
#include "ui/testing/PaneHarness.h"

#include <filesystem>
#include <string>
#include <vector>

class LobbyData {
public:
    explicit LobbyData(const std::string &userIni = "") : h(Options(userIni))
    {
        namespace fs = std::filesystem;
        scratch::LinkGameData(fs::path(VC_SOURCE_DIR) / "res", h.ResFolder(), true);
        h.Display()->ReloadAppIni();
        h.Display()->LoadStringTable(h.ResFolder().c_str());
        parent = new CRecordingPane(h.Display());
    }
    ~LobbyData() { delete parent; }

    CDisplay *Display() { return h.Display(); }
    CIniFile *App() { return h.Display()->AppIni(); }
    CIniFile *User() { return h.Display()->GetUserIni(); }
    CRootPane *Root() { return h.Root(); }

    // The values of UM_COMMAND (sender, value) the parent received since
    // the last call, after delivering the queue.
    std::vector<intptr_t> Commands(int sender) { return Commands(parent, sender); }
    std::vector<intptr_t> Commands(CRecordingPane *to, int sender)
    {
        h.Pump();
        std::vector<intptr_t> out;
        for (const PaneEvent &e : to->Received(UM_COMMAND))
            if (e.wParam == sender)
                out.push_back(e.lParam);
        to->events.clear();
        return out;
    }
    // The text of the message box on screen ("" when none).
    std::string BoxText()
    {
        auto *box = dynamic_cast<CDialog *>(h.Root()->MessageBoxPane());
        auto *text = box ? box->GetControlAs<CDlgTextPane>(kMessageBoxTextId) : nullptr;
        return text ? text->FullText() : "";
    }

    PaneHarness h;
    CRecordingPane *parent = nullptr;

private:
    static PaneHarness::Options Options(const std::string &userIni)
    {
        PaneHarness::Options o;
        o.userIni = "[User]\nName=Player\n[3dSettings]\nmultisample=1\n" + userIni;
        return o;
    }
};

using Values = std::vector<intptr_t>;
