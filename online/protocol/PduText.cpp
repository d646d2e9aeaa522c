/*
 * Reads the small pieces of PDU text, from separators, identifiers and integers to moves,
 * positions and time controls. The cursor readers advance a local copy and store it back only on
 * success, so after a failed attempt another reader can be tried at the same place. Their span and
 * value outputs may be null, which is how the token variants check without storing. The move,
 * position and time control readers take a whole string_view and have no cursor.
 */
#include "online/protocol/PduText.h"

#include "online/protocol/CompactPosition.h"

#include <climits>
#include <string>

namespace {

// Plain ASCII ranges, so the answer does not depend on the locale.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool IsPduSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }

bool SkipSeparators(const char **cursor)
{
    const char *c = *cursor;
    while (IsPduSeparator(*c))
        ++c;
    bool skipped = c != *cursor;
    *cursor = c;
    return skipped;
}

bool ParseIdentifierSpan(const char **cursor, std::string_view *span)
{
    const char *c = *cursor;
    if (!IsLetter(*c) && *c != '_')
        return false;
    const char *start = c;
    while (IsLetter(*c) || IsDigit(*c) || *c == '_')
        ++c;
    if (span)
        *span = std::string_view(start, size_t(c - start));
    SkipSeparators(&c);
    *cursor = c;
    return true;
}

bool ParseIdentifier(const char **cursor) { return ParseIdentifierSpan(cursor, nullptr); }

bool ParseInt(const char **cursor, int *value)
{
    const char *c = *cursor;
    bool negative = *c == '-';
    if (negative)
        ++c;
    if (!IsDigit(*c))
        return false;
    long long v = 0;
    // 2147483648 is let through the loop because its negative is a valid int; the range check
    // after the sign is applied refuses it when positive.
    for (; IsDigit(*c); ++c) {
        v = v * 10 + (*c - '0');
        // Beyond 32 bits is no integer of ours; stop before the sum can overflow.
        if (v > 1LL + INT_MAX)
            return false;
    }
    // "12abc" is refused as a whole, not read as 12.
    if (*c != 0 && !IsPduSeparator(*c))
        return false;
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    if (value)
        *value = int(v);
    SkipSeparators(&c);
    *cursor = c;
    return true;
}

bool ParseIntToken(const char **cursor) { return ParseInt(cursor, nullptr); }

bool ParseQuotedSpan(const char **cursor, std::string_view *span)
{
    const char *c = *cursor;
    if (*c != '"')
        return false;
    const char *start = ++c;
    while (*c && *c != '"')
        ++c;
    // Text that ends before the closing quote is no token.
    if (*c != '"')
        return false;
    if (span)
        *span = std::string_view(start, size_t(c - start));
    ++c;
    SkipSeparators(&c);
    *cursor = c;
    return true;
}

bool ParseQuotedToken(const char **cursor) { return ParseQuotedSpan(cursor, nullptr); }

bool ParseCoordMove(std::string_view text, CoordMove *out)
{
    if (text.size() != 4 && text.size() != 5)
        return false;
    CoordMove move;
    for (int i = 0; i < 4; ++i) {
        char c = text[size_t(i)];
        if (i % 2 == 0) {
            if (c >= 'A' && c <= 'H')
                c = char(c - 'A' + 'a');
            if (c < 'a' || c > 'h')
                return false;
        } else if (c < '1' || c > '8') {
            return false;
        }
        move.text[i] = c;
    }
    if (text.size() == 5) {
        char rank = move.text[3];
        if (rank != '1' && rank != '8')
            return false;
        char letter = text[4];
        if (letter >= 'a' && letter <= 'z')
            letter = char(letter - 'a' + 'A');
        if (letter != 'B' && letter != 'N' && letter != 'Q' && letter != 'R')
            return false;
        // The case follows the target rank, not the input: "e7e8q" is stored as "e7e8Q" and
        // "e2e1Q" as "e2e1q".
        move.text[4] = rank == '8' ? letter : char(letter - 'A' + 'a');
    }
    if (out)
        *out = move;
    return true;
}

bool ParsePosition(std::string_view text, PositionRecord *out)
{
    // One scratch position per thread is reused across calls; the record is filled only after the
    // text has parsed.
    thread_local CCompactPosition scratch;
    if (!scratch.ParseFen(text))
        return false;
    if (out)
        scratch.ToRecord(*out);
    return true;
}

bool ParseTimeControl(std::string_view text, int *base, int *increment)
{
    if (text.empty()) {
        *base = -1;
        *increment = -1;
        return true;
    }
    // The cursor readers stop at a NUL, which a string_view does not promise, hence the copy.
    std::string copy(text);
    const char *c = copy.c_str();
    SkipSeparators(&c);
    int minutes = 0, seconds = 0;
    if (!ParseInt(&c, &minutes) || !ParseInt(&c, &seconds))
        return false;
    // Both outputs are written after this check, so a refused text leaves them alone. "5 3" gives
    // 30000 and 300.
    if (minutes < 0 || minutes > 360 || seconds < 0 || seconds > 600)
        return false;
    *base = minutes * 6000;
    *increment = seconds * 100;
    return true;
}
