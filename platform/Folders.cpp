/*
 * Finds, tests and creates folders on a POSIX file system from Windows-style paths, which
 * ResolvePath turns into real ones. FindFiles splits a pattern into folder and wildcard, filters
 * the directory's entries through MatchesWildcard and returns them sorted without regard to case.
 * No state is kept between calls.
 */
#include "platform/Folders.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

namespace {

// The cast matters because tolower is undefined for negative char values other than EOF.
char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

bool LessNoCase(const std::string &a, const std::string &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

} // namespace

bool MatchesWildcard(std::string_view name, std::string_view wildcard)
{
    // Iterative matching with one backtrack point per '*'.
    size_t n = 0, w = 0, starW = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (w < wildcard.size() && (wildcard[w] == '?' || Lower(wildcard[w]) == Lower(name[n]))) {
            ++n, ++w;
        } else if (w < wildcard.size() && wildcard[w] == '*') {
            // The star first takes nothing. On a later mismatch it takes one more character and
            // matching restarts behind it: for "a.b.txt" and "*.txt" it grows to "a.b".
            starW = w++;
            starN = n;
        } else if (starW != std::string_view::npos) {
            w = starW + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest, so "abc*" accepts "abc".
    while (w < wildcard.size() && wildcard[w] == '*')
        ++w;
    return w == wildcard.size();
}

bool FindFiles(std::string_view pattern, std::vector<FolderEntry> *out)
{
    // Cleared up front, so a failed call leaves no old entries behind.
    if (out)
        out->clear();
    const size_t cut = pattern.find_last_of("\\/");
    const std::string folder = cut == std::string_view::npos ? "." : std::string(pattern.substr(0, cut));
    const std::string_view wildcard = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
    // An empty folder means the pattern began with its only separator, as in "\*.txt", which names
    // the root.
    const std::string path = folder.empty() ? "/" : ResolvePath(folder);
    DIR *dir = opendir(path.c_str());
    if (!dir)
        return false;
    std::vector<FolderEntry> entries;
    while (dirent *e = readdir(dir)) {
        const std::string name = e->d_name;
        if (!MatchesWildcard(name, wildcard))
            continue;
        if (name == ".." && path == "/")
            continue; // nothing lies above the root
        struct stat st {};
        // stat follows symbolic links, so a link to a folder counts as a folder; an entry that
        // cannot be examined is listed as a file.
        const bool isDir = stat((path + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back({name, isDir});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const FolderEntry &a, const FolderEntry &b) {
        const int ra = a.name == "." ? 0 : a.name == ".." ? 1 : 2, rb = b.name == "." ? 0 : b.name == ".." ? 1 : 2;
        return ra != rb ? ra < rb : LessNoCase(a.name, b.name);
    });
    if (out)
        *out = std::move(entries);
    // True even when nothing matched; false means the folder could not be opened.
    return true;
}

bool FolderExists(std::string_view windowsPath)
{
    struct stat st {};
    return stat(ResolvePath(windowsPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(std::string_view windowsPath)
{
    std::string path = ResolvePath(windowsPath);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return false;
    // The result is ignored because the check below decides: an existing folder counts as success,
    // a missing parent as failure.
    mkdir(path.c_str(), 0755);
    return FolderExists(path);
}

} // namespace platform
