// The HTTP client: its text rules as tables, and downloads and form posts
// against a scripted web server on the loopback.

#include "online/protocol/HttpText.h"
#include "online/protocol/TcpSocket.h"
#include "online/protocol/tests/ClientFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

TEST(HttpText, Urls)
{
    struct Case {
        std::string url;
        bool ok;
        const char *host;
        const char *path;
    };
    const Case cases[] = {
        {"http://games.example/createuser.php", true, "games.example", "/createuser.php"},
        {"games.example/createuser.php", true, "games.example", "/createuser.php"},
        {"HTTP://games.example/x", true, "HTTP:", "//games.example/x"},
        {"http://host:8080/p", true, "host:8080", "/p"},
        {"http://games.example", false, "", ""},
        {"http://games.example/", false, "", ""},
        {"http://g/x", false, "", ""},
        {"http://" + std::string(259, 'h') + "/x", true, "", "/x"},
        {"http://" + std::string(260, 'h') + "/x", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case &c : cases) {
        HttpUrl url;
        EXPECT_EQ(ParseHttpUrl(c.url, url), c.ok) << c.url;
        // An empty host in a row that should parse means the host is not compared, as in the row
        // with 259 characters.
        if (c.ok && *c.host) {
            EXPECT_EQ(url.host, c.host);
        }
        if (c.ok) {
            EXPECT_EQ(url.path, c.path);
        }
    }
}

TEST(HttpText, TheBlankLineThatEndsAHeader)
{
    struct Case {
        const char *bytes;
        int endsAt; // index of the byte that ends the header, -1 for none
    };
    // "HTTP/1.1 200 OK" fills indexes 0 to 14, so with two full CRLFs the last newline is at 18.
    // Each return left out brings the end one byte closer. A newline followed by CRLF does not
    // count as a blank line.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\n\r\nbody", 18},
        {"HTTP/1.1 200 OK\r\n\nbody", 17},
        {"HTTP/1.1 200 OK\n\nbody", 16},
        {"HTTP/1.1 200 OK\n\r\nbody", -1},
        {"a\r\rb\r\n\r\n", 7},
        {"\r\n\r\n", 3},
        {"a\r\nb\r\nc", -1},
    };
    for (const Case &c : cases) {
        CHttpHeaderScanner scanner;
        int ended = -1;
        // Stops at the first hit, so a body after the header is never fed to the scanner.
        for (int i = 0; c.bytes[i] && ended < 0; ++i)
            if (scanner.Feed(c.bytes[i]))
                ended = i;
        EXPECT_EQ(ended, c.endsAt) << c.bytes;
    }
    // The state carries over from one block to the next.
    CHttpHeaderScanner scanner;
    // Seven bytes go in with no end reported, then the single newline completes the blank line.
    // The scanner itself must remember the partial match, since a header can be split between two
    // reads.
    for (char c : std::string("X: y\r\n\r"))
        EXPECT_FALSE(scanner.Feed(c));
    EXPECT_TRUE(scanner.Feed('\n'));
}

// The web side's port: the test hook first, then the program's setting,
// then 80; a setting outside the ports means 80.
TEST(HttpText, TheWebServerPort)
{
    // Cleared first, so that a value inherited from the environment cannot decide the result.
    unsetenv("VORNAL_HTTP_PORT");
    EXPECT_EQ(WebServerPort(), 80);
    SetWebServerPort(7000);
    EXPECT_EQ(WebServerPort(), 7000);
    setenv("VORNAL_HTTP_PORT", "7100", 1);
    EXPECT_EQ(WebServerPort(), 7100);
    unsetenv("VORNAL_HTTP_PORT");
    // The values lie on both sides of the valid range 1 to 65535. The setting outlives the test,
    // and the last value leaves it meaning 80 again.
    for (int wrong : {0, -1, 65536}) {
        SetWebServerPort(wrong);
        EXPECT_EQ(WebServerPort(), 80) << wrong;
    }
}

