/*
 * Formats text into a stack buffer before taking the lock, then sends it to the chosen descriptor
 * or, when that is negative, to stdout; the lock also guards the descriptor.
 */
#include "engine/Output.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <unistd.h>

namespace ostrel {

namespace {
std::mutex g_outLock;
int g_fd = -1;
} // namespace

void SetOutputFd(int fd)
{
    std::lock_guard<std::mutex> hold(g_outLock);
    g_fd = fd;
}

void PrintLine(const char *format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf returns the length the whole text needs, so 1500 characters are clamped to the
    // 1023 that fit beside the terminator.
    std::size_t length = static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1;
    std::lock_guard<std::mutex> hold(g_outLock);
    if (g_fd >= 0) {
        std::size_t done = 0;
        while (done < length) {
            ssize_t w = write(g_fd, buffer + done, length - done);
            if (w <= 0)
                break;
            done += static_cast<std::size_t>(w);
        }
        return;
    }
    std::fwrite(buffer, 1, length, stdout);
    std::fflush(stdout);
}

} // namespace ostrel
