/*
 * Shows one player's profile and, on an editable page, takes the user's changes. The value setters
 * store into members and call Refresh, which writes the members out to the controls. Typing runs
 * the other way: ReceiveEvent copies changed text back into the members, so a later Refresh does
 * not overwrite it with older text. Create loads the layout, sets labels and length limits, and
 * ends with a Refresh that shows the values held by then.
 */
#include "online/lobby/OnlinePlayerDlg.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "online/lobby/LobbyText.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"

#include <strings.h>

#include <vector>

namespace {

// The order is that of the label controls: entry i goes to control kFirstLabel + i, so entry 0 is
// for 20003 and entry 7 for 20010, just below kEmail. The loop in Create counts to 8 and has to
// change together with this table.
constexpr int kLabelEntries[] = {IDS_ONLINE_PLAYERLABEL,  IDS_ONLINE_RATINGLABEL,        IDS_ONLINE_PROFILEEMAILLABEL,
                                 IDS_ONLINE_ABOUTMELABEL, IDS_ONLINE_STANDARDGAMESLABEL, IDS_ONLINE_WONLABEL,
                                 IDS_ONLINE_LOSTLABEL,    IDS_ONLINE_DRAWNLABEL};

std::vector<std::string> ValueList(CIniFile *ini, const char *section, const char *key)
{
    std::vector<std::string> values;
    const int count = ini ? ini->CountValues(section, key) : 0;
    for (int i = 0; i < count; ++i) {
        std::string value = ini->GetStringN(section, key, i, "");
        // For a value of blanks only, this erase empties the string; the search from the end then
        // gives npos, npos + 1 wraps to 0, and the second erase has nothing to do. The empty value
        // still goes into the list, so later entries keep their index.
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t") + 1);
        values.push_back(value);
    }
    return values;
}

} // namespace

COnlinePlayerDlg::COnlinePlayerDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

bool COnlinePlayerDlg::Create(const char *section, int id, CIniFile *ini, bool otherPlayer)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    for (int i = 0; i < 8; ++i)
        SetControlText(this, kFirstLabel + i, StringEntry(kLabelEntries[i]));
    SetCaption("");
    if (auto *email = GetControlAs<CEditPane>(kEmail))
        email->SetMaxLength(kMaxEmail);
    if (auto *profile = GetControlAs<CEditPane>(kProfile))
        profile->SetMaxLength(kMaxProfile);
    // Hides the done button only; the save and avatar buttons follow SetEditable.
    if (otherPlayer)
        ShowControl(this, kDone, false);
    Refresh();
    return true;
}

void COnlinePlayerDlg::SetEditable(bool editable)
{
    m_editable = editable;
    for (int id : {int(kPrevious), int(kNext), int(kSave)})
        ShowControl(this, id, editable);
    for (int id : {int(kEmail), int(kProfile)})
        if (auto *edit = GetControlAs<CEditPane>(id))
            edit->SetReadOnly(editable ? 0 : 1);
    // Show runs only for a page that is already visible, so changing the mode does not bring up a
    // hidden one.
    if (m_visible)
        Show(1);
}

void COnlinePlayerDlg::SetAvatar(const std::string &name)
{
    m_avatar = name;
    Refresh();
}

void COnlinePlayerDlg::SetName(const std::string &text)
{
    m_name = text;
    Refresh();
}

void COnlinePlayerDlg::SetEmail(const std::string &text)
{
    m_email = text;
    Refresh();
}

void COnlinePlayerDlg::SetProfileText(const std::string &text)
{
    m_profile = text;
    Refresh();
}

void COnlinePlayerDlg::SetRating(int value)
{
    m_rating = value;
    Refresh();
}

void COnlinePlayerDlg::SetRecord(int won, int lost, int drawn)
{
    m_won = won;
    m_lost = lost;
    m_drawn = drawn;
    Refresh();
}

const std::string &COnlinePlayerDlg::GetEmail()
{
    if (GetControl(kEmail))
        m_email = ControlText(this, kEmail);
    // The space is stored in the member as well, so the next Refresh writes it into the field. The
    // caller gets a reference to that member, which later calls change.
    if (m_email.empty())
        m_email = " ";
    return m_email;
}

const std::string &COnlinePlayerDlg::GetProfileText()
{
    if (GetControl(kProfile))
        m_profile = ControlText(this, kProfile);
    if (m_profile.empty())
        m_profile = " ";
    return m_profile;
}

