// Fuzz harness for the resource-archive reader: the input is an archive
// file; every entry the scan finds is read back. Damaged entries must read
// as missing, never crash.

#include "app/AppLog.h"
#include "app/FileSet.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string ScratchFile()
{
    char path[] = "/tmp/vc_archive_fuzz_XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0)
        close(fd);
    CAppLog::SetLogFileName("/dev/null");
    return path;
}

struct Cleanup {
    std::string path;
    ~Cleanup() { unlink(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Cleanup scratch{ScratchFile()};
    FILE *f = std::fopen(scratch.path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    CFileSet files;
    files.SetLooseFolder("/nonexistent-vc-fuzz");
    if (!files.Open(scratch.path.c_str(), 1))
        return 0;
    for (const std::string &name : files.EntryNames()) {
        size_t length = 0;
        FileBuffer b = files.LoadFile(name, &length);
        if (b && b[length] != 0)
            std::abort();
    }
    return 0;
}
