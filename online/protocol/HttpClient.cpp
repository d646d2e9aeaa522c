// The sender's HTTP side: patch downloads by GET that run a block at a time
// and can be suspended between blocks, and the account forms by POST.
//
// One request per connection ("Connection: close"), no proxy, redirects,
// chunked or compressed bodies. A download counts as complete only with
// status 200 and, when the server gives a length, exactly that many body
// bytes; it is never more than the size the offer announced (or a hard
// cap), and its partial file goes whenever it does not complete. Every
// reply's header and body have caps, every read is bounded by the socket's
// receive time-out, and a post's reply by a deadline, so the window thread
// never waits long on a web server that stalls or never stops.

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

constexpr int kBlock = 16384;
constexpr size_t kMaxReplyHead = COnlineSender::kMaxReplyHead;

bool SendRequest(CTcpSocket &socket, const std::string &request)
{
    return socket.Write(request.data(), int(request.size())) == int(request.size());
}

} // namespace

struct COnlineSender::Download {
    CTcpSocket socket;
    std::FILE *file = nullptr;
    std::vector<char> block = std::vector<char>(kBlock + 5);
    std::string path;
    long long remaining = -1; // body bytes still due, -1 when the server gave no length
    long long cap = COnlineSender::kMaxDownloadBytes;
    bool complete = false;

    ~Download()
    {
        if (file)
            std::fclose(file);
        if (!complete && !path.empty())
            std::remove(path.c_str());
    }
};

// Here, where the download state is complete.
COnlineSender::COnlineSender(COnlineConnection &connection) : m_connection(connection) {}

COnlineSender::~COnlineSender() { CloseDownload(); }

void COnlineSender::CloseDownload() { m_download.reset(); }

// Writes one block of body bytes; then lets the progress callback suspend.
// Returns true to go on reading; false with `done` set when the body is
// complete, or with an error text.
static bool TakeBody(COnlineConnection &connection, std::FILE *file, const char *data, long long count,
                     long long &remaining, long long cap, long long &bytes, const std::string &writeError,
                     std::string &error, bool &done)
{
    if (remaining >= 0 && count > remaining)
        count = remaining; // anything past the announced length is not the file's
    if (count > 0) {
        if (bytes > LLONG_MAX - count || bytes + count > cap) {
            error = "Download larger than announced\n";
            return false;
        }
        bytes += count;
        connection.Receiver().Poll(); // the game connection is kept alive meanwhile
        if (std::fwrite(data, 1, size_t(count), file) != size_t(count)) {
            error = writeError;
            return false;
        }
        if (remaining >= 0)
            remaining -= count;
    }
    if (remaining == 0) {
        done = true;
        return false;
    }
    return true;
}

bool COnlineSender::ReadDownloadBlocks(std::string &error, long long &bytes, const HttpProgress &progress)
{
    Download &d = *m_download;
    for (;;) {
        int n = d.socket.Read(d.block.data(), kBlock);
        if (n < 0) {
            error = "Connection lost\n";
            CloseDownload();
            return false;
        }
        if (n == 0) {
            if (d.remaining > 0) {
                error = "Download incomplete\n";
                CloseDownload();
                return false;
            }
            return FinishDownload(true);
        }
        bool done = false;
        if (!TakeBody(m_connection, d.file, d.block.data(), n, d.remaining, d.cap, bytes, "Error writing file\n", error,
                      done)) {
            return FinishDownload(done);
        }
        if (progress && progress(bytes)) {
            error = "Suspended\n";
            return false;
        }
    }
}

bool COnlineSender::FinishDownload(bool complete)
{
    if (complete && m_download) {
        // The file is whole only once it is closed without an error.
        m_download->complete = std::fclose(m_download->file) == 0;
        m_download->file = nullptr;
        complete = m_download->complete;
    }
    CloseDownload();
    return complete;
}

bool COnlineSender::HttpDownload(std::string &error, const std::string &url, const std::string &path, long long &bytes,
                                 const HttpProgress &progress, long long expected)
{
    CloseDownload();
    bytes = 0;
    error.clear();
    HttpUrl parsed;
    if (!ParseHttpUrl(url, parsed)) {
        error = "Cannot parse URL into host plus path\n";
        return false;
    }
    const std::string request =
        "GET " + parsed.path + " HTTP/1.1\r\nHost: " + parsed.host + "\r\nConnection: close\r\n\r\n";
    if (request.size() > size_t(kBlock)) {
        error = "Cannot parse URL into host plus path\n";
        return false;
    }
    m_download = std::make_unique<Download>();
    Download &d = *m_download;
    if (expected > 0)
        d.cap = std::min(expected, kMaxDownloadBytes);
    d.file = std::fopen(path.c_str(), "wb");
    if (!d.file) {
        error = "Cannot open file " + path + "\n";
        CloseDownload();
        return false;
    }
    d.path = path;
    if (!d.socket.Connect(parsed.host, WebServerPort()) || !SendRequest(d.socket, request)) {
        error = "Cannot open TCP/IP connection\n";
        CloseDownload();
        return false;
    }

    // The header: only a whole "200" reply is the file.
    CHttpHeaderScanner scanner;
    std::string head;
    for (;;) {
        int n = d.socket.Read(d.block.data(), kBlock);
        if (n <= 0) {
            error = "Cannot parse HTML response\n";
            CloseDownload();
            return false;
        }
        int body = -1;
        for (int i = 0; i < n && body < 0; ++i) {
            head += d.block[size_t(i)];
            if (scanner.Feed(d.block[size_t(i)]))
                body = i + 1;
        }
        if (body < 0) {
            if (head.size() > kMaxReplyHead) {
                error = "Cannot parse HTML response\n";
                CloseDownload();
                return false;
            }
            continue;
        }
        HttpReplyHead reply;
        if (!ParseReplyHead(head, reply)) {
            error = "Cannot parse HTML response\n";
            CloseDownload();
            return false;
        }
        if (reply.status != 200) {
            error = "Server answered " + std::to_string(reply.status) + "\n";
            CloseDownload();
            return false;
        }
        if (reply.contentLength > d.cap) {
            error = "Download larger than announced\n";
            CloseDownload();
            return false;
        }
        d.remaining = reply.contentLength;
        bool done = false;
        if (!TakeBody(m_connection, d.file, d.block.data() + body, n - body, d.remaining, d.cap, bytes,
                      "Error writing file " + path + "\n", error, done)) {
            return FinishDownload(done);
        }
        if (n > body && progress && progress(bytes)) {
            error = "Suspended\n";
            return false;
        }
        break;
    }
    return ReadDownloadBlocks(error, bytes, progress);
}

bool COnlineSender::ContinueDownload(std::string &error, long long &bytes, const HttpProgress &progress)
{
    error.clear();
    if (!m_download || !m_download->file || !m_download->socket.IsOpen()) {
        error = "Resume error\n";
        return false;
    }
    return ReadDownloadBlocks(error, bytes, progress);
}

bool COnlineSender::HttpPostForm(std::string &error, const std::string &url, const FormFields &fields)
{
    return PostAccountForm(error, url, fields, WebServerPort());
}

static std::string AccountUrl(const std::string &webBase, const char *script)
{
    std::string base = webBase;
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + script;
}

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

std::pair<std::string, FormFields> COnlineSender::AccountEditForm(const std::string &webBase, const std::string &nick,
                                                                  const std::string &password,
                                                                  const std::string &newPassword,
                                                                  const std::string &email, const std::string &avatar,
                                                                  const std::string &description)
{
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
    return form.second.empty() || HttpPostForm(error, form.first, form.second);
}
