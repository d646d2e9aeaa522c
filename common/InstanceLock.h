#pragma once

// The game's single-instance lock.
//
// The running game holds a write lock on one file for its whole life; a
// second game sees the lock and gives way, and the engine asks whether any
// game is alive without taking anything. The file lives in
// $XDG_RUNTIME_DIR (or /tmp) and is named from the main window's class name
// and the user id, so each user has one game at a time.

#include <string>

namespace vc {

// The class name of the game's main window; it also names the lock.
inline constexpr const char *kMainWindowClass = "Winapp Window Class";

// The path of the lock file for the current user.
std::string InstanceLockPath();

class InstanceLock {
public:
    explicit InstanceLock(std::string path = InstanceLockPath());
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock. False when another process holds it or the file cannot
    // be opened; the lock is then not held and OpenError tells which.
    bool Acquire();
    // After a failed Acquire: 0 when another process holds the lock, else
    // the errno of opening or locking the file.
    int OpenError() const { return openError_; }
    // Gives the lock up (also done by the destructor and by process exit).
    void Release();
    bool Held() const { return fd_ >= 0; }
    const std::string &Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    int openError_ = 0;
};

// True when another process holds the lock at `path`. Takes nothing, so it
// is safe to call often (the engine does, to watch its host). Never call it
// in the process that holds the lock: closing its probe descriptor would
// drop that process's lock.
bool IsInstanceRunning(const std::string &path = InstanceLockPath());

// Blocks, using no processor time, until no process holds the lock at
// `path` (at once when none does or the file cannot be opened). To learn it
// the caller takes a read lock for an instant and gives it up, so the same
// rule holds: never call it in the process that holds the lock.
void WaitForInstanceEnd(const std::string &path = InstanceLockPath());

} // namespace vc
