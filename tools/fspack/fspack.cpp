// fspack: packs data files into a resource archive.
//
//   fspack -o <archive> [--alt] [--store] [--prefix <name>] [--list <file>] <folder>
//
// Every file below <folder> (or, with --list, the files named one per line
// relative to <folder>) becomes an entry named <prefix>\<path> with
// backslashes ("res\Interface\Main.ini"). --alt writes the alternative
// signature set, --store stores every entry uncompressed. The archive is
// written under a temporary name and renamed into place.

#include "tools/fspack/ArchiveWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

int Usage()
{
    std::cerr << "usage: fspack -o <archive> [--alt] [--store] [--prefix <name>] [--list <file>] <folder>\n";
    return 2;
}

bool ReadFile(const std::string &path, std::vector<uint8_t> &data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

} // namespace

int main(int argc, char **argv)
{
    std::string output, folder, prefix = "res", list;
    fspack::Signatures signatures = fspack::Signatures::Standard;
    fspack::Method method = fspack::Method::Auto;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (a == "--prefix" && i + 1 < argc)
            prefix = argv[++i];
        else if (a == "--list" && i + 1 < argc)
            list = argv[++i];
        else if (a == "--alt")
            signatures = fspack::Signatures::Alternative;
        else if (a == "--store")
            method = fspack::Method::Store;
        else if (!a.empty() && a[0] != '-' && folder.empty())
            folder = a;
        else
            return Usage();
    }
    if (output.empty() || folder.empty())
        return Usage();

    std::vector<std::string> files;
    if (list.empty()) {
        files = fspack::ListFiles(folder);
    } else {
        std::ifstream in(list);
        if (!in) {
            std::cerr << "fspack: cannot read " << list << "\n";
            return 1;
        }
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                files.push_back(line);
    }

    std::vector<fspack::Entry> entries;
    for (const std::string &f : files) {
        fspack::Entry e;
        e.name = fspack::EntryName(prefix, f);
        e.method = method;
        if (!ReadFile(folder + "/" + f, e.data)) {
            std::cerr << "fspack: cannot read " << folder << "/" << f << "\n";
            return 1;
        }
        entries.push_back(std::move(e));
    }
    std::string error;
    std::vector<uint8_t> archive = fspack::BuildArchive(entries, signatures, &error);
    if (archive.empty()) {
        std::cerr << "fspack: " << error << "\n";
        return 1;
    }
    std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(archive.data()), std::streamsize(archive.size()));
        if (!out.flush()) {
            std::cerr << "fspack: cannot write " << temp << "\n";
            return 1;
        }
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::cerr << "fspack: cannot rename " << temp << " to " << output << "\n";
        return 1;
    }
    return 0;
}
