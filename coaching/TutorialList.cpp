/*
 * Turns an INI list into title and file name pairs in File1, File2, ... order; an incomplete entry
 * is skipped and reading goes on with the next number.
 */
#include "coaching/TutorialList.h"

#include "app/IniFile.h"

#include <algorithm>

int TutorialListCount(CIniFile &list) { return std::max(0, list.GetInt("TutorialFiles", "FileCount", 0)); }

std::vector<TutorialListEntry> ReadTutorialList(CIniFile &list)
{
    std::vector<TutorialListEntry> entries;
    // With FileCount=5000 the loop stops after File1000.
    int count = std::min(TutorialListCount(list), kMaxTutorialListEntries);
    for (int i = 1; i <= count; ++i) {
        std::string key = "File" + std::to_string(i);
        std::string title = list.GetStringN("TutorialFiles", key.c_str(), 0, "");
        std::string file = list.GetStringN("TutorialFiles", key.c_str(), 1, "");
        if (!title.empty() && !file.empty())
            entries.push_back({std::move(title), std::move(file)});
    }
    return entries;
}
