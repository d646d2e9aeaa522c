#pragma once

// The control gallery: every control type in one window, built from the
// layout "ControlGallery" of res\Interface\ControlGallery.ini.
//
// VornalChess --control-gallery opens it over the main screen (with
// --frames and --dump-frame it ends after that many frames and leaves a
// picture of it). Developers look at the skin and the controls here; the
// GUI tests click it. It fills its list, table and combo box, links the
// list and the long text to their scroll buttons and sliders, keeps its
// radio buttons and check boxes, answers its buttons with message boxes,
// opens a tabbed window and a button menu, shows a popup menu on a right
// click, and has a command bar along the bottom of the screen.

#include "ui/dialogs/Dialog.h"

#include <map>
#include <memory>

class CButtonMenu;
class CButtonPanel;
class CProgressBar;
class CTabbedDialog;

class CControlGallery : public CDialog {
public:
    static constexpr const char *kLayoutFile = "Interface\\ControlGallery.ini";
    // Control ids of the layout the tests use.
    enum Id : int {
        kSmall = 10,
        kMedium = 11,
        kDisabled = 14,
        kEasy = 20,
        kNormal = 21,
        kHard = 22,
        kSound = 30,
        kMusic = 31,
        kPrevious = 40,
        kNext = 41,
        kSetLabel = 42,
        kName = 50,
        kPassword = 51,
        kNotes = 52,
        kCombo = 53,
        kList = 60,
        kTable = 70,
        kStory = 80,
        kVolume = 90,
        kVolumeLabel = 91,
        kProgressLabel = 93,
        kMessage = 100,
        kQuestion = 101,
        kTabs = 102,
        kAnswer = 103,
        kDepth = 110,
        kWand = 112,
        kMenuButton = 113,
        kCredits = 114,
        kScrollText = 115,
        kMenu = 600,
        kPanel = 700,
        kTabbedWindow = 900,
    };

    explicit CControlGallery(CDisplay *display);
    ~CControlGallery() override;

    // Makes the gallery, adds it to the screen and activates it; null when
    // its layout cannot be read.
    static std::unique_ptr<CControlGallery> Start(CDisplay *display);

    int ReceiveEvent(const PaneEvent &event) override;

    CTabbedDialog *TabbedWindow() const { return m_tabs; }
    CButtonMenu *Menu() const { return m_menu; }
    CButtonPanel *Panel() const { return m_panel; }
    CProgressBar *Progress() const { return m_progress; }
    const std::string &LastAnswer() const { return m_lastAnswer; }

private:
    void Fill();
    void OpenTabs();
    void OpenMenu();
    void CloseTabs();
    void SetLabel(int id, const std::string &text);

    CIniFile *m_ini = nullptr;
    CTabbedDialog *m_tabs = nullptr;    // owned while open
    std::vector<CDialog *> m_pages;     // the tabbed window's pages, owned
    CProgressBar *m_progress = nullptr; // a control
    CButtonMenu *m_menu = nullptr;      // owned
    CButtonPanel *m_panel = nullptr;    // owned
    uint32_t m_progressStart = 0;
    int m_set = 0;
    std::map<int, bool> m_checked;
    std::string m_lastAnswer;
};