TEST(HttpText, FormsAndReplies)
{
    EXPECT_EQ(EncodeFormValue("Anna 42"), "Anna+42");
    EXPECT_EQ(EncodeFormValue("a&b=c"), "a%26b%3dc");
    // Only letters and digits pass as they are; even '-', '_', '.' and '~' become lower-case hex
    // escapes. Whitespace of any of the kinds below turns into '+', and a character of several
    // bytes is escaped byte by byte.
    EXPECT_EQ(EncodeFormValue("-_.~/"), "%2d%5f%2e%7e%2f");
    EXPECT_EQ(EncodeFormValue("\t\n\r\v\f"), "+++++");
    EXPECT_EQ(EncodeFormValue("\xc3\xa9"), "%c3%a9");
    EXPECT_EQ(EncodeForm({{"NICKNAME", "anna"}, {"PASSWORD", "p w"}, {"CREATE", "1"}}),
              "NICKNAME=anna&PASSWORD=p+w&CREATE=1");

    std::string reason;
    EXPECT_EQ(JudgePostReply("<html>\n<!-- SUCCESS -->\n</html>", &reason), PostVerdict::Success);
    // A failure mark beats a success mark. The reason is the line after the mark, with its CRLF
    // reduced to a newline; where no line follows, a fixed text is used.
    EXPECT_EQ(JudgePostReply("<!-- SUCCESS -->\n<!-- FAILED -->\nNickname in use\r\n", &reason), PostVerdict::Failed);
    EXPECT_EQ(reason, "Nickname in use\n");
    EXPECT_EQ(JudgePostReply("<p>\n<!-- FAILED -->", &reason), PostVerdict::Failed);
    EXPECT_EQ(reason, "Request failed\n");
    // Neither mark is a verdict of its own, so a page that merely looks fine does not count as
    // success.
    EXPECT_EQ(JudgePostReply("<html>fine</html>", &reason), PostVerdict::NotOkay);

    HttpReplyHead head;
    // Header names match in any case, and extra spaces before the number are skipped.
    EXPECT_TRUE(ParseReplyHead("HTTP/1.1 200 OK\r\nContent-Type: x\r\ncontent-length:  1234\r\n\r\n", head));
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.contentLength, 1234);
    // The same head is used again on purpose: the length must go back to -1, not keep the 1234 of
    // the reply before. Bare newlines are accepted as well.
    EXPECT_TRUE(ParseReplyHead("HTTP/1.0 404 Not Found\n\n", head));
    EXPECT_EQ(head.status, 404);
    EXPECT_EQ(head.contentLength, -1);
    EXPECT_FALSE(ParseReplyHead("SSH-2.0-x\r\n\r\n", head));
}

namespace {

// A web server that answers each connection with the next scripted reply,
// given as pieces with a pause before each; it records every request.
class ScriptedWeb {
public:
    struct Reply {
        std::vector<std::string> pieces;
        int pauseMs = 0;
        bool close = true;    // false: keep the connection open, silent
        bool endless = false; // after the pieces, filler without end
    };

    // Port 0 lets the system pick a free port, which the environment variable passes on to the
    // client, so test URLs need no port. The thread starts last, once the listener it uses is set.
    explicit ScriptedWeb(std::vector<Reply> replies) : m_replies(std::move(replies))
    {
        m_listener = platform::TcpListen("127.0.0.1", 0);
        EXPECT_GE(m_listener, 0);
        setenv("VORNAL_HTTP_PORT", std::to_string(platform::LocalPort(m_listener)).c_str(), 1);
        m_thread = std::thread([this] { Run(); });
    }
    // The flag ends the waits in Run, and the join comes before any close, so the thread no longer
    // uses the listener or m_open when they are cleaned up.
    ~ScriptedWeb()
    {
        m_stop = true;
        m_thread.join();
        platform::SocketClose(m_listener);
        for (int fd : m_open)
            platform::SocketClose(fd);
        unsetenv("VORNAL_HTTP_PORT");
    }

