#pragma once

// The options dialog of the game views: the sound switch, the music theme
// and the 3D board's settings (lights, reflections, shadows, model detail,
// specular highlights, multisampling, 32-bit colour).
//
// What the board can show at once is shown at once (lights, model detail,
// shadows, reflections, highlights); multisampling and 32-bit colour take
// effect at the next start. OK and Cancel both end it: the 3D settings are
// written to [3Dsettings] of User.ini and the owner hears "closed"
// (UM_MSGBOX_CLOSED, own id); the owner reads the sound switch and the
// theme, and deleting the dialog stores them ([Settings] Sound, Theme) and
// saves User.ini. A shadow level the display cannot draw shows as 1.
//
// Layout "3DSettingsDlg" (res/Interface/Options.ini): the theme list 16802
// (rows 16920 + n, one per [Music] themename, '@' naming a string), the
// sound button 16804, the lights spin 16807, the detail list 16809 (rows
// 16910-16912, strings 161-163), the shadow list 16811 (rows 16900-16903,
// strings 164-167, the last two only where stencil shadows work), the
// reflection 16813, highlight 16815 and 32-bit 16821 buttons, the
// multisample spin 16819. The caption is string 151.

#include "display/3DSettings.h"
#include "display/StringIds.h"
#include "ui/dialogs/Dialog.h"

class C3DSettingsDlg : public CDialog {
public:
    enum ControlId : int {
        kThemeListId = 16802,
        kSoundId = 16804,
        kLightsId = 16807,
        kDetailListId = 16809,
        kShadowListId = 16811,
        kReflectionsId = 16813,
        kHighlightsId = 16815,
        kMultisampleId = 16819,
        kColour32Id = 16821,
    };
    enum RowKey : int { kFirstShadowRow = 16900, kFirstDetailRow = 16910, kFirstThemeRow = 16920 };
    static constexpr int kCaptionEntry = IDS_OPTIONS_CAPTION;

    C3DSettingsDlg(CDisplay *display, CPane *parent);
    // Stores [Settings] Sound and Theme and saves User.ini.
    ~C3DSettingsDlg() override;

    int Create(const char *section, int id, CIniFile *ini);
    int ReceiveEvent(const PaneEvent &event) override;
    // Writes the 3D settings and tells the owner the dialog closed.
    void EndDialog(int result) override;

    // The controls show the values.
    void ShowValues();

    const C3DSettings &Settings() const { return m_settings; }
    int Sound() const { return m_sound; }
    int ThemeIndex() const { return m_themeIndex; }

private:
    void FillLists();
    void SelectRow(int listId, int key);

    C3DSettings m_settings;
    int m_sound = 1;
    int m_themeIndex = 0;
};
