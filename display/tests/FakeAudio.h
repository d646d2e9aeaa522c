/*
 * Lets a test inspect streams that the code under test owns. CreateStream gives the ownership away
 * but keeps a bare pointer and a flag, which the stream's destructor clears. Finish queues the
 * completion event and then calls the notify callback, after which GetEvent hands the event out.
 */
#pragma once

// An audio backend without sound for the music tests: streams record what
// they are asked and finish when the test says so.

#include "platform/Audio.h"

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct FakeStream : platform::AudioStream {
    std::string file;
    bool running = false;
    int runs = 0, pauses = 0, stops = 0, rewinds = 0;
    std::vector<int> volumes;
    std::deque<int> events;
    std::function<void()> notify;
    bool *alive = nullptr;

    ~FakeStream() override
    {
        if (alive) {
            *alive = false;
        }
    }
    bool Open(const std::string &f) override
    {
        file = f;
        // A name containing "missing" fails to open, but is recorded all the same.
        return f.find("missing") == std::string::npos;
    }
    bool Run() override
    {
        ++runs;
        running = true;
        return true;
    }
    bool Pause() override
    {
        ++pauses;
        running = false;
        return true;
    }
    void Stop() override
    {
        ++stops;
        running = false;
    }
    bool Rewind() override
    {
        ++rewinds;
        return true;
    }
    bool SetVolume(int centibels) override
    {
        volumes.push_back(centibels);
        return true;
    }
    bool GetEvent(int *code) override
    {
        if (events.empty()) {
            return false;
        }
        *code = events.front();
        events.pop_front();
        return true;
    }
    void SetNotify(std::function<void()> n) override { notify = std::move(n); }

    // The music reached its end.
    void Finish()
    {
        running = false;
        // Queued before the callback runs, since the callback may fetch the event at once.
        events.push_back(platform::EC_COMPLETE);
        if (notify) {
            notify();
        }
    }
    // 1 means that no volume was set; it lies outside the range of -10000 to 0.
    int Volume() const { return volumes.empty() ? 1 : volumes.back(); }
};

struct FakeAudioBackend : platform::AudioBackend {
    // An entry dangles once its owner destroys the stream, so ask IsAlive with the same index
    // first.
    std::vector<FakeStream *> streams; // every stream made, in order
    // Separate allocations, so the address held by a stream stays valid when this vector grows.
    std::vector<std::unique_ptr<bool>> alive;

    std::unique_ptr<platform::AudioStream> CreateStream() override
    {
        auto stream = std::make_unique<FakeStream>();
        alive.push_back(std::make_unique<bool>(true));
        stream->alive = alive.back().get();
        streams.push_back(stream.get());
        return stream;
    }
    FakeStream *Last() { return streams.empty() ? nullptr : streams.back(); }
    bool IsAlive(size_t index) const { return *alive[index]; }
};
