/*
 * Sets up the account form, checks what was typed and asks the parent to create the account. A
 * Create click runs ReadFields first, because Validate and FirstProblem look at the copied strings
 * and not at the controls. The request is posted only when the checks pass, and the parent then
 * takes the values from the same strings. The waiting flag blocks further requests but is changed
 * only through SetWaiting; posting the request does not set it.
 */
#include "online/lobby/NewOnlineUserDlg.h"

#include "display/StringIds.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/LoginDlg.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/dialogs/MessageBox.h"

#include <iterator>

namespace {

// The order must follow the label ids: entry i goes to control 5001 + 2 * i, so entry 3, the first
// name, lands on 5007.
constexpr int kLabelEntries[] = {IDS_ONLINE_NICKNAMELABEL,  IDS_ONLINE_PASSWORDLABEL, IDS_ONLINE_PASSWORDAGAINLABEL,
                                 IDS_ONLINE_FIRSTNAMELABEL, IDS_ONLINE_LASTNAMELABEL, IDS_ONLINE_EMAILLABEL,
                                 IDS_ONLINE_ABOUTYOULABEL};

} // namespace

CNewOnlineUserDlg::CNewOnlineUserDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

bool CNewOnlineUserDlg::Create(const char *section, int id, CIniFile *ini)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    SetCaption(StringEntry(IDS_ONLINE_NEWACCOUNTCAPTION).c_str());
    for (size_t i = 0; i < std::size(kLabelEntries); ++i)
        SetControlText(this, kFirstLabel + 2 * int(i), StringEntry(kLabelEntries[i]));
    // These five share the login form's alphabet, so a name or password accepted here can also be
    // typed there. E-mail and description get only a length limit.
    for (int field : {int(kNickname), int(kPassword), int(kConfirmation), int(kFirstName), int(kLastName)})
        if (auto *edit = GetControlAs<CEditPane>(field)) {
            edit->SetAllowedChars(CLoginDlg::kAlphabet);
            edit->SetMaxLength(kMaxName);
        }
    for (int field : {int(kPassword), int(kConfirmation)})
        if (auto *edit = GetControlAs<CEditPane>(field))
            edit->SetPasswordMode(1);
    if (auto *edit = GetControlAs<CEditPane>(kEmail))
        edit->SetMaxLength(kMaxText);
    if (auto *edit = GetControlAs<CEditPane>(kDescription))
        edit->SetMaxLength(kMaxDescription);
    SetDefaultControl(kCreate);
    if (CPane *first = GetControl(kNickname); first && Root())
        Root()->SetFocus(first);
    return true;
}

void CNewOnlineUserDlg::ReadFields()
{
    nickname = ControlText(this, kNickname);
    password = ControlText(this, kPassword);
    confirmation = ControlText(this, kConfirmation);
    firstName = ControlText(this, kFirstName);
    lastName = ControlText(this, kLastName);
    email = ControlText(this, kEmail);
    description = ControlText(this, kDescription);
}

// The order decides which message is shown when several things are wrong. Nickname "7x" with the
// password "ab" typed twice reports the first character, not either length. An empty nickname
// skips the first-character test, which reads nickname[0], and is caught by the length test at the
// end.
int CNewOnlineUserDlg::FirstProblem() const
{
    if (password.empty())
        return IDS_ONLINE_NOPASSWORD;
    if (confirmation.empty())
        return IDS_ONLINE_NOCONFIRMATION;
    if (password != confirmation)
        return IDS_ONLINE_PASSWORDSDIFFER;
    if (!nickname.empty() && ((nickname[0] >= '0' && nickname[0] <= '9') || nickname[0] == '_' || nickname[0] == '-'))
        return IDS_ONLINE_NICKNAMEFIRSTLETTER;
    if (password.size() < 3)
        return IDS_ONLINE_PASSWORDTOOSHORT;
    if (nickname.size() < 3)
        return IDS_ONLINE_NICKNAMETOOSHORT;
    return 0;
}

void CNewOnlineUserDlg::SetWaiting(bool waiting)
{
    m_waiting = waiting;
    // Leaving the waiting state blanks the line.
    SetControlText(this, kStatus, waiting ? StringEntry(IDS_ONLINE_CREATINGACCOUNT) : std::string());
    if (auto *create = GetControlAs<CButton>(kCreate))
        create->SetState(waiting ? CButton::kDisabled : CButton::kUp, 1);
}

bool CNewOnlineUserDlg::Validate()
{
    const int problem = FirstProblem();
    if (problem == 0)
        return true;
    if (Root())
        Root()->ShowMessageBox(nullptr, StringEntry(problem).c_str(), StringEntry(IDS_ONLINE_PLAYCAPTION).c_str(),
                               CMessageBox::kOk, CMessageBox::kNoNotify);
    return false;
}

int CNewOnlineUserDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.lParam == CButton::kClickedNotice) {
        if (event.wParam == IDCANCEL) {
            PostToParent(UM_COMMAND, m_id, IDCANCEL);
            return 1;
        }
        if (event.wParam == kCreate) {
            // The flag is tested as well as the button state, so a click notice that still arrives
            // posts nothing.
            if (m_waiting)
                return 1; // Enter while the answer is awaited
            ReadFields();
            // An empty nickname ends here without a message box; any other problem is shown by
            // Validate.
            if (!nickname.empty() && Validate())
                PostToParent(UM_COMMAND, m_id, kCreate);
            return 1;
        }
    }
    return CDialog::ReceiveEvent(event);
}
