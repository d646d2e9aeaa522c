#include "enginelink/ChildProcess.h"

#include "platform/Paths.h"
#include "platform/Trace.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// After a kill the engine's output closes at once; this only bounds the
// wait when something else still holds the pipe.
constexpr int kKillWaitMs = 2000;

} // namespace

// What the reading thread shares with its owner. The thread holds its own
// reference, so nothing it touches goes away under it even if it has to be
// left behind; the observer is only called under the lock, and Stop clears
// it under the same lock before it returns.
struct CChildProcess::Reader {
    ~Reader()
    {
        if (fd >= 0)
            close(fd);
    }

    int fd = -1;                 // the engine's output (read end), owned
    std::atomic<int> running{0}; // nonzero while the thread is to go on reading
    std::atomic<int> failed{0};  // 1 once a read failed or met end of file
    std::mutex mutex;            // guards observer and done
    std::condition_variable ended;
    CEngineReadObserver *observer = nullptr;
    bool done = false;
};

CChildProcess::CChildProcess() = default;

CChildProcess::CChildProcess(const char *programPath, const char *argumentText, CEngineReadObserver *observer)
{
    Start(programPath, argumentText, observer);
}

CChildProcess::~CChildProcess() { Stop(); }

int CChildProcess::IsStarted() const { return process_ ? 1 : 0; }

int CChildProcess::HasFailed() const { return reader_ && reader_->failed.load() ? 1 : 0; }

int CChildProcess::ProcessId() const { return process_ ? static_cast<int>(process_->Pid()) : -1; }

int CChildProcess::Start(const char *programPath, const char *argumentText, CEngineReadObserver *observer)
{
    if (process_ || reader_)
        Stop();
    if (!programPath || !*programPath)
        return 0;

    // The folder part keeps everything up to the last separator; the
    // engine runs there, so it finds its book and databases beside it.
    std::string path = platform::ResolvePath(programPath);
    std::string arguments = argumentText ? argumentText : "";
    size_t cut = path.rfind('/');
    std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
    if (path.size() > kMaxPath || arguments.size() > kMaxPath || file.empty())
        return 0;

    platform::ChildOptions options;
    options.program = folder.empty() ? file : "./" + file;
    options.arguments = platform::SplitCommandLine(arguments);
    options.workingDirectory = folder;
    auto process = std::make_unique<platform::ChildProcess>();
    if (!process->Start(options))
        return 0;

    auto reader = std::make_shared<Reader>();
    reader->fd = process->ReleaseOutput();
    reader->observer = observer;
    reader->running = 1; // set before the thread first looks at it
    try {
        thread_ = std::thread(ReadThread, reader);
    } catch (const std::system_error &) {
        process->Kill(SIGKILL);
        process->Wait(kKillWaitMs);
        return 0;
    }
    process_ = std::move(process);
    reader_ = std::move(reader);
    return 1;
}

void CChildProcess::ReadThread(std::shared_ptr<Reader> reader)
{
    if (!reader)
        return;
    {
        std::lock_guard<std::mutex> lock(reader->mutex);
        if (!reader->observer) {
            platform::DebugOutput("ReadThread: null observer\n");
            reader->done = true;
            reader->ended.notify_all();
            return;
        }
    }
    char buffer[kChunkSize + 1];
    // Once Stop began, what the engine still writes (the move of a search
    // that "quit" cut short, its last words) is read and dropped until its
    // output ends: a pipe closed under an engine that writes ends it by
    // SIGPIPE before it has done what "quit" asks (its log, its learning).
    // Stop bounds the wait.
    for (;;) {
        ssize_t n;
        do
            n = read(reader->fd, buffer, kChunkSize);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            // End of file is the engine gone, as much as an error is: report
            // it once and stop reading (a read of 0 would return 0 for ever).
            // An end after Stop began is the engine obeying "quit".
            reader->failed = 1;
            std::lock_guard<std::mutex> lock(reader->mutex);
            if (reader->observer && reader->running)
                reader->observer->HandleError(1);
            break;
        }
        if (!reader->running)
            continue; // output after Stop began is dropped
        buffer[n] = '\0';
        std::lock_guard<std::mutex> lock(reader->mutex);
        if (reader->observer && reader->running)
            reader->observer->OnRead(buffer, static_cast<int>(n));
    }
    platform::DebugOutput("Child Process rEaD ThReAd has closed thread closed\n");
    std::lock_guard<std::mutex> lock(reader->mutex);
    reader->done = true;
    reader->ended.notify_all();
}

int CChildProcess::Stop(const char *farewell)
{
    if (!process_ && !reader_)
        return 1;
    bool clean = true;
    if (reader_)
        reader_->running = 0;
    if (farewell)
        Write(farewell, static_cast<int>(std::strlen(farewell)));
    if (reader_) {
        std::unique_lock<std::mutex> lock(reader_->mutex);
        auto finished = [this] { return reader_->done; };
        bool ended = reader_->ended.wait_for(lock, std::chrono::milliseconds(stopWaitMs_), finished);
        if (!ended) {
            // The engine ignores "quit": end it, so its output closes and
            // the pending read returns.
            clean = false;
            lock.unlock();
            if (process_)
                process_->Kill(SIGKILL);
            lock.lock();
            ended = reader_->ended.wait_for(lock, std::chrono::milliseconds(kKillWaitMs), finished);
        }
        // From here on the thread calls nobody, whatever it is doing.
        reader_->observer = nullptr;
        reader_->failed = 0;
        lock.unlock();
        if (ended) {
            thread_.join();
        } else {
            // Something outside the engine's process group holds its
            // output open. The thread keeps its own reference to what it
            // uses and ends when that pipe closes.
            platform::DebugOutput("CChildProcess::Stop, reading thread left to end by itself\n");
            thread_.detach();
        }
        reader_.reset();
    }
    if (process_) {
        process_->CloseInput();
        if (process_->Wait(clean ? stopWaitMs_ : 0) < 0) {
            clean = false;
            process_->Kill(SIGKILL);
            if (process_->Wait(kKillWaitMs) < 0) {
                // Unkillable for now (stuck in the kernel): do not block
                // the window thread on it.
                process_.release();
            }
        }
        process_.reset();
    }
    return clean ? 1 : 0;
}

int CChildProcess::Write(const char *text, int length)
{
    if (!process_ || !text || length <= 0)
        return 0;
    return static_cast<int>(process_->Write(text, static_cast<size_t>(length)));
}
