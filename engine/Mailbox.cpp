#include "engine/Mailbox.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace ostrel {

namespace {

std::mutex g_lock;
std::condition_variable g_mainWake;  // a line arrived, input ended, or a search ended
std::condition_variable g_inputWake; // the box was emptied
char g_box[kMailboxSize];
bool g_full = false;
bool g_ended = false;
bool g_woken = false;
std::atomic<std::size_t> g_discarded{0};

// Puts one line in the box, waiting (without spinning) until it is empty.
void Post(const char *line, std::size_t length)
{
    std::unique_lock<std::mutex> hold(g_lock);
    g_inputWake.wait(hold, [] { return !g_full; });
    std::memcpy(g_box, line, length);
    g_box[length] = '\0';
    g_full = true;
    g_mainWake.notify_all();
}

void MarkEnded()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_ended = true;
    g_mainWake.notify_all();
}

// Reads `fd` in blocks and splits it into lines. A line (without its end)
// must fit the box with room for the line end; a longer one is skipped up to
// its line end.
void ReadLoop(int fd)
{
    char block[4096];
    char line[kMailboxSize];
    std::size_t length = 0;
    bool overlong = false;
    for (;;) {
        ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            char c = block[i];
            if (c == '\n') {
                if (overlong)
                    g_discarded.fetch_add(1);
                else
                    Post(line, length);
                length = 0;
                overlong = false;
            } else if (!overlong) {
                if (length + 2 > kMailboxSize) { // no room left for the line end
                    overlong = true;
                    length = 0;
                } else {
                    line[length++] = c;
                }
            }
        }
    }
    // A last line without a line end still counts as a line.
    if (overlong)
        g_discarded.fetch_add(1);
    else if (length > 0)
        Post(line, length);
    MarkEnded();
}

} // namespace

void StartInputThread(int fd) { std::thread(ReadLoop, fd).detach(); }

bool TakeLine(char *out, std::size_t size)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_full)
        return false;
    std::size_t n = std::strlen(g_box);
    while (n > 0 && (g_box[n - 1] == '\r' || g_box[n - 1] == '\n'))
        --n;
    if (n >= size)
        n = size - 1;
    std::memcpy(out, g_box, n);
    out[n] = '\0';
    g_full = false;
    g_inputWake.notify_all();
    return true;
}

bool InputEnded()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_ended && !g_full;
}

void WaitForEvent(int milliseconds)
{
    std::unique_lock<std::mutex> hold(g_lock);
    const auto ready = [] { return g_full || g_ended || g_woken; };
    if (milliseconds < 0)
        g_mainWake.wait(hold, ready);
    else
        g_mainWake.wait_for(hold, std::chrono::milliseconds(milliseconds), ready);
    g_woken = false;
}

void WakeMainLoop()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_woken = true;
    g_mainWake.notify_all();
}

std::size_t DiscardedLines() { return g_discarded.load(); }

} // namespace ostrel
