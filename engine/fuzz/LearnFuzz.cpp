// Fuzz harness for the learn-file reader: the input is a "tolmara.lrn".
// What loads is written into the table before a search, saved and read
// back, and must come back the same.

#include "engine/CommandLoop.h"
#include "engine/Engs.h"
#include "engine/Hash.h"
#include "engine/Learn.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string Scratch()
{
    char folder[] = "/tmp/vc_learn_fuzz_XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string folder = Scratch();
    static ostrel::engs *e = [] {
        ostrel::engs *block = ostrel::NewEngs(1024);
        ostrel::InitEngine(*block);
        return block;
    }();
    const std::string in = folder + "/in.lrn", out = folder + "/out.lrn";
    if (std::FILE *f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    ostrel::ClearLearnTable(*e);
    ostrel::LoadLearnFile(*e, in.c_str());
    const int count = e->LearnCount;
    if (count < 0 || count > ostrel::kLearnCapacity || std::size_t(count) * 12 > size)
        std::abort();
    ostrel::LearnOn = true;
    e->GamePly = 0;
    e->MarkCount = 0;
    ostrel::PrepareHashTable(*e);
    std::remove(out.c_str());
    ostrel::SaveLearnFile(*e, out.c_str());
    ostrel::ClearLearnTable(*e);
    ostrel::LoadLearnFile(*e, out.c_str());
    if (e->LearnCount != count)
        std::abort();
    return 0;
}
