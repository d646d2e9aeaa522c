#include "app/MessageQueue.h"

#include <cstring>

int CMessageQueue::Wake()
{
    if (!m_window)
        return 0;
    return m_window(kQueueWakeMessage, 0, 0) ? 1 : 0;
}

int CMessageQueue::Post(CPane *target, int message, intptr_t wParam, intptr_t lParam)
{
    Entry e;
    e.target = target;
    e.identity = target && m_targets ? m_targets->Identity(target) : 0;
    e.event = QueueEvent{message, wParam, lParam};
    m_entries.push_back(std::move(e));
    return Wake();
}

int CMessageQueue::PostData(CPane *target, int message, intptr_t wParam, const void *data, size_t length)
{
    Entry e;
    e.target = target;
    e.identity = target && m_targets ? m_targets->Identity(target) : 0;
    e.event = QueueEvent{message, wParam, 0};
    if (data && length) {
        e.payload.assign(static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + length);
        e.hasPayload = true;
    }
    m_entries.push_back(std::move(e));
    return Wake();
}

void CMessageQueue::Dispatch()
{
    if (m_dispatching)
        return;
    m_dispatching = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_dispatching};

    // Entries posted during the pass join it, up to a budget: panes that
    // keep posting to each other cannot hold the window thread for ever.
    // What is left waits for the next wake-up (every post woke the window).
    size_t budget = m_entries.size() + kMaxPostedDuringPass;
    while (!m_entries.empty() && budget-- > 0) {
        // Taken off the queue first: the target may post (even to itself)
        // while it handles the event, and those entries join this pass.
        Entry e = std::move(m_entries.front());
        m_entries.pop_front();
        if (!e.target) {
            if (m_window)
                m_window(e.event.message, e.event.wParam, e.event.lParam);
            break; // the rest waits for the next wake
        }
        if (!m_targets || !m_targets->IsAlive(e.target) || m_targets->Identity(e.target) != e.identity)
            continue; // the pane is gone (or another lives at its address): dropped
        QueueEvent event = e.event;
        if (e.hasPayload)
            event.lParam = reinterpret_cast<intptr_t>(e.payload.data());
        m_targets->Deliver(e.target, event);
    }
}
