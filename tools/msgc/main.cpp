// msgc: the message database compiler.
//
//   msgc -o LanguageData.DAT [--check] SOURCE...   compile the text sources
//   msgc --check FILE.DAT                          check a database against
//                                                  what the advisor asks
//   msgc --dump FILE.DAT                           print a database as source
//   msgc --debug-database -o FILE.DAT              a database whose texts name
//                                                  their message and conditions
//   msgc --requests                                list what the advisor asks
//
// Exit status 0 on success, 1 on errors (printed as "file(line) : error :"
// or one line per fault of the check), 2 for a wrong command line.

#include "tools/msgc/MessageCheck.h"
#include "tools/msgc/MessageSource.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: msgc -o OUT.DAT [--check] SOURCE...\n"
                         "       msgc --check FILE.DAT\n"
                         "       msgc --dump FILE.DAT\n"
                         "       msgc --debug-database -o OUT.DAT\n"
                         "       msgc --requests\n");
    return 2;
}

// Opens a database by its path as given (not through the game's path rules).
bool OpenDatabase(LanguageDataClass &data, std::string path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file || !data.OpenStream(file)) {
        std::fprintf(stderr, "msgc: %s is not a message database\n", path.c_str());
        return false;
    }
    return true;
}

int Check(std::string const &path)
{
    LanguageDataClass data;
    if (!OpenDatabase(data, path))
        return 1;
    CheckReport report = CheckDatabase(data);
    for (std::string const &warning : report.warnings)
        std::printf("%s : warning : %s\n", path.c_str(), warning.c_str());
    for (std::string const &error : report.errors)
        std::printf("%s : error : %s\n", path.c_str(), error.c_str());
    std::printf("%s: %d combinations asked, %d cells, %zu errors, %zu warnings\n", path.c_str(), report.combinations,
                report.cells, report.errors.size(), report.warnings.size());
    return report.errors.empty() ? 0 : 1;
}

int Write(LanguageDataWriter const &writer, std::string const &output)
{
    std::string error;
    LanguageDataWriter::Totals totals;
    if (!writer.WriteFile(output, &error, &totals)) {
        std::fprintf(stderr, "msgc: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d messages, %d cells, %d wordings, %d distinct texts, %ld bytes\n", output.c_str(),
                totals.messages, totals.cells, totals.variants, totals.strings, totals.bytes);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::string output, dump, checkFile;
    std::vector<std::string> sources;
    bool check = false, debug = false, requests = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (a == "--check")
            check = true;
        else if (a == "--dump" && i + 1 < argc)
            dump = argv[++i];
        else if (a == "--debug-database")
            debug = true;
        else if (a == "--requests")
            requests = true;
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            sources.push_back(a);
    }

    if (requests) {
        std::fputs(DescribeRequests().c_str(), stdout);
        return 0;
    }
    if (!dump.empty()) {
        LanguageDataClass data;
        if (!OpenDatabase(data, dump))
            return 1;
        std::fputs(DumpDatabase(data).c_str(), stdout);
        return 0;
    }
    if (debug)
        return output.empty() ? Usage() : Write(DebugDatabase(), output);
    if (output.empty()) {
        if (check && sources.size() == 1)
            return Check(sources[0]);
        return Usage();
    }
    if (sources.empty())
        return Usage();

    MessageSource source;
    for (std::string const &path : sources)
        source.ReadFile(path);
    for (std::string const &error : source.Errors())
        std::fprintf(stderr, "%s\n", error.c_str());
    if (!source.Errors().empty())
        return 1;
    if (int result = Write(source.Writer(), output))
        return result;
    return check ? Check(output) : 0;
}
