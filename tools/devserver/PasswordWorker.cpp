/*
 * Runs password hashing on a pool of threads fed by queues under one mutex. Submit files a job, a
 * thread in Work picks it through Next and hashes it with the mutex released, and the verdict
 * waits until TakeVerdicts collects it. An address stands in m_turns exactly once while it has
 * jobs in m_queues, and in neither otherwise; Submit, Cancel and Next all keep this.
 */
#include "tools/devserver/PasswordWorker.h"

#include "tools/devserver/Accounts.h"

#include <algorithm>

namespace devserver {

PasswordWorker::PasswordWorker(std::function<void()> wake, int threads) : m_wake(std::move(wake))
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Work(); });
}

PasswordWorker::~PasswordWorker()
{
    {
        // Set under the mutex, so a worker about to sleep cannot miss the notification. Jobs still
        // queued are dropped; a hash under way is finished before join returns.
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
        if (job.trusted) {
            m_trusted.push_back(std::move(job));
        } else {
            Queues &queues = m_queues[job.source];
            // Tested before the push, so an address gets one turn however many jobs it has. If A
            // submits three and then B one, they are served A, B, A, A.
            if (queues.Empty())
                m_turns.push_back(job.source);
            (job.suspect ? queues.suspect : queues.clean).push_back(std::move(job));
        }
    }
    m_ready.notify_one();
}

void PasswordWorker::Cancel(int connection)
{
    std::lock_guard lock(m_mutex);
    auto ofConnection = [connection](const Job &job) { return job.connection == connection; };
    m_trusted.erase(std::remove_if(m_trusted.begin(), m_trusted.end(), ofConnection), m_trusted.end());
    for (auto it = m_queues.begin(); it != m_queues.end();) {
        for (std::deque<Job> *queue : {&it->second.clean, &it->second.suspect})
            queue->erase(std::remove_if(queue->begin(), queue->end(), ofConnection), queue->end());
        if (it->second.Empty()) {
            // The turn must go with the queues, or Next would look up an address that has none.
            m_turns.erase(std::remove(m_turns.begin(), m_turns.end(), it->first), m_turns.end());
            it = m_queues.erase(it);
        } else {
            ++it;
        }
    }
}

size_t PasswordWorker::Waiting()
{
    std::lock_guard lock(m_mutex);
    size_t n = m_trusted.size();
    for (const auto &[source, queues] : m_queues)
        n += queues.clean.size() + queues.suspect.size();
    return n;
}

// Call with the mutex held and HasWork true; the front of an empty m_turns is undefined.
PasswordWorker::Job PasswordWorker::Next()
{
    Job job;
    if (!m_trusted.empty()) {
        job = std::move(m_trusted.front());
        m_trusted.pop_front();
        return job;
    }
    const std::string source = m_turns.front();
    m_turns.pop_front();
    auto found = m_queues.find(source);
    std::deque<Job> &queue = found->second.clean.empty() ? found->second.suspect : found->second.clean;
    job = std::move(queue.front());
    queue.pop_front();
    if (found->second.Empty())
        m_queues.erase(found);
    else
        m_turns.push_back(source);
    return job;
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
            m_ready.wait(lock, [this] { return m_stop || HasWork(); });
            if (m_stop)
                return;
            job = Next();
        }
        Verdict verdict;
        verdict.connection = job.connection;
        verdict.nick = job.nick;
        verdict.page = job.page;
        verdict.newIterations = job.newIterations;
        // Without a check the job counts as a match, so the new password below is hashed straight
        // away. A failure to make the secret turns the verdict into a mismatch.
        verdict.matches = !job.check || AccountStore::Matches(job.password, job.salt, job.iterations, job.hash);
        if (verdict.matches && !job.newPassword.empty() &&
            !AccountStore::MakeSecret(job.newPassword, job.newIterations, &verdict.newSalt, &verdict.newHash))
            verdict.matches = false;
        {
            std::lock_guard lock(m_mutex);
            m_verdicts.push_back(std::move(verdict));
        }
        // Called after the mutex is released, so the callback may itself call TakeVerdicts without
        // deadlock.
        if (m_wake)
            m_wake();
    }
}

} // namespace devserver
