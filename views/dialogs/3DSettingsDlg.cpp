/*
 * Keeps the game options in members, shows them in lists, spins and buttons, and passes some
 * changes to the display as soon as a control reports them. Create loads the layout, then the
 * stored values, then fills the lists, and ShowValues last selects rows in them by key. From then
 * on ReceiveEvent updates the members, and the buttons are set from the members rather than read
 * back. Saving is split: EndDialog writes the 3D settings, while the destructor writes sound and
 * theme, so destroying the dialog without EndDialog stores only those two.
 */
#include "views/dialogs/3DSettingsDlg.h"

#include "display/Display.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/Spin.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kDetailEntries[3] = {IDS_OPTIONS_LOWDETAIL, IDS_OPTIONS_MEDIUMDETAIL, IDS_OPTIONS_HIGHDETAIL};
constexpr int kShadowEntries[4] = {IDS_OPTIONS_NOSHADOWS, IDS_OPTIONS_SIMPLESHADOWS, IDS_OPTIONS_CASTSHADOWS,
                                   IDS_OPTIONS_ALLLIGHTSHADOWS};

} // namespace

// These values stand until Create has the settings loaded from User.ini.
C3DSettingsDlg::C3DSettingsDlg(CDisplay *display, CPane *parent) : CDialog(display, parent)
{
    m_settings.lights = 2;
    m_settings.reflections = 1;
    m_settings.shadow = 2;
    m_settings.modelRes = 2;
    m_settings.specularHighlights = 1;
    m_settings.multisample = 1;
    m_settings.color32 = 1;
}

// User.ini is reached through m_display here, so the display has to outlive the dialog.
C3DSettingsDlg::~C3DSettingsDlg()
{
    if (CIniFile *user = m_display ? m_display->GetUserIni() : nullptr) {
        user->SetValue("Settings", "Sound", std::to_string(m_sound).c_str());
        user->SetValue("Settings", "Theme", std::to_string(m_themeIndex).c_str());
        user->Save();
    }
}

int C3DSettingsDlg::Create(const char *section, int id, CIniFile *ini)
{
    // A layout that loads but yields no controls counts as a failure too, and nothing has been
    // read from User.ini by then.
    if (!LoadControls(section, id, nullptr, ini) || GetControlCount() == 0)
        return 0;
    if (const char *caption = CDisplay::GetString(kCaptionEntry))
        SetCaption(caption);
    CIniFile *user = m_display ? m_display->GetUserIni() : nullptr;
    m_settings.Load(user);
    // The upper end is kept at 1 or more, so a display reporting 0 lights gives the range 1 to 1
    // and not 1 to 0. The multisample spin follows the same rule.
    if (auto *spin = GetControlAs<CSpin>(kLightsId))
        spin->SetRange(1, float(m_display ? std::max(m_display->GetMaxLights(), 1) : 1));
    if (auto *spin = GetControlAs<CSpin>(kMultisampleId))
        spin->SetRange(1, float(m_display ? std::max(m_display->GetMaxMultisample(), 1) : 1));
    // The loop's id hides the parameter of the same name, which has done its work in LoadControls.
    for (int id : {kSoundId, kReflectionsId, kHighlightsId, kColour32Id})
        if (auto *button = GetControlAs<CButton>(id))
            button->SetRadio(1);
    m_sound = user ? user->GetInt("Settings", "Sound", 1) : 1;
    m_themeIndex = user ? user->GetInt("Settings", "Theme", 0) : 0;
    // The rows and their keys have to exist before ShowValues selects among them.
    FillLists();
    ShowValues();
    return 1;
}

void C3DSettingsDlg::FillLists()
{
    CIniFile *app = m_display ? m_display->AppIni() : nullptr;
    if (auto *list = GetControlAs<CListControl>(kThemeListId)) {
        const int themes = app ? app->CountValues("Music", "themename") : 0;
        for (int n = 0; n < themes; ++n) {
            const std::string value = app->GetStringN("Music", "themename", n, "");
            // The pointer may refer into value, so it is good only within this turn of the loop. A
            // value "@abc" shows the string named "abc", or the bare "abc" when there is no such
            // string.
            const char *text = value.c_str();
            if (!value.empty() && value[0] == '@') {
                const char *named = CDisplay::GetString(value.c_str() + 1);
                text = named ? named : value.c_str() + 1;
            }
            list->SetCellText(n, 0, text);
            // The key is the base plus the row number, so theme 2 gets 16922 and ReceiveEvent
            // subtracts the base to get 2 back. The cell text goes in first so that the row is
            // there to take its key.
            list->GetRow(n, 0)->SetKey(kFirstThemeRow + n);
        }
    }
    if (auto *list = GetControlAs<CListControl>(kDetailListId))
        for (int n = 0; n < 3; ++n) {
            const char *text = CDisplay::GetString(kDetailEntries[n]);
            list->SetCellText(n, 0, text ? text : "");
            list->GetRow(n, 0)->SetKey(kFirstDetailRow + n);
        }
    if (auto *list = GetControlAs<CListControl>(kShadowListId)) {
        // Without shadow volumes, or without a display, just levels 0 and 1 are listed, with keys
        // 16900 and 16901.
        const int levels = m_display && m_display->CanDrawShadowVolumes() ? 4 : 2;
        for (int n = 0; n < levels; ++n) {
            const char *text = CDisplay::GetString(kShadowEntries[n]);
            list->SetCellText(n, 0, text ? text : "");
            list->GetRow(n, 0)->SetKey(kFirstShadowRow + n);
        }
    }
}

