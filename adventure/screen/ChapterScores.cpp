/*
 * Keeps the chapter high scores as numbered text lines in one ini section, next to a "Lines" count
 * that says how many there are. Append turns an entry into text with FormatLine and raises the
 * count; Read walks the same numbers and takes each line apart with ParseLine, so the two formats
 * must change together. Append leaves saving the ini to its caller, and Sort reorders only the
 * vector it is given.
 */
#include "adventure/screen/ChapterScores.h"

#include "app/IniFile.h"
#include "scenario/ScenarioParserText.h"
#include "views/GameSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace chapter_scores {

namespace {

using scenario_text::Trim;

// A two-digit field of "MM/DD/YY" starting at `at`, as a number (0 when
// it is not one).
int DateField(const std::string &date, size_t at)
{
    if (date.size() < at + 2)
        return 0;
    return std::atoi(date.substr(at, 2).c_str());
}

int CompareDates(const std::string &a, const std::string &b)
{
    // Year, month and day are compared in that order by their offsets in "MM/DD/YY", so 12/31/98
    // comes before 01/01/99, which plain text order would reverse.
    for (size_t at : {size_t(6), size_t(0), size_t(3)}) {
        const int x = DateField(a, at), y = DateField(b, at);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

int Compare(const ChapterScore &a, const ChapterScore &b, int column)
{
    // Any column other than 0 to 2 sorts by score.
    switch (column) {
    case 0: return a.name.compare(b.name);
    case 1: return CompareDates(a.date, b.date);
    case 2: return a.chapter == b.chapter ? 0 : a.chapter < b.chapter ? -1 : 1;
    default: return a.score == b.score ? 0 : a.score < b.score ? -1 : 1;
    }
}

} // namespace

std::string FormatDate(const std::tm &when)
{
    char text[16];
    // tm_mon counts from 0 and tm_year from 1900. The remainders hold each field to two digits,
    // which keeps the offsets CompareDates uses: a tm_year of 105 gives 2005 and prints "05".
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", (when.tm_mon + 1) % 100, when.tm_mday % 100,
                  (when.tm_year + 1900) % 100);
    return text;
}

std::string FormatLine(const ChapterScore &entry)
{
    return "\"" + CGameSetup::Escape(entry.name, false) + "\"," + entry.date + "," + std::to_string(entry.chapter) +
           "," + std::to_string(entry.score);
}

// Only a blank line is refused. Missing or unreadable numbers become 0, and `out` is left alone on
// false.
bool ParseLine(const std::string &value, ChapterScore *out)
{
    if (Trim(value).empty())
        return false;
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t comma; (comma = value.find(',', from)) != std::string::npos; from = comma + 1)
        fields.push_back(value.substr(from, comma - from));
    fields.push_back(value.substr(from));
    // Score, chapter and date are the last three fields; the name is all
    // that comes before them.
    std::string name = fields[0];
    // A comma in the name splits it too: "Smith, Jr.",03/04/05,2,90 makes five fields. The loop
    // joins field 1 back on and the erase drops it, leaving four.
    if (fields.size() > 4) {
        for (size_t i = 1; i + 3 < fields.size(); ++i)
            name += "," + fields[i];
        fields.erase(fields.begin() + 1, fields.end() - 3);
    }
    // A short line is padded with empty fields, so the indexes below exist.
    fields.resize(4);
    name = Trim(name);
    // The size check stops a single quote mark from counting as both the opening and the closing
    // one.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    out->name = CGameSetup::Unescape(name);
    out->date = Trim(fields[1]);
    out->chapter = std::atoi(Trim(fields[2]).c_str());
    out->score = std::atoi(Trim(fields[3]).c_str());
    return true;
}

std::vector<ChapterScore> Read(CIniFile *ini)
{
    std::vector<ChapterScore> entries;
    if (!ini)
        return entries;
    const int lines = ini->GetInt(kSection, "Lines", 0);
    for (int i = 1; i <= lines; ++i) {
        ChapterScore entry;
        const std::string key = "Line" + std::to_string(i);
        // Reading ends at the first blank or absent line: with Lines=5 and no Line3, two entries
        // come back.
        if (!ParseLine(ini->GetString(kSection, key.c_str(), ""), &entry))
            break;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void Append(CIniFile *ini, const ChapterScore &entry)
{
    if (!ini)
        return;
    // A negative count is taken as 0, so the first entry is always Line1.
    const int lines = std::max(ini->GetInt(kSection, "Lines", 0), 0) + 1;
    const std::string key = "Line" + std::to_string(lines);
    ini->SetValue(kSection, key.c_str(), FormatLine(entry).c_str());
    ini->SetValue(kSection, "Lines", std::to_string(lines).c_str());
}

void Sort(std::vector<ChapterScore> &entries, int column, bool ascending)
{
    // Equal entries keep their order in both directions, so sorting by name and then by chapter
    // leaves names in order within each chapter.
    std::stable_sort(entries.begin(), entries.end(), [&](const ChapterScore &a, const ChapterScore &b) {
        const int order = Compare(a, b, column);
        return ascending ? order < 0 : order > 0;
    });
}

} // namespace chapter_scores
