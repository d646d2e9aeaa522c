/*
 * Works in place on caller-owned byte strings, mostly returning the same pointer or one into it.
 * Copying with a limit is the base for appending and for filling in numbered tags, which also uses
 * the search and delete steps. The limits count characters, so the buffer needs one more byte for
 * the terminator.
 */
#include "chess/StringUtil.h"

#include <climits>
#include <cstring>

namespace {

constexpr int kIndexedPrintfMax = 1000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

int StringUtilClass::StrLen(char const *s)
{
    if (!s)
        return 0;
    return static_cast<int>(std::strlen(s));
}

char StringUtilClass::ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

char StringUtilClass::ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void StringUtilClass::StrCpy(char *dst, char const *src, int max)
{
    if (!dst)
        return;
    int i = 0;
    if (src)
        for (; i < max && src[i]; ++i)
            dst[i] = src[i];
    // Reached for a null source or a limit of zero or less too, which leaves an empty string.
    dst[i] = 0;
}

void StringUtilClass::StrCat(char *dst, char const *src, int dstMax, int srcMax)
{
    if (!dst)
        return;
    int end = 0;
    while (end < dstMax && dst[end])
        ++end;
    // Without a terminator within the first dstMax + 1 bytes the text is left alone. A string
    // exactly dstMax long passes, but with room 0 nothing is added.
    if (end >= dstMax && (end > dstMax || dst[end]))
        return;
    int room = dstMax - end;
    StrCpy(dst + end, src, srcMax < room ? srcMax : room);
}

void StringUtilClass::CharCat(char *s, char c)
{
    std::size_t n = std::strlen(s);
    s[n] = c;
    s[n + 1] = 0;
}

char *StringUtilClass::ItoA(int value, char *out, int max)
{
    char digits[16];
    int n = 0;
    // The wider type lets INT_MIN be negated without overflow.
    long long v = value;
    bool negative = v < 0;
    if (negative)
        v = -v;
    // Digits come out last first and are copied back in reverse; running the body once before the
    // test makes 0 give "0". When cut, the leading characters remain: -123 with max 2 gives "-1".
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    int len = 0;
    if (negative && len < max)
        out[len++] = '-';
    while (n > 0 && len < max)
        out[len++] = digits[--n];
    out[len] = 0;
    return out;
}

int StringUtilClass::AtoI(char const *s)
{
    if (!s)
        return 0;
    long long value = 0;
    bool negative = false;
    // Characters other than digits and minus are skipped, and a minus counts wherever it stands,
    // so "a1-2" gives -12.
    for (; *s; ++s) {
        if (*s >= '0' && *s <= '9') {
            // Growth stops once INT_MAX is reached, so a long run of digits cannot overflow the
            // wider type; the clamp below then limits the result.
            if (value < INT_MAX)
                value = value * 10 + (*s - '0');
        } else if (*s == '-') {
            negative = true;
        }
    }
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
}

char *StringUtilClass::TrimLeadingSpaces(char *s, int max)
{
    int lead = 0;
    while (IsBlank(s[lead]))
        ++lead;
    if (lead == 0)
        return s;
    int rest = static_cast<int>(std::strlen(s + lead));
    if (rest > max)
        rest = max < 0 ? 0 : max;
    std::memmove(s, s + lead, rest);
    s[rest] = 0;
    return s;
}

char *StringUtilClass::TrimTrailingCR(char *s)
{
    std::size_t n = std::strlen(s);
    if (n > 0 && (s[n - 1] == '\n' || s[n - 1] == '\r'))
        s[n - 1] = 0;
    return s;
}

char *StringUtilClass::TrimTrailingSpaces(char *s)
{
    std::size_t n = std::strlen(s);
    while (n > 0 && IsBlank(s[n - 1]))
        s[--n] = 0;
    return s;
}

char *StringUtilClass::FindCharInString(char const *s, char c)
{
    // strchr would find the terminator for a zero character; here that counts as not found.
    if (!s || c == 0)
        return nullptr;
    return const_cast<char *>(std::strchr(s, c));
}

char *StringUtilClass::FindStringInString(char const *s, char const *pattern)
{
    // strstr would match an empty pattern at the start; here it matches nothing.
    if (!s || !pattern || !*pattern)
        return nullptr;
    return const_cast<char *>(std::strstr(s, pattern));
}

int StringUtilClass::StringsMatch(char const *a, char const *b) { return a && b && std::strcmp(a, b) == 0; }

int StringUtilClass::StringsMatchNoCase(char const *a, char const *b)
{
    if (!a || !b)
        return 0;
    for (; *a && *b; ++a, ++b)
        if (ToUpper(*a) != ToUpper(*b))
            return 0;
    // At least one string has ended here, so they are equal only if both have.
    return *a == *b;
}

char *StringUtilClass::DeleteCharsFromString(char *s, int n)
{
    if (n <= 0)
        return s;
    std::size_t len = std::strlen(s);
    if (static_cast<std::size_t>(n) >= len) {
        s[0] = 0;
        return s;
    }
    // The extra one moves the terminator along with the rest.
    std::memmove(s, s + n, len - n + 1);
    return s;
}

char *StringUtilClass::InsertStringIntoString(char *at, char *text)
{
    std::size_t n = std::strlen(text);
    // The tail moves first, terminator included, to open the gap; the caller's buffer must have
    // room for both strings.
    std::memmove(at + n, at, std::strlen(at) + 1);
    std::memcpy(at, text, n);
    return at;
}

char *StringUtilClass::IndexedPrintfList(char *out, int outSize, char const *format, char const *const *texts)
{
    if (!out || outSize <= 0)
        return out;
    int limit = outSize - 1 < kIndexedPrintfMax ? outSize - 1 : kIndexedPrintfMax;
    StrCpy(out, format, limit);

    for (char digit = '1'; digit <= '9' && texts; ++digit) {
        char const *text = *texts++;
        if (!text)
            break;
        char const tag[3] = {'%', digit, 0};
        int textLen = StrLen(text);
        char *from = out;
        while (char *at = FindStringInString(from, tag)) {
            DeleteCharsFromString(at, 2);
            int length = StrLen(out);
            // When space runs short the inserted text is cut, not the tail after it. With limit
            // 10, "Hi %1!" and "Samantha", deleting the tag leaves 4 characters, so 6 are taken
            // and the result is "Hi Samant!".
            int take = limit - length < textLen ? limit - length : textLen;
            std::memmove(at + take, at, std::strlen(at) + 1);
            std::memcpy(at, text, take);
            // Searching resumes behind the inserted text, so a text that contains its own tag is
            // not expanded again without end.
            from = at + take;
        }
    }
    return out;
}
