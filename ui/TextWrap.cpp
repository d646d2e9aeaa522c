/*
 * Splits a text into lines by adding one word at a time and asking the caller's `fits` whether the
 * longer line still fits.
 */
#include "ui/TextWrap.h"

namespace {

bool IsWordEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

// With room for three characters, "ab cd" gives the starts 0 and 3 and the end 5. An empty text
// gives 0 twice: one empty line. Hard breaks rely on `fits` refusing a line that has more text
// after its line break.
void WrapLinesFrom(const std::string &text, size_t from, const LineFits &fits, std::vector<int> &starts)
{
    const size_t n = text.size();
    size_t pos = from;
    while (true) {
        starts.push_back(int(pos));
        std::string line;
        bool hasWord = false;
        while (pos < n) {
            size_t end = pos;
            while (end < n && !IsWordEnd(text[end]))
                ++end;
            std::string candidate = line + text.substr(pos, end - pos);
            if (!fits(candidate)) {
                if (!hasWord && end > pos) {
                    // A word that does not fit even alone: it is broken where
                    // the line is full.
                    size_t take = 1;
                    // One character is taken unasked, so a very narrow pane still advances. With
                    // room for four, "abcdef" breaks at 4.
                    while (pos + take < end && fits(line + text.substr(pos, take + 1)))
                        ++take;
                    pos += take;
                }
                break;
            }
            line = std::move(candidate);
            hasWord = hasWord || end > pos;
            pos = end;
            while (pos < n && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r'))
                line += text[pos++];
            if (pos < n && text[pos] == '\n')
                line += text[pos++]; // the next word now overflows: a hard break
        }
        if (pos >= n)
            break;
        // Blanks after a word used up by the break stay with the line just ended.
        while (pos < n && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
    }
    starts.push_back(int(n));
}
