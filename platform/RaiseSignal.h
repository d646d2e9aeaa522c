#pragma once

// Bringing the running game to the front from a second start.
//
// The running game listens on a named pipe beside its single-instance lock;
// a second start writes one byte into it and ends. The listener's thread
// then calls its callback (which posts a message to the window thread). A
// second start never blocks: without a listener the request is dropped.

#include <functional>
#include <string>
#include <thread>

namespace platform {

// The signal path for a single-instance lock file.
std::string RaiseSignalPath(const std::string &lockPath);

// Asks the listener at `path` to raise its window. False when none listens.
bool SendRaiseRequest(const std::string &path);

class RaiseListener {
public:
    RaiseListener() = default;
    ~RaiseListener();
    RaiseListener(const RaiseListener &) = delete;
    RaiseListener &operator=(const RaiseListener &) = delete;

    // Creates the pipe at `path` (replacing a stale one) and starts the
    // thread. False when the pipe cannot be made.
    bool Start(const std::string &path, std::function<void()> onRequest);
    void Stop();

private:
    void Loop();

    std::string path_;
    std::function<void()> onRequest_;
    int fifo_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace platform
