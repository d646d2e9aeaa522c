// Feeds arbitrary text to the PGN reader: counts the games, reads the first
// few with their moves, and writes every game that reads back to PGN and
// reads that again, which must give the same moves.

#include "chess/PGNImpEx.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string MainLine(CChessModel &model)
{
    std::string line;
    for (int i = 1; i <= model.GetMoveCount(); ++i) {
        char text[16] = "";
        model.GetMoveString(ShortAlgebraicNotation, i, text, sizeof text);
        line += text;
        line += ' ';
    }
    return line;
}

void Require(bool ok, char const *what, std::string const &detail)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    if (size > 20000)
        return 0;
    std::string text(reinterpret_cast<char const *>(data), size);
    CountPGNGamesInText(text.c_str(), 8);
    ResetPGNReader();
    for (int n = 0; n < 4; ++n) {
        CChessModel model;
        PGNHeaderClass header;
        char const *error = ReadPGNGame(text.c_str(), model, header, n, 1);
        if (error) {
            Require(error >= text.c_str() && error <= text.c_str() + text.size(), "error position outside text", text);
            if (!*error)
                break;
            continue;
        }
        model.GetGameStatus();
        std::string written = WritePGNGame(model, header);
        CChessModel again;
        PGNHeaderClass back;
        Require(LoadPGNGameFromText(written.c_str(), again, back, 0, 1) == 0, "written game does not read", written);
        Require(MainLine(again) == MainLine(model), "written game reads differently", written);
        ResetPGNReader();
        // Continue with the next index of the fuzzed text from its start.
    }
    return 0;
}
