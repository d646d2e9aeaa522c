#include "common/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace vc {

std::string InstanceLockPath()
{
    const char *dir = std::getenv("XDG_RUNTIME_DIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    path += '/';
    for (const char *p = kMainWindowClass; *p; ++p)
        path += (*p == ' ') ? '_' : *p;
    path += '.' + std::to_string(static_cast<unsigned long>(getuid())) + ".lock";
    return path;
}

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire()
{
    if (fd_ >= 0)
        return true;
    openError_ = 0;
    int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        openError_ = errno;
        return false;
    }
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &fl) != 0) {
        const int error = errno;
        openError_ = error == EACCES || error == EAGAIN ? 0 : error;
        close(fd);
        return false;
    }
    // Record our pid; useful to a person looking at the file, never read back.
    if (ftruncate(fd, 0) == 0) {
        std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
        ssize_t ignored = write(fd, pid.data(), pid.size());
        (void)ignored;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release()
{
    // Closing the one descriptor we keep on the file drops the lock. POSIX
    // record locks go when *any* descriptor of the process on that file is
    // closed, which is why nothing else in the process may open it.
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

bool IsInstanceRunning(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    bool held = fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    close(fd);
    return held;
}

void WaitForInstanceEnd(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct flock fl = {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    // The kernel wakes the waiter when the holder's write lock goes.
    while (fcntl(fd, F_SETLKW, &fl) != 0 && errno == EINTR) {
    }
    close(fd); // gives the read lock up at once
}

} // namespace vc
