#pragma once

// A small pool of threads that runs one loop at a time in chunks: the
// calling thread works along, and For returns when every chunk is done.
// With one thread everything runs on the caller.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace egtb {

class Workers {
public:
    // fn(begin, end, worker): one chunk of the loop; worker is 0 for the
    // caller and 1 .. Count() - 1 for the pool's threads, so each may keep
    // scratch data of its own.
    using Chunk = std::function<void(std::size_t begin, std::size_t end, int worker)>;

    explicit Workers(int threads);
    ~Workers();
    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    int Count() const { return static_cast<int>(threads_.size()) + 1; }

    // Runs fn over [0, count) and waits for it.
    void For(std::size_t count, const Chunk &fn);

private:
    void Run(int worker);
    void Work(int worker);

    std::vector<std::thread> threads_;
    std::mutex lock_;
    std::condition_variable wake_, done_;
    const Chunk *job_ = nullptr;
    std::size_t count_ = 0, chunk_ = 1, next_ = 0;
    int busy_ = 0;
    unsigned generation_ = 0;
    bool quit_ = false;
};

} // namespace egtb
