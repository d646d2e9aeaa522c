#pragma once

// The text side of the small HTTP client: URLs, the end of a reply's
// header, form bodies and what a reply says.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpUrl {
    std::string host;
    std::string path;
};

// "http://host/path" or "host/path": the scheme only in lower case, no
// port part (a ':' stays in the host). Refused without a '/', with a host
// shorter than 2 or longer than 259 characters, or a path shorter than 2.
bool ParseHttpUrl(const std::string &url, HttpUrl &out);

// Finds the blank line that ends a reply header, a byte at a time: CR LF
// CR LF, CR LF LF and LF LF end it; LF CR LF does not. The state carries
// over from one block to the next.
class CHttpHeaderScanner {
public:
    // True when this byte ends the header.
    bool Feed(char c);
    bool Ended() const { return m_ended; }
    void Reset() { m_state = 0, m_ended = false; }
    int State() const { return m_state; }

private:
    int m_state = 0; // 0 plain, 1 after CR, 2 after CR LF, 3 after CR LF CR, 11 after a bare LF
    bool m_ended = false;
};

// A form value: letters and digits as they are, white space as '+', every
// other byte as '%' and two lower-case hex digits.
std::string EncodeFormValue(std::string_view value);
// name=value pairs joined by '&' (names as given).
std::string EncodeForm(const std::vector<std::pair<std::string, std::string>> &fields);

// The status and length a reply header gives (-1 for a length not given);
// false when the status line cannot be read.
struct HttpReplyHead {
    int status = 0;
    long long contentLength = -1;
};
bool ParseReplyHead(std::string_view head, HttpReplyHead &out);

// What an account page answers: "<!-- FAILED" anywhere wins, with the
// line after the marker's line as the reason; then "<!-- SUCCESS".
enum class PostVerdict { Success, Failed, NotOkay };
PostVerdict JudgePostReply(const std::string &body, std::string *reason);

// The web server's port: VORNAL_HTTP_PORT when set (a test hook), else the
// port the program configured (SetWebServerPort), else 80.
int WebServerPort();
// Sets the configured port; a value outside 1..65535 means 80.
void SetWebServerPort(int port);