    // Returns a copy made under the lock, because the server thread may still be adding requests.
    std::vector<std::string> Requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // Serves connections strictly one after another: the nth connection gets the nth reply, so a
    // test must make its calls in the order of its script. The thread ends after the last reply.
    void Run()
    {
        for (const Reply &reply : m_replies) {
            int fd = -1;
            // Waits in short steps of 20 ms, so a script with unused replies still ends soon after
            // the destructor sets the flag.
            while (!m_stop && fd < 0)
                if (platform::WaitReadable(m_listener, 20))
                    fd = platform::TcpAccept(m_listener);
            if (fd < 0)
                return;
            std::string request = ReadRequest(fd);
            {
                // Stored before the reply goes out, so once a client call has its answer its
                // request is already on the list.
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            for (const std::string &piece : reply.pieces) {
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
                platform::SocketWrite(fd, piece.data(), piece.size());
            }
            // Filler goes out until the client hangs up and the write fails, or until the test
            // ends.
            while (reply.endless && !m_stop && platform::SocketWrite(fd, std::string(4096, 'f').data(), 4096) > 0) {
            }
            if (reply.close)
                platform::SocketClose(fd);
            else
                m_open.push_back(fd);
        }
    }

    // Reads until the header's end is found, then works out the full size. With the blank line at
    // 150 and a Content-Length of 20 that is 150 + 4 + 20 + 2 = 176; the last 2 are the CRLF the
    // client sends after a form body. Without a length only the header is awaited. Two seconds of
    // silence or a closed connection also end it.
    static std::string ReadRequest(int fd)
    {
        std::string text;
        char buffer[4096];
        size_t wanted = std::string::npos;
        while (text.size() < wanted && platform::WaitReadable(fd, 2000)) {
            long n = platform::SocketRead(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, size_t(n));
            size_t end = text.find("\r\n\r\n");
            if (end != std::string::npos && wanted == std::string::npos) {
                size_t length = text.find("Content-Length: ");
                // The 16 skips the text "Content-Length: " itself. Until this is set, wanted is
                // the largest possible size, which keeps the loop reading.
                wanted = end + 4 + (length != std::string::npos ? std::stoul(text.substr(length + 16)) + 2 : 0);
            }
        }
        return text;
    }

    std::vector<Reply> m_replies;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::vector<int> m_open;
};

// Opened as binary so that bytes compare exactly. A missing file reads as an empty string.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own temporary folder and a client. The error text and byte count are shared
// by the calls within a test, so each check must follow its call directly.
class Http : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shortened so that a silent server is given up within seconds. The setting belongs to the
        // class, not to one socket, so TearDown has to put longer values back.
        CTcpSocket::SetTimeouts(2000, 500, 2000);
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char pattern[] = "/tmp/vc_http_XXXXXX";
        folder = mkdtemp(pattern);
        file = folder + "/patch.bin";
    }
    void TearDown() override
    {
        CTcpSocket::SetTimeouts(10000, 15000, 5000);
        std::filesystem::remove_all(folder);
    }

    ClientOnPair client;
    std::string folder, file;
    std::string error;
    long long bytes = -1;
};

} // namespace

