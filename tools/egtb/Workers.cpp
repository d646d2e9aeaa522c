/*
 * Shares one loop at a time between the caller and a pool of sleeping threads. For publishes the
 * job under lock_ and raises generation_; Run wakes on that change, and both take chunks through
 * Work until next_ reaches count_. There is a single job slot, so calls to For must not overlap or
 * nest.
 */
#include "tools/egtb/Workers.h"

#include <algorithm>

namespace egtb {

Workers::Workers(int threads)
{
    for (int i = 1; i < threads; ++i)
        threads_.emplace_back([this, i] { Run(i); });
}

Workers::~Workers()
{
    {
        // Set under the lock, so a thread about to sleep cannot miss it.
        std::lock_guard<std::mutex> hold(lock_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread &t : threads_)
        t.join();
}

// Takes chunks of the current job until none is left.
void Workers::Work(int worker)
{
    for (;;) {
        std::size_t begin, end;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (next_ >= count_)
                return;
            begin = next_;
            // With 100 items and chunks of 64: [0, 64), then [64, 100).
            end = std::min(count_, begin + chunk_);
            next_ = end;
        }
        (*job_)(begin, end, worker);
    }
}

void Workers::Run(int worker)
{
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [&] { return quit_ || generation_ != seen; });
            if (quit_)
                return;
            seen = generation_;
            // Raised before any chunk is taken, so For cannot return while this thread may use
            // job_.
            ++busy_;
        }
        Work(worker);
        {
            std::lock_guard<std::mutex> hold(lock_);
            --busy_;
        }
        done_.notify_all();
    }
}

void Workers::For(std::size_t count, const Chunk &fn)
{
    if (count == 0)
        return;
    if (threads_.empty()) {
        fn(0, count, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        job_ = &fn;
        count_ = count;
        next_ = 0;
        // Small chunks keep the threads evenly loaded; not so small that
        // taking them costs.
        chunk_ = std::max<std::size_t>(64, count / (16 * static_cast<std::size_t>(Count())));
        ++generation_;
    }
    wake_.notify_all();
    Work(0);
    std::unique_lock<std::mutex> hold(lock_);
    // Other threads may still be running their last chunks after the caller finds none left.
    done_.wait(hold, [&] { return busy_ == 0 && next_ >= count_; });
    job_ = nullptr;
}

} // namespace egtb
