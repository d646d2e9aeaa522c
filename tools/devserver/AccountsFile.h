#pragma once

// The accounts file, written off the server's loop. The loop hands over
// the line of each account it changed, and of each game adjourned (kept
// with the accounts until it ends); a thread of its own writes the whole
// file to a temporary one, flushes it to the disk and renames it over the
// old, so a crash leaves one or the other. Changes that come while a write
// runs go out together in the next one: however many there are, the loop
// only ever formats the one line it changed. A write that fails is tried
// again with the next change, after a while, and when the server stops.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

class AccountsFile {
public:
    // `lines` is what the file holds now, by key (the account's name, or a
    // key of its own for a line that could not be read, kept as it is).
    // `written` is called from the writer's thread after each write.
    // A write that failed is tried again `retryAfter` later.
    AccountsFile(std::string path, std::map<std::string, std::string> lines, std::function<void()> written = {},
                 std::chrono::milliseconds retryAfter = std::chrono::seconds(30));
    // Writes what is left first (trying a failed write once more).
    ~AccountsFile();
    AccountsFile(const AccountsFile &) = delete;
    AccountsFile &operator=(const AccountsFile &) = delete;

    // The account's new line; the file follows shortly. Returns the
    // change's number, which Written reaches once it is on the disk.
    long long Put(const std::string &key, std::string line);
    // Takes the key's line out of the file, the same way.
    long long Remove(const std::string &key);
    long long Written();
    // Waits until everything put is on the disk.
    void Flush();
    // What went wrong since the last call ("cannot write PATH: why"); a
    // write that fails leaves the file as it was and no temporary beside it.
    std::vector<std::string> TakeErrors();
    // Waits until everything put was tried and, when the last write failed,
    // tries it once more (as a server does before it stops): true when the
    // file holds every line.
    bool WriteAgain();
    // The keys whose lines the file lacks, or holds as they were before a
    // change that could not be written.
    std::vector<std::string> NotOnDisk();

private:
    // A line to put, or none to take the key's line out.
    long long Change(const std::string &key, std::optional<std::string> line);
    void Work();
    // What went wrong (the system's words), or "" once the file is in place.
    std::string Write(const std::string &text);

    const std::string m_path;
    std::function<void()> m_onWritten;
    std::mutex m_mutex;
    std::condition_variable m_changed, m_written;
    const std::chrono::milliseconds m_retryAfter;
    std::map<std::string, std::string> m_lines;                  // the writer's, under the mutex
    std::map<std::string, std::string> m_onDisk;                 // what the file holds
    std::map<std::string, std::optional<std::string>> m_waiting; // put or removed since the last write began
    long long m_put = 0, m_done = 0;                             // changes put, and those tried
    long long m_tries = 0;                                       // writes tried
    std::vector<std::string> m_errors;
    bool m_failed = false;   // the last write failed: the file lacks some lines
    bool m_tryAgain = false; // a failed write is to be tried again now
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace devserver
