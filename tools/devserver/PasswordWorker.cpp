#include "tools/devserver/PasswordWorker.h"

#include "tools/devserver/Accounts.h"

namespace devserver {

PasswordWorker::PasswordWorker(std::function<void()> wake, int threads) : m_wake(std::move(wake))
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Work(); });
}

PasswordWorker::~PasswordWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_ready.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

void PasswordWorker::Submit(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        (job.suspect ? m_suspect : m_clean).push_back(std::move(job));
    }
    m_ready.notify_one();
}

std::vector<PasswordWorker::Verdict> PasswordWorker::TakeVerdicts()
{
    std::lock_guard lock(m_mutex);
    std::vector<Verdict> out;
    out.swap(m_verdicts);
    return out;
}

void PasswordWorker::Work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stop || !m_clean.empty() || !m_suspect.empty(); });
            if (m_stop)
                return;
            std::deque<Job> &queue = m_clean.empty() ? m_suspect : m_clean;
            job = std::move(queue.front());
            queue.pop_front();
        }
        Verdict verdict;
        verdict.connection = job.connection;
        verdict.nick = job.nick;
        verdict.page = job.page;
        verdict.newIterations = job.newIterations;
        verdict.matches = !job.check || AccountStore::Matches(job.password, job.salt, job.iterations, job.hash);
        if (verdict.matches && !job.newPassword.empty() &&
            !AccountStore::MakeSecret(job.newPassword, job.newIterations, &verdict.newSalt, &verdict.newHash))
            verdict.matches = false;
        {
            std::lock_guard lock(m_mutex);
            m_verdicts.push_back(std::move(verdict));
        }
        if (m_wake)
            m_wake();
    }
}

} // namespace devserver
