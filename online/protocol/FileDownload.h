#pragma once

// A file fetched by HTTP GET, and the same fetch on a thread of its own so
// the window never waits on the web server.
//
// One request per connection ("Connection: close"), no proxy, redirects,
// chunked or compressed bodies. A download counts as complete only with
// status 200 and, when the server gives a length, exactly that many body
// bytes; it is never more than the size the caller expects (the size an
// offer announced, or a hard cap), and its file goes whenever it does not
// complete. A server silent for the receive time-out is told as a time-out.

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "online/protocol/HttpText.h"
#include "online/protocol/TcpSocket.h"

class CHttpFileFetch {
public:
    enum class Step { More, Done, Failed };

    CHttpFileFetch() = default;
    // An unfinished file is removed.
    ~CHttpFileFetch();
    CHttpFileFetch(const CHttpFileFetch &) = delete;
    CHttpFileFetch &operator=(const CHttpFileFetch &) = delete;

    // Opens the file, connects and sends the request; false with the
    // reason (a text ending in a line feed) in `error`. `maxBytes` bounds
    // the body; `silenceMs` is how long the server may say nothing.
    bool Start(std::string &error, const std::string &url, const std::string &path, int port, long long maxBytes,
               int silenceMs);
    // Reads what arrives within `waitMs` (one read at most) and writes the
    // body's bytes to the file. More: not finished yet; Done: the file is
    // whole and closed; Failed: the reason is in `error` and the file gone.
    Step Pump(std::string &error, int waitMs);

    long long Bytes() const { return m_bytes; }
    bool IsOpen() const { return m_socket.IsOpen() && m_file != nullptr; }

private:
    Step Fail(std::string &error, const char *reason);
    Step TakeHead(std::string &error, const char *data, int count);
    Step TakeBody(std::string &error, const char *data, long long count);
    Step Finish(std::string &error);

    CTcpSocket m_socket;
    std::FILE *m_file = nullptr;
    std::string m_path;
    std::vector<char> m_block;
    CHttpHeaderScanner m_scanner;
    std::string m_head;
    bool m_inBody = false;
    long long m_remaining = -1; // body bytes still due, -1 when the server gave no length
    long long m_cap = 0;
    long long m_bytes = 0;
    bool m_complete = false;
    int m_silenceMs = 0;
    long long m_lastByteMs = 0;
};

// A download run on a worker thread. The window thread starts it, asks
// each frame how far it is, and can cancel it at any time: the worker looks
// at the cancel mark between short waits and removes an unfinished file. Nothing the worker finds reaches the caller
// once it has cancelled or dropped the download.
class CFileDownload {
public:
    enum class State { Running, Done, Failed, Cancelled };

    // Starts at once, on the configured web server port.
    CFileDownload(std::string url, std::string path, long long maxBytes);
    // Cancels a download still running; a finished file stays.
    ~CFileDownload();
    CFileDownload(const CFileDownload &) = delete;
    CFileDownload &operator=(const CFileDownload &) = delete;

    // Where it stands: the body bytes written so far, and the failure's
    // reason (ending in a line feed).
    State Poll(long long *bytes = nullptr, std::string *error = nullptr) const;
    // Stops it and removes its file, finished or not.
    void Cancel();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
