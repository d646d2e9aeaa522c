#include "platform/Paths.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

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

bool ReadWholeFile(std::string_view windowsPath, std::string *out, size_t limit)
{
    out->clear();
    std::FILE *f = OpenFile(windowsPath, "rb");
    if (!f)
        return false;
    struct stat st;
    bool ok = fstat(fileno(f), &st) == 0 && !S_ISDIR(st.st_mode);
    if (ok && st.st_size > 0)
        out->reserve(std::min<size_t>(static_cast<size_t>(st.st_size), limit));
    char chunk[65536];
    while (ok && out->size() < limit) {
        size_t n = std::fread(chunk, 1, std::min(sizeof chunk, limit - out->size()), f);
        out->append(chunk, n);
        if (n == 0) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok)
        out->clear();
    return ok;
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    while (!name.empty() && (name.front() == '\\' || name.front() == '/'))
        name.remove_prefix(1);
    std::string out(folder);
    if (!out.empty() && out.back() != '\\' && out.back() != '/')
        out += '\\';
    out += name;
    return out;
}

std::string_view TrimBackslashes(std::string_view s)
{
    while (!s.empty() && s.front() == '\\')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == '\\')
        s.remove_suffix(1);
    return s;
}

bool IsAbsolutePath(std::string_view text)
{
    return !text.empty() && (text[0] == '/' || text[0] == '\\' || (text.size() > 2 && text[1] == ':'));
}

std::string CollapseDots(std::string_view name)
{
    std::vector<std::string> parts;
    std::string part;
    bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
    auto flush = [&] {
        if (part.empty() || part == ".") {
        } else if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
        } else if (!(part == ".." && absolute && parts.empty())) {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char c : name) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    flush();
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '/';
        out += parts[i];
    }
    return out;
}

} // namespace platform
