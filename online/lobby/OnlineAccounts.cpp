// Accounts: a new one made from the account dialog, and the own profile
// saved through the web server's account pages. Each form is posted by a
// CWebRequest off the window thread; the view looks at it every frame and
// tells the result when it comes. Cancel in the account dialog (or leaving
// the screen) drops the request.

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
    const CNewOnlineUserDlg &form_ = *m_newUserDlg;
    const std::string webBase = "http://" + m_session.Host();
    const bool guestName = form_.nickname.size() >= 5 && strncasecmp(form_.nickname.c_str(), "guest", 5) == 0;
    const bool rude =
        m_filter && (m_filter->ContainsBadWord(form_.nickname) || m_filter->ContainsBadWord(form_.firstName) ||
                     m_filter->ContainsBadWord(form_.lastName));
    if (guestName || rude) {
        ShowMessage(StringEntry(355) + "\n" + StringEntry(356), StringEntry(353), CMessageBox::kOk, kAccountFailedBox);
        return;
    }
    if (m_webRequest && m_webRequestKind == kCreatingAccount)
        return; // the same form is on its way
    const auto form =
        COnlineSender::AccountCreationForm(webBase, form_.nickname, form_.password, form_.firstName, form_.lastName,
                                           form_.email, form_.description, kDefaultAvatar);
    m_pendingUserName = form_.nickname;
    m_webRequest = std::make_unique<CWebRequest>(form.first, form.second);
    m_webRequestKind = kCreatingAccount;
}

void COnlineGameView::SaveOwnProfile()
{
    COnlineSender *client = GetOnlineClient();
    if (!client || !m_ownProfileDlg)
        return;
    const std::string webBase = "http://" + m_session.Host();
    m_avatar = m_ownProfileDlg->Avatar();
    const std::string email = m_ownProfileDlg->GetEmail();
    const std::string text = m_ownProfileDlg->GetProfileText();
    // The password stays as it is: it is given as the new one too.
    const auto form =
        COnlineSender::AccountEditForm(webBase, m_session.UserName(), m_session.Password(), m_session.Password(), email, m_avatar, text);
    if (form.second.empty()) {
        ShowMessage(StringEntry(374), StringEntry(336), CMessageBox::kOk, -1);
        return;
    }
    m_webRequest = std::make_unique<CWebRequest>(form.first, form.second);
    m_webRequestKind = kSavingProfile;
}

void COnlineGameView::PollWebRequest()
{
    if (!m_webRequest)
        return;
    std::string error;
    const CWebRequest::State state = m_webRequest->Poll(&error);
    if (state == CWebRequest::State::Running)
        return;
    const int kind = m_webRequestKind;
    m_webRequest.reset();
    if (state == CWebRequest::State::Cancelled)
        return;
    const bool ok = state == CWebRequest::State::Succeeded;
    if (kind == kCreatingAccount) {
        if (ok)
            m_session.SetUserName(m_pendingUserName);
        ShowMessage(ok ? StringEntry(354) : StringEntry(355) + "\n" + error, StringEntry(353), CMessageBox::kOk,
                    ok ? kAccountMadeBox : kAccountFailedBox);
    } else {
        ShowMessage(ok ? StringEntry(374) : StringEntry(375) + "\n" + error, StringEntry(336), CMessageBox::kOk, -1);
    }
}