void C3DSettingsDlg::SelectRow(int listId, int key)
{
    if (auto *list = GetControlAs<CListControl>(listId))
        list->SetSelectedKey(key);
}

// More than a display step: it can also lower the stored shadow level, which EndDialog then saves.
void C3DSettingsDlg::ShowValues()
{
    if (auto *spin = GetControlAs<CSpin>(kLightsId))
        spin->SetValue(float(m_settings.lights));
    if (auto *spin = GetControlAs<CSpin>(kMultisampleId))
        spin->SetValue(float(m_settings.multisample));
    const std::pair<int, int> flags[4] = {{kSoundId, m_sound},
                                          {kReflectionsId, m_settings.reflections},
                                          {kHighlightsId, m_settings.specularHighlights},
                                          {kColour32Id, m_settings.color32}};
    // A disabled button is passed over and keeps the state it has.
    for (auto [id, on] : flags)
        if (auto *button = GetControlAs<CButton>(id); button && !button->IsDisabled())
            button->SetState(on ? CButton::kDown : CButton::kUp, 1);
    // Levels 2 and 3 have no row here, so a stored 3 becomes 1 and key 16901, the last row listed,
    // is selected.
    if (m_settings.shadow > 1 && !(m_display && m_display->CanDrawShadowVolumes()))
        m_settings.shadow = 1;
    SelectRow(kShadowListId, kFirstShadowRow + m_settings.shadow);
    SelectRow(kDetailListId, kFirstDetailRow + m_settings.modelRes);
    SelectRow(kThemeListId, kFirstThemeRow + m_themeIndex);
}

int C3DSettingsDlg::ReceiveEvent(const PaneEvent &event)
{
    // The cases below call the display without a further check, so with no display the controls
    // change nothing here.
    if (event.message == UM_COMMAND && m_display) {
        const int key = ListCommandKey(event.lParam);
        switch (int(event.wParam)) {
        case kThemeListId:
            // There is no upper bound because the number of themes comes from the INI; a key below
            // the base is ignored. The owner picks the new index up through ThemeIndex().
            if (key >= kFirstThemeRow)
                m_themeIndex = key - kFirstThemeRow;
            break;
        case kLightsId:
            if (auto *spin = GetControlAs<CSpin>(kLightsId)) {
                m_settings.lights = int(spin->GetValue());
                m_display->SetLightCount(m_settings.lights);
            }
            break;
        case kDetailListId:
            // Keys outside the three rows leave the detail as it was; 16911 gives resolution 1.
            if (key >= kFirstDetailRow && key < kFirstDetailRow + 3) {
                m_settings.modelRes = key - kFirstDetailRow;
                m_display->SetModelResolution(m_settings.modelRes);
            }
            break;
        case kShadowListId:
            if (key >= kFirstShadowRow && key < kFirstShadowRow + 4) {
                m_settings.shadow = key - kFirstShadowRow;
                m_display->SetShadowLevel(m_settings.shadow);
            }
            break;
        case kMultisampleId:
            if (auto *spin = GetControlAs<CSpin>(kMultisampleId))
                m_settings.multisample = int(spin->GetValue());
            break;
        case kSoundId:
        case kReflectionsId:
        case kHighlightsId:
        case kColour32Id:
            // Only notice 1 flips a switch. Other notices from the same button must not, or one
            // click could flip it more than once.
            if (event.lParam != 1)
                break;
            if (event.wParam == kSoundId) {
                m_sound = !m_sound;
            } else if (event.wParam == kReflectionsId) {
                m_settings.reflections = !m_settings.reflections;
                m_display->SetReflections(m_settings.reflections);
            } else if (event.wParam == kHighlightsId) {
                m_settings.specularHighlights = !m_settings.specularHighlights;
                m_display->SetSpecularHighlights(m_settings.specularHighlights);
            } else {
                m_settings.color32 = !m_settings.color32;
            }
            // Setting the buttons from the members again makes them follow the flipped value,
            // whatever the click did to them.
            ShowValues();
            break;
        default: break;
        }
    }
    // The base class gets the event in every case, including those handled above.
    return CDialog::ReceiveEvent(event);
}

// The result is not looked at, so each way of ending saves the same values. Changes the display
// has already been given are not taken back.
void C3DSettingsDlg::EndDialog(int)
{
    m_settings.Save(m_display ? m_display->GetUserIni() : nullptr);
    PostToParent(UM_MSGBOX_CLOSED, m_id, 0);
}
