#pragma once

// A rate with a small burst: `rate` units a second come back, at most
// `burst` are saved up. Chat lines and bytes, and login attempts from one
// address, are spent from these.

#include <algorithm>
#include <chrono>

namespace devserver {

class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(double rate, double burst) : m_rate(rate), m_burst(burst), m_tokens(burst) {}

    // What there is now, after what came back since the last look.
    double Available(Clock::time_point now)
    {
        if (m_last != Clock::time_point()) {
            const double seconds = std::chrono::duration<double>(now - m_last).count();
            m_tokens = std::min(m_burst, m_tokens + std::max(0.0, seconds) * m_rate);
        }
        m_last = now;
        return m_tokens;
    }
    // Spends `amount` when there is that much (true); spends nothing otherwise.
    bool Take(double amount, Clock::time_point now)
    {
        if (Available(now) < amount)
            return false;
        m_tokens -= amount;
        return true;
    }
    void Spend(double amount) { m_tokens -= amount; }
    // Whether the bucket has filled up again (nothing to remember).
    bool Full(Clock::time_point now) { return Available(now) >= m_burst; }

private:
    double m_rate;
    double m_burst;
    double m_tokens;
    Clock::time_point m_last;
};

} // namespace devserver
