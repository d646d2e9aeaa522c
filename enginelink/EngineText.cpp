/*
 * Appends short lines to one string and, once the line count passes its limit, erases from the
 * front and recounts the line feeds.
 */
#include "enginelink/EngineText.h"

#include <algorithm>

bool CEngineText::AppendLine(std::string_view line)
{
    if (line.size() >= kMaxShownLine)
        return false;
    text_.append(line.data(), line.size());
    text_ += '\n';
    ++lines_;
    // At 501 lines this passes 1, so just the oldest line goes.
    if (lines_ > kMaxLines)
        ShowFromLine(static_cast<int>(lines_ - kMaxLines));
    return true;
}

void CEngineText::ShowFromLine(int n)
{
    size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        size_t feed = text_.find('\n', pos);
        if (feed == std::string::npos) {
            pos = text_.size();
            break;
        }
        pos = feed + 1;
    }
    text_.erase(0, pos);
    lines_ = static_cast<size_t>(std::count(text_.begin(), text_.end(), '\n'));
}

void CEngineText::Clear()
{
    text_.clear();
    lines_ = 0;
}
