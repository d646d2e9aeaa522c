/*
 * Handles the text of the small HTTP client: splitting a URL, finding the end of a reply header,
 * encoding a form, and reading a status line or an account page's verdict. Bad input is reported
 * through the return value. Two things outlive a call: the scanner's state, which lets a header be
 * cut anywhere between two blocks, and the configured port, held in one atomic. The other
 * functions work from their arguments alone.
 */
#include "online/protocol/HttpText.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <strings.h>

bool ParseHttpUrl(const std::string &url, HttpUrl &out)
{
    std::string rest = url.compare(0, 7, "http://") == 0 ? url.substr(7) : url;
    size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return false;
    std::string host = rest.substr(0, slash);
    std::string path = rest.substr(slash);
    if (host.size() < 2 || host.size() > 259 || path.size() < 2)
        return false;
    out.host = host;
    out.path = path;
    return true;
}

bool CHttpHeaderScanner::Feed(char c)
{
    // After the end, further bytes return false, so one header yields true for a single byte until
    // Reset is called.
    if (m_ended)
        return false;
    const bool cr = c == '\r', lf = c == '\n';
    switch (m_state) {
    case 0: m_state = cr ? 1 : lf ? 11 : 0; break;
    case 1: m_state = cr ? 1 : lf ? 2 : 0; break;
    case 2:
        if (lf)
            m_ended = true;
        m_state = cr ? 3 : 0;
        break;
    // CR LF CR LF walks through 1, 2, 3 and ends here; LF LF reaches 11 and ends here too. LF CR
    // LF goes 11, 1, 2 and so does not end.
    case 3:
    case 11:
        if (lf)
            m_ended = true;
        m_state = cr ? 1 : 0;
        break;
    default: m_state = 0; break;
    }
    return m_ended;
}

std::string EncodeFormValue(std::string_view value)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps c >> 4 within 0 to 15, the range of the hex table. A byte of 0xC3
    // becomes "%c3", and '&' becomes "%26", so a value cannot break the pair syntax.
    for (unsigned char c : value) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += char(c);
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string EncodeForm(const std::vector<std::pair<std::string, std::string>> &fields)
{
    std::string body;
    for (const auto &[name, value] : fields) {
        // The '=' is added even for an empty name and value, so a non-empty body reliably means
        // that a pair came before.
        if (!body.empty())
            body += '&';
        body += name;
        body += '=';
        body += EncodeFormValue(value);
    }
    return body;
}

bool ParseReplyHead(std::string_view head, HttpReplyHead &out)
{
    out = HttpReplyHead();
    // "HTTP/1.1 200 OK"
    if (head.compare(0, 5, "HTTP/") != 0)
        return false;
    size_t blank = head.find(' ');
    // Three characters must follow the blank: for "HTTP/1.1 200" the blank is at 8 and 8 + 4
    // equals the size, which just passes.
    if (blank == std::string_view::npos || blank + 4 > head.size())
        return false;
    int status = 0;
    for (size_t i = blank + 1; i < blank + 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(head[i])))
            return false;
        status = status * 10 + (head[i] - '0');
    }
    out.status = status;
    // Header lines: "Content-Length: 1234", name in any case.
    size_t at = head.find('\n');
    // Here at is the index of the newline before the line being read; npos ends the loop.
    while (at != std::string_view::npos && at + 1 < head.size()) {
        size_t end = head.find('\n', at + 1);
        std::string_view line = head.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
        static constexpr std::string_view kLength = "content-length:";
        // The length test comes first because a string_view has no terminator to stop strncasecmp.
        if (line.size() > kLength.size() && strncasecmp(line.data(), kLength.data(), kLength.size()) == 0) {
            size_t i = kLength.size();
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            long long length = 0;
            size_t digits = 0;
            // Fifteen digits at most keep the sum far below the limit of long long. A trailing CR
            // ends the number.
            for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && digits < 15; ++i, ++digits)
                length = length * 10 + (line[i] - '0');
            if (digits > 0)
                out.contentLength = length;
        }
        at = end;
    }
    return true;
}

PostVerdict JudgePostReply(const std::string &body, std::string *reason)
{
    size_t failed = body.find("<!-- FAILED");
    if (failed != std::string::npos) {
        if (reason) {
            size_t lineEnd = body.find('\n', failed);
            if (lineEnd == std::string::npos) {
                *reason = "Request failed\n";
            } else {
                size_t start = lineEnd + 1;
                size_t end = body.find_first_of("\r\n", start);
                *reason = body.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
            }
        }
        return PostVerdict::Failed;
    }
    if (body.find("<!-- SUCCESS") != std::string::npos)
        return PostVerdict::Success;
    return PostVerdict::NotOkay;
}

namespace {

std::atomic<int> g_webServerPort{80};

} // namespace

int WebServerPort()
{
    if (const char *port = std::getenv("VORNAL_HTTP_PORT")) {
        // Text that is not a number makes atoi return 0, which falls through to the configured
        // port.
        int value = std::atoi(port);
        if (value > 0 && value < 65536)
            return value;
    }
    return g_webServerPort.load();
}

void SetWebServerPort(int port) { g_webServerPort.store(port > 0 && port < 65536 ? port : 80); }
