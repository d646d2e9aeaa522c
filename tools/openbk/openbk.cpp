// openbk: makes the engine's opening book from opening lines in PGN, and
// checks a book file.
//
//   openbk build <lines.pgn> <openbk.bin>   lines in order of preference
//   openbk verify <openbk.bin>
//
// "build" leaves out (with a warning) games that do not read or break the
// book's limits, writes the file through a temporary name, then re-reads
// and verifies what it wrote. Both commands end with 1 on a failure.

#include "tools/openbk/BookSource.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool ReadFile(const std::string &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

int Verify(const std::string &path)
{
    std::string bytes;
    std::vector<std::uint16_t> words;
    if (!ReadFile(path, bytes)) {
        std::cerr << "openbk: cannot read " << path << "\n";
        return 1;
    }
    if (!openbk::WordsOfBytes(bytes, words)) {
        std::cerr << "openbk: " << path << " has an odd number of bytes (truncated)\n";
        return 1;
    }
    openbk::VerifyReport r = openbk::VerifyBook(words);
    if (!r.Ok) {
        std::cerr << "openbk: " << path << ": " << r.Error << "\n";
        return 1;
    }
    std::cout << "openbk: " << path << ": " << r.Nodes << " moves, " << r.Lines << " lines, longest " << r.MaxDepth
              << " plies, at most " << r.MaxChildren << " moves at a node\n";
    return 0;
}

int Build(const std::string &source, const std::string &target)
{
    std::string text;
    if (!ReadFile(source, text)) {
        std::cerr << "openbk: cannot read " << source << "\n";
        return 1;
    }
    std::vector<std::string> errors;
    std::vector<openbk::SourceLine> lines = openbk::ReadLines(text.c_str(), errors);
    openbk::BookTree tree = openbk::BuildTree(lines, errors);
    for (const std::string &e : errors)
        std::cerr << "openbk: warning: " << source << ": " << e << " (left out)\n";
    if (tree.NodeCount() == 0) {
        std::cerr << "openbk: " << source << " holds no usable line\n";
        return 1;
    }
    const std::string temp = target + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = tree.Bytes();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "openbk: cannot write " << temp << "\n";
            return 1;
        }
    }
    if (Verify(temp) != 0) {
        std::remove(temp.c_str());
        return 1;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::cerr << "openbk: cannot rename " << temp << " to " << target << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "build")
        return Build(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "verify")
        return Verify(argv[2]);
    std::cerr << "usage: openbk build <lines.pgn> <openbk.bin> | openbk verify <openbk.bin>\n";
    return 2;
}
