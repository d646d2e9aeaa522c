/*
 * Tests the numbered string table, the search from names to entry numbers, and the filling of
 * values into texts. The table tests load a text into a new table and then ask it for entries by
 * number or by name. Names reach an entry through a sorted list that is separate from the loaded
 * text, so the list is checked on its own first and then against the shipped file, in both
 * directions. The last test needs no table: it gives FillText a text and its values and compares
 * the result.
 */
#include "display/StringTable.h"
#include "display/StringIds.h"

#include "app/AppLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One text to load and the entries it must give. The position in the vector is the expected entry
// number.
struct Case {
    const char *name;
    const char *text;
    std::vector<const char *> entries; // entries 0.. in order
};

} // namespace

TEST(StringTable, TakesTheFirstQuotedTextOfEachLine)
{
    // Entries are numbered by the texts found, not by lines: in the row "lines without quotes give
    // nothing", Beta stands on the fourth line and is still entry 1.
    const std::vector<Case> cases = {
        {"one per line", "\"Alpha\"\n\"Beta\"\n", {"Alpha", "Beta"}},
        {"CRLF lines", "\"Alpha\"\r\n\"Beta\"\r\n", {"Alpha", "Beta"}},
        {"last line without a break", "\"Alpha\"\n\"Beta\"", {"Alpha", "Beta"}},
        {"text around the quotes is ignored", "1 \"Alpha\" IDS_X\n\"Beta\" more\n", {"Alpha", "Beta"}},
        {"two quoted texts on a line give the first", "\"Alpha\" \"Gamma\"\n\"Beta\"\n", {"Alpha", "Beta"}},
        {"lines without quotes give nothing", "comment\n\"Alpha\"\n\n\"Beta\"\n", {"Alpha", "Beta"}},
        {"empty text is an entry", "\"\"\n\"Beta\"\n", {"", "Beta"}},
        // A lone quote: the next line's first quote closes nothing and opens
        // the next text.
        {"lone quote", "\"broken\n\"Alpha\"\n\"Beta\"\n", {"Alpha", "Beta"}},
        {"lone quote before a line with text after", "\"one\n\"two\" x\n\"three\"\n", {"two", "three"}},
        {"unclosed last text", "\"Alpha\"\n\"never closed", {"Alpha"}},
        {"empty file", "", {}},
    };
    for (const Case &c : cases) {
        CStringTable table;
        int taken = table.LoadText(c.text);
        EXPECT_EQ(taken, static_cast<int>(c.entries.size())) << c.name;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            // Stops the whole test at the first missing entry, so the rows after it do not run.
            ASSERT_NE(table.Get(static_cast<int>(i)), nullptr) << c.name << " entry " << i;
            EXPECT_STREQ(table.Get(static_cast<int>(i)), c.entries[i]) << c.name << " entry " << i;
        }
        // The number after the last entry must give null, not an empty text. This tells an entry
        // never filled from one whose text is empty, as in the row "empty text is an entry".
        EXPECT_EQ(table.Get(static_cast<int>(c.entries.size())), nullptr) << c.name;
    }
}

TEST(StringTable, StopsAtTheLastEntryWithOneWarning)
{
    std::string log = testing::TempDir() + "stringtable_log.txt";
    // A log left by an earlier run could hold a warning of its own and upset the count below.
    std::remove(log.c_str());
    CAppLog::SetLogFileName(log);
    std::ostringstream text;
    // Five texts more than the table holds, so a warning for each text left out would show up as
    // several.
    for (int i = 0; i < CStringTable::kEntries + 5; ++i)
        text << "\"text " << i << "\"\n";
    CStringTable table;
    EXPECT_EQ(table.LoadText(text.str()), CStringTable::kEntries);
    EXPECT_EQ(std::string(table.Get(CStringTable::kEntries - 1)), "text " + std::to_string(CStringTable::kEntries - 1));
    EXPECT_EQ(table.Get(CStringTable::kEntries), nullptr);
    CAppLog::SetLogFileName("");
    std::ifstream in(log);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    size_t first = content.find("[WARNING]");
    EXPECT_NE(first, std::string::npos);
    // When no warning was found, first is npos and first + 1 wraps to 0. The search then covers
    // the whole log and passes, so only the check above reports the failure.
    EXPECT_EQ(content.find("[WARNING]", first + 1), std::string::npos);
}