TEST_F(Http, DownloadsCompleteOnlyWhole)
{
    const std::string body(40000, 'p');
    // One reply for each download below, in order: a full body with five surplus bytes, a body
    // without a length, an error status, 5000 of 40000 bytes, a close in the middle of the header,
    // and a header left unfinished on an open connection.
    ScriptedWeb web({
        {{"HTTP/1.1 200 OK\r\nContent-Length: 40000\r\n\r\n" + body.substr(0, 100), body.substr(100) + "extra"}},
        {{"HTTP/1.1 200 OK\n\n" + body}},
        {{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found"}},
        {{"HTTP/1.1 200 OK\r\nContent-Length: 40000\r\n\r\n" + body.substr(0, 5000)}},
        {{"HTTP/1.1 200 OK\r\nContent-"}},
        {{"HTTP/1.1 200 OK\r\n"}, 0, false},
    });
    EXPECT_TRUE(client.Sender().HttpDownload(error, "http://127.0.0.1/patches/p.bin", file, bytes, nullptr));
    EXPECT_EQ(error, "");
    EXPECT_EQ(bytes, 40000);
    EXPECT_EQ(ReadFile(file), body); // what came after the announced length is not the file's
    EXPECT_FALSE(client.Sender().DownloadOpen());

    // Without a length, the body runs to the close.
    EXPECT_TRUE(client.Sender().HttpDownload(error, "127.0.0.1/p.bin", file, bytes, nullptr));
    EXPECT_EQ(ReadFile(file), body);

    EXPECT_FALSE(client.Sender().HttpDownload(error, "http://127.0.0.1/missing.bin", file, bytes, nullptr));
    EXPECT_EQ(error, "Server answered 404\n");
    EXPECT_FALSE(client.Sender().HttpDownload(error, "http://127.0.0.1/p.bin", file, bytes, nullptr));
    EXPECT_EQ(error, "Download incomplete\n");
    // The count tells what really arrived, even though the download failed.
    EXPECT_EQ(bytes, 5000);
    EXPECT_FALSE(client.Sender().HttpDownload(error, "http://127.0.0.1/p.bin", file, bytes, nullptr));
    EXPECT_EQ(error, "Cannot parse HTML response\n");
    // A server that stops answering: the wait has its bound.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Sender().HttpDownload(error, "http://127.0.0.1/p.bin", file, bytes, nullptr));
    EXPECT_EQ(error, "Timed out\n");
    // The limit is wide of the shortened timeouts, so a slow machine does not fail the test, while
    // a wait without end would.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(client.Sender().DownloadOpen());

    std::vector<std::string> requests = web.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0], "GET /patches/p.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(requests[1], "GET /p.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");

    // After a download has ended there is nothing to continue.
    EXPECT_FALSE(client.Sender().ContinueDownload(error, bytes, nullptr));
    EXPECT_EQ(error, "Resume error\n");
}

TEST_F(Http, ADownloadRunsABlockAtATime)
{
    // The pause of 100 ms before each piece makes the three arrive as separate blocks. The first
    // block also carries the header, which is not counted in the bytes.
    ScriptedWeb web(
        {{{"HTTP/1.1 200 OK\r\n\r\n" + std::string(1000, 'a'), std::string(1000, 'b'), std::string(1000, 'c')}, 100}});
    std::vector<long long> seen;
    // Called with the running total after each block; returning true stops the download there and
    // leaves it open.
    auto suspendAlways = [&](long long n) {
        seen.push_back(n);
        return true;
    };
    // False together with "Suspended\n" is a pause, not a failure: the connection and file stay
    // open for ContinueDownload.
    EXPECT_FALSE(client.Sender().HttpDownload(error, "http://127.0.0.1/p.bin", file, bytes, suspendAlways));
    EXPECT_EQ(error, "Suspended\n");
    EXPECT_EQ(bytes, 1000);
    EXPECT_TRUE(client.Sender().DownloadOpen());
    EXPECT_FALSE(client.Sender().ContinueDownload(error, bytes, suspendAlways));
    EXPECT_EQ(error, "Suspended\n");
    EXPECT_EQ(bytes, 2000);
    EXPECT_FALSE(client.Sender().ContinueDownload(error, bytes, suspendAlways));
    EXPECT_EQ(bytes, 3000);
    // The fourth call finds the connection closed. With no length announced that completes the
    // body, and as no block arrived the callback is not asked again, so seen has three entries.
    EXPECT_TRUE(client.Sender().ContinueDownload(error, bytes, suspendAlways));
    EXPECT_EQ(error, "");
    EXPECT_EQ(seen, (std::vector<long long>{1000, 2000, 3000}));
    EXPECT_EQ(ReadFile(file), std::string(1000, 'a') + std::string(1000, 'b') + std::string(1000, 'c'));
}

TEST_F(Http, DownloadFailuresBeforeAnyByte)
{
    // Without a path the URL is refused first, so neither a file nor a connection is tried.
    EXPECT_FALSE(client.Sender().HttpDownload(error, "http://127.0.0.1", file, bytes, nullptr));
    EXPECT_EQ(error, "Cannot parse URL into host plus path\n");
    EXPECT_FALSE(
        client.Sender().HttpDownload(error, "http://127.0.0.1/p.bin", folder + "/no/such/dir/f", bytes, nullptr));
    EXPECT_EQ(error, "Cannot open file " + folder + "/no/such/dir/f\n");
    // Nobody listens: the connection fails and the file made for it goes.
    int listener = platform::TcpListen("127.0.0.1", 0);
    setenv("VORNAL_HTTP_PORT", std::to_string(platform::LocalPort(listener)).c_str(), 1);
    platform::SocketClose(listener);
    EXPECT_FALSE(client.Sender().HttpDownload(error, "http://127.0.0.1/p.bin", file, bytes, nullptr));
    EXPECT_EQ(error, "Cannot open TCP/IP connection\n");
    EXPECT_FALSE(std::filesystem::exists(file));
    std::string postError;
    EXPECT_FALSE(client.Sender().HttpPostForm(postError, "http://127.0.0.1/edituser.php", {{"A", "b"}}));
    EXPECT_EQ(postError, "Cannot open TCP/IP connection\n");
    unsetenv("VORNAL_HTTP_PORT");
}

TEST_F(Http, AccountForms)
{
    const std::string ok = "HTTP/1.1 200 OK\r\n\r\n<html>\n<!-- SUCCESS -->\n</html>\n";
    // Seven replies for the eight calls below, because the edit with nothing to change takes none.
    // Success and failure marks on one line still mean failure, and the 500 page has neither mark.
    ScriptedWeb web({
        {{ok}},
        {{"HTTP/1.1 200 OK\r\n\r\n<html>\r\n<!-- FAILED -->\r\nNickname in use\r\n</html>"}},
        {{"HTTP/1.1 200 OK\r\n\r\n<!-- SUCCESS --> <!-- FAILED -->\nno\n"}},
        {{"HTTP/1.1 500 Oops\r\n\r\n<html>broken</html>"}},
        {{ok}},
        {{"HTTP/1.1 200 OK\r\n\r\n"}, 0, true, true},
        {{"HTTP/1.1 200 OK\r\nX: "}},
    });
    // The starting text shows that a successful call leaves the caller's error string alone.
    std::string e = "untouched";
    // This base URL ends in a slash and later ones do not; the request paths checked below come
    // out with a single slash either way.
    EXPECT_TRUE(client.Sender().CreateAccount(e, "http://127.0.0.1/", "anna", "pass word", "Anna", "", "a@b.c",
                                              "likes the Slav", "Avatar3"));
    EXPECT_EQ(e, "untouched");
    EXPECT_FALSE(client.Sender().CreateAccount(e, "http://127.0.0.1", "anna", "pw", "", "", "", "", ""));
    EXPECT_EQ(e, "Nickname in use\n");
    EXPECT_FALSE(client.Sender().HttpPostForm(e, "http://127.0.0.1/x.php", {}));
    EXPECT_EQ(e, "no\n");
    EXPECT_FALSE(client.Sender().HttpPostForm(e, "http://127.0.0.1/x.php", {}));
    EXPECT_EQ(e, "HTML response not okay\n");
    // Only the new password is given. An edit leaves empty fields out of its form, whereas
    // creating an account sends them empty, as with LASTNAME.
    EXPECT_TRUE(client.Sender().EditAccount(e, "http://127.0.0.1", "anna", "pw", "new-pw", "", "", ""));
    // Nothing to change: no request at all.
    EXPECT_TRUE(client.Sender().EditAccount(e, "http://127.0.0.1", "anna", "pw", "", "", "", ""));
    // A reply that never ends is cut off; one that never finishes its header fails.
    EXPECT_FALSE(client.Sender().HttpPostForm(e, "http://127.0.0.1/x.php", {}));
    EXPECT_EQ(e, "HTML response too long\n");
    EXPECT_FALSE(client.Sender().HttpPostForm(e, "http://127.0.0.1/x.php", {}));
    EXPECT_EQ(e, "Cannot parse HTML response\n");

    std::vector<std::string> requests = web.Requests();
    ASSERT_EQ(requests.size(), 7u);
    const std::string body = "NICKNAME=anna&PASSWORD=pass+word&FIRSTNAME=Anna&LASTNAME=&EMAIL=a%40b%2ec&"
                             "DESCRIPTION=likes+the+Slav&AVATAR=Avatar3&CREATE=1";
    // Content-Length covers the form body only, not the CRLF sent after it.
    EXPECT_EQ(requests[0], "POST /createuser.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n"
                           "Content-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body + "\r\n");
    EXPECT_NE(requests[4].find("POST /edituser.php HTTP/1.1\r\n"), std::string::npos);
    // The blank line in front and the CRLF behind pin down the whole body, so an extra field would
    // fail the search.
    EXPECT_NE(requests[4].find("\r\n\r\nNICKNAME=anna&PASSWORD=pw&NEWPASSWORD=new%2dpw\r\n"), std::string::npos);
}
