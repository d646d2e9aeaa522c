#pragma once

// The window thread's message queue.
//
// Windows gives every thread a message queue: messages posted from any
// thread, input for the thread's windows, and timer messages, taken in that
// order by PeekMessage or GetMessage and handed to the window procedure by
// DispatchMessage; PostQuitMessage makes GetMessage return WM_QUIT. The game
// relies on that order: the notification queue and the engine reading thread
// post messages (9999, 1135) that must be handled before the next input.
//
// MessagePump is that queue for our one window thread. Post may be called
// from any thread and wakes a waiting Get; everything else belongs to the
// window thread. Input comes from the attached window, which translates SDL
// events into window messages; timers are checked when nothing else is
// waiting, like the low-priority WM_TIMER of Windows.

#include "platform/Messages.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

namespace platform {

class Window;

class MessagePump {
public:
    MessagePump();
    ~MessagePump();
    MessagePump(const MessagePump &) = delete;
    MessagePump &operator=(const MessagePump &) = delete;

    // Any thread: appends a message behind the messages already posted and
    // wakes the window thread. False only when the pump is shutting down.
    bool Post(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    // Any thread: after the messages already posted, Get returns WM_QUIT
    // with this code as its first parameter.
    void PostQuit(int exitCode);

    // The next message without waiting; with remove it is taken out of the
    // queue (a timer message then restarts its timer).
    bool Peek(WindowMessage &out, bool remove);
    // Waits for the next message and takes it; false when it is WM_QUIT.
    bool Get(WindowMessage &out);
    // Waits, without taking anything, until a message may be there (input,
    // a post, a due timer) or `timeoutMs` pass. Input wakes it at once.
    void WaitForMessage(uint32_t timeoutMs);
    // Hands a message to the attached window's procedure; 0 without window.
    intptr_t Dispatch(const WindowMessage &message);

    // Window timers: WM_TIMER with the id as first parameter every period.
    bool SetTimer(uintptr_t id, uint32_t periodMs);
    bool KillTimer(uintptr_t id);
    bool HasTimer(uintptr_t id) const { return timers_.count(id) != 0; }

    // The window whose input and procedure the pump serves (Window does this).
    void Attach(Window *window);
    void Detach(Window *window);
    Window *AttachedWindow() const { return window_; }

    // Number of messages posted and not yet taken (for tests).
    size_t PostedCount();

private:
    bool TakeInput(WindowMessage &out, bool remove);
    bool TakeTimer(WindowMessage &out, bool remove);
    void Wait(uint32_t timeoutMs);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<WindowMessage> posted_;
    bool quit_ = false;
    int quitCode_ = 0;

    std::deque<WindowMessage> input_; // translated input not yet taken
    struct Timer {
        uint32_t period;
        uint32_t due;
    };
    std::map<uintptr_t, Timer> timers_;
    Window *window_ = nullptr;
};

// The message Window uses for a request from a second start to bring the
// window to the front; it never reaches the window procedure.
inline constexpr uint32_t kRaiseRequestMessage = 0x7F01;

} // namespace platform
