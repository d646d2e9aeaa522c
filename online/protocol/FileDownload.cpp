/*
 * Fetches one file over HTTP into a local file, either step by step on the caller's thread or on a
 * detached worker. Start opens the file and sends the request; each Pump then makes at most one
 * read, handing it to TakeHead until the header ends and to TakeBody afterwards. Finish closes and
 * keeps the file, while Fail removes it. CFileDownload runs that loop on its worker, and the
 * Shared block joins the two threads: its mutex guards state and error and settles which side
 * removes a cancelled file.
 */
#include "online/protocol/FileDownload.h"

#include "online/protocol/OnlineSender.h"
#include "platform/socket/Socket.h"

#include <chrono>
#include <climits>
#include <mutex>
#include <thread>

namespace {

constexpr int kBlock = 16384;
constexpr int kSliceMs = 50; // how long the worker waits without looking at the cancel mark

// A steady clock, so setting the system time can neither trigger the silence limit nor put it off.
long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

CHttpFileFetch::~CHttpFileFetch()
{
    if (m_file)
        std::fclose(m_file);
    // m_path is set only after fopen succeeded, so a file this object never opened is not removed.
    if (!m_complete && !m_path.empty())
        std::remove(m_path.c_str());
}

bool CHttpFileFetch::Start(std::string &error, const std::string &url, const std::string &path, int port,
                           long long maxBytes, int silenceMs)
{
    error.clear();
    HttpUrl parsed;
    if (!ParseHttpUrl(url, parsed)) {
        error = "Cannot parse URL into host plus path\n";
        return false;
    }
    const std::string request =
        "GET " + parsed.path + " HTTP/1.1\r\nHost: " + parsed.host + "\r\nConnection: close\r\n\r\n";
    // Refused before fopen, so an overlong URL leaves an existing file at the path untouched.
    if (request.size() > size_t(kBlock)) {
        error = "Cannot parse URL into host plus path\n";
        return false;
    }
    m_cap = maxBytes;
    m_silenceMs = silenceMs;
    // This empties a file already at the path, before the server has been reached.
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        error = "Cannot open file " + path + "\n";
        return false;
    }
    m_path = path;
    if (!m_socket.Connect(parsed.host, port) ||
        m_socket.Write(request.data(), int(request.size())) != int(request.size())) {
        Fail(error, "Cannot open TCP/IP connection\n");
        return false;
    }
    m_block.resize(kBlock);
    m_lastByteMs = NowMs();
    return true;
}

CHttpFileFetch::Step CHttpFileFetch::Fail(std::string &error, const char *reason)
{
    // The text is copied before m_path is cleared. Clearing m_file and m_path leaves the
    // destructor nothing to close or remove a second time.
    error = reason;
    m_socket.Close();
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    if (!m_path.empty())
        std::remove(m_path.c_str());
    m_path.clear();
    return Step::Failed;
}

CHttpFileFetch::Step CHttpFileFetch::Pump(std::string &error, int waitMs)
{
    // Callers stop at the first step other than More. After Finish the socket is closed but m_path
    // is still set, so another Pump would end in Fail and remove the finished file.
    if (!IsOpen())
        return Fail(error, "Resume error\n");
    if (!platform::WaitReadable(m_socket.Handle(), waitMs)) {
        // Silence is counted from the last byte, across calls: with a limit of 10000 ms and 50 ms
        // waits, about 200 empty calls pass before the time-out.
        if (NowMs() - m_lastByteMs > m_silenceMs)
            return Fail(error, "Timed out\n");
        return Step::More;
    }
    const int n = m_socket.Read(m_block.data(), kBlock);
    if (n < 0)
        return Fail(error, "Connection lost\n");
    // The server has closed the connection. Without an announced length m_remaining is -1, and
    // this close is what marks the end of the file.
    if (n == 0) {
        if (!m_inBody)
            return Fail(error, "Cannot parse HTML response\n");
        if (m_remaining > 0)
            return Fail(error, "Download incomplete\n");
        return Finish(error);
    }
    m_lastByteMs = NowMs();
    if (!m_inBody)
        return TakeHead(error, m_block.data(), n);
    return TakeBody(error, m_block.data(), n);
}

// The header: only a whole "200" reply is the file.
CHttpFileFetch::Step CHttpFileFetch::TakeHead(std::string &error, const char *data, int count)
{
    // Index of the first body byte. If the header ends at index 199 of a 1000-byte read, body is
    // 200 and the other 800 bytes go on to TakeBody.
    int body = -1;
    for (int i = 0; i < count && body < 0; ++i) {
        m_head += data[i];
        if (m_scanner.Feed(data[i]))
            body = i + 1;
    }
    if (body < 0) {
        if (m_head.size() > COnlineSender::kMaxReplyHead)
            return Fail(error, "Cannot parse HTML response\n");
        return Step::More;
    }
    HttpReplyHead reply;
    if (!ParseReplyHead(m_head, reply))
        return Fail(error, "Cannot parse HTML response\n");
    if (reply.status != 200) {
        const std::string reason = "Server answered " + std::to_string(reply.status) + "\n";
        return Fail(error, reason.c_str());
    }
    if (reply.contentLength > m_cap)
        return Fail(error, "Download larger than announced\n");
    m_inBody = true;
    m_remaining = reply.contentLength;
    // Called even with no bytes left over, so a reply announcing length 0 finishes here.
    return TakeBody(error, data + body, count - body);
}

