/*
 * Decides whether a password check may start and keeps the history behind that decision. Admit
 * reserves a slot and Done gives it back, so an admitted check needs one Done with the same
 * address, name and entry. Failed and Succeeded rewrite the history but free no slot. Admit does
 * not look at the failure delay; callers read it through Due. Nothing here locks, so the owner
 * must serialize the calls.
 */
#include "tools/devserver/LoginGate.h"

#include <algorithm>
#include <vector>

namespace devserver {

namespace {

// How many addresses, failures and trusted pairs are remembered; past it
// the ones that matter least go first.
constexpr size_t kMaxRemembered = 4096;
constexpr auto kTrustLasts = std::chrono::hours(24 * 30);

std::string Lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

} // namespace

// Only the name is folded: Bob and BOB from one address share a record.
std::string LoginGate::Key(const std::string &address, const std::string &name) { return address + ' ' + Lower(name); }

int LoginGate::DelayMs(int failures)
{
    if (failures <= 0)
        return 0;
    // The shift is capped because a long run of failures would overflow it; 250 << 16 still fits
    // an int. One failure gives 250 ms, three give 1000, and from the sixth on it stays at 8000.
    return std::min(kMaxLoginDelayMs, kFirstLoginDelayMs << std::min(failures - 1, 16));
}

LoginGate::Entry LoginGate::Admit(const std::string &address, const std::string &name, Clock::time_point now)
{
    // Must run before the reference below is taken, since it may erase entries of m_sources.
    Forget(now);
    Source &source = m_sources[address];
    auto trusted = m_trusted.find(Key(address, name));
    // The pending lookup stands last, so an entry that operator[] creates is counted up at once
    // and no zero entries pile up. Otherwise the check falls through to the ordinary limits.
    if (trusted != m_trusted.end() && now - trusted->second < kTrustLasts && m_trustedChecks < kMaxTrustedChecks &&
        m_trustedPending[Lower(name)] == 0) {
        ++m_trustedChecks;
        ++m_trustedPending[Lower(name)];
        return Entry::kTrusted;
    }
    // Take comes last, so a check stopped by either cap spends no attempt.
    if (source.pending >= kMaxChecksPerAddress || m_pending >= kMaxChecks || !source.attempts.Take(1, now))
        return Entry::kRefused;
    ++source.pending;
    ++m_pending;
    return Entry::kQueued;
}

void LoginGate::Done(const std::string &address, const std::string &name, Entry entry)
{
    if (entry == Entry::kTrusted) {
        --m_trustedChecks;
        auto found = m_trustedPending.find(Lower(name));
        if (found != m_trustedPending.end() && --found->second <= 0)
            m_trustedPending.erase(found);
    } else if (entry == Entry::kQueued) {
        --m_pending;
        auto found = m_sources.find(address);
        if (found != m_sources.end())
            --found->second.pending;
    }
}

void LoginGate::Failed(const std::string &address, const std::string &name, Clock::time_point now)
{
    const std::string key = Key(address, name);
    m_trusted.erase(key);
    Failure &failure = m_failures[key];
    ++failure.count;
    failure.last = now;
}

void LoginGate::Succeeded(const std::string &address, const std::string &name, Clock::time_point now)
{
    const std::string key = Key(address, name);
    m_failures.erase(key);
    m_trusted[key] = now;
}

int LoginGate::Failures(const std::string &address, const std::string &name) const
{
    auto found = m_failures.find(Key(address, name));
    return found == m_failures.end() ? 0 : found->second.count;
}

LoginGate::Clock::time_point LoginGate::Due(const std::string &address, const std::string &name) const
{
    auto found = m_failures.find(Key(address, name));
    if (found == m_failures.end())
        return {};
    return found->second.last + std::chrono::milliseconds(DelayMs(found->second.count));
}

void LoginGate::Forget(Clock::time_point now)
{
    if (m_sources.size() >= kMaxRemembered)
        for (auto it = m_sources.begin(); it != m_sources.end();)
            it = it->second.pending == 0 && it->second.attempts.Full(now) ? m_sources.erase(it) : std::next(it);
    // At 16384 sources the idle ones go whatever their bucket holds. Those with checks pending
    // stay, or Done could not count them down.
    if (m_sources.size() >= 4 * kMaxRemembered)
        for (auto it = m_sources.begin(); it != m_sources.end();)
            it = it->second.pending == 0 ? m_sources.erase(it) : std::next(it);
    if (m_failures.size() >= kMaxRemembered) {
        // The failures whose delay is long over, or all of them.
        for (auto it = m_failures.begin(); it != m_failures.end();)
            it = now - it->second.last > std::chrono::minutes(1) ? m_failures.erase(it) : std::next(it);
        if (m_failures.size() >= kMaxRemembered)
            m_failures.clear();
    }
    if (m_trusted.size() >= kMaxRemembered) {
        // The oldest half goes.
        std::vector<Clock::time_point> times;
        for (const auto &[key, when] : m_trusted)
            times.push_back(when);
        // With 4096 entries the middle is index 2048, so at least 2049 go, ties included.
        std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
        const Clock::time_point middle = times[times.size() / 2];
        for (auto it = m_trusted.begin(); it != m_trusted.end();)
            it = it->second <= middle ? m_trusted.erase(it) : std::next(it);
    }
}

} // namespace devserver
