// Runs a fuzz harness without libFuzzer.
//
//   harness [--runs=N] [--seed=S] [file-or-folder ...]
//
// Every file named (folders are read one level deep) is fed to the harness
// as it is; then N inputs are made by mutating those files (or from nothing
// when none were given) with a fixed-seed generator, so a run is repeatable.
// Any crash or sanitizer report ends the process; a clean pass prints a
// summary and exits 0.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Mutate(Bytes &b, std::mt19937 &rng)
{
    auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
    int edits = 1 + int(rng() % 8);
    for (int i = 0; i < edits; ++i) {
        switch (rng() % 6) {
        case 0: // flip a bit
            if (!b.empty())
                b[pick(b.size())] ^= uint8_t(1u << (rng() % 8));
            break;
        case 1: // random byte
            if (!b.empty())
                b[pick(b.size())] = uint8_t(rng());
            break;
        case 2: // insert bytes
            b.insert(b.begin() + pick(b.size() + 1), 1 + rng() % 4, uint8_t(rng()));
            break;
        case 3: // erase a run
            if (!b.empty()) {
                size_t at = pick(b.size());
                size_t n = std::min(b.size() - at, size_t(1 + rng() % 16));
                b.erase(b.begin() + at, b.begin() + at + n);
            }
            break;
        case 4: // duplicate a run
            if (!b.empty() && b.size() < 1 << 16) {
                size_t at = pick(b.size());
                size_t n = std::min(b.size() - at, size_t(1 + rng() % 32));
                Bytes run(b.begin() + at, b.begin() + at + n);
                b.insert(b.begin() + pick(b.size() + 1), run.begin(), run.end());
            }
            break;
        case 5: // interesting values
            if (b.size() >= 4) {
                static const uint32_t values[] = {0, 1, 0x7f, 0x80, 0xff, 0xffff, 0x7fffffff, 0xffffffff};
                uint32_t v = values[rng() % 8];
                std::memcpy(&b[pick(b.size() - 3)], &v, 4);
            }
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    long runs = 10000;
    unsigned seed = 1;
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0 || std::strncmp(argv[i], "-runs=", 6) == 0) {
            runs = std::atol(std::strchr(argv[i], '=') + 1);
        } else if (std::strncmp(argv[i], "--seed=", 7) == 0 || std::strncmp(argv[i], "-seed=", 6) == 0) {
            seed = unsigned(std::atol(std::strchr(argv[i], '=') + 1));
        } else {
            std::filesystem::path p(argv[i]);
            if (std::filesystem::is_directory(p)) {
                for (auto &e : std::filesystem::directory_iterator(p))
                    if (e.is_regular_file())
                        corpus.push_back(ReadFile(e.path()));
            } else if (std::filesystem::exists(p)) {
                corpus.push_back(ReadFile(p));
            } else {
                std::fprintf(stderr, "fuzz: no such input: %s\n", argv[i]);
                return 2;
            }
        }
    }
    for (const Bytes &b : corpus)
        LLVMFuzzerTestOneInput(b.data(), b.size());

    std::mt19937 rng(seed);
    for (long r = 0; r < runs; ++r) {
        Bytes input = corpus.empty() ? Bytes() : corpus[rng() % corpus.size()];
        Mutate(input, rng);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("fuzz: %zu corpus inputs and %ld mutations ran clean\n", corpus.size(), runs);
    return 0;
}
