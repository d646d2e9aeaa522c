/*
 * Cuts script text into trimmed fields and pairs and turns digits into numbers. The functions
 * share no state and leave their input unchanged. Both splitters rely on Trim, so blanks and tabs
 * around a separator do not matter. Of the two integer readers, one refuses bad text with a code
 * and the other yields a number for whatever it is given.
 */
#include "scenario/ScenarioParserText.h"

#include <climits>

namespace scenario_text {

std::string Trim(std::string const &text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::vector<std::string> SplitList(std::string const &text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string field = Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // 'a, b,,c' gives a and b, because the empty third field ends the list; a trailing comma
        // does no harm for the same reason.
        if (field.empty())
            break;
        fields.push_back(field);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

bool SplitPair(std::string const &field, char separator, std::string &key, std::string &value)
{
    size_t at = field.find(separator);
    if (at == std::string::npos)
        return false;
    key = Trim(field.substr(0, at));
    value = Trim(field.substr(at + 1));
    return true;
}

int ReadStrictInteger(std::string const &text, int &out)
{
    size_t i = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    if (i == text.size())
        return 32;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 32;
        value = value * 10 + (text[i] - '0');
        // One above INT_MAX is let through so that -2147483648 can be read. Testing inside the
        // loop keeps long digit strings from overflowing value.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return 32;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return 32;
    out = static_cast<int>(value);
    return 0;
}

int ReadLenientInteger(std::string const &text)
{
    long long value = 0;
    bool negative = false;
    // '12-3' reads as -123. Once value exceeds INT_MAX further digits are ignored, so it cannot
    // overflow.
    for (char c : text) {
        if (c == '-')
            negative = true;
        else if (c >= '0' && c <= '9' && value <= INT_MAX)
            value = value * 10 + (c - '0');
    }
    if (value > INT_MAX)
        value = INT_MAX;
    return negative ? static_cast<int>(-value) : static_cast<int>(value);
}

} // namespace scenario_text
