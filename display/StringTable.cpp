/*
 * Fills a fixed array of owned strings from quoted text and reads them back by number or, through
 * a binary search, by name. Loading empties the table first, so a pointer handed out by Get must
 * not be kept across LoadText or Free. FillText stands apart: it works on whatever text it is
 * given and touches no table.
 */
#include "display/StringTable.h"

#include "app/AppLog.h"

#include <cstring>

int CStringTable::LoadText(std::string_view text, const char *fileName)
{
    Free();
    int slot = 0;
    size_t pos = 0;
    auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    for (;;) {
        size_t open = text.find('"', pos);
        if (open == std::string_view::npos)
            break;
        size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos)
            break;
        std::string_view inside = text.substr(open + 1, close - open - 1);
        bool brokenLine = false;
        for (char c : inside)
            if (isBreak(c))
                brokenLine = true;
        if (brokenLine) {
            // The second quote opens the next text.
            pos = close;
            continue;
        }
        // Tested only once a complete text is found, so a file with exactly kEntries texts gives
        // no warning.
        if (slot >= kEntries) {
            VC_LOG_WARNING("string table holds more texts than entries; the rest is left out", {"FileName", fileName},
                           {"Entries", kEntries});
            break;
        }
        m_entries[slot++] = std::make_unique<std::string>(inside);
        size_t lineEnd = text.find_first_of("\r\n", close + 1);
        if (lineEnd == std::string_view::npos)
            break;
        pos = lineEnd;
    }
    return slot;
}

void CStringTable::Free()
{
    for (auto &entry : m_entries)
        entry.reset();
}

const char *CStringTable::Get(int n) const
{
    if (n < 0 || n >= kEntries || !m_entries[n])
        return nullptr;
    return m_entries[n]->c_str();
}

int CStringTable::FindName(const char *name)
{
    if (!name)
        return -1;
    // The search range is lo up to but not including hi. It finds names only while the table is
    // sorted in strcmp's byte order.
    size_t lo = 0, hi = kStringTableNameCount;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        int c = std::strcmp(kStringTableNames[mid].name, name);
        if (c == 0)
            return kStringTableNames[mid].entry;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

// An unknown name becomes -1, which the numbered Get turns into null.
const char *CStringTable::Get(const char *name) const { return Get(FindName(name)); }

std::string FillText(std::string_view text, std::initializer_list<std::string_view> values)
{
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char kind = text[i + 1];
        if (kind == '%') {
            out += '%';
            ++i;
        } else if (kind == 's' || kind == 'd' || kind == 'i') {
            // With the single value "3", "%s of %d" becomes "3 of ".
            if (next != values.end())
                out += *next++;
            ++i;
        } else {
            // Only the '%' is written here; the next round copies the character after it, so "5%x"
            // stays "5%x".
            out += '%';
        }
    }
    return out;
}
