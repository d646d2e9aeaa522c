/*
 * Carries one-byte requests between processes over a named pipe and turns them into callbacks on a
 * listener thread. Start makes the named pipe and a private stop pipe before the thread that polls
 * both. Stop wakes that thread through the stop pipe, joins it and only then closes the
 * descriptors, so the loop never polls a closed one.
 */
#include "platform/RaiseSignal.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string RaiseSignalPath(const std::string &lockPath) { return lockPath + ".raise"; }

bool SendRaiseRequest(const std::string &path)
{
    struct stat st;
    // Anything but a pipe at this path is refused, so the byte cannot end up in an ordinary file.
    if (stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return false;
    // Non-blocking: fails with ENXIO when nobody reads the pipe.
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char byte = 'R';
    bool sent = write(fd, &byte, 1) == 1;
    close(fd);
    return sent;
}

RaiseListener::~RaiseListener() { Stop(); }

bool RaiseListener::Start(const std::string &path, std::function<void()> onRequest)
{
    // Ends an earlier run first, because assigning to a std::thread that is still joinable
    // terminates the program.
    Stop();
    path_ = path;
    onRequest_ = std::move(onRequest);
    unlink(path_.c_str());
    if (mkfifo(path_.c_str(), 0600) != 0)
        return false;
    // Opened for reading and writing so that it never reports end-of-file
    // when a writer goes away.
    fifo_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo_ < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
        Stop();
        return false;
    }
    thread_ = std::thread([this] { Loop(); });
    return true;
}

void RaiseListener::Loop()
{
    for (;;) {
        pollfd fds[2] = {{fifo_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        int n = poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Tested before the requests, so once a stop is asked for, waiting requests are dropped.
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            char buffer[64];
            bool any = false;
            // Empties the pipe, or poll would return again at once. Three bytes waiting together
            // cause one callback, not three.
            while (read(fifo_, buffer, sizeof buffer) > 0)
                any = true;
            if (any && onRequest_)
                onRequest_();
        }
    }
}

void RaiseListener::Stop()
{
    if (thread_.joinable()) {
        char byte = 'S';
        if (write(stopPipe_[1], &byte, 1) < 0) {
            // The thread also ends when the pipe closes below.
        }
        thread_.join();
    }
    for (int &fd : stopPipe_) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    if (fifo_ >= 0) {
        close(fifo_);
        fifo_ = -1;
        unlink(path_.c_str());
    }
}

} // namespace platform
