// Accounts: a new one made from the account dialog, and the own profile
// saved through the web server's account pages.

#include "online/lobby/OnlineGameView.h"

#include "online/lobby/BadWordFilter.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/NewOnlineUserDlg.h"
#include "online/lobby/OnlinePlayerDlg.h"
#include "online/protocol/OnlineSender.h"
#include "ui/dialogs/MessageBox.h"

#include <strings.h>

void COnlineGameView::CreateAccount()
{
    Connect();
    COnlineSender *client = GetOnlineClient();
    if (!m_newUserDlg || !client) {
        CreateLoginDialog();
        return;
    }
    const CNewOnlineUserDlg &form = *m_newUserDlg;
    const std::string webBase = "http://" + m_host;
    const bool guestName = form.nickname.size() >= 5 && strncasecmp(form.nickname.c_str(), "guest", 5) == 0;
    const bool rude =
        m_filter && (m_filter->ContainsBadWord(form.nickname) || m_filter->ContainsBadWord(form.firstName) ||
                     m_filter->ContainsBadWord(form.lastName));
    if (guestName || rude) {
        ShowMessage(StringEntry(355) + "\n" + StringEntry(356), StringEntry(353), CMessageBox::kOk, kAccountFailedBox);
        return;
    }
    std::string error;
    if (client->CreateAccount(error, webBase, form.nickname, form.password, form.firstName, form.lastName, form.email,
                              form.description, kDefaultAvatar)) {
        m_userName = form.nickname;
        ShowMessage(StringEntry(354), StringEntry(353), CMessageBox::kOk, kAccountMadeBox);
    } else {
        ShowMessage(StringEntry(355) + "\n" + error, StringEntry(353), CMessageBox::kOk, kAccountFailedBox);
    }
}

void COnlineGameView::SaveOwnProfile()
{
    COnlineSender *client = GetOnlineClient();
    if (!client || !m_ownProfileDlg)
        return;
    const std::string webBase = "http://" + m_host;
    m_avatar = m_ownProfileDlg->Avatar();
    const std::string email = m_ownProfileDlg->GetEmail();
    const std::string text = m_ownProfileDlg->GetProfileText();
    std::string error;
    // The password stays as it is: it is given as the new one too.
    if (client->EditAccount(error, webBase, m_userName, m_password, m_password, email, m_avatar, text))
        ShowMessage(StringEntry(374), StringEntry(336), CMessageBox::kOk, -1);
    else
        ShowMessage(StringEntry(375) + "\n" + error, StringEntry(336), CMessageBox::kOk, -1);
}
