// Writes the engine's endgame databases.
//
//   egtb <folder> [--men N] [name ...]
//
// With names, writes those (and nothing else); otherwise every database of
// up to N men besides the kings (default 2). Files already present are
// kept, so an interrupted run continues where it stopped.

#include "tools/egtb/Generator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: egtb <folder> [--men N] [name ...]\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    int men = 2;
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--men") == 0 && i + 1 < argc)
            men = std::atoi(argv[++i]);
        else
            names.push_back(argv[i]);
    }
    if (names.empty())
        names = egtb::Generator::AllNames(men);
    mkdir(folder.c_str(), 0755);
    egtb::Generator gen([](const std::string &name, const std::string &text) {
        std::printf("egtb: %s %s\n", name.c_str(), text.c_str());
        std::fflush(stdout);
    });
    int failures = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string path = folder + names[i] + ".dbc";
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && st.st_size > 16) {
            std::printf("egtb: %s present (%zu of %zu)\n", names[i].c_str(), i + 1, names.size());
            continue;
        }
        const egtb::Table *table = gen.Get(names[i]);
        if (!table || !egtb::Generator::Write(*table, path)) {
            std::fprintf(stderr, "egtb: cannot make %s\n", path.c_str());
            ++failures;
            continue;
        }
        std::printf("egtb: wrote %s (%zu of %zu, longest win %d)\n", path.c_str(), i + 1, names.size(),
                    table->LongestWin);
    }
    return failures ? 1 : 0;
}
