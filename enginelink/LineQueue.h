#pragma once

// The engine's output, cut into lines.
//
// The reading thread adds chunks as they come (AddText); the window thread
// takes whole lines (GetLine). A line ends at a line feed and only there: a
// carriage return before it stays in the line, two line feeds in a row make
// an empty line, and a line that a chunk leaves unfinished waits for the
// rest from the next chunk. NUL bytes inside the output are dropped, so
// neither a chunk nor a line is cut short by one.
//
// The queue is bounded, so an engine that floods its output while the
// window thread is busy cannot eat the memory: a line longer than
// kMaxLineLength keeps its first kMaxLineLength bytes, and when the queued
// lines hold more than kMaxQueuedBytes the oldest complete lines are dropped
// (counted; TakeDroppedCount tells the window thread). One lock guards
// everything both threads touch.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

class CLineQueue {
public:
    static constexpr size_t kMaxLineLength = 16 * 1024;
    static constexpr size_t kMaxQueuedBytes = 1024 * 1024;

    CLineQueue() = default;
    CLineQueue(const CLineQueue &) = delete;
    CLineQueue &operator=(const CLineQueue &) = delete;

    // Reading thread: the bytes of one chunk of output.
    void AddText(std::string_view text);
    // Window thread: the oldest complete line, or null. The text stays valid
    // until the next GetLine.
    const char *GetLine();

    // The number of complete lines waiting.
    size_t CompleteLineCount();
    // Lines dropped since the last call (the queue was full).
    size_t TakeDroppedCount();
    // Forgets everything queued.
    void Clear();

private:
    void DropOldestLines();

    std::mutex mutex_;
    std::deque<std::string> lines_; // oldest first; the newest is unfinished while partial_
    bool partial_ = false;
    size_t queuedBytes_ = 0;
    size_t dropped_ = 0;
    std::string current_; // the line last handed out (window thread only)
};
