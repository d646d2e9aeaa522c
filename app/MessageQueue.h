#pragma once

// The pane notification queue.
//
// Panes never call their parents: they post an event for a target pane
// here. Every post wakes the main window with message 9999; when the window
// hands that message back, Dispatch delivers the queued entries in order to
// the targets that are still registered with the root pane. An entry
// without a target goes back to the window as a window message and ends
// the pass. Parameters are pointer-sized: a payload posted with PostData is
// copied and handed to the target as the second parameter, valid only while
// the target handles the event.
//
// The queue knows panes only as opaque pointers. The root pane tells it
// which are alive and hands events to them (IQueueTargets); the window
// layer wakes the window and takes re-posted messages (a WindowPoster).
// An entry remembers the identity its target had when it was posted, so a
// pane made later at the address of a deleted one never receives the
// deleted pane's events. Used on the window thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class CPane;

// The message that wakes the window to run a delivery pass.
inline constexpr int kQueueWakeMessage = 9999;

struct QueueEvent {
    int message = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
};

// What the root pane offers the queue.
class IQueueTargets {
public:
    virtual ~IQueueTargets() = default;
    // True while the pane is registered (not yet deleted).
    virtual bool IsAlive(const CPane *target) const = 0;
    // A number that tells this pane from any other pane that lived or will
    // live at the same address (0 for a pane that is not registered).
    virtual uint64_t Identity(const CPane *target) const
    {
        (void)target;
        return 0;
    }
    // Hands the event to the pane's ReceiveEvent.
    virtual void Deliver(CPane *target, const QueueEvent &event) = 0;
};

// Posts a window message to the main window (thread-safe on the window
// side); returns true when it was queued.
using WindowPoster = std::function<bool(int message, intptr_t wParam, intptr_t lParam)>;

class CMessageQueue {
public:
    CMessageQueue() = default;
    virtual ~CMessageQueue() = default;
    CMessageQueue(const CMessageQueue &) = delete;
    CMessageQueue &operator=(const CMessageQueue &) = delete;

    // Connections made by the display hub; until the window is set, posts
    // are queued without waking anything.
    void SetWindow(WindowPoster poster) { m_window = std::move(poster); }
    void SetTargets(IQueueTargets *targets) { m_targets = targets; }

    // Queues an event; returns 1 when the window was woken, else 0.
    int Post(CPane *target, int message, intptr_t wParam, intptr_t lParam);
    // Queues an event whose second parameter will point at a copy of the
    // `length` bytes at `data`.
    int PostData(CPane *target, int message, intptr_t wParam, const void *data, size_t length);

    // One delivery pass; returns at once when called from inside a pass.
    // Entries posted while it runs are delivered in the same pass, at most
    // kMaxPostedDuringPass of them; the rest wait for the next pass.
    void Dispatch();
    static constexpr size_t kMaxPostedDuringPass = 4096;

    size_t Size() const { return m_entries.size(); }
    bool InDispatch() const { return m_dispatching; }

private:
    struct Entry {
        CPane *target = nullptr;
        uint64_t identity = 0;
        QueueEvent event;
        std::vector<uint8_t> payload;
        bool hasPayload = false;
    };

    int Wake();

    std::deque<Entry> m_entries;
    WindowPoster m_window;
    IQueueTargets *m_targets = nullptr;
    bool m_dispatching = false;
};
