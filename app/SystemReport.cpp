// The start-up reports of the log: the operating system and the graphics
// stack the program runs on.

#include "app/AppLog.h"

#include "platform/Paths.h"
#include "platform/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <string>
#include <sys/utsname.h>
#include <vector>

namespace {

// The value of a key of /etc/os-release, without its quotes.
std::string OsReleaseValue(const std::string &text, const char *key)
{
    size_t keyLength = std::strlen(key);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a line feed ends at the end of the text.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // The match must start the line and be followed at once by '='. So "NAME" does not pick up
        // "PRETTY_NAME=", and "VERSION" skips "VERSION_ID=", where the character after the key is
        // '_'.
        if (line.compare(0, keyLength, key) != 0 || line.size() <= keyLength || line[keyLength] != '=')
            continue;
        std::string value = line.substr(keyLength + 1);
        // Only a matching pair of quotes is removed. The size test keeps a value that is a single
        // quote character from counting as its own pair.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

std::string ReadSmallFile(const char *path)
{
    std::string text;
    platform::ReadWholeFile(path, &text, 65536);
    return text;
}

// Owns one dlopen handle for the length of a scope; the handle is null when loading failed.
// Copying is deleted because two owners would close the same handle twice.
struct Library {
    void *handle = nullptr;
    explicit Library(const char *name) : handle(dlopen(name, RTLD_LAZY | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle)
            dlclose(handle);
    }
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;
};

bool HasDriSuffix(const char *name)
{
    size_t n = std::strlen(name);
    // The length test comes first so that the pointer never lands before the start of a short
    // name. It also rules out a file called just "_dri.so".
    return n > 7 && std::strcmp(name + n - 7, "_dri.so") == 0;
}

bool FolderHasDriDriver(const std::string &folder)
{
    DIR *d = opendir(folder.c_str());
    if (!d)
        return false;
    bool found = false;
    while (dirent *e = readdir(d)) {
        if (HasDriSuffix(e->d_name)) {
            found = true;
            // Leaves the loop and not the function, so closedir still runs.
            break;
        }
    }
    closedir(d);
    return found;
}

// Mesa's DRI drivers sit in a "dri" folder beside its libraries, or where
// LIBGL_DRIVERS_PATH points.
bool FindDriDrivers(void *mesaHandle)
{
    std::vector<std::string> folders;
    if (const char *env = std::getenv("LIBGL_DRIVERS_PATH"); env && *env) {
        std::string list = env;
        size_t pos = 0;
        // The last part sets pos to one past the size, which ends the loop. Empty parts are
        // skipped: "/a::/b" gives "/a" and "/b".
        while (pos <= list.size()) {
            size_t end = list.find(':', pos);
            if (end == std::string::npos)
                end = list.size();
            if (end > pos)
                folders.push_back(list.substr(pos, end - pos));
            pos = end + 1;
        }
    }
    // The address of a symbol inside the library leads dladdr to the path it was loaded from:
    // "/x/libGLX_mesa.so.0" gives the folder "/x/dri".
    if (void *sym = dlsym(mesaHandle, "__glx_Main")) {
        Dl_info info;
        if (dladdr(sym, &info) && info.dli_fname) {
            std::string lib = info.dli_fname;
            size_t slash = lib.rfind('/');
            if (slash != std::string::npos)
                folders.push_back(lib.substr(0, slash) + "/dri");
        }
    }
    for (const char *f : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri",
                          "/usr/lib/i386-linux-gnu/dri", "/usr/lib64/dri", "/usr/lib/dri"})
        folders.push_back(f);
    // Folders are tried in the order added, the environment's first, and one hit settles the
    // answer, so duplicates in the list do no harm.
    for (const std::string &f : folders)
        if (FolderHasDriDriver(f))
            return true;
    return false;
}

} // namespace

void CAppLog::LogSystemVersion()
{
    utsname u;
    if (uname(&u) != 0)
        return;
    // The zeros stand for whatever sscanf cannot read: the release "6.8-rc1" gives version 6.8
    // with build 0.
    int major = 0, minor = 0, patch = 0;
    std::sscanf(u.release, "%d.%d.%d", &major, &minor, &patch);
    // These lines are not errors, but a new CAppLog drops kLogWarning entries, so at that level
    // they would be missing from the log.
    Printf(kLogError, "version %d.%d (Build %d)\n", major, minor, patch);
    Printf(kLogError, "Kernel %s %s (%s)\n", u.sysname, u.release, u.machine);

    std::string osRelease = ReadSmallFile("/etc/os-release");
    if (osRelease.empty())
        osRelease = ReadSmallFile("/usr/lib/os-release");
    std::string name = OsReleaseValue(osRelease, "PRETTY_NAME");
    // Falls back from the ready-made name to NAME plus VERSION, and then to a fixed text, so the
    // line is never blank.
    if (name.empty()) {
        name = OsReleaseValue(osRelease, "NAME");
        std::string version = OsReleaseValue(osRelease, "VERSION");
        if (!name.empty() && !version.empty())
            name += " " + version;
    }
    if (name.empty())
        name = "Unknown Linux distribution";
    Printf(kLogError, "%s\n\n", name.c_str());
}

// Climbs a ladder of libraries and returns the code of the last rung reached, so each code implies
// that the earlier checks passed. The Library objects close on return, which leaves no handle of
// this probe open.
unsigned GetGraphicsVersion()
{
    Library gl("libGL.so.1");
    if (!gl.handle) {
        platform::DebugOutput("Couldn't load libGL.so.1\r\n");
        return 0;
    }
    if (!dlsym(gl.handle, "glXGetProcAddressARB")) {
        platform::DebugOutput("Couldn't find glXGetProcAddressARB\r\n");
        return 0;
    }
    Library egl("libEGL.so.1");
    if (!egl.handle) {
        platform::DebugOutput("Couldn't load libEGL.so.1\r\n");
        return 0x100;
    }
    if (!dlsym(egl.handle, "eglGetProcAddress")) {
        platform::DebugOutput("Couldn't find eglGetProcAddress\r\n");
        return 0x100;
    }
    Library mesa("libGLX_mesa.so.0");
    if (!mesa.handle) {
        platform::DebugOutput("Couldn't load libGLX_mesa.so.0\r\n");
        return 0x200;
    }
    // Must run while mesa is still in scope, as the search looks up a symbol through its handle.
    if (!FindDriDrivers(mesa.handle)) {
        platform::DebugOutput("Couldn't find Mesa DRI drivers\r\n");
        return 0x300;
    }
    return 0x301;
}

// The cases must stay in step with the values GetGraphicsVersion returns; a new code without a
// case would be reported as unknown.
const char *GraphicsVersionText(unsigned code)
{
    switch (code) {
    case 0: return "No OpenGL installed";
    case 0x100: return "OpenGL installed without EGL";
    case 0x200: return "OpenGL and EGL installed without Mesa";
    case 0x300: return "OpenGL, EGL and Mesa installed without DRI drivers";
    case 0x301: return "OpenGL, EGL and Mesa with DRI drivers installed";
    default: return "Unknown graphics stack installed.";
    }
}

void CAppLog::LogGraphicsVersion()
{
    Printf(kLogError, "Graphics Stack = %s\n\n", GraphicsVersionText(GetGraphicsVersion()));
}
