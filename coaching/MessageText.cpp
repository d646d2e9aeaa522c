/*
 * Builds texts inside fixed-size buffers and merges sentences without repeating them. BoundedText
 * keeps length_ on the terminator, and FillPlaceholders writes only through it, so a long text is
 * cut without further checks. ScanPlaceholders reads a format by the same tag rules as
 * FillPlaceholders, so the two must change together. NewSentences works apart from them, on
 * std::string.
 */
#include "coaching/MessageText.h"

#include <cstdio>
#include <cstring>

BoundedText::BoundedText(char *buffer, int size) : buffer_(buffer), size_(buffer ? size : 0), length_(0)
{
    // A null buffer was given size 0 above, so this also keeps memchr off a null pointer.
    if (size_ <= 0)
        return;
    void const *end = std::memchr(buffer_, 0, static_cast<size_t>(size_));
    if (end) {
        length_ = static_cast<int>(static_cast<char const *>(end) - buffer_);
    } else {
        length_ = size_ - 1;
        buffer_[length_] = 0;
    }
}

void BoundedText::Clear()
{
    length_ = 0;
    if (size_ > 0)
        buffer_[0] = 0;
}

BoundedText &BoundedText::Append(char c)
{
    if (!Full()) {
        buffer_[length_++] = c;
        buffer_[length_] = 0;
    }
    return *this;
}

BoundedText &BoundedText::Append(char const *text)
{
    if (!text || size_ <= 0)
        return *this;
    // Never negative, since length_ stays at or below size_ - 1. A size of 8 holding 5 characters
    // leaves room for 2, and strnlen reads no further than that into the text.
    size_t room = static_cast<size_t>(size_ - 1 - length_);
    size_t take = strnlen(text, room);
    std::memcpy(buffer_ + length_, text, take);
    length_ += static_cast<int>(take);
    buffer_[length_] = 0;
    return *this;
}

BoundedText &BoundedText::AppendNumber(int value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    return Append(digits);
}

PlaceholderCounts ScanPlaceholders(char const *text)
{
    PlaceholderCounts counts;
    if (!text)
        return counts;
    for (char const *p = text; *p; ++p) {
        if (*p != '%')
            continue;
        char next = p[1];
        if (next == 's') {
            ++counts.sequentialText;
        } else if (next == 'd') {
            ++counts.sequentialNumber;
        } else if (next >= '1' && next <= '9') {
            int index = next - '0';
            counts.indexedMask |= 1 << index;
            if (index > counts.highestIndex)
                counts.highestIndex = index;
        } else if (next != '%') {
            ++counts.strayPercents;
            // Only the percent sign is passed over: the next character is looked at in its own
            // right, and a percent sign at the end does not step past the terminator.
            continue;
        }
        ++p;
    }
    return counts;
}

void FillPlaceholders(BoundedText &out, char const *format, char const *const *values, int count)
{
    if (!format)
        return;
    auto value = [&](int index) -> char const * {
        return (index >= 0 && index < count && values) ? values[index] : nullptr;
    };
    int next = 0;
    for (char const *p = format; *p && !out.Full(); ++p) {
        if (*p != '%') {
            out.Append(*p);
            continue;
        }
        char tag = p[1];
        if (tag == 's' || tag == 'd') {
            // The counter moves on even when there is no value, and %1 to %9 leave it alone: "%s
            // %1 %s" with the values a and b gives "a a b".
            out.Append(value(next++));
        } else if (tag >= '1' && tag <= '9') {
            out.Append(value(tag - '1'));
        } else if (tag == '%') {
            out.Append('%');
        } else {
            out.Append('%');
            continue;
        }
        ++p;
    }
}

std::string NewSentences(std::string_view text, std::string_view added)
{
    std::string fresh;
    size_t start = 0;
    while (start < added.size()) {
        // A sentence ends at a mark followed by a space or the end (not at
        // the point of "0.5").
        size_t end = start;
        while (end < added.size() && !((added[end] == '.' || added[end] == '!' || added[end] == '?') &&
                                       (end + 1 == added.size() || added[end + 1] == ' ')))
            ++end;
        end = end < added.size() ? end + 1 : added.size();
        while (end < added.size() && added[end] == ' ')
            ++end;
        std::string_view sentence = added.substr(start, end - start);
        std::string_view bare = sentence;
        while (!bare.empty() && bare.back() == ' ')
            bare.remove_suffix(1);
        // Comparing without the trailing spaces lets a sentence match at the very end of the text.
        // With text "Well done." and added "Well done. Fork! Fork!" only "Fork!" is left.
        if (!bare.empty() && text.find(bare) == std::string_view::npos && fresh.find(bare) == std::string::npos)
            fresh.append(sentence);
        start = end;
    }
    while (!fresh.empty() && fresh.back() == ' ')
        fresh.pop_back();
    return fresh;
}
