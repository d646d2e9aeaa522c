#pragma once

// Texts of the message database as the advisor uses them: a bounded
// writer over a caller's buffer, and the one routine that fills a stored
// text's placeholders.
//
// Stored texts are data, never printf formats. FillPlaceholders knows
// exactly these placeholders:
//   %s, %d    the next value in order (both take a text; numbers are passed
//             as their decimal digits)
//   %1 .. %9  the value of that number, in any order and as often as wanted
//   %%        one percent sign
// A placeholder without a value becomes nothing; any other percent sign is
// copied as it stands. Nothing is ever written past the buffer's end: a
// text too long for it is cut.

#include <initializer_list>
#include <string>
#include <string_view>

// Appends to a NUL-terminated text in a buffer of `size` bytes; the text
// never grows past size - 1 characters, and what does not fit is dropped.
class BoundedText {
public:
    // Continues the text already in the buffer (cut to size - 1 characters
    // when it has no terminator within the buffer).
    BoundedText(char *buffer, int size);

    // The text starts empty.
    void Clear();
    BoundedText &Append(char const *text);
    BoundedText &Append(char c);
    BoundedText &AppendNumber(int value);

    char *Data() const { return buffer_; }
    int Length() const { return length_; }
    int Size() const { return size_; }
    bool Full() const { return size_ <= 0 || length_ >= size_ - 1; }

private:
    char *buffer_;
    int size_;
    int length_;
};

// What a stored text asks for.
struct PlaceholderCounts {
    int sequentialText = 0;   // %s
    int sequentialNumber = 0; // %d
    int indexedMask = 0;      // bit n set for %n (1-9)
    int highestIndex = 0;     // the largest n of a %n, 0 for none
    int strayPercents = 0;    // a percent sign that starts no placeholder (also one at the end)
    int Sequential() const { return sequentialText + sequentialNumber; }
};

PlaceholderCounts ScanPlaceholders(char const *text);

// Appends `format` to `out` with its placeholders filled from `values`
// (count of them; null entries count as empty texts).
void FillPlaceholders(BoundedText &out, char const *format, char const *const *values, int count);
inline void FillPlaceholders(BoundedText &out, char const *format, std::initializer_list<char const *> values)
{
    FillPlaceholders(out, format, values.begin(), static_cast<int>(values.size()));
}

// The sentences of `added` (each up to and with its closing mark, a mark
// followed by a space or the end, and the spaces after it) that `text` does
// not hold yet, nor an earlier sentence of `added`, joined as written.
std::string NewSentences(std::string_view text, std::string_view added);