TEST(StringTable, NamesAreFoundExactlyByBinarySearch)
{
    // The names of numbered entries that layouts, code and tests use; the
    // game's own additions come after them.
    size_t numbered = 0;
    for (size_t i = 0; i < kStringTableNameCount; ++i) {
        numbered += kStringTableNames[i].entry < CStringTable::kNumberedEntries;
        EXPECT_LT(kStringTableNames[i].entry, CStringTable::kEntries) << kStringTableNames[i].name;
    }
    ASSERT_EQ(numbered, 614u);
    // Binary search needs the names in strcmp order. Strictly less also rules out the same name
    // twice.
    for (size_t i = 1; i < kStringTableNameCount; ++i)
        ASSERT_LT(std::strcmp(kStringTableNames[i - 1].name, kStringTableNames[i].name), 0) << i;
    for (size_t i = 0; i < kStringTableNameCount; ++i)
        EXPECT_EQ(CStringTable::FindName(kStringTableNames[i].name), kStringTableNames[i].entry);
    // The loop above compares the list with itself and would still pass if a number in it changed.
    // These fixed pairs would not.
    EXPECT_EQ(CStringTable::FindName("IDS_BTNTXT_OK"), 398);
    EXPECT_EQ(CStringTable::FindName("IDS_STCTXT_DASH"), 647);
    EXPECT_EQ(CStringTable::FindName("IDS_BTNTIP_FIND_OPPONENT"), 760);
    // Only the exact name counts: other case, a known name with letters added, an empty name and
    // null all give -1.
    EXPECT_EQ(CStringTable::FindName("ids_btntxt_ok"), -1);
    EXPECT_EQ(CStringTable::FindName("IDS_BTNTXT_OKAY"), -1);
    EXPECT_EQ(CStringTable::FindName(""), -1);
    EXPECT_EQ(CStringTable::FindName(nullptr), -1);
}

TEST(StringTable, TheShippedFileNamesEveryEntry)
{
    // Binary mode keeps any carriage returns, so LoadText gets the bytes as they are in the file.
    std::ifstream in(std::string(VC_SOURCE_DIR) + "/res/StringTable.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    CStringTable table;
    int entries = table.LoadText(text);
    EXPECT_GE(entries, CStringTable::kNumberedEntries);
    EXPECT_LE(entries, CStringTable::kEntries);
    for (size_t i = 0; i < kStringTableNameCount; ++i) {
        const char *value = table.Get(kStringTableNames[i].name);
        ASSERT_NE(value, nullptr) << kStringTableNames[i].name;
    }
    // The other way round: a name written after an entry's text reaches
    // that entry (a name the program asks for and the list lacks gives
    // nothing, and the screen shows an empty title).
    std::istringstream lines(text);
    std::string line;
    // Here entry counts lines, while the table counts texts. The two agree only as long as each
    // line up to the last named one gives an entry, so a comment line in the file would shift the
    // numbers and fail the check.
    for (int entry = 0; std::getline(lines, line); ++entry) {
        // The search starts at the last quote, so "IDS_" inside the quoted text is not taken for
        // the name. A line without quotes is searched from its start.
        const size_t quote = line.rfind('"'), name = line.find("IDS_", quote == std::string::npos ? 0 : quote);
        if (name == std::string::npos)
            continue;
        std::string id = line.substr(name);
        // Cuts spaces, tabs and the carriage return after the name, which would make the exact
        // search fail.
        id.erase(id.find_last_not_of(" \t\r") + 1);
        EXPECT_EQ(CStringTable::FindName(id.c_str()), entry) << id;
    }
    EXPECT_STREQ(table.Get("IDS_BTNTXT_OK"), "OK");
    EXPECT_STRNE(table.Get(241), "");
    EXPECT_STRNE(table.Get(242), "");
}

TEST(FillText, ValuesTakeTheirPlacesAndNoConversionReadsPastThem)
{
    struct FillCase {
        const char *text;
        std::vector<std::string> values;
        const char *expected;
    };
    // Missing values fill %s with nothing: with only "one" given, "%s %s %s" becomes "one" and two
    // spaces, while %n and %p stay as written. A value that itself holds "%d" is put in as it is
    // and takes no further value.
    const std::vector<FillCase> cases = {
        {"%s to move", {"Anna"}, "Anna to move"},
        {"%d of %d", {"3", "7"}, "3 of 7"},
        {"%i%%", {"42"}, "42%"},
        {"a name with %d in it: %s", {"%d", "x"}, "a name with %d in it: x"},
        {"%s %s %s %n %p", {"one"}, "one   %n %p"},
        {"extra values are dropped", {"a", "b"}, "extra values are dropped"},
        {"trailing %", {}, "trailing %"},
        {"", {"a"}, ""},
    };
    for (const FillCase &c : cases) {
        const std::string_view first = c.values.size() > 0 ? std::string_view(c.values[0]) : std::string_view();
        const std::string_view second = c.values.size() > 1 ? std::string_view(c.values[1]) : std::string_view();
        std::string filled;
        // The length of a braced list is fixed when compiling, so each count of values needs its
        // own call. The default passes two, so a row with three values would lose the third.
        switch (c.values.size()) {
        case 0: filled = FillText(c.text, {}); break;
        case 1: filled = FillText(c.text, {first}); break;
        default: filled = FillText(c.text, {first, second}); break;
        }
        EXPECT_EQ(filled, c.expected) << c.text;
    }
}
