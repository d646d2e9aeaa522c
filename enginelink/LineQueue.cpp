#include "enginelink/LineQueue.h"

namespace {

// Appends `text` to `line` without NUL bytes and without going past the
// longest line kept; returns the number of bytes added.
size_t AppendClipped(std::string &line, std::string_view text)
{
    size_t before = line.size();
    for (char c : text) {
        if (line.size() >= CLineQueue::kMaxLineLength)
            break;
        if (c != '\0')
            line += c;
    }
    return line.size() - before;
}

// What a queued line counts against the bound: its bytes and its line feed,
// so a flood of empty lines is bounded too.
size_t Cost(const std::string &line) { return line.size() + 1; }

} // namespace

void CLineQueue::AddText(std::string_view text)
{
    if (text.empty())
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    std::string pending;
    if (partial_) {
        queuedBytes_ -= Cost(lines_.back());
        pending = std::move(lines_.back());
        lines_.pop_back();
        partial_ = false;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        size_t feed = text.find('\n', pos);
        if (feed == std::string_view::npos) {
            AppendClipped(pending, text.substr(pos));
            queuedBytes_ += Cost(pending);
            lines_.push_back(std::move(pending));
            partial_ = true;
            break;
        }
        AppendClipped(pending, text.substr(pos, feed - pos));
        queuedBytes_ += Cost(pending);
        lines_.push_back(std::move(pending));
        pending.clear();
        pos = feed + 1;
    }
    DropOldestLines();
}

void CLineQueue::DropOldestLines()
{
    // Never the unfinished newest line: it is completed by the next chunk.
    const size_t complete = lines_.size() - (partial_ ? 1 : 0);
    size_t removable = complete;
    while (queuedBytes_ > kMaxQueuedBytes && removable > 0) {
        queuedBytes_ -= Cost(lines_.front());
        lines_.pop_front();
        --removable;
        ++dropped_;
    }
}

const char *CLineQueue::GetLine()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (lines_.empty() || (partial_ && lines_.size() == 1))
            return nullptr;
        current_ = std::move(lines_.front());
        lines_.pop_front();
        queuedBytes_ -= Cost(current_);
    }
    return current_.c_str();
}

size_t CLineQueue::CompleteLineCount()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.size() - (partial_ ? 1 : 0);
}

size_t CLineQueue::TakeDroppedCount()
{
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = dropped_;
    dropped_ = 0;
    return n;
}

void CLineQueue::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
    partial_ = false;
    queuedBytes_ = 0;
}