CHttpFileFetch::Step CHttpFileFetch::TakeBody(std::string &error, const char *data, long long count)
{
    if (m_remaining >= 0 && count > m_remaining)
        count = m_remaining; // anything past the announced length is not the file's
    if (count > 0) {
        // The first test keeps the sum in the second from overflowing. With a cap of 1000 and 900
        // bytes written, a block of 200 fails before any of it is written.
        if (m_bytes > LLONG_MAX - count || m_bytes + count > m_cap)
            return Fail(error, "Download larger than announced\n");
        if (std::fwrite(data, 1, size_t(count), m_file) != size_t(count)) {
            const std::string reason = "Error writing file " + m_path + "\n";
            return Fail(error, reason.c_str());
        }
        m_bytes += count;
        if (m_remaining >= 0)
            m_remaining -= count;
    }
    // An announced 1000 arriving as 700 and 300 reaches 0 and finishes without waiting for the
    // server to close.
    return m_remaining == 0 ? Finish(error) : Step::More;
}

CHttpFileFetch::Step CHttpFileFetch::Finish(std::string &error)
{
    // fclose flushes buffered bytes, so a full disk may show only here. m_file is cleared before
    // Fail can run, which would otherwise close it twice.
    m_socket.Close();
    // The file is whole only once it is closed without an error.
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!closed) {
        const std::string reason = "Error writing file " + m_path + "\n";
        return Fail(error, reason.c_str());
    }
    m_complete = true;
    return Step::Done;
}

// ---- on a worker thread ------------------------------------------------------------------------------------------

struct CFileDownload::Shared {
    std::atomic<bool> cancel{false};
    std::atomic<long long> bytes{0};
    std::mutex mutex;
    State state = State::Running;
    std::string error;
    std::string path;
};

CFileDownload::CFileDownload(std::string url, std::string path, long long maxBytes)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->path = path;
    // The thread holds its own share of the state and nothing of the
    // caller's, so it may outlive the download object.
    std::thread([shared = m_shared, url = std::move(url), path = std::move(path), maxBytes, port = WebServerPort(),
                 silenceMs = CTcpSocket::ReceiveTimeoutMs()] {
        std::string error;
        auto fetch = std::make_unique<CHttpFileFetch>();
        CHttpFileFetch::Step step = CHttpFileFetch::Step::Failed;
        if (fetch->Start(error, url, path, port, maxBytes, silenceMs)) {
            // The mark is read between pumps, so a cancel during Start takes effect after the
            // first Pump.
            do {
                step = fetch->Pump(error, kSliceMs);
                shared->bytes = fetch->Bytes();
            } while (step == CHttpFileFetch::Step::More && !shared->cancel);
        }
        if (step != CHttpFileFetch::Step::Done)
            fetch.reset(); // an unfinished file goes before anyone is told
        std::lock_guard lock(shared->mutex);
        // Cancelled while the last step ran. Cancel and the destructor saw Running and left the
        // file alone, so removing it falls to the worker.
        if (shared->state != State::Running) {
            if (step == CHttpFileFetch::Step::Done)
                std::remove(path.c_str()); // cancelled: nothing of it stays
            return;
        }
        // State and error change under one lock, so Poll never sees Failed without its reason.
        shared->state = step == CHttpFileFetch::Step::Done ? State::Done : State::Failed;
        shared->error = error;
    }).detach();
}

CFileDownload::~CFileDownload()
{
    // Set before taking the lock, so the worker can stop early. A download whose Done is not yet
    // published counts as running, and its file goes.
    m_shared->cancel = true;
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->state == State::Running)
        m_shared->state = State::Cancelled; // a finished file is the caller's
}

CFileDownload::State CFileDownload::Poll(long long *bytes, std::string *error) const
{
    std::lock_guard lock(m_shared->mutex);
    if (bytes)
        *bytes = m_shared->bytes;
    if (error)
        *error = m_shared->error;
    return m_shared->state;
}

void CFileDownload::Cancel()
{
    m_shared->cancel = true;
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->state == State::Done)
        std::remove(m_shared->path.c_str()); // the worker has let go of it
    if (m_shared->state == State::Running || m_shared->state == State::Done)
        m_shared->state = State::Cancelled;
}
