/*
 * Shows the name and password fields and posts its buttons to the parent as UM_COMMAND with the
 * dialog's own id. A login press first copies the fields into m_name and m_password, so they are
 * current when the parent handles the command.
 */
#include "online/lobby/LoginDlg.h"

#include "display/StringIds.h"
#include "online/lobby/LobbyText.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"

CLoginDlg::CLoginDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

bool CLoginDlg::Create(const char *section, int id, CIniFile *ini)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    SetCaption(StringEntry(IDS_ONLINE_LOGIN).c_str());
    for (int field : {int(kName), int(kPassword)})
        if (auto *edit = GetControlAs<CEditPane>(field)) {
            edit->SetAllowedChars(kAlphabet);
            edit->SetMaxLength(kMaxLength);
        }
    if (auto *password = GetControlAs<CEditPane>(kPassword))
        password->SetPasswordMode(1);
    SetDefaultControl(kLogin);
    // Typing starts in the name field; SetName moves the focus on to the password when a name is
    // already known.
    if (CPane *name = GetControl(kName); name && Root())
        Root()->SetFocus(name);
    return true;
}

void CLoginDlg::SetName(const std::string &name)
{
    m_name = name;
    SetControlText(this, kName, name);
    if (!name.empty() && Root())
        if (CPane *password = GetControl(kPassword))
            Root()->SetFocus(password);
}

void CLoginDlg::ReadFields()
{
    m_name = ControlText(this, kName);
    m_password = ControlText(this, kPassword);
}

int CLoginDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.lParam == CButton::kClickedNotice) {
        switch (event.wParam) {
        case IDCANCEL: PostToParent(UM_COMMAND, m_id, IDCANCEL); return 1;
        case kNewAccount: PostToParent(UM_COMMAND, m_id, kNewAccount); return 1;
        case kLogin:
            ReadFields();
            // With either field empty the press is used up and nothing is posted, so the parent
            // only hears of a login with both filled in.
            if (!m_name.empty() && !m_password.empty())
                PostToParent(UM_COMMAND, m_id, kLogin);
            return 1;
        default: break;
        }
    }
    return CDialog::ReceiveEvent(event);
}
