// bookbin: builds the game's opening book from PGN files.
//
//   bookbin -o <book.bin> <games.pgn>...
//
// Each PGN game is one named line: [White] the opening, [Black] the
// variation, [Site] the ECO code; comments on moves become the comments of
// the book's positions. Later files add their comments where the earlier
// ones left a position without one. Reading errors are printed and the
// broken game is left out; a file from which no game with a move is read stops
// the build and nothing is written.

#include "app/FileSet.h"
#include "chess/ChessLog.h"
#include "chess/OpeningBook.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int g_errors = 0;

void PrintError(char const *source, int line, char const *text)
{
    ++g_errors;
    std::fprintf(stderr, "bookbin: %s(%d): %s", source, line, text);
}

int Usage()
{
    std::fprintf(stderr, "usage: bookbin -o <book.bin> <games.pgn>...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    char const *output = nullptr;
    std::vector<char const *> inputs;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            output = argv[++i];
        else if (argv[i][0] == '-')
            return Usage();
        else
            inputs.push_back(argv[i]);
    }
    if (!output || inputs.empty())
        return Usage();

    SetChessLogSink(PrintError);
    std::string temporary = std::string(output) + ".tmp";
    CFileSet files;
    {
        OpeningBookClass book;
        if (!book.Create(temporary.c_str(), 0)) {
            std::fprintf(stderr, "bookbin: cannot create %s\n", temporary.c_str());
            return 1;
        }
        for (char const *input : inputs) {
            int games = 0;
            if (!book.BuildFromPGN(&files, input, &games)) {
                std::fprintf(stderr, "bookbin: cannot read %s\n", input);
                std::remove(temporary.c_str());
                return 1;
            }
            if (games == 0) {
                // A file without a single game is the wrong file, not an
                // empty part of the book.
                std::fprintf(stderr, "bookbin: no game read from %s; %s not written\n", input, output);
                std::remove(temporary.c_str());
                return 1;
            }
        }
        if (book.WriteTree(nullptr) < 0) {
            std::fprintf(stderr, "bookbin: cannot write %s\n", temporary.c_str());
            std::remove(temporary.c_str());
            return 1;
        }
    }
    OpeningBookClass check;
    if (!check.Open(temporary.c_str(), 1)) {
        std::remove(temporary.c_str());
        return 1;
    }
    check.Close();
    if (std::rename(temporary.c_str(), output) != 0) {
        std::fprintf(stderr, "bookbin: cannot replace %s\n", output);
        std::remove(temporary.c_str());
        return 1;
    }
    if (g_errors)
        std::fprintf(stderr, "bookbin: %d games left out\n", g_errors);
    return 0;
}
