#pragma once

// The string table: the program's visible texts.
//
// "StringTable.txt" holds one text per line between double quotes; the
// texts fill the entries 0, 1, 2, ... in file order. Program code reads an
// entry by its number. Many entries also have an IDS_ name, through which
// INI values ("@IDS_BTNTXT_OK") reach them, and code by the same name as a
// constant (display/StringIds.h, written with the names' table by
// scripts/make_string_names.py from the names in the file). Names are matched
// exactly (letter case counts) by binary search over a sorted table.
//
// Reading rules: the scan looks for the next double quote; the text up to
// the following double quote is an entry unless a line break lies between
// them (then nothing is taken and the second quote opens the next text);
// after an entry the scan goes on at the line break that follows, so a line
// gives at most its first quoted text. Texts have no escapes.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

class CFileSet;

struct StringTableName {
    const char *name;
    int entry;
};
extern const StringTableName kStringTableNames[];
extern const size_t kStringTableNameCount;

class CStringTable {
public:
    // Entries 0-761 are the texts the program knows by number; the file may
    // go on past them with texts this game added, reached by their IDS_ name
    // (add the name to StringTableNames.cpp), up to kEntries in all.
    static constexpr int kNumberedEntries = 762;
    static constexpr int kEntries = 1024;

    // Takes the entries of a file's text, replacing any earlier ones. More
    // quoted lines than entries: the rest is left out with one warning in
    // the log. Returns the number of entries taken.
    int LoadText(std::string_view text, const char *fileName = "StringTable.txt");
    void Free();

    // Entry n, or null (out of range or not in the file).
    const char *Get(int n) const;
    // The entry named by an IDS_ name, or null.
    const char *Get(const char *name) const;
    // The entry number of an IDS_ name, -1 when unknown.
    static int FindName(const char *name);

private:
    std::unique_ptr<std::string> m_entries[kEntries];
};

// The one way to fill a table text that holds values: each "%s", "%d" or
// "%i" takes the next value as it is (values left over are dropped, a
// conversion without one gives nothing), "%%" is a percent sign and any
// other '%' stays as it stands. A text from the table is never used as a
// printf format, so a stray conversion in the file cannot read past the
// values given.
std::string FillText(std::string_view text, std::initializer_list<std::string_view> values);
