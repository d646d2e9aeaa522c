#include "online/protocol/OnlineLog.h"

#include "app/IniFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

std::mutex g_mutex;
int g_fd = -1;

void CloseLocked()
{
    if (g_fd >= 0)
        ::close(g_fd);
    g_fd = -1;
}

} // namespace

void OnlineLog(const char *format, ...)
{
    std::lock_guard lock(g_mutex);
    if (g_fd < 0)
        return;
    char line[kOnlineLogEntry + 1];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n <= 0)
        return;
    size_t length = std::strlen(line);
    // An entry cut at the limit still ends its line when the whole entry
    // did, so the next entry starts a line of its own.
    if (size_t(n) > length && length > 0) {
        va_start(args, format);
        std::string whole(size_t(n) + 1, '\0');
        std::vsnprintf(whole.data(), whole.size(), format, args);
        va_end(args);
        if (whole[size_t(n) - 1] == '\n')
            line[length - 1] = '\n';
    }
    const char *p = line;
    while (length > 0) {
        ssize_t written = ::write(g_fd, p, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // write errors are ignored
        p += written;
        length -= size_t(written);
    }
}

bool OpenOnlineLog(int logToFile, const std::string &folder)
{
    std::lock_guard lock(g_mutex);
    CloseLocked();
    if (logToFile != 1)
        return false;
    std::string path = (folder.empty() ? std::string(".") : folder) + "/mp.log";
    // A fresh file, never one that is already there (nor what a link there
    // points at), so nobody else can read what it records.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return false;
    g_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND, 0600);
    return g_fd >= 0;
}

bool OpenOnlineLog(CIniFile &userIni, const std::string &folder)
{
    return OpenOnlineLog(userIni.GetInt("OnlineGameView", "LogToFile", 0), folder);
}

void CloseOnlineLog()
{
    std::lock_guard lock(g_mutex);
    CloseLocked();
}

bool OnlineLogIsOn()
{
    std::lock_guard lock(g_mutex);
    return g_fd >= 0;
}
