// Fuzz harness for the INI reader: the input is an INI text. It is parsed,
// queried, expanded, changed and now and then saved and read back. The
// text after a line "#--" (or the whole text) is also the file "inc.ini",
// so "#include" lines find a file to pull in, itself included.

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string ScratchFolder()
{
    char path[] = "/tmp/vc_ini_fuzz_XXXXXX";
    CAppLog::SetLogFileName("/dev/null");
    return mkdtemp(path) ? path : "/tmp";
}

struct Cleanup {
    std::string path;
    ~Cleanup()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Cleanup scratch{ScratchFolder()};
    static unsigned runs = 0;
    std::string text(reinterpret_cast<const char *>(data), size);

    {
        const size_t cut = text.find("\n#--");
        std::FILE *inc = std::fopen((scratch.path + "/inc.ini").c_str(), "wb");
        if (inc) {
            const std::string part = cut == std::string::npos ? text : text.substr(cut + 4);
            std::fwrite(part.data(), 1, part.size(), inc);
            std::fclose(inc);
        }
    }
    CFileSet files;
    files.SetLooseFolder(scratch.path);
    CIniFile ini;
    ini.LoadText(&files, text, "fuzz.ini", "", 1);

    if (const char *section = ini.FindSection("*")) {
        std::string s = section;
        ini.CountKeys(s.c_str());
        for (int n = 0; n < 4; ++n) {
            ini.GetStringN(s.c_str(), "a", n, "d");
            ini.GetPath(s.c_str(), "a", n, "x");
            ini.GetRelativePath(s.c_str(), "a", n, "");
        }
        ini.SetValue(s.c_str(), "added", "1,\"2,3\", 4");
    }
    ini.FindSection(text.substr(0, 8).c_str());
    ini.ExpandVariables(text);
    ini.SetVariable("v", 3);

    if (++runs % 64 == 0) {
        if (ini.Save(&files)) {
            CIniFile back;
            back.Load(&files, "fuzz.ini", "", 1);
        }
    }
    return 0;
}
