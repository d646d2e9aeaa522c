/*
 * Fills a dialog's text panes from the player's INI data. Create loads the layout and writes the
 * fixed labels, then Fill picks one INI section by kind and copies its values into the panes. An
 * empty section name means there is nobody to show, and the values then fall back to a dash or 0.
 */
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
// Fill reads these keys alike, one value to a pane. "record" is read apart because it holds two
// numbers under one key.
constexpr ValueKey kValues[] = {{CProfileDlg::kRatingId, "rating"},
                                {CProfileDlg::kOpponentId, "AIName"},
                                {CProfileDlg::kClockKindId, "TCType"},
                                {CProfileDlg::kClockBaseId, "TCBase"},
                                {CProfileDlg::kClockBonusId, "TCBonus"}};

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
    // Labels take the even ids between the value panes: i = 3 gives pane 26806 and the fourth
    // string.
    for (int i = 0; i < kLabels; ++i)
        SetLabel(kFirstLabel + 2 * i, kFirstLabelEntry + i);
    Fill(kind);
    return 1;
}

void CProfileDlg::Fill(int kind)
{
    if (kind == kLabelsOnly)
        return;
    // Nothing rated yet shows as a dash, nothing won or lost as 0: a field
    // is never left blank.
    constexpr const char *kNothing = "\x97"; // an em dash in the game's 8-bit text
    auto show = [&](int id, const std::string &text, const char *otherwise) {
        if (auto *pane = GetControlAs<CDlgTextPane>(id))
            pane->SetText(text.empty() ? otherwise : text.c_str());
    };
    CIniFile *user = m_display ? m_display->GetUserIni() : nullptr;
    const std::string stored = user ? user->GetString("User", "Name", "") : "";
    // The name is stored between quotes, so a blank one is just two quote marks. It has to be
    // caught here, because ReadPlayerName would turn it into "Player".
    const bool named = user && !stored.empty() && stored != "\"\"";
    show(kNameId, named ? CChooseScreen::ReadPlayerName(user) : std::string(), kNothing);
    // A section that is not empty implies that user is not null; the reads below rely on this.
    const std::string section = !named                  ? std::string()
                                : kind == kSinglePlayer ? SinglePlayerProfileSection(user)
                                                        : "OnlinePlayerProfile";
    // n counts from 0. A "record" with a single value has a count of 1, so n = 1 yields an empty
    // string and the lost pane shows 0.
    auto value = [&](const char *key, int n) {
        return section.empty() || user->CountValues(section.c_str(), key) <= n
                   ? std::string()
                   : user->GetStringN(section.c_str(), key, n, "");
    };
    for (const ValueKey &v : kValues)
        show(v.id, section.empty() ? std::string() : user->GetString(section.c_str(), v.key, ""), kNothing);
    show(kWonId, value("record", 0), "0");
    show(kLostId, value("record", 1), "0");
    if (section.empty())
        return;
    const std::string avatar = user->GetString(section.c_str(), "avatar", "");
    if (auto *picture = GetControlAs<CPicturePane>(kAvatarId); picture && !avatar.empty() && m_display) {
        // The avatar's own section names its picture; the game's avatars
        // are listed in [Avatar], which is used when there is none.
        CIniFile *app = m_display->AppIni();
        // A picture that fails to load falls through to [Avatar] too, not only a missing section.
        if (!(app && app->FindSection(avatar.c_str()) && picture->LoadFromIni(app, avatar.c_str(), "filename")))
            picture->LoadFromIni(app, "Avatar", avatar.c_str());
    }
}
