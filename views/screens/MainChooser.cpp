#include "views/screens/MainChooser.h"

#include "display/Display.h"
#include "platform/Messages.h"
#include "ui/controls/Button.h"

CMainChooser::CMainChooser(CDisplay *display, CPane *parent, const char *section, int id)
    : CDialog(display, parent, section, id, nullptr, nullptr)
{
    SetModal(0);
    SetLayer(1);
    if (!display)
        return;
    CIniFile *user = display->GetUserIni();
    display->SetMusicOn(user && user->GetInt("ScenarioView", "mainScrMusic", 1) == 0 ? 0 : 1);
    if (LoadMenuMusic(&m_menuMusic))
        display->CreateMP3(&m_menuMusic);
}

CMainChooser::~CMainChooser()
{
    if (Display())
        Display()->DeleteMP3(&m_menuMusic);
}

int CMainChooser::LoadMenuMusic(MusicTrack *track)
{
    return ReadMusicTrack(Display() ? Display()->AppIni() : nullptr, "MainScreenMusic", "music", track) ? 1 : 0;
}

void CMainChooser::ToggleMusic()
{
    CDisplay *display = Display();
    if (!display)
        return;
    display->SetMusicOn(display->IsMusicOn() ? 0 : 1);
    display->DeleteMP3(&m_menuMusic);
    if (LoadMenuMusic(&m_menuMusic))
        display->CreateMP3(&m_menuMusic);
    if (CIniFile *user = display->GetUserIni())
        user->SetValueAndSave("ScenarioView", "mainScrMusic", display->IsMusicOn() ? "1" : "0");
}

int CMainChooser::OnChar(int character, intptr_t lParam)
{
    switch (character) {
    case platform::VK_ESCAPE: PostToParent(UM_MENU_DONE, Id(), 0); return 1;
    case 'M':
    case 'm': ToggleMusic(); return 1;
    default: return CDialog::OnChar(character, lParam);
    }
}

int CMainChooser::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.lParam == CButton::kClickedNotice) {
        switch (event.wParam) {
        case kAdventureButton:
        case kGameButton:
        case kOnlineButton:
        case kLessonsButton:
        case kSpareButton: PostToParent(UM_COMMAND, Id(), event.wParam); break;
        case kBackButton: PostToParent(UM_MENU_DONE, Id(), 0); break;
        default: break;
        }
    }
    return CDialog::ReceiveEvent(event);
}
