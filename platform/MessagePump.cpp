#include "platform/MessagePump.h"

#include "platform/SdlInput.h"
#include "platform/Time.h"
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace platform {

namespace {

// The SDL event type that wakes a window thread waiting for input; 0 until a
// window is attached (SDL's event queue exists only from then on).
std::atomic<uint32_t> g_wakeEventType{0};

void WakeSdl()
{
    uint32_t type = g_wakeEventType.load();
    if (type == 0 || !SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

} // namespace

MessagePump::MessagePump() = default;

MessagePump::~MessagePump() = default;

bool MessagePump::Post(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        posted_.push_back({message, wParam, lParam});
    }
    wake_.notify_all();
    WakeSdl();
    return true;
}

void MessagePump::PostQuit(int exitCode)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        quitCode_ = exitCode;
    }
    wake_.notify_all();
    WakeSdl();
}

size_t MessagePump::PostedCount()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return posted_.size();
}

bool MessagePump::TakeInput(WindowMessage &out, bool remove)
{
    if (input_.empty() && window_ && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event;
        std::vector<WindowMessage> translated;
        while (input_.empty() && SDL_PollEvent(&event)) {
            if (event.type == g_wakeEventType.load())
                continue;
            translated.clear();
            window_->Translate(FromSdlEvent(event), translated);
            input_.insert(input_.end(), translated.begin(), translated.end());
        }
    }
    if (input_.empty())
        return false;
    out = input_.front();
    if (remove)
        input_.pop_front();
    return true;
}

bool MessagePump::TakeTimer(WindowMessage &out, bool remove)
{
    uint32_t now = TickCount();
    for (auto &[id, timer] : timers_) {
        if (static_cast<int32_t>(now - timer.due) >= 0) {
            out = {WM_TIMER, id, 0};
            if (remove)
                timer.due = now + timer.period;
            return true;
        }
    }
    return false;
}

bool MessagePump::Peek(WindowMessage &out, bool remove)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!posted_.empty()) {
            out = posted_.front();
            if (remove)
                posted_.pop_front();
            return true;
        }
        if (quit_) {
            out = {WM_QUIT, static_cast<uintptr_t>(quitCode_), 0};
            if (remove)
                quit_ = false;
            return true;
        }
    }
    if (TakeInput(out, remove))
        return true;
    return TakeTimer(out, remove);
}

void MessagePump::Wait(uint32_t timeoutMs)
{
    if (window_ && SDL_WasInit(SDL_INIT_EVENTS)) {
        // Returns when an event (input or a post's wake-up) arrives.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !posted_.empty() || quit_; });
}

void MessagePump::WaitForMessage(uint32_t timeoutMs)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!posted_.empty() || quit_)
            return;
    }
    if (!input_.empty())
        return;
    const uint32_t now = TickCount();
    for (const auto &[id, timer] : timers_) {
        const int32_t left = static_cast<int32_t>(timer.due - now);
        timeoutMs = std::min(timeoutMs, static_cast<uint32_t>(std::max(left, 0)));
    }
    if (timeoutMs > 0)
        Wait(timeoutMs);
}

bool MessagePump::Get(WindowMessage &out)
{
    for (;;) {
        if (Peek(out, true))
            return out.message != WM_QUIT;
        uint32_t timeout = 1000;
        uint32_t now = TickCount();
        for (const auto &[id, timer] : timers_) {
            int32_t left = static_cast<int32_t>(timer.due - now);
            if (left < 0)
                left = 0;
            if (static_cast<uint32_t>(left) < timeout)
                timeout = left;
        }
        if (timeout > 0)
            Wait(timeout);
    }
}

intptr_t MessagePump::Dispatch(const WindowMessage &message)
{
    if (message.message == WM_QUIT || !window_)
        return 0;
    return window_->Deliver(message);
}

bool MessagePump::SetTimer(uintptr_t id, uint32_t periodMs)
{
    if (id == 0)
        return false;
    if (periodMs == 0)
        periodMs = 1;
    timers_[id] = {periodMs, TickCount() + periodMs};
    return true;
}

bool MessagePump::KillTimer(uintptr_t id) { return timers_.erase(id) != 0; }

void MessagePump::Attach(Window *window)
{
    window_ = window;
    if (g_wakeEventType.load() == 0 && SDL_WasInit(SDL_INIT_EVENTS)) {
        uint32_t type = SDL_RegisterEvents(1);
        if (type != static_cast<uint32_t>(-1))
            g_wakeEventType = type;
    }
}

void MessagePump::Detach(Window *window)
{
    if (window_ == window) {
        window_ = nullptr;
        input_.clear();
    }
}

} // namespace platform
