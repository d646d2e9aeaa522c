#pragma once

// Which password checks the server takes on. Every check costs a PBKDF2
// hash on purpose, so guessers are held back before they reach the workers:
//
// - the attempts of one address are spent from a rate with a small burst;
//   beyond it a login is refused at once;
// - checks waiting at one time are capped for each address and in all;
// - a name that failed from an address waits a delay doubling with its
//   failures there, and only there: guessing elsewhere never delays the
//   name's owner;
// - an address that logged in to an account with the right password
//   lately is trusted with it: its next check skips the rate and the
//   address's cap and is served before the others. One wrong password
//   from there ends the trust.
//
// Addresses are compared whole, so 127.0.0.1 and 127.0.0.2 are two.

#include "tools/devserver/TokenBucket.h"

#include <chrono>
#include <map>
#include <string>

namespace devserver {

constexpr double kLoginAttemptsPerSecond = 4;
constexpr double kLoginAttemptBurst = 20;
constexpr int kMaxChecksPerAddress = 4;
constexpr int kMaxChecks = 64;
constexpr int kMaxTrustedChecks = 16;
constexpr int kFirstLoginDelayMs = 250;
constexpr int kMaxLoginDelayMs = 8000;

class LoginGate {
public:
    using Clock = std::chrono::steady_clock;
    enum class Entry { kRefused, kQueued, kTrusted };

    // Whether a check of the name's password from the address may go on
    // now, and how; anything but kRefused must be ended by Done.
    Entry Admit(const std::string &address, const std::string &name, Clock::time_point now);
    // The check's verdict came, or its connection went first.
    void Done(const std::string &address, const std::string &name, Entry entry);
    void Failed(const std::string &address, const std::string &name, Clock::time_point now);
    void Succeeded(const std::string &address, const std::string &name, Clock::time_point now);

    // Failures of the name from the address, and when its next check is due.
    int Failures(const std::string &address, const std::string &name) const;
    Clock::time_point Due(const std::string &address, const std::string &name) const;
    int Pending() const { return m_pending; }

    // The delay after this many failures in a row.
    static int DelayMs(int failures);

private:
    struct Source {
        TokenBucket attempts{kLoginAttemptsPerSecond, kLoginAttemptBurst};
        int pending = 0;
    };
    struct Failure {
        int count = 0;
        Clock::time_point last;
    };
    static std::string Key(const std::string &address, const std::string &name);
    void Forget(Clock::time_point now);

    std::map<std::string, Source> m_sources;
    std::map<std::string, Failure> m_failures;          // by address and name in lower case
    std::map<std::string, Clock::time_point> m_trusted; // the same, since the last right password
    std::map<std::string, int> m_trustedPending;        // by name in lower case
    int m_pending = 0;
    int m_trustedChecks = 0;
};

} // namespace devserver
