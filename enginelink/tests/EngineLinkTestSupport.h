#pragma once

// Test support: a CWinboard whose wake-ups (message 1135) are counted
// instead of posted to a window, and helpers that wait for its lines.

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "app/tests/TestFiles.h"
#include "enginelink/Winboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace enginelink_test {

// Counts message 1135 and remembers its parameters; wakes a waiting test.
struct WakeUps {
    std::mutex mutex;
    std::condition_variable posted;
    int count = 0;
    std::uint32_t message = 0;
    std::uintptr_t first = 0;
    std::intptr_t second = 0;

    CWinboard::Notify Notify()
    {
        return [this](std::uint32_t m, std::uintptr_t a, std::intptr_t b) {
            std::lock_guard<std::mutex> lock(mutex);
            ++count;
            message = m;
            first = a;
            second = b;
            posted.notify_all();
        };
    }
    int Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return count;
    }
    // Waits for a wake-up after `seen` of them; false on time-out.
    bool WaitBeyond(int seen, int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return posted.wait_for(lock, std::chrono::milliseconds(ms), [&] { return count > seen; });
    }
};

// The next line from the link, as the window thread takes it: woken by
// message 1135, then GetLine until none is left. Empty optional: time-out.
inline bool NextLine(CWinboard &link, WakeUps &wake, std::string &line, int ms = 10000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int seen = wake.Count();
        const char *text = nullptr;
        if (link.GetLine(&text)) {
            line = text;
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        wake.WaitBeyond(seen, static_cast<int>(std::min<long long>(left.count(), 200)));
    }
}

// Lines until one matches `pattern` (included); false on time-out.
inline bool LinesUntil(CWinboard &link, WakeUps &wake, const std::string &pattern, std::vector<std::string> &lines,
                       int ms = 10000)
{
    std::regex re(pattern);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string line;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !NextLine(link, wake, line, static_cast<int>(left.count())))
            return false;
        lines.push_back(line);
        if (std::regex_search(line, re))
            return true;
    }
}

// Counts occurrences of `text` in `haystack`.
inline int CountOf(const std::string &haystack, const std::string &text)
{
    int n = 0;
    for (size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + 1))
        ++n;
    return n;
}

// True while a process with that id exists (a zombie counts).
inline bool ProcessExists(int pid) { return pid > 0 && kill(pid, 0) == 0; }

// A test against the real engine as the game finds it: `engine` is [App]
// Engine of the application INI, and the test runs in the game's folder,
// where that path leads. No game holds the single-instance lock here, so
// the engine must not end itself for want of a host.
class RealEngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("OSTREL_NO_HOST_WATCH", "1", 1);
        CAppLog::SetLogFileName(dir / "test_log.txt");
        CIniFile ini;
        ASSERT_EQ(ini.Load(nullptr, "VornalChess.ini", VC_SOURCE_DIR "/res", 1), 1);
        engine = ini.GetString("App", "Engine", "");
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        ASSERT_EQ(chdir(VC_BINARY_DIR "/game"), 0);
    }
    void TearDown() override
    {
        CAppLog::SetLogFileName("");
        EXPECT_EQ(chdir(home), 0);
    }

    TempFolder dir;
    std::string engine;
    char home[4096] = {};
};

} // namespace enginelink_test
