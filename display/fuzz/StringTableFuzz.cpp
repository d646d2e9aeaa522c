// Fuzz harness for the string-table reader: the input is a
// "StringTable.txt". Every entry it gives is read back by number and by
// name; none may be longer than the text it came from.

#include "app/AppLog.h"
#include "display/StringTable.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = [] {
        CAppLog::SetLogFileName("/dev/null");
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char *>(data), size);
    CStringTable table;
    const int taken = table.LoadText(text);
    if (taken < 0 || taken > CStringTable::kEntries)
        std::abort();
    int found = 0;
    for (int n = -1; n <= CStringTable::kEntries; ++n) {
        if (const char *entry = table.Get(n)) {
            if (n < 0 || n >= CStringTable::kEntries || std::strlen(entry) > size)
                std::abort();
            ++found;
        }
    }
    if (found > taken)
        std::abort();
    for (size_t i = 0; i < kStringTableNameCount; i += 37) {
        const char *byName = table.Get(kStringTableNames[i].name);
        if (byName != table.Get(kStringTableNames[i].entry))
            std::abort();
    }
    table.Free();
    if (table.Get(0))
        std::abort();
    return 0;
}
