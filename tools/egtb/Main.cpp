// Writes the engine's endgame databases.
//
//   egtb <folder> [--men N] [--jobs N] [--check] [name ...]
//
// With names, writes those (and nothing else); otherwise every database of
// up to N men besides the kings (default 2). Files already present are
// kept, so an interrupted run continues where it stopped. --jobs sets the
// threads (default: every core). Progress goes to standard error, one line
// per table. --check writes nothing: it lists the files missing and exits
// with 1 when there are any.

#include "tools/egtb/Generator.h"
#include "tools/egtb/SetBuilder.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char kUsage[] = "usage: egtb <folder> [--men N] [--jobs N] [--check] [name ...]\n"
                      "  Writes the engine's endgame databases into <folder>: the named ones, or\n"
                      "  every one with up to N men besides the kings (N 1 or 2, default 2).\n"
                      "  --jobs N   threads to use (default: every core, here %u)\n"
                      "  --check    write nothing; list the files missing, exit 1 if any are\n"
                      "  Files already in the folder are kept; progress goes to standard error.\n";

int Usage(FILE *to, const char *error = nullptr)
{
    if (error)
        std::fprintf(to, "egtb: %s\n", error);
    std::fprintf(to, kUsage, std::max(1u, std::thread::hardware_concurrency()));
    return to == stdout ? 0 : 2;
}

// A whole positive number, or -1.
int Count(const char *text)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    return (end && *end == '\0' && v > 0 && v < 100000) ? int(v) : -1;
}

// An interrupted run removes the file it was writing; the files already
// renamed to their names are whole.
extern "C" void OnSignal(int signal)
{
    const char *tmp = egtb::TemporaryFileInWriting();
    if (tmp[0])
        unlink(tmp);
    _exit(128 + signal);
}

} // namespace

int main(int argc, char **argv)
{
    std::string folder;
    int men = 2;
    int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> names;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)
            return Usage(stdout);
        if (std::strcmp(a, "--check") == 0) {
            check = true;
            continue;
        }
        if (std::strcmp(a, "--men") == 0 || std::strcmp(a, "--jobs") == 0) {
            const int v = i + 1 < argc ? Count(argv[i + 1]) : -1;
            if (v < 0 || (a[2] == 'm' && v > 2))
                return Usage(stderr, (std::string(a) + " needs a number" + (a[2] == 'm' ? " (1 or 2)" : "")).c_str());
            (a[2] == 'm' ? men : jobs) = v;
            ++i;
        } else if (a[0] == '-') {
            return Usage(stderr, (std::string("unknown option ") + a).c_str());
        } else if (folder.empty()) {
            folder = a;
        } else {
            names.push_back(a);
        }
    }
    if (folder.empty())
        return Usage(stderr, "no folder given");
    if (folder.back() != '/')
        folder += '/';
    if (names.empty())
        names = egtb::Generator::AllNames(men);
    if (check) {
        int missing = 0;
        for (const std::string &name : names)
            if (!egtb::Generator::Whole(name, folder + name + ".dbc")) {
                std::printf("%s%s.dbc missing\n", folder.c_str(), name.c_str());
                ++missing;
            }
        return missing ? 1 : 0;
    }
    mkdir(folder.c_str(), 0755);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    egtb::BuildOptions options;
    options.Folder = folder;
    options.Names = names;
    options.Jobs = jobs;
    options.Report = [](const std::string &line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    };
    const egtb::BuildResult r = egtb::BuildSet(options);
    std::fprintf(stderr, "egtb: %d written, %d present, %d failed in %s\n", r.Written, r.Present, r.Failed,
                 folder.c_str());
    return r.Failed ? 1 : 0;
}
