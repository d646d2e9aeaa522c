#include "views/dialogs/ProfileDlg.h"

#include "display/Display.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/PicturePane.h"
#include "views/PlayerProfile.h"
#include "views/screens/ChooseScreen.h"

#include <string>

namespace {

struct ValueKey {
    int id;
    const char *key;
};
constexpr ValueKey kValues[] = {
    {26803, "rating"}, {26807, "AIName"}, {26809, "TCType"}, {26811, "TCBase"}, {26813, "TCBonus"}};

} // namespace

CProfileDlg::CProfileDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

CProfileDlg::~CProfileDlg() = default;

void CProfileDlg::SetLabel(int id, int entry)
{
    if (auto *label = GetControlAs<CDlgTextPane>(id)) {
        const char *text = CDisplay::GetString(entry);
        label->SetText(text ? text : "");
    }
}

int CProfileDlg::Create(const char *section, int id, CIniFile *ini, int kind)
{
    if (!LoadControls(section, id, nullptr, ini) || GetControlCount() == 0)
        return 0;
    if (kind < kSinglePlayer || kind > kLabelsOnly)
        return 0;
    for (int i = 0; i < kLabels; ++i)
        SetLabel(kFirstLabel + 2 * i, kFirstLabelEntry + i);
    Fill(kind);
    return 1;
}

void CProfileDlg::Fill(int kind)
{
    CIniFile *user = m_display ? m_display->GetUserIni() : nullptr;
    const std::string stored = user ? user->GetString("User", "Name", "") : "";
    if (!user || stored.empty() || stored == "\"\"" || kind == kLabelsOnly)
        return;
    const std::string name = CChooseScreen::ReadPlayerName(user);
    const std::string section = kind == kSinglePlayer ? SinglePlayerProfileSection(user) : "OnlinePlayerProfile";
    auto show = [&](int id, const std::string &text) {
        if (auto *pane = GetControlAs<CDlgTextPane>(id))
            pane->SetText(text.c_str());
    };
    show(kNameId, name);
    for (const ValueKey &v : kValues)
        show(v.id, user->GetString(section.c_str(), v.key, ""));
    show(kWonId, user->GetStringN(section.c_str(), "record", 0, ""));
    show(kLostId, user->CountValues(section.c_str(), "record") > 1 ? user->GetStringN(section.c_str(), "record", 1, "")
                                                                   : std::string());
    const std::string avatar = user->GetString(section.c_str(), "avatar", "");
    if (auto *picture = GetControlAs<CPicturePane>(kAvatarId); picture && !avatar.empty() && m_display) {
        // The avatar's own section names its picture; the game's avatars
        // are listed in [Avatar], which is used when there is none.
        CIniFile *app = m_display->AppIni();
        if (!(app && app->FindSection(avatar.c_str()) && picture->LoadFromIni(app, avatar.c_str(), "filename")))
            picture->LoadFromIni(app, "Avatar", avatar.c_str());
    }
}
