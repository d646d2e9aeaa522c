/*
 * Posts a form over a fresh connection and judges the account page's reply. PostAccountForm does
 * the whole exchange on the calling thread, reading until the server closes; CWebRequest runs it
 * on a detached thread and keeps the outcome in a Shared block that both sides own. The first
 * final state stands: a result that arrives after Cancel does not replace Cancelled.
 */
#include "online/protocol/WebRequest.h"

#include "online/protocol/HttpText.h"
#include "online/protocol/OnlineSender.h"
#include "online/protocol/TcpSocket.h"
#include "platform/socket/Socket.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBlock = 16384;
constexpr int kSliceMs = 50; // how long a wait goes without looking at the cancel mark

} // namespace

bool PostAccountForm(std::string &error, const std::string &url, const FormFields &fields, int port,
                     const std::atomic<bool> *cancel, int deadlineMs)
{
    auto cancelled = [cancel] { return cancel && cancel->load(); };
    const std::string body = EncodeForm(fields);
    HttpUrl parsed;
    if (!ParseHttpUrl(url, parsed)) {
        error = "Cannot parse URL into host plus path\n";
        return false;
    }
    CTcpSocket socket;
    // The read loop takes the peer's close as the end of the reply, hence "Connection: close".
    // Content-Length counts the encoded body alone, not the line end after it.
    const std::string request = "POST " + parsed.path + " HTTP/1.1\r\nHost: " + parsed.host +
                                "\r\nContent-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n"
                                "Content-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body + "\r\n";
    if (!socket.Connect(parsed.host, port) ||
        socket.Write(request.data(), int(request.size())) != int(request.size())) {
        error = "Cannot open TCP/IP connection\n";
        return false;
    }

    // The deadline starts once the request is sent, so connecting and sending come on top of
    // deadlineMs, under the socket's own time-outs.
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(deadlineMs);
    auto lastByte = start;
    const auto silence = std::chrono::milliseconds(CTcpSocket::ReceiveTimeoutMs());
    CHttpHeaderScanner scanner;
    size_t head = 0;
    std::string reply;
    std::vector<char> block(kBlock + 1);
    for (;;) {
        if (cancelled()) {
            error = "Cancelled\n";
            return false;
        }
        const auto now = Clock::now();
        if (now > deadline || now - lastByte > silence) {
            error = "Timed out\n";
            return false;
        }
        // An empty slice goes back to the top, where cancel mark, deadline and silence are looked
        // at again. Waiting here first also keeps Read from blocking for the full receive
        // time-out.
        if (!platform::WaitReadable(socket.Handle(), kSliceMs))
            continue;
        int n = socket.Read(block.data(), kBlock);
        if (n == 0)
            break;
        if (n < 0) {
            error = "Connection lost\n";
            return false;
        }
        lastByte = Clock::now();
        int at = 0;
        // One block may hold both header and body: if the header ends after 300 of 1000 bytes,
        // `at` stops at 300 and the other 700 go to the reply. Once the header has ended, `at`
        // stays 0 and the whole block is body.
        while (!scanner.Ended() && at < n)
            scanner.Feed(block[size_t(at++)]);
        head += size_t(at);
        if (!scanner.Ended() && head > COnlineSender::kMaxReplyHead) {
            error = "Cannot parse HTML response\n";
            return false;
        }
        if (scanner.Ended() && at < n) {
            // Each block's text is cut at its first NUL.
            const char *text = block.data() + at;
            reply.append(text, strnlen(text, size_t(n - at)));
        }
        if (reply.size() > COnlineSender::kMaxPostReply) {
            error = "HTML response too long\n";
            return false;
        }
    }
    // The server closed before the header was complete, so there is no body to judge.
    if (!scanner.Ended()) {
        error = "Cannot parse HTML response\n";
        return false;
    }
    std::string reason;
    switch (JudgePostReply(reply, &reason)) {
    case PostVerdict::Success: return true;
    case PostVerdict::Failed: error = reason; return false;
    case PostVerdict::NotOkay: break;
    }
    error = "HTML response not okay\n";
    return false;
}

// The mutex guards state and error; the cancel mark is atomic so the posting loop can look at it
// without locking.
struct CWebRequest::Shared {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    State state = State::Running;
    std::string error;
};

CWebRequest::CWebRequest(std::string url, FormFields fields) : m_shared(std::make_shared<Shared>())
{
    // The thread holds its own share of the state and nothing of the
    // caller's, so it may outlive the request object.
    std::thread([shared = m_shared, url = std::move(url), fields = std::move(fields), port = WebServerPort()] {
        std::string error;
        const bool ok = PostAccountForm(error, url, fields, port, &shared->cancel);
        std::lock_guard lock(shared->mutex);
        if (shared->state == State::Running)
            shared->state = ok ? State::Succeeded : State::Failed;
        shared->error = error;
    }).detach();
}

CWebRequest::~CWebRequest() { Cancel(); }

CWebRequest::State CWebRequest::Poll(std::string *error) const
{
    std::lock_guard lock(m_shared->mutex);
    if (error)
        *error = m_shared->error;
    return m_shared->state;
}

void CWebRequest::Cancel()
{
    // The mark is set before the lock is taken, and the state changes at once without waiting for
    // the thread. A request that already succeeded or failed keeps its state.
    m_shared->cancel = true;
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->state == State::Running)
        m_shared->state = State::Cancelled;
}
