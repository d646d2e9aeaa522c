#include "platform/Paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace platform {

namespace {

bool Exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring ASCII case, or empty.
std::string FindNoCase(const std::string &dir, const std::string &name)
{
    DIR *d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (dirent *e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

} // namespace

std::string ResolvePath(std::string_view windowsPath)
{
    std::string path;
    path.reserve(windowsPath.size());
    for (char c : windowsPath) {
        if (c == '\\')
            c = '/';
        if (c == '/' && !path.empty() && path.back() == '/')
            continue; // doubled separator
        path += c;
    }
    if (path.empty() || Exists(path))
        return path;

    // Walk the components, fixing the case of each one that is missing.
    std::string out;
    size_t pos = 0;
    if (path[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool lookingUp = true; // stops once a component matches nothing
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue; // doubled or trailing separator
        std::string dir = out;
        if (!out.empty() && out.back() != '/')
            out += '/';
        if (lookingUp && part != "." && part != ".." && !Exists(out + part)) {
            std::string match = FindNoCase(dir.empty() ? "." : dir, part);
            if (match.empty())
                lookingUp = false;
            else
                part = match;
        }
        out += part;
    }
    return out;
}

std::FILE *OpenFile(std::string_view windowsPath, const char *mode)
{
    return std::fopen(ResolvePath(windowsPath).c_str(), mode);
}

bool FileExists(std::string_view windowsPath)
{
    struct stat st;
    return stat(ResolvePath(windowsPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace platform
