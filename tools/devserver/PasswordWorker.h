#pragma once

// Password checks off the server's loop.
//
// Each check is a PBKDF2 hash that costs tens of milliseconds on purpose;
// done on the loop, a few guessers would hold up every other player. The
// loop hands a check over with a copy of the account's salt and hash, goes
// on serving everyone, and takes the verdicts back when the worker wakes
// it. The account pages hand over their checks and new passwords the same
// way. The addresses checks come from take turns, so one address sending
// many never stands in front of a player from another; trusted checks (an
// address that logged in to the account lately) go first, and within an
// address the checks of connections and names that failed before wait
// behind the others. A check whose connection went is taken back before
// it is hashed.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

class PasswordWorker {
public:
    struct Job {
        int connection = 0; // the connection's id
        std::string nick;
        std::string password;
        std::string salt, hash;
        int iterations = 0;
        std::string source;   // the address it came from
        bool suspect = false; // failed before: served after the others
        bool trusted = false; // served before everything else
        // For an account page rather than a login: whether the password
        // is checked at all (not for a new account), and a new password
        // to hash with a fresh salt once it matches.
        bool page = false;
        bool check = true;
        std::string newPassword;
        int newIterations = 0;
    };
    struct Verdict {
        int connection = 0;
        std::string nick;
        bool matches = false;
        bool page = false;
        std::string newSalt, newHash; // when a new password was hashed
        int newIterations = 0;
    };

    // `wake` is called from a worker thread after each verdict.
    PasswordWorker(std::function<void()> wake, int threads);
    ~PasswordWorker();
    PasswordWorker(const PasswordWorker &) = delete;
    PasswordWorker &operator=(const PasswordWorker &) = delete;

    void Submit(Job job);
    // Takes back the checks of a connection that went, unless one is being
    // hashed already.
    void Cancel(int connection);
    // Checks waiting, not counting those being hashed.
    size_t Waiting();
    std::vector<Verdict> TakeVerdicts();

private:
    void Work();

    std::function<void()> m_wake;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    struct Queues {
        std::deque<Job> clean, suspect;
        bool Empty() const { return clean.empty() && suspect.empty(); }
    };
    bool HasWork() const { return !m_trusted.empty() || !m_turns.empty(); }
    Job Next();

    std::deque<Job> m_trusted;
    std::map<std::string, Queues> m_queues; // by address
    std::deque<std::string> m_turns;        // addresses with checks waiting, in turn
    std::vector<Verdict> m_verdicts;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace devserver