void COnlinePlayerDlg::Refresh()
{
    auto *avatar = GetControlAs<CButton>(kAvatar);
    // Without the avatar button nothing at all is written, the texts included; a setter then just
    // stores its value.
    if (!avatar)
        return;
    if (!m_avatar.empty()) {
        CIniFile *app = Display() ? Display()->AppIni() : nullptr;
        const PanePoint at{avatar->X(), avatar->Y()};
        avatar->LoadStatePicture(CButton::kUp, app, "Avatar", m_avatar.c_str(), at);
        avatar->LoadStatePicture(CButton::kDisabled, app, "Avatar", m_avatar.c_str(), at);
    }
    // The calls run left to right and stop at the first that reports false; the rating and the
    // game counts are then left as they were.
    if (!SetControlText(this, kName, m_name) || !SetControlText(this, kEmail, m_email) ||
        !SetControlText(this, kProfile, m_profile))
        return;
    SetControlText(this, kRating, std::to_string(m_rating));
    SetControlText(this, kWon, std::to_string(m_won));
    SetControlText(this, kLost, std::to_string(m_lost));
    SetControlText(this, kDrawn, std::to_string(m_drawn));
}

bool COnlinePlayerDlg::LandCompleted(int land) const
{
    // With no display or no user settings every land counts as not completed. The key is the bare
    // number, such as "3" for land 3.
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    return user && user->GetInt("LandCompleted", std::to_string(land).c_str(), 0) != 0;
}

// Works out a name without storing it; ReceiveEvent passes the result to SetAvatar. An empty
// avatar list gives back the current name, and a current name that is not in the list gives
// kDefaultAvatar.
std::string COnlinePlayerDlg::StepAvatar(int direction) const
{
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    const std::vector<std::string> names = ValueList(app, "Avatar", "Name");
    const int count = int(names.size());
    if (count == 0)
        return m_avatar;
    int found = -1;
    for (int i = 0; i < count && found == -1; ++i)
        if (strcasecmp(names[size_t(i)].c_str(), m_avatar.c_str()) == 0)
            found = i;
    if (found == -1)
        return kDefaultAvatar;
    const bool forward = direction > 0;
    // Wraps at both ends: with 20 names, forward from 19 gives 0 and back from 0 gives 19. Adding
    // count first keeps the backward sum from going negative.
    const int n = forward ? (found + 1) % count : (found + count - 1) % count;
    const std::string &candidate = names[size_t(n)];

    // The adventure's avatars: entry k belongs to land k + 1.
    const std::vector<std::string> adventure = ValueList(app, "AdvAvatars", "avatars");
    int k = -1;
    for (int i = 0; i < int(adventure.size()) && k == -1; ++i)
        if (adventure[size_t(i)] == candidate)
            k = i;
    if (k == -1)
        return candidate;
    // Looks for the next completed land from the candidate's own onwards. If there is none, it
    // jumps past the adventure's block, which relies on that block standing in the name list in
    // the same order and kLands long. With the block at 10 to 17 of 20 names, forward from 9 gives
    // n = 10 and k = 0, hence 10 - 0 + 8 = 18.
    if (forward) {
        for (int land = k + 1; land <= kLands; ++land)
            if (LandCompleted(land) && land - 1 < int(adventure.size()))
                return adventure[size_t(land - 1)];
        return names[size_t((n - k + kLands) % count)];
    }
    for (int land = k + 1; land >= 1; --land)
        if (LandCompleted(land) && land - 1 < int(adventure.size()))
            return adventure[size_t(land - 1)];
    // The entry just before the block: with the block at 10 to 17, back from 18 gives n = 17 and k
    // = 7, hence 17 - 7 - 1 = 9. A block that starts at 0 gives -1, which wraps to the last name.
    return n - k - 1 >= 0 ? names[size_t(n - k - 1)] : names.back();
}

int COnlinePlayerDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_CHANGED) {
        if (event.wParam == kEmail)
            m_email = ControlText(this, kEmail);
        else if (event.wParam == kProfile)
            m_profile = ControlText(this, kProfile);
    }
    if (event.message == UM_COMMAND && event.lParam == CButton::kClickedNotice) {
        switch (event.wParam) {
        case kPrevious:
        case kNext: SetAvatar(StepAvatar(event.wParam == kNext ? 1 : -1)); return 1;
        // The close button is reported as kDone, so the parent has one value to handle for both.
        case IDCANCEL:
        case kDone: PostToParent(UM_COMMAND, m_id, kDone); return 1;
        case kSave: PostToParent(UM_COMMAND, m_id, kSave); return 1;
        default: break;
        }
    }
    return CDialog::ReceiveEvent(event);
}
