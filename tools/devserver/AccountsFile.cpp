/*
 * Keeps a file in step with a map of lines, writing it from one background thread so that callers
 * don't wait for the disk. Put and Remove leave a numbered change in m_waiting; Work folds the
 * waiting changes into m_lines, has Write replace the whole file, then publishes the number it
 * reached in m_done. One mutex guards this state, with m_changed waking the worker and m_written
 * waking those who wait for a result.
 */
#include "tools/devserver/AccountsFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace devserver {

namespace {

std::string Reason(int error) { return std::error_code(error, std::generic_category()).message(); }

} // namespace

// The given lines count as already on disk, so nothing is written before the first change. The
// thread starts in the body, when the members it uses are initialized.
AccountsFile::AccountsFile(std::string path, std::map<std::string, std::string> lines, std::function<void()> written,
                           std::chrono::milliseconds retryAfter)
    : m_path(std::move(path)), m_onWritten(std::move(written)), m_retryAfter(retryAfter), m_lines(std::move(lines)),
      m_onDisk(m_lines)
{
    m_thread = std::thread([this] { Work(); });
}

AccountsFile::~AccountsFile()
{
    // Waits for pending changes and gives a failed write one more try before the worker is told to
    // stop. The callback can still run until the join, so what it uses must outlive this object.
    WriteAgain();
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

long long AccountsFile::Put(const std::string &key, std::string line) { return Change(key, std::move(line)); }

long long AccountsFile::Remove(const std::string &key) { return Change(key, std::nullopt); }

long long AccountsFile::Change(const std::string &key, std::optional<std::string> line)
{
    long long change;
    {
        std::lock_guard lock(m_mutex);
        // A newer change to the same key replaces the waiting one but still takes a new number:
        // two quick Puts of one key may be written once, and Written then goes from 0 to 2.
        m_waiting[key] = std::move(line);
        change = ++m_put;
    }
    m_changed.notify_all();
    return change;
}

long long AccountsFile::Written()
{
    std::lock_guard lock(m_mutex);
    return m_done;
}

// Waits only for changes made before the call. It returns after a failed attempt too, so it
// doesn't promise that they are on disk.
void AccountsFile::Flush()
{
    std::unique_lock lock(m_mutex);
    const long long wanted = m_put;
    m_written.wait(lock, [&] { return m_done >= wanted; });
}

std::vector<std::string> AccountsFile::TakeErrors()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    out.swap(m_errors);
    return out;
}

bool AccountsFile::WriteAgain()
{
    std::unique_lock lock(m_mutex);
    const long long wanted = m_put;
    m_written.wait(lock, [&] { return m_done >= wanted; });
    if (!m_failed)
        return true;
    // The count of attempts shows when the retry is over; m_done can't, as it has already reached
    // the wanted number.
    const long long tried = m_tries;
    m_tryAgain = true;
    m_changed.notify_all();
    m_written.wait(lock, [&] { return m_tries > tried; });
    return !m_failed;
}

std::vector<std::string> AccountsFile::NotOnDisk()
{
    std::lock_guard lock(m_mutex);
    // Lays the waiting changes over m_lines to get the intended content. Lines in a write still
    // under way count as not on disk, since m_onDisk changes only after success.
    std::map<std::string, std::string> meant = m_lines;
    for (const auto &[key, line] : m_waiting) {
        if (line)
            meant[key] = *line;
        else
            meant.erase(key);
    }
    std::vector<std::string> keys;
    for (const auto &[key, line] : meant)
        if (auto found = m_onDisk.find(key); found == m_onDisk.end() || found->second != line)
            keys.push_back(key);
    return keys;
}

void AccountsFile::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        auto due = [this] { return m_stop || !m_waiting.empty() || m_tryAgain; };
        if (m_failed) {
            if (!m_changed.wait_for(lock, m_retryAfter, due))
                m_tryAgain = true; // a while has passed: the folder may be writable again
        } else {
            m_changed.wait(lock, due);
        }
        // A stop request alone doesn't end the loop: waiting changes are written first.
        if (m_waiting.empty() && !m_tryAgain)
            return; // stopped, with nothing left to try
        m_tryAgain = false;
        for (auto &[key, line] : m_waiting) {
            if (line)
                m_lines[key] = std::move(*line);
            else
                m_lines.erase(key);
        }
        m_waiting.clear();
        // Read under the same lock that emptied m_waiting, so it covers exactly the changes in
        // this text; later ones get higher numbers and another round.
        const long long upTo = m_put;
        std::string text;
        for (const auto &[key, line] : m_lines)
            text += line + '\n';
        std::map<std::string, std::string> written = m_lines;
        // Unlocked during the write, so Put and Remove don't block on the disk.
        lock.unlock();
        const std::string failure = Write(text);
        lock.lock();
        m_failed = !failure.empty();
        if (m_failed)
            m_errors.push_back("cannot write " + m_path + ": " + failure);
        else
            m_onDisk = std::move(written);
        // Moves on after a failure too, or Flush would hang while the disk refuses writes;
        // m_failed and m_onDisk hold the real outcome.
        m_done = upTo;
        ++m_tries;
        m_written.notify_all();
        if (m_onWritten) {
            // Called without the lock, so the callback may use methods such as Written or
            // TakeErrors. It runs on the worker, so waiting there in Flush or WriteAgain could
            // block forever.
            lock.unlock();
            m_onWritten();
            lock.lock();
        }
    }
}

std::string AccountsFile::Write(const std::string &text)
{
    // Written whole under another name first, readable by its owner only.
    const std::string temporary = m_path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return Reason(errno);
    int error = 0;
    for (size_t done = 0; !error && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A short write continues from where it stopped, and an interrupted one is repeated. Zero
        // bytes becomes EIO, or the loop might never end.
        if (n > 0)
            done += size_t(n);
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? EIO : errno;
    }
    // Synced before the rename, so the real name doesn't come to point at data that hasn't reached
    // the disk.
    if (::fsync(fd) != 0 && !error)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && std::rename(temporary.c_str(), m_path.c_str()) != 0)
        error = errno;
    if (!error)
        return "";
    // The old file stands, and nothing half-written is left beside it.
    std::remove(temporary.c_str());
    return Reason(error);
}

} // namespace devserver
