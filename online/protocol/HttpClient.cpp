// The sender's HTTP side: patch downloads by GET that run a block at a time
// and can be suspended between blocks, and the account forms by POST.
//
// The download itself is CHttpFileFetch (FileDownload.h): here it runs on
// the caller's thread until it ends or the progress callback suspends it.
// The lobby runs its downloads and posts on worker threads instead
// (CFileDownload, CWebRequest), so the window never waits on a web server.

#include "online/protocol/FileDownload.h"
#include "online/protocol/HttpText.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineReceiver.h"
#include "online/protocol/OnlineSender.h"
#include "online/protocol/WebRequest.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Longest wait for data in one Pump, in milliseconds.
constexpr int kSliceMs = 50;

} // namespace

// Adds nothing to CHttpFileFetch. It defines the sender's nested type, which must come before the
// code that creates and destroys one.
struct COnlineSender::Download : CHttpFileFetch {};

// Here, where the download state is complete.
COnlineSender::COnlineSender(COnlineConnection &connection) : m_connection(connection) {}

// A download still suspended at this point loses its partial file.
COnlineSender::~COnlineSender() { CloseDownload(); }

void COnlineSender::CloseDownload() { m_download.reset(); }

// Pumps the current download until it ends or progress suspends it; m_download must be set. False
// covers both failure and suspension. After a suspension the error is "Suspended" and m_download
// is kept, with its socket and file open for ContinueDownload.
bool COnlineSender::ReadDownloadBlocks(std::string &error, long long &bytes, const HttpProgress &progress)
{
    Download &d = *m_download;
    for (;;) {
        const long long before = d.Bytes();
        const CHttpFileFetch::Step step = d.Pump(error, kSliceMs);
        bytes = d.Bytes();
        if (step != CHttpFileFetch::Step::More) {
            // Destroys the object d refers to, so bytes was read beforehand and only the local
            // step is used afterwards.
            CloseDownload(); // a finished file stays, any other goes
            return step == CHttpFileFetch::Step::Done;
        }
        // Empty waits and header reads add no body bytes and go straight to the next Pump, whose
        // silence limit ends the loop if the server stays quiet.
        if (bytes == before)
            continue;
        m_connection.Receiver().Poll(); // the game connection is kept alive meanwhile
        // Returning true from progress asks for the suspension; an empty callback never suspends.
        if (progress && progress(bytes)) {
            error = "Suspended\n";
            return false;
        }
    }
}

bool COnlineSender::HttpDownload(std::string &error, const std::string &url, const std::string &path, long long &bytes,
                                 const HttpProgress &progress, long long expected)
{
    // Must come before Start: dropping a suspended download removes its unfinished file, which may
    // have the same path as the new one.
    CloseDownload();
    bytes = 0;
    m_download = std::make_unique<Download>();
    // An expected size of 0 or less means unknown and leaves just the hard cap; otherwise the
    // smaller of the two applies.
    const long long cap = expected > 0 ? std::min(expected, kMaxDownloadBytes) : kMaxDownloadBytes;
    if (!m_download->Start(error, url, path, WebServerPort(), cap, CTcpSocket::ReceiveTimeoutMs())) {
        CloseDownload();
        return false;
    }
    return ReadDownloadBlocks(error, bytes, progress);
}

// Resumes on the same connection rather than sending a new request. Time spent suspended counts as
// silence, but Pump looks for waiting bytes before it checks the limit.
bool COnlineSender::ContinueDownload(std::string &error, long long &bytes, const HttpProgress &progress)
{
    // The text may still say "Suspended" from the previous call.
    error.clear();
    if (!m_download || !m_download->IsOpen()) {
        error = "Resume error\n";
        return false;
    }
    return ReadDownloadBlocks(error, bytes, progress);
}

bool COnlineSender::HttpPostForm(std::string &error, const std::string &url, const FormFields &fields)
{
    return PostAccountForm(error, url, fields, WebServerPort());
}

// Drops one trailing slash from the base, since the script names begin with their own.
static std::string AccountUrl(const std::string &webBase, const char *script)
{
    std::string base = webBase;
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + script;
}

// Builds the form without sending it. Empty values are included here, unlike in the edit form.
std::pair<std::string, FormFields>
COnlineSender::AccountCreationForm(const std::string &webBase, const std::string &nick, const std::string &password,
                                   const std::string &firstName, const std::string &lastName, const std::string &email,
                                   const std::string &description, const std::string &avatar)
{
    return {AccountUrl(webBase, "/createuser.php"),
            {{"NICKNAME", nick},
             {"PASSWORD", password},
             {"FIRSTNAME", firstName},
             {"LASTNAME", lastName},
             {"EMAIL", email},
             {"DESCRIPTION", description},
             {"AVATAR", avatar},
             {"CREATE", "1"}}};
}

// An empty argument means no change to that field, so it is left out of the form rather than sent
// as an empty value.
std::pair<std::string, FormFields> COnlineSender::AccountEditForm(const std::string &webBase, const std::string &nick,
                                                                  const std::string &password,
                                                                  const std::string &newPassword,
                                                                  const std::string &email, const std::string &avatar,
                                                                  const std::string &description)
{
    // With nothing to change the field list is empty, without even the nickname and password;
    // EditAccount takes that as its sign not to post.
    if (newPassword.empty() && email.empty() && avatar.empty() && description.empty())
        return {AccountUrl(webBase, "/edituser.php"), {}};
    FormFields fields = {{"NICKNAME", nick}, {"PASSWORD", password}};
    if (!email.empty())
        fields.emplace_back("EMAIL", email);
    if (!description.empty())
        fields.emplace_back("DESCRIPTION", description);
    if (!avatar.empty())
        fields.emplace_back("AVATAR", avatar);
    if (!newPassword.empty())
        fields.emplace_back("NEWPASSWORD", newPassword);
    return {AccountUrl(webBase, "/edituser.php"), fields};
}

bool COnlineSender::CreateAccount(std::string &error, const std::string &webBase, const std::string &nick,
                                  const std::string &password, const std::string &firstName,
                                  const std::string &lastName, const std::string &email, const std::string &description,
                                  const std::string &avatar)
{
    const auto form = AccountCreationForm(webBase, nick, password, firstName, lastName, email, description, avatar);
    return HttpPostForm(error, form.first, form.second);
}

bool COnlineSender::EditAccount(std::string &error, const std::string &webBase, const std::string &nick,
                                const std::string &password, const std::string &newPassword, const std::string &email,
                                const std::string &avatar, const std::string &description)
{
    const auto form = AccountEditForm(webBase, nick, password, newPassword, email, avatar, description);
    // An edit that changes nothing succeeds without contacting the server, and error keeps
    // whatever it held.
    return form.second.empty() || HttpPostForm(error, form.first, form.second);
}
